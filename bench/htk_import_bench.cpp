// The HTK model import as a user pays for it: "parse HTKfile HMM" typed into
// the console on a large word model in HTK's text format (200 states of 8
// components of 39 values, about 2.3 MB); against awk reading every number
// of the same file in the same run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "dispatch/workbench.h"
#include "outside_command.h"
#include "recognition/codebooks.h"

namespace {

constexpr int kDimension = 39, kStates = 200, kComponents = 8;

// A model file as HTK's tools write it.
void WriteModel(const std::string& path) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> value(0.1f, 2.0f);
    std::FILE* file = std::fopen(path.c_str(), "w");
    std::fprintf(file, "~o\n<STREAMINFO> 1 %d\n<VECSIZE> %d<NULLD><MFCC_D_A_0><DIAGC>\n", kDimension,
                 kDimension);
    std::fprintf(file, "~h \"big\"\n<BEGINHMM>\n<NUMSTATES> %d\n", kStates + 2);
    for (int s = 2; s < kStates + 2; ++s) {
        std::fprintf(file, "<STATE> %d\n<NUMMIXES> %d\n", s, kComponents);
        for (int k = 1; k <= kComponents; ++k) {
            std::fprintf(file, "<MIXTURE> %d %e\n", k, 1.0 / kComponents);
            for (const char* tag : {"<MEAN>", "<VARIANCE>"}) {
                std::fprintf(file, "%s %d\n", tag, kDimension);
                for (int i = 0; i < kDimension; ++i)
                    std::fprintf(file, " %e", static_cast<double>(value(random)));
                std::fprintf(file, "\n");
            }
            std::fprintf(file, "<GCONST> %e\n", 1.0e2);
        }
    }
    std::fprintf(file, "<TRANSP> %d\n", kStates + 2);
    for (int i = 0; i < kStates + 2; ++i) {
        for (int j = 0; j < kStates + 2; ++j)
            std::fprintf(file, " %e", j == i + 1 ? 0.4 : (j == i && i > 0 ? 0.6 : 0.0));
        std::fprintf(file, "\n");
    }
    std::fprintf(file, "<ENDHMM>\n");
    std::fclose(file);
}

void BM_ParseHtkFile(benchmark::State& state) {
    const std::string model = BenchFile("htk_import_bench", ".mmf");
    WriteModel(model);
    Workbench bench;
    bench.Start();
    for (const char* line : {"create patternlist p", "create model in patternlist 0 m",
                             "create APSlist cb", "create gaussmix in APSlist 0 g",
                             "set periparser outindex 0", "set periparser outunderindex 0",
                             "set periparser codeindexlist 0", "set periparser codeindex 0"})
        bench.workspace.console.EnterLine(line);
    GaussMix& codebook = *bench.workspace.apsLists.at(0)->gaussMixes.at(0);
    double ours = 1e9;
    for (auto _ : state) {
        codebook.mixtures.clear();
        const auto start = std::chrono::steady_clock::now();
        bench.workspace.console.EnterLine("parse HTKfile HMM " + model);
        ours = std::min(ours, Seconds(start));
        state.SetIterationTime(Seconds(start));
    }
    if (codebook.mixtures.size() != kStates) {
        state.SkipWithError("the import did not read the model");
        std::remove(model.c_str());
        return;
    }

    const std::string sum = BenchFile("htk_import_bench", ".sum");
    const double awk = BestOfThreeSeconds(
        "awk '{ for (i = 1; i <= NF; i++) s += $i } END { print s }' " + model + " > " + sum, sum);
    std::remove(model.c_str());
    if (awk <= 0.0) {
        state.SkipWithError("awk did not run");
        return;
    }
    state.counters["ours_s"] = ours;
    state.counters["awk_s"] = awk;
    state.counters["ratio_to_awk"] = awk / ours;
}
BENCHMARK(BM_ParseHtkFile)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

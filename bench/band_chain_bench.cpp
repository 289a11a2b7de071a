// The band-feature chain as a user types it, over a 10-minute espeak-ng
// recording (22050 Hz, 16 bits, mono) that the benchmark makes with espeak-ng
// and sox: load, conversion, differences, the FFT spectrum of 512 points
// every 10 ms, amplitudes, 20 bark bands. Every typed line is timed, from the
// first "create" to the feature. Against Praat's To MFCC of the same file
// (reading included, Praat's start-up not: it times itself), in the same run.
// Counters: times real time for both, their ratio, and each step's share.

#include <benchmark/benchmark.h>
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "band_chain.h"
#include "console/workspace.h"
#include "dispatch/workbench.h"
#include "outside_command.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "table_row.h"

namespace {

constexpr int kSeconds = 600;
constexpr std::size_t kBands = 20;

// Praat's own seconds for reading the file and To MFCC (12 coefficients,
// 25 ms windows every 10 ms), best of three; 0 when Praat does not run.
double PraatSeconds(const std::string& wav) {
    const std::string script = BenchFile("band_chain_bench", ".praat");
    std::ofstream(script) << "stopwatch\n"
                             "sound = Read from file: \""
                          << wav
                          << "\"\n"
                             "mfcc = To MFCC: 12, 0.025, 0.01, 100, 100, 0\n"
                             "writeInfoLine: fixed$(stopwatch, 6)\n";
    double best = 0.0;
    for (int run = 0; run < 3; ++run) {
        FILE* out = popen(("praat --run " + script + " 2>/dev/null").c_str(), "r");
        if (out == nullptr) break;
        double seconds = 0.0;
        const bool read = std::fscanf(out, "%lf", &seconds) == 1;
        if (pclose(out) != 0 || !read || seconds <= 0.0) break;
        best = run == 0 ? seconds : std::min(best, seconds);
    }
    std::filesystem::remove(script);
    return best;
}

void BM_BandFeatureChain(benchmark::State& state) {
    const std::string wav = BenchFile("band_chain_bench", ".wav");
    if (!MakeSpeechRecording(wav, kSeconds, "band_chain_bench")) {
        state.SkipWithError("no recording: espeak-ng and sox (scripts/setup.sh --bench)");
        return;
    }
    const std::vector<ChainStep> chain = BandChain(wav);
    std::map<std::string, double> steps;
    double best = 1e9;
    bool complete = true;
    for (auto _ : state) {
        auto bench = std::make_unique<Workbench>();
        bench->Start();
        Workspace& w = bench->workspace;
        double total = 0.0;
        for (const ChainStep& step : chain) {
            const auto start = std::chrono::steady_clock::now();
            IssueCommand(w, step.line);
            const double seconds = Seconds(start);
            steps[step.counter] += seconds;
            total += seconds;
        }
        state.SetIterationTime(total);
        best = std::min(best, total);
        const SpeechFile& file = *w.speechFileLists.at(0)->files.at(0);
        complete = complete && file.features.size() == 1 &&
                   file.features[0]->vectors.size() > std::size_t{99} * kSeconds &&
                   file.features[0]->vectors[0].size() == kBands;
        bench.reset();
    }
    const double praat = PraatSeconds(wav);
    std::filesystem::remove(wav);
    if (!complete) {
        state.SkipWithError("the chain did not make the feature");
        return;
    }
    for (const auto& [counter, seconds] : steps)
        state.counters[counter] =
            benchmark::Counter(seconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["times_real_time"] = kSeconds / best;
    state.counters["praat_times_real_time"] = praat > 0.0 ? kSeconds / praat : 0.0;
    state.counters["ratio_to_praat"] = praat > 0.0 ? praat / best : 0.0;
    TableRow("band-feature chain from typed lines, 10 min of speech",
             std::to_string(static_cast<long>(kSeconds / best)) + "x real time",
             praat > 0.0 ? "Praat To MFCC " + std::to_string(static_cast<long>(kSeconds / praat)) +
                               "x real time"
                         : "Praat did not run",
             praat > 0.0 ? praat / best : 0.0, ">= 2000x real time");
}
BENCHMARK(BM_BandFeatureChain)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

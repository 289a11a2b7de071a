// Kernel-weight clustering as a user pays for it: "cluster nuclear unnorm"
// typed into the console on one speech file whose single word holds 20,000
// feature vectors of 20 values (five well-separated Gaussian clouds), the
// library loaded from beside this program; against scikit-learn's KMeans
// with five clusters on the same vectors in the same run (its fit alone,
// and the whole run of Debian's python3 with its start-up and import).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "dispatch/workbench.h"
#include "outside_command.h"
#include "recognition/codebooks.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "table_row.h"

namespace {

constexpr std::size_t kDimension = 20, kClouds = 5, kVectors = 20'000;

FloatTable Clouds() {
    std::mt19937 random(11);
    std::normal_distribution<float> noise(0.0f, 0.5f);
    FloatTable vectors(kVectors, std::vector<float>(kDimension));
    for (std::size_t i = 0; i < kVectors; ++i)
        for (std::size_t a = 0; a < kDimension; ++a)
            vectors[i][a] = (a % kClouds == i % kClouds ? 10.0f : 0.0f) + noise(random);
    return vectors;
}

// Speech-file list 0 holding one file whose one word spans `vectors` (a step
// of one sample), and codebook 0 of codebook list 0.
void Fill(Workbench& bench, const FloatTable& vectors) {
    bench.workspace.console.EnterLine("create speechlist l");
    bench.workspace.console.EnterLine("create speechfile in speechlist 0 f");
    bench.workspace.console.EnterLine("create APSlist cb");
    bench.workspace.console.EnterLine("create APS in APSlist 0 a");
    bench.workspace.console.EnterLine("set cluster nuclearparam 5 100 10 10 10");
    SpeechFile& file = *bench.workspace.speechFileLists.at(0)->files.at(0);
    auto feature = std::make_unique<Feature>();
    feature->loaded = true;
    feature->step = 1;
    feature->vectors = vectors;
    auto borders = std::make_unique<WordBorders>();
    borders->loaded = true;
    borders->wordBorders = {{0, static_cast<std::int32_t>(vectors.size()) - 1}};
    file.features.push_back(std::move(feature));
    file.borders.push_back(std::move(borders));
}

// The fit of KMeans on the float32 file `data`, its seconds written to
// `fitTime`.
std::string KMeansCommand(const std::string& data, const std::string& fitTime) {
    return "/usr/bin/python3 -c '"
           "import sys, time, numpy\n"
           "from sklearn.cluster import KMeans\n"
           "x = numpy.fromfile(sys.argv[1], dtype=numpy.float32).reshape(-1, " +
           std::to_string(kDimension) +
           ")\n"
           "start = time.perf_counter()\n"
           "KMeans(n_clusters=" +
           std::to_string(kClouds) +
           ", n_init=1, random_state=0).fit(x)\n"
           "open(sys.argv[2], \"w\").write(str(time.perf_counter() - start))\n"
           "' " +
           data + " " + fitTime;
}

void BM_ClusterNuclear(benchmark::State& state) {
    const FloatTable vectors = Clouds();
    Workbench bench;
    bench.Start();
    Fill(bench, vectors);
    const APS& codebook = *bench.workspace.apsLists.at(0)->apses.at(0);
    double ours = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bench.workspace.console.EnterLine("cluster nuclear unnorm 0 0 0");
        ours = std::min(ours, Seconds(start));
        state.SetIterationTime(Seconds(start));
    }
    if (codebook.clusters.size() != kClouds) {
        state.SkipWithError("the clustering did not find the five clouds");
        return;
    }

    const std::string data = BenchFile("cluster_bench", ".f32");
    const std::string fitTime = BenchFile("cluster_bench", ".time");
    {
        std::ofstream out(data, std::ios::binary);
        for (const auto& vector : vectors)
            out.write(reinterpret_cast<const char*>(vector.data()),
                      static_cast<std::streamsize>(vector.size() * sizeof(float)));
    }
    const double python = BestOfThreeSeconds(KMeansCommand(data, fitTime), fitTime + ".none");
    double fit = 0.0;
    std::ifstream(fitTime) >> fit;
    std::remove(data.c_str());
    std::remove(fitTime.c_str());
    if (python <= 0.0 || fit <= 0.0) {
        state.SkipWithError("KMeans did not run (scripts/setup.sh --bench installs python3-sklearn)");
        return;
    }
    state.counters["ours_s"] = ours;
    state.counters["kmeans_fit_s"] = fit;
    state.counters["kmeans_python3_s"] = python;
    state.counters["ratio_to_kmeans_fit"] = fit / ours;
    TableRow("cluster nuclear unnorm, 20,000 vectors of 20 values in 5 clouds",
             Milliseconds(ours),
             "KMeans fit " + Milliseconds(fit) + " (python3 run " + Milliseconds(python) + ")",
             fit / ours, "under 10 s", ours < 10.0);
}
BENCHMARK(BM_ClusterNuclear)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

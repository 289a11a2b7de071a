// The direct feature chain (multieval directfeature) over a list of 100
// recordings of 5 s each (22050 Hz, 16 bits: tone bursts in white noise),
// and the general feature normalisation of the list (multinorm feature
// general) against the same arithmetic in numpy.
//
// The chain's counters give the real-time factor (processing time over
// recorded time) and the share of its time spent issuing lines: the lines it
// issued times the cost of issuing one line that does nothing, over the
// chain's time. The normalisation's counters give numpy's time for the same
// vectors (lengths, their maximum, the division) and the ratio of the two.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <system_error>

#include "console/workspace.h"
#include "dispatch/workbench.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/speech_file_loader.h"
#include "speech/stage_objects.h"
#include "tone_recordings.h"

namespace {

constexpr int kFiles = 100;
constexpr int kRate = 22050;
constexpr int kSeconds = 5;

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The recordings: one tone burst a second through the whole of each file.
struct Recordings : ToneRecordings {
    Recordings() : ToneRecordings("direct_feature_bench", kFiles, kRate, kSeconds, 0.0, kSeconds) {}
};

// A fresh workbench with the recordings loaded into list 0, converted,
// differentiated and given one (empty) word-border object each, and the
// chain's settings.
std::unique_ptr<Workbench> Prepared(const Recordings& recordings) {
    auto bench = std::make_unique<Workbench>();
    bench->Start();
    Workspace& w = bench->workspace;
    const std::string lines[] = {">create speechlist bench",
                                 ">multiload speech " + recordings.Directory() + " *.wav 0",
                                 ">multiconvert speech 0 1 2",
                                 ">multidiff speech 0 1",
                                 ">set directfeature snormsource logspectrum",
                                 ">set directfeature snormdomain gmax",
                                 ">set directfeature fsource filterbandlog",
                                 ">set feature economic 1",
                                 ">set featurenorm bindex 0"};
    for (const std::string& line : lines) IssueCommand(w, line);
    for (int f = 0; f < kFiles; ++f)
        IssueCommand(w, ">create borders in speechfile 0 " + std::to_string(f) + " w");
    w.commConsole->IntVars["OUTDATA"] = 0;
    return bench;
}

// Every file came out with one normalised feature of 20 bands.
bool Complete(const Workspace& workspace) {
    for (const auto& file : workspace.speechFileLists.at(0)->files)
        if (file->features.size() != 1 || file->features[0]->normMaxVectors.empty() ||
            file->features[0]->normMaxVectors[0].size() != 20)
            return false;
    return true;
}

void BM_DirectFeatureChain(benchmark::State& state) {
    const Recordings recordings;
    if (recordings.Directory().empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    double chain = 0.0;
    double issuing = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = Prepared(recordings);
        Workspace& w = bench->workspace;
        const std::size_t before = w.console.Console.LineCount();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        IssueCommand(w, ">multieval directfeature 0");
        chain += Since(start);

        state.PauseTiming();
        // Issued lines echo as lines of their own: those starting with ">"
        // after the prompt and the two kinds without it.
        std::size_t lines = 0;
        const auto& memo = w.console.Console.Lines();
        for (std::size_t i = before; i < memo.size(); ++i)
            if ((memo[i].size() > 1 && memo[i][0] == '>') || memo[i].starts_with("norm ") ||
                memo[i].starts_with("feature "))
                ++lines;
        // The cost of issuing one line that changes nothing.
        const auto idle = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < lines; ++i) IssueCommand(w, ">set featurenorm renorm 1");
        issuing += Since(idle);
        const bool complete = Complete(w);
        bench.reset();
        state.ResumeTiming();
        if (!complete) {
            state.SkipWithError("the chain did not make every file's feature");
            return;
        }
    }
    const double recorded = static_cast<double>(state.iterations()) * kFiles * kSeconds;
    state.counters["real_time_factor"] = chain / recorded;
    state.counters["issuing_share"] = issuing / chain;
    state.counters["recorded_s"] = benchmark::Counter(kFiles * kSeconds);
}
BENCHMARK(BM_DirectFeatureChain)->Unit(benchmark::kMillisecond)->UseRealTime();

// numpy's seconds for the vector-maximum normalisation of the float tables
// in `path` (per file: int32 rows, int32 columns, the floats), best of five.
double NumpySeconds(const std::string& path) {
    const std::string script = path + ".py";
    std::ofstream(script)
        << "import numpy as np, struct, time\n"
           "data = open('"
        << path
        << "', 'rb').read()\n"
           "tables, at = [], 0\n"
           "while at < len(data):\n"
           "    r, c = struct.unpack_from('<ii', data, at); at += 8\n"
           "    tables.append(np.frombuffer(data, np.float32, r * c, at).reshape(r, c)); at += 4 * "
           "r * c\n"
           "best = 1e9\n"
           "for _ in range(5):\n"
           "    t = time.perf_counter()\n"
           "    for x in tables:\n"
           "        m = np.sqrt((x.astype(np.float64) ** 2).sum(axis=1)).astype(np.float32).max()\n"
           "        y = x / m\n"
           "    best = min(best, time.perf_counter() - t)\n"
           "print(best)\n";
    FILE* out = popen(("/usr/bin/python3 " + script).c_str(), "r");
    if (out == nullptr) return 0.0;
    double seconds = 0.0;
    if (std::fscanf(out, "%lf", &seconds) != 1) seconds = 0.0;
    pclose(out);
    return seconds;
}

void BM_GeneralNormalisation(benchmark::State& state) {
    const Recordings recordings;
    if (recordings.Directory().empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    auto bench = Prepared(recordings);
    Workspace& w = bench->workspace;
    IssueCommand(w, ">multieval directfeature 0");
    if (!Complete(w)) {
        state.SkipWithError("the chain did not make every file's feature");
        return;
    }
    const std::string path = recordings.Directory() + "/vectors.bin";
    {
        std::ofstream out(path, std::ios::binary);
        for (const auto& file : w.speechFileLists.at(0)->files) {
            const FrameTable& vectors = file->features[0]->vectors;
            const std::int32_t size[2] = {static_cast<std::int32_t>(vectors.size()),
                                          static_cast<std::int32_t>(vectors[0].size())};
            out.write(reinterpret_cast<const char*>(size), sizeof size);
            for (const auto& vector : vectors)
                out.write(reinterpret_cast<const char*>(vector.data()),
                          static_cast<std::streamsize>(vector.size() * sizeof(float)));
        }
    }
    double ours = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        IssueCommand(w, ">multinorm feature general 0");
        ours += Since(start);
    }
    const double numpy = NumpySeconds(path);
    state.counters["numpy_ms"] = numpy * 1e3;
    state.counters["ratio_to_numpy"] =
        numpy > 0.0 ? ours / static_cast<double>(state.iterations()) / numpy : 0.0;
}
BENCHMARK(BM_GeneralNormalisation)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

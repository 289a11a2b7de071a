// The band-feature chain as a user pays for it, over a 10-minute espeak-ng
// recording (22050 Hz, 16 bits, mono) that the benchmark makes with espeak-ng
// and sox: load, conversion, differences, the FFT spectrum of 512 points
// every 10 ms, amplitudes, 20 bark bands, typed into `tamr-console
// --terminal` from a file, the whole process timed. Against Praat's whole
// process reading the same file and making its MFCC (`praat --run`), in the
// same run: each side's best of five fresh processes, taken in turns.
//
// Beside it the same lines typed into a session in this process, three
// times: the best chain, and the steps of the first one (the first run in
// this process) as counters.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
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
#include "platform/cp1251.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "table_row.h"

namespace {

constexpr int kSeconds = 600;
constexpr std::size_t kBands = 20;

// The seconds of one run of `command`; 0 when it fails.
double RunSeconds(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return 0.0;
    return Seconds(start);
}

constexpr int kProcesses = 5;

// Seconds of a whole process of each side; 0 for a side that failed.
struct Processes {
    double console = 0.0;
    double praat = 0.0;
};

// The best of five processes of the console typing the chain's lines and of
// Praat's To MFCC (12 coefficients, 25 ms windows every 10 ms) of `wav`,
// taken in turns so that both meet the same load.
Processes WholeProcesses(const std::vector<ChainStep>& chain, const std::string& wav) {
    // Not named as the recording's attach file, which the load would read.
    const std::string lines = BenchFile("band_chain_bench", "_lines.txt");
    const std::string output = BenchFile("band_chain_bench", ".out");
    const std::string script = BenchFile("band_chain_bench", ".praat");
    {
        std::ofstream typed(lines);
        for (const ChainStep& step : chain) typed << step.line.substr(1) << '\n';
        std::ofstream(script) << "sound = Read from file: \"" << wav
                              << "\"\nmfcc = To MFCC: 12, 0.025, 0.01, 100, 100, 0\n";
    }
    Processes best{1e9, 1e9};
    bool consoleFailed = false;
    bool praatFailed = false;
    for (int run = 0; run < kProcesses; ++run) {
        const double console =
            RunSeconds(std::string(TAMR_CONSOLE) + " --terminal < " + lines + " > " + output);
        consoleFailed = consoleFailed || console <= 0.0 ||
                        CompletedCommands(output) != static_cast<int>(chain.size());
        best.console = std::min(best.console, console);
        const double praat = RunSeconds("praat --run " + script + " > /dev/null 2>&1");
        praatFailed = praatFailed || praat <= 0.0;
        best.praat = std::min(best.praat, praat);
    }
    if (consoleFailed) best.console = 0.0;
    if (praatFailed) best.praat = 0.0;
    for (const std::string& file : {lines, output, script}) std::filesystem::remove(file);
    return best;
}

void BM_BandFeatureChain(benchmark::State& state) {
    const std::string wav = BenchFile("band_chain_bench", ".wav");
    if (!MakeSpeechRecording(wav, kSeconds, "band_chain_bench")) {
        state.SkipWithError("no recording: espeak-ng and sox (scripts/setup.sh --bench)");
        return;
    }
    const std::vector<ChainStep> chain = BandChain(wav);
    // The first chain of this process, step by step.
    std::map<std::string, double> firstSteps;
    double best = 1e9;
    bool complete = true;
    for (auto _ : state) {
        const bool first = firstSteps.empty();
        auto bench = std::make_unique<Workbench>();
        bench->Start();
        Workspace& w = bench->workspace;
        double total = 0.0;
        for (const ChainStep& step : chain) {
            const auto start = std::chrono::steady_clock::now();
            IssueCommand(w, step.line);
            const double seconds = Seconds(start);
            if (first) firstSteps[step.counter] += seconds;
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
    const Processes processes = WholeProcesses(chain, wav);
    std::filesystem::remove(wav);
    if (!complete || processes.console <= 0.0) {
        state.SkipWithError("the chain did not make the feature");
        return;
    }
    for (const auto& [counter, seconds] : firstSteps)
        state.counters["first_" + counter] = seconds * 1e3;
    state.counters["process_s"] = processes.console;
    state.counters["praat_process_s"] = processes.praat;
    const double ratio = processes.praat > 0.0 ? processes.praat / processes.console : 0.0;
    state.counters["ratio_to_praat"] = ratio;
    TableRow("band-feature chain from typed lines, 10 min of speech, whole process",
             Milliseconds(processes.console) + " (" +
                 std::to_string(static_cast<long>(kSeconds / processes.console)) +
                 "x real time); warm in one process " + Milliseconds(best),
             processes.praat > 0.0
                 ? "Praat Read + To MFCC, whole process " + Milliseconds(processes.praat)
                 : "Praat did not run",
             ratio, ">= 5x Praat", ratio >= 5.0);
}
BENCHMARK(BM_BandFeatureChain)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The speech preprocessing chain over a list of 100 recordings of 5 s each
// (22050 Hz, 16 bits: tone bursts in white noise), run through the batch
// commands as a user types them: conversion, differentiation, pseudo-energy,
// zero crossings and word borders. Loading the files is not timed. The
// counters give the real-time factor (processing time over recorded time)
// and its inverse (seconds of recording processed per second).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <system_error>

#include "console/workspace.h"
#include "dispatch/workbench.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/speech_file_loader.h"
#include "tone_recordings.h"

namespace {

constexpr int kFiles = 100;
constexpr int kRate = 22050;
constexpr int kSeconds = 5;
constexpr int kBursts = 4;  // one every second from 0.5 s on, 0.6 s long

// The chain, in the order a user runs it, with the counter of each step.
struct Step {
    const char* line;
    const char* counter;
};
const Step kChain[] = {
    {">multiconvert speech 0 1 2", "convert_ms"},
    {">multidiff speech 0 1", "diff_ms"},
    {">multipseudoenergy speech 0 2 64 30", "pseudoenergy_ms"},
    {">multizerocross speech 0 64 30", "zerocross_ms"},
    {">multiestimate speech borders pseudoenergy 0 3 100 100 100", "borders_ms"},
};
constexpr std::size_t kSteps = std::size(kChain);

// The recordings: kBursts tone bursts from 0.5 s on.
struct Recordings : ToneRecordings {
    Recordings() : ToneRecordings("speech_chain_bench", kFiles, kRate, kSeconds, 0.5, kBursts) {}
};

// True when every file of the list came out with its bursts as words.
bool FoundTheBursts(const Workspace& workspace) {
    const SpeechFileList& list = *workspace.speechFileLists.at(0);
    if (list.files.size() != static_cast<std::size_t>(kFiles)) return false;
    for (const auto& file : list.files)
        if (file->borders.size() != 1 ||
            file->borders[0]->wordBorders.size() != static_cast<std::size_t>(kBursts))
            return false;
    return true;
}

// A fresh workbench with the recordings loaded into list 0.
std::unique_ptr<Workbench> Loaded(const Recordings& recordings) {
    auto bench = std::make_unique<Workbench>();
    bench->Start();
    IssueCommand(bench->workspace, ">create speechlist bench");
    IssueCommand(bench->workspace, ">multiload speech " + recordings.Directory() + " *.wav 0");
    return bench;
}

// Issues the chain, adding the seconds of each step to `seconds`.
void RunChain(Workspace& workspace, double (&seconds)[kSteps]) {
    for (std::size_t k = 0; k < kSteps; ++k) {
        const auto start = std::chrono::steady_clock::now();
        IssueCommand(workspace, kChain[k].line);
        seconds[k] +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
}

// The first run in a process is several times slower than the later ones:
// the sample and difference vectors land on fresh pages (some 40,000 page
// faults in conversion and differentiation). It is timed apart, once per
// process, as first_run_ms; the library calls this function more than once.
void BM_SpeechChain(benchmark::State& state) {
    const Recordings recordings;
    if (recordings.Directory().empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    static const double firstRun = [&recordings] {
        double first[kSteps] = {};
        RunChain(Loaded(recordings)->workspace, first);
        double sum = 0.0;
        for (const double seconds : first) sum += seconds;
        return sum;
    }();
    double steps[kSteps] = {};
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = Loaded(recordings);
        state.ResumeTiming();

        RunChain(bench->workspace, steps);

        state.PauseTiming();
        const bool found = FoundTheBursts(bench->workspace);
        bench.reset();
        state.ResumeTiming();
        if (!found) {
            state.SkipWithError("the chain did not find the bursts of every file");
            return;
        }
    }
    double processing = 0.0;
    for (std::size_t k = 0; k < kSteps; ++k) {
        processing += steps[k];
        state.counters[kChain[k].counter] =
            benchmark::Counter(steps[k] * 1e3, benchmark::Counter::kAvgIterations);
    }
    const double recorded = static_cast<double>(state.iterations()) * kFiles * kSeconds;
    state.counters["real_time_factor"] = processing / recorded;
    state.counters["times_real_time"] = recorded / processing;
    state.counters["first_run_ms"] = firstRun * 1e3;
    state.counters["recorded_s"] = benchmark::Counter(kFiles * kSeconds);
}
BENCHMARK(BM_SpeechChain)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

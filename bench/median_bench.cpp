// The moving median as a user pays for it: "eventize speech" typed into the
// console with an event codebook whose one event is the moving median of
// window 255 of the samples followed by the rising crossings of 0 in it,
// over 10 s of speech (the 0.25 s recording of the speech fixtures, repeated,
// at 22,050 samples per second); against scipy.ndimage.median_filter with the
// same window over the same samples in the same run (the filter alone, and
// the whole python3 run with its start-up and import).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "dispatch/workbench.h"
#include "outside_command.h"
#include "table_row.h"
#include "recognition/codebooks.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"

namespace {

constexpr std::size_t kSamples = 10 * 22050;
constexpr int kWindow = 255;

// Speech-file list 0 with one file of 10 s of speech and one event
// sequence, and event codebook 0 of codebook list 0.
void Fill(Workbench& bench) {
    for (const char* line : {"create speechlist l", "create speechfile in speechlist 0 f",
                             "load speech " TAMR_TEST_DATA "/speech/speech16.wav 0 0",
                             "convert speech 0 0 1 2", "create sequence in speechfile 0 0 s",
                             "create APSlist cb", "create sonicevent in APSlist 0 ev"})
        bench.workspace.console.EnterLine(line);
    SpeechFile& file = *bench.workspace.speechFileLists.at(0)->files.at(0);
    const std::vector<float> recording(file.samples.begin(), file.samples.end());
    while (!recording.empty() && file.samples.size() < kSamples)
        file.samples.insert(file.samples.end(), recording.begin(), recording.end());
    file.samples.resize(kSamples);
    bench.workspace.apsLists.at(0)->events.at(0)->events = {
        {{-1, 0, 2, 0.0f, 0.0f, {static_cast<float>(kWindow)}}, {-2, 0, 3, 0.0f, 0.0f, {0.0f}}}};
}

// scipy's median filter over the float32 file `data`, its seconds written to
// `filterTime`.
std::string MedianFilterCommand(const std::string& data, const std::string& filterTime) {
    return "/usr/bin/python3 -c '"
           "import sys, time, numpy, scipy.ndimage\n"
           "x = numpy.fromfile(sys.argv[1], dtype=numpy.float32)\n"
           "start = time.perf_counter()\n"
           "scipy.ndimage.median_filter(x, size=" +
           std::to_string(kWindow) +
           ")\n"
           "open(sys.argv[2], \"w\").write(str(time.perf_counter() - start))\n"
           "' " +
           data + " " + filterTime;
}

void BM_MovingMedian(benchmark::State& state) {
    Workbench bench;
    bench.Start();
    Fill(bench);
    const SpeechFile& file = *bench.workspace.speechFileLists.at(0)->files.at(0);
    if (file.samples.size() != kSamples) {
        state.SkipWithError("the speech fixture did not load");
        return;
    }
    double ours = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bench.workspace.console.EnterLine("eventize speech 0 0 0 0 0");
        ours = std::min(ours, Seconds(start));
        state.SetIterationTime(Seconds(start));
    }
    if (file.sequences.at(0)->events.empty()) {
        state.SkipWithError("eventize found no event");
        return;
    }

    const std::string data = BenchFile("median_bench", ".f32");
    const std::string filterTime = BenchFile("median_bench", ".time");
    std::ofstream(data, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.samples.data()),
               static_cast<std::streamsize>(file.samples.size() * sizeof(float)));
    const double python =
        BestOfThreeSeconds(MedianFilterCommand(data, filterTime), filterTime + ".none");
    double filter = 0.0;
    std::ifstream(filterTime) >> filter;
    std::remove(data.c_str());
    std::remove(filterTime.c_str());
    if (python <= 0.0 || filter <= 0.0) {
        state.SkipWithError("scipy did not run (scripts/setup.sh installs python3-scipy)");
        return;
    }
    state.counters["ours_s"] = ours;
    state.counters["scipy_filter_s"] = filter;
    state.counters["scipy_python3_s"] = python;
    state.counters["ratio_to_scipy_filter"] = filter / ours;
    TableRow("moving median, window 255, eventize speech over 10 s", Milliseconds(ours),
             "scipy.ndimage.median_filter " + Milliseconds(filter), filter / ours,
             "time and ratio (scipy time / ours)");
}
BENCHMARK(BM_MovingMedian)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

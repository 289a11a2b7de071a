// "fractalize data" with step 1 and the default window of 1024 samples over
// 60 s of speech (espeak-ng at 22050 Hz, repeated by sox), typed as a user
// types it, against numpy computing the same float32 rescaled ranges
// (bench/fractal_rs.py, best of three runs). Counters: the console's
// seconds, numpy's seconds and their ratio (console over numpy).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/workspace.h"
#include "dispatch/workbench.h"
#include "outside_command.h"
#include "table_row.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"

namespace {

// 60 s of Russian speech; empty when espeak-ng or sox is missing.
std::string MakeSpeech() {
    const std::string raw = BenchFile("fractal_bench", "_raw.wav");
    const std::string speech = BenchFile("fractal_bench", ".wav");
    const std::string command =
        "espeak-ng -v ru -w '" + raw +
        "' 'Съешь же ещё этих мягких французских булок да выпей чаю. В чащах юга жил бы цитрус, "
        "да, но фальшивый экземпляр.' && sox '" + raw + "' '" + speech +
        "' repeat 10 trim 0 60";
    const bool made = std::system(command.c_str()) == 0;
    std::filesystem::remove(raw);
    return made ? speech : std::string();
}

void BM_FractalizeStepOne(benchmark::State& state) {
    const std::string speech = MakeSpeech();
    if (speech.empty()) {
        state.SkipWithError("espeak-ng or sox is missing");
        return;
    }
    Workbench bench;
    bench.Start();
    Workspace& workspace = bench.workspace;
    IssueCommand(workspace, ">create speechlist bench");
    IssueCommand(workspace, ">create speechfile in speechlist 0 speech");
    IssueCommand(workspace, ">load speech " + speech + " 0 0");
    IssueCommand(workspace, ">convert speech 0 0 1 2");
    IssueCommand(workspace, ">create fracdim in speechfile 0 0 f");
    IssueCommand(workspace, ">set fracdim step 1");
    const SpeechFile& file = *workspace.speechFileLists.at(0)->files.at(0);

    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        IssueCommand(workspace, ">fractalize data 0 0 0 0");
        seconds = Seconds(start);
        state.SetIterationTime(seconds);
    }
    const std::size_t estimates = file.fracdims.at(0)->values.size();
    if (estimates == 0) state.SkipWithError("fractalize gave no estimates");

    const std::string out = BenchFile("fractal_bench", ".f32");
    const double numpy = BestOfThreeSeconds("/usr/bin/python3 '" TAMR_BENCH_DIR
                                            "/fractal_rs.py' '" + speech + "' 1024 1 '" + out + "'",
                                            out);
    std::filesystem::remove(speech);
    state.counters["samples"] = static_cast<double>(file.samples.size());
    state.counters["estimates"] = static_cast<double>(estimates);
    state.counters["console_s"] = seconds;
    state.counters["numpy_s"] = numpy;
    state.counters["ratio"] = numpy > 0.0 ? seconds / numpy : 0.0;
    if (numpy > 0.0) {
        TableRow("fractalize data, step 1, 60 s of speech", Milliseconds(seconds),
                 "numpy rescaled range " + Milliseconds(numpy), numpy / seconds,
                 "time and ratio (numpy time / ours)");
    }
}
BENCHMARK(BM_FractalizeStepOne)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

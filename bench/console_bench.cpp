// Typed lines as a user pays for them: `tamr-console --terminal` reading
// 100,000 "set var" lines from a file with its output going to a file,
// against tclsh running the same count of "set" lines from a file, in the
// same run. Both times include starting the program; the start-up of
// tamr-console with no input is given apart.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dispatch/workbench.h"
#include "outside_command.h"
#include "platform/cp1251.h"
#include "table_row.h"

namespace {

constexpr int kLines = 100'000;

// The best of the iterations' seconds of `command`; 0 when it fails.
double BestSeconds(benchmark::State& state, const std::string& command) {
    double best = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) return 0.0;
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        best = std::min(best, seconds);
    }
    return best;
}

// How many commands of the session in `path` completed.
int CompletedCommands(const std::string& path) {
    std::ifstream in(path);
    const std::string done = Cp1251ToUtf8("команда выполнена");
    int count = 0;
    for (std::string line; std::getline(in, line);) count += line == done ? 1 : 0;
    return count;
}

void BM_TypedLines(benchmark::State& state) {
    const std::string typed = BenchFile("console_bench", ".txt");
    const std::string script = BenchFile("console_bench", ".tcl");
    const std::string output = BenchFile("console_bench", ".out");
    {
        std::ofstream ours(typed);
        std::ofstream theirs(script);
        for (int i = 0; i < kLines; ++i) {
            ours << "set var v" << i % 100 << ' ' << i << '\n';
            theirs << "set v" << i % 100 << ' ' << i << '\n';
        }
    }
    const std::string console = std::string(TAMR_CONSOLE) + " --terminal";
    const double startUp = BestOfThreeSeconds(console + " < /dev/null > " + output, output);
    const double ours = BestSeconds(state, console + " < " + typed + " > " + output);
    const bool complete = CompletedCommands(output) == kLines;
    const double tclsh = BestOfThreeSeconds("tclsh " + script + " > " + output, output);
    std::filesystem::remove(typed);
    std::filesystem::remove(script);
    if (ours <= 0.0 || !complete) {
        state.SkipWithError("tamr-console did not run every line");
        return;
    }
    if (tclsh <= 0.0) {
        state.SkipWithError("tclsh did not run (scripts/setup.sh --bench installs it)");
        return;
    }
    state.counters["lines_per_s"] = kLines / ours;
    state.counters["tclsh_lines_per_s"] = kLines / tclsh;
    state.counters["ratio_to_tclsh"] = tclsh / ours;
    state.counters["start_up_ms"] = startUp * 1e3;
    TableRow("typed lines, tamr-console --terminal, 100,000 set var",
             std::to_string(static_cast<long>(kLines / ours)) + " lines/s",
             "tclsh " + std::to_string(static_cast<long>(kLines / tclsh)) + " lines/s",
             tclsh / ours, ">= 1 (tclsh's rate)");
}
BENCHMARK(BM_TypedLines)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartUp(benchmark::State& state) {
    for (auto _ : state) {
        Workbench bench;
        bench.Start();
        benchmark::DoNotOptimize(bench.workspace.commConsole->Syntaxes().size());
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMicrosecond);

}  // namespace

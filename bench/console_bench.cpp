// Typed lines as a user pays for them: `tamr-console --terminal` reading
// 100,000 "set var" lines from a file, against tclsh running the equivalent
// Tcl lines from a file, in the same run. "set var v<k> <i>" sets the
// console's integer variable v<k> (made by the first of its lines, changed
// by the rest); "set v<k> <i>" does the same to a Tcl variable. Each run is
// a fresh process with its start, its output going to /dev/null; runs of the
// two programs alternate, and the row compares their medians. The time
// without the start (the start-up of tamr-console with no input taken off)
// follows in the same cell.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dispatch/workbench.h"
#include "outside_command.h"
#include "platform/cp1251.h"
#include "table_row.h"

extern char** environ;

namespace {

constexpr int kLines = 100'000;
constexpr int kRuns = 7;

// The seconds of one run of `arguments` with standard input from `input`
// and standard output into `output`; 0 when it does not end with status 0.
double RunSeconds(const std::vector<std::string>& arguments, const std::string& input,
                  const std::string& output) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = -1;
    if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    const double seconds = Seconds(start);
    posix_spawn_file_actions_destroy(&files);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : 0.0;
}

std::string Rate(double lines, double seconds) {
    return std::to_string(static_cast<long>(lines / seconds)) + " lines/s";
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
    const std::vector<std::string> console = {TAMR_CONSOLE, "--terminal"};
    const std::vector<std::string> tclsh = {"tclsh", script};
    // Every line ran: the session written out once, untimed.
    const bool complete =
        RunSeconds(console, typed, output) > 0.0 && CompletedCommands(output) == kLines;
    std::vector<double> ours, theirs, startUps;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            ours.push_back(RunSeconds(console, typed, "/dev/null"));
            theirs.push_back(RunSeconds(tclsh, "/dev/null", "/dev/null"));
            startUps.push_back(RunSeconds(console, "/dev/null", "/dev/null"));
        }
        state.SetIterationTime(Median(ours));
    }
    std::filesystem::remove(typed);
    std::filesystem::remove(script);
    std::filesystem::remove(output);
    const auto failed = [](const std::vector<double>& seconds) {
        return std::find(seconds.begin(), seconds.end(), 0.0) != seconds.end();
    };
    if (!complete || failed(ours) || failed(startUps)) {
        state.SkipWithError("tamr-console did not run every line");
        return;
    }
    if (failed(theirs)) {
        state.SkipWithError("tclsh did not run (scripts/setup.sh --bench installs it)");
        return;
    }
    const double whole = Median(ours);
    const double anchor = Median(theirs);
    const double startUp = Median(startUps);
    state.counters["lines_per_s"] = kLines / whole;
    state.counters["tclsh_lines_per_s"] = kLines / anchor;
    state.counters["start_up_ms"] = startUp * 1e3;
    TableRow("typed lines, tamr-console --terminal, 100,000 set var, whole process, median of 7",
             Rate(kLines, whole) + " (start " + Milliseconds(startUp) + "); without the start " +
                 Rate(kLines, whole - startUp),
             "tclsh, same lines, whole process: " + Rate(kLines, anchor), anchor / whole,
             ">= 1 (tclsh's whole process)", anchor / whole >= 1.0);
}
BENCHMARK(BM_TypedLines)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The start of the console inside a warm process, without loading the
// program or writing anything.
void BM_StartUp(benchmark::State& state) {
    for (auto _ : state) {
        Workbench bench;
        bench.Start();
        benchmark::DoNotOptimize(bench.workspace.commConsole->Syntaxes().size());
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMicrosecond);

}  // namespace

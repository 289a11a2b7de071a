// A script of 100,000 "set var" lines run through the console, beside tclsh
// running 100,000 "set" lines (each line a variable of its own: a script line
// that names an existing variable has the name replaced by its value); and whether the run slows
// down as the console fills: the time of its last 10,000 lines against its first 10,000.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "console/script.h"
#include "dispatch/workbench.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLines = 100000;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// Seconds that tclsh takes for `lines` "set" lines, measured by tclsh itself;
// a negative value when there is no tclsh.
double TclSeconds(int lines) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "tamr_script_bench.tcl";
    {
        std::ofstream tcl(path);
        tcl << "set tamrStart [clock microseconds]\n";
        for (int i = 0; i < lines; ++i) tcl << "set v" << i << " " << i << "\n";
        tcl << "puts [expr {[clock microseconds] - $tamrStart}]\n";
    }
    const std::string command = "tclsh " + path.string() + " 2>/dev/null";
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    long long microseconds = -1;
    if (!pipe || std::fscanf(pipe.get(), "%lld", &microseconds) != 1) microseconds = -1;
    pipe.reset();
    std::filesystem::remove(path);
    return microseconds < 0 ? -1.0 : static_cast<double>(microseconds) / 1e6;
}

// Arguments: the number of lines, and whether the object tree window is
// shown (it is rebuilt after every command and lists every variable).
void BM_ScriptOfSetVarLines(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const int segment = lines / 10;
    const double tclSeconds = TclSeconds(lines);
    for (auto _ : state) {
        state.PauseTiming();
        Workbench bench;
        bench.Start();
        if (state.range(1) == 0) bench.workspace.treeForm.Hide();
        auto script = MakeOwned<Script>();
        script->Lines.push_back("description set var lines");
        for (int i = 0; i < lines; ++i)
            script->Lines.push_back("set var v" + std::to_string(i) + " " + std::to_string(i));
        bench.workspace.scripts.push_back(std::move(script));

        // The moment each command line of the script is typed into the console.
        std::vector<Clock::time_point> typed;
        typed.reserve(static_cast<std::size_t>(lines) + 1);
        ui::Memo& memo = bench.workspace.console.Console;
        memo.Subscribe([&typed, &memo](ui::Control&, ui::Change change) {
            if (change == ui::Change::Appended && memo.LastLine().rfind(">set var", 0) == 0)
                typed.push_back(Clock::now());
        });
        state.ResumeTiming();

        const Clock::time_point start = Clock::now();
        bench.workspace.console.EnterLine("run script 0");
        const Clock::time_point end = Clock::now();

        state.PauseTiming();
        std::string lastVariable = "v";
        lastVariable += std::to_string(lines - 1);
        if (typed.size() != static_cast<std::size_t>(lines) ||
            bench.workspace.commConsole->IntVars.count(lastVariable) == 0) {
            state.SkipWithError("the script did not run every line");
            break;
        }
        typed.push_back(end);
        const double seconds = Seconds(end - start);
        const auto at = [&typed](int line) { return typed[static_cast<std::size_t>(line)]; };
        const double first = Seconds(at(segment) - at(0));
        const double last = Seconds(at(lines) - at(lines - segment));
        state.counters["lines_per_s"] = lines / seconds;
        state.counters["first_tenth_ms"] = first * 1e3;
        state.counters["last_tenth_ms"] = last * 1e3;
        state.counters["last_vs_first"] = last / first;
        if (tclSeconds > 0) {
            state.counters["tclsh_lines_per_s"] = lines / tclSeconds;
            state.counters["tclsh_vs_script"] = seconds / tclSeconds;
        } else {
            state.SetLabel("tclsh not found (scripts/setup.sh --bench installs tcl)");
        }
        state.ResumeTiming();
    }
}
// The console as the terminal runs it, and, shorter, with the tree shown.
BENCHMARK(BM_ScriptOfSetVarLines)
    ->Args({kLines, 0})
    ->Args({10000, 1})
    ->ArgNames({"lines", "tree"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

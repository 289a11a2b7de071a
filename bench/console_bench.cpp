// Parsing and dispatching typed lines through the headless console.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "dispatch/workbench.h"

namespace {

void Ignore(CommandContext&) {}

// A mix of what users type: long and short commands, help requests and
// lines the parser refuses.
const std::vector<std::string> kLines = {
    "recognize speech dtw 0 1 2 3 4 5 6 7 8 9 10 11",
    "set var counter 12",
    "show textlist 3",
    "load /data/recordings/speaker one/word 17.txt",
    "exit ?",
    "state speechfile of speechlist 0 4",
    "show",
    "set floatvar rate 0.25",
    "assign textlist 0 1 2 3 4 5 6 7",
    "nosuchcommand",
};

void BM_ParseAndDispatch(benchmark::State& state) {
    const auto lineCount = static_cast<std::size_t>(state.range(0));
    Workbench bench;
    for (int number = 1; number <= kCommandCount; ++number)
        bench.dispatcher.Register(number, Ignore);
    bench.Start();
    ui::Memo& memo = bench.workspace.console.Console;
    for (auto _ : state) {
        state.PauseTiming();
        memo.Clear();
        memo.AppendLine(">");
        state.ResumeTiming();
        for (std::size_t i = 0; i < lineCount; ++i)
            bench.workspace.console.EnterLine(kLines[i % kLines.size()]);
        benchmark::DoNotOptimize(memo.LineCount());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ParseAndDispatch)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_StartUp(benchmark::State& state) {
    for (auto _ : state) {
        Workbench bench;
        bench.Start();
        benchmark::DoNotOptimize(bench.workspace.commConsole->Syntaxes().size());
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMicrosecond);

}  // namespace

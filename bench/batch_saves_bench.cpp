// Commands that write many files, typed into the console as a user types
// them: `multisave report` of 1,000 reports of a speech list (the 82-column
// lines of an experiment report, 40 a report), and `serial console` of a
// state with 100 scripts. Each runs into an empty folder on the disk, where
// every save waits for its files to reach the disk, and on /dev/shm, where
// nothing waits (the anchor, same run). Beside them stand the figures of two
// earlier builds, measured once with this benchmark (below).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/script.h"
#include "dispatch/workbench.h"
#include "outside_command.h"
#include "speech/speech_file_list.h"

namespace {

constexpr int kReports = 1000;
constexpr int kReportLines = 40;
constexpr int kScripts = 100;
constexpr int kRuns = 5;

// On the disk, medians of two runs of this benchmark built from earlier
// commits, on an 8-core virtual machine with ext4 on its virtio disk,
// 2026-12-16, load 9: the build whose saves did not wait for the disk at all
// (37da99a), and the one that flushed every file alone, with its own
// fdatasync and folder fsync (e519d35).
struct Before {
    double unflushed;
    double flushedAlone;
};
constexpr Before kReportsBefore{0.132, 1.581};
constexpr Before kStateBefore{0.016, 0.381};

// A session holding what the commands save, its tree window hidden.
std::unique_ptr<Workbench> Session() {
    auto bench = std::make_unique<Workbench>();
    bench->Start();
    bench->workspace.treeForm.Hide();
    auto list = MakeOwned<SpeechFileList>();
    list->name = "reports";
    for (int r = 0; r < kReports; ++r) {
        auto report = std::make_unique<Report>();
        report->name = "report";
        for (int line = 0; line < kReportLines; ++line)
            report->lines.push_back(std::string(82, static_cast<char>('a' + line % 26)));
        list->reports.push_back(std::move(report));
    }
    bench->workspace.speechFileLists.push_back(std::move(list));
    for (int s = 0; s < kScripts; ++s) {
        auto script = MakeOwned<Script>();
        script->Name = "script" + std::to_string(s);
        script->Lines = {"description script " + std::to_string(s), "set var v 1", "echo done"};
        bench->workspace.scripts.push_back(std::move(script));
    }
    return bench;
}

// Seconds of `line` typed into a session: its first run, and the median of
// all runs; negative when the command failed.
struct Runs {
    double first = -1;
    double median = -1;
};

// Types `line` into the session kRuns times, each run into an empty folder
// `folder`.
Runs Typed(Workbench& bench, const std::string& folder, const std::string& line) {
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const auto start = std::chrono::steady_clock::now();
        bench.workspace.console.EnterLine(line);
        runs.push_back(Seconds(start));
        const ui::MemoLines& lines = bench.workspace.console.Console.Lines();
        if (lines.size() < 2 || lines[lines.size() - 2] != "команда выполнена") return {};
    }
    std::filesystem::remove_all(folder);
    return {runs.front(), Median(runs)};
}

// One command on the disk and on /dev/shm, each typed into a session of its
// own: the figure is its first run there, as a user meets it, with the median
// of the runs beside it and beside the earlier builds' medians on the disk.
void OnDiskAndInMemory(benchmark::State& state, const std::string& what,
                       const std::string& lineStart, const std::string& lineEnd, Before before) {
    const std::string disk = BenchFile("batch_saves");
    const std::string memory = "/dev/shm/" + std::filesystem::path(disk).filename().string();
    Runs onDisk, inMemory;
    for (auto _ : state) {
        onDisk = Typed(*Session(), disk, lineStart + disk + lineEnd);
        inMemory = Typed(*Session(), memory, lineStart + memory + lineEnd);
        if (onDisk.first < 0 || inMemory.first < 0) {
            state.SkipWithError("the command failed");
            return;
        }
        state.SetIterationTime(onDisk.first);
    }
    state.counters["disk_first_ms"] = onDisk.first * 1e3;
    state.counters["disk_median_ms"] = onDisk.median * 1e3;
    state.counters["shm_first_ms"] = inMemory.first * 1e3;
    state.counters["shm_median_ms"] = inMemory.median * 1e3;
    TableRow(what + ", typed, first run in a session, on the disk",
             Milliseconds(onDisk.first) + "; median of 5 " + Milliseconds(onDisk.median) +
                 " (earlier builds' medians: unflushed " + Milliseconds(before.unflushed) +
                 ", each file flushed alone " + Milliseconds(before.flushedAlone) + ")",
             "the same command on /dev/shm: first " + Milliseconds(inMemory.first) + ", median " +
                 Milliseconds(inMemory.median),
             onDisk.first / inMemory.first, "<= 2 x /dev/shm, median <= 1.5 x unflushed",
             onDisk.first <= 2 * inMemory.first && onDisk.median <= 1.5 * before.unflushed);
}

void BM_MultisaveReports(benchmark::State& state) {
    OnDiskAndInMemory(state, "multisave report of 1,000 reports", "multisave report 0 ", "",
                      kReportsBefore);
}
BENCHMARK(BM_MultisaveReports)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StateWithScripts(benchmark::State& state) {
    OnDiskAndInMemory(state, "serial console with 100 scripts", "serial console ", "/st.con",
                      kStateBefore);
}
BENCHMARK(BM_StateWithScripts)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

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

// The median seconds of `line` typed into the session, each run into an
// empty folder `folder`; negative when the command failed.
double Typed(Workbench& bench, const std::string& folder, const std::string& line) {
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const auto start = std::chrono::steady_clock::now();
        bench.workspace.console.EnterLine(line);
        runs.push_back(Seconds(start));
        const ui::MemoLines& lines = bench.workspace.console.Console.Lines();
        if (lines.size() < 2 || lines[lines.size() - 2] != "команда выполнена") return -1;
    }
    std::filesystem::remove_all(folder);
    return Median(runs);
}

// One command on the disk and on /dev/shm, beside the earlier builds' figures
// on the disk.
void OnDiskAndInMemory(benchmark::State& state, const std::string& what,
                       const std::string& lineStart, const std::string& lineEnd, Before before) {
    auto bench = Session();
    const std::string disk = BenchFile("batch_saves");
    const std::string memory = "/dev/shm/" + std::filesystem::path(disk).filename().string();
    double onDisk = 0, inMemory = 0;
    for (auto _ : state) {
        onDisk = Typed(*bench, disk, lineStart + disk + lineEnd);
        inMemory = Typed(*bench, memory, lineStart + memory + lineEnd);
        if (onDisk < 0 || inMemory < 0) {
            state.SkipWithError("the command failed");
            return;
        }
        state.SetIterationTime(onDisk);
    }
    state.counters["disk_ms"] = onDisk * 1e3;
    state.counters["shm_ms"] = inMemory * 1e3;
    TableRow(what + ", typed, median of 5, on the disk",
             Milliseconds(onDisk) + " (earlier builds: unflushed " +
                 Milliseconds(before.unflushed) + ", each file flushed alone " +
                 Milliseconds(before.flushedAlone) + ")",
             "the same command on /dev/shm: " + Milliseconds(inMemory), onDisk / inMemory,
             "<= 2 x /dev/shm, <= 1.5 x unflushed",
             onDisk <= 2 * inMemory && onDisk <= 1.5 * before.unflushed);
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

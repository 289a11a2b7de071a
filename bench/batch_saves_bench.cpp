// Commands that write many files, typed into the console as a user types
// them: `multisave report` of 1,000 reports of a speech list (the 82-column
// lines of an experiment report, 40 a report), and `serial console` of a
// state with 100 scripts. Each runs into an empty folder on the disk, where
// every save waits for its files to reach the disk, beside two anchors of
// the same run: the command on /dev/shm, where nothing waits, and a python
// writer of as many files of the same size that puts them on the disk the
// plain way (writes them all, starts the disk writing them all, flushes
// each, renames them all, flushes the folder once). Each is measured on a quiet disk and
// right after another program wrote 3 GB, whose write-back a save must not
// wait for. Beside them stand the figures of two earlier builds, measured
// once with this benchmark (below).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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
constexpr int kReportBytes = kReportLines * (82 + 2);
constexpr int kScripts = 100;
// A script's file: its three lines, each ending in CR LF.
constexpr int kScriptBytes = 45;
constexpr int kRuns = 5;
// What another program writes just before the busy-disk runs, in MiB.
constexpr int kOthersMiB = 3072;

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

// One of the two commands: how it is typed and what it writes.
struct Command {
    std::string what;
    std::string lineStart, lineEnd;  // the line is lineStart + folder + lineEnd
    int files;                       // the files it writes, and their size
    int bytes;
    Before before;
};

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

// An empty folder at `folder`.
void EmptyFolder(const std::string& folder) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
}

// Seconds of the command typed into `bench`, into the empty folder `folder`;
// negative when the command failed.
double TypedOnce(Workbench& bench, const Command& command, const std::string& folder) {
    EmptyFolder(folder);
    const auto start = std::chrono::steady_clock::now();
    bench.workspace.console.EnterLine(command.lineStart + folder + command.lineEnd);
    const double seconds = Seconds(start);
    const ui::MemoLines& lines = bench.workspace.console.Console.Lines();
    if (lines.size() < 2 || lines[lines.size() - 2] != "команда выполнена") return -1;
    return seconds;
}

// Seconds that the python writer takes, timed inside python, to put the
// command's count of files of its size into the empty folder `folder`;
// negative when python3 failed.
double PythonWriterSeconds(const Command& command, const std::string& folder) {
    EmptyFolder(folder);
    const std::string time = BenchFile("python_writer", ".time");
    const std::string script =
        "import ctypes, os, sys, time\n"
        "libc = ctypes.CDLL(None, use_errno=True)\n"
        "SYNC_FILE_RANGE_WRITE = 2\n"
        "folder, count, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])\n"
        "data = b'a' * size\n"
        "start = time.perf_counter()\n"
        "files = []\n"
        "for i in range(count):\n"
        "    name = os.path.join(folder, 'f%d.txt.partial' % i)\n"
        "    fd = os.open(name, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644)\n"
        "    os.write(fd, data)\n"
        "    files.append((fd, name))\n"
        "for fd, name in files:\n"
        "    libc.sync_file_range(fd, ctypes.c_int64(0), ctypes.c_int64(0), "
        "SYNC_FILE_RANGE_WRITE)\n"
        "for fd, name in files:\n"
        "    os.fdatasync(fd)\n"
        "for fd, name in files:\n"
        "    os.rename(name, name[:-len('.partial')])\n"
        "    os.close(fd)\n"
        "fd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)\n"
        "os.fsync(fd)\n"
        "os.close(fd)\n"
        "open(sys.argv[4], 'w').write(str(time.perf_counter() - start))\n";
    const std::string line = "/usr/bin/python3 -c \"" + script + "\" " + folder + " " +
                             std::to_string(command.files) + " " + std::to_string(command.bytes) +
                             " " + time;
    double seconds = -1;
    if (std::system(line.c_str()) == 0) std::ifstream(time) >> seconds;
    std::filesystem::remove(time);
    return seconds;
}

// Puts everything written so far on the disk.
void SyncEverything() {
    if (std::system("sync") != 0) std::fprintf(stderr, "sync failed\n");
}

// What `measure` gives right after another program wrote kOthersMiB into a
// file beside `folder` (its pages not yet on the disk), once everything
// earlier is on the disk; the file goes afterwards.
double AfterOthersWrote(const std::string& folder, const std::function<double()>& measure) {
    const std::string others = folder + "_others";
    SyncEverything();
    const std::string write = "dd if=/dev/zero of=" + others +
                              " bs=1M count=" + std::to_string(kOthersMiB) + " status=none";
    if (std::system(write.c_str()) != 0) return -1;
    const double seconds = measure();
    std::filesystem::remove(others);
    SyncEverything();
    return seconds;
}

struct Figures {
    double first = -1;  // a fresh session's first run
    double median = -1;
};

// Runs `measure` kRuns times; its first run and the median.
Figures Runs(const std::function<double()>& measure) {
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run) {
        runs.push_back(measure());
        if (runs.back() < 0) return {};
    }
    return {runs.front(), Median(runs)};
}

// The command on the disk, on /dev/shm and by the python writer, on a quiet
// disk; then the command and the python writer in turn, each right after
// another program's 3 GB, three times.
void QuietAndBusyDisk(benchmark::State& state, const Command& command) {
    const std::string disk = BenchFile("batch_saves");
    const std::string memory = "/dev/shm/" + std::filesystem::path(disk).filename().string();
    Figures onDisk, inMemory, python;
    std::vector<double> oursBusy, pythonBusy;
    for (auto _ : state) {
        {
            auto bench = Session();
            onDisk = Runs([&] { return TypedOnce(*bench, command, disk); });
        }
        {
            auto bench = Session();
            inMemory = Runs([&] { return TypedOnce(*bench, command, memory); });
        }
        python = Runs([&] { return PythonWriterSeconds(command, disk); });
        for (int round = 0; round < 3; ++round) {
            auto bench = Session();
            oursBusy.push_back(
                AfterOthersWrote(disk, [&] { return TypedOnce(*bench, command, disk); }));
            pythonBusy.push_back(
                AfterOthersWrote(disk, [&] { return PythonWriterSeconds(command, disk); }));
        }
        std::filesystem::remove_all(disk);
        std::filesystem::remove_all(memory);
        if (onDisk.first < 0 || inMemory.first < 0 || python.first < 0 ||
            *std::min_element(oursBusy.begin(), oursBusy.end()) < 0 ||
            *std::min_element(pythonBusy.begin(), pythonBusy.end()) < 0) {
            state.SkipWithError("the command or the python writer failed");
            return;
        }
        state.SetIterationTime(onDisk.first);
    }
    state.counters["disk_first_ms"] = onDisk.first * 1e3;
    state.counters["disk_median_ms"] = onDisk.median * 1e3;
    state.counters["shm_median_ms"] = inMemory.median * 1e3;
    state.counters["python_median_ms"] = python.median * 1e3;
    const double busy = Median(oursBusy), pythonBusyMedian = Median(pythonBusy);
    state.counters["busy_median_ms"] = busy * 1e3;
    state.counters["python_busy_median_ms"] = pythonBusyMedian * 1e3;
    TableRow(command.what + ", typed, on a quiet disk",
             "first run in a session " + Milliseconds(onDisk.first) + "; median of 5 " +
                 Milliseconds(onDisk.median) + " (earlier builds' medians: unflushed " +
                 Milliseconds(command.before.unflushed) + ", each file flushed alone " +
                 Milliseconds(command.before.flushedAlone) + ")",
             "the same command on /dev/shm: first " + Milliseconds(inMemory.first) + ", median " +
                 Milliseconds(inMemory.median) + "; the python writer: median " +
                 Milliseconds(python.median),
             onDisk.first / inMemory.first,
             "first run <= 2 x /dev/shm's, median <= 1.5 x unflushed",
             onDisk.first <= 2 * inMemory.first && onDisk.median <= 1.5 * command.before.unflushed);
    TableRow(command.what + ", typed right after another program wrote 3 GB",
             "median of 3 " + Milliseconds(busy),
             "the python writer right after another program's 3 GB: median of 3 " +
                 Milliseconds(pythonBusyMedian),
             busy / pythonBusyMedian, "<= 2.5 x the python writer's",
             busy <= 2.5 * pythonBusyMedian);
}

void BM_MultisaveReports(benchmark::State& state) {
    QuietAndBusyDisk(state, {"multisave report of 1,000 reports", "multisave report 0 ", "",
                             kReports, kReportBytes, kReportsBefore});
}
BENCHMARK(BM_MultisaveReports)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StateWithScripts(benchmark::State& state) {
    QuietAndBusyDisk(state, {"serial console with 100 scripts", "serial console ", "/st.con",
                             kScripts + 1, kScriptBytes, kStateBefore});
}
BENCHMARK(BM_StateWithScripts)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

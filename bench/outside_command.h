#pragma once

// What the benchmarks that time an outside program share: a scratch file
// name of this process, a stopwatch, the CPU time of the calling thread, the
// median of runs, the best of three runs of a shell command (the outside
// anchor, timed as a user would run it), numpy's fromfile of a file's
// values, a measurement in a fresh process, and the count of a console
// session's completed commands.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "table_row.h"

// A file of this process in the temporary folder: name_<pid><suffix>.
inline std::string BenchFile(const std::string& name, const std::string& suffix = {}) {
    return (std::filesystem::temp_directory_path() /
            (name + "_" + std::to_string(getpid()) + suffix))
        .string();
}

inline double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

inline double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The middle of the figures, what a run typically costs.
inline double Median(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}

// The CPU seconds that numpy's fromfile takes, timed inside python3, to read
// the `count` values of numpy type `type` that stand in the file at `path`
// from the byte `offset` on; 0 when python3 or numpy fails or reads another
// count.
inline double FromfileSeconds(const std::string& path, const std::string& type,
                              std::uint64_t offset, std::uint64_t count) {
    const std::string time = BenchFile("fromfile", ".time");
    const std::string command =
        "/usr/bin/python3 -c '"
        "import sys, time, numpy\n"
        "start = time.thread_time()\n"
        "values = numpy.fromfile(sys.argv[1], dtype=\"" +
        type + "\", offset=" + std::to_string(offset) +
        ")\n"
        "seconds = time.thread_time() - start\n"
        "assert values.size == " +
        std::to_string(count) +
        "\n"
        "open(sys.argv[2], \"w\").write(str(seconds))\n"
        "' " +
        path + " " + time;
    double seconds = 0.0;
    if (std::system(command.c_str()) == 0) std::ifstream(time) >> seconds;
    std::filesystem::remove(time);
    return seconds;
}

// The benchmark of a restore against numpy's fromfile of the same file:
// seven runs of each, taken in turn, of `restore` (the CPU seconds of a
// restore of the file at `path` in a fresh process, -1 when it failed) and
// of FromfileSeconds. The table row gives the medians, each with its best;
// the goal is at most 1.5 times fromfile's.
template <class Restore>
void RestoreAgainstFromfile(benchmark::State& state, Restore restore, const std::string& path,
                            const std::string& type, std::uint64_t offset, std::uint64_t count,
                            const std::string& what, const std::string& anchor) {
    std::vector<double> ours;
    std::vector<double> fromfile;
    bool failed = false;
    for (auto _ : state) {
        for (int run = 0; run < 7; ++run) {
            ours.push_back(restore());
            fromfile.push_back(FromfileSeconds(path, type, offset, count));
            failed = failed || ours.back() <= 0.0 || fromfile.back() <= 0.0;
        }
        state.SetIterationTime(std::max(Median(ours), 0.0));
    }
    if (failed) {
        state.SkipWithError("a restore failed, or python3 with numpy did not run");
        return;
    }
    const double oursMedian = Median(ours);
    const double fromfileMedian = Median(fromfile);
    state.counters["ours_ms"] = oursMedian * 1e3;
    state.counters["fromfile_ms"] = fromfileMedian * 1e3;
    const auto best = [](const std::vector<double>& figures) {
        return Milliseconds(*std::min_element(figures.begin(), figures.end()));
    };
    TableRow(what,
             Milliseconds(oursMedian) + " CPU (median of 7 fresh processes; best " + best(ours) +
                 ")",
             anchor + " " + Milliseconds(fromfileMedian) + " CPU (median of 7; best " +
                 best(fromfile) + ")",
             fromfileMedian / oursMedian, ">= 0.67 (fromfile time / ours: at most 1.5 x)",
             fromfileMedian / oursMedian >= 1.0 / 1.5);
}

// The best of three runs of `command`, which writes `output` (removed
// afterwards); 0 when the command fails.
inline double BestOfThreeSeconds(const std::string& command, const std::string& output) {
    double fastest = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) return 0.0;
        fastest = std::min(fastest, Seconds(start));
    }
    std::filesystem::remove(output);
    return fastest;
}

// What `measure` returns, measured in a child process forked for it, whose
// memory has no pages of an earlier run to reuse; -1 when the child failed.
template <class Measure>
double InFreshProcess(Measure measure) {
    int ends[2];
    if (pipe(ends) != 0) return -1.0;
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        const double value = measure();
        const bool sent = write(ends[1], &value, sizeof value) == sizeof value;
        _exit(sent ? 0 : 1);
    }
    close(ends[1]);
    double value = -1.0;
    if (child < 0 || read(ends[0], &value, sizeof value) != sizeof value) value = -1.0;
    close(ends[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return value;
}

// How many commands of the console session written to `path` completed.
inline int CompletedCommands(const std::string& path) {
    std::ifstream in(path);
    const std::string done = Cp1251ToUtf8("команда выполнена");
    int count = 0;
    for (std::string line; std::getline(in, line);) count += line == done ? 1 : 0;
    return count;
}

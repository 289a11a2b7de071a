// `serial console` of a session holding a large text (18 MB of generated
// words, loaded with `load`), typed into `tamr-console --terminal` in fresh
// processes: a session that saves once and one that saves four times to the
// same file, each later save replacing the state that the one before wrote.
// Figures: the peak resident memory of each process, and the CPU time of a
// save that replaces an earlier state (from the typed line to the console's
// "команда выполнена"). Beside them stand the same figures of a Release
// build of e519d35, whose save did not look at the state it replaced: run in
// the same process when TAMR_E519D35_CONSOLE names its tamr-console, or else
// the figures measured once with it (below). The state goes to /dev/shm, so
// that no save waits for the disk.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "outside_command.h"
#include "platform/cp1251.h"
#include "table_row.h"

namespace {

constexpr std::size_t kTextBytes = 18'000'000;
constexpr int kRuns = 15;

// Medians of the processes of one kind: peak memory of a process saving
// once and of one saving four times, CPU seconds of a save replacing a state.
struct Figures {
    double onePeakMb = -1;
    double fourPeakMb = -1;
    double resaveCpu = -1;
};

// Release tamr-console of e519d35 run by this benchmark, the middle of three
// runs, on the 8-core AMD EPYC virtual machine at load 20, 2026-12-16.
constexpr Figures kE519d35{16.4, 16.4, 0.119e-3};

// A text of words of 1251 letters, blanks and line ends, the same every run.
void WriteText(const std::string& path) {
    std::string text;
    text.reserve(kTextBytes);
    std::uint32_t state = 12345;
    while (text.size() < kTextBytes) {
        state = state * 1103515245u + 12345u;
        const int letters = 2 + static_cast<int>((state >> 16) % 9);
        for (int i = 0; i < letters; ++i) {
            state = state * 1103515245u + 12345u;
            text += static_cast<char>(0xE0 + (state >> 16) % 32);
        }
        text += (state >> 8) % 12 == 0 ? "\r\n" : " ";
    }
    text.resize(kTextBytes);
    std::ofstream(path, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The CPU time that all threads of process `pid` have had, in seconds.
double ProcessCpuSeconds(pid_t pid) {
    double total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::uint64_t onCpu = 0;
        if (std::ifstream(task.path() / "schedstat") >> onCpu) total += static_cast<double>(onCpu);
    }
    return total * 1e-9;
}

// One fresh process of `console` typed `lines` one at a time, each when the
// one before has ended: its peak resident memory and the CPU seconds of each
// line; an empty result when it failed.
struct Session {
    double peakMb = -1;
    std::vector<double> lineCpu;
};

Session Typed(const std::string& console, const std::vector<std::string>& lines) {
    int in[2], out[2];
    if (pipe(in) != 0) return {};
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        for (int fd : {in[0], in[1], out[0], out[1], null}) close(fd);
        execl(console.c_str(), console.c_str(), "--terminal", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    std::FILE* answers = fdopen(out[0], "r");
    const std::string done = Cp1251ToUtf8("команда выполнена");
    Session session;
    bool failed = child < 0 || answers == nullptr;
    for (const std::string& line : lines) {
        if (failed) break;
        const double before = ProcessCpuSeconds(child);
        const std::string typed = Cp1251ToUtf8(line) + "\n";
        failed = write(in[1], typed.data(), typed.size()) != static_cast<ssize_t>(typed.size());
        // The console's answers up to the end of the command.
        char buffer[4096];
        std::string answer;
        while (!failed && answer != done) {
            if (std::fgets(buffer, sizeof buffer, answers) == nullptr) {
                failed = true;
                break;
            }
            answer = buffer;
            while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
                answer.pop_back();
        }
        session.lineCpu.push_back(ProcessCpuSeconds(child) - before);
    }
    // The console ends at the end of its input; what it prints then is read,
    // so that it never writes into a closed pipe.
    close(in[1]);
    if (answers != nullptr) {
        while (std::fgetc(answers) != EOF) {
        }
        std::fclose(answers);
    }
    rusage usage{};
    int status = 0;
    if (child > 0) wait4(child, &status, 0, &usage);
    if (failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    session.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return session;
}

// The medians of kRuns fresh processes of `console` of each kind, each with
// the state folder emptied first.
Figures Measured(const std::string& console, const std::string& text, const std::string& folder) {
    const std::string save = "serial console " + folder + "/st.sta";
    std::vector<double> onePeaks, fourPeaks, resaves;
    for (int run = 0; run < kRuns; ++run) {
        for (int saves : {1, 4}) {
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            std::vector<std::string> lines = {"load " + text};
            lines.insert(lines.end(), static_cast<std::size_t>(saves), save);
            const Session session = Typed(console, lines);
            if (session.peakMb < 0) {
                std::filesystem::remove_all(folder);
                return {};
            }
            (saves == 1 ? onePeaks : fourPeaks).push_back(session.peakMb);
            // The saves after the first replace the state of the one before.
            for (std::size_t line = 2; line < session.lineCpu.size(); ++line)
                resaves.push_back(session.lineCpu[line]);
        }
    }
    std::filesystem::remove_all(folder);
    return {Median(onePeaks), Median(fourPeaks), Median(resaves)};
}

std::string Megabytes(double mb) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", mb);
    return text;
}

std::string CpuMs(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f ms CPU", seconds * 1e3);
    return text;
}

void BM_ResaveWithALargeText(benchmark::State& state) {
    const std::string text = BenchFile("state_resave", ".txt");
    const std::string folder =
        "/dev/shm/" + std::filesystem::path(BenchFile("state_resave")).filename().string();
    WriteText(text);
    const char* older = std::getenv("TAMR_E519D35_CONSOLE");
    const bool olderHere = older != nullptr && std::filesystem::exists(older);
    Figures ours, before = kE519d35;
    for (auto _ : state) {
        ours = Measured(TAMR_CONSOLE, text, folder);
        if (olderHere) before = Measured(older, text, folder);
        state.SetIterationTime(std::max(ours.resaveCpu, 0.0));
    }
    std::filesystem::remove(text);
    if (ours.onePeakMb < 0 || before.onePeakMb < 0) {
        state.SkipWithError("a session failed");
        return;
    }
    state.counters["one_save_peak_MB"] = ours.onePeakMb;
    state.counters["four_saves_peak_MB"] = ours.fourPeakMb;
    state.counters["resave_cpu_ms"] = ours.resaveCpu * 1e3;
    const std::string whose =
        std::string("e519d35 ") + (olderHere ? "(same run)" : "(measured once)") + ": ";
    TableRow("serial console 4 times vs once, 18 MB text loaded, fresh process, peak memory",
             Megabytes(ours.fourPeakMb) + " vs " + Megabytes(ours.onePeakMb) + " (medians of " +
                 std::to_string(kRuns) + ")",
             whose + Megabytes(before.fourPeakMb) + " vs " + Megabytes(before.onePeakMb),
             ours.fourPeakMb / ours.onePeakMb, "<= 1.1 (four saves / one)",
             ours.fourPeakMb <= 1.1 * ours.onePeakMb);
    TableRow("serial console replacing a state, 18 MB text loaded, typed",
             CpuMs(ours.resaveCpu) + " (median of " + std::to_string(3 * kRuns) + ")",
             whose + CpuMs(before.resaveCpu), ours.resaveCpu / before.resaveCpu, "<= 1.1 x e519d35",
             ours.resaveCpu <= 1.1 * before.resaveCpu);
}
BENCHMARK(BM_ResaveWithALargeText)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

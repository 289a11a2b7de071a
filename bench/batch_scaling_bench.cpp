// How the batch commands over a speech-file list grow with the list: the
// typed lines "multiload", "multiconvert", "multidiff" and "multipseudoenergy"
// entered through the terminal front end (output thrown away), over 1,000
// and over 5,000 WAV files of one second each (22050 Hz, 16 bits, mono).
// Each session runs in a fresh process; each command's wall time in the
// first session is printed for both sizes with their ratio, the best of five
// sessions beside it. A batch linear in the number of files gives 5.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <string>
#include <system_error>

#include "console/terminal_console.h"
#include "dispatch/workbench.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/speech_file_loader.h"
#include "table_row.h"

namespace {

constexpr int kSmall = 1'000;
constexpr int kLarge = 5'000;
constexpr int kRate = 22050;

// The typed batches, in the order a user runs them; "%s" is the folder and
// mask of the recordings.
const char* const kBatches[] = {
    "multiload speech %s 0",
    "multiconvert speech 0 1 2",
    "multidiff speech 0 1",
    "multipseudoenergy speech 0 2 64 30",
};
constexpr std::size_t kCount = std::size(kBatches);

// kLarge recordings a0000.wav to a4999.wav in a fresh folder, removed with
// it: a tone in noise, different for each file. The mask "a0*.wav" takes
// the first kSmall of them.
class Recordings {
  public:
    Recordings() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "batch_scaling_bench_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        directory_ = pattern;
        SpeechFile file;
        file.tag.bitsPerSample = 16;
        file.tag.sampleRate = kRate;
        file.samples.resize(kRate);
        std::uint32_t noise = 12345;
        for (int f = 0; f < kLarge; ++f) {
            const double step = 2.0 * std::numbers::pi * (200.0 + f % 800) / kRate;
            for (std::size_t i = 0; i < file.samples.size(); ++i) {
                noise = noise * 1664525u + 1013904223u;
                const double value = (static_cast<double>(noise >> 16) / 65536.0 - 0.5) * 655.0 +
                                     8000.0 * std::sin(step * static_cast<double>(i));
                file.samples[i] = static_cast<float>(std::lround(value));
            }
            char name[16];
            std::snprintf(name, sizeof name, "/a%04d.wav", f);
            SpeechFileLoader().SaveWav(directory_ + name, file);
        }
    }
    ~Recordings() {
        std::error_code ignored;
        if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
    }
    Recordings(const Recordings&) = delete;
    Recordings& operator=(const Recordings&) = delete;

    const std::string& Directory() const { return directory_; }

  private:
    std::string directory_;
};

// A fresh session on the terminal front end: each typed line is entered as
// read from a file, and the seconds until its answer is written are returned.
class TerminalSession {
  public:
    TerminalSession() { bench.Start(); }

    double Type(const std::string& line) {
        input_.clear();
        input_.str(line + "\n");
        const auto start = std::chrono::steady_clock::now();
        terminal_.Run();
        output_.flush();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    Workbench bench;

  private:
    std::istringstream input_;
    std::ofstream output_{"/dev/null"};
    TerminalConsole terminal_{bench.workspace, input_, output_, false, false};
};

// The seconds of each batch over the first `files` recordings; false
// when a batch left a file without its pseudo-energy.
bool TimeBatches(const Recordings& recordings, int files, double (&seconds)[kCount]) {
    TerminalSession session;
    session.Type("create speechlist bench");
    const std::string source = recordings.Directory() + (files == kSmall ? " a0*.wav" : " *.wav");
    for (std::size_t k = 0; k < kCount; ++k) {
        char line[512];
        std::snprintf(line, sizeof line, kBatches[k], source.c_str());
        seconds[k] = session.Type(line);
    }
    const SpeechFileList& list = *session.bench.workspace.speechFileLists.at(0);
    if (list.files.size() != static_cast<std::size_t>(files)) return false;
    for (const auto& file : list.files)
        if (file->energies.size() != 1 || file->energies[0]->values.empty()) return false;
    return true;
}

// TimeBatches in a child process: every session starts as a fresh program
// does, with no pages of an earlier session to reuse, so the two sizes pay
// alike for the memory they fill.
bool TimeInFreshProcess(const Recordings& recordings, int files, double (&seconds)[kCount]) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const bool complete = TimeBatches(recordings, files, seconds);
        const bool sent = complete && write(pipeEnds[1], seconds, sizeof seconds) ==
                                          static_cast<ssize_t>(sizeof seconds);
        _exit(sent ? 0 : 1);
    }
    close(pipeEnds[1]);
    // The child writes once, when it has finished; fewer bytes mean it failed.
    const bool received = child > 0 && read(pipeEnds[0], seconds, sizeof seconds) ==
                                           static_cast<ssize_t>(sizeof seconds);
    close(pipeEnds[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    return received && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_BatchScaling(benchmark::State& state) {
    const Recordings recordings;
    if (recordings.Directory().empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    // The first session of each size, as a user meets it, and the best of
    // all sessions for each batch and size.
    double first[2][kCount] = {};
    double best[2][kCount];
    std::fill(&best[0][0], &best[0][0] + 2 * kCount, 1e9);
    bool firstRun = true;
    for (auto _ : state) {
        double seconds[2][kCount] = {};
        if (!TimeInFreshProcess(recordings, kSmall, seconds[0]) ||
            !TimeInFreshProcess(recordings, kLarge, seconds[1])) {
            state.SkipWithError("a batch did not process every file");
            return;
        }
        if (firstRun) std::copy(&seconds[0][0], &seconds[0][0] + 2 * kCount, &first[0][0]);
        firstRun = false;
        for (std::size_t size = 0; size < 2; ++size)
            for (std::size_t k = 0; k < kCount; ++k)
                best[size][k] = std::min(best[size][k], seconds[size][k]);
    }
    std::printf("%-20s %12s %12s %8s %14s\n", "batch", "1,000 files", "5,000 files", "ratio",
                "best-of-5 ratio");
    for (std::size_t k = 0; k < kCount; ++k) {
        const std::string line = kBatches[k];
        const std::string name = line.substr(0, line.find(' '));
        const double ratio = first[1][k] / first[0][k];
        const double bestRatio = best[1][k] / best[0][k];
        std::printf("%-20s %10.3f s %10.3f s %8.2f %14.2f\n", name.c_str(), first[0][k],
                    first[1][k], ratio, bestRatio);
        state.counters[name + "_1000_ms"] = first[0][k] * 1e3;
        state.counters[name + "_5000_ms"] = first[1][k] * 1e3;
        state.counters[name + "_ratio"] = ratio;
        state.counters[name + "_best_ratio"] = bestRatio;
        TableRow("typed " + name + ", 5,000 against 1,000 files of 1 s, first session",
                 Milliseconds(first[1][k]),
                 Milliseconds(first[0][k]) + " for 1,000 (best of 5: " +
                     Milliseconds(best[1][k]) + " / " + Milliseconds(best[0][k]) + ")",
                 ratio, "<= 5.5 (linear: 5)", ratio <= 5.5);
    }
}
BENCHMARK(BM_BatchScaling)->Iterations(5)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

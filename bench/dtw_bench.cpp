// Word recognition by dynamic time warping as a user pays for it: the typed
// command "recognize speech dtw feature", the full scheme with the Euclidean
// distance, no corridor and no slope limit (the settings of the digit
// recognition test). Features are synthetic: 20 bands. Each word is its own
// pattern stretched or squeezed in time and overlaid with noise, so the run
// is checked: every word must find its pattern first.
//
// BM_DtwAgainstPraat, the table's row, at equal sizes: Praat's "To DTW" of
// two MFCC objects of 20 coefficients (10 s of noise each, 998 frames,
// Euclidean over the coefficients) against the first typed command of this
// process on 4 words and 4 patterns of as many frames, each side by its CPU
// time: Praat's is that of a script with ten "To DTW" runs less that of the
// same script without them, each script the less of two runs.
//
// BM_DtwRecognize: 100 words against 100 patterns of 40 to 80 frames, the
// size of spoken words; the counters give the time of one word-pattern
// comparison and the cells of the cost table filled per second.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "console/owned.h"
#include "console/workspace.h"
#include "dispatch/workbench.h"
#include "outside_command.h"
#include "recognition/dynamic_time_warping.h"
#include "recognition/fv_pattern.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "table_row.h"

namespace {

constexpr int kDimension = 20;
constexpr std::int32_t kStep = 160;  // samples of a frame step

// A small linear congruential generator: the same data on every run.
class Random {
  public:
    // Uniform in [0, 1).
    double Next() {
        state_ = state_ * 6364136223846793005u + 1442695040888963407u;
        return static_cast<double>(state_ >> 11) / 9007199254740992.0;
    }
    int Between(int low, int high) { return low + static_cast<int>(Next() * (high - low + 1)); }

  private:
    std::uint64_t state_ = 20240611u;
};

// A pattern: every band follows a random walk between 20 and 90 (decibels of
// band outputs), so that neighbouring frames are alike as in speech.
FloatTable MakePattern(Random& random, int frames) {
    FloatTable vectors(static_cast<std::size_t>(frames), std::vector<float>(kDimension));
    for (int d = 0; d < kDimension; ++d) {
        double level = 20.0 + 70.0 * random.Next();
        for (int f = 0; f < frames; ++f) {
            level = std::clamp(level + (random.Next() - 0.5) * 12.0, 20.0, 90.0);
            vectors[static_cast<std::size_t>(f)][static_cast<std::size_t>(d)] =
                static_cast<float>(level);
        }
    }
    return vectors;
}

// A console session whose file 0 of list 0 holds the features and borders
// of `words` words and an empty hypothesis object, with pattern list 0 of
// `words` patterns of `minFrames` to `maxFrames` frames; and what one run
// costs in cost-table cells. Word w is pattern w resampled to a length
// within a quarter of its own, kept within those bounds.
struct Task {
    Task(int words, int minFrames, int maxFrames) : words(words) {
        bench.Start();
        Workspace& w = bench.workspace;
        IssueCommand(w, ">create speechlist l");
        IssueCommand(w, ">create speechfile in speechlist 0 f");
        IssueCommand(w, ">create feature in speechfile 0 0 v");
        IssueCommand(w, ">create borders in speechfile 0 0 b");
        IssueCommand(w, ">create hypothesys in speechfile 0 0 h");
        SpeechFile& file = *w.speechFileLists[0]->files[0];
        Feature& feature = *file.features[0];
        WordBorders& borders = *file.borders[0];
        auto patterns = MakeOwned<FVPatternList>();
        Random random;
        patterns->name = "bench";
        for (int p = 0; p < words; ++p) {
            auto pattern = std::make_unique<FVPattern>();
            pattern->loaded = true;
            pattern->word = std::to_string(p).insert(0, 1, 'w');
            pattern->vectors = MakePattern(random, random.Between(minFrames, maxFrames));
            patterns->patterns.push_back(std::move(pattern));
        }
        // Each value of a word moved by up to 3.
        feature.loaded = true;
        feature.step = kStep;
        borders.loaded = true;
        for (int w = 0; w < words; ++w) {
            const FloatTable& source = patterns->patterns[static_cast<std::size_t>(w)]->vectors;
            const int from = static_cast<int>(source.size());
            const int length = std::clamp(static_cast<int>(from * (0.75 + 0.5 * random.Next())),
                                          minFrames, maxFrames);
            const auto first = static_cast<std::int32_t>(feature.vectors.size());
            for (int f = 0; f < length; ++f) {
                const std::size_t at = static_cast<std::size_t>(f * (from - 1) / (length - 1));
                const std::span<float> vector = feature.vectors.AddRow(source[at].size());
                for (std::size_t i = 0; i < vector.size(); ++i)
                    vector[i] = source[at][i] + static_cast<float>((random.Next() - 0.5) * 6.0);
            }
            borders.wordBorders.emplace_back(first * kStep, (first + length - 1) * kStep);
            for (const auto& pattern : patterns->patterns)
                cells += static_cast<double>(length) * static_cast<double>(pattern->vectors.size());
        }
        w.patternLists.push_back(std::move(patterns));
    }

    // True when every word found its own pattern first.
    bool Recognised() const {
        const Hypothesis& hypothesis = *bench.workspace.speechFileLists[0]->files[0]->hypotheses[0];
        if (hypothesis.wordHypotheses.size() != static_cast<std::size_t>(words)) return false;
        for (int w = 0; w < words; ++w) {
            const auto& best = hypothesis.wordHypotheses[static_cast<std::size_t>(w)];
            if (best.empty() || best.front().patternIndex != w) return false;
        }
        return true;
    }

    int words = 0;
    Workbench bench;
    double cells = 0.0;  // cost-table cells of one run
};

// The typed command: three hypotheses, the Euclidean metric, no corridor, no
// slope limit, from the word's start, errors over the sum of lengths.
const char* const kRecognize = ">recognize speech dtw feature 0 0 0 0 0 0 3 2 3 1 1 1";

// The CPU seconds that the processes this one started and waited for have
// used so far.
double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Praat's "To DTW" of two 20-coefficient MFCC objects `runs` times; writes
// their frame counts to `output`.
const char* const kPraatScript = R"praat(form DTW
  integer runs 10
endform
s1 = Create Sound from formula: "s1", 1, 0, 10, 22050, "randomGauss(0,0.1)"
m1 = To MFCC: 20, 0.015, 0.01, 100, 100, 0
s2 = Create Sound from formula: "s2", 1, 0, 10, 22050, "randomGauss(0,0.1)"
m2 = To MFCC: 20, 0.015, 0.01, 100, 100, 0
selectObject: m1
n1 = Get number of frames
selectObject: m2
n2 = Get number of frames
for run to runs
  selectObject: m1, m2
  dtw = To DTW: 1, 0, 0, 0, 0.056, "no", "no", "no restriction"
  removeObject: dtw
endfor
writeInfoLine: n1, " ", n2
)praat";

void BM_DtwAgainstPraat(benchmark::State& state) {
    constexpr int kPraatRuns = 10;
    const std::string script = BenchFile("dtw_bench", ".praat");
    const std::string output = BenchFile("dtw_bench", ".txt");
    std::ofstream(script) << kPraatScript;
    // The CPU seconds of the script with `runs` runs, the less of two; -1
    // when it failed.
    const auto praat = [&](int runs) {
        const std::string command =
            "praat --run '" + script + "' " + std::to_string(runs) + " > '" + output + "'";
        double least = 1e9;
        for (int time = 0; time < 2; ++time) {
            const double before = ChildrenCpuSeconds();
            if (std::system(command.c_str()) != 0) return -1.0;
            least = std::min(least, ChildrenCpuSeconds() - before);
        }
        return least;
    };
    const double with = praat(kPraatRuns);
    const double without = praat(0);
    int frames = 0;
    int otherFrames = 0;
    std::ifstream(output) >> frames >> otherFrames;
    std::filesystem::remove(script);
    std::filesystem::remove(output);
    if (with <= 0.0 || without <= 0.0 || frames <= 0 || with <= without) {
        state.SkipWithError("praat did not run");
        return;
    }
    const double praatRate =
        static_cast<double>(frames) * otherFrames * kPraatRuns / (with - without);

    // Words and patterns of Praat's frame count.
    Task task(4, frames, frames);
    double cpu = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        const double cpuStart = ThreadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        IssueCommand(task.bench.workspace, kRecognize);
        wall = Seconds(start);
        cpu = ThreadCpuSeconds() - cpuStart;
        state.SetIterationTime(wall);
    }
    if (!task.Recognised()) {
        state.SkipWithError("a word did not find its own pattern first");
        return;
    }
    const double ourRate = task.cells / cpu;
    state.counters["cells_per_cpu_s"] = ourRate;
    state.counters["cells_per_wall_s"] = task.cells / wall;
    state.counters["praat_cells_per_cpu_s"] = praatRate;
    char ours[96];
    char anchor[96];
    std::snprintf(ours, sizeof ours, "%.3g cells/CPU s first command (%.3g cells/s wall)", ourRate,
                  task.cells / wall);
    std::snprintf(anchor, sizeof anchor, "Praat To DTW %.3g cells/CPU s", praatRate);
    TableRow("DTW cost table, " + std::to_string(frames) + " x " + std::to_string(frames) +
                 " frames of 20 values, Euclidean, recognize command",
             ours, anchor, ourRate / praatRate, ">= 2e8 cells/CPU s, one core", ourRate >= 2e8);
}
BENCHMARK(BM_DtwAgainstPraat)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DtwRecognize(benchmark::State& state) {
    constexpr int kWords = 100;
    Task task(kWords, 40, 80);
    for (auto _ : state) IssueCommand(task.bench.workspace, kRecognize);
    if (!task.Recognised()) {
        state.SkipWithError("a word did not find its own pattern first");
        return;
    }
    constexpr double kComparisons = static_cast<double>(kWords) * kWords;
    state.counters["comparisons"] = benchmark::Counter(kComparisons);
    state.counters["s_per_comparison"] = benchmark::Counter(
        kComparisons, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["cells_per_s"] =
        benchmark::Counter(task.cells, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["cells_per_run"] = benchmark::Counter(task.cells);
}
BENCHMARK(BM_DtwRecognize)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

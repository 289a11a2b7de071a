// Word recognition by dynamic time warping as a user pays for it: the typed
// command "recognize speech dtw feature", 100 words against 100 patterns,
// the full scheme with the Euclidean distance, no corridor and no slope
// limit (the settings of the digit recognition test). Features are synthetic
// but of a real size: 20 bands, 40 to 80 frames a pattern. Each word is its
// own pattern stretched or squeezed in time by up to a quarter and overlaid
// with noise, so the run is checked: every word must find its pattern first.
// The counters give the time of one word-pattern comparison and the cells of
// the cost table filled per second.
//
// Praat's "To DTW" runs in the same benchmark on two MFCC objects of 20
// coefficients (10 s of noise each, about 1000 x 1000 cells, Euclidean over
// the coefficients), timed inside Praat with its stopwatch; the table at the
// end gives both rates and their ratio.

#include <benchmark/benchmark.h>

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

constexpr int kWords = 100;
constexpr int kPatterns = 100;
constexpr int kDimension = 20;
constexpr int kMinFrames = 40;
constexpr int kMaxFrames = 80;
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

// A console session whose file 0 of list 0 holds the words' features and
// borders and an empty hypothesis object, with pattern list 0; and what one
// run costs in cost-table cells.
struct Task {
    Task() {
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
        for (int p = 0; p < kPatterns; ++p) {
            auto pattern = std::make_unique<FVPattern>();
            pattern->loaded = true;
            pattern->word = std::to_string(p).insert(0, 1, 'w');
            pattern->vectors = MakePattern(random, random.Between(kMinFrames, kMaxFrames));
            patterns->patterns.push_back(std::move(pattern));
        }
        // Word w: pattern w resampled to a length within a quarter of its own
        // (kept within 40 to 80 frames), each value moved by up to 3.
        feature.loaded = true;
        feature.step = kStep;
        borders.loaded = true;
        for (int w = 0; w < kWords; ++w) {
            const FloatTable& source = patterns->patterns[static_cast<std::size_t>(w)]->vectors;
            const int from = static_cast<int>(source.size());
            const int length = std::clamp(static_cast<int>(from * (0.75 + 0.5 * random.Next())),
                                          kMinFrames, kMaxFrames);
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
        if (hypothesis.wordHypotheses.size() != static_cast<std::size_t>(kWords)) return false;
        for (int w = 0; w < kWords; ++w) {
            const auto& best = hypothesis.wordHypotheses[static_cast<std::size_t>(w)];
            if (best.empty() || best.front().patternIndex != w) return false;
        }
        return true;
    }

    Workbench bench;
    double cells = 0.0;  // cost-table cells of one run
};

// Cells per second of each side, the best of the repetitions, for the table
// at the end.
double ourRate = 0.0;
double praatRate = 0.0;

// Three hypotheses, the Euclidean metric, no corridor, no slope limit, from
// the word's start, errors over the sum of lengths.
void BM_DtwRecognize(benchmark::State& state) {
    Task task;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        IssueCommand(task.bench.workspace, ">recognize speech dtw feature 0 0 0 0 0 0 3 2 3 1 1 1");
    }
    if (!task.Recognised()) {
        state.SkipWithError("a word did not find its own pattern first");
        return;
    }
    constexpr double kComparisons = static_cast<double>(kWords) * kPatterns;
    state.counters["comparisons"] = benchmark::Counter(kComparisons);
    state.counters["s_per_comparison"] = benchmark::Counter(
        kComparisons, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["cells_per_s"] =
        benchmark::Counter(task.cells, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["cells_per_run"] = benchmark::Counter(task.cells);
    ourRate =
        std::max(ourRate, task.cells * static_cast<double>(state.iterations()) / Seconds(start));
}
BENCHMARK(BM_DtwRecognize)->Unit(benchmark::kMillisecond);

// Praat's "To DTW" of two 20-coefficient MFCC objects, the best of three,
// timed by Praat itself; the script prints frames and cells per second.
void BM_PraatToDtw(benchmark::State& state) {
    const std::string script = BenchFile("dtw_bench", ".praat");
    const std::string output = BenchFile("dtw_bench", ".txt");
    std::ofstream(script)
        << R"praat(s1 = Create Sound from formula: "s1", 1, 0, 10, 22050, "randomGauss(0,0.1)"
m1 = To MFCC: 20, 0.015, 0.01, 100, 100, 0
s2 = Create Sound from formula: "s2", 1, 0, 10, 22050, "randomGauss(0,0.1)"
m2 = To MFCC: 20, 0.015, 0.01, 100, 100, 0
selectObject: m1
n1 = Get number of frames
selectObject: m2
n2 = Get number of frames
best = 1e9
for run to 3
  selectObject: m1, m2
  stopwatch
  dtw = To DTW: 1, 0, 0, 0, 0.056, "no", "no", "no restriction"
  t = stopwatch
  removeObject: dtw
  best = min (best, t)
endfor
writeInfoLine: n1 * n2 / best
)praat";
    double rate = 0.0;
    for (auto _ : state) {
        if (std::system(("praat --run " + script + " > " + output).c_str()) != 0) break;
        std::ifstream(output) >> rate;
    }
    std::filesystem::remove(script);
    std::filesystem::remove(output);
    if (rate <= 0.0) {
        state.SkipWithError("praat did not run");
        return;
    }
    state.counters["cells_per_s"] = benchmark::Counter(rate);
    praatRate = std::max(praatRate, rate);
}
BENCHMARK(BM_PraatToDtw)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nDTW cost-table cells per second, 20-dimensional Euclidean frames\n");
    std::printf("%-12s %12.3g\n%-12s %12.3g\n", "ours", ourRate, "Praat", praatRate);
    if (praatRate > 0.0) {
        std::printf("%-12s %12.2f\n", "ours/Praat", ourRate / praatRate);
        char ours[32];
        char praat[48];
        std::snprintf(ours, sizeof ours, "%.3g cells/s", ourRate);
        std::snprintf(praat, sizeof praat, "Praat To DTW %.3g cells/s", praatRate);
        TableRow("DTW cost table, 20-dimensional Euclidean frames, recognize command", ours, praat,
                 ourRate / praatRate, ">= 2e8 cells/s, one core");
    }
    benchmark::Shutdown();
    return 0;
}

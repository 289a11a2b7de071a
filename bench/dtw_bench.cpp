// Word recognition by dynamic time warping: 100 words against 100 patterns
// through DynamicTimeWarping::Recognize, the full scheme with the Euclidean
// distance, no corridor and no slope limit (the settings of the digit
// recognition test). Features are synthetic but of a real size: 20 bands, 40
// to 80 frames a pattern. Each word is its own pattern stretched or squeezed
// in time by up to a quarter and overlaid with noise, so the run is checked:
// every word must find its pattern first. The counters give the time of one
// word-pattern comparison and the cells of the cost table filled per second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recognition/dynamic_time_warping.h"
#include "recognition/fv_pattern.h"
#include "spectral/metrics_computer.h"
#include "speech/stage_objects.h"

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

// Everything one run reads, and what it costs in cost-table cells.
struct Task {
    Task() {
        Random random;
        patterns.name = "bench";
        for (int p = 0; p < kPatterns; ++p) {
            auto pattern = std::make_unique<FVPattern>();
            pattern->word = "w" + std::to_string(p);
            pattern->vectors = MakePattern(random, random.Between(kMinFrames, kMaxFrames));
            patterns.patterns.push_back(std::move(pattern));
        }
        // Word w: pattern w resampled to a length within a quarter of its own
        // (kept within 40 to 80 frames), each value moved by up to 3.
        feature.loaded = true;
        feature.step = kStep;
        borders.loaded = true;
        for (int w = 0; w < kWords; ++w) {
            const FloatTable& source = patterns.patterns[static_cast<std::size_t>(w)]->vectors;
            const int from = static_cast<int>(source.size());
            const int length = std::clamp(static_cast<int>(from * (0.75 + 0.5 * random.Next())),
                                          kMinFrames, kMaxFrames);
            const auto first = static_cast<std::int32_t>(feature.vectors.size());
            for (int f = 0; f < length; ++f) {
                const std::size_t at = static_cast<std::size_t>(f * (from - 1) / (length - 1));
                std::vector<float> vector = source[at];
                for (float& value : vector)
                    value += static_cast<float>((random.Next() - 0.5) * 6.0);
                feature.vectors.push_back(std::move(vector));
            }
            borders.wordBorders.emplace_back(first * kStep, (first + length - 1) * kStep);
            for (const auto& pattern : patterns.patterns)
                cells += static_cast<double>(length) * static_cast<double>(pattern->vectors.size());
        }
        parameters.hypothesisCount = 3;
        parameters.metric = kEuclideanMetric;
        parameters.boundType = kNoCorridor;
        parameters.tiltBoundType = kNoSlopeLimit;
    }

    // True when every word found its own pattern first.
    bool Recognised() const {
        if (hypothesis.wordHypotheses.size() != static_cast<std::size_t>(kWords)) return false;
        for (int w = 0; w < kWords; ++w) {
            const auto& best = hypothesis.wordHypotheses[static_cast<std::size_t>(w)];
            if (best.empty() || best.front().patternIndex != w) return false;
        }
        return true;
    }

    Feature feature;
    WordBorders borders;
    FVPatternList patterns;
    Hypothesis hypothesis;
    DtwParameters parameters;
    double cells = 0.0;  // cost-table cells of one run
};

void BM_DtwRecognize(benchmark::State& state) {
    Task task;
    DynamicTimeWarping dtw;
    MetricsComputer metrics;
    for (auto _ : state) {
        dtw.Recognize(task.feature, task.borders, task.patterns, task.hypothesis, metrics, nullptr,
                      task.parameters);
        benchmark::DoNotOptimize(task.hypothesis.wordHypotheses.data());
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
}
BENCHMARK(BM_DtwRecognize)->Unit(benchmark::kMillisecond);

}  // namespace

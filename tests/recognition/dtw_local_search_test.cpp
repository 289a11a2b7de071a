#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "recognition/dynamic_time_warping.h"
#include "spectral/metrics_computer.h"

// One-dimensional frames under metric 1, where the local distance is
// |word - pattern|. Paths are (pattern frame, word frame) after each step.

namespace {

using Path = std::vector<std::pair<std::int32_t, std::int32_t>>;

FloatTable Frames(const std::vector<float>& values) {
    FloatTable frames;
    for (const float value : values) frames.push_back({value});
    return frames;
}

DtwParameters Plain(std::int32_t scheme, std::int32_t errorNorm) {
    DtwParameters parameters;
    parameters.scheme = scheme;
    parameters.metric = kHammingMetric;
    parameters.boundType = kNoCorridor;
    parameters.tiltBoundType = kNoSlopeLimit;
    parameters.direction = kFromWordStart;
    parameters.errorNorm = errorNorm;
    return parameters;
}

Path PathOf(const DtwPicture& picture) {
    Path path;
    for (const TractP& point : picture.trajectory) path.emplace_back(point.column, point.row);
    return path;
}

const std::vector<float> kWord = {0, 1, 2, 3, 3, 5};
const std::vector<float> kPattern = {0, 2, 3, 4};

// The walks of each scheme over the word 0 1 2 3 3 5 (between two frames
// that must not be read) and the pattern 0 2 3 4.
//
// I at (0, 0): code 3 rates d(1,0) + d(2,1) = 2 + 2, code 6 d(1,1) + d(2,2)
// = 1 + 1, code 1 d(0,1) + d(1,2) = 1 + 0; code 1 wins and adds 1.
// IV at (0, 0): the word knight rates d(1,2) + d(1,0) = 0 + 2, the diagonal
// d(1,1) = 1, the pattern knight d(1,2) + d(0,1) = 0 + 1, inserted last of
// the two costs of 1, so it moves to (2, 1) and adds d(2,1) = 2; then the
// diagonal to (3, 3), where no move stays in the grid: the walk is left
// without a move before the last cell.
TEST(DtwLocalSearchTest, WalksTheHandComputedPaths) {
    const struct {
        std::int32_t scheme;
        float diagonalFactor;
        Path path;
        float sumOfLengths;  // error / (L + P)
        float pathLength;    // error / steps
    } cases[] = {
        {kLocalSearchI, 1.0f, {{0, 1}, {1, 2}, {1, 3}, {2, 4}, {3, 5}}, 3.0f / 10, 3.0f / 5},
        {kLocalSearchII, 1.0f, {{0, 1}, {1, 2}, {2, 3}, {2, 4}, {3, 5}}, 2.0f / 10, 2.0f / 5},
        {kLocalSearchIII, 1.0f, {{0, 1}, {1, 2}, {2, 3}, {2, 4}, {3, 5}}, 2.0f / 10, 2.0f / 5},
        // A diagonal factor 0 makes the diagonal free wherever it is offered.
        {kLocalSearchIII, 0.0f, {{1, 1}, {1, 2}, {2, 3}, {3, 4}, {3, 5}}, 3.0f / 10, 3.0f / 5},
        {kLocalSearchIV, 1.0f, {{2, 1}, {3, 3}}, kDeadEndError, kDeadEndError},
        {kLocalSearchV,
         1.0f,
         {{2, 1}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}},
         10.0f / 10,
         10.0f / 6},
    };
    FloatTable frames = Frames(kWord);
    frames.insert(frames.begin(), {99.0f});
    frames.push_back({99.0f});
    const FloatTable pattern = Frames(kPattern);
    const DynamicTimeWarping dtw;
    const MetricsComputer metrics;
    for (const auto& c : cases) {
        for (const std::int32_t norm : {kBySumOfLengths, kByPathLength}) {
            DtwParameters parameters = Plain(c.scheme, norm);
            parameters.diagonalFactor = c.diagonalFactor;
            DtwPicture picture;
            const float error = dtw.Compare(metrics, frames, 1, 6, pattern, parameters, &picture);
            EXPECT_FLOAT_EQ(error, norm == kBySumOfLengths ? c.sumOfLengths : c.pathLength)
                << c.scheme << " " << norm;
            EXPECT_EQ(PathOf(picture), c.path) << c.scheme;
            // The display table is the full scheme's.
            ASSERT_EQ(picture.local.size(), 4u);
            EXPECT_EQ(picture.local[3][5], 1.0f);
            // Without a picture the walk is the same.
            EXPECT_EQ(dtw.Compare(metrics, frames, 1, 6, pattern, parameters, nullptr), error);
        }
    }
}

// S over the same grid, first pass: a = 1, b = 2, c = 0, e = 1, f = 1,
// g = 2, h = 2, i = 3 give the costs 3, 1, 1, 2, 3, 4, 5; the lower number
// of the two smallest, 1, moves along the word and adds d(0,1) = 1. At (2, 3)
// the walk reaches the last but one pattern frame and runs along the word
// without counting steps: 1 over 3 band steps.
TEST(DtwLocalSearchTest, SearchSWalksItsBandAndEndsOnTheLastButOnePatternFrame) {
    const MetricsComputer metrics;
    DynamicTimeWarping dtw;
    const struct {
        std::vector<float> word;
        std::vector<float> pattern;
        std::int32_t offsetR;
        std::int32_t offsetS;
        Path path;
        float error;
    } cases[] = {
        {kWord, kPattern, 10, 10, {{0, 1}, {1, 2}, {2, 3}, {2, 4}, {2, 5}}, 1.0f / 3},
        {{0, 1, 2, 3, 3, 5, 6, 7},
         {0, 2, 3, 4, 6},
         10,
         10,
         {{0, 1}, {1, 2}, {2, 3}, {2, 4}, {3, 5}, {3, 6}, {3, 7}},
         4.0f / 5},
        // A two-frame pattern: along the word to its end, no band step.
        {kWord, {0, 2}, 10, 10, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}, -1.0f},
        // A one-frame pattern, and offsets for which no edge rule applies.
        {kWord, {0}, 10, 10, {}, -1.0f},
        {kWord, kPattern, -1, -1, {}, -1.0f},
    };
    for (const auto& c : cases) {
        DtwParameters parameters = Plain(kLocalSearchS, kBySumOfLengths);
        parameters.offsetR = c.offsetR;
        parameters.offsetS = c.offsetS;
        DtwPicture picture;
        const auto length = static_cast<std::int32_t>(c.word.size());
        EXPECT_FLOAT_EQ(dtw.Compare(metrics, Frames(c.word), 0, length, Frames(c.pattern),
                                    parameters, &picture),
                        c.error)
            << c.pattern.size() << " " << c.offsetR;
        EXPECT_EQ(PathOf(picture), c.path) << c.pattern.size() << " " << c.offsetR;
    }
}

// Runs `work` on its own thread; a walk that does not end within the limit
// fails the test and ends the program, which would otherwise hang.
template <class Work>
void WithinTimeLimit(const std::string& what, Work work) {
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread([&work, &done] {
        work();
        done.set_value();
    }).detach();
    if (finished.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << what << " did not end";
        std::_Exit(1);
    }
}

TEST(DtwLocalSearchTest, EverySchemeEndsOnEveryGridShape) {
    const struct {
        std::int32_t words;
        std::int32_t patterns;
    } grids[] = {{1, 1}, {1, 5}, {5, 1}, {2, 5}, {5, 2}, {3, 40}, {40, 3}, {2, 2}};
    const MetricsComputer metrics;
    DynamicTimeWarping dtw;
    for (const auto& grid : grids) {
        std::vector<float> word;
        std::vector<float> pattern;
        for (std::int32_t i = 0; i < grid.words; ++i) word.push_back(static_cast<float>(i % 3));
        for (std::int32_t i = 0; i < grid.patterns; ++i)
            pattern.push_back(static_cast<float>((i * 7) % 5));
        for (std::int32_t scheme = kFullDp; scheme <= kLocalSearchV; ++scheme) {
            for (const std::int32_t offset : {0, -1, 10}) {
                DtwParameters parameters = Plain(scheme, kByPathLength);
                parameters.offsetR = offset;
                parameters.offsetS = offset;
                const std::string what =
                    "scheme " + std::to_string(scheme) + " on " + std::to_string(grid.words) + "x" +
                    std::to_string(grid.patterns) + " offset " + std::to_string(offset);
                WithinTimeLimit(what, [&] {
                    DtwPicture picture;
                    const float error = dtw.Compare(metrics, Frames(word), 0, grid.words,
                                                    Frames(pattern), parameters, &picture);
                    for (const TractP& point : picture.trajectory) {
                        EXPECT_LT(point.column, grid.patterns) << what;
                        EXPECT_LT(point.row, grid.words) << what;
                    }
                    // A walk of I to V that ended stands on the last cell
                    // (the full scheme traces back to the first).
                    if (scheme != kFullDp && scheme != kLocalSearchS && error != kDeadEndError &&
                        !picture.trajectory.empty()) {
                        EXPECT_EQ(picture.trajectory.back().column, grid.patterns - 1) << what;
                        EXPECT_EQ(picture.trajectory.back().row, grid.words - 1) << what;
                    }
                });
            }
        }
    }
}

TEST(DtwLocalSearchTest, OneFrameAgainstOneFrameMakesNoStep) {
    const MetricsComputer metrics;
    const DynamicTimeWarping dtw;
    for (std::int32_t scheme :
         {kLocalSearchI, kLocalSearchII, kLocalSearchIII, kLocalSearchIV, kLocalSearchV}) {
        EXPECT_EQ(dtw.Compare(metrics, Frames({3}), 0, 1, Frames({1}),
                              Plain(scheme, kBySumOfLengths), nullptr),
                  0.0f);
        EXPECT_EQ(dtw.Compare(metrics, Frames({3}), 0, 1, Frames({1}), Plain(scheme, kByPathLength),
                              nullptr),
                  kDeadEndError);
    }
}

TEST(DtwLocalSearchTest, ACorridorAsWideAsTheWordFailsAsInTheFullScheme) {
    const MetricsComputer metrics;
    const DynamicTimeWarping dtw;
    const FloatTable word = Frames(kWord);
    const FloatTable pattern = Frames(kPattern);
    // The parallelogram fails on a half width not smaller than the word, as
    // the full scheme does.
    DtwParameters parameters = Plain(kLocalSearchI, kBySumOfLengths);
    parameters.boundType = kParallelogram;
    parameters.offsetR = 6;
    parameters.offsetS = 0;
    try {
        dtw.Compare(metrics, word, 0, 6, pattern, parameters, nullptr);
        ADD_FAILURE() << "a corridor as wide as the word was taken";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "DynamicalTimeWarping: неправильное смещение полосы по оси реализации");
    }
}

}  // namespace

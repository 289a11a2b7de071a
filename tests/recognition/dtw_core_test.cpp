#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "recognition/dynamic_time_warping.h"
#include "spectral/metrics_computer.h"
#include "support/failure_of.h"
#include "support/text.h"

// Expected tables and errors below are worked out by hand on one-dimensional
// frames under metric 1, where the local distance is |word - pattern|. Tables
// are written row by row: row y is pattern frame y, column x word frame x.

namespace {

using Cells = std::vector<std::pair<std::int32_t, std::int32_t>>;  // (word x, pattern y)

FloatTable Frames(const std::vector<float>& values) {
    FloatTable frames;
    for (const float value : values) frames.push_back({value});
    return frames;
}

// A word between two frames that must not be read, so that the first frame
// is honoured.
FloatTable Padded(const std::vector<float>& word) {
    FloatTable frames = Frames(word);
    frames.insert(frames.begin(), {99.0f});
    frames.push_back({99.0f});
    return frames;
}

DtwParameters Plain(std::int32_t direction, std::int32_t errorNorm) {
    DtwParameters parameters;
    parameters.metric = kHammingMetric;
    parameters.boundType = kNoCorridor;
    parameters.tiltBoundType = kNoSlopeLimit;
    parameters.direction = direction;
    parameters.errorNorm = errorNorm;
    return parameters;
}

DtwParameters Parallelogram(std::int32_t direction, std::int32_t errorNorm, std::int32_t halfWidth,
                            std::int32_t offsetS) {
    DtwParameters parameters = Plain(direction, errorNorm);
    parameters.boundType = kParallelogram;
    parameters.offsetR = halfWidth;
    parameters.offsetS = offsetS;
    return parameters;
}

// Rhombus with start slopes 2 and 0.5 and end slopes 0.5 and 2.
DtwParameters Rhombus(std::int32_t direction, std::int32_t errorNorm) {
    DtwParameters parameters = Plain(direction, errorNorm);
    parameters.boundType = kRhombus;
    parameters.kStartU = 2.0f;
    parameters.kStartL = 0.5f;
    parameters.kFinishU = 0.5f;
    parameters.kFinishL = 2.0f;
    return parameters;
}

Cells PathOf(const DtwPicture& picture) {
    Cells cells;
    for (const TractP& point : picture.trajectory) cells.emplace_back(point.row, point.column);
    return cells;
}

std::vector<float> Costs(const DtwCostTable& table) {
    return {table.cost.begin(), table.cost.end()};
}

std::vector<float> Flat(const FloatTable& table) {
    std::vector<float> flat;
    for (const auto& row : table) flat.insert(flat.end(), row.begin(), row.end());
    return flat;
}

// Grid A: word {1, 2, 3, 4} (L = 4) against pattern {1, 3, 4} (P = 3).
// Local distances: 0 1 2 3 / 2 1 0 1 / 3 2 1 0.
const std::vector<float> kWordA = {1, 2, 3, 4};
const std::vector<float> kPatternA = {1, 3, 4};
// Grid B: word {0, 0, 1, 3} against pattern {0, 2, 3, 3}, square 4 x 4.
// Local distances: 0 0 1 3 / 2 2 1 1 / 3 3 2 0 / 3 3 2 0.
const std::vector<float> kWordB = {0, 0, 1, 3};
const std::vector<float> kPatternB = {0, 2, 3, 3};

TEST(DtwCore, CostTablesAndPathLengthsOfSmallGrids) {
    const MetricsComputer metrics;
    const DynamicTimeWarping dtw;
    const struct {
        const char* name;
        std::vector<float> word;
        std::vector<float> pattern;
        std::int32_t direction;
        float diagonalFactor;
        std::vector<float> cost;
        std::vector<std::int32_t> length;
    } cases[] = {
        // Row 0 sums along the word: 0, 0+1, 1+2, 3+3. T[1][1]: up 1+1=2 (2 steps), diagonal
        // 0+1=1 (1 step) wins. T[1][3]: up 6+1, diagonal 3+1, left 1+1=2 (3 steps).
        // T[2][2]: up 1+1=2 (3 steps); diagonal 1+1=2 only ties, so the up step stays.
        {"A forward",
         kWordA,
         kPatternA,
         kFromWordStart,
         1.0f,
         {0, 1, 3, 6, 2, 1, 1, 2, 5, 3, 2, 1},
         {0, 1, 2, 3, 1, 1, 2, 3, 2, 2, 3, 3}},
        // Factor 2 doubles the diagonal's local distance: T[1][1] = min(1+1, 0+2*1) = 2
        // from above (equal), T[2][1] = min(2+2, 2+2*2, 5+2) = 4 from above.
        {"A forward, diagonal factor 2",
         kWordA,
         kPatternA,
         kFromWordStart,
         2.0f,
         {0, 1, 3, 6, 2, 2, 1, 2, 5, 4, 2, 1},
         {0, 1, 2, 3, 1, 2, 2, 3, 2, 3, 3, 3}},
        // Mirror image from (3, 2): row 2 sums leftwards 0, 1, 3, 6; T[1][2]: below 1+0,
        // diagonal 0+0=0 wins; T[0][0]: below 3+0, diagonal 1+0=1, right 1+0 ties.
        {"A backward",
         kWordA,
         kPatternA,
         kFromWordEnd,
         1.0f,
         {1, 1, 2, 4, 3, 1, 0, 1, 6, 3, 1, 0},
         {3, 2, 2, 2, 3, 2, 1, 1, 3, 2, 1, 0}},
        // T[1][2]: up 1+1 (3 steps), diagonal 0+1=1 (2 steps); T[3][3]: up 1+0 (4 steps),
        // diagonal 3+0, left 5+0.
        {"B forward",
         kWordB,
         kPatternB,
         kFromWordStart,
         1.0f,
         {0, 0, 1, 4, 2, 2, 1, 2, 5, 5, 3, 1, 8, 8, 5, 1},
         {0, 1, 2, 3, 1, 2, 2, 3, 2, 3, 3, 3, 3, 4, 4, 4}},
        // T[1][1]: below 5+2, diagonal 2+2=4, right 1+2=3 (3 steps); T[0][0]: below 5+0,
        // diagonal 3+0, right 1+0=1 (4 steps).
        {"B backward",
         kWordB,
         kPatternB,
         kFromWordEnd,
         1.0f,
         {1, 1, 2, 4, 5, 3, 1, 1, 8, 5, 2, 0, 8, 5, 2, 0},
         {4, 3, 3, 3, 4, 3, 2, 2, 3, 2, 1, 1, 3, 2, 1, 0}},
    };
    for (const auto& c : cases) {
        DtwParameters parameters = Plain(c.direction, kBySumOfLengths);
        parameters.diagonalFactor = c.diagonalFactor;
        const auto length = static_cast<std::int32_t>(c.word.size());
        DtwCostTable table;
        dtw.BuildCostTable(metrics, Padded(c.word), 1, length, Frames(c.pattern), parameters, table,
                           nullptr);
        EXPECT_EQ(table.rows, static_cast<std::int32_t>(c.pattern.size())) << c.name;
        EXPECT_EQ(table.columns, length) << c.name;
        EXPECT_EQ(Costs(table), c.cost) << c.name;

        // The same costs with a picture, which adds the path lengths.
        DtwPicture picture;
        dtw.BuildCostTable(metrics, Padded(c.word), 1, length, Frames(c.pattern), parameters, table,
                           &picture);
        EXPECT_EQ(Costs(table), c.cost) << c.name;
        EXPECT_EQ(table.length, c.length) << c.name;
    }
}

// Tables of many shapes (fewer columns than rows filled together, row counts
// that leave a remainder) hold, cell for cell, what filling one row after
// another from the starting corner gives: the cheapest of the step along the
// pattern axis, the diagonal under its factor and the step along the word.
TEST(DtwCore, EveryShapeOfTableHoldsTheRowByRowCosts) {
    const MetricsComputer metrics;
    const DynamicTimeWarping dtw;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    const auto frames = [&](std::size_t count) {
        FloatTable table(count, std::vector<float>(20));
        for (auto& frame : table)
            for (float& v : frame) v = value(random);
        return table;
    };
    for (const std::size_t rows : {1u, 2u, 4u, 5u, 7u, 9u, 12u, 16u, 17u})
        for (const std::size_t columns : {1u, 2u, 3u, 17u, 50u})
            for (const std::int32_t direction : {kFromWordStart, kFromWordEnd}) {
                const FloatTable word = frames(columns);
                const FloatTable pattern = frames(rows);
                DtwParameters parameters = Plain(direction, kBySumOfLengths);
                parameters.metric = kEuclideanMetric;
                parameters.diagonalFactor = 1.5f;
                // Reference in the fill order: i rows and j columns from the corner.
                const bool forward = direction == kFromWordStart;
                std::vector<float> expected(rows * columns);
                const auto at = [&](std::size_t i, std::size_t j) -> float& {
                    const std::size_t y = forward ? i : rows - 1 - i;
                    const std::size_t x = forward ? j : columns - 1 - j;
                    return expected[y * columns + x];
                };
                for (std::size_t i = 0; i < rows; ++i)
                    for (std::size_t j = 0; j < columns; ++j) {
                        const std::size_t y = forward ? i : rows - 1 - i;
                        const std::size_t x = forward ? j : columns - 1 - j;
                        const float d = metrics.Distance(kEuclideanMetric, word[x], pattern[y]);
                        float cost = d;
                        if (i > 0)
                            cost = at(i - 1, j) + d;
                        else if (j > 0)
                            cost = at(i, j - 1) + d;
                        if (i > 0 && j > 0) cost = std::min(cost, at(i - 1, j - 1) + 1.5f * d);
                        if (j > 0) cost = std::min(cost, at(i, j - 1) + d);
                        at(i, j) = cost;
                    }
                for (DtwPicture* picture : {static_cast<DtwPicture*>(nullptr), new DtwPicture}) {
                    const std::unique_ptr<DtwPicture> owned(picture);
                    DtwCostTable table;
                    dtw.BuildCostTable(metrics, word, 0, static_cast<std::int32_t>(columns),
                                       pattern, parameters, table, picture);
                    EXPECT_EQ(Costs(table), expected)
                        << rows << " x " << columns << (forward ? " forward" : " backward")
                        << (picture ? " with a picture" : "");
                }
            }
}

// The full comparison keeps its table between calls: tables of a huge page
// and more and small ones, taken in turn in both directions, give what a
// fresh object gives.
TEST(DtwCore, AKeptTableGivesWhatAFreshOneGives) {
    const MetricsComputer metrics;
    const DynamicTimeWarping kept;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    const auto frames = [&](std::size_t count) {
        FloatTable table(count, std::vector<float>(4));
        for (auto& frame : table)
            for (float& v : frame) v = value(random);
        return table;
    };
    const struct {
        std::size_t wordFrames;
        std::size_t patternFrames;
        std::int32_t direction;
    } cases[] = {{760, 700, kFromWordStart},
                 {5, 3, kFromWordEnd},
                 {700, 790, kFromWordEnd},
                 {3, 5, kFromWordStart},
                 {760, 700, kFromWordStart}};
    for (const auto& c : cases) {
        const FloatTable word = frames(c.wordFrames);
        const FloatTable pattern = frames(c.patternFrames);
        DtwParameters parameters = Plain(c.direction, kBySumOfLengths);
        parameters.metric = kEuclideanMetric;
        const auto length = static_cast<std::int32_t>(c.wordFrames);
        EXPECT_EQ(
            kept.FullDP(metrics, word, 0, length, pattern, parameters, nullptr),
            DynamicTimeWarping().FullDP(metrics, word, 0, length, pattern, parameters, nullptr))
            << c.wordFrames << " x " << c.patternFrames;
    }
}

TEST(DtwCore, PictureHoldsLocalDistancesAndMeanCosts) {
    const MetricsComputer metrics;
    const DynamicTimeWarping dtw;
    DtwPicture picture;
    DtwCostTable table;
    dtw.BuildCostTable(metrics, Padded(kWordA), 1, 4, Frames(kPatternA),
                       Plain(kFromWordStart, kBySumOfLengths), table, &picture);
    ASSERT_EQ(picture.local.size(), 3u);
    ASSERT_EQ(picture.mean.size(), 3u);
    EXPECT_EQ(Flat(picture.local), (std::vector<float>{0, 1, 2, 3, 2, 1, 0, 1, 3, 2, 1, 0}));
    // Cost over steps + 1 of the table above.
    const std::vector<float> mean = {0.0f,        0.5f, 1.0f,        1.5f, 1.0f, 0.5f,
                                     1.0f / 3.0f, 0.5f, 5.0f / 3.0f, 1.0f, 0.5f, 0.25f};
    EXPECT_EQ(Flat(picture.mean), mean);
}

TEST(DtwCore, PathsAndErrorsOfSmallGrids) {
    const MetricsComputer metrics;
    const struct {
        const char* name;
        std::vector<float> word;
        std::vector<float> pattern;
        DtwParameters parameters;
        std::int32_t penalty;
        Cells path;  // cells entered, in trace order
        float error;
    } cases[] = {
        // From (3,2): up 2, left 2, diagonal 1 -> diagonal; at (2,1) the diagonal 1 ties the
        // left step and is offered; then left. Sum of costs 1 + 1 + 1 + 0 = 3.
        {"A, no corridor, by L + P",
         kWordA,
         kPatternA,
         Plain(kFromWordStart, kBySumOfLengths),
         0,
         {{2, 1}, {1, 0}, {0, 0}},
         3.0f / 7.0f},
        {"A, no corridor, by steps",
         kWordA,
         kPatternA,
         Plain(kFromWordStart, kByPathLength),
         0,
         {{2, 1}, {1, 0}, {0, 0}},
         1.0f},
        // Forward from (0,0): diagonal 1 ties the right step; right 0; diagonal 0.
        // Sum 1 + 1 + 0 + 0 = 2.
        {"A backward, by L + P",
         kWordA,
         kPatternA,
         Plain(kFromWordEnd, kBySumOfLengths),
         0,
         {{1, 1}, {2, 1}, {3, 2}},
         2.0f / 7.0f},
        {"A backward, by steps",
         kWordA,
         kPatternA,
         Plain(kFromWordEnd, kByPathLength),
         0,
         {{1, 1}, {2, 1}, {3, 2}},
         2.0f / 3.0f},
        // k = 4/3 and half width 0: none of the cells visited but (0,0) lies in the band,
        // so the first two steps are the cheapest, forced; the penalty leaves 1 step.
        {"A, parallelogram 0, by steps",
         kWordA,
         kPatternA,
         Parallelogram(kFromWordStart, kByPathLength, 0, 0),
         0,
         {{2, 1}, {1, 0}, {0, 0}},
         1.0f},
        {"A, parallelogram 0, penalty",
         kWordA,
         kPatternA,
         Parallelogram(kFromWordStart, kByPathLength, 0, 2),
         1,
         {{2, 1}, {1, 0}, {0, 0}},
         3.0f},
        // Rhombus: row 0 admits x = 0 only, row 1 x = 1..2, row 2 x = 3. Only the step to
        // (1,0) is outside, taken as cheapest and forced: 3 / 2 counted steps.
        {"A, rhombus, penalty",
         kWordA,
         kPatternA,
         Rhombus(kFromWordStart, kByPathLength),
         1,
         {{2, 1}, {1, 0}, {0, 0}},
         1.5f},
        // Unlimited: up to (3,2) (cost 1), diagonal (2,1) 1, diagonal (1,0) 0, left 0.
        // Sum 1 + 1 + 1 + 0 + 0 = 3.
        {"B, no corridor, by L + P",
         kWordB,
         kPatternB,
         Plain(kFromWordStart, kBySumOfLengths),
         0,
         {{3, 2}, {2, 1}, {1, 0}, {0, 0}},
         3.0f / 8.0f},
        {"B, no corridor, by steps",
         kWordB,
         kPatternB,
         Plain(kFromWordStart, kByPathLength),
         0,
         {{3, 2}, {2, 1}, {1, 0}, {0, 0}},
         0.75f},
        // Half width 1 admits |x - y| <= 1: (3,2) lies on the edge, so nothing changes.
        {"B, parallelogram 1",
         kWordB,
         kPatternB,
         Parallelogram(kFromWordStart, kBySumOfLengths, 1, 0),
         0,
         {{3, 2}, {2, 1}, {1, 0}, {0, 0}},
         3.0f / 8.0f},
        // Square grid, half width 0: the diagonal only. At (3,3) the diagonal costs 3 against
        // 1 up, at (2,2) 2 against 1 up: both forced; at (1,1) it is the cheapest.
        // Sum 1 + 3 + 2 + 0 = 6.
        {"B, parallelogram 0, by L + P",
         kWordB,
         kPatternB,
         Parallelogram(kFromWordStart, kBySumOfLengths, 0, 3),
         0,
         {{2, 2}, {1, 1}, {0, 0}},
         0.75f},
        {"B, parallelogram 0, by steps",
         kWordB,
         kPatternB,
         Parallelogram(kFromWordStart, kByPathLength, 0, 3),
         0,
         {{2, 2}, {1, 1}, {0, 0}},
         2.0f},
        {"B, parallelogram 0, penalty",
         kWordB,
         kPatternB,
         Parallelogram(kFromWordStart, kByPathLength, 0, 3),
         1,
         {{2, 2}, {1, 1}, {0, 0}},
         6.0f},
        // Rhombus: rows 0..3 admit x = {0}, {1,2}, {1,2}, {3}. (3,2) is out, so the diagonal
        // (2,2), forced; up (2,1); (1,0) and (2,0) are out, so left to (1,1), forced;
        // diagonal. Sum 1 + 3 + 1 + 2 + 0 = 7.
        {"B, rhombus, by L + P",
         kWordB,
         kPatternB,
         Rhombus(kFromWordStart, kBySumOfLengths),
         0,
         {{2, 2}, {2, 1}, {1, 1}, {0, 0}},
         7.0f / 8.0f},
        {"B, rhombus, penalty",
         kWordB,
         kPatternB,
         Rhombus(kFromWordStart, kByPathLength),
         1,
         {{2, 2}, {2, 1}, {1, 1}, {0, 0}},
         3.5f},
        // Forward from (0,0): right 1, diagonal 1, diagonal 0, up 0. Sum 1+1+1+0+0 = 3.
        {"B backward, no corridor",
         kWordB,
         kPatternB,
         Plain(kFromWordEnd, kByPathLength),
         0,
         {{1, 0}, {2, 1}, {3, 2}, {3, 3}},
         0.75f},
        // k = 4/3, half width 0: no cell of the forward trace lies in the band, so every step
        // is the cheapest and forced: the unlimited path, sum 2, and with the penalty no
        // counted step at all.
        {"A backward, parallelogram 0, by steps",
         kWordA,
         kPatternA,
         Parallelogram(kFromWordEnd, kByPathLength, 0, 0),
         0,
         {{1, 1}, {2, 1}, {3, 2}},
         2.0f / 3.0f},
        {"A backward, parallelogram 0, penalty",
         kWordA,
         kPatternA,
         Parallelogram(kFromWordEnd, kByPathLength, 0, 0),
         1,
         {{1, 1}, {2, 1}, {3, 2}},
         1000000000.0f},
        // The diagonal: 1 + 3 + 2 + 0 = 6 with two forced steps.
        {"B backward, parallelogram 0",
         kWordB,
         kPatternB,
         Parallelogram(kFromWordEnd, kBySumOfLengths, 0, 0),
         0,
         {{1, 1}, {2, 2}, {3, 3}},
         0.75f},
        {"B backward, parallelogram 0, penalty",
         kWordB,
         kPatternB,
         Parallelogram(kFromWordEnd, kByPathLength, 0, 0),
         1,
         {{1, 1}, {2, 2}, {3, 3}},
         6.0f},
        // Diagonal (1,1) forced, right (2,1), (3,2) and (3,1) out so up to (2,2), forced,
        // diagonal. Sum 1 + 3 + 1 + 2 + 0 = 7 over 4 steps.
        {"B backward, rhombus",
         kWordB,
         kPatternB,
         Rhombus(kFromWordEnd, kByPathLength),
         0,
         {{1, 1}, {2, 1}, {2, 2}, {3, 3}},
         1.75f},
    };
    for (const auto& c : cases) {
        DynamicTimeWarping dtw;
        dtw.penalty = c.penalty;
        const auto length = static_cast<std::int32_t>(c.word.size());
        DtwPicture picture;
        EXPECT_FLOAT_EQ(dtw.FullDP(metrics, Padded(c.word), 1, length, Frames(c.pattern),
                                   c.parameters, &picture),
                        c.error)
            << c.name;
        EXPECT_EQ(PathOf(picture), c.path) << c.name;
        // Each point carries the local distance of its cell.
        for (const TractP& point : picture.trajectory) {
            EXPECT_EQ(point.distance, std::abs(c.word[static_cast<std::size_t>(point.row)] -
                                               c.pattern[static_cast<std::size_t>(point.column)]))
                << c.name;
            EXPECT_TRUE(point.congruences.empty()) << c.name;
        }
        // Without a picture the error is the same.
        EXPECT_FLOAT_EQ(dtw.FullDP(metrics, Padded(c.word), 1, length, Frames(c.pattern),
                                   c.parameters, nullptr),
                        c.error)
            << c.name;
    }
}

TEST(DtwCore, OneFrameAgainstOneFrameMakesNoStep) {
    const MetricsComputer metrics;
    const DynamicTimeWarping dtw;
    const FloatTable word = Frames({5});
    const FloatTable pattern = Frames({2});
    // T[0][0] = |5 - 2| = 3; over L + P = 2, or no step at all.
    EXPECT_FLOAT_EQ(dtw.FullDP(metrics, word, 0, 1, pattern, Plain(kFromWordStart, 1), nullptr),
                    1.5f);
    EXPECT_EQ(dtw.FullDP(metrics, word, 0, 1, pattern, Plain(kFromWordEnd, 2), nullptr),
              1000000000.0f);
    // Any other normalisation leaves the sum.
    EXPECT_EQ(dtw.FullDP(metrics, word, 0, 1, pattern, Plain(kFromWordStart, 3), nullptr), 3.0f);
    // No step, so the corridor is never checked.
    DtwPicture picture;
    EXPECT_FLOAT_EQ(dtw.FullDP(metrics, word, 0, 1, pattern,
                               Parallelogram(kFromWordStart, 1, 10, 10), &picture),
                    1.5f);
    EXPECT_TRUE(picture.trajectory.empty());
    EXPECT_EQ(picture.mean, (FloatTable{{3.0f}}));
}

TEST(DtwCore, ParallelogramRangesAreCheckedAtTheFirstStep) {
    const MetricsComputer metrics;
    const DynamicTimeWarping dtw;
    std::vector<float> ten(10);
    std::vector<float> eleven(11);
    const std::string wordAxis =
        "DynamicalTimeWarping: неправильное смещение полосы по оси реализации";
    const std::string patternAxis =
        "DynamicalTimeWarping: неправильное смещение полосы по оси эталона";
    const struct {
        std::size_t wordFrames;
        std::size_t patternFrames;
        std::int32_t halfWidth;
        std::int32_t offsetS;
        std::string failure;  // empty: runs
    } cases[] = {
        {10, 3, 10, 0, wordAxis},
        {11, 3, 10, 0, ""},
        {11, 3, -1, 0, wordAxis},
        {11, 10, 10, 10, patternAxis},
        {11, 10, 10, 9, ""},
        {11, 10, 0, -1, patternAxis},
        // The word axis is checked first.
        {10, 10, 10, 10, wordAxis},
    };
    for (const auto& c : cases) {
        const FloatTable word(c.wordFrames, std::vector<float>{1.0f});
        const FloatTable pattern(c.patternFrames, std::vector<float>{1.0f});
        const auto run = [&] {
            dtw.FullDP(metrics, word, 0, static_cast<std::int32_t>(c.wordFrames), pattern,
                       Parallelogram(kFromWordStart, 1, c.halfWidth, c.offsetS), nullptr);
        };
        EXPECT_EQ(FailureText(run), AsUtf8(c.failure))
            << c.wordFrames << " " << c.patternFrames << " " << c.halfWidth << " " << c.offsetS;
    }
}

// A hand-made table of `rows` x `columns` costs, row by row, with an all-zero
// picture for the trace to read local distances from.
DtwCostTable Table(std::int32_t rows, std::int32_t columns, const std::vector<float>& cost) {
    DtwCostTable table;
    table.rows = rows;
    table.columns = columns;
    table.cost.assign(cost.begin(), cost.end());
    return table;
}

DtwPicture ZeroPicture(const DtwCostTable& table) {
    DtwPicture picture;
    picture.local.assign(static_cast<std::size_t>(table.rows),
                         std::vector<float>(static_cast<std::size_t>(table.columns)));
    return picture;
}

TEST(DtwCore, EqualCostsOnTheTrace) {
    const DynamicTimeWarping dtw;
    const struct {
        const char* name;
        std::int32_t direction;
        std::vector<float> cost;  // 2 x 2
        Cells path;
    } cases[] = {
        // Back from (1,1): left, up and diagonal all cost 5: the diagonal.
        {"back, all equal", kFromWordStart, {5, 5, 5, 5}, {{0, 0}}},
        // Left (T[1][0]) and up (T[0][1]) cost 5, the diagonal 6: up, then left.
        {"back, no diagonal", kFromWordStart, {6, 5, 5, 0}, {{1, 0}, {0, 0}}},
        // Forward from (0,0): right, up and diagonal all cost 5: the diagonal.
        {"forward, all equal", kFromWordEnd, {5, 5, 5, 5}, {{1, 1}}},
        // Right (T[0][1]) and up (T[1][0]) cost 5, the diagonal 6: up, then right.
        {"forward, no diagonal", kFromWordEnd, {0, 5, 5, 6}, {{0, 1}, {1, 1}}},
    };
    for (const auto& c : cases) {
        const DtwCostTable table = Table(2, 2, c.cost);
        DtwPicture picture = ZeroPicture(table);
        const bool back = c.direction == kFromWordStart;
        dtw.TracePath(table, back ? 1 : 0, back ? 1 : 0, Plain(c.direction, 3), &picture);
        EXPECT_EQ(PathOf(picture), c.path) << c.name;
    }
}

// Three rows of ten: row 2 all 1, so that the cheapest path runs left along
// it; row 1 costs 9 up to column 4 and 5 beyond; row 0 is 0 1 2 3 2 1 9 9 9 9.
DtwCostTable SlopeTable() {
    return Table(3, 10, {0, 1, 2, 3, 2, 1, 9, 9, 9, 9,  //
                         9, 9, 9, 9, 9, 5, 5, 5, 5, 5,  //
                         1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
}

TEST(DtwCore, SlopeLimitForcesDiagonalsAfterTRepeats) {
    const DtwCostTable table = SlopeTable();
    // Without a limit: nine steps left along row 2, then up twice.
    // Sum 10 * 1 + 9 + 0 = 19 over 11 steps.
    {
        const DynamicTimeWarping dtw;
        DtwPicture picture = ZeroPicture(table);
        EXPECT_FLOAT_EQ(dtw.TracePath(table, 9, 2, Plain(kFromWordStart, 2), &picture),
                        19.0f / 11.0f);
        EXPECT_EQ(picture.trajectory.size(), 11u);
    }
    // t = 3: three steps left are taken as chosen; the fourth left step at (6,2) and the
    // next step (up, cheapest at (5,1)) become diagonals. Then left three times more
    // (the count starts again), and the fourth left step at (1,0), with no diagonal to
    // take, stays left but is forced. Sum 1+1+1+1 + 5 + 2+3+2+1+0 = 17, 9 steps.
    const Cells limited = {{8, 2}, {7, 2}, {6, 2}, {5, 1}, {4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}};
    const struct {
        std::int32_t f;
        std::int32_t penalty;
        float error;
    } cases[] = {
        {2, 0, 17.0f / 9.0f},
        // Forced: the two diagonals and the last step.
        {2, 1, 17.0f / 6.0f},
        // f = 0: the count of diagonals left drops below 0 at the first forced step, and
        // every step after it is forced (to a diagonal where there is one): six forced.
        {0, 1, 17.0f / 3.0f},
    };
    for (const auto& c : cases) {
        DynamicTimeWarping dtw;
        dtw.penalty = c.penalty;
        DtwParameters parameters = Plain(kFromWordStart, kByPathLength);
        parameters.tiltBoundType = kSlopeLimit;
        parameters.tiltT = 3;
        parameters.tiltF = c.f;
        DtwPicture picture = ZeroPicture(table);
        EXPECT_FLOAT_EQ(dtw.TracePath(table, 9, 2, parameters, &picture), c.error)
            << c.f << " " << c.penalty;
        EXPECT_EQ(PathOf(picture), limited) << c.f << " " << c.penalty;
    }
}

TEST(DtwCore, ChooseStepUnderCorridorsAndLimits) {
    const DynamicTimeWarping dtw;
    // At (3,3) of a square 4 x 4 grid going back: up 1, diagonal 3, left 5.
    const StepCandidates candidates = {
        {1.0f, kStepPatternBack}, {3.0f, kStepDiagonalBack}, {5.0f, kStepWordBack}};
    const struct {
        const char* name;
        DtwParameters parameters;
        std::int32_t step;
        bool forced;
    } cases[] = {
        {"no corridor", Plain(1, 1), kStepPatternBack, false},
        {"parallelogram 1 takes (3,2)", Parallelogram(1, 1, 1, 0), kStepPatternBack, false},
        {"parallelogram 0 keeps the diagonal", Parallelogram(1, 1, 0, 0), kStepDiagonalBack, true},
        // Start slopes 0.5 .. 2 and end slopes 0.5 .. 2: (3,2) lies beyond 3 - 0.5 * 1.
        {"rhombus", Rhombus(1, 1), kStepDiagonalBack, true},
        {"unknown corridor",
         [] {
             DtwParameters p = Plain(1, 1);
             p.boundType = 4;
             return p;
         }(),
         0, false},
    };
    for (const auto& c : cases) {
        SlopeState slope;
        bool forced = false;
        EXPECT_EQ(dtw.ChooseStep(4, 4, 3, 3, candidates, slope, c.parameters, forced), c.step)
            << c.name;
        EXPECT_EQ(forced, c.forced) << c.name;
    }
}

TEST(DtwCore, SlopeLimitLooksOnlyAtOrAfterTheChosenStep) {
    const DynamicTimeWarping dtw;
    // At (2,3) of a square grid with half width 0 only the step up to (2,2) is in the band;
    // the diagonal before it in cost order is not. The limit acts (step 2 a fourth time)
    // but finds no diagonal from the chosen step on: the step stays, forced, and two
    // diagonals are still owed.
    const StepCandidates candidates = {
        {1.0f, kStepDiagonalBack}, {2.0f, kStepPatternBack}, {3.0f, kStepWordBack}};
    DtwParameters parameters = Parallelogram(kFromWordStart, 1, 0, 0);
    parameters.tiltBoundType = kSlopeLimit;
    parameters.tiltT = 3;
    parameters.tiltF = 2;
    SlopeState slope{3, kStepPatternBack, 0};
    bool forced = false;
    EXPECT_EQ(dtw.ChooseStep(4, 4, 2, 3, candidates, slope, parameters, forced), kStepPatternBack);
    EXPECT_TRUE(forced);
    EXPECT_EQ(slope.repeats, 0);
    EXPECT_EQ(slope.lastStep, kStepPatternBack);
    EXPECT_EQ(slope.forcedLeft, 2);
}

TEST(DtwCore, RefusesBadRhombusAndSlopeLimitParameters) {
    const DynamicTimeWarping dtw;
    const StepCandidates candidates = {{1.0f, kStepPatternBack}};
    const std::string rhombus =
        "DynamicalTimeWarping: неправильные коэффициенты прямых у сторон ромба ограничения";
    const std::string slope = "DynamicTimeWarping: неправдоподобные значения ограничения наклона";
    const auto with = [](auto change) {
        DtwParameters parameters = Rhombus(1, 1);
        change(parameters);
        return parameters;
    };
    const struct {
        const char* name;
        DtwParameters parameters;
        std::string failure;
    } cases[] = {
        {"negative slope", with([](DtwParameters& p) { p.kFinishU = -0.1f; }), rhombus},
        {"start upper below lower", with([](DtwParameters& p) { p.kStartU = 0.4f; }), rhombus},
        {"end upper above lower", with([](DtwParameters& p) { p.kFinishU = 2.5f; }), rhombus},
        {"equal slopes", with([](DtwParameters& p) { p.kStartU = p.kStartL = 1.0f; }), ""},
        {"t = 0", with([](DtwParameters& p) {
             p.boundType = kNoCorridor;
             p.tiltBoundType = kSlopeLimit;
             p.tiltT = 0;
         }),
         slope},
        {"f = -1", with([](DtwParameters& p) {
             p.boundType = kNoCorridor;
             p.tiltBoundType = kSlopeLimit;
             p.tiltF = -1;
         }),
         slope},
        {"t = 1, f = 0", with([](DtwParameters& p) {
             p.boundType = kNoCorridor;
             p.tiltBoundType = kSlopeLimit;
             p.tiltT = 1;
             p.tiltF = 0;
         }),
         ""},
    };
    for (const auto& c : cases) {
        SlopeState state;
        bool forced = false;
        EXPECT_EQ(FailureText(
                      [&] { dtw.ChooseStep(4, 4, 3, 3, candidates, state, c.parameters, forced); }),
                  AsUtf8(c.failure))
            << c.name;
    }
}

TEST(DtwCore, RefusesUnknownDirectionsAndCorridors) {
    const MetricsComputer metrics;
    const DynamicTimeWarping dtw;
    const std::string direction =
        "DynamicTimeWarping: в построении таблицы не поддерживается данный тип прохода";
    DtwCostTable table;
    EXPECT_EQ(FailureText([&] {
                  dtw.BuildCostTable(metrics, Frames(kWordA), 0, 4, Frames(kPatternA), Plain(3, 1),
                                     table, nullptr);
              }),
              AsUtf8(direction));
    EXPECT_EQ(FailureText([&] { dtw.TracePath(SlopeTable(), 9, 2, Plain(0, 1), nullptr); }),
              AsUtf8(direction));
    // A corridor the chooser does not know gives no step; the trace stops
    // instead of standing still.
    DtwParameters unknown = Plain(kFromWordStart, 1);
    unknown.boundType = 4;
    EXPECT_EQ(FailureText([&] { dtw.TracePath(SlopeTable(), 9, 2, unknown, nullptr); }),
              AsUtf8("DynamicTimeWarping: неподдерживаемый тип области границ"));
}

// The rows of a committed text table; lines starting with '#' are comments.
FloatTable ReadTable(const std::string& name) {
    std::ifstream file(std::string(TAMR_TEST_DATA) + "/recognition/" + name);
    EXPECT_TRUE(file.is_open()) << name;
    FloatTable table;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream values(line);
        std::vector<float> row;
        double value = 0.0;
        while (values >> value) row.push_back(static_cast<float>(value));
        table.push_back(row);
    }
    return table;
}

TEST(DtwCore, LocalDistancesMatchScipyCdist) {
    const MetricsComputer metrics;
    const DynamicTimeWarping dtw;
    const FloatTable word = ReadTable("cdist_word.txt");
    const FloatTable pattern = ReadTable("cdist_pattern.txt");
    ASSERT_EQ(word.size(), 6u);
    ASSERT_EQ(pattern.size(), 5u);
    const struct {
        std::int32_t metric;
        const char* file;
    } cases[] = {{kHammingMetric, "cdist_cityblock.txt"},
                 {kEuclideanMetric, "cdist_euclidean.txt"},
                 {kMaximumMetric, "cdist_chebyshev.txt"}};
    for (const auto& c : cases) {
        const FloatTable expected = ReadTable(c.file);
        for (const std::int32_t direction : {kFromWordStart, kFromWordEnd}) {
            DtwParameters parameters = Plain(direction, kBySumOfLengths);
            parameters.metric = c.metric;
            DtwPicture picture;
            dtw.FullDP(metrics, word, 0, 6, pattern, parameters, &picture);
            ASSERT_EQ(picture.local.size(), 5u);
            ASSERT_EQ(picture.mean.size(), 5u);
            for (std::size_t y = 0; y < 5; ++y) {
                ASSERT_EQ(picture.local[y].size(), 6u);
                ASSERT_EQ(picture.mean[y].size(), 6u);
                for (std::size_t x = 0; x < 6; ++x)
                    EXPECT_NEAR(picture.local[y][x], expected[y][x], 1e-5 * expected[y][x])
                        << c.file << " " << y << " " << x;
            }
            // The starting corner's mean cost is its own local distance.
            const std::size_t y = direction == kFromWordStart ? 0 : 4;
            const std::size_t x = direction == kFromWordStart ? 0 : 5;
            EXPECT_EQ(picture.mean[y][x], picture.local[y][x]) << c.file;
        }
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recognition/dynamic_time_warping.h"
#include "recognition/fv_pattern.h"
#include "spectral/metrics_computer.h"

// One-dimensional patterns under metric 1. Pattern 0 is 0 0 0 and pattern 1
// is 0 9 0: warped against each other they differ only where pattern 1 has
// its frame 1, so the one stretch found covers frame 1 of pattern 1 and
// some frames of pattern 0.

namespace {

std::unique_ptr<FVPatternList> Patterns(const std::vector<std::vector<float>>& patterns) {
    auto list = std::make_unique<FVPatternList>();
    for (const auto& values : patterns) {
        auto pattern = std::make_unique<FVPattern>();
        for (const float value : values) pattern->vectors.push_back({value});
        list->patterns.push_back(std::move(pattern));
    }
    return list;
}

// A hypothesis of pattern `index` whose recognition trajectory has, for
// every pattern frame given, one point of that local distance.
Assumpt Hypothesis(std::int32_t index, const std::vector<float>& distances) {
    Assumpt assumpt;
    assumpt.patternIndex = index;
    assumpt.word = std::to_string(index);
    for (std::size_t frame = 0; frame < distances.size(); ++frame)
        assumpt.trajectory.push_back(
            TractP{static_cast<std::int32_t>(frame), 0, distances[frame], {}});
    return assumpt;
}

std::vector<std::string> Words(const std::vector<Assumpt>& hypotheses) {
    std::vector<std::string> words;
    for (const Assumpt& assumpt : hypotheses) words.push_back(assumpt.word);
    return words;
}

DtwParameters Parameters() {
    DtwParameters parameters;
    parameters.metric = kHammingMetric;
    parameters.boundType = kNoCorridor;
    parameters.tiltBoundType = kNoSlopeLimit;
    parameters.direction = kFromWordStart;
    parameters.errorNorm = kBySumOfLengths;
    return parameters;
}

using Marks = std::vector<Congruence>;
Marks Mark(std::uint8_t own, std::uint8_t other) { return {Congruence{{own, other, 1}}}; }

TEST(DtwRefinementTest, TheHypothesisCloserOnTheDifferingStretchMovesToTheFront) {
    const auto patterns = Patterns({{0, 0, 0}, {0, 9, 0}, {0, 0, 0}});
    const MetricsComputer metrics;
    for (const auto direction : {kFromWordStart, kFromWordEnd}) {
        DynamicTimeWarping dtw;
        DtwParameters parameters = Parameters();
        parameters.direction = direction;
        // Hypothesis 1 matches the word with 2 on frame 1 of its pattern,
        // where the patterns differ, against 6 for hypotheses 0 and 2: it
        // wins both duels and moves to the front; the others keep order.
        std::vector<Assumpt> list = {Hypothesis(0, {6, 6, 6}), Hypothesis(1, {5, 2, 5}),
                                     Hypothesis(2, {6, 6, 6})};
        dtw.Refine(metrics, list, *patterns, parameters);
        EXPECT_EQ(Words(list), (std::vector<std::string>{"1", "0", "2"})) << direction;
        // Every scored point is marked: point 1 of hypothesis 1 twice (with
        // 0 and with 2), no other point of hypothesis 1.
        const Assumpt& winner = list[0];
        EXPECT_EQ(winner.trajectory[1].congruences, (Marks{Mark(1, 0)[0], Mark(1, 2)[0]}));
        EXPECT_TRUE(winner.trajectory[0].congruences.empty());
        EXPECT_TRUE(winner.trajectory[2].congruences.empty());
        // Hypothesis 0: the points on the stretch over pattern 0.
        bool marked = false;
        for (const TractP& point : list[1].trajectory)
            if (!point.congruences.empty()) {
                EXPECT_EQ(point.congruences, Mark(0, 1));
                marked = true;
            }
        EXPECT_TRUE(marked);
        EXPECT_EQ(list.size(), 3u);
    }
}

TEST(DtwRefinementTest, EqualScoresKeepTheCurrentChoice) {
    const auto patterns = Patterns({{0, 0, 0}, {0, 9, 0}});
    DynamicTimeWarping dtw;
    std::vector<Assumpt> list = {Hypothesis(0, {4, 4, 4}), Hypothesis(1, {4, 4, 4})};
    dtw.Refine(MetricsComputer(), list, *patterns, Parameters());
    EXPECT_EQ(Words(list), (std::vector<std::string>{"0", "1"}));
}

TEST(DtwRefinementTest, WithoutTrajectoriesOrWithOneHypothesisNothingMoves) {
    const auto patterns = Patterns({{0, 0, 0}, {0, 9, 0}});
    DynamicTimeWarping dtw;
    // Both scores are 1 when nothing is counted.
    std::vector<Assumpt> list = {Hypothesis(1, {}), Hypothesis(0, {})};
    dtw.Refine(MetricsComputer(), list, *patterns, Parameters());
    EXPECT_EQ(Words(list), (std::vector<std::string>{"1", "0"}));
    std::vector<Assumpt> one = {Hypothesis(1, {3, 3, 3})};
    dtw.Refine(MetricsComputer(), one, *patterns, Parameters());
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(one[0].trajectory[1].congruences.empty());
    // Another area choice skips the duels.
    dtw.refineAreaChoose = 2;
    std::vector<Assumpt> skipped = {Hypothesis(0, {6, 6, 6}), Hypothesis(1, {5, 2, 5})};
    dtw.Refine(MetricsComputer(), skipped, *patterns, Parameters());
    EXPECT_EQ(Words(skipped), (std::vector<std::string>{"0", "1"}));
}

}  // namespace

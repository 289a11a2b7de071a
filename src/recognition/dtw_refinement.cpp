// The refinement of a word's ranking: duels between the current choice and
// each other hypothesis on the stretches where their patterns differ.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "recognition/dynamic_time_warping.h"
#include "recognition/fv_pattern.h"
#include "spectral/metrics_computer.h"

namespace {

using Range = std::pair<std::int32_t, std::int32_t>;  // frames, smaller first

Range Between(std::int32_t a, std::int32_t b) { return {std::min(a, b), std::max(a, b)}; }

// Mean local distance of the points of `trajectory` whose pattern frame lies
// in one of `ranges` (a point in two ranges counts twice), 1 when none does;
// marks each such point as compared by hypothesis `own` with `other`.
float ScoreOn(std::vector<TractP>& trajectory, const std::vector<Range>& ranges, std::size_t own,
              std::size_t other) {
    float sum = 0.0f;
    std::int32_t count = 0;
    for (const Range& range : ranges) {
        for (TractP& point : trajectory) {
            if (point.column < range.first || point.column > range.second) continue;
            point.congruences.push_back(
                Congruence{{static_cast<std::uint8_t>(own), static_cast<std::uint8_t>(other), 1}});
            sum += point.distance;
            ++count;
        }
    }
    return count == 0 ? 1.0f : sum / static_cast<float>(count);
}

}  // namespace

void DynamicTimeWarping::Refine(const MetricsComputer& metrics, std::vector<Assumpt>& hypotheses,
                                const FVPatternList& patterns,
                                const DtwParameters& parameters) const {
    if (hypotheses.empty()) return;
    DtwParameters compared = parameters;
    compared.visualise = true;
    // The comparison reads its word from a frame table: the current
    // pattern's, copied again only when another pattern becomes current.
    const auto framesOf = [&](std::size_t h) {
        return FrameTable(
            patterns.patterns[static_cast<std::size_t>(hypotheses[h].patternIndex)]->vectors);
    };
    std::size_t current = 0;
    FrameTable currentFrames = framesOf(current);
    for (std::size_t k = 1; k < hypotheses.size(); ++k) {
        const FloatTable& candidateFrames =
            patterns.patterns[static_cast<std::size_t>(hypotheses[k].patternIndex)]->vectors;
        // The current pattern as the word, the candidate's as the pattern:
        // a point's pattern frame is the candidate's, its word frame the
        // current one's.
        DtwPicture picture;
        FullDP(metrics, currentFrames, 0, static_cast<std::int32_t>(currentFrames.size()),
               candidateFrames, compared, &picture);
        if (refineAreaChoose != 1) continue;
        const std::vector<TractP>& path = picture.trajectory;
        float threshold = 0.0f;
        if (refineThresholdDef == 1 && !path.empty()) {
            for (const TractP& point : path) threshold += point.distance;
            threshold /= static_cast<float>(path.size());
        }
        std::vector<Range> currentRanges;
        std::vector<Range> candidateRanges;
        std::size_t opened = 0;
        bool open = false;
        for (std::size_t i = 0; i < path.size(); ++i) {
            if (!open && path[i].distance > threshold) {
                open = true;
                opened = i;
            } else if (open && path[i].distance < threshold) {
                open = false;
                const TractP& from = path[opened];
                const TractP& to = path[i - 1];
                currentRanges.push_back(Between(from.row, to.row));
                candidateRanges.push_back(Between(from.column, to.column));
            }
        }
        const float currentScore =
            ScoreOn(hypotheses[current].trajectory, currentRanges, current, k);
        const float candidateScore = ScoreOn(hypotheses[k].trajectory, candidateRanges, k, current);
        // The smaller mean distance fits the word better where the patterns
        // differ; equal scores keep the current choice.
        if (candidateScore < currentScore) {
            current = k;
            currentFrames = framesOf(current);
        }
    }
    std::rotate(hypotheses.begin(), hypotheses.begin() + static_cast<std::ptrdiff_t>(current),
                hypotheses.begin() + static_cast<std::ptrdiff_t>(current) + 1);
}

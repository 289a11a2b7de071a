// The greedy local searches of the dynamic time warping: one path walked
// from the first frames of word and pattern to their last frames, each step
// chosen among a few moves rated by a look-ahead cost; and local search S,
// a simpler walk with a band of its own.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/failure.h"
#include "recognition/dynamic_time_warping.h"
#include "spectral/metrics_computer.h"

namespace {

// The local distances of one comparison: pattern frame s, word frame x
// counted from the word's first frame; a cell outside the grid is 0.
class Grid {
  public:
    Grid(const MetricsComputer& metrics, std::int32_t metric, const FrameTable& frames,
         std::int32_t first, std::int32_t length, const FloatTable& pattern)
        : metrics_(metrics),
          metric_(metric),
          frames_(frames),
          first_(first),
          pattern_(pattern),
          lastRow(static_cast<std::int32_t>(pattern.size()) - 1),
          lastColumn(length - 1) {}

    float At(std::int32_t s, std::int32_t x) const {
        if (s < 0 || s > lastRow || x < 0 || x > lastColumn) return 0.0f;
        return LocalCost(metric_,
                         metrics_.Distance(metric_, frames_[static_cast<std::size_t>(first_ + x)],
                                           pattern_[static_cast<std::size_t>(s)]));
    }
    // At(s, x) when `condition` holds, else 0.
    float If(bool condition, std::int32_t s, std::int32_t x) const {
        return condition ? At(s, x) : 0.0f;
    }

  private:
    const MetricsComputer& metrics_;
    std::int32_t metric_;
    const FrameTable& frames_;
    std::int32_t first_;
    const FloatTable& pattern_;

  public:
    const std::int32_t lastRow;     // P - 1
    const std::int32_t lastColumn;  // L - 1
};

// Inserts the rated moves of one variant from (s, x) into `candidates`.
using Rating = void (*)(const Grid& grid, std::int32_t s, std::int32_t x, float diagonalFactor,
                        StepCandidates& candidates);

// I: each first move rated together with a move after it.
void RateI(const Grid& g, std::int32_t s, std::int32_t x, float, StepCandidates& c) {
    const float a = g.At(s + 1, x);
    const float d = g.At(s + 1, x + 1);
    if (s < g.lastRow) c[a + g.At(s + 2, x + 1)] = kStepPatternForward;
    if (s < g.lastRow && x < g.lastColumn) c[d + g.At(s + 2, x + 2)] = kStepDiagonalForward;
    if (x < g.lastColumn) c[g.At(s, x + 1) + g.At(s + 1, x + 2)] = kStepWordForward;
}

// II: as I, the diagonal rated by its own distance.
void RateII(const Grid& g, std::int32_t s, std::int32_t x, float, StepCandidates& c) {
    if (s < g.lastRow) c[g.At(s + 1, x) + g.At(s + 2, x + 1)] = kStepPatternForward;
    if (s < g.lastRow && x < g.lastColumn) c[g.At(s + 1, x + 1)] = kStepDiagonalForward;
    if (x < g.lastColumn) c[g.At(s, x + 1) + g.At(s + 1, x + 2)] = kStepWordForward;
}

// III: two ratings for each single-axis move; the diagonal under the
// diagonal factor.
void RateIII(const Grid& g, std::int32_t s, std::int32_t x, float diagonalFactor,
             StepCandidates& c) {
    const float a = g.At(s + 1, x);
    const float e = g.At(s, x + 1);
    if (s < g.lastRow) {
        c[g.At(s + 2, x) + a] = kStepPatternForward;
        c[a + g.At(s + 2, x + 1)] = kStepPatternForward;
    }
    if (s < g.lastRow && x < g.lastColumn)
        c[g.At(s + 1, x + 1) * diagonalFactor] = kStepDiagonalForward;
    if (x < g.lastColumn) {
        c[e + g.At(s, x + 2)] = kStepWordForward;
        c[e + g.At(s + 1, x + 2)] = kStepWordForward;
    }
}

// The look-ahead distances of IV and V, each 0 unless its condition holds.
struct Ahead {
    float d2;  // d(s + 1, x + 2), the cell of the knight move along the word
    float a;   // d(s + 1, x)
    float l;   // d(s, x + 1)
    float g;   // d(s + 2, x)

    Ahead(const Grid& grid, std::int32_t s, std::int32_t x)
        : d2(grid.At(s + 1, x + 2)),
          a(grid.If(x < grid.lastColumn - 2 && s < grid.lastRow - 1, s + 1, x)),
          l(grid.If(x < grid.lastColumn - 1 && s < grid.lastRow - 2, s, x + 1)),
          g(grid.If(x < grid.lastColumn - 1 && s < grid.lastRow - 1, s + 2, x)) {}
};

// Whether the knight moves stay in the grid.
bool WordKnightFits(const Grid& g, std::int32_t s, std::int32_t x) {
    return s + 1 <= g.lastRow && x + 2 <= g.lastColumn;
}
bool PatternKnightFits(const Grid& g, std::int32_t s, std::int32_t x) {
    return s + 2 <= g.lastRow && x + 1 <= g.lastColumn;
}

// IV: the diagonal and the two knight moves.
void RateIV(const Grid& g, std::int32_t s, std::int32_t x, float, StepCandidates& c) {
    const Ahead ahead(g, s, x);
    if (WordKnightFits(g, s, x)) c[ahead.d2 + ahead.a] = kStepKnightWord;
    if (s < g.lastRow && x < g.lastColumn) c[g.At(s + 1, x + 1)] = kStepDiagonalForward;
    if (PatternKnightFits(g, s, x)) c[ahead.d2 + ahead.l] = kStepKnightPattern;
}

// V: the moves of IV and the two single-axis steps.
void RateV(const Grid& g, std::int32_t s, std::int32_t x, float, StepCandidates& c) {
    const Ahead ahead(g, s, x);
    if (WordKnightFits(g, s, x)) c[ahead.d2 + ahead.a] = kStepKnightWord;
    if (s < g.lastRow && x < g.lastColumn) c[g.At(s + 1, x + 1) + ahead.g] = kStepDiagonalForward;
    if (PatternKnightFits(g, s, x)) c[ahead.d2 + ahead.l] = kStepKnightPattern;
    if (s < g.lastRow) c[ahead.l + g.At(s, x + 1) + g.At(s + 2, x + 1)] = kStepPatternForward;
    if (x < g.lastColumn) c[g.At(s + 1, x) + ahead.d2 + ahead.a] = kStepWordForward;
}

// The common walk of I to V.
float Walk(const DynamicTimeWarping& dtw, Rating rate, const MetricsComputer& metrics,
           const FrameTable& frames, std::int32_t first, std::int32_t length,
           const FloatTable& pattern, const DtwParameters& parameters, DtwPicture* picture) {
    if (picture != nullptr) {
        // Only the local distances and mean costs of the table are shown.
        DtwCostTable table;
        dtw.BuildCostTable(metrics, frames, first, length, pattern, parameters, table, picture);
        picture->trajectory.clear();
    }
    const Grid grid(metrics, parameters.metric, frames, first, length, pattern);
    const auto rows = static_cast<std::int32_t>(pattern.size());
    std::int32_t s = 0;
    std::int32_t x = 0;
    float error = 0.0f;
    std::int32_t counted = 0;
    SlopeState slope;
    StepCandidates candidates;
    while (s != grid.lastRow || x != grid.lastColumn) {
        candidates.clear();
        rate(grid, s, x, parameters.diagonalFactor, candidates);
        if (candidates.empty()) return kDeadEndError;
        bool forced = false;
        const std::int32_t step =
            dtw.ChooseStep(rows, length, x, s, candidates, slope, parameters, forced);
        if (step == 0) throw Failure("DynamicTimeWarping: неподдерживаемый тип области границ");
        x += kStepMoves[step].dx;
        s += kStepMoves[step].dy;
        const float distance = grid.At(s, x);
        error += distance;
        if (picture != nullptr) picture->trajectory.push_back(TractP{s, x, distance, {}});
        if (dtw.penalty == 0 || !forced) ++counted;
    }
    switch (parameters.errorNorm) {
        case kBySumOfLengths:
            return error / static_cast<float>(length + rows);
        case kByPathLength:
            return counted == 0 ? kDeadEndError : error / static_cast<float>(counted);
        default:
            return error;
    }
}

}  // namespace

float DynamicTimeWarping::LocalSearchI(const MetricsComputer& metrics, const FrameTable& frames,
                                       std::int32_t first, std::int32_t length,
                                       const FloatTable& pattern, const DtwParameters& parameters,
                                       DtwPicture* picture) const {
    return Walk(*this, RateI, metrics, frames, first, length, pattern, parameters, picture);
}

float DynamicTimeWarping::LocalSearchII(const MetricsComputer& metrics, const FrameTable& frames,
                                        std::int32_t first, std::int32_t length,
                                        const FloatTable& pattern, const DtwParameters& parameters,
                                        DtwPicture* picture) const {
    return Walk(*this, RateII, metrics, frames, first, length, pattern, parameters, picture);
}

float DynamicTimeWarping::LocalSearchIII(const MetricsComputer& metrics, const FrameTable& frames,
                                         std::int32_t first, std::int32_t length,
                                         const FloatTable& pattern, const DtwParameters& parameters,
                                         DtwPicture* picture) const {
    return Walk(*this, RateIII, metrics, frames, first, length, pattern, parameters, picture);
}

float DynamicTimeWarping::LocalSearchIV(const MetricsComputer& metrics, const FrameTable& frames,
                                        std::int32_t first, std::int32_t length,
                                        const FloatTable& pattern, const DtwParameters& parameters,
                                        DtwPicture* picture) const {
    return Walk(*this, RateIV, metrics, frames, first, length, pattern, parameters, picture);
}

float DynamicTimeWarping::LocalSearchV(const MetricsComputer& metrics, const FrameTable& frames,
                                       std::int32_t first, std::int32_t length,
                                       const FloatTable& pattern, const DtwParameters& parameters,
                                       DtwPicture* picture) const {
    return Walk(*this, RateV, metrics, frames, first, length, pattern, parameters, picture);
}

float DynamicTimeWarping::LocalSearchS(const MetricsComputer& metrics, const FrameTable& frames,
                                       std::int32_t first, std::int32_t length,
                                       const FloatTable& pattern, const DtwParameters& parameters,
                                       DtwPicture* picture) const {
    if (picture != nullptr) {
        DtwCostTable table;
        BuildCostTable(metrics, frames, first, length, pattern, parameters, table, picture);
        picture->trajectory.clear();
    }
    const Grid grid(metrics, parameters.metric, frames, first, length, pattern);
    const auto lastPattern = static_cast<std::int32_t>(pattern.size()) - 1;
    // The walk ends on the second-to-last pattern frame, which a
    // one-frame pattern lacks.
    if (lastPattern < 1) return -1.0f;
    const std::int32_t end = lastPattern - 1;  // P - 2
    const std::int32_t lastWord = length - 1;  // E - 1, from the word's first frame
    const std::int32_t offsetR = parameters.offsetR;
    const std::int32_t offsetS = parameters.offsetS;
    std::int32_t j = 0;
    std::int32_t q = 0;
    float error = 0.0f;
    std::int32_t steps = 0;
    for (;;) {
        bool ended = false;
        if (j < end && q < lastWord && j < q + offsetS && q < j + offsetR) {
            const float a = grid.At(j, q + 1);
            const float e = grid.At(j + 1, q + 1);
            const float g = grid.At(j + 2, q + 1);
            const float h = grid.At(j + 1, q);
            // Costs 0 to 3 need word frame q + 2, which the last but one
            // frame lacks.
            const bool twoAhead = q + 2 <= lastWord;
            const float b = grid.At(j, q + 2);
            const float c = grid.At(j + 1, q + 2);
            const float costs[] = {a + b,
                                   a + c,
                                   c + e,
                                   e + grid.At(j + 2, q + 2),
                                   e + g,
                                   g + h,
                                   h + grid.At(j + 2, q)};
            std::size_t best = twoAhead ? 0 : 4;
            for (std::size_t n = best + 1; n < std::size(costs); ++n)
                if (costs[n] < costs[best]) best = n;
            ++steps;
            if (best <= 4) ++q;
            if (best >= 2) ++j;
            error += grid.At(j, q);
        } else if (j == end || q == lastWord) {
            if (j == end && q < lastWord) ++q;
            if (j < end && q == lastWord) ++j;
            if (j == end && q == lastWord)
                ended = true;
            else
                error += grid.At(j, q);
        } else {
            // Outside the band: back onto its edge; offsets for which neither
            // edge rule applies leave the walk without a move.
            bool moved = false;
            if (q + offsetS == j && j < end) {
                ++q;
                moved = true;
            }
            if (j + offsetR == q && q < lastWord) {
                ++j;
                moved = true;
            }
            if (!moved) return -1.0f;
            error += grid.At(j, q);
        }
        if (picture != nullptr) picture->trajectory.push_back(TractP{j, q, grid.At(j, q), {}});
        if (ended) break;
    }
    return steps > 0 ? error / static_cast<float>(steps) : -1.0f;
}

float DynamicTimeWarping::Compare(const MetricsComputer& metrics, const FrameTable& frames,
                                  std::int32_t first, std::int32_t length,
                                  const FloatTable& pattern, const DtwParameters& parameters,
                                  DtwPicture* picture) const {
    using Scheme = float (DynamicTimeWarping::*)(const MetricsComputer&, const FrameTable&,
                                                 std::int32_t, std::int32_t, const FloatTable&,
                                                 const DtwParameters&, DtwPicture*) const;
    // By DTWTypes code.
    static constexpr Scheme kSchemes[] = {
        &DynamicTimeWarping::FullDP,        &DynamicTimeWarping::LocalSearchIII,
        &DynamicTimeWarping::LocalSearchS,  &DynamicTimeWarping::LocalSearchI,
        &DynamicTimeWarping::LocalSearchII, &DynamicTimeWarping::LocalSearchIV,
        &DynamicTimeWarping::LocalSearchV,
    };
    if (parameters.scheme < 1 || parameters.scheme > static_cast<std::int32_t>(std::size(kSchemes)))
        throw Failure("DynamicTimeWarping: неподдерживаемый тип ДП");
    return (this->*kSchemes[parameters.scheme - 1])(metrics, frames, first, length, pattern,
                                                    parameters, picture);
}

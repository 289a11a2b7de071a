// The full dynamic-programming comparison of a word with a pattern: the
// table of accumulated costs over the word x pattern grid, one path traced
// through it from corner to corner, and the step chooser that the corridor
// and the slope limit steer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "console/failure.h"
#include "recognition/dynamic_time_warping.h"
#include "spectral/metrics_computer.h"

namespace {

const char* const kUnknownDirection =
    "DynamicTimeWarping: в построении таблицы не поддерживается данный тип прохода";

// The codes that the slope limit counts as diagonal.
bool IsDiagonal(std::int32_t code) { return code >= 5 && code <= 8; }

// The first candidate, cheapest first, whose target cell `admissible`
// accepts; the cheapest when none is. Any other than the cheapest is forced.
template <class Admissible>
std::int32_t FirstAdmissible(const StepCandidates& candidates, std::int32_t x, std::int32_t y,
                             Admissible admissible, bool& forced) {
    if (candidates.empty()) return 0;
    for (const auto& [cost, code] : candidates) {
        if (admissible(x + kStepMoves[code].dx, y + kStepMoves[code].dy)) {
            if (code != candidates.begin()->second) forced = true;
            return code;
        }
    }
    forced = true;
    return candidates.begin()->second;
}

// The cost table filled from the starting corner: towards growing frames
// when kForward, else from the last cell back. Path lengths, local distances
// and mean costs are kept only with a picture, so that a plain comparison
// pays for the distances and the sums alone.
//
// A cell's cost waits for its left neighbour's, so one row is a chain of
// dependent additions. Rows are therefore filled in bands of up to eight,
// skewed: at step t row r of a band takes its column t - r, whose neighbours
// were filled at the step before, so the chains run side by side. Every
// cell's value comes from the same operations in the same order as filling
// a row at a time would give.
template <bool kPicture, bool kForward>
struct CostFill {
    std::size_t rows;
    std::size_t columns;
    float diagonalFactor;
    float* costs;
    std::int32_t* lengths;
    DtwPicture* picture;

    static constexpr std::size_t kBand = 8;
    // Offset from a cell to its neighbour nearer the starting corner.
    static constexpr std::ptrdiff_t kToStart = kForward ? -1 : 1;

    std::size_t RowOf(std::size_t i) const { return kForward ? i : rows - 1 - i; }
    std::size_t ColumnOf(std::size_t j) const { return kForward ? j : columns - 1 - j; }

    // The cell j columns and i rows from the starting corner; `local` holds
    // its row's distances. Inside the table (kInside) both neighbours
    // nearer the corner are known to be there.
    template <bool kInside>
    [[gnu::always_inline]] void Cell(std::size_t i, std::size_t j, const float* local) const {
        const std::size_t y = RowOf(i);
        const std::size_t x = ColumnOf(j);
        const bool hasRow = kInside || i > 0;
        const bool hasColumn = kInside || j > 0;
        const auto cell = static_cast<std::ptrdiff_t>(y * columns + x);
        const std::ptrdiff_t rowToStart = kToStart * static_cast<std::ptrdiff_t>(columns);
        const float d = local[x];

        // Along the pattern axis first, then the diagonal and the word
        // axis only when strictly cheaper: that decides equal costs.
        float cost = d;
        std::int32_t length = 0;
        std::ptrdiff_t from = 0;
        if (hasRow) {
            from = rowToStart;
        } else if (hasColumn) {
            from = kToStart;
        }
        if (from != 0) {
            cost = costs[cell + from] + d;
            if constexpr (kPicture) length = lengths[cell + from] + 1;
        }
        if (hasRow && hasColumn) {
            const std::ptrdiff_t diagonal = rowToStart + kToStart;
            const float candidate = costs[cell + diagonal] + diagonalFactor * d;
            if (candidate < cost) {
                cost = candidate;
                if constexpr (kPicture) length = lengths[cell + diagonal] + 1;
            }
        }
        if (hasColumn) {
            const float candidate = costs[cell + kToStart] + d;
            if (candidate < cost) {
                cost = candidate;
                if constexpr (kPicture) length = lengths[cell + kToStart] + 1;
            }
        }
        costs[cell] = cost;
        if constexpr (kPicture) {
            lengths[cell] = length;
            picture->local[y][x] = d;
            picture->mean[y][x] = cost / static_cast<float>(length + 1);
        }
    }

    // The rows first .. first + kRows - 1 from the starting corner, whose
    // distances are distances[r columns ..] in the table's column order.
    template <std::size_t kRows>
    void Band(std::size_t first, const float* distances) const {
        // A copy of its own, whose members no store into the table can
        // change, so that they stay in registers.
        const CostFill fill = *this;
        const auto edgeStep = [&](std::size_t t) {
            for (std::size_t r = 0; r < kRows; ++r)
                if (t >= r && t - r < columns)
                    fill.template Cell<false>(first + r, t - r, distances + r * columns);
        };
        // From step kRows on, every row of a band below the first has both
        // neighbours of each cell it takes, until the band's first row ends.
        std::size_t t = 0;
        for (; t < kRows || first == 0; ++t) {
            if (t + 1 >= columns + kRows) return;
            edgeStep(t);
        }
        for (; t < columns; ++t)
#pragma GCC unroll 8
            for (std::size_t r = 0; r < kRows; ++r)
                fill.template Cell<true>(first + r, t - r, distances + r * columns);
        for (; t + 1 < columns + kRows; ++t) edgeStep(t);
    }
};

// Fills `table` for the word of `frames` from `first` against `pattern`.
// The local distances of a band's rows are computed together, from the
// word's frames laid out element by element.
template <bool kPicture, bool kForward>
void FillCosts(const MetricsComputer& metrics, std::int32_t metric, const FrameTable& frames,
               std::int32_t first, const FloatTable& pattern, float diagonalFactor,
               DtwCostTable& table, DtwPicture* picture) {
    const auto columns = static_cast<std::size_t>(table.columns);
    const auto rows = static_cast<std::size_t>(table.rows);
    if (rows == 0 || columns == 0) return;
    const auto word = static_cast<std::size_t>(first);
    const std::size_t dimension = frames[word].size();
    for (std::size_t x = 0; x < columns; ++x)
        if (frames[word + x].size() != dimension) throw Failure(kUnequalDimensionsText);
    for (const std::vector<float>& frame : pattern)
        if (frame.size() != dimension) throw Failure(kUnequalDimensionsText);
    constexpr std::size_t kBlock = MetricsComputer::kColumnBlock;
    const std::size_t stride = (columns + kBlock - 1) / kBlock * kBlock;
    std::vector<float> elements(dimension * stride);
    for (std::size_t x = 0; x < columns; ++x)
        for (std::size_t i = 0; i < dimension; ++i) elements[i * stride + x] = frames[word + x][i];

    using Fill = CostFill<kPicture, kForward>;
    const Fill fill{rows, columns, diagonalFactor, table.cost.data(), table.length.data(), picture};
    std::vector<float> distances(Fill::kBand * columns);
    const auto band = [&](std::size_t i, std::size_t count) {
        const float* rowFrames[Fill::kBand];
        for (std::size_t r = 0; r < count; ++r) rowFrames[r] = pattern[fill.RowOf(i + r)].data();
        metrics.Distances(metric, rowFrames, count, dimension, elements.data(), stride, columns,
                          distances.data());
        if (metric == kSimilarityMetric)
            for (std::size_t k = 0; k < count * columns; ++k)
                distances[k] = LocalCost(metric, distances[k]);
    };
    std::size_t i = 0;
    for (; i + Fill::kBand <= rows; i += Fill::kBand) {
        band(i, Fill::kBand);
        fill.template Band<Fill::kBand>(i, distances.data());
    }
    // The last rows as one band.
    const std::size_t left = rows - i;
    if (left == 0) return;
    band(i, left);
    [&]<std::size_t... kRows>(std::index_sequence<kRows...>) {
        ((left == kRows + 1 ? fill.template Band<kRows + 1>(i, distances.data()) : void()), ...);
    }
    (std::make_index_sequence<Fill::kBand - 1>());
}

}  // namespace

float DynamicTimeWarping::FullDP(const MetricsComputer& metrics, const FrameTable& frames,
                                 std::int32_t first, std::int32_t length, const FloatTable& pattern,
                                 const DtwParameters& parameters, DtwPicture* picture) const {
    DtwCostTable& table = fullTable_;
    BuildCostTable(metrics, frames, first, length, pattern, parameters, table, picture);
    if (picture != nullptr) picture->trajectory.clear();
    // The trace runs back to the corner the table started from.
    const bool fromStart = parameters.direction == kFromWordStart;
    return TracePath(table, fromStart ? table.columns - 1 : 0, fromStart ? table.rows - 1 : 0,
                     parameters, picture);
}

void DynamicTimeWarping::BuildCostTable(const MetricsComputer& metrics, const FrameTable& frames,
                                        std::int32_t first, std::int32_t length,
                                        const FloatTable& pattern, const DtwParameters& parameters,
                                        DtwCostTable& table, DtwPicture* picture) const {
    if (parameters.direction != kFromWordStart && parameters.direction != kFromWordEnd)
        throw Failure(kUnknownDirection);
    const bool forward = parameters.direction == kFromWordStart;
    table.rows = static_cast<std::int32_t>(pattern.size());
    table.columns = length;
    const auto rows = pattern.size();
    const auto columns = static_cast<std::size_t>(length);
    // Every cell is written below, so the old contents need not be cleared.
    table.cost.resize(rows * columns);
    const auto fill = [&]<bool kPicture>() {
        if (forward) {
            FillCosts<kPicture, true>(metrics, parameters.metric, frames, first, pattern,
                                      parameters.diagonalFactor, table, picture);
        } else {
            FillCosts<kPicture, false>(metrics, parameters.metric, frames, first, pattern,
                                       parameters.diagonalFactor, table, picture);
        }
    };
    if (picture == nullptr) {
        table.length.clear();
        fill.template operator()<false>();
        return;
    }
    table.length.resize(rows * columns);
    picture->local.assign(rows, std::vector<float>(columns));
    picture->mean.assign(rows, std::vector<float>(columns));
    fill.template operator()<true>();
}

float DynamicTimeWarping::TracePath(const DtwCostTable& table, std::int32_t startX,
                                    std::int32_t startY, const DtwParameters& parameters,
                                    DtwPicture* picture) const {
    if (parameters.direction != kFromWordStart && parameters.direction != kFromWordEnd)
        throw Failure(kUnknownDirection);
    // A table built from the word's start is traced back to (0, 0); one built
    // from its end forward to the last cell.
    const bool backward = parameters.direction == kFromWordStart;
    const std::int32_t lastX = table.columns - 1;
    const std::int32_t lastY = table.rows - 1;
    const std::int32_t endX = backward ? 0 : lastX;
    const std::int32_t endY = backward ? 0 : lastY;

    std::int32_t x = startX;
    std::int32_t y = startY;
    float error = table.At(x, y);
    std::int32_t counted = 0;
    SlopeState slope;
    StepCandidates candidates;
    while (x != endX || y != endY) {
        // Inserted in this order, so that of equal costs the diagonal is
        // offered, then the step along the pattern axis.
        candidates.clear();
        if (backward) {
            if (x > 0) candidates[table.At(x - 1, y)] = kStepWordBack;
            if (y > 0) candidates[table.At(x, y - 1)] = kStepPatternBack;
            if (x > 0 && y > 0) candidates[table.At(x - 1, y - 1)] = kStepDiagonalBack;
        } else {
            if (x < lastX) candidates[table.At(x + 1, y)] = kStepWordForward;
            if (y < lastY) candidates[table.At(x, y + 1)] = kStepPatternForward;
            if (x < lastX && y < lastY) candidates[table.At(x + 1, y + 1)] = kStepDiagonalForward;
        }
        bool forced = false;
        const std::int32_t step =
            ChooseStep(table.rows, table.columns, x, y, candidates, slope, parameters, forced);
        // A corridor the chooser does not know yields no step; without this
        // the trace would stand still for ever.
        if (step == 0) throw Failure("DynamicTimeWarping: неподдерживаемый тип области границ");
        if (penalty == 0 || !forced) ++counted;
        x += kStepMoves[step].dx;
        y += kStepMoves[step].dy;
        error += table.At(x, y);
        if (picture != nullptr) {
            // The local distances are the ones the table builder wrote.
            const float distance =
                picture->local[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            picture->trajectory.push_back(TractP{y, x, distance, {}});
        }
    }

    switch (parameters.errorNorm) {
        case kBySumOfLengths:
            return error / static_cast<float>(table.columns + table.rows);
        case kByPathLength:
            return counted == 0 ? 1000000000.0f : error / static_cast<float>(counted);
        default:
            return error;
    }
}

std::int32_t DynamicTimeWarping::ChooseStep(std::int32_t rows, std::int32_t columns, std::int32_t x,
                                            std::int32_t y, const StepCandidates& candidates,
                                            SlopeState& slope, const DtwParameters& parameters,
                                            bool& forced) const {
    std::int32_t step = 0;
    switch (parameters.boundType) {
        case kParallelogram: {
            const std::int32_t halfWidth = parameters.offsetR;
            if (halfWidth < 0 || halfWidth >= columns)
                throw Failure(
                    "DynamicalTimeWarping: неправильное смещение полосы по оси реализации");
            if (parameters.offsetS < 0 || parameters.offsetS >= rows)
                throw Failure("DynamicalTimeWarping: неправильное смещение полосы по оси эталона");
            // The band of the given half width around the straight line from
            // corner to corner.
            const float k = static_cast<float>(columns) / static_cast<float>(rows);
            const auto width = static_cast<float>(halfWidth);
            step = FirstAdmissible(
                candidates, x, y,
                [&](std::int32_t tx, std::int32_t ty) {
                    const float centre = static_cast<float>(ty) * k;
                    const auto column = static_cast<float>(tx);
                    return centre - width <= column && column <= centre + width;
                },
                forced);
            break;
        }
        case kRhombus: {
            const float upperStart = parameters.kStartU;
            const float lowerStart = parameters.kStartL;
            const float upperEnd = parameters.kFinishU;
            const float lowerEnd = parameters.kFinishL;
            if (upperStart < 0.0f || lowerStart < 0.0f || upperEnd < 0.0f || lowerEnd < 0.0f ||
                upperStart < lowerStart || upperEnd > lowerEnd)
                throw Failure(
                    "DynamicalTimeWarping: неправильные коэффициенты прямых у сторон ромба "
                    "ограничения");
            const auto lastX = static_cast<float>(columns - 1);
            const std::int32_t lastY = rows - 1;
            step = FirstAdmissible(
                candidates, x, y,
                [&](std::int32_t tx, std::int32_t ty) {
                    const auto column = static_cast<float>(tx);
                    const auto row = static_cast<float>(ty);
                    const auto rowsLeft = static_cast<float>(lastY - ty);
                    return column <= upperStart * row && column >= lowerStart * row &&
                           column <= lastX - upperEnd * rowsLeft &&
                           column >= lastX - lowerEnd * rowsLeft;
                },
                forced);
            break;
        }
        case kNoCorridor:
            if (!candidates.empty()) step = candidates.begin()->second;
            break;
        default:
            break;
    }

    if (parameters.tiltBoundType == kSlopeLimit) {
        if (parameters.tiltT <= 0 || parameters.tiltF < 0)
            throw Failure("DynamicTimeWarping: неправдоподобные значения ограничения наклона");
        if (slope.forcedLeft != 0 ||
            (step == slope.lastStep && slope.repeats == parameters.tiltT)) {
            // Replace the step by the first diagonal at or after its place in
            // cost order. With f = 0 the count of diagonals left goes below 0
            // and stays non-zero, so every later step is pushed to a diagonal.
            forced = true;
            bool reached = false;
            for (const auto& [cost, code] : candidates) {
                if (code == step) reached = true;
                if (!reached) continue;
                if (slope.forcedLeft == 0) {
                    slope.forcedLeft = parameters.tiltF;
                    slope.repeats = 0;
                }
                if (IsDiagonal(code)) {
                    step = code;
                    --slope.forcedLeft;
                    break;
                }
            }
        } else if (step == slope.lastStep) {
            ++slope.repeats;
        } else {
            slope.lastStep = step;
            slope.repeats = 1;
        }
    }
    return step;
}

#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "console/frame_table.h"
#include "console/progress.h"
#include "spectral/metrics_computer.h"
#include "speech/stage_objects.h"

class FVPatternList;
class MetricsComputer;
class SpeechFileList;
class Workspace;

// `DTWTypes`, `DTWSrcTypes`, `DTWBoundTypes`, `DTWTiltBoundType`,
// `DTWDirectionType` and `DTWNormalizeType` codes.
inline constexpr std::int32_t kFullDp = 1;
inline constexpr std::int32_t kRawSource = 1;
inline constexpr std::int32_t kGlobalMaxSource = 2;
inline constexpr std::int32_t kWordMaxSource = 3;
inline constexpr std::int32_t kParallelogram = 1;
inline constexpr std::int32_t kRhombus = 2;
inline constexpr std::int32_t kNoCorridor = 3;
inline constexpr std::int32_t kNoSlopeLimit = 1;
inline constexpr std::int32_t kSlopeLimit = 2;
inline constexpr std::int32_t kFromWordStart = 1;
inline constexpr std::int32_t kFromWordEnd = 2;
inline constexpr std::int32_t kBySumOfLengths = 1;
inline constexpr std::int32_t kByPathLength = 2;

// The parameters of one recognition run, in the order the run takes them.
struct DtwParameters {
    std::int32_t hypothesisCount = 1;  // hypotheses kept per word
    std::int32_t scheme = kFullDp;     // a DTWTypes code
    std::int32_t source = kRawSource;  // a DTWSrcTypes code
    std::int32_t metric = 1;           // a MetricsTypes code
    float diagonalFactor = 1.0f;       // factor on the local distance of a diagonal step
    float alfa = 1.0f;                 // parameter a of metric 4
    std::int32_t boundType = kNoCorridor;
    std::int32_t offsetR = 10;  // parallelogram half width along the word axis, frames
    std::int32_t offsetS = 10;  // parallelogram offset along the pattern axis (range only)
    float kStartU = 2.0f;       // rhombus slopes: upper and lower from the start,
    float kStartL = 0.5f;       // upper and lower through the end
    float kFinishU = 0.5f;
    float kFinishL = 0.5f;
    std::int32_t tiltBoundType = kNoSlopeLimit;
    std::int32_t tiltT = 3;  // equal steps after which the slope limit acts
    std::int32_t tiltF = 3;  // diagonal steps the slope limit then demands
    std::int32_t direction = kFromWordStart;
    std::int32_t errorNorm = kBySumOfLengths;
    bool visualise = false;  // keep matrices and path of each hypothesis
};

// What a visualising comparison keeps: rows are pattern frames, columns word
// frames (from the word's first frame).
struct DtwPicture {
    FloatTable local;                // local distances
    FloatTable mean;                 // accumulated cost over the path's cells
    std::vector<TractP> trajectory;  // one point per step of the traced path
};

// Accumulated costs and path lengths over the word x pattern grid, row by
// row (pattern frame y, word frame x).
struct DtwCostTable {
    std::int32_t rows = 0;     // P, pattern frames
    std::int32_t columns = 0;  // L, word frames
    // A table of a huge page or more lies on huge pages (BuildCostTable).
    std::vector<float, FrameAllocator<float>> cost;
    std::vector<std::int32_t> length;  // filled only when visualising

    float At(std::int32_t x, std::int32_t y) const {
        return cost[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
                    static_cast<std::size_t>(x)];
    }
};

// Step codes of the trace: (word frame, pattern frame) moves.
inline constexpr std::int32_t kStepWordForward = 1;      // (+1, 0)
inline constexpr std::int32_t kStepPatternBack = 2;      // (0, -1)
inline constexpr std::int32_t kStepPatternForward = 3;   // (0, +1)
inline constexpr std::int32_t kStepWordBack = 4;         // (-1, 0)
inline constexpr std::int32_t kStepDiagonalForward = 6;  // (+1, +1)
inline constexpr std::int32_t kStepDiagonalBack = 7;     // (-1, -1)
inline constexpr std::int32_t kNoPreviousStep = 8;       // what the slope limit starts from
inline constexpr std::int32_t kStepKnightPattern = 9;    // (+1, +2)
inline constexpr std::int32_t kStepKnightWord = 10;      // (+2, +1)

// The (word frame, pattern frame) move of each step code 0 to 10.
struct StepMove {
    std::int32_t dx;
    std::int32_t dy;
};
inline constexpr StepMove kStepMoves[] = {{0, 0}, {1, 0},   {0, -1}, {0, 1}, {-1, 0}, {1, -1},
                                          {1, 1}, {-1, -1}, {-1, 1}, {1, 2}, {2, 1}};

// `DTWTypes` codes of the local searches.
inline constexpr std::int32_t kLocalSearchIII = 2;
inline constexpr std::int32_t kLocalSearchS = 3;
inline constexpr std::int32_t kLocalSearchI = 4;
inline constexpr std::int32_t kLocalSearchII = 5;
inline constexpr std::int32_t kLocalSearchIV = 6;
inline constexpr std::int32_t kLocalSearchV = 7;

// The local cost of a word frame against a pattern frame from their value
// under `metric`. The paths and the ranking seek the smallest cost; the
// similarity (metric 4) is 1 for equal frames and falls as they move apart,
// so its cost is 1 - similarity.
inline float LocalCost(std::int32_t metric, float value) {
    return metric == kSimilarityMetric ? 1.0f - value : value;
}

// The error of a local search that is left without a move before the last
// cell: it ranks after every comparison that ended.
inline constexpr float kDeadEndError = 999999.0f;

// The slope limit's state along one path.
struct SlopeState {
    std::int32_t repeats = 0;
    std::int32_t lastStep = kNoPreviousStep;
    std::int32_t forcedLeft = 0;  // diagonals still to be forced
};

// One compared pattern of a word: its index in the pattern list and its error.
struct PatternError {
    std::size_t pattern = 0;
    float error = 0.0f;
};

// Orders a word's compared patterns into hypotheses: smallest error first,
// equal errors in comparison order. An error that is NaN or infinite (from
// values that overflowed) ranks after every finite one, whatever its sign,
// and such errors keep their comparison order.
void RankByError(std::vector<PatternError>& errors);

// Candidate steps ordered by cost; a later candidate of exactly the same cost
// replaces the earlier one. A step offers at most five, so they are kept in
// place, sorted as they come, without a node per candidate.
class StepCandidates {
  public:
    using Candidate = std::pair<float, std::int32_t>;  // cost, step code

    StepCandidates() = default;
    // Of equal costs the first is kept, as an ordered map's list does.
    StepCandidates(std::initializer_list<Candidate> candidates) {
        for (const auto& [cost, code] : candidates)
            if (!Has(cost)) (*this)[cost] = code;
    }
    // The code of the candidate of this cost, added (as 0) if there is none.
    std::int32_t& operator[](float cost) {
        Candidate* place =
            std::find_if(begin(), end(), [&](const Candidate& c) { return !(c.first < cost); });
        if (place != end() && !(cost < place->first)) return place->second;
        if (size_ == kMost) throw std::length_error("StepCandidates: more than eight steps");
        std::move_backward(place, end(), end() + 1);
        ++size_;
        *place = {cost, 0};
        return place->second;
    }
    void clear() { size_ = 0; }
    bool empty() const { return size_ == 0; }
    Candidate* begin() { return items_.data(); }
    Candidate* end() { return items_.data() + size_; }
    const Candidate* begin() const { return items_.data(); }
    const Candidate* end() const { return items_.data() + size_; }

  private:
    bool Has(float cost) const {
        return std::any_of(begin(), end(), [&](const Candidate& c) {
            return !(c.first < cost) && !(cost < c.first);
        });
    }

    static constexpr std::size_t kMost = 8;
    std::array<Candidate, kMost> items_{};
    std::size_t size_ = 0;
};

// Recognises the words of a speech file by warping each word, cut out of a
// feature object by a word-borders object, against every word pattern of a
// pattern list, and keeps the best patterns of each word as its hypotheses.
// The parameters below are the ones the "set dtw" commands change.
class DynamicTimeWarping {
  public:
    // Checks the inputs, describes the run in `hypothesis`, compares every
    // word with every pattern and stores each word's best `hypothesisCount`
    // patterns, smallest normalised error first. Every refusal comes before
    // `hypothesis` changes. A word that cannot be compared under the
    // parameters (shorter than the corridor) gets no hypotheses; the texts
    // returned say which words and why, the other words are recognised.
    std::vector<std::string> Recognize(const Feature& feature, const WordBorders& borders,
                                       const FVPatternList& patterns, Hypothesis& hypothesis,
                                       MetricsComputer& metrics, ProgressController* controller,
                                       const DtwParameters& parameters);

    // Recognises every file of `list` against pattern list `patternListIndex`
    // by typed commands: per file a new hypothesis object, then the
    // recognition line `recognizeWords` (e.g. "general" or "dtw featureng")
    // on the file's last feature object and last word-borders object.
    void RecognizeList(Workspace& workspace, const SpeechFileList& list, std::int32_t listIndex,
                       std::int32_t patternListIndex, const std::string& recognizeWords,
                       std::int32_t hypothesisCount, std::int32_t metric, std::int32_t boundType,
                       std::int32_t tiltBoundType, std::int32_t direction,
                       std::int32_t errorNorm) const;

    // The full dynamic-programming comparison of word frames first ..
    // first + length - 1 of `frames` with `pattern`: its normalised error.
    // `picture` (non-null only when visualising) receives the matrices, sized
    // pattern frames x length, and the path.
    float FullDP(const MetricsComputer& metrics, const FrameTable& frames, std::int32_t first,
                 std::int32_t length, const FloatTable& pattern, const DtwParameters& parameters,
                 DtwPicture* picture) const;

    // The greedy local searches: one path from the first frames of word and
    // pattern to their last frames, each step chosen by a look-ahead cost
    // under the corridor and the slope limit. Parameters and result as
    // FullDP.
    float LocalSearchI(const MetricsComputer& metrics, const FrameTable& frames, std::int32_t first,
                       std::int32_t length, const FloatTable& pattern,
                       const DtwParameters& parameters, DtwPicture* picture) const;
    float LocalSearchII(const MetricsComputer& metrics, const FrameTable& frames,
                        std::int32_t first, std::int32_t length, const FloatTable& pattern,
                        const DtwParameters& parameters, DtwPicture* picture) const;
    float LocalSearchIII(const MetricsComputer& metrics, const FrameTable& frames,
                         std::int32_t first, std::int32_t length, const FloatTable& pattern,
                         const DtwParameters& parameters, DtwPicture* picture) const;
    float LocalSearchIV(const MetricsComputer& metrics, const FrameTable& frames,
                        std::int32_t first, std::int32_t length, const FloatTable& pattern,
                        const DtwParameters& parameters, DtwPicture* picture) const;
    float LocalSearchV(const MetricsComputer& metrics, const FrameTable& frames, std::int32_t first,
                       std::int32_t length, const FloatTable& pattern,
                       const DtwParameters& parameters, DtwPicture* picture) const;
    // The walk with its own band of half widths offsetR (word axis) and
    // offsetS (pattern axis) that ends on the second-to-last pattern frame;
    // its error is over the steps taken inside the band, -1 when none was.
    // Corridor kind, slope limit and normalisation play no part.
    float LocalSearchS(const MetricsComputer& metrics, const FrameTable& frames, std::int32_t first,
                       std::int32_t length, const FloatTable& pattern,
                       const DtwParameters& parameters, DtwPicture* picture) const;
    // The comparison of DP scheme `parameters.scheme` (a DTWTypes code).
    float Compare(const MetricsComputer& metrics, const FrameTable& frames, std::int32_t first,
                  std::int32_t length, const FloatTable& pattern, const DtwParameters& parameters,
                  DtwPicture* picture) const;

    // Re-ranks a word's hypotheses (best first, each with the recognition
    // trajectory of a visualising run): the pattern of the current choice
    // is warped against each other hypothesis's pattern, and on the
    // stretches where the two differ the hypothesis whose trajectory has the
    // smaller mean local distance becomes the choice, which then moves to
    // the front. Marks the trajectory points it scored.
    void Refine(const MetricsComputer& metrics, std::vector<Assumpt>& hypotheses,
                const FVPatternList& patterns, const DtwParameters& parameters) const;

    // Fills `table` with the accumulated costs from the starting corner of
    // `direction`; with `picture`, also the local distances, path lengths and
    // mean costs.
    void BuildCostTable(const MetricsComputer& metrics, const FrameTable& frames,
                        std::int32_t first, std::int32_t length, const FloatTable& pattern,
                        const DtwParameters& parameters, DtwCostTable& table,
                        DtwPicture* picture) const;

    // Traces one path through `table` from (startX, startY) to the other
    // corner and returns its normalised error: the sum of the accumulated
    // costs of every cell of the path.
    float TracePath(const DtwCostTable& table, std::int32_t startX, std::int32_t startY,
                    const DtwParameters& parameters, DtwPicture* picture) const;

    // Chooses among `candidates` the step from (x, y) under the corridor and
    // the slope limit. Sets `forced` when the step is not the cheapest or is
    // demanded by the slope limit; the result is 0 for an unknown corridor.
    std::int32_t ChooseStep(std::int32_t rows, std::int32_t columns, std::int32_t x, std::int32_t y,
                            const StepCandidates& candidates, SlopeState& slope,
                            const DtwParameters& parameters, bool& forced) const;

    float diagonalRate = 1.0f;  // factor on the local distance of a diagonal step
    std::int32_t offsetR = 10;  // parallelogram half width along the word axis, frames
    std::int32_t offsetS = 10;  // parallelogram offset along the pattern axis
    float kStartU = 2.0f;       // rhombus: upper slope from the start
    float kStartL = 0.5f;       // lower slope from the start
    float kFinishU = 0.5f;      // upper slope through the end
    float kFinishL = 0.5f;      // lower slope through the end
    std::int32_t tiltT = 3;     // equal steps after which the slope limit acts
    std::int32_t tiltF = 3;     // diagonal steps the slope limit then demands
    // 1: steps forced by a limit do not count in the path length. Off until
    // set.
    std::int32_t penalty = 0;
    std::int32_t hypothesisCount = 0;  // of the last run

    // Used by the general recognition commands.
    std::int32_t dtwType = 1;    // scheme, a DTWTypes code
    std::int32_t srcType = 1;    // feature source, a DTWSrcTypes code
    bool saveVideogram = false;  // keep each hypothesis's matrices and path

    // Of the last run; 0 before the first.
    std::int32_t metric = 0;
    std::int32_t boundType = 0;
    std::int32_t tiltBoundType = 0;
    std::int32_t direction = 0;
    std::int32_t errorNorm = 0;

    // Refinement of the ranking after the warping.
    std::int32_t refineHypChoose = 1;     // a DTWRefiningHChooseTypes code
    std::int32_t refineMechanism = 1;     // a DTWRefiningMechanismTypes code
    std::int32_t refineAreaChoose = 1;    // a DTWRefiningAreaChooseTypes code
    std::int32_t refineThresholdDef = 1;  // a DTWRefiningTresholdDefTypes code
    bool refining = false;                // refine after the ranking

    AProgress progress{"динамическое искажение времени", 2};

  private:
    // FullDP's table, kept so that a run of comparisons reuses its memory
    // instead of writing fresh pages for each.
    mutable DtwCostTable fullTable_;
};

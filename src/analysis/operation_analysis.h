#pragma once

#include <cstdint>
#include <vector>

#include "console/progress.h"

class AcousticEventCB;
class SpeechFile;
class SpeechFileList;
class Workspace;

// Finds acoustic events in the samples of a speech file by chains of
// operators and functionals: each event of an acoustic-event codebook is a
// chain of productions whose operators turn the samples (or earlier
// outputs) into new vectors and whose functional reports the positions at
// which the event occurs.
//
// An input shorter than an operation's window (or empty, for the
// differentiation and the crossings) gives an empty output and no positions.
class OperationAnalysis {
  public:
    using Vector = std::vector<float>;
    using Positions = std::vector<std::int32_t>;

    // Fills event sequence `sequenceIndex` of `file` with the (event,
    // position) pairs of every event of `codebook`, ordered by position and
    // then event. The sequence changes only when the whole analysis
    // succeeded.
    void Eventize(SpeechFile& file, std::int32_t sequenceIndex,
                  const AcousticEventCB& codebook) const;

    // Gives every speech file of `list` (index `listIndex`) a new event
    // sequence "events" and fills it with the events of codebook
    // `codebookIndex` of codebook list `apsListIndex`, each step a typed
    // command; a file whose step fails is left and the next one follows.
    void EventizeList(Workspace& workspace, const SpeechFileList& list, std::int32_t listIndex,
                      std::int32_t apsListIndex, std::int32_t codebookIndex) const;

    // Operators: each replaces `out` with its values.
    static void Multiply(const Vector& a, const Vector& b, Vector& out);
    static void WeightedSum(const Vector& a, float p0, const Vector& b, float p1, Vector& out);
    static void Differentiate(const Vector& a, Vector& out);
    static void MovingMedian(const Vector& a, std::int32_t window, Vector& out);
    static void Clip(const Vector& a, Vector& out);
    static void MovingAverage(const Vector& a, std::int32_t window, Vector& out);

    // Functionals: each replaces `positions` with the ascending positions
    // in `x` that it reports.
    static void SegmentMaxima(const Vector& x, std::int32_t window, Positions& positions);
    static void SegmentMinima(const Vector& x, std::int32_t window, Positions& positions);
    static void RisingCrossings(const Vector& x, float threshold, Positions& positions);
    static void FallingCrossings(const Vector& x, float threshold, Positions& positions);

    AProgress progress{"вычисление операторов и функционалов", 2};
};

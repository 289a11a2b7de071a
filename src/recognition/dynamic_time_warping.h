#pragma once

#include <cstdint>

#include "console/progress.h"

// Recognises the words of a speech file by warping each against every word
// pattern of a pattern list. The parameters below are the ones the "set dtw"
// commands change.
class DynamicTimeWarping {
  public:
    // Handed to every recognition run.
    float DiagonalRate = 1.0f;  // extra factor on the local distance of a diagonal step
    std::int32_t OffsetR = 10;  // corridor offset along the realisation, frames
    std::int32_t OffsetS = 10;  // corridor offset along the pattern, frames
    float KStartU = 2.0f;       // slope of the upper bounding line at the start
    float KStartL = 0.5f;       // slope of the lower bounding line at the start
    float KFinishU = 0.5f;      // slope of the upper bounding line at the finish
    float KFinishL = 0.5f;      // slope of the lower bounding line at the finish
    std::int32_t TiltT = 3;     // equal steps after which the slope constraint acts
    std::int32_t TiltF = 3;     // diagonal steps the slope constraint then demands

    // 1: steps forced by a bound do not count in the path length. Off until
    // set.
    std::int32_t Penalty = 0;

    // Used by the general recognition commands.
    std::int32_t Type = 1;       // scheme, a DTWTypes code
    std::int32_t Src = 1;        // feature source, a DTWSrcTypes code
    bool SaveVideogram = false;  // keep each hypothesis's distance matrices and path

    // Refinement of the ranking after the warping.
    std::int32_t RHChoose = 1;  // hypotheses to refine, a DTWRefiningHChooseTypes code
    std::int32_t RMech = 1;     // mechanism, a DTWRefiningMechanismTypes code
    std::int32_t RAreaC = 1;    // areas to refine, a DTWRefiningAreaChooseTypes code
    std::int32_t RTresh = 1;    // threshold, a DTWRefiningTresholdDefTypes code
    bool Refining = false;      // refine after the warping

    AProgress progress{"динамическое искажение времени", 2};
};

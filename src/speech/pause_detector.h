#pragma once

#include <cstdint>

#include "console/progress.h"

// Finds the word borders of a speech file from its energy and level-crossing
// contours. The parameters below are the ones the "set borderdetect" commands
// change; the general detection takes them from here.
class PauseDetector {
  public:
    float ETreshold = 2.0f;          // trigger threshold, a multiple of the noise level
    std::int32_t MinWordLen = 100;   // shortest speech segment that counts as a word, ms
    std::int32_t MaxPauseLen = 200;  // longest closure inside a word, ms
    std::int32_t NoiseETime = 100;   // length of the noise estimate, ms
    std::int32_t NoisePass = 100;    // noise skipped before the estimate, ms
    float ZeroTresh = 90.0f;         // level-crossing threshold
    std::int32_t DetectMean = 2;     // detection method, a DBMeans code
    std::int32_t EIndex = -1;        // energy contour of the file to use; -1 none chosen
    std::int32_t ZIndex = -1;        // level-crossing contour of the file to use; -1 none chosen
    std::int32_t ExtLen = 30;        // widening of a word on both sides, ms

    AProgress progress{"расчет границ слов", 1};
};

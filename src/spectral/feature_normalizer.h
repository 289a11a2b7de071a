#pragma once

#include <cstdint>

#include "console/progress.h"

// Normalises the band-filter vectors of a feature. The parameters below are
// the ones the "set featurenorm" commands change; the general normalisation
// takes them from here and checks them when it runs.
class FeatureNormalizer {
  public:
    std::int32_t type = 3;      // normalisation, a FeatureNormTypes code
    std::int32_t bindex = -1;   // word borders of the file to normalise within; -1 none chosen
    std::int32_t metric = 2;    // MetricsTypes code measuring a vector for unit length
    std::int32_t isrenorm = 0;  // not 0: the result is multiplied by renorm
    std::int32_t renorm = 1;    // re-normalisation factor
    bool tozero = false;        // unit length zeroes the vectors outside the speech segments
    bool normint = false;       // unit length computes in integers

    AProgress progress{"нормирование ВП", 2};
};

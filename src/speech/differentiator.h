#pragma once

#include <cstdint>

#include "console/progress.h"

// Computes the symmetric difference of a chosen order of a speech file's
// samples.
class Differentiator {
  public:
    std::int32_t Order = 0;  // order of the last run; the feature-origin file records it

    AProgress progress{"дифференцирование сигнала", 1};
};

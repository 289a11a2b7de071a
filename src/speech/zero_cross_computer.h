#pragma once

#include <cstdint>

#include "console/progress.h"

// Computes the level-crossing contour of differentiated samples. The
// parameters below are the ones the "set zerocompute" commands change; the
// general computation takes them from here.
class ZeroCrossComputer {
  public:
    std::int32_t ComputeMean = 1;  // counting method, a ZCMeans code
    std::int32_t NoiseTime = 100;  // length of the noise measurement, ms
    std::int32_t Window = 128;     // window length, samples
    std::int32_t Step = 30;        // frame step, units of 100 us
    std::int32_t NoisePass = 100;  // transient skipped before the noise measurement, ms

    AProgress progress{"расчет пересечений уровня", 1};
};

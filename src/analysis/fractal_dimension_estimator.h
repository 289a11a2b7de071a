#pragma once

#include <cstdint>

#include "console/progress.h"

// Estimates the fractal dimension of a signal over sliding windows.
class FractalDimensionEstimator {
  public:
    std::int32_t FracDimType = 1;  // estimate, a FractalDimensionTypes code
    std::int32_t FracDimSrc = 1;   // signal, a FractalEstimatorSources code
    std::int32_t Window = 1024;    // window length, samples
    std::int32_t Step = 50;        // distance between two window starts, samples

    AProgress progress{"вычисление фрактальной размерности", 2};
};

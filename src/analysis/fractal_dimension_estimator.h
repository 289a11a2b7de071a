#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "console/progress.h"

class Workspace;

// Estimates the fractal dimension of a signal over sliding windows.
class FractalDimensionEstimator {
  public:
    // Fills a fractal-dimension object from a signal, by the source code:
    // 1 speech: `list` a speech-file list, `source` a file of it, `target`
    //   a fractal-dimension object of that file (`owner` unused);
    // 2 time series: `list` a time-series list, `source` a series of it,
    //   `target` one of the series' objects (`owner` unused);
    // 3 differentiated speech: `list` a speech-file list, `owner` a file of
    //   it, `source` one of the file's differences, `target` one of the
    //   file's objects.
    // Every check comes before the target changes; failures throw the
    // texts the command prints.
    void Fractalize(Workspace& workspace, std::int32_t list, std::int32_t owner,
                    std::int32_t source, std::int32_t target, ProgressController* controller);

    // Appends to `estimates` the Hurst exponent, by rescaled range, of each
    // window of `x` that starts at 0, Step, 2 Step, ... below x.size() -
    // Window - 1. The parameters must have passed the checks of Fractalize.
    void EstimateHurst(std::span<const float> x, std::vector<float>& estimates,
                       ProgressController* controller);

    std::int32_t FracDimType = 1;  // estimate, a FractalDimensionTypes code
    std::int32_t FracDimSrc = 1;   // signal, a FractalEstimatorSources code
    std::int32_t Window = 1024;    // window length, samples
    std::int32_t Step = 50;        // distance between two window starts, samples

    AProgress progress{"вычисление фрактальной размерности", 2};
};

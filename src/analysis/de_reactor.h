#pragma once

#include <cstdint>

#include "console/progress.h"

// A system of differential equations (the Lorenz attractor) and the
// coordinate of it that goes into a time series.
class DEReactor {
  public:
    float Sigma = 10.0f;
    float B = 2.0f;
    float R = 28.0f;
    std::int32_t Type = 1;   // the system, a DiffModelsTypes code
    std::int32_t Coord = 1;  // coordinate written to the series, a SystemCoordinates code

    AProgress progress{"моделирование систем", 2};
};

#pragma once

#include <cstdint>

#include "console/progress.h"

class TimeSeries;

// A system of differential equations (the Lorenz attractor) and the
// coordinate of it that goes into a time series.
class DEReactor {
  public:
    // The time step and the number of samples of Integrate.
    static constexpr double kTimeStep = 0.01;
    static constexpr std::int32_t kSampleCount = 10000;

    // Replaces the series' samples with the chosen coordinate of the Lorenz
    // system dx/dt = Sigma (y - x), dy/dt = x (R - z) - y, dz/dt = x y - B z,
    // integrated by the classical fourth-order Runge-Kutta method from
    // (1, 1, 1): the state at times 0, kTimeStep, 2 kTimeStep, ...; deletes
    // its fractal-dimension objects and describes the model in its
    // algorithm text. Any parameters integrate: where the coordinate leaves
    // the float range (inf or NaN) the series ends, holding fewer than
    // kSampleCount samples, all finite. A type or coordinate that names
    // nothing is refused before the series changes. `controller` is not
    // used.
    void Integrate(TimeSeries& series, ProgressController* controller);

    float Sigma = 10.0f;
    float B = 2.0f;
    float R = 28.0f;
    std::int32_t Type = 1;   // the system, a DiffModelsTypes code
    std::int32_t Coord = 1;  // coordinate written to the series, a SystemCoordinates code

    AProgress progress{"моделирование систем", 2};
};

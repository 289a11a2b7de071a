#pragma once

#include <array>
#include <cstdint>

// Produces the weighting windows of the framed computations.
class WindowGenerator {
  public:
    WindowGenerator();

    // The integer Hanning window of the microcontroller, in 15-bit fixed
    // point, sampled at the middle of each of its 256 cells: symmetric and
    // never 0.
    std::array<std::int16_t, 256> Table{};
};

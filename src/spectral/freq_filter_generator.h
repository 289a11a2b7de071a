#pragma once

#include <array>
#include <cstdint>

// Turns one band into weights over consecutive spectrum values.
class FreqFilterGenerator {
  public:
    FreqFilterGenerator();

    // The microcontroller's 16-bit filter weights, indexed by spectrum value:
    // positions 0 to 127 the table of the even bands, 128 to 255 the table of
    // the odd bands.
    std::array<std::int16_t, 256> Weights{};
};

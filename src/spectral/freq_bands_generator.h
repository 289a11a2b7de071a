#pragma once

#include <cstdint>
#include <vector>

// Holds three fixed band scales and hands out the first bands of one. Both
// tables are indexed by scale code minus 1: bark, mel, and the
// microcontroller's.
class FreqBandsGenerator {
  public:
    FreqBandsGenerator();

    // Bark and mel: centre in Hz. Microcontroller: first spectrum index.
    std::vector<std::vector<std::int32_t>> centres;
    // Bark and mel: width in Hz. Microcontroller: last spectrum index, negative
    // for the bands that use the second weight table.
    std::vector<std::vector<std::int32_t>> widths;
};

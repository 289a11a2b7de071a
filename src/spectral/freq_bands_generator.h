#pragma once

#include <cstdint>
#include <vector>

// `FreqBandsTypes` codes.
inline constexpr std::int32_t kBarkScale = 1;
inline constexpr std::int32_t kMelScale = 2;
inline constexpr std::int32_t kMicrocontrollerScale = 3;

// Holds three fixed band scales and hands out the first bands of one. Both
// tables are indexed by scale code minus 1: bark, mel, and the
// microcontroller's.
class FreqBandsGenerator {
  public:
    FreqBandsGenerator();

    // Replaces `bandCentres` and `bandWidths` with the `count` lowest bands of
    // scale `type`. Too many bands for the scale, or an unknown scale, throw
    // a Failure and leave both empty.
    void GenerateBands(std::vector<std::int32_t>& bandCentres,
                       std::vector<std::int32_t>& bandWidths, std::int32_t count,
                       std::int32_t type) const;

    // Bark and mel: centre in Hz. Microcontroller: first spectrum index.
    std::vector<std::vector<std::int32_t>> centres;
    // Bark and mel: width in Hz. Microcontroller: last spectrum index, negative
    // for the bands that use the second weight table.
    std::vector<std::vector<std::int32_t>> widths;
};

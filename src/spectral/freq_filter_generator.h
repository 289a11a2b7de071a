#pragma once

#include <array>
#include <cstdint>
#include <vector>

// `FreqFilterTypes` codes.
inline constexpr std::int32_t kHermanskyFilter = 1;
inline constexpr std::int32_t kRectangularFilter = 2;
inline constexpr std::int32_t kMicrocontrollerFilter = 3;

// The refusal of a band that reaches past the values of a spectrum frame.
inline constexpr const char* kOutsideSpectrumText =
    "FreqFilterGenerator: полоса выходит за пределы спектра";

// Turns one band into weights over consecutive spectrum values.
class FreqFilterGenerator {
  public:
    // Entries of each microcontroller weight table.
    static constexpr std::size_t kTableSize = 128;

    FreqFilterGenerator();

    // Replaces `weights` with the filter of one band (`centre`, `width` as the
    // band generator gives them) of shape `type`, covering the spectrum
    // values `first` to `last` inclusive; `step` is the frequency in Hz
    // between neighbouring values and `count` the values in a frame. An
    // implausible step or count, a band that does not fit the frame or the
    // weight tables, or an unknown shape throw a Failure and leave `weights`
    // empty.
    void GenerateFilter(std::vector<float>& weights, std::int32_t& first, std::int32_t& last,
                        float step, std::int32_t centre, std::int32_t width, std::int32_t count,
                        std::int32_t type) const;

    // The microcontroller's 16-bit filter weights, indexed by spectrum value:
    // table 0 for the even bands, table 1 for the odd bands.
    std::array<std::array<std::int16_t, kTableSize>, 2> mcWeights{};
};

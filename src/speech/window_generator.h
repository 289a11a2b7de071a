#pragma once

#include <array>
#include <cstdint>
#include <vector>

// `WindowTypes` codes.
inline constexpr std::int32_t kHammingWindow = 1;
inline constexpr std::int32_t kRectangularWindow = 2;
inline constexpr std::int32_t kHanningWindow = 3;
inline constexpr std::int32_t kIntegerHanningWindow = 4;

// Produces the weighting windows of the framed computations.
class WindowGenerator {
  public:
    WindowGenerator();

    // Empties `window`, then fills it with the `length` weights of window
    // kind `kind` (a WindowTypes code). Hamming and Hanning are the periodic
    // forms (the cosine's period is `length`); a length of 0 or less gives
    // no weights. The integer window takes only its own length, 256, and
    // gives its table entries unscaled.
    void Generate(std::vector<float>& window, std::int32_t length, std::int32_t kind) const;

    // The integer Hanning window of the microcontroller, in 15-bit fixed
    // point, sampled at the middle of each of its 256 cells: symmetric and
    // never 0.
    std::array<std::int16_t, 256> Table{};
};

#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/progress.h"

// Turns frames of a speech signal into Fourier spectra by one of five
// interchangeable transforms. Two of its paths reproduce the integer
// arithmetic of the 8-bit microcontroller: a fixed-point DFT over a 16-bit
// sine table with a logarithm look-up table, and integer windowing.
class FFTComputer {
  public:
    // Capacity of each column of the logarithm table.
    static constexpr std::size_t kLogCapacity = 65536;

    FFTComputer();

    // Fills the order-q twiddle tables: cos and -sin of 2 pi i / 2^q for the
    // lower half, by a rotation recurrence; the upper half stays 0.
    void BuildTwiddleTables(std::int32_t order);

    std::int32_t orderCount = 12;  // twiddle tables are built for orders 0 .. orderCount - 1
    std::int32_t intConv = 0;      // not 0: frames are windowed in 16-bit integers
    // 32767 sin(2 pi (i + 1/2) / 256), truncated toward zero.
    std::array<std::int16_t, 256> sineQ15{};
    // The logarithm table of the microcontroller DFT: power thresholds and the
    // logarithm of each as a whole number; the look-up uses logCount records.
    std::vector<std::int32_t> logPower = std::vector<std::int32_t>(kLogCapacity);
    std::vector<std::int32_t> logValue = std::vector<std::int32_t>(kLogCapacity);
    std::int32_t logCount = 0;
    // Per order q, 2^q entries each.
    std::vector<std::vector<float>> negSinTables;
    std::vector<std::vector<float>> cosTables;

    AProgress progress{"вычисление FFT и IFFT", 2};

    // Constants of the mixed-radix kernels.
    float c3_1 = -1.5f;         // cos 2pi/3 - 1
    float c3_2 = 0.8660254f;    // sin 2pi/3
    float u5 = 1.2566371f;      // 2pi/5
    float c5_1 = -1.25f;        // (cos u5 + cos 2u5)/2 - 1
    float c5_2 = 0.559017f;     // (cos u5 - cos 2u5)/2
    float c5_3 = -0.95105654f;  // -sin u5
    float c5_4 = -1.5388417f;   // -(sin u5 + sin 2u5)
    float c5_5 = 0.36327127f;   // sin u5 - sin 2u5
    float c8 = 0.70710677f;     // sqrt(1/2)
};

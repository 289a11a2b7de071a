#include "spectral/fft_computer.h"

#include <cmath>
#include <numbers>

FFTComputer::FFTComputer() {
    for (std::int32_t q = 0; q < orderCount; ++q) {
        negSinTables.emplace_back(std::size_t{1} << q, 0.0f);
        cosTables.emplace_back(std::size_t{1} << q, 0.0f);
        BuildTwiddleTables(q);
    }
    for (std::size_t i = 0; i < sineQ15.size(); ++i) {
        const double angle = 2.0 * std::numbers::pi * (static_cast<double>(i) + 0.5) / 256.0;
        sineQ15[i] = static_cast<std::int16_t>(std::trunc(32767.0 * std::sin(angle)));
    }
}

void FFTComputer::BuildTwiddleTables(std::int32_t order) {
    std::vector<float>& cosine = cosTables[static_cast<std::size_t>(order)];
    std::vector<float>& negSine = negSinTables[static_cast<std::size_t>(order)];
    const std::size_t b = std::size_t{1} << order;
    // Both come from the exact cosine and are rounded to float only then; a
    // sine taken from the rounded cosine would be off by a tenth of a percent
    // at order 11, and the recurrence would carry that along the table.
    const double exactCos = std::cos(2.0 * std::numbers::pi / static_cast<double>(b));
    const float c = static_cast<float>(exactCos);
    const float s = static_cast<float>(-std::sqrt(1.0 - exactCos * exactCos));
    cosine[0] = 1.0f;
    negSine[0] = 0.0f;
    if (b < 2) return;
    // Order 1 keeps its entry 1 (cos pi, -0) although it lies in the upper half.
    cosine[1] = c;
    negSine[1] = s;
    for (std::size_t i = 2; i < b / 2; ++i) {
        cosine[i] = cosine[i - 1] * c - negSine[i - 1] * s;
        negSine[i] = cosine[i - 1] * s + negSine[i - 1] * c;
    }
}

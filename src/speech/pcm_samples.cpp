#include "speech/pcm_samples.h"

#include <cmath>

std::int32_t PcmSample(const std::uint8_t* at, std::int32_t bytes) {
    if (bytes == 1) return std::int32_t{at[0]} - 128;
    std::uint32_t raw = 0;
    for (std::int32_t b = 0; b < bytes; ++b) raw |= std::uint32_t{at[b]} << (8 * b);
    // Sign-extend from the sample's width.
    const auto shift = static_cast<unsigned>(32 - 8 * bytes);
    return static_cast<std::int32_t>(raw << shift) >> shift;
}

std::int32_t ClippedPcmValue(double value, std::int32_t bytes) {
    const double top = std::ldexp(1.0, 8 * bytes - 1);
    const double v = std::trunc(value);
    if (std::isnan(v)) return 0;
    if (v >= top - 1.0) return static_cast<std::int32_t>(top - 1.0);
    if (v <= -top) return static_cast<std::int32_t>(-top);
    return static_cast<std::int32_t>(v);
}

void StorePcmSample(std::int32_t value, std::int32_t bytes, std::uint8_t* out) {
    auto raw = static_cast<std::uint32_t>(value);
    if (bytes == 1) raw += 128;
    for (std::int32_t b = 0; b < bytes; ++b) out[b] = static_cast<std::uint8_t>(raw >> (8 * b));
}

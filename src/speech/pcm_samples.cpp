#include "speech/pcm_samples.h"

#include <cmath>

namespace {

// One loop per width, so that the width is a constant inside it.
template <std::int32_t kBytes>
void Decode(const std::uint8_t* at, std::size_t count, float* out) {
    for (std::size_t k = 0; k < count; ++k)
        out[k] = static_cast<float>(PcmSample(at + k * kBytes, kBytes));
}

}  // namespace

void DecodePcmSamples(const std::uint8_t* at, std::int32_t bytes, std::size_t count, float* out) {
    switch (bytes) {
        case 1:
            return Decode<1>(at, count, out);
        case 2:
            return Decode<2>(at, count, out);
        case 3:
            return Decode<3>(at, count, out);
        default:
            return Decode<4>(at, count, out);
    }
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

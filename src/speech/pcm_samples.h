#pragma once

#include <cstddef>
#include <cstdint>

// One PCM sample of a WAV file's data chunk, 1 to 4 bytes little-endian. As
// in every WAV file, 8-bit samples are unsigned with 128 as silence and the
// wider ones are signed; in memory every sample is a signed value.

// The value of the sample of `bytes` bytes at `at`. Inline, so that a loop
// over samples of one fixed width compiles to a plain conversion.
inline std::int32_t PcmSample(const std::uint8_t* at, std::int32_t bytes) {
    if (bytes == 1) return std::int32_t{at[0]} - 128;
    std::uint32_t raw = 0;
    for (std::int32_t b = 0; b < bytes; ++b) raw |= std::uint32_t{at[b]} << (8 * b);
    // Sign-extend from the sample's width.
    const auto shift = static_cast<unsigned>(32 - 8 * bytes);
    return static_cast<std::int32_t>(raw << shift) >> shift;
}

// Decodes `count` samples of `bytes` bytes (1 to 4) from `at` into `out`.
void DecodePcmSamples(const std::uint8_t* at, std::int32_t bytes, std::size_t count, float* out);

// `value` truncated toward zero and held to the range of a sample of `bytes`
// bytes, so that an overflowing value saturates instead of wrapping; NaN
// gives 0.
std::int32_t ClippedPcmValue(double value, std::int32_t bytes);

// Stores `value` (inside the width's range) as a sample of `bytes` bytes at `out`.
void StorePcmSample(std::int32_t value, std::int32_t bytes, std::uint8_t* out);

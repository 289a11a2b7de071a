#pragma once

#include <cstdint>

// One PCM sample of a WAV file's data chunk, 1 to 4 bytes little-endian. As
// in every WAV file, 8-bit samples are unsigned with 128 as silence and the
// wider ones are signed; in memory every sample is a signed value.

// The value of the sample of `bytes` bytes at `at`.
std::int32_t PcmSample(const std::uint8_t* at, std::int32_t bytes);

// `value` truncated toward zero and held to the range of a sample of `bytes`
// bytes, so that an overflowing value saturates instead of wrapping; NaN
// gives 0.
std::int32_t ClippedPcmValue(double value, std::int32_t bytes);

// Stores `value` (inside the width's range) as a sample of `bytes` bytes at `out`.
void StorePcmSample(std::int32_t value, std::int32_t bytes, std::uint8_t* out);

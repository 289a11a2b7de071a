#pragma once

#include <cstdint>
#include <string>

// Number forms of the speech subsystem's state texts.

// The C library's general form with at most `digits` significant digits:
// trailing zeros dropped, exponent form for very large or small values.
std::string GeneralText(double value, int digits = 5);

// Bytes counted in 64 bits, as the estimates report them: held to the int32
// range so that a huge list shows the largest size instead of a wrapped one.
std::int32_t ClampedSize(std::int64_t bytes);

#include "speech/number_text.h"

#include <cstdio>
#include <limits>

std::string GeneralText(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

std::int32_t ClampedSize(std::int64_t bytes) {
    if (bytes > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(bytes);
}

#include "speech/window_generator.h"

#include <cmath>
#include <numbers>

WindowGenerator::WindowGenerator() {
    for (std::size_t n = 0; n < Table.size(); ++n) {
        const double s = std::sin(std::numbers::pi * (static_cast<double>(n) + 0.5) / 256.0);
        // The nearest any entry comes to an integer is 0.01, far beyond
        // rounding, so floor gives the device's values.
        Table[n] = static_cast<std::int16_t>(std::floor(32767.0 * s * s));
    }
}

#include "speech/window_generator.h"

#include <cmath>
#include <numbers>

#include "console/failure.h"

WindowGenerator::WindowGenerator() {
    for (std::size_t n = 0; n < Table.size(); ++n) {
        const double s = std::sin(std::numbers::pi * (static_cast<double>(n) + 0.5) / 256.0);
        // The nearest any entry comes to an integer is 0.01, far beyond
        // rounding, so floor gives the device's values.
        Table[n] = static_cast<std::int16_t>(std::floor(32767.0 * s * s));
    }
}

void WindowGenerator::Generate(std::vector<float>& window, std::int32_t length,
                               std::int32_t kind) const {
    window.clear();
    constexpr double kTwoPi = 6.283185307179586;
    const auto cosine = [&](std::int32_t n) {
        return std::cos(kTwoPi * static_cast<double>(n) / static_cast<double>(length));
    };
    switch (kind) {
        case kHammingWindow:
            for (std::int32_t n = 0; n < length; ++n)
                window.push_back(static_cast<float>(0.54 - 0.46 * cosine(n)));
            return;
        case kRectangularWindow:
            if (length > 0) window.assign(static_cast<std::size_t>(length), 1.0f);
            return;
        case kHanningWindow:
            for (std::int32_t n = 0; n < length; ++n)
                window.push_back(static_cast<float>(0.5 - 0.5 * cosine(n)));
            return;
        case kIntegerHanningWindow:
            if (length != static_cast<std::int32_t>(Table.size()))
                throw Failure(
                    "WindowGenerator: требуемый размер окна не совпадает со сгенерированным "
                    "(для МК)");
            window.assign(Table.begin(), Table.end());
            return;
        default:
            throw Failure("неподдерживаемый тип окна");
    }
}

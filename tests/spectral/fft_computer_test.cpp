/*
 * These tests check the constant tables that a default-constructed FFTComputer holds: per-order
 * cosine and negative-sine twiddle tables, a Q15 sine table, and the constants of the radix-3,
 * radix-5 and radix-8 steps. No method is called, so every test depends only on the constructor
 * having filled these public fields.
 */
#include "spectral/fft_computer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(FFTComputer, TwiddleTablesOfTheSmallestOrders) {
    const FFTComputer fft;
    EXPECT_EQ(fft.cosTables[0], std::vector<float>{1.0f});
    EXPECT_EQ(fft.negSinTables[0], std::vector<float>{0.0f});
    // Order 1 keeps entry 1 although it is in the upper half: cos pi and -0.
    EXPECT_EQ(fft.cosTables[1], (std::vector<float>{1.0f, -1.0f}));
    EXPECT_EQ(fft.negSinTables[1], (std::vector<float>{0.0f, 0.0f}));
    // EXPECT_EQ counts -0 as equal to 0, so the sign of the zero is checked on its own.
    EXPECT_TRUE(std::signbit(fft.negSinTables[1][1]));
}

// For order q the table has b = 2^q entries; entries below b/2 hold cos and -sin of 2*pi*i/b, and
// the rest are zero. For q = 2, entries 0 and 1 are 1 and 0, and entries 2 and 3 are 0.
TEST(FFTComputer, TwiddleTablesHoldTheLowerHalfOfTheCircle) {
    const FFTComputer fft;
    ASSERT_EQ(fft.cosTables.size(), 12u);
    ASSERT_EQ(fft.negSinTables.size(), 12u);
    for (std::size_t q = 2; q < 12; ++q) {
        SCOPED_TRACE(q);
        const std::size_t b = std::size_t{1} << q;
        ASSERT_EQ(fft.cosTables[q].size(), b);
        ASSERT_EQ(fft.negSinTables[q].size(), b);
        for (std::size_t i = 0; i < b; ++i) {
            const double angle = 2.0 * kPi * static_cast<double>(i) / static_cast<double>(b);
            const bool lower = i < b / 2;
            // The rotation recurrence runs in float; over 1023 steps its error
            // stays below 1e-5, while a step whose sine comes from the rounded
            // cosine drifts to nearly 1e-3.
            EXPECT_NEAR(fft.cosTables[q][i], lower ? std::cos(angle) : 0.0, 2e-5) << i;
            EXPECT_NEAR(fft.negSinTables[q][i], lower ? -std::sin(angle) : 0.0, 2e-5) << i;
        }
    }
}

// Entry i samples the sine at (i + 0.5) / 256 of a turn. The peak then falls between entries 63
// and 64, which gives the mirror 127 - i and the negation at i + 128.
TEST(FFTComputer, SineTableIsOffsetByHalfAStep) {
    const FFTComputer fft;
    EXPECT_EQ(fft.sineQ15[0], 402);
    EXPECT_EQ(fft.sineQ15[63], 32764);
    EXPECT_EQ(fft.sineQ15[64], 32764);
    EXPECT_EQ(fft.sineQ15[128], -402);
    for (std::size_t i = 0; i < 128; ++i) {
        EXPECT_EQ(fft.sineQ15[i + 128], -fft.sineQ15[i]) << i;
        EXPECT_EQ(fft.sineQ15[i], fft.sineQ15[127 - i]) << i;
    }
}

TEST(FFTComputer, MixedRadixConstantsMatchTheirDefinitions) {
    const FFTComputer fft;
    const double u5 = 2.0 * kPi / 5.0;
    const struct {
        const char* name;
        float value;
        double definition;
    } cases[] = {
        {"c3_1", fft.c3_1, std::cos(2.0 * kPi / 3.0) - 1.0},
        {"c3_2", fft.c3_2, std::sin(2.0 * kPi / 3.0)},
        {"u5", fft.u5, u5},
        {"c5_1", fft.c5_1, (std::cos(u5) + std::cos(2.0 * u5)) / 2.0 - 1.0},
        {"c5_2", fft.c5_2, (std::cos(u5) - std::cos(2.0 * u5)) / 2.0},
        {"c5_3", fft.c5_3, -std::sin(u5)},
        {"c5_4", fft.c5_4, -(std::sin(u5) + std::sin(2.0 * u5))},
        {"c5_5", fft.c5_5, std::sin(u5) - std::sin(2.0 * u5)},
        {"c8", fft.c8, std::sqrt(0.5)},
    };
    // A single 1e-6 bound holds because every constant lies between -2 and 2; c3_1, for example,
    // is cos(2*pi/3) - 1 = -1.5.
    for (const auto& c : cases) EXPECT_NEAR(c.value, c.definition, 1e-6) << c.name;
}

}  // namespace

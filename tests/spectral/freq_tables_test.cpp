/*
 * These tests cover two parts of the code. FreqBandsGenerator holds a centre table and a width
 * table for each of three band scales, and GenerateBands copies the lowest bands of one scale into
 * the caller's vectors. FreqFilterGenerator.GenerateFilter turns one band, together with the hertz
 * per spectrum value and the spectrum size, into an inclusive index range and weights. It uses a
 * Hermansky curve, a rectangle, or a slice of the microcontroller weight tables. Failures are
 * caught as message text, and the outputs are checked to be emptied after each failure.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "spectral/freq_bands_generator.h"
#include "spectral/freq_filter_generator.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

using Ints = std::vector<std::int32_t>;

TEST(FreqBandsGenerator, ScalesHoldTheirBands) {
    const FreqBandsGenerator generator;
    ASSERT_EQ(generator.centres.size(), 3u);
    ASSERT_EQ(generator.widths.size(), 3u);
    // The scales hold 24 Bark bands, 24 mel bands and 16 microcontroller bands, in that order.
    const std::size_t bandCounts[] = {24, 24, 16};
    for (std::size_t scale = 0; scale < 3; ++scale) {
        ASSERT_EQ(generator.centres[scale].size(), bandCounts[scale]) << scale;
        ASSERT_EQ(generator.widths[scale].size(), bandCounts[scale]) << scale;
    }

    // On the microcontroller scale a pair holds the first index and a signed last index rather
    // than a centre and a width. For example, band 7 (-22, -30) reads the odd-band table over
    // values 22 to 30.
    const struct {
        std::size_t scale;
        std::size_t band;
        int centre;
        int width;
    } cases[] = {
        {0, 0, 50, 100},      {0, 8, 1000, 160}, {0, 21, 8500, 1800}, {0, 22, 10500, 2500},
        {0, 23, 13500, 3500}, {1, 0, 100, 100},  {1, 9, 1000, 124},   {1, 10, 1149, 160},
        {1, 23, 6964, 969},   {2, 0, 0, 4},      {2, 1, 2, -7},       {2, 7, -22, -30},
        {2, 15, -78, -106},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(generator.centres[c.scale][c.band], c.centre) << c.scale << ' ' << c.band;
        EXPECT_EQ(generator.widths[c.scale][c.band], c.width) << c.scale << ' ' << c.band;
    }
    // Bark and mel bands rise with the band number.
    for (std::size_t scale = 0; scale < 2; ++scale) {
        const auto& centres = generator.centres[scale];
        for (std::size_t band = 1; band < centres.size(); ++band) {
            EXPECT_LT(centres[band - 1], centres[band]) << scale << ' ' << band;
        }
    }
}

TEST(FreqBandsGenerator, MicrocontrollerBandsAlternateBetweenTheTwoWeightTables) {
    const FreqBandsGenerator generator;
    // The names follow the microcontroller layout: the centre table holds first indices and the
    // width table holds signed last indices.
    const auto& first = generator.centres[2];
    const auto& last = generator.widths[2];
    ASSERT_EQ(first.size(), 16u);
    ASSERT_EQ(last.size(), 16u);
    // Even bands read the first table (positive last index), odd bands the
    // second; within one table the bands follow each other without sharing an
    // index.
    for (std::size_t band = 0; band < 16; ++band) {
        // The sign of the last index selects the table: positive selects table 0, negative selects
        // table 1.
        EXPECT_EQ(last[band] > 0, band % 2 == 0) << band;
        EXPECT_LE(std::abs(first[band]), std::abs(last[band])) << band;
        if (band >= 2) {
            // Bands two apart share a table. The last value of the earlier band lies below the
            // first value of the later band, so those two bands never share a value.
            EXPECT_LT(std::abs(last[band - 2]), std::abs(first[band])) << band;
        }
    }
}

TEST(FreqFilterGenerator, WeightsHoldBothMicrocontrollerTables) {
    const FreqFilterGenerator generator;
    // Returns the inclusive slice from..to of one table. The zero runs below show that each table
    // has at least 128 entries.
    const auto range = [&](std::size_t table, std::size_t from, std::size_t to) {
        const auto& weights = generator.mcWeights[table];
        return std::vector<int>(weights.begin() + static_cast<std::ptrdiff_t>(from),
                                weights.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    };
    // Table of the even bands: spectrum values 0 to 90, then zeros.
    EXPECT_EQ(range(0, 0, 4), (std::vector<int>{8060, 21707, 23504, 10232, 1791}));
    EXPECT_EQ(generator.mcWeights[0][45], 7760);
    EXPECT_EQ(range(0, 89, 90), (std::vector<int>{263, 135}));
    EXPECT_EQ(range(0, 91, 127), std::vector<int>(37, 0));
    // Table of the odd bands: values 0 to 105, then zeros. Band 1 covers
    // values 2 to 7.
    EXPECT_EQ(range(1, 0, 1), (std::vector<int>{0, 0}));
    EXPECT_EQ(range(1, 2, 7), (std::vector<int>{655, 5145, 16248, 20627, 10528, 2160}));
    EXPECT_EQ(range(1, 104, 105), (std::vector<int>{195, 113}));
    EXPECT_EQ(range(1, 106, 127), std::vector<int>(22, 0));
}

// Types 0 and 4 lie outside the supported scales. A count of 0 is no failure and yields empty
// vectors.
TEST(FreqBandsGenerator, GeneratesTheLowestBandsOfAScale) {
    const FreqBandsGenerator generator;
    const struct {
        std::int32_t count;
        std::int32_t type;
        std::size_t size;
        std::string failure;
    } cases[] = {
        {24, kBarkScale, 24, ""},
        {24, kMelScale, 24, ""},
        {25, kBarkScale, 0, "FreqBandsGenerator: слишком много полос, шкала конечна"},
        {25, kMelScale, 0, "FreqBandsGenerator: слишком много полос, шкала конечна"},
        {16, kMicrocontrollerScale, 16, ""},
        {17, kMicrocontrollerScale, 0,
         "FreqBandsGenerator: в МК удобно использовать только 16 полос"},
        {1, 0, 0, "FreqBandsGenerator: неподдерживаемая шкала полос частот"},
        {1, 4, 0, "FreqBandsGenerator: неподдерживаемая шкала полос частот"},
        {0, kBarkScale, 0, ""},
    };
    for (const auto& c : cases) {
        // The vectors start non-empty with different sizes. This shows that GenerateBands replaces
        // their contents instead of appending, and that it leaves them empty after a failure.
        Ints centres{7, 7};
        Ints widths{7};
        EXPECT_EQ(FailureText([&] { generator.GenerateBands(centres, widths, c.count, c.type); }),
                  AsUtf8(c.failure))
            << c.count << ' ' << c.type;
        EXPECT_EQ(centres.size(), c.size) << c.count << ' ' << c.type;
        EXPECT_EQ(widths.size(), c.size) << c.count << ' ' << c.type;
    }

    Ints centres;
    Ints widths;
    // Two microcontroller bands give the first two entries of scale 2. A later call with 24 Bark
    // bands replaces them with the whole of scale 0.
    generator.GenerateBands(centres, widths, 2, kMicrocontrollerScale);
    EXPECT_EQ(centres, (Ints{0, 2}));
    EXPECT_EQ(widths, (Ints{4, -7}));
    generator.GenerateBands(centres, widths, 24, kBarkScale);
    EXPECT_EQ(centres, generator.centres[0]);
    EXPECT_EQ(widths, generator.widths[0]);
}

// One filter: its range and weights.
struct Filter {
    // No test expects -99, so a matching range proves that GenerateFilter wrote it.
    std::int32_t first = -99;
    std::int32_t last = -99;
    std::vector<float> weights;
};

Filter Generate(float step, std::int32_t centre, std::int32_t width, std::int32_t count,
                std::int32_t type) {
    Filter f;
    FreqFilterGenerator().GenerateFilter(f.weights, f.first, f.last, step, centre, width, count,
                                         type);
    return f;
}

TEST(FreqFilterGenerator, HermanskyCurveIsFlatOverTheBandWithExponentialSkirts) {
    // Bark band 0 at 43 Hz per value: the lower end -1 is raised to 0.
    const Filter low = Generate(43.0f, 50, 100, 256, kHermanskyFilter);
    EXPECT_EQ(low.first, 0);
    EXPECT_EQ(low.last, 6);
    const double lowWeights[] = {1, 1, 1, 0.2116, 0.02116, 0.002116, 0.0002116};
    ASSERT_EQ(low.weights.size(), std::size(lowWeights));
    for (std::size_t i = 0; i < std::size(lowWeights); ++i)
        EXPECT_NEAR(low.weights[i], lowWeights[i], lowWeights[i] * 1e-3) << i;

    // Bark band 8: the lower skirt rises 2.5 decades per value, the upper
    // one falls one decade per value.
    const Filter band8 = Generate(43.0f, 1000, 160, 256, kHermanskyFilter);
    // Band 8 spans 920 to 1080 Hz; at 43 Hz per value these edges fall at 21.4 and 25.1. Values 22
    // to 25 are therefore flat, the rising skirt takes the four values 18 to 21, and the falling
    // skirt takes the seven values 26 to 32, for 15 weights in all.
    EXPECT_EQ(band8.first, 18);
    EXPECT_EQ(band8.last, 32);
    ASSERT_EQ(band8.weights.size(), 15u);
    // Each rising step multiplies the weight by about 316, which is 10^2.5.
    const double rising[] = {3.25e-9, 1.03e-6, 0.000325, 0.1027};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(band8.weights[i], rising[i], rising[i] * 1e-2) << i;
    for (std::size_t i = 4; i < 8; ++i) EXPECT_EQ(band8.weights[i], 1.0f) << i;
    // Indices 26 to 32 start at 0.1307, and the expected weight is divided by ten at each step.
    double falling = 0.1307;
    for (std::size_t i = 8; i < 15; ++i, falling /= 10)
        EXPECT_NEAR(band8.weights[i], falling, falling * 1e-3) << i;
}

TEST(FreqFilterGenerator, RectangularAndMicrocontrollerFilters) {
    const Filter rectangular = Generate(43.0f, 50, 100, 256, kRectangularFilter);
    EXPECT_EQ(rectangular.first, 0);
    EXPECT_EQ(rectangular.last, 2);
    // Without skirts only the band itself remains: 0 to 100 Hz is values 0 to 2 at 43 Hz per
    // value.
    EXPECT_EQ(rectangular.weights, (std::vector<float>{1, 1, 1}));

    // Microcontroller band 1 reads the second table at values 2 to 7,
    // whatever the step; band 0 the first table.
    const Filter odd = Generate(1000.0f, 2, -7, 8, kMicrocontrollerFilter);
    EXPECT_EQ(odd.first, 2);
    EXPECT_EQ(odd.last, 7);
    EXPECT_EQ(odd.weights, (std::vector<float>{655, 5145, 16248, 20627, 10528, 2160}));
    const Filter even = Generate(43.0f, 0, 4, 256, kMicrocontrollerFilter);
    EXPECT_EQ(even.weights, (std::vector<float>{8060, 21707, 23504, 10232, 1791}));
    // A first index above the last one gives an empty filter.
    const Filter empty = Generate(43.0f, 150, 100, 2, kMicrocontrollerFilter);
    EXPECT_EQ(empty.first, 150);
    EXPECT_EQ(empty.last, 100);
    EXPECT_TRUE(empty.weights.empty());
}

TEST(FreqFilterGenerator, RefusesImplausibleArgumentsAndBandsOutsideTheSpectrum) {
    const std::string outside = "FreqFilterGenerator: полоса выходит за пределы спектра";
    const struct {
        float step;
        std::int32_t centre;
        std::int32_t width;
        std::int32_t count;
        std::int32_t type;
        std::string failure;
    } cases[] = {
        {0.0f, 2, -7, 256, kMicrocontrollerFilter,
         "FreqFilterGenerator: неправдоподобное изменение частоты на отсчет спектра"},
        {-43.0f, 50, 100, 256, kHermanskyFilter,
         "FreqFilterGenerator: неправдоподобное изменение частоты на отсчет спектра"},
        {43.0f, 50, 100, 0, kRectangularFilter,
         "FreqFilterGenerator: неправдоподобный размер спектра"},
        // (1000 + 80) / 43 is not below 25.
        {43.0f, 1000, 160, 25, kHermanskyFilter, outside},
        {43.0f, 1000, 160, 25, kRectangularFilter, outside},
        // The band fits 32 values, its upper skirt (value 32) does not.
        {43.0f, 1000, 160, 32, kHermanskyFilter, outside},
        // The odd width carries the upper edge to value 19 of 19.
        {0.6f, 10, 3, 19, kRectangularFilter, outside},
        // Microcontroller bands must fit the weight tables and the frame.
        {43.0f, 100, -130, 256, kMicrocontrollerFilter,
         "FreqFilterGenerator: полоса выходит за пределы таблицы весов"},
        {43.0f, 2, -7, 7, kMicrocontrollerFilter, outside},
        {43.0f, 50, 100, 256, 0, "FreqFilterGenerator: неизвестный тип фильтра"},
        {43.0f, 50, 100, 256, 4, "FreqFilterGenerator: неизвестный тип фильтра"},
    };
    // Each call starts with one stale weight in the vector and a zero range. The weight vector
    // must be empty after every refusal.
    for (const auto& c : cases) {
        std::vector<float> weights{5.0f};
        std::int32_t first = 0;
        std::int32_t last = 0;
        EXPECT_EQ(FailureText([&] {
                      FreqFilterGenerator().GenerateFilter(weights, first, last, c.step, c.centre,
                                                           c.width, c.count, c.type);
                  }),
                  AsUtf8(c.failure))
            << c.centre << ' ' << c.count << ' ' << c.type;
        EXPECT_TRUE(weights.empty()) << c.centre << ' ' << c.count << ' ' << c.type;
    }
    // A failed skirt check has written the range it computed.
    std::vector<float> weights;
    std::int32_t first = 0;
    std::int32_t last = 0;
    FailureOf([&] {
        FreqFilterGenerator().GenerateFilter(weights, first, last, 43.0f, 1000, 160, 32,
                                             kHermanskyFilter);
    });
    // This is the range that band 8 gets in a 256-value spectrum. Only the check of value 32
    // against a spectrum of 32 values fails.
    EXPECT_EQ(first, 18);
    EXPECT_EQ(last, 32);
}

}  // namespace

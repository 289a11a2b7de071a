#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "spectral/freq_bands_generator.h"
#include "spectral/freq_filter_generator.h"

namespace {

TEST(FreqBandsGenerator, ScalesHoldTheirBands) {
    const FreqBandsGenerator generator;
    ASSERT_EQ(generator.centres.size(), 3u);
    ASSERT_EQ(generator.widths.size(), 3u);
    const std::size_t bandCounts[] = {24, 24, 16};
    for (std::size_t scale = 0; scale < 3; ++scale) {
        ASSERT_EQ(generator.centres[scale].size(), bandCounts[scale]) << scale;
        ASSERT_EQ(generator.widths[scale].size(), bandCounts[scale]) << scale;
    }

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
    const auto& first = generator.centres[2];
    const auto& last = generator.widths[2];
    ASSERT_EQ(first.size(), 16u);
    ASSERT_EQ(last.size(), 16u);
    // Even bands read the first table (positive last index), odd bands the
    // second; within one table the bands follow each other without sharing an
    // index.
    for (std::size_t band = 0; band < 16; ++band) {
        EXPECT_EQ(last[band] > 0, band % 2 == 0) << band;
        EXPECT_LE(std::abs(first[band]), std::abs(last[band])) << band;
        if (band >= 2) {
            EXPECT_LT(std::abs(last[band - 2]), std::abs(first[band])) << band;
        }
    }
}

TEST(FreqFilterGenerator, WeightsHoldBothMicrocontrollerTables) {
    const FreqFilterGenerator generator;
    const auto& weights = generator.Weights;
    ASSERT_EQ(weights.size(), 256u);
    const auto range = [&](std::size_t from, std::size_t to) {
        return std::vector<int>(weights.begin() + static_cast<std::ptrdiff_t>(from),
                                weights.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    };
    // Table of the even bands: spectrum values 0 to 90, then zeros.
    EXPECT_EQ(range(0, 4), (std::vector<int>{8060, 21707, 23504, 10232, 1791}));
    EXPECT_EQ(weights[45], 7760);
    EXPECT_EQ(range(89, 90), (std::vector<int>{263, 135}));
    EXPECT_EQ(range(91, 127), std::vector<int>(37, 0));
    // Table of the odd bands: values 0 to 105, then zeros. Band 1 covers
    // values 2 to 7.
    EXPECT_EQ(range(128, 129), (std::vector<int>{0, 0}));
    EXPECT_EQ(range(130, 135), (std::vector<int>{655, 5145, 16248, 20627, 10528, 2160}));
    EXPECT_EQ(range(232, 233), (std::vector<int>{195, 113}));
    EXPECT_EQ(range(234, 255), std::vector<int>(22, 0));
}

}  // namespace

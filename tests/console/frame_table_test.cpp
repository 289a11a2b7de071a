#include "console/frame_table.h"

#include <gtest/gtest.h>

#include <span>
#include <stdexcept>
#include <vector>

#include "support/frame_rows.h"

namespace {

using Rows = std::vector<std::vector<float>>;

// Rows of different lengths, empty ones among them, keep their own values
// however the table grows or shrinks.
TEST(FrameTable, KeepsEachRowsBoundsAsRowsComeAndGo) {
    FrameTable table{{1, 2, 3}, {}, {4}};
    table.push_back(std::vector<float>{5, 6});
    const std::span<float> added = table.AddRow(2);
    added[1] = 7;
    EXPECT_EQ(table.Rows(), (Rows{{1, 2, 3}, {}, {4}, {5, 6}, {0, 7}}));
    EXPECT_EQ(RowOf(table.values()), (std::vector<float>{1, 2, 3, 4, 5, 6, 0, 7}));
    EXPECT_EQ(RowOf(table.back()), (std::vector<float>{0, 7}));

    table.resize(3);
    EXPECT_EQ(table.Rows(), (Rows{{1, 2, 3}, {}, {4}}));
    table.resize(4);
    EXPECT_EQ(table.Rows(), (Rows{{1, 2, 3}, {}, {4}, {}}));
    EXPECT_THROW(table.at(4), std::out_of_range);
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_TRUE(table.values().empty());
}

// Equal values split into other rows make another table.
TEST(FrameTable, RowsBelongToEquality) {
    EXPECT_EQ((FrameTable{{1, 2}, {3}}), (FrameTable(Rows{{1, 2}, {3}})));
    EXPECT_NE((FrameTable{{1, 2}, {3}}), (FrameTable{{1}, {2, 3}}));
    EXPECT_NE((FrameTable{{}}), FrameTable{});
}

// A table past a few megabytes takes its block from the huge-page path:
// rows survive each move of the block across that size, and copies, moves
// and comparisons of large and small tables free each block the way it was
// taken (the sanitizers report a mismatch).
TEST(FrameTable, ALargeBlockKeepsItsRowsThroughGrowthCopiesAndMoves) {
    constexpr std::size_t kWidth = 4096;  // 16 KB a row: the block grows past 4 MB
    constexpr std::size_t kRows = 600;
    FrameTable table;
    for (std::size_t r = 0; r < kRows; ++r) {
        const std::span<float> row = table.AddRow(kWidth);
        row.front() = static_cast<float>(r);
        row.back() = -static_cast<float>(r);
    }
    for (std::size_t r = 0; r < kRows; ++r) {
        ASSERT_EQ(table[r].size(), kWidth);
        ASSERT_EQ(table[r].front(), static_cast<float>(r)) << r;
        ASSERT_EQ(table[r].back(), -static_cast<float>(r)) << r;
    }

    FrameTable copy = table;
    EXPECT_EQ(copy, table);
    copy[kRows - 1][1] = 1;
    EXPECT_NE(copy, table);
    FrameTable small{{1}};
    small = table;  // a small block replaced by a large one
    EXPECT_EQ(small, table);
    copy = FrameTable{{2}};  // and a large one by a small one
    EXPECT_EQ(copy.Rows(), (Rows{{2}}));
    FrameTable moved = std::move(small);
    EXPECT_EQ(moved, table);
    moved.resize(1);
    EXPECT_EQ(moved[0].front(), 0.0f);
    table.clear();
    EXPECT_TRUE(table.values().empty());
}

TEST(ComplexFrames, AFrameAddsItsTwoPartsInStep) {
    ComplexFrames frames{{{1}, {2}}};
    const auto [real, imaginary] = frames.AddFrame(2);
    real[0] = 3;
    imaginary[1] = 4;
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(RowOf(frames[1].real), (std::vector<float>{3, 0}));
    EXPECT_EQ(RowOf(frames[1].imaginary), (std::vector<float>{0, 4}));
    EXPECT_EQ(RowOf(frames.at(0).imaginary), (std::vector<float>{2}));
}

}  // namespace

/*
 * Checks how AddGridRow and RefillGrid lay texts and a row number into a ui::StringGrid whose row
 * 0 is a header. Each added row fills the trailing empty row, puts the number in the first column
 * after its texts, and leaves a fresh empty row at the end.
 */
#include "console/grid_rows.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Row(const ui::StringGrid& grid, int row) {
    std::vector<std::string> cells;
    for (int column = 0; column < grid.ColCount(); ++column)
        cells.push_back(grid.Cell(column, row));
    return cells;
}

TEST(GridRows, NumberGoesAfterTheTextsWhenThereIsRoom) {
    struct Case {
        std::vector<std::string> texts;
        std::vector<std::string> row;
    };
    // With 4 columns, two texts put 7 in column 2 and leave column 3 blank, four texts leave no
    // room so the number is dropped, and a fifth text is cut off.
    const Case cases[] = {
        {{"a", "b", "c"}, {"a", "b", "c", "7"}},
        {{"a", "b"}, {"a", "b", "7", ""}},
        {{}, {"7", "", "", ""}},
        {{"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {{"a", "b", "c", "d", "e"}, {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        ui::StringGrid grid("grid", 4, 2);
        AddGridRow({c.texts}, grid, 7);
        EXPECT_EQ(Row(grid, 1), c.row);
        EXPECT_EQ(grid.RowCount(), 3);
        EXPECT_EQ(Row(grid, 2), std::vector<std::string>(4));
    }
}

TEST(GridRows, RefillKeepsTheHeaderAndEndsInAnEmptyRow) {
    ui::StringGrid grid("grid", 3, 2);
    grid.SetCell(0, 0, "Имя");
    AddGridRow({{"old", "x"}}, grid, 0);
    AddGridRow({{"older", "y"}}, grid, 1);
    AddGridRow({{"oldest", "z"}}, grid, 2);

    RefillGrid(grid, {{{"first", "1"}}, {{"second", "2"}}});
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.Cell(0, 0), "Имя");
    EXPECT_EQ(Row(grid, 1), (std::vector<std::string>{"first", "1", "0"}));
    EXPECT_EQ(Row(grid, 2), (std::vector<std::string>{"second", "2", "1"}));
    EXPECT_EQ(Row(grid, 3), std::vector<std::string>(3));

    // An empty refill still keeps the header row and one empty row, so RowCount falls to 2.
    RefillGrid(grid, {});
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(Row(grid, 1), std::vector<std::string>(3));
}

}  // namespace

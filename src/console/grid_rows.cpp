#include "console/grid_rows.h"

void AddGridRow(const HxGrid_Info& row, ui::StringGrid& grid, std::int32_t number) {
    const int last = grid.RowCount() - 1;
    const int texts = static_cast<int>(row.Cells.size());
    for (int i = 0; i < texts && i < grid.ColCount(); ++i) grid.SetCell(i, last, row.Cells[i]);
    if (texts + 1 <= grid.ColCount()) grid.SetCell(texts, last, std::to_string(number));
    grid.SetRowCount(grid.RowCount() + 1);
}

void RefillGrid(ui::StringGrid& grid, const std::vector<HxGrid_Info>& rows) {
    grid.SetRowCount(1);
    grid.SetRowCount(2);
    for (std::size_t j = 0; j < rows.size(); ++j)
        AddGridRow(rows[j], grid, static_cast<std::int32_t>(j));
}

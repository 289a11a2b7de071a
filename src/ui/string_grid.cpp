#include "ui/string_grid.h"

namespace ui {

StringGrid::StringGrid(std::string name, int columns, int rows)
    : Control(std::move(name)),
      columns_(columns),
      cells_(rows, std::vector<std::string>(columns)) {}

void StringGrid::SetRowCount(int rows) {
    if (rows < 0) rows = 0;
    cells_.resize(rows, std::vector<std::string>(columns_));
    Notify(Change::Content);
}

const std::string& StringGrid::Cell(int column, int row) const {
    static const std::string empty;
    if (column < 0 || column >= columns_ || row < 0 || row >= RowCount()) return empty;
    return cells_[row][column];
}

void StringGrid::SetCell(int column, int row, std::string text) {
    if (column < 0 || column >= columns_ || row < 0 || row >= RowCount()) return;
    cells_[row][column] = std::move(text);
    Notify(Change::Content);
}

void StringGrid::SetHeader(std::vector<int> widths, const std::vector<std::string>& titles) {
    ColWidths = std::move(widths);
    for (std::size_t column = 0; column < titles.size(); ++column)
        SetCell(static_cast<int>(column), 0, titles[column]);
}

}  // namespace ui

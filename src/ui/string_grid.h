#pragma once

#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

// A grid of text cells addressed by column and row; row 0 is the header.
class StringGrid : public Control {
  public:
    StringGrid(std::string name, int columns, int rows);

    int ColCount() const { return columns_; }
    int RowCount() const { return static_cast<int>(cells_.size()); }
    // Keeps the cells of the rows that remain; new rows are empty.
    void SetRowCount(int rows);

    // The empty text outside the grid.
    const std::string& Cell(int column, int row) const;
    // Ignored outside the grid.
    void SetCell(int column, int row, std::string text);

    std::vector<int> ColWidths;

  private:
    int columns_;
    std::vector<std::vector<std::string>> cells_;  // by row, then column
};

}  // namespace ui

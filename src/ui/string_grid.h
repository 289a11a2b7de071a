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

    // The rows of the user's selection, top to bottom inclusive, as the
    // renderer reports them; a grid starts with its first row under the
    // header selected.
    struct Selection {
        int top = 1;
        int bottom = 1;
    };
    const Selection& Selected() const { return selection_; }
    void SetSelected(int top, int bottom) { selection_ = {top, bottom}; }

  private:
    int columns_;
    std::vector<std::vector<std::string>> cells_;  // by row, then column
    Selection selection_;
};

}  // namespace ui

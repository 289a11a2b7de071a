#pragma once

#include <functional>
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
    // Pixels of every row, the header's included.
    int DefaultRowHeight = 24;

    // The column widths and the titles of row 0.
    void SetHeader(std::vector<int> widths, const std::vector<std::string>& titles);

    // The rows of the user's selection, top to bottom inclusive, as the
    // renderer reports them; a grid starts with its first row under the
    // header selected.
    struct Selection {
        int top = 1;
        int bottom = 1;
    };
    const Selection& Selected() const { return selection_; }
    void SetSelected(int top, int bottom) { selection_ = {top, bottom}; }

    // Rows at the top that hold titles rather than data: 1 (row 0 is the
    // header) or 0 (every row is an ordinary row).
    int FixedRows = 1;
    // The background of the header's cells.
    Colour FixedColour = kButtonFace;

    // Whether the user edits the cells in place. Each edit reaches the
    // cell at once, so a command that reads the grid sees it.
    bool Editable() const { return editable_; }
    void SetEditable(bool editable) { editable_ = editable; }

    // Every character the user types into a cell, by reference, before the
    // cell takes it; a handler that sets the key to 0 refuses it.
    std::function<void(char& key)> OnKeyPress;
    // The user moves to the cell (column, row); a handler that clears
    // `allow` keeps the selection where it was.
    std::function<void(int column, int row, bool& allow)> OnSelectCell;
    // What a renderer calls for each typed key.
    void KeyPress(char& key) {
        if (OnKeyPress) OnKeyPress(key);
    }
    // What a renderer calls before moving to a cell; false refuses the move.
    bool SelectCell(int column, int row) {
        bool allow = true;
        if (OnSelectCell) OnSelectCell(column, row, allow);
        return allow;
    }

  private:
    bool editable_ = false;
    int columns_;
    std::vector<std::vector<std::string>> cells_;  // by row, then column
    Selection selection_;
};

}  // namespace ui

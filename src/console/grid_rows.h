#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/string_grid.h"

// The cell texts of one row of an object view.
struct HxGrid_Info {
    std::vector<std::string> Cells;
};

// Writes the row into the grid's last row, the number into the column after
// its texts (when there is one), and adds an empty row, so the grid again
// ends in an empty row.
void AddGridRow(const HxGrid_Info& row, ui::StringGrid& grid, std::int32_t number);

// Refills an object view: row 0 (the header) stays, rows 1 onward become the
// given rows with their 0-based positions, followed by one empty row.
void RefillGrid(ui::StringGrid& grid, const std::vector<HxGrid_Info>& rows);

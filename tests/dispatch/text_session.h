#pragma once

#include <string>
#include <vector>

#include "console_session.h"
#include "console/workspace.h"
#include "support/text.h"
#include "texts/tamr_agregate.h"
#include "texts/text_files.h"

// A console session with a scratch folder and the text fixtures.
class TextSessionTest : public ConsoleSessionTest {
  protected:
    Workspace& w() { return bench.workspace; }
    Tamr_Agregate& texts() { return *bench.workspace.workTextList; }

    // Copies a fixture of tests/data/texts into the scratch folder; the path.
    std::string Copy(const std::string& fixture, const std::string& name) {
        return dir.Write(name, Fixture(fixture));
    }

    // The cells of a grid row in UTF-8.
    static std::vector<std::string> GridRow(const ui::StringGrid& grid, int row) {
        std::vector<std::string> cells;
        for (int column = 0; column < grid.ColCount(); ++column)
            cells.push_back(grid.Cell(column, row));
        return AsUtf8(cells);
    }
    // Rows 1 to the last but one: what a view lists.
    static std::vector<std::vector<std::string>> GridRows(const ui::StringGrid& grid) {
        std::vector<std::vector<std::string>> rows;
        for (int row = 1; row + 1 < grid.RowCount(); ++row) rows.push_back(GridRow(grid, row));
        return rows;
    }

    // Word dictionary `index` gets the words, typed into the dictionary
    // window's editor and committed.
    void FillDict(int index, const std::vector<std::string>& words) {
        Run("show dict " + std::to_string(index));
        for (const std::string& word : words) {
            w().wordForm.Word.SetText(word);
            w().wordForm.WordAddClick();
        }
        Run("commit dict");
    }
    // A new word dictionary of type 0 holding the words; its index.
    int NewDict(const std::string& name, const std::vector<std::string>& words) {
        Run("create dict " + name + " 0");
        const int index = static_cast<int>(w().wordDicts.size()) - 1;
        FillDict(index, words);
        return index;
    }

    ScratchDir dir;
};

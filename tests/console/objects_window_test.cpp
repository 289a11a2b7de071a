/*
 * Checks the window that lists files and objects: its caption, that it starts hidden, its fifteen
 * pages with the forests page active first, the header cells of several grids, and how one page
 * switch followed by one refill of the speech-list grid looks.
 */
#include "console/objects_window.h"

#include <gtest/gtest.h>

#include "console/grid_rows.h"
#include "support/text.h"

namespace {

TEST(ObjectsWindow, HeadersPagesAndTheFirstRefill) {
    TConsole console;
    TFileListForm window(console);
    EXPECT_EQ(AsUtf8(window.Caption()), AsUtf8("Файлы и объекты"));
    EXPECT_FALSE(window.Visible());
    // Fifteen pages, and the forests page is active before any page has been shown.
    ASSERT_EQ(window.Pages.Pages().size(), 15u);
    EXPECT_EQ(window.Pages.ActivePage(), TFileListForm::kForests);
    EXPECT_EQ(AsUtf8(window.Pages.Pages()[TFileListForm::kSpeechLists].caption),
              AsUtf8("Списки речевых файлов"));

    // Row 0 of each grid holds the column headers; the first header cell of the time-series grid
    // is empty.
    EXPECT_EQ(AsUtf8(window.FileList.Cell(4, 0)), AsUtf8("Индекс"));
    EXPECT_EQ(AsUtf8(window.AML.Cell(0, 0)), AsUtf8("Имя АМL словаря"));
    EXPECT_EQ(window.STimeSeriesList.Cell(0, 0), "");
    // Before its first refill the association grid shows four empty rows.
    EXPECT_EQ(window.AML.RowCount(), 5);

    window.ShowPage(TFileListForm::kSpeechLists);
    // RefillGrid gets one row of three values; afterwards the grid holds three rows in all, and
    // cell (3, 1) reads 0.
    RefillGrid(window.SpeechList, {{{"manually_loaded", "3", "1024"}}});
    EXPECT_EQ(window.Pages.ActivePage(), TFileListForm::kSpeechLists);
    EXPECT_EQ(AsUtf8(window.SpeechList.Cell(0, 0)), AsUtf8("Наименование списка"));
    EXPECT_EQ(window.SpeechList.Cell(3, 1), "0");
    EXPECT_EQ(window.SpeechList.RowCount(), 3);
}

}  // namespace

/*
 * Checks the TVoiceFileData form. At creation it has its caption, a two-row words grid with header
 * cells, and the bps and sic fields read-only. The border columns accept only digit keys.
 * Selecting the last grid row appends a row. Play hands the recording's path to an injected
 * callback. Every control lies inside the client area, with the button bar on its bottom edge.
 */
#include "speech/voice_file_data.h"

#include <gtest/gtest.h>

#include <string>

#include "console/failure.h"
#include "support/text.h"

namespace {

TEST(VoiceFileData, FormAtCreation) {
    const TVoiceFileData form;
    EXPECT_EQ(AsUtf8(form.Caption()), AsUtf8("Дополнительная информация о речевом файле"));
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(form.Words.RowCount(), 2);
    EXPECT_EQ(form.Words.ColWidths, (std::vector<int>{124, 48, 43}));
    EXPECT_EQ(
        AsUtf8(form.Words.Cell(0, 0) + "|" + form.Words.Cell(1, 0) + "|" + form.Words.Cell(2, 0)),
        AsUtf8("слово|начало|конец"));
    EXPECT_TRUE(form.bpsE.ReadOnly());
    EXPECT_TRUE(form.sicE.ReadOnly());
    EXPECT_FALSE(form.DictorE.ReadOnly());
    EXPECT_TRUE(form.wavPath.empty());
}

TEST(VoiceFileData, BorderColumnsTakeDigitsOnly) {
    TVoiceFileData form;
    struct Case {
        int column;
        char key;
        char passed;
    };
    // Columns 1 and 2 swallow a non-digit key by setting it to 0, and column 0 passes any key.
    // Each case selects its column in row 0 before the key press.
    const Case cases[] = {{1, 'a', 0},   {1, '7', '7'}, {2, '-', 0},
                          {2, '0', '0'}, {0, 'a', 'a'}, {0, ' ', ' '}};
    for (const Case& c : cases) {
        form.WordsSelectCell(c.column, 0);
        char key = c.key;
        form.WordsKeyPress(key);
        EXPECT_EQ(key, c.passed) << c.column << " " << c.key;
    }
}

TEST(VoiceFileData, SelectingTheLastRowAddsOne) {
    TVoiceFileData form;
    // Row 0 holds the headers. Selecting it leaves two rows. Selecting row 1, the last row,
    // appends a third. Selecting row 1 again once it is no longer last adds nothing.
    EXPECT_TRUE(form.WordsSelectCell(0, 0));
    EXPECT_EQ(form.Words.RowCount(), 2);
    EXPECT_TRUE(form.WordsSelectCell(2, 1));
    EXPECT_EQ(form.Words.RowCount(), 3);
    EXPECT_TRUE(form.WordsSelectCell(1, 1));
    EXPECT_EQ(form.Words.RowCount(), 3);
    EXPECT_EQ(form.selectedColumn, 1);
    EXPECT_EQ(form.selectedRow, 1);
}

TEST(VoiceFileData, PlayHandsTheRecordingToTheSoundOutput) {
    TVoiceFileData form;
    form.wavPath = "rec.wav";
    // With no playFile callback set, Play throws a Failure. Once the callback is set, Play passes
    // wavPath to it and stores the same path in playerFileName.
    EXPECT_THROW(form.Play.Click(), Failure);
    std::string played;
    form.playFile = [&played](const std::string& path) { played = path; };
    form.Play.Click();
    EXPECT_EQ(played, "rec.wav");
    EXPECT_EQ(form.playerFileName, "rec.wav");
    // WAttach shows the form, which starts hidden.
    form.WAttach.Click();
    EXPECT_TRUE(form.Visible());
}

// The editor's client area holds every control; the window bar runs along
// its bottom edge, and the words grid has room for its three columns (with
// their grid lines, its frame and a vertical scroll bar) in its own font.
TEST(VoiceFileData, ControlsFitTheClientAreaWithTheBarAlongTheBottom) {
    const TVoiceFileData form;
    EXPECT_TRUE(form.ClientSized);
    for (const ui::Control* control : form.Controls()) {
        ASSERT_TRUE(control->Appearance().geometry.has_value()) << control->Name();
        const ui::Geometry& g = *control->Appearance().geometry;
        EXPECT_GE(g.left, 0) << control->Name();
        EXPECT_GE(g.top, 0) << control->Name();
        EXPECT_LE(g.left + g.width, form.Width()) << control->Name();
        EXPECT_LE(g.top + g.height, form.Height()) << control->Name();
    }
    for (const ui::Button* button : {&form.WObjects, &form.WDict, &form.WText, &form.WConsole,
                                     &form.WHelp, &form.WDiagram, &form.WAttach}) {
        const ui::Geometry& g = *button->Appearance().geometry;
        EXPECT_EQ(g.top + g.height, form.Height()) << button->Name();
    }
    const ui::Geometry& grid = *form.Words.Appearance().geometry;
    int columns = 0;
    // Each column needs its width plus one for a grid line. For widths 124, 48 and 43 that is 218.
    // The extra 4 and 17 are for the frame and the scroll bar, so the grid must be at least 239
    // wide.
    for (const int width : form.Words.ColWidths) columns += width + 1;
    EXPECT_GE(grid.width, columns + 4 + 17);
    ASSERT_TRUE(form.Words.Appearance().font.has_value());
    EXPECT_EQ(form.Words.Appearance().font->family, "Garamond");
}

}  // namespace

// The pages of the objects window as the user sees them around batches and
// scripts, whose typed lines each ask for their family's page: the page
// shows the lists as they stand when the outermost command ends, and a page
// out of sight then shows them as they stand when it comes into view.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "console/script.h"
#include "console_session.h"
#include "speech/speech_file_list.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kWav = std::string(TAMR_TEST_DATA) + "/speech/speech16.wav";
const std::string kText = std::string(TAMR_TEST_DATA) + "/texts/russian_1251.txt";

class ObjectsPagesTest : public ConsoleSessionTest {
  protected:
    ObjectsPagesTest() {
        WriteBytes(dir / "a.wav", FileBytes(kWav));
        WriteBytes(dir / "b.wav", FileBytes(kWav));
        Run("create speechlist l");
        Run("create speechlist m");
    }

    TFileListForm& window() { return bench.workspace.fileListForm; }

    // The rows under the header of a grid, each as its cells joined by "|".
    static Lines Rows(const ui::StringGrid& grid) {
        Lines rows;
        for (int row = 1; row < grid.RowCount(); ++row) {
            std::string cells;
            for (int column = 0; column < grid.ColCount(); ++column)
                cells += (column > 0 ? "|" : "") + grid.Cell(column, row);
            rows.push_back(AsUtf8(cells));
        }
        return rows;
    }

    // What the speech-list page has to show for the lists as they are now:
    // name, file count, the sum of the memory estimates, index; then the
    // empty last row.
    Lines SpeechListsNow() {
        Lines rows;
        const auto& lists = bench.workspace.speechFileLists;
        for (std::size_t i = 0; i < lists.size(); ++i)
            rows.push_back(AsUtf8(lists[i]->name + "|" + std::to_string(lists[i]->files.size()) +
                                  "|" + std::to_string(lists[i]->MemorySize()) + "|" +
                                  std::to_string(i)));
        rows.push_back("|||");
        return rows;
    }

    Lines RunScript(const Lines& body) {
        auto script = MakeOwned<Script>();
        script->Lines = {"description pages"};
        script->Lines.insert(script->Lines.end(), body.begin(), body.end());
        bench.workspace.scripts.push_back(std::move(script));
        return Enter("run script " + std::to_string(bench.workspace.scripts.size() - 1));
    }

    TempDir dir;
};

TEST_F(ObjectsPagesTest, EachBatchLeavesTheSpeechPageWithTheSumsOfItsEnd) {
    Lines before = Rows(window().SpeechList);
    for (const std::string& batch :
         {"multiload speech " + dir.Path() + " *.wav 0", std::string("multidiff speech 0 1"),
          std::string("multipseudoenergy speech 0 2 64 30")}) {
        Run(batch);
        EXPECT_TRUE(window().Visible()) << batch;
        EXPECT_EQ(window().Pages.ActivePage(), TFileListForm::kSpeechLists) << batch;
        const Lines after = Rows(window().SpeechList);
        EXPECT_EQ(after, SpeechListsNow()) << batch;
        EXPECT_NE(after[0], before[0]) << batch;  // every batch adds to list 0
        before = after;
    }
    EXPECT_EQ(bench.workspace.speechFileLists[0]->files.size(), 2u);
}

// A script's last line brings another page to the front; the speech page,
// out of sight when the script ends, shows the batch's sums once the user
// turns to it. A script that fails after its batch leaves the page right too.
TEST_F(ObjectsPagesTest, APageOutOfSightShowsTheListsWhenItComesIntoView) {
    Run("multiload speech " + dir.Path() + " *.wav 0");
    RunScript({"multidiff speech 0 1", "create patternlist p"});
    EXPECT_EQ(window().Pages.ActivePage(), TFileListForm::kPatternLists);
    EXPECT_EQ(Rows(window().PatternList).at(0).substr(0, 4), "p|0|");
    window().ShowPage(TFileListForm::kSpeechLists);  // the user clicks the tab
    EXPECT_EQ(Rows(window().SpeechList), SpeechListsNow());

    const Lines printed = RunScript({"multidiff speech 0 2", "state speechlist 99"});
    EXPECT_NE(std::find(printed.begin(), printed.end(), AsUtf8("что-то не вышло")), printed.end());
    EXPECT_EQ(bench.workspace.speechFileLists[0]->files[0]->diffs.size(), 2u);
    EXPECT_EQ(Rows(window().SpeechList), SpeechListsNow());
}

// The texts page is asked for without showing the window: while the window
// is hidden it waits, and shows the texts when the window is opened.
TEST_F(ObjectsPagesTest, AHiddenWindowShowsItsPageAsItIsWhenOpened) {
    window().Hide();
    Run("load " + kText);
    Run("load " + kText);
    EXPECT_FALSE(window().Visible());
    EXPECT_EQ(window().Pages.ActivePage(), TFileListForm::kTexts);
    window().Show();
    const Lines rows = Rows(window().FileList);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].substr(0, kText.size() + 1), kText + "|");
    EXPECT_EQ(rows[1].substr(rows[1].size() - 2), "|1");
    EXPECT_EQ(rows[2], "||||");
}

}  // namespace

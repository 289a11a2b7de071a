#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_session.h"
#include "support/text.h"
#include "texts/tamr_agregate.h"
#include "texts/text_files.h"

namespace {

using Lines = std::vector<std::string>;

class WordSetViewsTest : public ConsoleSessionTest {
  protected:
    void LoadText(const std::string& name, const std::string& bytes) {
        EXPECT_EQ(Enter("load " + dir.Write(name, bytes)),
                  AsUtf8(Lines{"параметры корректны.", "команда выполнена"}));
    }

    TWordForm& form() { return bench.workspace.wordForm; }
    std::vector<Lines> SelectionRows() {
        std::vector<Lines> rows;
        for (int row = 1; row < form().WordSet.RowCount(); ++row) {
            Lines cells;
            for (int column = 0; column < form().WordSet.ColCount(); ++column)
                cells.push_back(form().WordSet.Cell(column, row));
            rows.push_back(AsUtf8(cells));
        }
        return rows;
    }

    ScratchDir dir;
};

TEST_F(WordSetViewsTest, CheckStructureListsEverySpanOfTheText) {
    LoadText("a.txt", "да, да");
    Enter("structurize text 0");
    const Tamr_Buffer& text = bench.workspace.workTextList->At(0);
    ASSERT_EQ(text.words.size(), 4u);  // "да", ",", " ", "да"

    EXPECT_EQ(Enter("check structure 0"),
              AsUtf8(Lines{"параметры корректны.", "команда выполнена"}));
    ASSERT_EQ(text.wordSets.size(), 1u);
    const WordSet& set = *text.wordSets[0];
    EXPECT_EQ(set.name, "generated_check_set");
    ASSERT_EQ(set.entries.count("да"), 1u);
    EXPECT_EQ(set.entries.at("да").positions, (IntPairs{{0, 0}, {3, 3}}));
    EXPECT_EQ(set.entries.at("да").category, 0);

    // Shown on the dictionary window's first page, in byte order.
    EXPECT_TRUE(form().Visible());
    EXPECT_EQ(form().Sets.ActivePage(), TWordForm::kWordSet);
    EXPECT_EQ(SelectionRows(), (std::vector<Lines>{{" ", "undefined", "1", "0"},
                                                   {",", "undefined", "1", "1"},
                                                   {AsUtf8("да"), "undefined", "2", "2"},
                                                   {"", "", "", ""}}));
    EXPECT_EQ(bench.workspace.views.shownWordSetTextIndex, 0);
    EXPECT_EQ(bench.workspace.views.shownWordSetIndex, 0);

    // Code that issues the command learns the new selection's index.
    EXPECT_EQ(IssueCommand(bench.workspace, ">check structure 0"), 1);
    EXPECT_EQ(Enter("show sets 0"),
              AsUtf8(Lines{"параметры корректны.",
                           "такие выборки имеют место быть в тексте:", "0 - generated_check_set",
                           "1 - generated_check_set", "вот и все", "команда выполнена"}));
}

TEST_F(WordSetViewsTest, ASelectionShownLaterLeavesNoStaleRows) {
    LoadText("a.txt", "один два три");
    LoadText("b.txt", "пусто");
    Enter("structurize text 0");
    Enter("check structure 0");
    const std::vector<Lines> shown = SelectionRows();
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], AsUtf8(Lines{"два", "undefined", "1", "0"}));

    // A text that was never structured gives an empty selection.
    Enter("check structure 1");
    EXPECT_EQ(SelectionRows(), (std::vector<Lines>{{"", "", "", ""}}));
    EXPECT_EQ(bench.workspace.views.shownWordSetTextIndex, 1);

    EXPECT_EQ(Enter("show set 0 0"), AsUtf8(Lines{"параметры корректны.", "команда выполнена"}));
    EXPECT_EQ(SelectionRows(), shown);
    EXPECT_EQ(bench.workspace.views.shownWordSetTextIndex, 0);
}

TEST_F(WordSetViewsTest, BadIndicesFailAndChangeNothing) {
    LoadText("a.txt", "слово");
    struct Case {
        const char* line;
        const char* failure;
    };
    for (const Case& test : {Case{"check structure 1", "incorrect index 1"},
                             Case{"check structure -1", "incorrect index -1"},
                             Case{"show set 1 0", "incorrect index 1"},
                             Case{"show set 0 0", "какое-то недоразумение!"},
                             Case{"show set 0 -1", "какое-то недоразумение!"}}) {
        EXPECT_EQ(Enter(test.line),
                  AsUtf8(Lines{"параметры корректны.", "что-то не вышло", test.failure}))
            << test.line;
    }
    EXPECT_TRUE(bench.workspace.workTextList->At(0).wordSets.empty());
    EXPECT_FALSE(form().Visible());
    EXPECT_EQ(bench.workspace.views.shownWordSetIndex, -1);
}

}  // namespace

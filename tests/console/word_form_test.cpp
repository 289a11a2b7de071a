/*
 * These tests drive TWordForm the way a user would: typing into the Word field, pressing its
 * buttons, then reading the Dict grid back as UTF-8 rows. The fixture connects the form to a
 * scripted file dialog and to a printer that collects console lines. The dialog returns prepared
 * paths or cancels, so file choices and error messages can be checked. Files are written into a
 * temporary directory before the dialog is answered with their path.
 */
#include "console/word_form.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "support/scripted_file_dialogs.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;

// The cells of a grid, row by row, as UTF-8.
std::vector<Lines> Rows(const ui::StringGrid& grid) {
    std::vector<Lines> rows;
    // Cell takes the column first, so the inner loop walks across one row; each finished row is
    // converted to UTF-8 as a whole.
    for (int row = 0; row < grid.RowCount(); ++row) {
        Lines cells;
        for (int column = 0; column < grid.ColCount(); ++column)
            cells.push_back(grid.Cell(column, row));
        rows.push_back(AsUtf8(cells));
    }
    return rows;
}

std::vector<Lines> Utf8Rows(const std::vector<Lines>& rows) {
    std::vector<Lines> converted;
    for (const Lines& row : rows) converted.push_back(AsUtf8(row));
    return converted;
}

class WordFormTest : public ::testing::Test {
  protected:
    WordFormTest() {
        // The form gets a dialog source and a line printer once, so every click in a test uses the
        // fixture's scripted dialogs and appends any message to printed.
        form.Connect([this] { return &dialogs; },
                     [this](const std::string& line) { printed.push_back(line); });
    }

    std::string WriteFile(const std::string& name, const std::string& bytes) {
        const std::string path = dir / name;
        // Binary mode keeps "\r\n" and tabs exactly as given, so the tests see how the form itself
        // splits words.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    void Add(const std::string& word) {
        form.Word.SetText(word);
        form.WordAddClick();
    }

    // Opens a word file with the given contents through the editor.
    void Open(const std::string& bytes) {
        // The answer is queued before the click, since the click is what shows the dialog.
        dialogs.Answer({WriteFile("words.txt", bytes)});
        form.OpenTxtClick();
    }

    TempDir dir;
    ScriptedFileDialogs dialogs;
    Lines printed;
    TWordForm form;
};

TEST_F(WordFormTest, TheWindowStartsHiddenWithItsHeadersAndTheDictionaryPage) {
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(AsUtf8(form.Caption()), AsUtf8("Словари"));
    EXPECT_EQ(form.Sets.ActivePage(), TWordForm::kDict);
    Lines captions;
    for (const auto& page : form.Sets.Pages()) captions.push_back(page.caption);
    EXPECT_EQ(AsUtf8(captions), AsUtf8(Lines{"Выборка", "Люди", "Словарь", "AML", "AML(n)",
                                             "Словарь сочетаемости", "Транспорт"}));

    const std::vector<std::pair<const ui::StringGrid*, Lines>> headers = {
        {&form.WordSet, {"Слово", "Тип", "Ссылок", "№"}},
        {&form.HumanSet, {"Имя", "Фамилия", "Отчество", "№"}},
        {&form.Dict, {"Слово", "№"}},
        {&form.AML, {"Слово", "Вес", "Связей", "№", "", "", "", ""}},
        {&form.AMLn, {"Слово", "Связей", "Мах", "№", "", "", "", ""}},
        {&form.CompDict, {"Слово", "Предложения", "№"}},
        {&form.Transport, {"Вид", "Марка", "Номер", "Цвет", "№"}},
    };
    for (const auto& [grid, header] : headers) {
        // Every cell of the grid: the header row, then empty rows.
        Lines cells;
        for (const Lines& row : Rows(*grid)) cells.insert(cells.end(), row.begin(), row.end());
        Lines expected = AsUtf8(header);
        // Only the header row is filled, so the expected cells are the header padded with empty
        // strings. For example, Dict has 2 columns and 2 rows, which gives {"Слово", "№", "", ""}.
        expected.resize(static_cast<std::size_t>(grid->ColCount() * grid->RowCount()));
        EXPECT_EQ(cells, expected) << grid->Name();
    }
    EXPECT_EQ(form.AML.RowCount(), 5);
    EXPECT_EQ(form.Dict.RowCount(), 2);
}

TEST_F(WordFormTest, AddedWordsTakeTheLastRowWithTheirNumber) {
    Add("кот");
    // The first word takes row 1 with number "0", and an empty row stays below it.
    EXPECT_EQ(Rows(form.Dict), Utf8Rows({{"Слово", "№"}, {"кот", "0"}, {"", ""}}));
    Add("пёс");
    EXPECT_EQ(Rows(form.Dict)[2], AsUtf8(Lines{"пёс", "1"}));
    EXPECT_EQ(form.Word.Text(), "пёс");  // the field is not cleared

    // Enter in the field adds its text, even an empty one; other keys do not.
    form.Word.SetText("");
    // 'a' and backspace add nothing. '\r' with an empty field adds a row with an empty word and
    // number "2".
    for (char key : {'a', '\b', '\r'}) form.Word.KeyPress(key);
    EXPECT_EQ(Rows(form.Dict),
              Utf8Rows({{"Слово", "№"}, {"кот", "0"}, {"пёс", "1"}, {"", "2"}, {"", ""}}));
    char enter = '\r';
    form.Word.KeyPress(enter);
    EXPECT_EQ(enter, '\r');  // the key still reaches the field
    EXPECT_TRUE(printed.empty());
}

TEST_F(WordFormTest, BlankedRowsStayAndKeepTheNumbering) {
    for (const char* word : {"a", "b", "c", "d", "e"}) Add(word);
    // Rows 2 to 4 hold b, c and d. After blanking, "f" still lands in row 6 with number "5", one
    // less than its row.
    form.Dict.SetSelected(2, 4);
    form.Button1Click();
    Add("f");
    EXPECT_EQ(Rows(form.Dict), Utf8Rows({{"Слово", "№"},
                                         {"a", "0"},
                                         {"", ""},
                                         {"", ""},
                                         {"", ""},
                                         {"e", "4"},
                                         {"f", "5"},
                                         {"", ""}}));
    // Without a choice of the user's, the first row is the selection.
    TWordForm fresh;
    fresh.Word.SetText("x");
    fresh.WordAddClick();
    fresh.Button1Click();
    EXPECT_EQ(Rows(fresh.Dict), Utf8Rows({{"Слово", "№"}, {"", ""}, {"", ""}}));
}

TEST_F(WordFormTest, AWordFileAppendsItsWordsInOrder) {
    Add("старое");
    // Spaces, "\r\n", tabs and "\n" all separate words, so a, b and c follow "старое" in rows 2 to
    // 4.
    Open("a b\r\n\tc\n");
    EXPECT_EQ(
        Rows(form.Dict),
        Utf8Rows({{"Слово", "№"}, {"старое", "0"}, {"a", "1"}, {"b", "2"}, {"c", "3"}, {"", ""}}));
    EXPECT_EQ(dialogs.opened.back().filterText, "текстовой файл");
    EXPECT_EQ(dialogs.opened.back().mask, "*.txt");
    EXPECT_TRUE(dialogs.opened.back().mustExist);

    // A word longer than any buffer is appended whole.
    const std::string longWord(1000, 'w');
    Open(longWord + " end");
    EXPECT_EQ(form.Dict.Cell(0, 5), longWord);
    EXPECT_EQ(form.Dict.Cell(0, 6), "end");

    Open("");
    // The empty file adds nothing. The count stays at the header, six words and the trailing empty
    // row: 8.
    EXPECT_EQ(form.Dict.RowCount(), 8);
    EXPECT_TRUE(printed.empty());
}

TEST_F(WordFormTest, AFileThatDoesNotOpenOrACancelledDialogChangesNothing) {
    Add("a");
    const std::vector<Lines> before = Rows(form.Dict);
    // Three failures print a message each: the missing file, the directory chosen for exclusion,
    // and the pipe. The two cancellations print nothing.
    dialogs.Answer({dir / "missing.txt"});
    form.OpenTxtClick();
    dialogs.Answer({dir.Path()});
    form.Button2Click();
    // A named pipe would never end.
    mkfifo((dir / "pipe.txt").c_str(), 0600);
    dialogs.Answer({dir / "pipe.txt"});
    form.OpenTxtClick();
    dialogs.Cancel();
    form.OpenTxtClick();
    dialogs.Cancel();
    form.Button2Click();
    EXPECT_EQ(Rows(form.Dict), before);
    EXPECT_EQ(AsUtf8(printed), AsUtf8(Lines{"не найден текстовой файл словаря",
                                            "не найден текстовой файл исключаемого словаря",
                                            "не найден текстовой файл словаря"}));
    // Every click showed a dialog, the two cancelled ones included.
    EXPECT_EQ(dialogs.opened.size(), 5u);
}

TEST_F(WordFormTest, ExclusionBlanksTheRowsOfWordsTheFileRepeats) {
    struct Case {
        Lines dict;
        std::string file;
        std::vector<int> blanked;  // rows of Dict
    };
    // A word is blanked only when the file repeats it. Even then only its last row is blanked: in
    // the last case "x" sits in rows 2 and 5, and only row 5 empties.
    const std::vector<Case> cases = {
        {{"a", "b", "c"}, "b b c", {2}},
        {{"a", "b", "c"}, "a b c", {}},
        {{"a", "b", "c"}, "z z z", {}},
        {{"Слово", "b"}, "Слово\nСлово", {1}},  // the header row is not a word
        {{"a", "x", "b", "c", "x"}, "x\tx", {5}},
    };
    for (const Case& test : cases) {
        TWordForm dictForm;
        dictForm.Connect([this] { return &dialogs; }, nullptr);
        for (const std::string& word : test.dict) {
            dictForm.Word.SetText(word);
            dictForm.WordAddClick();
        }
        // Expected rows are taken before the exclusion, and only the listed rows are replaced by
        // an empty pair.
        std::vector<Lines> expected = Rows(dictForm.Dict);
        for (const int row : test.blanked) expected[static_cast<std::size_t>(row)] = {"", ""};
        dialogs.Answer({WriteFile("exclude.txt", test.file)});
        dictForm.Button2Click();
        EXPECT_EQ(Rows(dictForm.Dict), expected) << test.file;
    }
}

}  // namespace

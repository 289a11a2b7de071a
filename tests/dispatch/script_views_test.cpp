/*
 * Checks the script page of the text window and the scripts page of the objects window, driven
 * both by typed commands and by clicks on their buttons and menu items. The fixture hooks
 * ScriptedFileDialogs into the workspace, so each click's open or save dialog takes a queued
 * answer or a cancel. It reads what the console printed by taking the line count as a mark before
 * an action. Scripts are added straight into the workspace list and shown in the memo with "edit
 * script". Commit, compile, run and save all start from the memo's lines, while the objects grid
 * and the tree list the scripts.
 */
#include "console/script_views.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "console/script.h"
#include "console_session.h"
#include "support/scripted_file_dialogs.h"
#include "support/text.h"

namespace {

// Colours compared against each memo line's colour: maroon for command and blank lines, black for
// comment lines.
constexpr std::uint32_t kMaroon = 0x800000;
constexpr std::uint32_t kBlack = 0x000000;

// The script page of the text window and the scripts page of the objects
// window, driven by typed commands and by the page's buttons.
class ScriptViewsTest : public ConsoleSessionTest {
  protected:
    // The body runs after every member is built, so dialogs exists and w already refers to the
    // bench's workspace.
    ScriptViewsTest() { w.fileDialogs = &dialogs; }

    // Like the command tests' helper, this returns the new index as text, but it also sets the
    // script's name.
    std::string Add(const std::string& name, std::vector<std::string> lines) {
        auto script = MakeOwned<Script>();
        script->Name = name;
        script->Lines = std::move(lines);
        w.scripts.push_back(std::move(script));
        return std::to_string(w.scripts.size() - 1);
    }
    Script& At(std::size_t index) { return *w.scripts.at(index); }
    ui::RichEdit& Memo() { return w.textForm.ScriptMemo; }
    void SetMemo(const std::vector<std::string>& lines) { Memo().SetTexts(lines); }
    // What the console printed since the mark, in UTF-8.
    std::vector<std::string> PrintedSince(std::size_t mark) {
        // Returns the lines from index mark on, so only output printed after Mark was taken comes
        // back.
        return AsUtf8(LinesFrom(w.console.Console.Lines(), mark));
    }
    std::size_t Mark() { return w.console.Console.LineCount(); }

    ScriptedFileDialogs dialogs;
    Workspace& w = bench.workspace;
};

TEST_F(ScriptViewsTest, EditScriptShowsEachLineInTheLookOfItsKind) {
    Add("first", {"description один"});
    const std::string index = Add("second", {"description два", "create textlist a", "//   заметка",
                                             "", "//слитно x", "echo // нет"});
    // The text page is made active and the window hidden first, so the checks below show that
    // "edit script" switches to the script page and shows the window.
    w.textForm.TextContain.SetActivePage(TTextForm::kText);
    w.textForm.Hide();
    Run("edit script " + index);

    // Index 1 is the second script added.
    EXPECT_EQ(w.views.shownScriptIndex, 1);
    EXPECT_TRUE(w.textForm.Visible());
    EXPECT_EQ(w.textForm.TextContain.ActivePage(), TTextForm::kScript);
    struct Look {
        const char* text;
        std::uint32_t colour;
        bool italic;
    };
    // Only a line whose first word is "//" is a comment.
    const std::vector<Look> expected = {
        {"description два", kMaroon, false}, {"create textlist a", kMaroon, false},
        {"//   заметка", kBlack, true},      {"", kMaroon, false},
        {"//слитно x", kMaroon, false},      {"echo // нет", kMaroon, false},
    };
    ASSERT_EQ(Memo().Lines().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ui::RichEdit::Line& line = Memo().Lines()[i];
        EXPECT_EQ(AsUtf8(line.text), AsUtf8(expected[i].text));
        EXPECT_EQ(line.colour, expected[i].colour) << i;
        // Every line is bold; only colour and italics set a comment apart.
        EXPECT_TRUE(line.bold) << i;
        EXPECT_EQ(line.italic, expected[i].italic) << i;
    }

    // Showing another script drops uncommitted edits; a bad index changes
    // nothing.
    SetMemo({"description правка"});
    // The uncommitted memo text set just before is replaced by script 0's lines.
    Run("edit script 0");
    EXPECT_EQ(AsUtf8(Memo().Texts()), AsUtf8(std::vector<std::string>{"description один"}));
    // With two scripts, 2 is past the end.
    EXPECT_EQ(Fail("edit script 2"), AsUtf8("индекс неверен"));
    EXPECT_EQ(Fail("edit script -1"), AsUtf8("индекс неверен"));
    EXPECT_EQ(w.views.shownScriptIndex, 0);
}

TEST_F(ScriptViewsTest, CommitTakesTheMemoOnlyUnderADescriptionLine) {
    EXPECT_EQ(Fail("commit script"), AsUtf8("никакой скрипт не отображен"));
    Add("s", {"description старое", "echo 1"});
    Run("edit script 0");

    struct Case {
        std::vector<std::string> memo;
        const char* failure;             // empty when the commit succeeds
        const char* description;         // the script's description after it
        std::vector<std::string> lines;  // the script's lines after it
    };
    const std::vector<std::string> kept{"description старое", "echo 1"};
    // A first line is accepted only if it starts with "description" followed by the end of the
    // line or a space. The description is everything after that one space, so a second space stays
    // in it.
    const std::vector<Case> cases = {
        {{"description новое", "echo 2"}, "", "новое", {"description новое", "echo 2"}},
        {{"description"}, "", "", {"description"}},
        {{"description  два пробела"}, "", " два пробела", {"description  два пробела"}},
        // A refused first line leaves the script as it was.
        {{" description x", "echo 3"}, "отсутствует корректное описание скрипта", "старое", kept},
        {{"descriptionx y"}, "отсутствует корректное описание скрипта", "старое", kept},
        {{"", "description x"}, "отсутствует корректное описание скрипта", "старое", kept},
        // An empty memo empties the script and keeps its description.
        {{}, "", "старое", {}},
    };
    for (const Case& c : cases) {
        // The script is reset on each pass, since a successful case changes it.
        At(0).Lines = kept;
        At(0).Description = "старое";
        SetMemo(c.memo);
        // Names the case in failure messages: its first memo line, or "(empty)".
        const std::string what = AsUtf8(c.memo.empty() ? std::string("(empty)") : c.memo[0]);
        if (*c.failure) {
            EXPECT_EQ(Fail("commit script"), AsUtf8(c.failure)) << what;
            // The memo keeps the user's text.
            EXPECT_EQ(AsUtf8(Memo().Texts()), AsUtf8(c.memo)) << what;
        } else {
            EXPECT_TRUE(Run("commit script").empty()) << what;
            // A commit switches the objects window to its scripts page, where cell (1, 1) shows
            // the first script's description.
            EXPECT_EQ(w.fileListForm.Pages.ActivePage(), TFileListForm::kScripts);
            EXPECT_EQ(AsUtf8(w.fileListForm.ScriptList.Cell(1, 1)), AsUtf8(c.description));
        }
        EXPECT_EQ(AsUtf8(At(0).Description), AsUtf8(c.description)) << what;
        EXPECT_EQ(AsUtf8(At(0).Lines), AsUtf8(c.lines)) << what;
    }
}

TEST_F(ScriptViewsTest, CompileEditScriptChecksTheMemoAsItStands) {
    // This fails before any script is shown.
    EXPECT_EQ(Fail("compile edit script"), AsUtf8("текущего скрипта нет"));
    Add("s", {"description d", "echo ok"});
    Run("edit script 0");
    SetMemo({"description d", "не команда здесь"});
    // The expected text names the first word of the memo's second line, so the memo, not the
    // stored script, is checked.
    EXPECT_EQ(Fail("compile edit script"),
              AsUtf8("ошибка интерпретатора 6: некорректное объявление переменной не"));
    // The script itself was not read: it still passes.
    EXPECT_EQ(Run("compile script 0"),
              AsUtf8(std::vector<std::string>{"синтаксис скрипта корректен"}));
    SetMemo({"description d", "x 1"});
    EXPECT_EQ(Run("compile edit script"),
              AsUtf8(std::vector<std::string>{"синтаксис скрипта корректен"}));
    EXPECT_EQ(AsUtf8(At(0).Lines), AsUtf8(std::vector<std::string>{"description d", "echo ok"}));
}

TEST_F(ScriptViewsTest, RunButtonCommitsThenRunsTheEditedLines) {
    Add("s", {"description d", "echo старое"});
    Run("edit script 0");

    // A refused commit runs nothing and prints the refusal alone.
    SetMemo({"echo без описания"});
    // The mark counts the lines before the click, so PrintedSince returns only this click's
    // output.
    std::size_t mark = Mark();
    w.textForm.RunScript.Click();
    EXPECT_EQ(PrintedSince(mark),
              AsUtf8(std::vector<std::string>{"отсутствует корректное описание скрипта", ">"}));

    SetMemo({"description d", "echo новое", "create textlist t"});
    mark = Mark();
    w.textForm.RunScript.Click();
    // Unlike a typed run, the button's output starts with the syntax report, and a prompt closes
    // it.
    EXPECT_EQ(
        PrintedSince(mark),
        AsUtf8(std::vector<std::string>{
            "синтаксис скрипта корректен", "новое ", ">create textlist t ", "параметры корректны.",
            "команда выполнена", ">", "скрипт успешно выполнен! мои поздравления!", ">"}));
    EXPECT_EQ(AsUtf8(At(0).Lines),
              AsUtf8(std::vector<std::string>{"description d", "echo новое", "create textlist t"}));
    EXPECT_TRUE(w.resultIndexStack.Empty());

    // A failing line: the console's report, then the abort text alone.
    SetMemo({"description d", "edit script 9"});
    // Script 9 does not exist, so the run's second line fails.
    mark = Mark();
    w.textForm.RunScript.Click();
    const std::vector<std::string> printed = PrintedSince(mark);
    ASSERT_GE(printed.size(), 5u);
    EXPECT_EQ(LinesFrom(printed, printed.size() - 5),
              AsUtf8(std::vector<std::string>{
                  "что-то не вышло", "индекс неверен", ">",
                  "выполнение скрипта завершено из-за аварийной ситуации", ">"}));
    // Each ended with the prompt, so the next typed line runs on its own.
    Run("edit script 0");
}

// Stands in for a long command whose progress report lets window events
// through: meanwhile the user clicks the page's buttons and types into the
// console.
Workspace* gWorkspace = nullptr;
// Counts how often the handler runs; the test expects one call.
int gRuns = 0;
void ClickAndTypeMeanwhile(CommandContext&) {
    ++gRuns;
    // Both clicks happen while the button's own run is still in progress; the test checks that
    // neither starts anything.
    gWorkspace->textForm.RunScript.Click();
    gWorkspace->textForm.OpenScript.Click();
    char key = 'x';
    gWorkspace->console.Console.KeyPress(key);
    // The console is expected to clear the key, so the typed character is dropped.
    EXPECT_EQ(key, 0);
}

TEST_F(ScriptViewsTest, NothingStartsWhileTheRunButtonsScriptRuns) {
    gWorkspace = &w;
    gRuns = 0;
    // The handler is registered under id 118; the script's one line is expected to reach it
    // exactly once.
    bench.dispatcher.Register(118, ClickAndTypeMeanwhile);
    Add("s", {"description d", "diagram speech up 0 0"});
    Run("edit script 0");
    // The queued answer would be taken by an open dialog, so an empty dialog list shows that the
    // open button did nothing.
    dialogs.Answer({"/nonexistent.txt"});
    w.textForm.RunScript.Click();
    EXPECT_EQ(gRuns, 1);
    EXPECT_TRUE(dialogs.opened.empty());
    const std::vector<std::string> lines = AsUtf8(w.console.Console.Lines());
    ASSERT_GE(lines.size(), 2u);
    // The run still ends with the success text and a prompt.
    EXPECT_EQ(LinesFrom(lines, lines.size() - 2),
              AsUtf8(std::vector<std::string>{"скрипт успешно выполнен! мои поздравления!", ">"}));
}

TEST_F(ScriptViewsTest, OpenButtonLoadsAndShowsTheChosenFile) {
    TempDir dir;
    const std::string path = dir / "loaded.txt";
    // A two-line file with CR LF endings: a description line and a comment line.
    WriteBytes(path, {'d', 'e', 's',  'c',  'r', 'i', 'p', 't', 'i',  'o', 'n',
                      ' ', 'x', '\r', '\n', '/', '/', ' ', 'c', '\r', '\n'});
    Add("s", {"description d"});

    // A cancelled dialog adds no script and prints nothing.
    dialogs.Cancel();
    std::size_t mark = Mark();
    w.textForm.OpenScript.Click();
    EXPECT_EQ(w.scripts.size(), 1u);
    EXPECT_TRUE(PrintedSince(mark).empty());

    dialogs.Answer({path});
    w.textForm.OpenScript.Click();
    // The cancelled dialog counts as opened too, hence two.
    ASSERT_EQ(dialogs.opened.size(), 2u);
    EXPECT_EQ(dialogs.opened[1].mask, "*.txt");
    ASSERT_EQ(w.scripts.size(), 2u);
    EXPECT_EQ(w.views.shownScriptIndex, 1);
    EXPECT_EQ(AsUtf8(Memo().Texts()), AsUtf8(std::vector<std::string>{"description x", "// c"}));
    // The loaded "// c" line is styled as a comment.
    EXPECT_TRUE(Memo().Lines()[1].italic);
    // The objects window lists it in its last filled row.
    const ui::StringGrid& grid = w.fileListForm.ScriptList;
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.Cell(0, 2), "loaded");  // ASCII: the same in code page 1251
    // A loaded description keeps the space after "description", while a committed one starts after
    // that space.
    EXPECT_EQ(grid.Cell(1, 2), " x");
    EXPECT_EQ(grid.Cell(2, 2), "1");
    const std::vector<std::string> opened = PrintedSince(mark);
    ASSERT_GE(opened.size(), 2u);
    EXPECT_EQ(LinesFrom(opened, opened.size() - 2),
              AsUtf8(std::vector<std::string>{"скрипт в памяти " + path, ">"}));

    // A file that does not load adds nothing; its text is printed alone.
    dialogs.Answer({dir / "missing.txt"});
    // A missing file prints the open failure and its reason, then the prompt.
    mark = Mark();
    w.textForm.OpenScript.Click();
    EXPECT_EQ(w.scripts.size(), 2u);
    EXPECT_EQ(PrintedSince(mark),
              AsUtf8(std::vector<std::string>{"unable to open " + dir / "missing.txt",
                                              "нет такого файла", ">"}));
}

TEST_F(ScriptViewsTest, SaveButtonCommitsAndWritesUnderATxtName) {
    TempDir dir;
    Add("s", {"description d"});
    Run("edit script 0");
    SetMemo({"description сохранено", "echo 1"});

    struct Case {
        std::string chosen;
        std::string written;
    };
    // A name ending in ".txt" is kept; otherwise ".txt" is appended. Because the match is
    // case-sensitive, "c.TXT" becomes "c.TXT.txt".
    const std::vector<Case> cases = {
        {dir / "a.txt", dir / "a.txt"},
        {dir / "b", dir / "b.txt"},
        {dir / "c.TXT", dir / "c.TXT.txt"},
    };
    for (const Case& c : cases) {
        dialogs.Answer({c.chosen});
        const std::size_t mark = Mark();
        w.textForm.SaveScript.Click();
        EXPECT_EQ(PrintedSince(mark),
                  AsUtf8(std::vector<std::string>{"теперь скрипт в файле", ">"}));
        // Each save writes the memo's lines with CR LF endings.
        EXPECT_EQ(FileText(c.written), "description сохранено\r\necho 1\r\n") << c.written;
    }
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.txt", "b.txt", "c.TXT.txt"}));
    // Saving commits first, so the script's description follows the memo.
    EXPECT_EQ(AsUtf8(At(0).Description), AsUtf8("сохранено"));

    // A refused commit saves nothing; a cancelled dialog does nothing.
    SetMemo({"без описания"});
    // A save answer is queued, but the refused commit means no file is written, and the entry
    // count below stays at three.
    dialogs.Answer({dir / "d"});
    std::size_t mark = Mark();
    w.textForm.SaveScript.Click();
    EXPECT_EQ(PrintedSince(mark),
              AsUtf8(std::vector<std::string>{"отсутствует корректное описание скрипта", ">"}));
    dialogs.Cancel();
    mark = Mark();
    w.textForm.SaveScript.Click();
    EXPECT_TRUE(PrintedSince(mark).empty());
    EXPECT_EQ(dir.Entries().size(), 3u);

    // A file that cannot be written: its text and why.
    SetMemo({"description d"});
    // A path under folders that do not exist fails, and the printed name already has ".txt" added.
    dialogs.Answer({dir / "no/such/dir/e"});
    mark = Mark();
    w.textForm.SaveScript.Click();
    EXPECT_EQ(PrintedSince(mark),
              (std::vector<std::string>{"unable to create " + dir / "no/such/dir/e.txt",
                                        AsUtf8("нет такой папки"), ">"}));
}

TEST_F(ScriptViewsTest, TheFileMenuLoadsScriptsAndTheTreeListsThem) {
    TempDir dir;
    for (const char* name : {"one.txt", "two.txt"})
        WriteBytes(dir / name, {'d', 'e', 's', 'c', 'r', 'i', 'p', 't', 'i', 'o', 'n', '\n'});
    // A single dialog answer holds two files, and the menu loads both.
    dialogs.Answer({dir / "one.txt", dir / "two.txt"});
    const std::size_t mark = Mark();
    w.console.MScriptOpen.Click();
    EXPECT_EQ(dialogs.opened.at(0).name, "OpenScript");
    EXPECT_EQ(PrintedSince(mark),
              AsUtf8(std::vector<std::string>{"скрипт в памяти " + dir / "one.txt",
                                              "скрипт в памяти " + dir / "two.txt",
                                              "Загружено 2 скриптов", ">"}));
    // Row 2 holds the second script, the last one loaded.
    EXPECT_EQ(w.fileListForm.ScriptList.Cell(0, 2), "two");

    Enter("exit ?");  // any command rebuilds the tree
    const ui::TreeView& tree = w.treeForm.OTree;
    ASSERT_EQ(tree.NodeCount(), 2);
    // A node's text is the script's index in brackets followed by its name.
    EXPECT_EQ(tree.At(1).text, "[1] two");
    EXPECT_EQ(tree.At(1).imageIndex, kScriptPicture);
    // The node's data minus one indexes NodeCommands, whose entry for this node is the edit
    // command for script 1.
    EXPECT_EQ(w.treeForm.NodeCommands.at(static_cast<std::size_t>(tree.At(1).data) - 1),
              ">edit script 1");
}

}  // namespace

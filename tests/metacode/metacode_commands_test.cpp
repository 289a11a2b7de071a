/*
 * Runs the metacode console commands through the MetaCodeSession fixture and checks their effect
 * on the workspace: the metacode list and its grid, task-results and codelets, the text window
 * used to edit and commit them, the tree view, the generator and variable listings, and saving
 * metacodes to files and restoring them. Fill builds the known metacode most tests start from, and
 * the indices in each command refer to positions after the steps before it, so those steps must
 * run in the order written. Several tests also check that a refused command leaves the lists
 * unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "metacode_session.h"
#include "support/full_folder.h"
#include "support/text.h"

namespace {

// Passes a whole list of expected lines through AsUtf8.
std::vector<std::string> Utf8(const std::vector<std::string>& lines) { return AsUtf8(lines); }

// The single line printed by "state" for a metacode, a task and a codelet alike.
const std::string kNoState = AsUtf8("этот объект не имеет выраженного состояния");

class MetaCodeCommandsTest : public MetaCodeSession {
  protected:
    // Metacode 0 "m" with the tasks a and b and the codelet c, filled.
    void Fill() {
        // Metacode 0 named m already exists in the fixture; the tasks get indices 0 and 1 and the
        // codelet index 0.
        Run("create task in metacode 0 a");
        Run("create task in metacode 0 b");
        Run("create codelet in metacode 0 c");
        task(0).taskLines = {"diap#section", "65@90", "endsection", "number#number c"};
        task(0).resultLines = {"code#code", "((c>=65)&&(c<=90))", "endcode"};
        // The second task has one line and no result, so saving covers an empty result list.
        task(1).taskLines = {"пустое"};
        // The empty middle line shows that empty lines survive a save and restore.
        metaCode().codelets[0]->lines = {"int a = 0;", "", "a++;"};
    }
    // The first line of a failure's text, which names the file; a second
    // line gives the reason.
    std::string FileFailure(const std::string& line) {
        // Enter returns every printed line; the failure marker is followed by the file's path.
        const std::vector<std::string> printed = Enter(line);
        const auto failed = std::find(printed.begin(), printed.end(), AsUtf8("что-то не вышло"));
        // "no failure" comes back when the marker is missing or is the last line, so a test
        // expecting a path fails with a readable value.
        return failed + 1 < printed.end() ? *(failed + 1) : "no failure";
    }
    std::vector<std::vector<std::string>> GridRows() {
        // The grid of the metacodes page has four columns: name, task-result count, codelet count
        // and index.
        const ui::StringGrid& grid = bench.workspace.fileListForm.CodeList;
        std::vector<std::vector<std::string>> rows;
        // Every row is read, including the header row and the empty row after the last metacode.
        for (int row = 0; row < grid.RowCount(); ++row) {
            std::vector<std::string> cells;
            for (int column = 0; column < 4; ++column) cells.push_back(AsUtf8(grid.Cell(column, row)));
            rows.push_back(cells);
        }
        return rows;
    }
};

TEST_F(MetaCodeCommandsTest, CreatesListsAndDismissesItemsWithTheirGridRows) {
    Run("create metacode a b");
    // A name may contain a space; it is everything after the command words.
    EXPECT_EQ(metaCode(1).name, "a b");
    EXPECT_EQ(Run("state metacode 1"), std::vector<std::string>{kNoState});
    // A new metacode lists no codelets, only the heading.
    EXPECT_EQ(Run("show all codelet from metacode 1"), Utf8({"состав объекта MetaCode:"}));
    Fill();
    Run("create codelet in metacode 0 d");
    Run("create codelet in metacode 0 e");
    EXPECT_EQ(Run("show all task from metacode 0"), Utf8({"состав объекта MetaCode:", "0 a", "1 b"}));
    EXPECT_EQ(Run("state task of metacode 0 1"), std::vector<std::string>{kNoState});
    EXPECT_EQ(Run("state codelet of metacode 0 2"), std::vector<std::string>{kNoState});
    // Dismissing codelet 0 shifts d and e down to 0 and 1.
    Run("dismiss codelet from metacode 0 0");
    EXPECT_EQ(Run("show all codelet from metacode 0"),
              Utf8({"состав объекта MetaCode:", "0 d", "1 e"}));
    Run("dismiss task from metacode 0 0");
    // Dismissing task 0 moves b to index 0.
    EXPECT_EQ(metaCode().taskResults[0]->name, "b");

    EXPECT_EQ(bench.workspace.fileListForm.Pages.ActivePage(), TFileListForm::kMetaCodes);
    const std::vector<std::vector<std::string>> rows = GridRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], Utf8({"Наименование метакода", "количество заданий-результатов",
                             "количество образцов кода", "Индекс"}));
    // m now has 1 task-result and 2 codelets; the last column is the metacode's index.
    EXPECT_EQ(rows[1], Utf8({"m", "1", "2", "0"}));
    EXPECT_EQ(rows[2], Utf8({"a b", "0", "0", "1"}));
    EXPECT_EQ(rows[3], Utf8({"", "", "", ""}));

    // After erasing metacode 0, "a b" becomes index 0 and the grid loses one row.
    Run("erase metacode 0");
    ASSERT_EQ(bench.workspace.metaCodes.size(), 1u);
    EXPECT_EQ(metaCode().name, "a b");
    EXPECT_EQ(GridRows().size(), 3u);
}

// Each command's refusal of an index, the metacode index checked first.
TEST_F(MetaCodeCommandsTest, RefusesIndicesOutOfRangeWithItsOwnTexts) {
    Fill();
    // The metacode index is checked before the item index, so "state task of metacode -1 0" gets
    // the metacode text. Generator names are case-sensitive, and a task index past the list is
    // refused for any generator.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"serial metacode 1 x.mc", "кодировка бесконечности не начата..."},
        {"state metacode 1", "проверьте индекс - а вдруг он неправильный!?"},
        {"erase metacode -1", "область определения индекс забыта..."},
        {"show all codelet from metacode 1", "обратите особое внимание на конечность множества индексов"},
        {"create codelet in metacode 1 x", "индекс вышел за пределы разумного"},
        {"state codelet of metacode 1 0", "такого объекта пока нет. Возможно создать"},
        {"state codelet of metacode 0 1", "индекс подобъекта немного не в рамках"},
        {"dismiss codelet from metacode 1 5", "разрушить легко лишь то, что построено"},
        {"dismiss codelet from metacode 0 1", "сделайте этот подобъект и удаляйте..."},
        {"show all task from metacode -1", "обратите особое внимание на конечность множества индексов"},
        {"create task in metacode 1 x", "индекс вышел за пределы разумного"},
        {"state task of metacode -1 0", "такого объекта пока нет. Возможно создать"},
        {"state task of metacode 0 2", "индекс подобъекта немного не в рамках"},
        {"dismiss task from metacode 1 0", "разрушить легко лишь то, что построено"},
        {"dismiss task from metacode 0 -1", "сделайте этот подобъект и удаляйте..."},
        {"edit codelet 1 0", "индекс метакода не понят"},
        {"edit codelet 0 1", "индекс образца не понят"},
        {"edit taskresult 1 0", "индекс метакода не понят"},
        {"edit taskresult 0 2", "индекс задания-результата не понят"},
        {"commit codelet", "запоминаем несделанное?"},
        {"commit taskresult", "запоминаем несделанное?"},
        {"generate code nothing 1 0", "неясна цель указания несуществующего объекта"},
        {"generate code snw1isin 0 0",
         "называйте генераторы по имени. Имя можно узнать у introduce generators."},
        {"generate code SNW1IsIn 0 -1", "дайте немедленно правильное задание! а то обижусь..."},
        {"generate code SSW4TreeParser 0 2", "дайте немедленно правильное задание! а то обижусь..."},
    };
    for (const auto& [line, failure] : cases) EXPECT_EQ(Fail(line), AsUtf8(failure)) << line;
    // No refused command added or removed an item.
    EXPECT_EQ(metaCode().taskResults.size(), 2u);
    EXPECT_EQ(metaCode().codelets.size(), 1u);
}

TEST_F(MetaCodeCommandsTest, IntroducesTheGeneratorsAndTheIntegerVariables) {
    EXPECT_EQ(Run("introduce generators"),
              Utf8({"SCW1Cycle цикл перебора STL контейнера",
                    "SNW1IsIn содержится ли число в множестве", "SSW1Detector детектор по маске",
                    "SSW4TreeParser парсер деревьев в вектор",
                    "SW1ConvertRegister преобразование регистра символ"}));
    // The listing gives each integer variable as NAME=value.
    EXPECT_EQ(Run("introduce variables"),
              Utf8({"APS_LIST_EXPERIMENT_INDEX=-1", "OUTDATA=0", "TIMER=0"}));
    Run("set var A -5");
    // A negative value is accepted, and the new variable is the first line listed.
    EXPECT_EQ(Run("introduce variables").front(), "A=-5");
}

// Saved and restored: the same items in the same order, no name; saved
// again, the same bytes.
TEST_F(MetaCodeCommandsTest, ARestoredMetaCodeHasItsItemsAndNoNameAndSavesTheSameBytes) {
    Fill();
    TempDir dir;
    const std::string first = dir / "m.mc";
    const std::string second = dir / "again.mc";
    // Both files go in a temporary directory.
    EXPECT_EQ(Run("serial metacode 0 " + first), Utf8({"алл коррект"}));
    // The restore message has the path appended with no space.
    EXPECT_EQ(Run("restore metacode " + first), Utf8({"восстановлен код" + first}));
    const MetaCode& restored = metaCode(1);
    // The metacode name is not kept by the file, although task and codelet names are.
    EXPECT_EQ(restored.name, "");
    ASSERT_EQ(restored.taskResults.size(), 2u);
    ASSERT_EQ(restored.codelets.size(), 1u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(restored.taskResults[i]->taskLines, task(i).taskLines);
        EXPECT_EQ(restored.taskResults[i]->resultLines, task(i).resultLines);
        EXPECT_EQ(restored.taskResults[i]->name, task(i).name);
    }
    EXPECT_EQ(restored.codelets[0]->lines, metaCode().codelets[0]->lines);
    EXPECT_EQ(restored.codelets[0]->name, "c");
    // The restored metacode's grid row has an empty name, 2 task-results, 1 codelet and index 1.
    EXPECT_EQ(GridRows()[2], Utf8({"", "2", "1", "1"}));

    Run("serial metacode 1 " + second);
    // Saving the restored copy writes exactly the same bytes.
    EXPECT_EQ(FileBytes(second), FileBytes(first));
    // Only the two named files exist afterwards.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"again.mc", "m.mc"}));

    // Two zero counts: an empty metacode.
    const std::string empty = dir / "empty.mc";
    // Eight zero bytes.
    WriteBytes(empty, std::vector<std::uint8_t>(8, 0));
    Run("restore metacode " + empty);
    EXPECT_TRUE(metaCode(2).taskResults.empty());
    EXPECT_TRUE(metaCode(2).codelets.empty());
}

// Every truncation of a good file, and counts and lengths the file cannot
// hold, fail with the file name and add nothing.
TEST_F(MetaCodeCommandsTest, TruncatedOrHostileFilesFailAndLeaveTheListAsItWas) {
    Fill();
    TempDir dir;
    const std::string good = dir / "m.mc";
    Run("serial metacode 0 " + good);
    const std::vector<std::uint8_t> bytes = FileBytes(good);
    const std::string bad = dir / "bad.mc";
    // Every prefix from one byte up to one short of the whole file must fail.
    for (std::size_t size = 1; size < bytes.size(); ++size) {
        WriteBytes(bad, {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)});
        // Each failure names the file, and the size is printed if one does not.
        EXPECT_EQ(FileFailure("restore metacode " + bad), bad) << size;
    }
    std::vector<std::uint8_t> hostile = bytes;
    hostile[0] = 0xff;  // a task-result count beyond the file
    hostile[1] = 0xff;
    hostile[2] = 0xff;
    hostile[3] = 0x7f;
    WriteBytes(bad, hostile);
    // A count larger than the file can hold fails instead of being trusted.
    EXPECT_EQ(FileFailure("restore metacode " + bad), bad);
    hostile = bytes;
    hostile[8] = 0xf0;  // the first task line's length
    WriteBytes(bad, hostile);
    EXPECT_EQ(FileFailure("restore metacode " + bad), bad);
    // None of the failed restores added a metacode.
    EXPECT_EQ(bench.workspace.metaCodes.size(), 1u);
    // Restoring a directory fails with the directory's path.
    EXPECT_EQ(FileFailure("restore metacode " + dir.Path()), dir.Path());
}

TEST_F(MetaCodeCommandsTest, AFailedWriteFailsTheCommandAndKeepsTheOldFile) {
    FullFolder folder;
    // The test is skipped where a full folder cannot be made.
    if (!folder.Ready()) GTEST_SKIP() << folder.Why();
    Fill();
    const std::string path = folder / "m.mc";
    Run("serial metacode 0 " + path);
    const std::vector<std::uint8_t> before = FileBytes(path);
    // 20000 lines of 40 characters, about 800000 bytes, so the save cannot fit once the folder is
    // full.
    metaCode().codelets[0]->lines.assign(20000, std::string(40, 'x'));
    folder.Fill();
    EXPECT_EQ(Fail("serial metacode 0 " + path),
              AsUtf8("такой код не вмещается на диск\nна диске нет места"));
    // A failed save leaves the earlier file exactly as it was.
    EXPECT_EQ(FileBytes(path), before);
}

TEST_F(MetaCodeCommandsTest, EditsAndCommitsCodeletsAndTaskResultsOnTheTextWindow) {
    Fill();
    TTextForm& form = bench.workspace.textForm;
    Run("edit codelet 0 0");
    // Editing a codelet shows the text window on its codelet page with the codelet's lines.
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.TextContain.ActivePage(), TTextForm::kCodelet);
    EXPECT_EQ(form.CodeletMemo.Lines(), metaCode().codelets[0]->lines);
    form.CodeletMemo.AppendLine("return a;");
    // Committing copies the memo's lines back into the codelet shown.
    Run("commit codelet");
    EXPECT_EQ(metaCode().codelets[0]->lines.back(), "return a;");

    Run("edit taskresult 0 0");
    EXPECT_EQ(form.TextContain.ActivePage(), TTextForm::kTaskResult);
    // A task-result shows its task lines and result lines in two memos.
    EXPECT_EQ(form.TaskMemo.Lines(), task(0).taskLines);
    EXPECT_EQ(form.ResultMemo.Lines(), task(0).resultLines);
    form.TaskMemo.Clear();
    form.TaskMemo.AppendLine("x#number 1");
    form.ResultMemo.Clear();
    // Both memos are written back, so the emptied result memo clears the result.
    Run("commit taskresult");
    EXPECT_EQ(task(0).taskLines, std::vector<std::string>{"x#number 1"});
    EXPECT_TRUE(task(0).resultLines.empty());
}

// A commit never writes into an object that took the place of the one shown.
TEST_F(MetaCodeCommandsTest, ACommitAfterTheShownObjectWasDismissedOrMovedFails) {
    Fill();
    // "third" is task 2 and moves to index 1 when b is dismissed.
    Run("create task in metacode 0 third");
    Run("edit taskresult 0 1");
    Run("dismiss task from metacode 0 1");
    // The commit is refused because another task now holds the shown index, and "third" keeps its
    // empty lines.
    EXPECT_EQ(Fail("commit taskresult"),
              AsUtf8("отображенное задание-результат удалено или сдвинуто, его место заняло другое"));
    EXPECT_EQ(task(1).name, "third");
    EXPECT_TRUE(task(1).taskLines.empty());
    Run("dismiss task from metacode 0 1");
    // Once the shown task is gone and nothing has taken its place, the commit reports that nothing
    // is shown.
    EXPECT_EQ(Fail("commit taskresult"), AsUtf8("никакое задание-результат не отображено"));

    Run("create codelet in metacode 0 d");
    Run("edit codelet 0 1");
    // d moves from 1 to 0 and the new e takes index 1, the index that was shown.
    Run("dismiss codelet from metacode 0 0");
    Run("create codelet in metacode 0 e");
    EXPECT_EQ(Fail("commit codelet"),
              AsUtf8("отображенный образец удален или сдвинут, его место занял другой"));
    Run("erase metacode 0");
    // With the metacode erased, the commit gets the generic text.
    EXPECT_EQ(Fail("commit codelet"), AsUtf8("запоминаем несделанное?"));
}

// Each metacode, its task-results, then its codelets, as the tree shows
// them after a command.
TEST_F(MetaCodeCommandsTest, TheTreeShowsMetaCodesWithTheirTasksAndCodelets) {
    Fill();
    // The tree form is shown first so the command refreshes it.
    bench.workspace.treeForm.Show();
    Run("create metacode второй");
    const ui::TreeView& tree = bench.workspace.treeForm.OTree;
    std::vector<std::string> shown;
    for (int node = 0; node < tree.NodeCount(); ++node) {
        const ui::TreeView::Node& n = tree.At(node);
        // Each node is read as its text, image index and parent index.
        shown.push_back(AsUtf8(n.text) + " " + std::to_string(n.imageIndex) + " " +
                        std::to_string(n.parent));
    }
    // A metacode node has image 5 and no parent, task nodes 13 and codelet nodes 14, all with
    // parent 0. Each node's text starts with its own index, and all tasks come before the
    // codelets.
    EXPECT_EQ(shown, Utf8({"[0] m 5 -1", "[0] a 13 0", "[1] b 13 0", "[0] c 14 0",
                           "[1] второй 5 -1"}));
}

}  // namespace

// The forests and their decision trees: the state texts, the forest file as
// an independent writer makes it, hostile files, and the commands from the
// console with their page of the objects window and their tree nodes.

#include "analysis/forest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../dispatch/console_session.h"
#include "../speech/temp_dir.h"
#include "support/full_folder.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;

Lines Utf8(const Lines& lines) { return AsUtf8(lines); }

TEST(DecisionTree, StateTextWalksTheTreeInPreOrder) {
    DecisionTree tree;
    tree.name = "t";
    tree.algorithm = "a";
    EXPECT_EQ(InfoOf(tree),
              Utf8({"stale", "имя: t", "\nалгоритм получения: a", "\nструктура дерева: "}));
    // Left subtree before the right one, two blanks per level.
    tree.nodes = {{1, 1, 4}, {2, 2, 3}, {3, -1, -1}, {4, -1, -1}, {5, -1, 5}, {6, -1, -1}};
    EXPECT_EQ(LinesFrom(InfoOf(tree), 4), (Lines{"1", "  2", "    3", "    4", "  5", "    6"}));
    EXPECT_EQ(tree.MemorySize(), 2 + 12 * 6);

    // A long chain: each level indents by two more blanks.
    const std::int32_t depth = 4000;
    tree.nodes.clear();
    for (std::int32_t i = 0; i < depth; ++i)
        tree.nodes.push_back({i, i + 1 < depth ? i + 1 : -1, -1});
    const Lines lines = InfoOf(tree);
    ASSERT_EQ(lines.size(), 4u + depth);
    EXPECT_EQ(lines.back(), std::string(2 * (depth - 1), ' ') + std::to_string(depth - 1));
}

// Runs the independent writer of forest files; false when it cannot run.
bool WriteForest(const std::string& kind, const std::string& path) {
    const std::string command = "/usr/bin/python3 '" + std::string(TAMR_TEST_DATA) +
                                "/../analysis/forest_writer.py' " + kind + " '" + path +
                                "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

class ForestCommandsTest : public ConsoleSessionTest {
  protected:
    Workspace& workspace() { return bench.workspace; }

    // The cells of the forest page, row after row from row 1.
    Lines Page() {
        const ui::StringGrid& grid = workspace().fileListForm.SForestList;
        Lines cells;
        for (int row = 1; row < grid.RowCount(); ++row)
            for (int column = 0; column < 4; ++column) cells.push_back(grid.Cell(column, row));
        return AsUtf8(cells);
    }

    TempDir dir;
};

TEST_F(ForestCommandsTest, StateTextsAndIndexChecks) {
    EXPECT_EQ(Run("create forest f"), Lines{});
    EXPECT_EQ(Run("state forest 0"), Utf8({"имя: f", "деревья решений: 0штук"}));
    EXPECT_EQ(Run("show all tree from forest 0"), Utf8({"состав объекта forest:"}));
    EXPECT_EQ(IssueCommand(workspace(), ">create tree in forest 0 t"), 0);
    EXPECT_EQ(IssueCommand(workspace(), ">create tree in forest 0 u"), 1);
    EXPECT_EQ(IssueCommand(workspace(), ">create forest g"), 1);
    EXPECT_EQ(Run("show all tree from forest 0"), Utf8({"состав объекта forest:", "0 t", "1 u"}));
    // The console drops the empty piece before the leading line feeds.
    EXPECT_EQ(Run("state tree of forest 0 1"),
              Utf8({"имя: u", "алгоритм получения: ", "структура дерева: "}));
    EXPECT_EQ(Page(), Utf8({"f", "2", "3", "0", "g", "0", "1", "1", "", "", "", ""}));
    EXPECT_EQ(workspace().fileListForm.Pages.ActivePage(), TFileListForm::kForests);

    struct Case {
        const char* line;
        const char* text;
    };
    const Case cases[] = {
        {"state forest 2", "проверьте индекс - а вдруг он неправильный!?"},
        {"erase forest -1", "область определения индекс забыта..."},
        {"show all tree from forest 2",
         "обратите особое внимание на конечность множества индексов"},
        {"create tree in forest 2 x", "индекс вышел за пределы разумного"},
        {"state tree of forest 2 0", "такого объекта пока нет. Возможно создать"},
        {"state tree of forest 0 2", "индекс подобъекта немного не в рамках"},
        {"dismiss tree from forest 2 0", "разрушить легко лишь то, что построено"},
        {"dismiss tree from forest 0 2", "сделайте этот подобъект и удаляйте..."},
        {"serial forest 2 never.tf", "укажите, пожалуйста, верный индекс"},
    };
    for (const Case& c : cases) EXPECT_EQ(Fail(c.line), AsUtf8(c.text)) << c.line;

    // A bad index touches no file of that name.
    const std::string kept = dir / "kept.tf";
    WriteBytes(kept, {1, 2, 3});
    EXPECT_EQ(Fail("serial forest 5 " + kept), AsUtf8("укажите, пожалуйста, верный индекс"));
    EXPECT_EQ(FileBytes(kept), (std::vector<std::uint8_t>{1, 2, 3}));

    Run("dismiss tree from forest 0 0");
    EXPECT_EQ(Run("show all tree from forest 0"), Utf8({"состав объекта forest:", "0 u"}));
    Run("erase forest 0");
    EXPECT_EQ(Page(), Utf8({"g", "0", "1", "0", "", "", "", ""}));
    // A state load keeps the forests.
    workspace().ClearAllLists();
    EXPECT_EQ(workspace().forests.size(), 1u);
}

TEST_F(ForestCommandsTest, FileOfAnIndependentWriterRestoresAndSavesTheSameBytes) {
    const std::string written = dir / "python.tf", saved = dir / "saved.tf",
                      again = dir / "again.tf";
    if (!WriteForest("good", written)) GTEST_SKIP() << "python3 is missing";
    workspace().treeForm.Show();
    EXPECT_EQ(Run("restore forest " + written), Utf8({"восстановлен лес деревьев" + written}));
    EXPECT_EQ(Run("state forest 0"), Utf8({"имя: лес", "деревья решений: 2штук"}));
    EXPECT_EQ(Run("state tree of forest 0 0"), Utf8({"имя: t1", "алгоритм получения: алгоритм",
                                                     "структура дерева: ", "10", "  20", "  30"}));
    EXPECT_EQ(LinesFrom(Run("state tree of forest 0 1"), 3), (Lines{"5", "  6"}));
    // Name, trees, 3 + (2 + 8 + 36) + (2 + 24), index.
    EXPECT_EQ(Page(), Utf8({"лес", "2", "75", "0", "", "", "", ""}));

    EXPECT_EQ(Run("serial forest 0 " + saved), Utf8({"Сохранено"}));
    EXPECT_EQ(FileBytes(saved), FileBytes(written));
    EXPECT_EQ(IssueCommand(workspace(), ">restore forest " + saved), 1);
    Run("serial forest 1 " + again);
    EXPECT_EQ(FileBytes(again), FileBytes(written));
    EXPECT_EQ(Page(), Utf8({"лес", "2", "75", "0", "лес", "2", "75", "1", "", "", "", ""}));

    // The object tree: each forest with its trees.
    std::vector<std::string> nodes;
    const ui::TreeView& view = workspace().treeForm.OTree;
    for (int node = 0; node < view.NodeCount(); ++node)
        nodes.push_back(view.At(node).text + " #" + std::to_string(view.At(node).imageIndex));
    EXPECT_EQ(AsUtf8(nodes), Utf8({"[0] лес #35", "[0] t1 #36", "[1] t2 #36", "[1] лес #35",
                                   "[0] t1 #36", "[1] t2 #36"}));
}

TEST_F(ForestCommandsTest, HostileFilesAreRefusedAndAddNothing) {
    const std::string good = dir / "good.tf";
    if (!WriteForest("good", good)) GTEST_SKIP() << "python3 is missing";
    Run("restore forest " + good);
    const Lines page = Page();
    struct Case {
        const char* kind;
        const char* reason;  // the start of the second line
    };
    const Case cases[] = {
        {"cycle", "дерево \"c\": узел 2 ссылается на узел 1, на который уже ведет другая ссылка"},
        {"root-cycle", "дерево \"c\": узел 1 ссылается на корень"},
        {"detached-cycle", "дерево \"c\": узел 1 недостижим из корня: связи узлов образуют цикл"},
        {"out-of-range", "дерево \"r\": узел 0 ссылается на узел 2, которого в дереве нет"},
        {"negative-link", "дерево \"r\": узел 0 ссылается на узел -5, которого в дереве нет"},
        {"twice", "дерево \"d\": узел 2 ссылается на узел 3, на который уже ведет другая ссылка"},
        {"huge-count", ""},
        {"huge-nodes", ""},
        {"truncated", ""},
    };
    for (const Case& c : cases) {
        const std::string path = dir / (std::string(c.kind) + ".tf");
        ASSERT_TRUE(WriteForest(c.kind, path)) << c.kind;
        const Lines printed = Enter("restore forest " + path);
        ASSERT_GE(printed.size(), 4u) << c.kind;
        EXPECT_EQ(printed[printed.size() - 3], AsUtf8("что-то не вышло")) << c.kind;
        EXPECT_EQ(printed[printed.size() - 2], path) << c.kind;
        EXPECT_TRUE(printed.back().starts_with(AsUtf8(c.reason)))
            << c.kind << ": " << printed.back();
        EXPECT_EQ(workspace().forests.size(), 1u) << c.kind;
        EXPECT_EQ(Page(), page) << c.kind;
    }
    EXPECT_EQ(Fail("restore forest " + dir / "missing.tf"),
              dir / "missing.tf" + AsUtf8("\nнет такого файла"));
}

TEST_F(ForestCommandsTest, FailedSaveSaysSoAndKeepsTheEarlierFile) {
    FullFolder folder;
    if (!folder.Ready()) GTEST_SKIP() << folder.Why();
    Run("create forest f");
    Run("create tree in forest 0 t");
    workspace().forests[0]->trees[0]->nodes.resize(20000);
    const std::string path = folder / "f.tf";
    WriteBytes(path, {1, 2, 3});
    folder.Fill();
    EXPECT_EQ(Fail("serial forest 0 " + path),
              AsUtf8("сериализации провалилась. Опять эти бракоделы из майкрософт...\n"
                     "на диске нет места"));
    EXPECT_EQ(FileBytes(path), (std::vector<std::uint8_t>{1, 2, 3}));
}

}  // namespace

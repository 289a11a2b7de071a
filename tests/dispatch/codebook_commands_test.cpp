// The codebook commands from the console: the codebook lists with their four
// kinds of codebooks, the index checks of the family template, the file
// commands, the objects-window page and the quantiser's setting.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "console_session.h"
#include "recognition/codebooks.h"
#include "recognition/vector_quantizer.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;

Lines Utf8(const Lines& lines) { return AsUtf8(lines); }

class CodebookCommandsTest : public ConsoleSessionTest {
  protected:
    Workspace& workspace() { return bench.workspace; }

    // The cells of the codebook-list page, row after row from row 1.
    Lines Page() {
        const ui::StringGrid& grid = workspace().fileListForm.APSes;
        Lines cells;
        for (int row = 1; row < grid.RowCount(); ++row)
            for (int column = 0; column < 4; ++column) cells.push_back(grid.Cell(column, row));
        return cells;
    }

    // List 0 "cb" with one codebook of each kind, named by its kind.
    void MakeList() {
        Run("create APSlist cb");
        Run("create APS in APSlist 0 aps");
        Run("create gaussmix in APSlist 0 mix");
        Run("create allophone in APSlist 0 hmm");
        Run("create sonicevent in APSlist 0 ev");
    }
};

TEST_F(CodebookCommandsTest, ListsAndTheirFourKindsOfCodebooks) {
    MakeList();
    EXPECT_EQ(Run("state APSlist 0"),
              Utf8({"в списке находится 1 АФП", "0 aps ",
                    "в списке находится 1 кодовых книг из Гауссианов", "0 mix",
                    "в списке находится 1 кодовых книг из HMM", "0 hmm",
                    "в списке находится 1 кодовых книг акустических событий", "0 ev"}));
    // Every show-all command has the same header.
    for (const char* kind : {"APS", "gaussmix", "allophone", "sonicevent"})
        EXPECT_EQ(Run(std::string("show all ") + kind + " from APSlist 0").at(0),
                  AsUtf8("состав объекта APS:"))
            << kind;
    EXPECT_EQ(Run("show all allophone from APSlist 0"), Utf8({"состав объекта APS:", "0 hmm"}));
    EXPECT_EQ(
        Run("state APS of APSlist 0 0"),
        Utf8({"объект АФП, имя - aps", "выгружен из памяти", "загружено 19 байт",
              "алгоритм получения: ", "количество кластеров: 0", "диктор АФП -не определен",
              "время получения: 0 миллисекунд", "предсказанное время получения: 0 миллисекунд",
              "степень полинома сложности: 0", "коэффициент полинома сложности: 0"}));
    EXPECT_EQ(Run("state gaussmix of APSlist 0 0"),
              Utf8({"объект кодовой книги Гауссовских смесей, имя - mix", "загружено 3 байт",
                    "алгоритм получения: ", "количество кластеров: 0", "дикторы АФП:"}));
    EXPECT_EQ(Run("state allophone of APSlist 0 0"),
              Utf8({"объект HMM, имя - hmm", "загружено 3 байт", "алгоритм получения: ",
                    "количество состояний: 0", "состояния: ", "матрица переходов: "}));
    EXPECT_EQ(Run("state sonicevent of APSlist 0 0"),
              Utf8({"объект кодовой книги акустических событий, имя - ev", "загружено 2 байт",
                    "алгоритм получения: ", "состав  событий:"}));
    // The page: name, number of APS codebooks, memory (2 + 19 + 3 + 3 + 2).
    EXPECT_EQ(Page(), (Lines{"cb", "1", "29", "0", "", "", "", ""}));
    EXPECT_EQ(workspace().fileListForm.Pages.ActivePage(), TFileListForm::kApsLists);

    // A create hands back the index within the list; a dismiss moves the
    // later codebooks down and refreshes the page.
    EXPECT_EQ(IssueCommand(workspace(), ">create gaussmix in APSlist 0 second"), 1);
    EXPECT_EQ(IssueCommand(workspace(), ">create APSlist other"), 1);
    Run("dismiss gaussmix from APSlist 0 0");
    EXPECT_EQ(Run("show all gaussmix from APSlist 0"), Utf8({"состав объекта APS:", "0 second"}));
    Run("dismiss APS from APSlist 0 0");
    EXPECT_EQ(Page(), (Lines{"cb", "0", "13", "0", "other", "0", "5", "1", "", "", "", ""}));
    Run("erase APSlist 0");
    EXPECT_EQ(Page(), (Lines{"other", "0", "5", "0", "", "", "", ""}));
}

TEST_F(CodebookCommandsTest, IndexChecksOfTheFamilyTemplate) {
    MakeList();
    const struct {
        const char* line;
        const char* failure;
    } cases[] = {
        {"state APSlist 1", "проверьте индекс - а вдруг он неправильный!?"},
        {"erase APSlist -1", "область определения индекс забыта..."},
        {"show all sonicevent from APSlist 1",
         "обратите особое внимание на конечность множества индексов"},
        {"create gaussmix in APSlist 1 x", "индекс вышел за пределы разумного"},
        {"state APS of APSlist 1 0", "такого объекта пока нет. Возможно создать"},
        {"state APS of APSlist 0 1", "индекс подобъекта немного не в рамках"},
        {"state sonicevent of APSlist 0 1", "индекс подобъекта немного не в рамках"},
        {"dismiss allophone from APSlist 1 0", "разрушить легко лишь то, что построено"},
        {"dismiss allophone from APSlist 0 1", "сделайте этот подобъект и удаляйте..."},
    };
    for (const auto& c : cases) EXPECT_EQ(Fail(c.line), AsUtf8(c.failure)) << c.line;
    // Nothing changed.
    EXPECT_EQ(workspace().apsLists.size(), 1u);
    EXPECT_EQ(workspace().apsLists[0]->allophones.size(), 1u);
    EXPECT_EQ(workspace().apsLists[0]->gaussMixes.size(), 1u);
}

TEST_F(CodebookCommandsTest, SerialAndRestore) {
    TempDir dir;
    MakeList();
    workspace().apsLists[0]->apses[0]->loaded = true;
    const std::string path = dir / "cb.aps";
    EXPECT_EQ(Run("serial APSlist 0 " + path), Utf8({"Сохранено"}));
    // A bad index touches no file.
    EXPECT_EQ(Fail("serial APSlist 1 " + dir / "none.aps"),
              AsUtf8("укажите, пожалуйста, верный индекс"));
    EXPECT_FALSE(std::filesystem::exists(dir / "none.aps"));

    EXPECT_EQ(IssueCommand(workspace(), ">restore APSlist " + path), 1);
    EXPECT_EQ(Run("restore APSlist " + path), Utf8({"восстановлен список АФП" + path}));
    ASSERT_EQ(workspace().apsLists.size(), 3u);
    const APSList& restored = *workspace().apsLists[2];
    EXPECT_EQ(restored.name, "cb");
    EXPECT_TRUE(restored.apses.at(0)->loaded);
    EXPECT_EQ(restored.events.at(0)->name, "ev");
    EXPECT_EQ(Page().at(8), "cb");
    // Saving the restored list gives the same bytes.
    EXPECT_EQ(Run("serial APSlist 2 " + dir / "again.aps"), Utf8({"Сохранено"}));
    EXPECT_EQ(FileBytes(path), FileBytes(dir / "again.aps"));

    // A file that ends early adds nothing and leaves the page.
    std::vector<std::uint8_t> bytes = FileBytes(path);
    bytes.resize(bytes.size() - 3);
    WriteBytes(dir / "cut.aps", bytes);
    const Lines page = Page();
    // The failure names the file, and on a second line where it ended.
    const Lines printed = Enter("restore APSlist " + dir / "cut.aps");
    ASSERT_GE(printed.size(), 3u);
    EXPECT_EQ(printed[printed.size() - 3], AsUtf8("что-то не вышло"));
    EXPECT_EQ(printed[printed.size() - 2], dir / "cut.aps");
    EXPECT_EQ(workspace().apsLists.size(), 3u);
    EXPECT_EQ(Page(), page);
    // A missing file.
    EXPECT_EQ(Fail("restore APSlist " + dir / "missing.aps"),
              dir / "missing.aps" + AsUtf8("\nнет такого файла"));
    EXPECT_EQ(workspace().apsLists.size(), 3u);
}

TEST_F(CodebookCommandsTest, TheQuantisersMatrixTypeIsStoredAsTyped) {
    Run("set VQ matrixtype 0");
    EXPECT_EQ(workspace().vectorQuantizer->MatrixType, 0);
    Run("set VQ matrixtype 1");
    EXPECT_EQ(workspace().vectorQuantizer->MatrixType, 1);
}

// The object tree shows each codebook list with its codebooks, kind by kind,
// each kind with its own picture; no node carries a command.
TEST_F(CodebookCommandsTest, TheObjectTreeShowsTheCodebooksOfEveryList) {
    workspace().treeForm.Show();
    MakeList();
    Run("create APS in APSlist 0 aps2");
    const ui::TreeView& view = workspace().treeForm.OTree;
    Lines nodes;
    for (int node = 0; node < view.NodeCount(); ++node) {
        const ui::TreeView::Node& n = view.At(node);
        EXPECT_EQ(n.data, 0) << n.text;
        nodes.push_back((n.parent == ui::TreeView::kNone ? "" : "  ") + n.text + " #" +
                        std::to_string(n.imageIndex));
    }
    EXPECT_EQ(nodes, (Lines{"[0] cb #25", "  [0] aps #8", "  [1] aps2 #8", "  [0] mix #30",
                            "  [0] hmm #31", "  [0] ev #33"}));
}

}  // namespace

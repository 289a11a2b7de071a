#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../speech/temp_dir.h"
#include "console_session.h"
#include "dispatch/workbench.h"
#include "recognition/fv_pattern.h"
#include "recognition/hmm.h"
#include "support/full_folder.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;

Lines Utf8(const Lines& lines) { return AsUtf8(lines); }

class PatternCommandsTest : public ConsoleSessionTest {
  protected:
    // The index a create command hands back to code that issued it.
    std::int32_t Issue(const std::string& line) {
        const auto created = IssueCommand(bench.workspace, ">" + line);
        EXPECT_TRUE(created.has_value()) << line;
        return created.value_or(-2);
    }

    Workspace& workspace() { return bench.workspace; }

    // What a failed restore must leave as it was: the page, and the state and
    // saved bytes of every list.
    Lines Snapshot(const TempDir& dir) {
        Lines lines;
        for (int row = 1; row < workspace().fileListForm.PatternList.RowCount(); ++row)
            for (const std::string& cell : GridRow(row)) lines.push_back(cell);
        for (std::size_t i = 0; i < workspace().patternLists.size(); ++i) {
            for (const std::string& line : Run("state patternlist " + std::to_string(i)))
                lines.push_back(line);
            Run("serial patternlist " + std::to_string(i) + " " + dir / "snapshot.ptl");
            const std::vector<std::uint8_t> bytes = FileBytes(dir / "snapshot.ptl");
            lines.emplace_back(bytes.begin(), bytes.end());
        }
        return lines;
    }
    FVPatternList& List(std::size_t i) { return *workspace().patternLists.at(i); }

    // The cells of one row of the pattern-list page.
    Lines GridRow(int row) {
        const ui::StringGrid& grid = workspace().fileListForm.PatternList;
        Lines cells;
        for (int column = 0; column < grid.ColCount(); ++column)
            cells.push_back(grid.Cell(column, row));
        return AsUtf8(cells);
    }
};

TEST_F(PatternCommandsTest, ListsAndTheirThreeKindsOfObjects) {
    EXPECT_EQ(Issue("create patternlist numbers"), 0);
    EXPECT_EQ(workspace().fileListForm.Pages.ActivePage(), TFileListForm::kPatternLists);
    EXPECT_EQ(GridRow(1), Utf8({"numbers", "0", "7", "0"}));
    EXPECT_EQ(Run("state patternlist 0"),
              Utf8({"в списке находится 0 эталонов", "в списке находится 0 моделей слов из HMM",
                    "в списке находится 0 транскрипций слов"}));

    // A new pattern is named by its word; models and transcriptions by their names.
    EXPECT_EQ(Issue("create pattern in patternlist 0 один"), 0);
    EXPECT_EQ(Issue("create pattern in patternlist 0 два"), 1);
    EXPECT_EQ(Issue("create model in patternlist 0 три"), 0);
    EXPECT_EQ(Issue("create transcription in patternlist 0 четыре"), 0);
    EXPECT_EQ(Run("create transcription in patternlist 0 пять"), Lines{});
    EXPECT_EQ(List(0).patterns.at(0)->word, "один");
    EXPECT_TRUE(List(0).patterns.at(0)->speaker.empty());
    EXPECT_EQ(List(0).models.at(0)->name, "три");
    EXPECT_EQ(GridRow(1), Utf8({"numbers", "2", "59", "0"}));

    EXPECT_EQ(Run("show all pattern from patternlist 0"),
              Utf8({"состав объекта pattern:", "0 один", "1 два"}));
    EXPECT_EQ(Run("show all model from patternlist 0"), Utf8({"состав объекта pattern:", "0 три"}));
    EXPECT_EQ(Run("show all transcription from patternlist 0"),
              Utf8({"состав объекта pattern:", "0 четыре", "1 пять"}));
    EXPECT_EQ(Run("state patternlist 0"),
              Utf8({"в списке находится 2 эталонов", "0 один ", "1 два ",
                    "в списке находится 1 моделей слов из HMM", "0 три",
                    "в списке находится 2 транскрипций слов", "0 четыре", "1 пять"}));

    EXPECT_EQ(Run("state pattern of patternlist 0 1"),
              Utf8({"объект эталона слова, слово - два", "выгружен из памяти", "загружено 19 байт",
                    "алгоритм получения: ", "количество ВП эталона: 0", "диктор -не определен",
                    "файл -не определен", "время получения: 0 миллисекунд",
                    "предсказанное время получения: 0 миллисекунд", "степень полинома сложности: 0",
                    "коэффициент полинома сложности: 0"}));
    List(0).models[0]->states = {-1, 0, -1};
    List(0).models[0]->transitions = {{0.0f, 1.0f}, {0.0f, 0.5f}};
    EXPECT_EQ(Run("state model of patternlist 0 0"),
              Utf8({"объект HMM, имя - три", "загружено 31 байт",
                    "алгоритм получения: ", "количество состояний: 3", "состояния: -1.0.-1.",
                    "матрица переходов: ", "0    1    ", "0    0.5    "}));
    List(0).transcriptions[1]->allophones = {{3, 14, 2}, {7}};
    EXPECT_EQ(Run("state transcription of patternlist 0 1"),
              Utf8({"объект транскрипции, имя - пять", "загружено 20 байт",
                    "алгоритм получения: ", "количество аллофонов: 2", "[3.14.2][7]"}));

    Run("dismiss pattern from patternlist 0 0");
    Run("dismiss model from patternlist 0 0");
    Run("dismiss transcription from patternlist 0 1");
    EXPECT_EQ(
        Run("state patternlist 0"),
        Utf8({"в списке находится 1 эталонов", "0 два ", "в списке находится 0 моделей слов из HMM",
              "в списке находится 1 транскрипций слов", "0 четыре"}));
    EXPECT_EQ(GridRow(1), Utf8({"numbers", "1", "32", "0"}));

    // Erasing moves the later lists down.
    Run("create patternlist second");
    Run("erase patternlist 0");
    ASSERT_EQ(workspace().patternLists.size(), 1u);
    EXPECT_EQ(List(0).name, "second");
    EXPECT_EQ(GridRow(1), Utf8({"second", "0", "6", "0"}));
    EXPECT_EQ(workspace().fileListForm.PatternList.RowCount(), 3);
}

TEST_F(PatternCommandsTest, IndexChecksOfTheFamilyTemplate) {
    TempDir dir;
    Run("create patternlist l");
    Run("create pattern in patternlist 0 p");
    const std::pair<const char*, const char*> cases[] = {
        {"state patternlist 1", "проверьте индекс - а вдруг он неправильный!?"},
        {"erase patternlist -1", "область определения индекс забыта..."},
        {"show all pattern from patternlist 1",
         "обратите особое внимание на конечность множества индексов"},
        {"show all transcription from patternlist -1",
         "обратите особое внимание на конечность множества индексов"},
        {"create model in patternlist 1 m", "индекс вышел за пределы разумного"},
        {"state pattern of patternlist 1 0", "такого объекта пока нет. Возможно создать"},
        {"state pattern of patternlist 0 1", "индекс подобъекта немного не в рамках"},
        {"state model of patternlist 0 0", "индекс подобъекта немного не в рамках"},
        {"dismiss transcription from patternlist 1 0", "разрушить легко лишь то, что построено"},
        {"dismiss pattern from patternlist 0 1", "сделайте этот подобъект и удаляйте..."},
        {"dismiss model from patternlist 0 0", "сделайте этот подобъект и удаляйте..."},
    };
    for (const auto& [line, failure] : cases) EXPECT_EQ(Fail(line), AsUtf8(failure)) << line;

    // A save with an index equal to the number of lists writes no file.
    const std::string path = dir / "l.ptl";
    EXPECT_EQ(Fail("serial patternlist 1 " + path), AsUtf8("укажите, пожалуйста, верный индекс"));
    EXPECT_TRUE(dir.Entries().empty());
    EXPECT_EQ(workspace().patternLists.size(), 1u);
    EXPECT_EQ(List(0).patterns.size(), 1u);
}

TEST_F(PatternCommandsTest, SerialAndRestore) {
    TempDir dir;
    Run("create patternlist цифры");
    Run("create pattern in patternlist 0 ноль");
    Run("create model in patternlist 0 один");
    Run("create transcription in patternlist 0 два");
    FVPattern& pattern = *List(0).patterns[0];
    pattern.vectors = {{1.0f, 2.0f}, {3.0f, 4.0f}};
    pattern.speaker = "d07";
    pattern.algorithm = "Эталон:\nслово 0";
    List(0).models[0]->states = {-1, 0, -1};
    List(0).transcriptions[0]->allophones = {{3, 14, 2}, {7}};
    Run("create patternlist empty");

    const std::string path = dir / "list one.ptl";
    EXPECT_EQ(Run("serial patternlist 0 " + path), Utf8({"Сохранено"}));
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"list one.ptl"}));
    EXPECT_EQ(Issue("restore patternlist " + path), 2);
    EXPECT_EQ(Run("restore patternlist " + path), Utf8({"восстановлен список эталонов" + path}));
    ASSERT_EQ(workspace().patternLists.size(), 4u);
    EXPECT_EQ(GridRow(3), Utf8({"цифры", "1", "94", "2"}));
    EXPECT_EQ(GridRow(4), Utf8({"цифры", "1", "94", "3"}));
    EXPECT_EQ(Run("state pattern of patternlist 3 0"), Run("state pattern of patternlist 0 0"));
    EXPECT_EQ(Run("state model of patternlist 3 0"), Run("state model of patternlist 0 0"));
    EXPECT_EQ(Run("state transcription of patternlist 3 0"),
              Run("state transcription of patternlist 0 0"));
    Run("serial patternlist 3 " + dir / "again.ptl");
    EXPECT_EQ(FileBytes(dir / "again.ptl"), FileBytes(path));

    // A folder as the target, or a missing folder, is refused like a path
    // that cannot be opened.
    EXPECT_EQ(Fail("serial patternlist 1 " + dir.Path()),
              dir.Path() + "\n" + dir.Path() +
                  AsUtf8(": это не обычный файл (папка, канал или устройство)"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path()));
    EXPECT_EQ(Fail("serial patternlist 0 " + dir / "no/dir.ptl"),
              dir / "no/dir.ptl" + AsUtf8("\nнет такой папки"));
}

// Each refused file: the command fails with the file's name and, below it,
// why; the lists, their page and what they save are as they were.
TEST_F(PatternCommandsTest, ARestoreThatFailsSaysWhyAndChangesNothing) {
    TempDir dir;
    Run("create patternlist цифры");
    Run("create pattern in patternlist 0 ноль");
    List(0).patterns[0]->vectors = {{1.0f, 2.0f}};
    Run("serial patternlist 0 " + dir / "good.ptl");
    // 77 bytes: the name, the pattern count at 9, the pattern's one vector
    // (its float count at 57, its floats at 61 and 65), the model and
    // transcription counts.
    const std::vector<std::uint8_t> good = FileBytes(dir / "good.ptl");
    ASSERT_EQ(good.size(), 77u);
    const auto patched = [&](std::size_t at, std::uint32_t value) {
        std::vector<std::uint8_t> bytes = good;
        for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
        return bytes;
    };
    WriteBytes(dir / "cut.ptl", {good.begin(), good.begin() + 63});
    WriteBytes(dir / "nan.ptl", patched(61, 0x7FC00000));
    WriteBytes(dir / "inf.ptl", patched(65, 0x7F800000));
    WriteBytes(dir / "count.ptl", patched(9, 5000));
    ASSERT_EQ(mkfifo((dir / "pipe.ptl").c_str(), 0600), 0);

    const struct {
        std::string name;
        std::string reason;
    } cases[] = {
        // The row's count is refused before its first float is read.
        {"cut.ptl",
         "байт 57: число элементов 2 (не менее 4 байт каждый) больше остатка файла, 2 байта"},
        {"nan.ptl", "байт 61: значение nan, ожидалось конечное число"},
        {"inf.ptl", "байт 65: значение inf, ожидалось конечное число"},
        {"count.ptl",
         "байт 9: число элементов 5000 (не менее 4 байт каждый) больше остатка файла, 64 байта"},
        {"pipe.ptl", dir / "pipe.ptl" + ": это не обычный файл (папка, канал или устройство)"},
        {"none.ptl", "нет такого файла"},
    };
    const Lines before = Snapshot(dir);
    for (const auto& c : cases) {
        const std::string path = dir / c.name;
        const Lines expected = {"параметры корректны.", "что-то не вышло", path, c.reason};
        EXPECT_EQ(Enter("restore patternlist " + path), Utf8(expected));
        EXPECT_EQ(Snapshot(dir), before) << c.name;
    }
}

// A save that cannot be written whole fails and leaves the earlier file.
TEST_F(PatternCommandsTest, ASaveOnAFullDiskFailsAndKeepsTheEarlierFile) {
    FullFolder folder;
    if (!folder.Ready()) GTEST_SKIP() << folder.Why();
    Run("create patternlist l");
    Run("create pattern in patternlist 0 p");
    const std::string path = folder / "l.ptl";
    Run("serial patternlist 0 " + path);
    const std::vector<std::uint8_t> earlier = FileBytes(path);
    List(0).patterns[0]->vectors.assign(1000, std::vector<float>(20, 1.0f));
    folder.Fill();
    EXPECT_EQ(Fail("serial patternlist 0 " + path),
              AsUtf8("сериализации провалилась. Опять эти бракоделы из майкрософт...\n"
                     "на диске нет места"));
    EXPECT_EQ(FileBytes(path), earlier);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"l.ptl"}));
}

}  // namespace

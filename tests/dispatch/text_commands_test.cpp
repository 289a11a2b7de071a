/*
 * Exercises the console's text commands on real files in a scratch directory: loading, code-page
 * conversion, saving, structuring, text lists and their save and restore, deleting texts, and a
 * text's sub-objects, each with its refusals. Results are read from the lines Run and Enter print,
 * from the objects window's grids, and from the texts themselves through texts(). Fail keeps only
 * the reason lines after the failure marker. The load and restore refusals compare a full Snapshot
 * before and after each attempt to show nothing changed. Files and FIFOs are made in dir; the
 * full-disk test uses a FullFolder and skips when one cannot be set up.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "console_session.h"
#include "dispatch/workbench.h"
#include "support/full_folder.h"
#include "support/text.h"
#include "texts/tamr_agregate.h"
#include "texts/text_files.h"

namespace {

std::vector<std::string> Utf8(const std::vector<std::string>& lines) { return AsUtf8(lines); }

class TextCommandsTest : public ConsoleSessionTest {
  protected:
    // The lines of a command that fails, after "что-то не вышло".
    std::vector<std::string> Fail(const std::string& line) {
        // Enter gives every printed line, including the parameter check and the failure marker.
        std::vector<std::string> printed = Enter(line);
        const auto failed = std::find(printed.begin(), printed.end(), AsUtf8("что-то не вышло"));
        EXPECT_NE(failed, printed.end()) << line;
        // Without the marker the check above records a failure and all lines come back, so the
        // caller's comparison shows what was printed instead.
        if (failed == printed.end()) return printed;
        return {failed + 1, printed.end()};
    }

    // Copies a fixture into the scratch directory under `name`; the path.
    std::string Copy(const std::string& fixture, const std::string& name) {
        // Returns the full path written, ready to follow a command word.
        return dir.Write(name, Fixture(fixture));
    }

    // The workspace's main list of loaded texts; text lists hold references into it, as the
    // restore test shows.
    Tamr_Agregate& texts() { return *bench.workspace.workTextList; }
    // A page of the objects window as the user sees it: the window shown,
    // the page in front.
    const ui::StringGrid& Page(TFileListForm::Page page, const ui::StringGrid& grid) {
        // The window and its page are shown before the grid is handed back, so callers read the
        // grid in the state the user would see.
        bench.workspace.fileListForm.Show();
        bench.workspace.fileListForm.ShowPage(page);
        return grid;
    }
    const ui::StringGrid& fileGrid() {
        return Page(TFileListForm::kTexts, bench.workspace.fileListForm.FileList);
    }
    const ui::StringGrid& listGrid() {
        return Page(TFileListForm::kTextLists, bench.workspace.fileListForm.BufferList);
    }
    std::vector<std::string> GridRow(const ui::StringGrid& grid, int row) {
        std::vector<std::string> cells;
        for (int column = 0; column < grid.ColCount(); ++column)
            cells.push_back(grid.Cell(column, row));
        return AsUtf8(cells);
    }

    // What a failed load or restore must leave as it was: both pages of the
    // objects window, the state of every text, and every list shown and as
    // it saves.
    std::vector<std::string> Snapshot() {
        std::vector<std::string> lines;
        // Row 0 is the header and is skipped.
        for (const ui::StringGrid* grid : {&fileGrid(), &listGrid()})
            for (int row = 1; row < grid->RowCount(); ++row)
                for (const std::string& cell : GridRow(*grid, row)) lines.push_back(cell);
        for (std::int32_t i = 0; i < texts().Count(); ++i)
            for (const std::string& line : Run("state text " + std::to_string(i)))
                lines.push_back(line);
        for (std::size_t i = 0; i < bench.workspace.textLists.size(); ++i) {
            const std::string index = std::to_string(i);
            for (const std::string& line : Run("show textlist " + index)) lines.push_back(line);
            // Each list is also saved, to the same scratch file each time, so its serialized bytes
            // are part of the comparison.
            Run("serial files " + index + " " + dir.File("snapshot.fl"));
            lines.push_back(ReadBytes(dir.File("snapshot.fl")));
        }
        return lines;
    }

    // Holds every file a test writes or copies.
    ScratchDir dir;
};

// Follows the path in the second reason line for pipes, folders and devices.
constexpr const char* kNotRegular = ": это не обычный файл (папка, канал или устройство)";

TEST_F(TextCommandsTest, LoadConvertSaveAndStructurize) {
    const std::string path = Copy("russian_koi8r.txt", "news.txt");
    EXPECT_EQ(Run("load " + path), Utf8({}));
    ASSERT_EQ(texts().Count(), 1);
    // The grid holds the header, one row per text and a trailing empty row: 1 + 1 + 1 = 3 here, 7
    // for five texts and 4 for two later on.
    EXPECT_EQ(fileGrid().RowCount(), 3);
    // The columns are path, size in bytes, code page, state and index.
    EXPECT_EQ(GridRow(fileGrid(), 1), Utf8({path, "5116", "текстовой KOI-8R", "загружен", "0"}));
    EXPECT_EQ(Run("state text 0"), Utf8({"состояние текста:", "разбит по словам: нет",
                                         "разбит по абзацам: нет", "разбит по предложениям: нет"}));

    // Conversion rewrites the text's bytes in place; the grid row's code page follows.
    EXPECT_EQ(Run("convert text 0 1"), Utf8({}));
    EXPECT_TRUE(WindowBytes(texts().At(0)) == Fixture("russian_1251.txt"));
    EXPECT_EQ(GridRow(fileGrid(), 1)[2], AsUtf8("текстовой Windows 1251"));

    // savetext writes beside the loaded file with the code page added to the name, attaches the
    // text to the new file, and leaves the loaded file as it was.
    EXPECT_EQ(Run("savetext 0"), Utf8({}));
    const std::string saved = dir.File("news_Windows_1251.txt");
    EXPECT_EQ(texts().At(0).attachedPath(), saved);
    EXPECT_TRUE(ReadBytes(saved) == Fixture("russian_1251.txt"));
    EXPECT_TRUE(ReadBytes(path) == Fixture("russian_koi8r.txt"));

    // Paragraphs and sentences are built from words, and without words they fail, so word
    // structuring runs first.
    for (const char* line : {"structurize text 0", "structurize para 0", "structurize sentence 0"})
        EXPECT_EQ(Run(line), Utf8({})) << line;
    const Tamr_Buffer& text = texts().At(0);
    EXPECT_GT(text.paragraphs.size(), 10u);
    EXPECT_GT(text.sentences.size(), text.paragraphs.size());
    EXPECT_EQ(Run("state text 0"),
              Utf8({"состояние текста:",
                    "разбит по словам: разбит, слов " + std::to_string(text.words.size()),
                    "разбит по абзацам: разбит, абзацев " + std::to_string(text.paragraphs.size()),
                    "разбит по предложениям: разбит, предложений " +
                        std::to_string(text.sentences.size())}));

    const std::vector<std::string> state = Run("state full text 0");
    ASSERT_EQ(state.size(), 8u);
    EXPECT_EQ(state[0], AsUtf8("объект текста, имя - " + saved));
    // The byte count here is the file size plus the length of the attached path plus 40: 5116 +
    // saved.size() + 40.
    EXPECT_EQ(state[1], AsUtf8("загружено " + std::to_string(5116 + saved.size() + 40) + " байт"));

    EXPECT_EQ(Run("showtext 0"), Utf8({}));
    // showtext fills the text form; only its first line is checked.
    EXPECT_EQ(bench.workspace.textForm.Text.Texts()[0], "Лаборатория речевых технологий");
}

// Each refused file: the command fails with the loader's text (a second
// line says what is no regular file, and a pipe is refused without waiting);
// the texts, the lists and what they save are as they were.
TEST_F(TextCommandsTest, ALoadThatFailsSaysWhyAndChangesNothing) {
    // A structured text inside a list gives the snapshot state that a refused load could disturb.
    Run("load " + Copy("russian_1251.txt", "a.txt"));
    Run("structurize text 0");
    Run("create textlist один");
    Run("assign textlist 0 0");
    const std::string pipe = dir.File("pipe.txt");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.File("folder.txt"));
    const std::string empty = dir.Write("empty.txt", "");
    const std::string unknown = dir.Write("a.text", "abc");
    // Never created, so opening it fails.
    const std::string missing = dir.File("missing.txt");
    const struct {
        std::string path;
        std::vector<std::string> failure;
    } cases[] = {
        {missing, {"unable to open " + missing, "нет такого файла"}},
        {empty, {"unable to determine size of " + empty}},
        {unknown, {"unknown format in " + unknown}},
        {pipe, {"unable to open " + pipe, pipe + kNotRegular}},
        {dir.File("folder.txt"),
         {"unable to open " + dir.File("folder.txt"), dir.File("folder.txt") + kNotRegular}},
    };
    // Taken once; every case must leave the window, texts and lists equal to it.
    const std::vector<std::string> before = Snapshot();
    for (const auto& c : cases) {
        // A refused load prints the parameter check, a line naming the path and the failure
        // marker, then the loader's own reasons.
        std::vector<std::string> expected = {"параметры корректны.",
                                             "имя " + c.path + " отсылает на деревню дедушке",
                                             "что-то не вышло"};
        expected.insert(expected.end(), c.failure.begin(), c.failure.end());
        EXPECT_EQ(Enter("load " + c.path), Utf8(expected));
        EXPECT_EQ(Snapshot(), before) << c.path;
    }
    // Code that issues the command learns that it failed.
    EXPECT_EQ(IssueCommand(bench.workspace, ">load " + missing), std::nullopt);
    // IssueCommand gives nullopt on failure and the new text's index on success: 1, as one text is
    // already loaded.
    EXPECT_EQ(IssueCommand(bench.workspace, ">load " + Copy("russian_1251.txt", "b.txt")), 1);
}

TEST_F(TextCommandsTest, BatchConversionGoesPastAnEnglishText) {
    Run("load " + Copy("russian_koi8r.txt", "a.txt"));
    Run("load " + dir.Write("english.txt", "Plain English, no Cyrillic at all."));
    Run("load " + Copy("russian_cp866.txt", "c.txt"));
    // The English text is reported and skipped while the batch goes on; both Russian fixtures end
    // up in the 1251 bytes.
    EXPECT_EQ(Run("convert textall"),
              Utf8({"текст 0 конвертирован", "текст 1 не конвертирован: английский текст",
                    "текст 2 конвертирован"}));
    EXPECT_TRUE(WindowBytes(texts().At(0)) == Fixture("russian_1251.txt"));
    EXPECT_EQ(WindowBytes(texts().At(1)), "Plain English, no Cyrillic at all.");
    EXPECT_TRUE(WindowBytes(texts().At(2)) == Fixture("russian_1251.txt"));
    EXPECT_EQ(GridRow(fileGrid(), 2)[2], AsUtf8("текстовой English"));
    // Converting the English text to code page 2 is refused with a code-page reason.
    EXPECT_EQ(Fail("convert text 1 2"), Utf8({"wrong codepage in recode call"}));
}

TEST_F(TextCommandsTest, TextListsAreSavedAndRestoredEqual) {
    Run("load " + Copy("russian_1251.txt", "a.txt"));
    Run("load " + Copy("russian_koi8r.txt", "b.txt"));
    Run("structurize text 1");
    // create textlist returns the new list's index.
    EXPECT_EQ(IssueCommand(bench.workspace, ">create textlist пара"), 0);
    // The list index comes first, then texts in list order; text 1 appears twice.
    EXPECT_EQ(Run("assign textlist 0 1 0 1"), Utf8({}));
    // The row is name, entry count 3, total size counting each entry, 3 × 5116 since both fixtures
    // have that size, and index 0.
    EXPECT_EQ(GridRow(listGrid(), 1), Utf8({"пара", "3", std::to_string(3 * 5116), "0"}));
    EXPECT_EQ(Run("show textlist 0"), Utf8({"0 - " + dir.File("b.txt"), "1 - " + dir.File("a.txt"),
                                            "2 - " + dir.File("b.txt")}));

    const std::string file = dir.File("pair.fl");
    EXPECT_EQ(Run("serial files 0 " + file), Utf8({"ваш приказ выполнен!"}));
    // Restore reads each entry's text anew from its file: three entries add three texts, the
    // duplicate included, 2 + 3 = 5, and the new list takes index 1.
    EXPECT_EQ(IssueCommand(bench.workspace, ">restore files " + file), 1);
    EXPECT_EQ(texts().Count(), 5);
    Tamr_Agregate& restored = *bench.workspace.textLists[1];
    EXPECT_EQ(restored.name, "пара");
    ASSERT_EQ(restored.Count(), 3);
    for (std::int32_t i = 0; i < 3; ++i) {
        const Tamr_Buffer& original = bench.workspace.textLists[0]->At(i);
        EXPECT_EQ(restored.At(i).attachedPath(), original.attachedPath());
        EXPECT_EQ(restored.At(i).words, original.words);
        // The restored entries are those new texts, at 2, 3 and 4 in list order, not the
        // originals.
        EXPECT_EQ(&restored.At(i), &texts().At(2 + i));
    }
    // The restored list is the saved list: saving it gives the same bytes.
    Run("serial files 1 " + dir.File("again.fl"));
    // Two restored texts plus the original three make five, so 5 + 2 = 7 grid rows.
    EXPECT_TRUE(ReadBytes(dir.File("again.fl")) == ReadBytes(file));
    EXPECT_EQ(fileGrid().RowCount(), 7);

    // Deleting a list entry removes it from the list only; the text stays loaded.
    EXPECT_EQ(Run("delete from textlist 0 2"), Utf8({}));
    EXPECT_EQ(bench.workspace.textLists[0]->Count(), 2);
    EXPECT_EQ(texts().Count(), 5);
}

// Each refused text-list file, and each list file naming a text that cannot
// be read: the command fails with the stream's or the text's failure (the
// reason or what is no regular file below it) and adds nothing anywhere.
TEST_F(TextCommandsTest, ARestoreOfATextListThatFailsSaysWhyAndChangesNothing) {
    Run("load " + Copy("russian_1251.txt", "a.txt"));
    Run("load " + Copy("russian_1251.txt", "b.txt"));
    Run("structurize text 0");
    Run("create textlist один");
    Run("assign textlist 0 0");
    Run("serial files 0 " + dir.File("good.fl"));
    // The saved list is the base for the damaged copies below.
    const std::string good = ReadBytes(dir.File("good.fl"));
    // The file starts with the length of the list's name and ends with the
    // count of the list's own selections.
    dir.Write("length.fl", "\xFB\xFF\xFF\xFF" + good.substr(4));  // -5
    // Dropping 3 bytes leaves only 1 of the final 4-byte count, so reading fails at byte
    // good.size() − 4.
    dir.Write("cut.fl", good.substr(0, good.size() - 3));
    const std::string pipe = dir.File("pipe.fl");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

    // A list whose text names a pipe, and one whose selection names word
    // spans its text does not have (it has none). No save writes the second:
    // its selection goes in place of the text's empty count of selections,
    // before the counts of people, vehicles, paragraphs, sentences and the
    // list's own selections.
    Run("create textlist два");
    Run("assign textlist 1 1");
    // Saved while b.txt is still a regular file, so the list file itself is sound.
    Run("serial files 1 " + dir.File("inner.fl"));
    WordSet foreign("чужая");
    foreign.AddOccurrence("дом", kCommonWord, 0, {0, 0});
    {
        // Scoped so the writer is gone before set.bin is read back.
        Serializer out(dir.File("set.bin"), true);
        foreign.Save(out);
    }
    const std::string inner = ReadBytes(dir.File("inner.fl"));
    // The last 24 bytes are six 4-byte counts; they become a count of 1, the serialized set, and
    // 20 zero bytes for the five counts that follow it.
    dir.Write("spans.fl", inner.substr(0, inner.size() - 24) + std::string("\1\0\0\0", 4) +
                              ReadBytes(dir.File("set.bin")) + std::string(20, '\0'));
    const std::string second = dir.File("b.txt");
    // b.txt becomes a FIFO after inner.fl is written, so restoring inner.fl fails when it opens
    // that text.
    std::filesystem::remove(second);
    ASSERT_EQ(mkfifo(second.c_str(), 0600), 0);

    const std::string invalid = "список некорректен";
    const struct {
        std::string name;
        std::vector<std::string> lines;  // after "параметры корректны."
    } cases[] = {
        {"cut.fl",
         {invalid, "что-то не вышло", dir.File("cut.fl"),
          "байт " + std::to_string(good.size() - 4) +
              ": целое число (4 байта) больше остатка файла, 1 байт"}},
        {"length.fl",
         {invalid, "что-то не вышло", dir.File("length.fl"),
          "байт 0: длина текста -5 отрицательна"}},
        {"spans.fl",
         {invalid, "что-то не вышло", dir.File("spans.fl"),
          "выборка \"чужая\" ссылается на слово, которого в тексте нет"}},
        {"inner.fl",
         {invalid, "что-то не вышло", "unable to open " + second, second + kNotRegular}},
        {"pipe.fl", {"что-то не вышло", pipe, pipe + kNotRegular}},
        {"none.fl", {"что-то не вышло", dir.File("none.fl"), "нет такого файла"}},
    };
    const std::vector<std::string> before = Snapshot();
    // pipe.fl and none.fl cannot be opened as list files at all, so their lines lack the
    // invalid-list line.
    for (const auto& c : cases) {
        std::vector<std::string> expected = {"параметры корректны."};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(Enter("restore files " + dir.File(c.name)), Utf8(expected));
        EXPECT_EQ(Snapshot(), before) << c.name;
    }
}

TEST_F(TextCommandsTest, ABadListIndexOrADeviceLeavesTheFilesAlone) {
    Run("load " + Copy("russian_1251.txt", "a.txt"));
    Run("create textlist один");
    Run("assign textlist 0 0");
    const std::string file = dir.File("one.fl");
    Run("serial files 0 " + file);
    const std::string good = ReadBytes(file);
    // An unregistered list index is answered with one line, and the existing file keeps its bytes.
    EXPECT_EQ(Run("serial files 5 " + file), Utf8({"такой список не зарегистрирован"}));
    EXPECT_TRUE(ReadBytes(file) == good);
    EXPECT_EQ(Run("serial files 5 " + dir.File("x.fl")), Utf8({"такой список не зарегистрирован"}));
    // No file is created for an unknown list either.
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.fl")));
    // A device is no file to replace: nothing is written to it.
    EXPECT_EQ(Enter("serial files 0 /dev/full"),
              Utf8({"параметры корректны.", "что-то не вышло", "/dev/full",
                    std::string("/dev/full") + kNotRegular}));
}

// The two text writers on a full disk: the command fails and the earlier
// file is as it was, with nothing left beside it.
TEST_F(TextCommandsTest, SavesOnAFullDiskFailAndKeepTheEarlierFiles) {
    FullFolder folder;
    // Skips with FullFolder's reason when a full folder cannot be made.
    if (!folder.Ready()) GTEST_SKIP() << folder.Why();
    const std::string source = folder / "news.txt";
    {
        const std::string bytes = Fixture("russian_koi8r.txt");
        std::ofstream(source, std::ios::binary).write(bytes.data(), bytes.size());
    }
    Run("load " + source);
    Run("create textlist один");
    Run("assign textlist 0 0");
    const std::string list = folder / "one.fl";
    Run("serial files 0 " + list);
    const std::string savedList = ReadBytes(list);
    // Already present at the name savetext will use for this KOI-8R text, holding known content.
    const std::string target = folder / "news_KOI_8R.txt";
    std::ofstream(target) << "earlier";
    // From here the folder has no free space, so both writes below fail.
    folder.Fill();

    EXPECT_EQ(Enter("savetext 0"), Utf8({"параметры корректны.", "что-то не вышло",
                                         "write attempt failed in " + target}));
    EXPECT_EQ(ReadBytes(target), "earlier");
    EXPECT_EQ(Enter("serial files 0 " + list),
              Utf8({"параметры корректны.", "что-то не вышло", "звиняй, ОС сегодня не в настроении",
                    "на диске нет места"}));
    EXPECT_TRUE(ReadBytes(list) == savedList);
    // Only the three files remain: no partial or temporary file beside them.
    EXPECT_EQ(folder.Entries(),
              (std::vector<std::string>{"news.txt", "news_KOI_8R.txt", "one.fl"}));
}

TEST_F(TextCommandsTest, DeletingATextLeavesNoListOrViewPointingAtIt) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        Run("load " + Copy("russian_1251.txt", name));
    Run("create textlist все");
    // The list holds texts 0, 1, 2, 1, so text 1 appears twice.
    Run("assign textlist 0 0 1 2 1");
    Run("structurize para 2");
    Run("show rus 1");
    Run("show eng 2");
    // Deleting text 1 drops both of its list entries and shifts later texts down: c.txt goes from
    // 2 to 1.
    EXPECT_EQ(Run("delete from files 1"), Utf8({}));
    EXPECT_EQ(texts().Count(), 2);
    EXPECT_EQ(Run("show textlist 0"),
              Utf8({"0 - " + dir.File("a.txt"), "1 - " + dir.File("c.txt")}));
    // The view showing the deleted text is cleared to −1; the other follows its text to the new
    // index.
    EXPECT_EQ(bench.workspace.views.shownRusTextIndex, -1);
    EXPECT_EQ(bench.workspace.views.shownEngTextIndex, 1);  // still c.txt
    EXPECT_EQ(Fail("regen rus"), Utf8({"что будет, если обновлять несуществующий текст?"}));
    EXPECT_EQ(Run("regen eng"), Utf8({}));
    // Two texts plus header and empty row: 4 rows.
    EXPECT_EQ(fileGrid().RowCount(), 4);

    // Clearing all lists deletes the text lists, then every text.
    bench.workspace.ClearAllLists();
    EXPECT_EQ(texts().Count(), 0);
    EXPECT_TRUE(bench.workspace.textLists.empty());
}

TEST_F(TextCommandsTest, SubObjectsOfATextAndTheirListings) {
    Run("load " + Copy("russian_1251.txt", "a.txt"));
    // create set returns the new set's index, 0.
    EXPECT_EQ(IssueCommand(bench.workspace, ">create set 0 имена"), 0);
    EXPECT_EQ(Run("create set 0 прочее"), Utf8({"добавлено, как Вы заказывали"}));
    EXPECT_EQ(Run("show sets 0"), Utf8({"такие выборки имеют место быть в тексте:", "0 - имена",
                                        "1 - прочее", "вот и все"}));
    EXPECT_EQ(Run("create human 0 семья"), Utf8({"добавлено, как Вы заказывали"}));
    EXPECT_EQ(Run("show humans 0"), Utf8({"эти списки людей были замечены в тексте:", "0 - семья",
                                          "больше знает только налоговая"}));
    EXPECT_EQ(Run("state human 0 0"),
              Utf8({"Внимание, вот характеристики словаря ФИО:", "словарь имен - нет",
                    "словарь фамилий - нет", "словарь отчеств - нет"}));

    EXPECT_EQ(IssueCommand(bench.workspace, ">create transport in text 0 первый"), 0);
    Run("create transport in text 0 второй");
    Run("create transport in text 0 третий");
    // Dismissing the first list shifts the other two down to 0 and 1.
    EXPECT_EQ(Run("dismiss transport from text 0 0"), Utf8({}));
    EXPECT_EQ(Run("show all transport from text 0"),
              Utf8({"состав текста:", "0 второй", "1 третий"}));
    EXPECT_EQ(Run("state transport of text 0 1"),
              Utf8({"Имя: третий Этот объект не имеет внутренних состояний"}));

    // The first text becomes a listing of a selection of its own.
    texts().At(0).wordSets[0]->AddOccurrence("дом", 3, 0, {0, 0});
    texts().At(0).wordSets[0]->AddOccurrence("дом", 3, 0, {4, 4});
    // Lists set 0 into text 0 itself: the text's bytes become one line of word, type name and
    // count, and its sets are gone afterwards, the listed one included.
    EXPECT_EQ(Run("set2text from text 0 0 0"), Utf8({}));
    EXPECT_EQ(AsUtf8(WindowBytes(texts().At(0))), AsUtf8("дом common 2 \n"));
    EXPECT_TRUE(texts().At(0).wordSets.empty());
}

TEST_F(TextCommandsTest, CheckStructureListsEverySpanOnce) {
    Run("load " + dir.Write("aba.txt", "a b a"));
    Run("structurize text 0");
    // Returns 0, the index of the set it generates.
    EXPECT_EQ(IssueCommand(bench.workspace, ">check structure 0"), 0);
    const Tamr_Buffer& text = texts().At(0);
    ASSERT_EQ(text.wordSets.size(), 1u);
    EXPECT_EQ(text.wordSets[0]->name, "generated_check_set");
    // Each distinct word with its spans: a at words 0 and 2, b at 1, both with type 0.
    EXPECT_EQ(text.wordSets[0]->entries,
              (std::map<std::string, wordInfo>{{"a", {0, 0, {{0, 0}, {2, 2}}}},
                                               {"b", {0, 0, {{1, 1}}}}}));
    const ui::StringGrid& grid = bench.workspace.wordForm.WordSet;
    // Header, two words and a trailing empty row.
    ASSERT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(GridRow(grid, 1), Utf8({"a", "undefined", "2", "0"}));
    EXPECT_EQ(GridRow(grid, 2), Utf8({"b", "undefined", "1", "1"}));
    EXPECT_EQ(GridRow(grid, 3), Utf8({"", "", "", ""}));
    EXPECT_EQ(bench.workspace.views.shownWordSetIndex, 0);
}

TEST_F(TextCommandsTest, BadIndicesGiveTheStatedTexts) {
    Run("load " + Copy("russian_1251.txt", "a.txt"));
    Run("create textlist один");
    Run("create human 0 семья");
    struct Case {
        const char* line;
        const char* failure;
    };
    const Case cases[] = {
        {"convert text 5 5", "появились новые кодировки? не знал, не знал..."},
        {"convert text 1 1", "incorrect index 1"},
        {"savetext 1", "incorrect index 1"},
        {"showtext -1", "incorrect index -1"},
        {"delete from files 1", "incorrect index 1"},
        {"state text 1", "incorrect index 1"},
        {"structurize text 1", "incorrect index 1"},
        {"structurize para 1", "incorrect index 1"},
        {"structurize sentence 1", "incorrect index 1"},
        {"state full text 1", "incorrect index 1"},
        {"show sets 1", "incorrect index 1"},
        {"create set 1 x", "incorrect index 1"},
        {"show set 0 1", "какое-то недоразумение!"},
        {"show set 1 0", "incorrect index 1"},
        {"check structure 5", "incorrect index 5"},
        {"set2text from text 0 0 0", "какое-то недоразумение!"},
        {"set2text from text 0 1 0", "incorrect index 1"},
        {"assign textlist 1 0", "список с таким индексом давно на пенсии!"},
        {"assign textlist -1 0", "список с таким индексом давно на пенсии!"},
        {"assign textlist 0 1", "incorrect index 1"},
        {"show textlist 1", "список с таким индексом давно на пенсии!"},
        {"delete from textlist 1 0", "список с таким индексом давно на пенсии!"},
        {"delete from textlist 0 0", "индекс текста - перелет"},
        {"state human 0 1", "попытка доступа к неизвестному ФИО"},
        {"state human 0 -1", "попытка доступа к неизвестному ФИО"},
        {"assign human surname 0 1 0", "попытка доступа к неизвестному ФИО"},
        {"assign human name 0 0 0", "словарь ФИО в раздумьях. Занят"},
        {"assign human patr 0 0 5", "словарь ФИО в раздумьях. Занят"},
        {"show all transport from text 1",
         "обратите особое внимание на конечность множества индексов"},
        {"create transport in text 1 x", "индекс вышел за пределы разумного"},
        {"state transport of text 1 0", "такого объекта пока нет. Возможно создать"},
        {"state transport of text 0 0", "индекс подобъекта немного не в рамках"},
        {"dismiss transport from text -1 0", "индекс текста зашкаливает"},
        {"dismiss transport from text 0 0", "возможность удалить ничто не поддерживается"},
        {"show eng 1", "incorrect buffer index"},
        {"show rus -1", "incorrect index -1"},
        {"regen eng", "что будет, если обновлять несуществующий текст?"},
    };
    for (const Case& c : cases) EXPECT_EQ(Fail(c.line), Utf8({c.failure})) << c.line;
    // None of the refused create commands added a set or a vehicle list.
    EXPECT_EQ(texts().At(0).wordSets.size(), 0u);
    EXPECT_EQ(texts().At(0).vehicleDicts.size(), 0u);

    // An empty listing has no words to split.
    texts().At(0).wordSets.push_back(std::make_unique<WordSet>("пусто"));
    // An empty set listed into text 0 leaves it with 0 bytes.
    Run("set2text from text 0 0 0");
    EXPECT_EQ(texts().At(0).fileSize(), 0);
    EXPECT_EQ(Fail("structurize para 0"), Utf8({"no words - unable to determine paragraphs"}));
    EXPECT_EQ(Fail("structurize sentence 0"), Utf8({"no words - unable to determine sentences"}));
    // An empty text gives savetext no bytes to pick a code page from.
    EXPECT_EQ(Fail("savetext 0"), Utf8({"wrong buffer to determine codepage"}));
}

}  // namespace

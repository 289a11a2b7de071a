#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/failure.h"
#include "dispatch/workbench.h"
#include "speech/speech_file_list.h"
#include "support/scripted_file_dialogs.h"
#include "support/text.h"
#include "texts/tamr_agregate.h"
#include "texts/text_files.h"

namespace {

using Lines = std::vector<std::string>;

Lines Utf8(const Lines& lines) { return AsUtf8(lines); }

// What the console prints for a line issued by code that runs to its end:
// the echo, the dispatcher's lines and the new prompt.
Lines Issued(const std::string& line, const Lines& output) {
    Lines lines = {line, "параметры корректны."};
    lines.insert(lines.end(), output.begin(), output.end());
    lines.push_back("команда выполнена");
    lines.push_back(">");
    return lines;
}

Lines Joined(std::initializer_list<Lines> parts) {
    Lines lines;
    for (const Lines& part : parts) lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

class FileMenuTest : public ::testing::Test {
  protected:
    FileMenuTest() {
        bench.workspace.fileDialogs = &dialogs;
        bench.Start();
    }

    TConsole& console() { return bench.workspace.console; }

    // What the console printed while the entry ran, in UTF-8.
    Lines Click(ui::MenuItem& item) {
        const std::size_t mark = console().Console.LineCount();
        item.Click();
        return AsUtf8(LinesFrom(console().Console.Lines(), mark));
    }

    // Runs a command line the test needs, which must succeed.
    void Run(const std::string& line) {
        ASSERT_TRUE(IssueCommand(bench.workspace, ">" + line).has_value()) << line;
    }

    std::string Wav(const std::string& name) {
        return dir.Write(name, ReadBytes(std::string(TAMR_TEST_DATA) + "/speech/speech8.wav"));
    }

    Tamr_Agregate& texts() { return *bench.workspace.workTextList; }
    ObjectList<SpeechFileList>& speechLists() { return bench.workspace.speechFileLists; }

    ScratchDir dir;
    ScriptedFileDialogs dialogs;
    Workbench bench;
};

TEST_F(FileMenuTest, TheMenuListsItsTenEntriesInOrder) {
    Lines captions;
    for (const ui::MenuItem* item : console().MFile.Items()) captions.push_back(item->Caption());
    EXPECT_EQ(Utf8(captions), Utf8({"Открыть...", "Списки...", "Словари...", "AML словари...",
                                    "Состояние...", "Словари сочетаемости...", "Скрипт...",
                                    "Речь...", "Рисунки...", "Списки речевых файлов..."}));
}

TEST_F(FileMenuTest, OpenLoadsEveryTextThatLoadsAndCountsThem) {
    const std::string a = dir.Write("a.txt", "первый");
    const std::string missing = dir.File("missing.txt");
    const std::string c = dir.Write("c.txt", "третий");
    dialogs.Answer({a, missing, c});
    EXPECT_EQ(Click(console().MFileOpen),
              Utf8({"имя " + missing + " отсылает на деревню дедушке", "unable to open " + missing,
                    "нет такого файла", "Загружено 2 файлов", ">"}));
    ASSERT_EQ(texts().Count(), 2);
    EXPECT_EQ(texts().At(0).attachedPath(), a);
    EXPECT_EQ(texts().At(1).attachedPath(), c);
    EXPECT_TRUE(bench.workspace.fileListForm.Visible());
    EXPECT_EQ(bench.workspace.fileListForm.FileList.RowCount(), 4);
    const ui::OpenFileDialog& asked = dialogs.opened.at(0);
    EXPECT_EQ(AsUtf8(asked.filterText), AsUtf8("Файл с текстовой информацией"));
    EXPECT_EQ(asked.mask, "*.*");
    EXPECT_TRUE(asked.multiSelect);
    EXPECT_TRUE(asked.mustExist);
    EXPECT_EQ(console().Console.CaretPosition().line, console().Console.LineCount() - 1);
    // The entry runs no command.
    EXPECT_TRUE(bench.workspace.resultIndexStack.Empty());
}

TEST_F(FileMenuTest, ListsRestoresTheTextListsThatRead) {
    Run("load " + dir.Write("a.txt", "текст"));
    Run("create textlist один");
    Run("assign textlist 0 0");
    const std::string good = dir.File("one.fl");
    Run("serial files 0 " + good);
    const std::string bytes = ReadBytes(good);
    const std::string cut = dir.Write("cut.fl", bytes.substr(0, bytes.size() - 2));
    const std::string missing = dir.File("none.fl");

    dialogs.Answer({good, cut, missing, good});
    EXPECT_EQ(Click(console().MListOpen),
              Utf8({"список некорректен", cut,
                    // The last int32 of the cut file begins 2 bytes before its end.
                    "байт " + std::to_string(bytes.size() - 4) +
                        ": целое число (4 байта) больше остатка файла, 2 байта",
                    missing, "нет такого файла", "Загружено 2 файлов", ">"}));
    EXPECT_EQ(bench.workspace.textLists.size(), 3u);
    EXPECT_EQ(texts().Count(), 3);
    EXPECT_EQ(bench.workspace.fileListForm.BufferList.RowCount(), 5);
    EXPECT_EQ(dialogs.opened.at(0).mask, "*.fl");
}

TEST_F(FileMenuTest, SpeechCreatesAListAndLoadsEachFileByCommands) {
    const std::string first = Wav("first.wav");
    const std::string second = Wav("second.wav");
    dialogs.Answer({first, second});
    const Lines loaded = {"формат данного файла: WAV PCM", "файл успешно загружен"};
    EXPECT_EQ(Click(console().MSpeechOpen),
              Utf8(Joined({Issued(">create speechlist manually_loaded", {}),
                           Issued(">create speechfile in speechlist 0 " + first, {}),
                           Issued(">load speech " + first + " 0 0", loaded),
                           Issued(">create speechfile in speechlist 0 " + second, {}),
                           Issued(">load speech " + second + " 0 1", loaded),
                           {"Загружено 2 файлов", ">"}})));
    ASSERT_EQ(speechLists().size(), 1u);
    const SpeechFileList& list = *speechLists()[0];
    EXPECT_EQ(list.name, "manually_loaded");
    ASSERT_EQ(list.files.size(), 2u);
    EXPECT_EQ(list.files[1]->name, second);
    EXPECT_TRUE(list.files[1]->loaded);

    // A second click makes a second list of the same name. A path with a
    // blank would shift the items of the load line, so it is refused before
    // anything is made; a file that is no recording leaves its object empty;
    // neither is counted.
    const std::string blank = Wav("with blank.wav");
    const std::string text = dir.Write("text.wav", "no sound");
    dialogs.Answer({blank, text, first});
    const Lines printed = Click(console().MSpeechOpen);
    EXPECT_EQ(printed[0], ">create speechlist manually_loaded");
    EXPECT_EQ(Lines(printed.end() - 2, printed.end()), Utf8({"Загружено 1 файлов", ">"}));
    ASSERT_EQ(speechLists().size(), 2u);
    const SpeechFileList& again = *speechLists()[1];
    EXPECT_EQ(again.name, "manually_loaded");
    ASSERT_EQ(again.files.size(), 2u);
    EXPECT_EQ(again.files[0]->name, text);
    EXPECT_FALSE(again.files[0]->loaded);
    EXPECT_TRUE(again.files[1]->loaded);
    EXPECT_NE(std::find(printed.begin(), printed.end(),
                        AsUtf8("имя содержит пробел и не может стоять в команде: " + blank)),
              printed.end());
    EXPECT_NE(std::find(printed.begin(), printed.end(), ">load speech " + first + " 1 1"),
              printed.end());
    EXPECT_EQ(dialogs.opened.at(0).mask, "*.wav");
}

TEST_F(FileMenuTest, APathThatWouldSplitACommandLineIsRefused) {
    const std::string good = Wav("good.wav");
    const std::string bad = dir.File("x\nexit");
    dialogs.Answer({bad, good});
    const Lines printed = Click(console().MSpeechOpen);
    EXPECT_EQ(printed.at(4), AsUtf8("имя содержит перевод строки или другой управляющий символ: " +
                                    dir.File("x?exit")));
    EXPECT_EQ(Lines(printed.end() - 2, printed.end()), Utf8({"Загружено 1 файлов", ">"}));
    EXPECT_EQ(speechLists()[0]->files.size(), 1u);
    EXPECT_FALSE(bench.workspace.application.TerminateRequested());

    dialogs.Answer({dir.File("y\rexit.spl")});
    EXPECT_EQ(Click(console().MSListOpen),
              Utf8({"имя содержит перевод строки или другой управляющий символ: " +
                        dir.File("y?exit.spl"),
                    "Загружено 0 списков речевых файлов", ">"}));
    EXPECT_FALSE(bench.workspace.application.TerminateRequested());
}

TEST_F(FileMenuTest, AFailedCreateLineEndsTheSpeechEntry) {
    bench.dispatcher.Register(101, [](CommandContext&) { throw Failure("сбой"); });
    const std::string first = Wav("first.wav");
    dialogs.Answer({first, Wav("second.wav")});
    EXPECT_EQ(Click(console().MSpeechOpen),
              Utf8(Joined({Issued(">create speechlist manually_loaded", {}),
                           {">create speechfile in speechlist 0 " + first, "параметры корректны.",
                            "что-то не вышло", "сбой", ">"}})));
    EXPECT_EQ(speechLists().size(), 1u);
    EXPECT_TRUE(bench.workspace.resultIndexStack.Empty());
}

TEST_F(FileMenuTest, SpeechListsRestoresEachFileAndKeepsTheStackAsItWas) {
    Run("create speechlist l");
    Run("create speechfile in speechlist 0 f");
    Run("generate signal sine 0 0 8000 10 1000 0 100");
    const std::string path = dir.File("l.spl");
    Run("serial speechlist 0 " + path);

    bench.workspace.resultIndexStack.Push();
    dialogs.Answer({path, path});
    const Lines restored = {"восстановлен список речевых файлов" + path};
    EXPECT_EQ(Click(console().MSListOpen),
              Utf8(Joined({Issued(">restore speechlist " + path, restored),
                           Issued(">restore speechlist " + path, restored),
                           {"Загружено 2 списков речевых файлов", ">"}})));
    EXPECT_EQ(speechLists().size(), 3u);
    EXPECT_EQ(bench.workspace.resultIndexStack.Size(), 1u);
    EXPECT_EQ(bench.workspace.resultIndexStack.Top(), -1);
    EXPECT_EQ(dialogs.opened.at(0).mask, "*.spl");

    // A list that does not restore ends the entry after the console's report.
    const std::string missing = dir.File("none.spl");
    dialogs.Answer({missing, path});
    EXPECT_EQ(Click(console().MSListOpen),
              Utf8({">restore speechlist " + missing, "параметры корректны.", "что-то не вышло",
                    missing, "нет такого файла", ">"}));
    EXPECT_EQ(speechLists().size(), 3u);
}

TEST_F(FileMenuTest, ACancelledDialogLoadsNothing) {
    for (ui::MenuItem* item : {&console().MFileOpen, &console().MListOpen, &console().MSpeechOpen,
                               &console().MSListOpen}) {
        bench.workspace.fileListForm.Hide();
        dialogs.Cancel();
        EXPECT_EQ(Click(*item), Lines{}) << item->Name();
        EXPECT_TRUE(bench.workspace.fileListForm.Visible()) << item->Name();
    }
    EXPECT_EQ(dialogs.opened.size(), 4u);
    EXPECT_EQ(texts().Count(), 0);
    EXPECT_TRUE(speechLists().empty());
}

// The three dictionary entries load each chosen file with its family's
// routine and count the files; "Состояние..." loads one state file and
// prints only the prompt.
TEST_F(FileMenuTest, DictionaryAndStateEntriesLoadTheirFiles) {
    Run("create dict слова 0");
    Run("create compdict сочетания");
    Run("create AML пары");
    const std::string dic = dir.File("a.dic"), cdi = dir.File("a.cdi"), aml = dir.File("a.aml"),
                      state = dir.File("a.sta");
    for (const std::string& line : {"serial dict 0 " + dic, "serial compdict 0 " + cdi,
                                    "serial AML 0 " + aml, "serial console " + state})
        Run(line);
    const struct {
        ui::MenuItem* item;
        std::string file;
        const char* noun;
    } entries[] = {{&console().Dict_Menu_Open, dic, " словарей"},
                   {&console().MCDictOpen, cdi, " словарей сочетаемости"},
                   {&console().AML1, aml, " AML словарей"}};
    for (const auto& entry : entries) {
        dialogs.Answer({entry.file, entry.file});
        EXPECT_EQ(Click(*entry.item),
                  Utf8({"успешно загружен " + entry.file, "успешно загружен " + entry.file,
                        std::string("Загружено 2") + entry.noun, ">"}))
            << entry.item->Name();
    }
    EXPECT_EQ(bench.workspace.wordDicts.size(), 3u);
    dialogs.Answer({state});
    console().MStateOpen.Click();
    EXPECT_EQ(bench.workspace.wordDicts.size(), 1u);
    EXPECT_EQ(console().Console.Lines().back(), ">");
}

// A command that chooses a menu entry while it runs.
void ClickOpenDuringACommand(CommandContext& command) {
    command.workspace.console.MFileOpen.Click();
}

TEST_F(FileMenuTest, EntriesDoNothingWhileACommandRuns) {
    bench.dispatcher.Register(124, ClickOpenDuringACommand);  // pseudoenergy speech
    dialogs.Answer({dir.Write("a.txt", "текст")});
    console().EnterLine("pseudoenergy speech 0 0 0 0 0 0 0");
    EXPECT_TRUE(dialogs.opened.empty());
    EXPECT_EQ(texts().Count(), 0);
}

}  // namespace

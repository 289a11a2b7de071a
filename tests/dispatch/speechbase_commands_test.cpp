// Speech-base commands typed into the console: dictionary and speaker
// lists with their files, the editing of a dictionary in the word window,
// the counts of a speech-file list into console variables, and the report
// commands with the report page's save button.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "console/workspace.h"
#include "console_session.h"
#include "speech/speech_file_list.h"
#include "speechbase/report_rendering.h"
#include "speechbase/speech_base.h"
#include "support/full_folder.h"
#include "support/scripted_file_dialogs.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;

class SpeechBaseCommandsTest : public ConsoleSessionTest {
  protected:
    SpeechBaseCommandsTest() { w.fileDialogs = &dialogs; }

    // The rows of a grid below its header, as UTF-8 cells joined by "|".
    static Lines Rows(const ui::StringGrid& grid) {
        Lines rows;
        for (int r = 1; r < grid.RowCount(); ++r) {
            std::string row;
            for (int c = 0; c < grid.ColCount(); ++c) {
                if (c > 0) row += "|";
                row += AsUtf8(grid.Cell(c, r));
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Types the words into the dictionary editor.
    void Type(const Lines& words) {
        for (const std::string& word : words) {
            w.wordForm.Word.SetText(word);
            w.wordForm.WordAddClick();
        }
    }

    // Clicks the report page's save button; returns what it printed.
    Lines SaveReport() {
        const std::size_t mark = w.console.Console.LineCount();
        w.textForm.SaveReportBtn.Click();
        return AsUtf8(LinesFrom(w.console.Console.Lines(), mark));
    }

    Lines Words(std::size_t list, std::size_t dict) {
        Lines words;
        for (const auto& entry : w.speechDictLists.at(list)->dicts.at(dict)->words)
            words.push_back(AsUtf8(entry.first));
        return words;
    }

    ScriptedFileDialogs dialogs;
    Workspace& w = bench.workspace;
};

TEST_F(SpeechBaseCommandsTest, DictionaryListsAndTheirDictionaries) {
    EXPECT_EQ(Run("create sdictlist цифры"), Lines{});
    EXPECT_EQ(Run("state sdictlist 0"),
              AsUtf8(Lines{"объект списка словарей речевой базы, имя - цифры", "загружено 5 байт",
                           "количество словарей: 0", "количество слов: 0"}));
    Run("create sdict in sdictlist 0 first");
    Run("create sdict in sdictlist 0 second");
    EXPECT_EQ(Run("show all sdict from sdictlist 0"),
              AsUtf8(Lines{"состав объекта sdict:", "0 first", "1 second"}));
    EXPECT_EQ(Run("state sdict of sdictlist 0 1"),
              AsUtf8(Lines{"объект словаря речевой базы, имя - second", "загружено 6 байт",
                           "количество слов: 0", "количество ссылок на файлы: 0"}));
    EXPECT_EQ(w.fileListForm.Pages.ActivePage(), TFileListForm::kSpeechDictLists);
    EXPECT_EQ(Rows(w.fileListForm.SDictList), AsUtf8(Lines{"цифры|2|0|0", "|||"}));

    struct Refusal {
        const char* line;
        const char* text;
    };
    for (const Refusal& r : std::vector<Refusal>{
             {"state sdictlist 1", "проверьте индекс - а вдруг он неправильный!?"},
             {"erase sdictlist -1", "область определения индекс забыта..."},
             {"show all sdict from sdictlist 3",
              "обратите особое внимание на конечность множества индексов"},
             {"create sdict in sdictlist 1 x", "индекс вышел за пределы разумного"},
             {"state sdict of sdictlist 1 0", "такого объекта пока нет. Возможно создать"},
             {"state sdict of sdictlist 0 2", "индекс подобъекта немного не в рамках"},
             {"dismiss sdict from sdictlist 1 0", "разрушить легко лишь то, что построено"},
             {"dismiss sdict from sdictlist 0 2", "сделайте этот подобъект и удаляйте..."},
             {"serial sdictlist 5 never.sdl", "укажите, пожалуйста, верный индекс"},
         })
        EXPECT_EQ(Fail(r.line), AsUtf8(r.text)) << r.line;

    Run("dismiss sdict from sdictlist 0 0");
    EXPECT_EQ(Run("show all sdict from sdictlist 0"),
              AsUtf8(Lines{"состав объекта sdict:", "0 second"}));
    Run("create sdictlist b");
    Run("erase sdictlist 0");
    EXPECT_EQ(Rows(w.fileListForm.SDictList), (Lines{"b|0|0|0", "|||"}));
}

TEST_F(SpeechBaseCommandsTest, SpeakerListsAndTheirSpeakers) {
    Run("create sdictorlist дикторы");
    Run("create sdictor in sdictorlist 0 Анна");
    Run("create sdictor in sdictorlist 0 x");
    w.speakerLists[0]->speakers[1]->name.clear();
    EXPECT_EQ(Run("show all sdictor from sdictorlist 0"),
              AsUtf8(Lines{"состав объекта sdictor:", "0 Анна", "1 "}));
    EXPECT_EQ(
        Run("state sdictor of sdictorlist 0 0"),
        AsUtf8(Lines{"объект диктора речевой базы, имя - Анна", "загружено 8 байт", "диктор - Анна",
                     "количество слов этого диктора: 0", " имя диктора -  Анна",
                     " фамилия диктора -  ", " отчество диктора -  ", " национальность диктора -  ",
                     " место рождения диктора -  ", " пол диктора -  ", " возраст диктора -  0",
                     " микрофон -  ", " звуковая плата -  "}));
    EXPECT_EQ(Run("state sdictorlist 0"),
              AsUtf8(Lines{"объект списка дикторов речевой базы, имя - дикторы",
                           "загружено 19 байт", "количество дикторов: 2", "количество слов: 0"}));
    EXPECT_EQ(w.fileListForm.Pages.ActivePage(), TFileListForm::kSpeakerLists);
    EXPECT_EQ(Rows(w.fileListForm.SDictorList), AsUtf8(Lines{"дикторы|2|0|0", "|||"}));
    EXPECT_EQ(Fail("state sdictor of sdictorlist 0 2"),
              AsUtf8("индекс подобъекта немного не в рамках"));
    EXPECT_EQ(Fail("serial sdictorlist 1 x"), AsUtf8("укажите, пожалуйста, верный индекс"));
    Run("dismiss sdictor from sdictorlist 0 0");
    Run("erase sdictorlist 0");
    EXPECT_TRUE(w.speakerLists.empty());
}

// The object tree shows both kinds of lists with their dictionaries and
// speakers; their nodes carry no command.
TEST_F(SpeechBaseCommandsTest, TreeNodesOfBothKindsOfLists) {
    Run("create sdictlist d");
    Run("create sdict in sdictlist 0 x");
    Run("create sdictorlist s");
    Run("create sdictor in sdictorlist 0 Анна");
    w.treeForm.Show();
    w.treeForm.RebuildTree();
    const ui::TreeView& tree = w.treeForm.OTree;
    Lines nodes;
    for (int node = 0; node < tree.NodeCount(); ++node)
        nodes.push_back(
            AsUtf8(tree.At(node).text) + "|" + std::to_string(tree.At(node).imageIndex) + "|" +
            std::to_string(tree.At(node).data) + "|" + std::to_string(tree.At(node).parent));
    EXPECT_EQ(nodes,
              AsUtf8(Lines{"[0] d|25|0|-1", "[0] x|26|0|0", "[0] s|25|0|-1", "[0] Анна|27|0|2"}));
}

TEST_F(SpeechBaseCommandsTest, ListFilesComeBackAsNewLastLists) {
    TempDir dir;
    Run("create sdictlist d");
    Run("create sdict in sdictlist 0 x");
    w.speechDictLists[0]->dicts[0]->words["b"] = {"b.wav"};
    w.speechDictLists[0]->dicts[0]->words["a"] = {};
    const std::string dicts = dir / "d.sdl";
    EXPECT_EQ(Run("serial sdictlist 0 " + dicts), AsUtf8(Lines{"Сохранено"}));
    const Lines restored = Run("restore sdictlist " + dicts);
    EXPECT_EQ(restored, Lines{AsUtf8("восстановлен список cловарей" + dicts)});
    // The "c" before the "л" is the Latin letter.
    ASSERT_FALSE(restored.empty());
    EXPECT_EQ(restored[0].find("c\xd0\xbb"), 38u);
    EXPECT_EQ(Words(1, 0), (Lines{"a", "b"}));
    EXPECT_EQ(w.speechDictLists[1]->dicts[0]->words["b"], Lines{"b.wav"});
    EXPECT_EQ(Rows(w.fileListForm.SDictList), (Lines{"d|1|2|0", "d|1|2|1", "|||"}));

    Run("create sdictorlist s");
    Run("create sdictor in sdictorlist 0 n");
    const std::string speakers = dir / "s.sdr";
    EXPECT_EQ(Run("serial sdictorlist 0 " + speakers), AsUtf8(Lines{"Сохранено"}));
    EXPECT_EQ(Run("restore sdictorlist " + speakers),
              Lines{AsUtf8("восстановлен список дикторов" + speakers)});
    ASSERT_EQ(w.speakerLists.size(), 2u);
    EXPECT_EQ(w.speakerLists[1]->speakers.at(0)->name, "n");

    // A damaged file adds nothing.
    std::vector<std::uint8_t> bytes = FileBytes(dicts);
    bytes.pop_back();
    WriteBytes(dicts, bytes);
    const Lines failed = Enter("restore sdictlist " + dicts);
    EXPECT_NE(std::find(failed.begin(), failed.end(), AsUtf8("что-то не вышло")), failed.end());
    EXPECT_EQ(w.speechDictLists.size(), 2u);
    // A bad index touches no file.
    Fail("serial sdictlist 7 " + (dir / "none.sdl"));
    EXPECT_EQ(dir.Entries(), (Lines{"d.sdl", "s.sdr"}));
}

// A save that cannot be written whole fails the command and keeps the
// earlier file.
TEST_F(SpeechBaseCommandsTest, ASaveOnAFullDiskFailsAndKeepsTheEarlierFile) {
    FullFolder folder;
    if (!folder.Ready()) GTEST_SKIP() << folder.Why();
    Run("create sdictorlist s");
    Run("create sdictor in sdictorlist 0 n");
    const std::string path = folder / "s.sdr";
    Run("serial sdictorlist 0 " + path);
    const std::vector<std::uint8_t> earlier = FileBytes(path);
    w.speakerLists[0]->speakers[0]->words.assign(1000, std::string(100, 'w'));
    folder.Fill();
    EXPECT_EQ(Fail("serial sdictorlist 0 " + path),
              AsUtf8("сериализации провалилась. Опять эти бракоделы из майкрософт...\n"
                     "на диске нет места"));
    EXPECT_EQ(FileBytes(path), earlier);
    EXPECT_EQ(folder.Entries(), Lines{"s.sdr"});
}

TEST_F(SpeechBaseCommandsTest, EditingADictionaryInTheWordWindow) {
    Run("create sdictlist l");
    Run("create sdict in sdictlist 0 a");
    Run("create sdict in sdictlist 0 b");
    EXPECT_EQ(Fail("commit sdict"), AsUtf8("показанный словарь РБД неактуален"));
    EXPECT_EQ(Fail("edit sdict 1 0"), AsUtf8("неверный индекс списка"));
    EXPECT_EQ(Fail("edit sdict 0 2"), AsUtf8("неверный индекс словаря РБД"));

    w.speechDictLists[0]->dicts[1]->words["old"] = {"old.wav"};
    Run("edit sdict 0 1");
    EXPECT_TRUE(w.wordForm.Visible());
    EXPECT_EQ(w.wordForm.Sets.ActivePage(), TWordForm::kDict);
    EXPECT_EQ(Rows(w.wordForm.Dict), (Lines{"old|0", "|"}));
    EXPECT_EQ(w.fileListForm.Pages.ActivePage(), TFileListForm::kSpeechDictLists);

    // Typed in descending order, one twice, one a blank; the old word blanked.
    Type({"слон", "арбуз", "слон", " "});
    w.wordForm.Dict.SetSelected(1, 1);
    w.wordForm.Button1Click();
    Run("commit sdict");
    EXPECT_EQ(Words(0, 1), AsUtf8(Lines{" ", "арбуз", "слон"}));
    EXPECT_EQ(Rows(w.wordForm.Dict), AsUtf8(Lines{" |0", "арбуз|1", "слон|2", "|"}));
    EXPECT_EQ(Run("state sdict of sdictlist 0 1").back(), AsUtf8("количество ссылок на файлы: 0"));
    EXPECT_EQ(Rows(w.fileListForm.SDictList), (Lines{"l|2|3|0", "|||"}));

    // Rows from start (at least 1) up to, not including, the end row.
    Run("commit constrain sdict 3 0");
    EXPECT_EQ(Words(0, 1), AsUtf8(Lines{" ", "арбуз"}));
    Type({"я"});
    Run("commit constrain sdict 10 2");
    EXPECT_EQ(Words(0, 1), AsUtf8(Lines{"арбуз", "я"}));
    // A range of no rows is refused and leaves the dictionary as it was.
    EXPECT_EQ(
        Fail("commit constrain sdict 1 0"),
        AsUtf8("в диапазоне строк нет ни одной строки: конец диапазона должен быть больше 1"));
    EXPECT_EQ(Words(0, 1), AsUtf8(Lines{"арбуз", "я"}));

    // The shown dictionary dismissed: another one stands at its place, or
    // none, and both commits refuse.
    Run("dismiss sdict from sdictlist 0 1");
    EXPECT_EQ(Fail("commit sdict"), AsUtf8("показанный словарь РБД неактуален"));
    Run("edit sdict 0 0");
    Run("create sdict in sdictlist 0 c");
    Run("dismiss sdict from sdictlist 0 0");
    EXPECT_EQ(Fail("commit constrain sdict 5 1"), AsUtf8("показанный словарь РБД неактуален"));
    EXPECT_EQ(Words(0, 0), Lines{});
}

// The words of Debian's Russian hunspell dictionary, appended from a file
// with the editor and committed, are listed in the order that the C
// locale's sort gives their code page 1251 bytes.
TEST_F(SpeechBaseCommandsTest, CommittedWordsStandInByteOrder) {
    const std::string dic = "/usr/share/hunspell/ru_RU.dic";
    if (!std::filesystem::exists(dic) || std::system("iconv --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "hunspell-ru or iconv is missing";
    TempDir dir;
    const std::string words = dir / "words.txt";
    const std::string sorted = dir / "sorted.txt";
    const std::string make = "cut -d/ -f1 " + dic + " | tail -n +2 | iconv -f UTF-8 -t CP1251 > " +
                             words + " && LC_ALL=C sort -u " + words + " > " + sorted;
    ASSERT_EQ(std::system(make.c_str()), 0);

    Run("create sdictlist ru");
    Run("create sdict in sdictlist 0 hunspell");
    Run("edit sdict 0 0");
    dialogs.Answer({words});
    w.wordForm.OpenTxt.Click();
    Run("commit sdict");
    std::string listed;
    const ui::StringGrid& grid = w.wordForm.Dict;
    for (int r = 1; r + 1 < grid.RowCount(); ++r) listed += grid.Cell(0, r) + "\n";
    EXPECT_GT(grid.RowCount(), 100000);
    EXPECT_TRUE(listed == FileText(sorted));
}

TEST_F(SpeechBaseCommandsTest, CountsOfASpeechFileListIntoIntegerVariables) {
    MakeThreeFileList();
    w.speechFileLists[0]->files[0]->words = {"а", "б"};
    w.speechFileLists[0]->files[2]->words = {"а"};
    w.speechFileLists[0]->files[1]->words = {"в"};  // not loaded
    Run("set var n 99");
    Run("set floatvar f 1");
    Run("get uniquewords count 0 n");
    EXPECT_EQ(w.commConsole->IntVars["n"], 2);
    Run("get speechfiles uniquecount 0 n");
    EXPECT_EQ(w.commConsole->IntVars["n"], 1);  // a and c hold the same recording
    Run("get speechfiles sumlen 0 n");
    const SpeechFile& a = *w.speechFileLists[0]->files[0];
    EXPECT_EQ(w.commConsole->IntVars["n"],
              2 * static_cast<std::int32_t>(a.samples.size() * 1000 / a.tag.sampleRate));
    EXPECT_EQ(Fail("get uniquewords count 1 n"), AsUtf8("неправильный индекс списка файлов"));
    EXPECT_EQ(Fail("get uniquewords count 0 f"), AsUtf8("нет такой переменной"));
    EXPECT_EQ(w.commConsole->IntVars.count("f"), 0u);
}

TEST_F(SpeechBaseCommandsTest, ReportsAreRenderedShownAndSaved) {
    TempDir dir;
    MakeThreeFileList();
    Run("create report in speechlist 0 A");
    Run("create report in speechlist 0 B");
    struct Refusal {
        const char* line;
        const char* text;
    };
    const char* const badReport =
        "некорректен индекс отчета. Обратите внимание, этот отчет должен быть подобъектом списка "
        "файлов реализаций";
    for (const Refusal& r : std::vector<Refusal>{
             {"generate speech report 1 0", "вы попали не в список"},
             {"generate speech report 0 2", "отчет с таким индексом затерялся..."},
             {"report experiment 6 0 1 0 x", "неправильный индекс списка файлов"},
             {"report experiment 6 0 0 2 x", badReport},
             {"report experiment 9 0 0 0 x", "Reporter: неизвестный тип эксперимента"},
             {"report savetext 1 0 x.txt", "неправильный индекс списка файлов"},
             {"report savetext 0 -1 x.txt", badReport},
             {"show report 1 0", "индекс списка неверен"},
             {"show report 0 2", "индекс отчета неверен"},
             {"multisave report 1 x", "индекс списка неверен"},
         })
        EXPECT_EQ(Fail(r.line), AsUtf8(r.text)) << r.line;

    // Saving before any report was shown.
    dialogs.Answer({dir / "early.txt"});
    EXPECT_EQ(SaveReport(), (Lines{AsUtf8("индекс списка неверен"), ">"}));

    Run("report experiment 4 0 0 0 опыт");
    Run("generate speech report 0 0");
    const Lines lines = w.speechFileLists[0]->reports[0]->lines;
    ASSERT_GT(lines.size(), 5u);
    for (const std::string& line : lines) EXPECT_EQ(line.size(), kReportWidth);
    Run("show report 0 0");
    EXPECT_EQ(w.textForm.TextContain.ActivePage(), TTextForm::kReport);
    ASSERT_EQ(w.textForm.ReportEdit.Lines().size(), lines.size());
    EXPECT_EQ(w.textForm.ReportEdit.Lines()[5].text, lines[5]);

    const std::string typed = dir / "typed report.txt";
    Run("report savetext 0 0 " + typed);
    const std::string saved = dir / "saved.txt";
    dialogs.Answer({saved});
    // The prompt follows, so the next typed line runs as a command of its own.
    EXPECT_EQ(SaveReport(), (Lines{AsUtf8("теперь отчет в файле"), ">"}));
    Run("state speechlist 0");
    EXPECT_EQ(FileBytes(saved), FileBytes(typed));
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    EXPECT_EQ(FileText(saved), text);
    // Cancelled: nothing happens.
    dialogs.Cancel();
    EXPECT_EQ(SaveReport(), Lines{});

    // Every report of the list, as name_index.txt in the folder.
    Run("multisave report 0 " + dir.Path());
    EXPECT_EQ(FileBytes(dir / "A_0.txt"), FileBytes(saved));
    EXPECT_TRUE(FileBytes(dir / "B_1.txt").empty());
    // A removed shown report: the button says so and writes nothing.
    Run("dismiss report from speechlist 0 0");
    Run("dismiss report from speechlist 0 0");
    dialogs.Answer({dir / "gone.txt"});
    EXPECT_EQ(SaveReport(), (Lines{AsUtf8("индекс отчета неверен"), ">"}));
    EXPECT_EQ(dir.Entries(), (Lines{"A_0.txt", "B_1.txt", "saved.txt", "typed report.txt"}));

    // Report names that would leave the folder are refused before any file.
    for (const char* name : {"..", "a/b", "a\\b", "."}) {
        w.speechFileLists[0]->reports.clear();
        Run("create report in speechlist 0 ok");
        Run("create report in speechlist 0 x");
        w.speechFileLists[0]->reports[1]->name = name;
        TempDir out;
        Fail("multisave report 0 " + out.Path());
        EXPECT_TRUE(out.Entries().empty()) << name;
    }
}

}  // namespace

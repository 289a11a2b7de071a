#include "dispatch/console_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console/failure.h"
#include "console/script.h"
#include "support/allocation_watch.h"
#include "support/file_faults.h"
#include "support/full_folder.h"
#include "support/scripted_file_dialogs.h"
#include "text_session.h"
#include "texts/ml_associative.h"
#include "texts/word_dict.h"

namespace {

// Runs a shell command; whether it succeeded.
bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string Int32(std::uint32_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
            static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
}

// Every file and folder under `root`, each file with its bytes.
std::map<std::string, std::string> FolderBytes(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        files[std::filesystem::relative(entry.path(), root)] =
            entry.is_directory() ? "(folder)" : ReadBytes(entry.path());
    return files;
}

class ConsoleStateTest : public TextSessionTest {
  protected:
    // The session as a state file, the texts of its script files appended.
    std::string Saved() {
        const std::string path = dir.File("saved.sta");
        SaveConsoleState(w(), path);
        std::string bytes = ReadBytes(path);
        for (const auto& script : w().scripts) bytes += ReadBytes(dir.File(script->Name + ".txt"));
        return bytes;
    }

    // The lists as a new session starts them, the prompt ready for a line.
    void NewSession() {
        w().ClearAllLists();
        PrintPrompt(w());
    }

    // A small session of every family the state file holds: two texts, one
    // of them in a text list twice, with a selection and people; a word,
    // an association and a compatibility dictionary; a script; the views.
    void MakeSession() {
        Run("load " + Copy("pair_english.txt", "english.txt"));
        Run("load " + Copy("pair_russian.txt", "russian.txt"));
        for (const char* line :
             {"structurize para 0", "structurize para 1", "structurize sentence 1", "show eng 0",
              "show rus 1", "create AML пары", "associate AML 0", "norm AML 0",
              "create textlist список", "assign textlist 0 1 1", "create set 1 выборка",
              "create human 1 люди", "check structure 1", "create compdict сочетания",
              "show AML rusnorm 0", "showtext 1", "create script s проверка", "show set 1 1"})
            Run(line);
        NewDict("слова", {"не", "ли"});
        Run("produce compdict 1 0 0");
        Run("show compdict 0");
    }
};

// Everything comes back: the texts in their order, the text list referring
// to the work list's text, the dictionaries, the script, the console lines,
// the views with the aligned pairing; a second save gives the same bytes.
TEST_F(ConsoleStateTest, ASessionComesBackWhole) {
    MakeSession();
    const std::string path = dir.File("state.sta");
    EXPECT_EQ(Run("serial console " + path), std::vector<std::string>{});
    const std::vector<std::string> lines = w().console.Console.Lines();
    const std::vector<std::string> engView = w().textForm.EngText.Texts();
    const auto weights = w().amlDicts[0]->weights.russianWeights;

    Run("create dict лишний 0");
    Run("load " + Copy("people.txt", "people.txt"));
    // The load replaces the console's lines by the saved ones, up to the
    // line of the command that saved them; the command's own end follows.
    w().console.EnterLine("restore console " + path);
    ASSERT_EQ(texts().Count(), 2);
    EXPECT_EQ(texts().At(1).attachedPath(), dir.File("russian.txt"));
    ASSERT_EQ(w().textLists.size(), 1u);
    EXPECT_EQ(&w().textLists[0]->At(0), &texts().At(1));
    EXPECT_EQ(&w().textLists[0]->At(1), &texts().At(1));
    EXPECT_EQ(texts().At(1).wordSets.size(), 2u);
    EXPECT_EQ(w().wordDicts.size(), 1u);
    EXPECT_EQ(w().amlDicts[0]->weights.russianWeights, weights);
    EXPECT_EQ(w().compatibilityDicts[0]->entries.size(), 2u);
    ASSERT_EQ(w().scripts.size(), 1u);
    EXPECT_EQ(w().scripts[0]->Name, "s");
    EXPECT_EQ(AsUtf8(w().console.Console.Lines()), AsUtf8(lines));
    EXPECT_EQ(w().textForm.EngText.Texts(), engView);
    EXPECT_EQ(w().views.shownTextIndex, 1);
    EXPECT_EQ(w().views.shownCompDictIndex, 0);
    EXPECT_EQ(w().views.shownNormedAmlIndex, 0);
    EXPECT_TRUE(w().views.shownNormedAmlRussian);
    EXPECT_EQ(w().views.shownWordSetIndex, 1);
    EXPECT_EQ(GridRows(w().fileListForm.BufferList).size(), 1u);

    const std::string once = Saved();
    LoadConsoleState(w(), dir.File("saved.sta"));
    EXPECT_TRUE(Saved() == once);
}

// Counts at the int32's limit: an AML file whose every count stands at
// 2147483647, restored and aligned with the same texts once more, keeps them
// there; its save restores, and so does the console state that holds it.
TEST_F(ConsoleStateTest, CountsAtTheirLimitStayThereAndEverySaveRestores) {
    constexpr std::int32_t kLimit = std::numeric_limits<std::int32_t>::max();
    Run("load " + Copy("pair_english.txt", "english.txt"));
    Run("load " + Copy("pair_russian.txt", "russian.txt"));
    for (const char* line : {"structurize para 0", "structurize para 1", "show eng 0", "show rus 1",
                             "create AML пары", "associate AML 0"})
        Run(line);
    MLAssociativeDict& counts = w().amlDicts[0]->associations;
    for (StringAssocMap* phrases : {&counts.russianPhrases, &counts.englishPhrases})
        for (auto& [phrase, entry] : *phrases) {
            entry.first = kLimit;
            for (auto& link : entry.second) link.second = kLimit;
        }
    ASSERT_TRUE(counts.russianPhrases.contains("морю и не"));
    const StringAssocMap russian = counts.russianPhrases, english = counts.englishPhrases;
    const std::string limit = dir.File("limit.aml"), after = dir.File("after.aml");
    Run("serial AML 0 " + limit);

    Run("restore AML " + limit);
    Run("associate AML 1");
    Run("norm AML 1");
    EXPECT_EQ(w().amlDicts[1]->associations.russianPhrases, russian);
    EXPECT_EQ(w().amlDicts[1]->associations.englishPhrases, english);
    const StringWeightMap weights = w().amlDicts[1]->weights.russianWeights;
    EXPECT_EQ(weights.at("морю и не").at("the river"), 1.0f);
    Run("serial AML 1 " + after);
    Run("restore AML " + after);
    EXPECT_EQ(w().amlDicts[2]->associations.russianPhrases, russian);

    const std::string state = dir.File("st.con");
    Run("serial console " + state);
    w().console.EnterLine("restore console " + state);
    ASSERT_EQ(w().amlDicts.size(), 3u);
    EXPECT_EQ(w().amlDicts[1]->associations.russianPhrases, russian);
    EXPECT_EQ(w().amlDicts[1]->associations.englishPhrases, english);
    EXPECT_EQ(w().amlDicts[1]->weights.russianWeights, weights);
}

// Damaged files are refused before anything changes: the session saves the
// same bytes before and after each refusal.
TEST_F(ConsoleStateTest, DamagedFilesAreRefusedAndChangeNothing) {
    MakeSession();
    const std::string before = Saved();
    const std::string good = ReadBytes(dir.File("saved.sta"));
    std::vector<std::pair<std::string, std::string>> damaged = {
        {"version0", Int32(0) + good.substr(4)},
        {"version3", Int32(3) + good.substr(4)},
        {"negative", Int32(2) + Int32(0xFFFFFFFF) + good.substr(8)},
        {"huge", Int32(2) + Int32(0x7FFFFFFF) + good.substr(8)},
    };
    for (std::size_t cut : {4u, 9u, 100u, 1000u, 3000u})
        damaged.push_back({"cut" + std::to_string(cut), good.substr(0, cut)});
    damaged.push_back({"short", good.substr(0, good.size() - 1)});
    for (const auto& [name, bytes] : damaged) {
        const std::string path = dir.Write(name + ".sta", bytes);
        EXPECT_THROW(LoadConsoleState(w(), path), Failure) << name;
        EXPECT_TRUE(Saved() == before) << name;
    }
    // Run as commands, the refusals say why (and print into the console).
    EXPECT_EQ(Fail("restore console " + dir.File("version0.sta")),
              AsUtf8("файл состояния имеет нулевую версию"));
    EXPECT_EQ(Fail("restore console " + dir.File("version3.sta")),
              AsUtf8("файл состояния имеет версию более новую, чем консоль"));
    EXPECT_EQ(Fail("restore console " + dir.File("negative.sta")),
              AsUtf8("ошибки в файле состояния"));
    EXPECT_EQ(Fail("restore console " + dir.File("missing.sta")),
              AsUtf8(dir.File("missing.sta") + "\nнет такого файла"));

    // A script file or a text file gone, and a script named outside the folder.
    const std::string after = Saved();
    std::filesystem::rename(dir.File("s.txt"), dir.File("gone.txt"));
    EXPECT_THROW(LoadConsoleState(w(), dir.File("saved.sta")), Failure);
    std::filesystem::rename(dir.File("gone.txt"), dir.File("s.txt"));
    std::string outside = good;
    outside.replace(outside.find("s.txt"), 5, "/.txt");
    EXPECT_THROW(LoadConsoleState(w(), dir.Write("outside.sta", outside)), Failure);
    std::filesystem::rename(dir.File("russian.txt"), dir.File("moved.txt"));
    EXPECT_THROW(LoadConsoleState(w(), dir.File("saved.sta")), Failure);
    std::filesystem::rename(dir.File("moved.txt"), dir.File("russian.txt"));
    EXPECT_TRUE(Saved() == after);
}

// A script whose own file (its name and ".txt") cannot be its file beside the
// state gets a name of its own, and the console says why: another script or
// the state file took the own file, a folder stands there, the name holds
// "/" or "\", or it is too long for the folder. A picked name never replaces
// a file of the user's, and a second save of the same state takes the names
// the first one picked. A restore in a new session brings every script back,
// named by its file, with its own lines.
TEST_F(ConsoleStateTest, EveryScriptIsSavedUnderAFileOfItsOwn) {
    const std::string s1 = dir.File("s1.txt");
    const std::string long251(251, 'L'), cut249(249, 'L');
    const std::string cyrillic(130, '\xE6');  // 2 bytes each in the file system
    const std::string taken = "файл s1.txt уже занят";
    const std::string separator = "в имени скрипта есть \"/\" или \"\\\"";
    const std::string tooLong = "имя файла длиннее, чем позволяет папка";
    const struct {
        const char* name;
        std::vector<std::string> lines;             // typed before the save
        std::map<std::string, std::string> before;  // the user's files beside the state
        std::string state;
        std::vector<std::string> files;  // the scripts' files, in their order
        std::vector<std::string> printed;
    } cases[] = {
        {"one file restored twice",
         {"restore script " + s1, "restore script " + s1},
         {},
         "d/st.con",
         {"s1.txt", "s1_2.txt"},
         {"скрипт 1 (s1) записан в файл s1_2.txt: " + taken}},
        {"the user's own file at the first numbered name",
         {"restore script " + s1, "restore script " + s1},
         {{"s1_2.txt", "MY OWN FILE\n"}, {"s1_3.txt", "MINE TOO\n"}},
         "d/st.con",
         {"s1.txt", "s1_4.txt"},
         {"скрипт 1 (s1) записан в файл s1_4.txt: " + taken}},
        {"a script named as the state file",
         {"create script other x", "create script dup y"},
         {},
         "d/dup.txt",
         {"other.txt", "dup_2.txt"},
         {"скрипт 1 (dup) записан в файл dup_2.txt: файл dup.txt уже занят"}},
        {"a later script named as the first free name",
         {"create script s1 a", "create script s1 b", "create script s1_2 c", "create script s1 d"},
         {},
         "d/st.con",
         {"s1.txt", "s1_3.txt", "s1_2.txt", "s1_4.txt"},
         {"скрипт 1 (s1) записан в файл s1_3.txt: " + taken,
          "скрипт 3 (s1) записан в файл s1_4.txt: " + taken}},
        {"a folder at the own file",
         {"create script x d"},
         {{"x.txt", ""}},
         "d/st.con",
         {"x_2.txt"},
         {"скрипт 0 (x) записан в файл x_2.txt: файл x.txt уже занят"}},
        {"separators in the name",
         {"create script a_b d", "create script a/b d", "create script a\\b d"},
         {},
         "d/st.con",
         {"a_b.txt", "a_b_2.txt", "a_b_3.txt"},
         {"скрипт 1 (a/b) записан в файл a_b_2.txt: " + separator,
          "скрипт 2 (a\\b) записан в файл a_b_3.txt: " + separator}},
        {"two scripts of one 251-byte name",
         {"create script " + long251 + " d", "create script " + long251 + " d"},
         {},
         "d/st.con",
         {long251 + ".txt", cut249 + "_2.txt"},
         {"скрипт 1 (" + long251 + ") записан в файл " + cut249 + "_2.txt: файл " + long251 +
          ".txt уже занят"}},
        {"names too long for the folder",
         {"create script " + long251 + "xy d", "create script " + cyrillic + " d"},
         {},
         "d/st.con",
         {long251 + ".txt", std::string(125, '\xE6') + ".txt"},
         {"скрипт 0 (" + long251 + "xy) записан в файл " + long251 + ".txt: " + tooLong,
          "скрипт 1 (" + cyrillic + ") записан в файл " + std::string(125, '\xE6') +
              ".txt: " + tooLong}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.File("d"));
        std::filesystem::create_directory(dir.File("d"));
        for (const auto& [file, bytes] : c.before) {
            if (bytes.empty())
                std::filesystem::create_directory(dir.File("d/" + file));
            else
                dir.Write("d/" + file, bytes);
        }
        NewSession();
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            dir.Write("s1.txt", "description version" + std::to_string(i) + "\r\necho " +
                                    std::to_string(i) + "\r\n");
            Run(c.lines[i]);
        }
        std::vector<std::vector<std::string>> saved;
        for (const auto& script : w().scripts) saved.push_back(script->Lines);
        std::vector<std::string> printed;
        for (const std::string& line : c.printed) printed.push_back(AsUtf8(line));
        EXPECT_EQ(Run("serial console " + dir.File(c.state)), printed);
        std::map<std::string, std::string> written = FolderBytes(dir.File("d"));
        for (const auto& [file, bytes] : c.before)
            EXPECT_EQ(written.at(file), bytes.empty() ? "(folder)" : bytes) << file;
        // The folder's names are in the file system's encoding.
        std::set<std::string> expected = {c.state.substr(2)};
        for (const std::string& file : c.files) expected.insert(Cp1251ToUtf8(file));
        for (const auto& [file, bytes] : c.before) expected.insert(file);
        std::set<std::string> found;
        for (const auto& [file, bytes] : written) found.insert(file);
        EXPECT_EQ(found, expected);

        // Saved again, the state keeps to its files.
        EXPECT_EQ(Run("serial console " + dir.File(c.state)), printed);
        std::set<std::string> again;
        for (const auto& [file, bytes] : FolderBytes(dir.File("d"))) again.insert(file);
        EXPECT_EQ(again, expected);

        NewSession();
        w().console.EnterLine("restore console " + dir.File(c.state));
        ASSERT_EQ(w().scripts.size(), c.files.size());
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            EXPECT_EQ(w().scripts[i]->Name + ".txt", c.files[i]);
            EXPECT_EQ(w().scripts[i]->Lines, saved[i]) << c.files[i];
        }
    }
}

// Keeps the file at `path` one that its user may not write while it lives:
// read-only for a user, immutable for root (whom modes do not stop).
class Unwritable {
  public:
    explicit Unwritable(std::string path) : path_(std::move(path)) {
        made_ = geteuid() != 0 ? chmod(path_.c_str(), 0444) == 0
                               : Shell("chattr +i '" + path_ + "' 2>/dev/null");
    }
    ~Unwritable() {
        if (made_ && geteuid() == 0) Shell("chattr -i '" + path_ + "'");
    }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;
    bool Made() const { return made_; }

  private:
    std::string path_;
    bool made_ = false;
};

// Two scripts whose own files are links to one file: the first writes that
// file through its link, the second gets a file of its own, so their lines
// never mix. A file that its user may not write stays as it is, and its
// script gets a file of its own. A restore brings every script back with
// its own lines.
TEST_F(ConsoleStateTest, OwnFilesThatCannotTakeTheirScriptGiveWayToNamesOfTheirOwn) {
    std::filesystem::create_directory(dir.File("d"));
    dir.Write("d/t.txt", "TARGET\n");
    for (const char* link : {"d/s1.txt", "d/s2.txt"})
        ASSERT_EQ(symlink("t.txt", dir.File(link).c_str()), 0);
    const std::string readOnly = dir.Write("d/ro.txt", "READ ONLY\n");
    const Unwritable unwritable(readOnly);
    if (!unwritable.Made()) GTEST_SKIP() << "no file here can be made unwritable";
    Run("create script s1 one");
    Run("create script s2 two");
    Run("create script ro three");
    const std::vector<std::string> printed = AsUtf8(std::vector<std::string>{
        "скрипт 1 (s2) записан в файл s2_2.txt: файл s2.txt уже занят",
        "скрипт 2 (ro) записан в файл ro_2.txt: в файл ro.txt нельзя писать: нет права на "
        "запись"});
    EXPECT_EQ(Run("serial console " + dir.File("d/st.con")), printed);
    // Saved again, nothing changes.
    EXPECT_EQ(Run("serial console " + dir.File("d/st.con")), printed);
    EXPECT_EQ(ReadBytes(dir.File("d/t.txt")), "description one\r\n");
    EXPECT_EQ(ReadBytes(dir.File("d/s2_2.txt")), "description two\r\n");
    EXPECT_EQ(ReadBytes(readOnly), "READ ONLY\n");
    EXPECT_EQ(ReadBytes(dir.File("d/ro_2.txt")), "description three\r\n");

    NewSession();
    w().console.EnterLine("restore console " + dir.File("d/st.con"));
    ASSERT_EQ(w().scripts.size(), 3u);
    const std::vector<std::pair<std::string, std::string>> restored = {
        {"s1", "description one"}, {"s2_2", "description two"}, {"ro_2", "description three"}};
    for (std::size_t i = 0; i < restored.size(); ++i) {
        EXPECT_EQ(w().scripts[i]->Name, restored[i].first);
        EXPECT_EQ(w().scripts[i]->Lines, std::vector<std::string>{restored[i].second});
    }
}

// A save learns which script files the state it replaces wrote from that
// state's script names alone, passing over its texts, text lists and
// dictionaries: a text whose file has gone does not matter. A state that
// does not hold whole up to the names, cut or with a count or length that
// the file cannot hold, names none, and nothing large is made for it; the
// save then picks names beside the earlier files.
TEST_F(ConsoleStateTest, ASaveReadsOnlyTheScriptNamesOfTheStateItReplaces) {
    MakeSession();
    ASSERT_FALSE(texts().At(1).words.empty());
    ASSERT_FALSE(texts().At(1).wordSets.empty());
    for (int i = 0; i < 3; ++i) Run("create script s другая");
    std::filesystem::create_directory(dir.File("d"));
    const std::string state = dir.File("d/st.sta");
    const std::vector<std::string> first = Run("serial console " + state);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[2], AsUtf8("скрипт 3 (s) записан в файл s_4.txt: файл s.txt уже занят"));
    const std::string good = ReadBytes(state);
    const auto scriptFiles = FolderBytes(dir.File("d"));

    // What a save prints over `bytes` as the earlier state, beside the script
    // files of the first save, and the largest allocation it made.
    std::optional<std::size_t> largest;
    const auto savedOver = [&](const std::string& bytes) {
        std::filesystem::remove_all(dir.File("d"));
        std::filesystem::create_directory(dir.File("d"));
        for (const auto& [file, content] : scriptFiles) dir.Write("d/" + file, content);
        dir.Write("d/st.sta", bytes);
        std::vector<std::string> printed;
        largest = AllocationWatch::LargestDuring([&] { printed = Run("serial console " + state); });
        return printed;
    };
    EXPECT_EQ(savedOver(good), first);
    const std::vector<std::string> none = savedOver(std::string());
    EXPECT_EQ(none[0], AsUtf8("скрипт 1 (s) записан в файл s_5.txt: файл s.txt уже занят"));

    // The texts' files gone: the names still read, where a restore fails.
    for (const char* text : {"english.txt", "russian.txt"})
        std::filesystem::rename(dir.File(text), dir.File(std::string("gone_") + text));
    EXPECT_EQ(savedOver(good), first);
    EXPECT_THROW(LoadConsoleState(w(), dir.Write("copy.sta", good)), Failure);
    for (const char* text : {"english.txt", "russian.txt"})
        std::filesystem::rename(dir.File(std::string("gone_") + text), dir.File(text));

    // The names end with the last script's; a copy cut anywhere before names
    // none, and a copy with a count or length of 2147483647 anywhere names
    // all or none.
    const std::size_t namesEnd = good.find(Int32(7) + "s_4.txt") + 11;
    ASSERT_LT(namesEnd, good.size());
    EXPECT_EQ(savedOver(good.substr(0, namesEnd)), first);
    const std::size_t step = namesEnd / 40;
    std::vector<std::size_t> cuts = {namesEnd - 1};
    for (std::size_t cut = 0; cut < namesEnd; cut += step) cuts.push_back(cut);
    for (const std::size_t cut : cuts)
        EXPECT_EQ(savedOver(good.substr(0, cut)), none) << "cut at " << cut;
    for (std::size_t at = 4; at + 4 <= namesEnd; at += step / 3 + 1) {
        std::string damaged = good;
        damaged.replace(at, 4, Int32(0x7FFFFFFF));
        const std::vector<std::string> printed = savedOver(damaged);
        EXPECT_TRUE(printed == first || printed == none) << "count at " << at;
        if (largest) {
            EXPECT_LT(*largest, std::size_t{1} << 20) << "count at " << at;
        }
    }
    for (const std::size_t count : {std::size_t{4}, good.find(Int32(4) + Int32(5) + "s.txt")}) {
        std::string damaged = good;
        damaged.replace(count, 4, Int32(0x7FFFFFFF));
        EXPECT_EQ(savedOver(damaged), none) << "count at " << count;
    }

    // The names are those that a restore reads.
    NewSession();
    LoadConsoleState(w(), dir.Write("d/whole.sta", good));
    std::vector<std::string> restored;
    for (const auto& script : w().scripts) restored.push_back(script->Name);
    EXPECT_EQ(restored, (std::vector<std::string>{"s", "s_2", "s_3", "s_4"}));
}

// A script file that a failed save of the state left under a name of its
// own is the console's to write again only while it stands there as that
// file: once a save has named its scripts' files in the state, the file the
// failed save made, kept by a link the user made and moved elsewhere with
// the user's words in it, is the user's, and a later save goes around it.
TEST_F(ConsoleStateTest, AFailedSavesFileIsTheConsolesOnlyWhileItStandsThere) {
    if (!FileFaultsPreloaded()) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        RunTestsPreloaded(std::string(test->test_suite_name()) + "." + test->name(),
                          {"TAMR_FAIL_FLUSH_OF=a_270.txt.tamr-partial", "TAMR_FAIL_ONCE=1"});
        return;
    }
    for (int i = 0; i < 300; ++i) Run("create script a d" + std::to_string(i));
    const std::string save = "serial console " + dir.File("st.con");
    EXPECT_NE(Fail(save).find("a_270.txt"), std::string::npos);
    ASSERT_EQ(link(dir.File("a_2.txt").c_str(), dir.File("kept.txt").c_str()), 0);
    Run(save);
    dir.Write("kept.txt", "the user's");
    ASSERT_EQ(std::rename(dir.File("kept.txt").c_str(), dir.File("b_2.txt").c_str()), 0);
    Run("create script b first");
    Run("create script b second");
    Run(save);
    EXPECT_EQ(ReadBytes(dir.File("b_2.txt")), "the user's");
    EXPECT_EQ(ReadBytes(dir.File("b_3.txt")), "description second\r\n");
}

// A save refused for any script or for the state itself changes no file: the
// scripts of an earlier save keep their bytes. Once the fault is gone the
// save replaces them and leaves nothing beside its files.
TEST_F(ConsoleStateTest, ARefusedSaveChangesNoFile) {
    std::filesystem::create_directories(dir.File("st/folder.con"));
    const std::string state = dir.File("st/st.con");
    Run("create script keep version_one");
    Run("serial console " + state);
    const auto before = FolderBytes(dir.File("st"));
    ASSERT_EQ(before.at("keep.txt"), "description version_one\r\n");

    const struct {
        const char* name;
        std::string state;
        std::function<void()> fault;
        std::string failure;
    } cases[] = {
        {"a script without its description", state,
         [&] {
             Run("create script bare d");
             w().scripts.back()->Lines = {"echo без описания"};
         },
         "description section isn't founded"},
        {"a folder at the state file", dir.File("st/folder.con"), [] {}, dir.File("st/folder.con")},
    };
    for (const auto& c : cases) {
        NewSession();
        Run("create script keep version_two");
        c.fault();
        std::vector<std::string> printed = Enter("serial console " + c.state);
        printed.resize(3);
        EXPECT_EQ(printed[1], AsUtf8("что-то не вышло")) << c.name;
        EXPECT_EQ(printed[2], AsUtf8(c.failure)) << c.name;
        EXPECT_EQ(FolderBytes(dir.File("st")), before) << c.name;
    }

    NewSession();
    Run("create script keep version_two");
    Run("create script second d");
    Run("serial console " + state);
    auto after = before;
    after["keep.txt"] = "description version_two\r\n";
    after["second.txt"] = "description d\r\n";
    after["st.con"] = ReadBytes(state);
    EXPECT_EQ(FolderBytes(dir.File("st")), after);
}

// A disk that fills while the scripts are written: the save fails and the
// earlier state and scripts stay whole, with nothing beside them.
TEST_F(ConsoleStateTest, AFullDiskChangesNoFile) {
    FullFolder folder;
    if (!folder.Ready()) GTEST_SKIP() << folder.Why();
    Run("create script keep version_one");
    Run("serial console " + folder / "st.con");
    const auto before = FolderBytes(folder / "");

    NewSession();
    Run("create script keep version_two");
    Run("create script big d");
    w().scripts.back()->Lines.resize(8000, "echo a line of the script that is longer");
    EXPECT_EQ(Enter("serial console " + folder / "st.con")[1], AsUtf8("что-то не вышло"));
    EXPECT_EQ(FolderBytes(folder / ""), before);
}

// A text changed on disk under a saved text list: its stored sentences no
// longer start where its new spans start, and the synthesis still ends.
TEST_F(ConsoleStateTest, ACompatibilitySynthesisOnAChangedTextEnds) {
    const std::string path = dir.Write("cats.txt", "Кот спит. Кот ест. Пёс лает.");
    Run("load " + path);
    Run("structurize sentence 0");
    Run("create textlist l");
    Run("assign textlist 0 0");
    Run("serial files 0 " + dir.File("l.fl"));
    dir.Write("cats.txt", "абвгдеёжзийклмнопрстуфхцчшщъыь");
    Run("restore files " + dir.File("l.fl"));
    NewDict("d", {"Кот"});
    Run("create compdict c");
    EXPECT_EQ(Run("produce compdict 1 0 0"), std::vector<std::string>{});
}

// A Russian manual page of the manpages-ru package, in code page 1251 with
// CR LF, structured and aligned against the English page of manpages, then
// saved and restored.
TEST_F(ConsoleStateTest, ADebianManualPageAlignedSavedAndRestored) {
    const std::string russian = dir.File("elf_ru.txt"), english = dir.File("elf_en.txt");
    const std::string render = "MANWIDTH=80 LC_ALL=C.UTF-8 man -L ";
    if (!Shell(render + "ru 5 elf 2>/dev/null | col -b | iconv -c -f UTF-8 -t CP1251 | " +
               "sed 's/$/\\r/' > " + russian) ||
        !Shell(render + "en 5 elf 2>/dev/null | col -b | sed 's/$/\\r/' > " + english) ||
        std::filesystem::file_size(russian) < 20000)
        GTEST_SKIP() << "man, manpages-ru or manpages is missing";
    Run("load " + english);
    Run("load " + russian);
    for (const char* line : {"structurize para 0", "structurize para 1", "show eng 0", "show rus 1",
                             "create AML proc", "associate AML 0", "norm AML 0"})
        Run(line);
    const IntTable pairing = w().rusParagraphMatches;
    std::size_t paired = 0;
    for (const auto& paragraph : pairing) paired += paragraph.size();
    EXPECT_GT(paired, 10u);
    EXPECT_GT(w().amlDicts[0]->associations.russianPhrases.size(), 100u);

    const std::string once = Saved();
    const std::vector<std::string> rusView = w().textForm.RusText.Texts();
    LoadConsoleState(w(), dir.File("saved.sta"));
    EXPECT_EQ(texts().Count(), 2);
    EXPECT_EQ(w().rusParagraphMatches, pairing);
    EXPECT_EQ(w().textForm.RusText.Texts(), rusView);
    EXPECT_TRUE(Saved() == once);
}

// Every eighth word of the Russian hunspell dictionary (some 18,000), flags
// stripped, in code page 1251, read by the word editor's "Открыть", committed
// and saved: the .dic holds them in the order of LC_ALL=C sort -u.
TEST_F(ConsoleStateTest, HunspellWordsAsAWordDictionary) {
    const std::string words = dir.File("words.txt"), sorted = dir.File("sorted.txt");
    if (!Shell("sed -n '2~8p' /usr/share/hunspell/ru_RU.dic 2>/dev/null | cut -d/ -f1 | "
               "iconv -c -f UTF-8 -t CP1251 > " +
               words + " && LC_ALL=C sort -u " + words + " > " + sorted) ||
        std::filesystem::file_size(words) < 100000)
        GTEST_SKIP() << "hunspell-ru is missing";
    ScriptedFileDialogs dialogs;
    w().fileDialogs = &dialogs;
    Run("create dict hunspell 0");
    Run("show dict 0");
    dialogs.Answer({words});
    w().wordForm.OpenTxtClick();
    Run("commit dict");
    w().fileDialogs = nullptr;
    const std::string file = dir.File("hunspell.dic");
    Run("serial dict 0 " + file);

    // The .dic's words, one per line, as sort prints them.
    const std::string dic = ReadBytes(file);
    std::string listed;
    std::size_t at = 4 + 8 + 4 + 4;  // the name "hunspell", the type, the count
    while (at + 4 <= dic.size()) {
        const std::uint32_t size =
            static_cast<unsigned char>(dic[at]) | static_cast<unsigned char>(dic[at + 1]) << 8 |
            static_cast<unsigned char>(dic[at + 2]) << 16 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(dic[at + 3])) << 24;
        listed += dic.substr(at + 4, size) + "\n";
        at += 4 + size;
    }
    EXPECT_EQ(at, dic.size());
    EXPECT_TRUE(listed == ReadBytes(sorted));
    EXPECT_GT(w().wordDicts[0]->words.size(), 15000u);
}

}  // namespace

/*
 * Drives the console's script commands end to end and checks what they leave behind. The
 * ScriptTest helpers append scripts to the workspace list and return each new index as text, so a
 * test's indices follow the order of its Add and Load calls, starting at 0. Enter, Run and Fail
 * from the session fixture type a command. The tests then compare the printed lines, the console's
 * int, float and string variable maps, the text lists and the result index stack, which every run,
 * nested or failing, is expected to leave empty. The save tests move the process into a temporary
 * current directory and back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "console/script.h"
#include "console_session.h"
#include "support/full_folder.h"
#include "support/text.h"

namespace {

// Both paths sit under the test data root; kScripts ends in a slash so a file name can be appended
// to it directly.
const std::string kScripts = std::string(TAMR_TEST_DATA) + "/scripts/";
const std::string kText = std::string(TAMR_TEST_DATA) + "/texts/russian_1251.txt";

// The line a run prints when one of its lines fails; nested runs print it once per level, which
// the tests count.
const std::string kAborted = AsUtf8("выполнение скрипта завершено из-за аварийной ситуации");
const std::string kFailed = AsUtf8("что-то не вышло");

std::vector<std::string> Utf8(const std::vector<std::string>& lines) { return AsUtf8(lines); }

// Counts lines that match whole, so an echoed "never " is matched only with its trailing space.
std::size_t CountOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

class ScriptTest : public ConsoleSessionTest {
  protected:
    // Both return references, so a test can seed variables before a run and read them after it.
    CommConsole& console() { return *bench.workspace.commConsole; }
    ResultIndexStack& stack() { return bench.workspace.resultIndexStack; }

    // Appends a script of these lines; its index as typed.
    std::string Add(std::vector<std::string> lines) {
        auto script = MakeOwned<Script>();
        script->Lines = std::move(lines);
        bench.workspace.scripts.push_back(std::move(script));
        // After the push the new script is last, so the first one added gets "0".
        return std::to_string(bench.workspace.scripts.size() - 1);
    }
    // Same as Add, but the lines come from LoadFromFile; the load's outcome is not checked here.
    std::string Load(const std::string& path) {
        auto script = MakeOwned<Script>();
        script->LoadFromFile(path);
        bench.workspace.scripts.push_back(std::move(script));
        return std::to_string(bench.workspace.scripts.size() - 1);
    }
    // A script of these body lines under a description line, run at once.
    std::vector<std::string> RunBody(const std::vector<std::string>& body) {
        // The leading description line lets the check pass. The run's first two printed lines are
        // then the parameter and syntax reports, and the body's own output starts at index 2,
        // which later tests read as printed[2].
        std::vector<std::string> lines{"description test"};
        lines.insert(lines.end(), body.begin(), body.end());
        return Enter("run script " + Add(lines));
    }
};

// The fixture makes a text list, declares variables of every kind, hands
// them to commands and runs a nested script with its own "LAST".
TEST_F(ScriptTest, RunsTheFixtureScriptLineByLineAsTypedCommands) {
    // Load order fixes the indices: main.txt is 0 and nested.txt is 1, the index that the expected
    // ">run script 1" line refers to.
    Load(kScripts + "main.txt");
    Load(kScripts + "nested.txt");
    // TEXTFILE is set before the run; the expected ">load" line shows it replaced by this path.
    Run("set strvar TEXTFILE " + kText);
    // Each script line comes back echoed after ">" with a trailing space, followed by the
    // command's reports and a bare ">" prompt.
    const std::vector<std::string> printed = Enter("run script 0");
    const std::vector<std::string> expected = Utf8({
        "параметры корректны.",
        "синтаксис скрипта корректен",
        ">create textlist spare ",
        "параметры корректны.",
        "команда выполнена",
        ">",
        ">create textlist scripted ",
        "параметры корректны.",
        "команда выполнена",
        ">",
        ">load " + kText + " ",
        "параметры корректны.",
        "команда выполнена",
        ">",
        ">assign textlist 1 0 ",
        "параметры корректны.",
        "команда выполнена",
        ">",
        "в список lst помещен текст doc ",
        ">set floatvar copy 7.5 ",
        "параметры корректны.",
        "новая переменная была создана",
        "команда выполнена",
        ">",
        ">set strvar name abc ",
        "параметры корректны.",
        "новая переменная была создана",
        "команда выполнена",
        ">",
        ">run script 1 ",
        "параметры корректны.",
        "синтаксис скрипта корректен",
        ">create textlist nested ",
        "параметры корректны.",
        "команда выполнена",
        ">",
        "вложенный скрипт выполнен ",
        "скрипт успешно выполнен! мои поздравления!",
        "команда выполнена",
        ">",
        ">show textlist 1 ",
        "параметры корректны.",
        "0 - " + kText,
        "команда выполнена",
        ">",
        "скрипт успешно выполнен! мои поздравления!",
        "команда выполнена",
    });
    EXPECT_EQ(printed, expected);

    // Variables declared by the fixture scripts stay in the console after the run ends.
    EXPECT_EQ(console().IntVars.at("count"), 7);
    EXPECT_EQ(console().FloatVars.at("ratio"), 7.5f);
    EXPECT_EQ(console().StrVars.at("label"), "abc");
    EXPECT_EQ(console().IntVars.at("lst"), 1);
    EXPECT_EQ(console().IntVars.at("doc"), 0);
    EXPECT_EQ(console().FloatVars.at("copy"), 7.5f);
    EXPECT_EQ(console().StrVars.at("name"), "abc");
    // The inner run reads its own entry: -1, then its own text list; the
    // outer one still sees its text after the inner run.
    EXPECT_EQ(console().IntVars.at("before"), -1);
    EXPECT_EQ(console().IntVars.at("own"), 2);
    EXPECT_EQ(console().IntVars.at("after"), 0);
    // Three text lists are expected: spare and scripted from the outer run, nested from the inner
    // one.
    EXPECT_EQ(bench.workspace.textLists.size(), 3u);
    EXPECT_TRUE(stack().Empty());
}

// Each body line "name word" declares a variable whose kind depends on the word, as the table
// expects. Plain digits with an optional minus give an int and "7.5" gives a float, but "0.0",
// "-1.0", "+5" and "1e5" stay text. "12-3" reads its leading 12 and a lone "-" reads 0. A
// variable's name copies that variable's value, except that the float zero comes out as the text
// "0". LAST, typed or held in a text variable, reads -1 until the script creates a text list and 0
// after it.
TEST_F(ScriptTest, ValueWordsGiveTheStatedKindsOfVariable) {
    console().IntVars["int"] = 5;
    console().FloatVars["half"] = 0.5f;
    console().FloatVars["zero"] = 0.0f;
    console().StrVars["word"] = "w";
    console().StrVars["last"] = "LAST";
    RunBody({"v1 7", "v2 7.5", "v3 0.0", "v4 -1.0", "v5 abc", "v6 +5", "v7 1e5", "v8 -3", "v9 LAST",
             "v10 12-3", "v11 -", "v12 .", "v13 int", "v14 half", "v15 zero", "v16 word",
             "v17 last", "create textlist t", "v18 LAST"});
    struct Kind {
        const char* name;
        char kind;  // i, f or s
        std::string value;
    };
    const std::vector<Kind> expected = {
        {"v1", 'i', "7"},   {"v2", 'f', "7.5"},  {"v3", 's', "0.0"}, {"v4", 's', "-1.0"},
        {"v5", 's', "abc"}, {"v6", 's', "+5"},   {"v7", 's', "1e5"}, {"v8", 'i', "-3"},
        {"v9", 'i', "-1"},  {"v10", 'i', "12"},  {"v11", 'i', "0"},  {"v12", 's', "."},
        {"v13", 'i', "5"},  {"v14", 'f', "0.5"}, {"v15", 's', "0"},  {"v16", 's', "w"},
        {"v17", 'i', "-1"}, {"v18", 'i', "0"},
    };
    for (const Kind& k : expected) {
        const bool isInt = console().IntVars.count(k.name) > 0;
        const bool isFloat = console().FloatVars.count(k.name) > 0;
        const bool isText = console().StrVars.count(k.name) > 0;
        // A name must land in exactly one of the three maps; the bools add up as 0 or 1.
        EXPECT_EQ(isInt + isFloat + isText, 1) << k.name;
        if (k.kind == 'i') {
            ASSERT_TRUE(isInt) << k.name;
            EXPECT_EQ(std::to_string(console().IntVars.at(k.name)), k.value) << k.name;
        } else if (k.kind == 'f') {
            ASSERT_TRUE(isFloat) << k.name;
            // The table's text is parsed with stof, so "0.5" and "7.5" compare exactly with the
            // stored floats.
            EXPECT_EQ(console().FloatVars.at(k.name), std::stof(k.value)) << k.name;
        } else {
            ASSERT_TRUE(isText) << k.name;
            EXPECT_EQ(console().StrVars.at(k.name), k.value) << k.name;
        }
    }
}

// Float variables (32-bit) are typed with "%.8g". The expected texts are
// coreutils' output for each variable's exact value:
//   printf '%.8g\n' 2 0.5 0.25 123456792 9.99999974737875163555145263671875e-06
// (123456789 and 1e-5 as 32-bit floats are 123456792 and that last value;
// for 1e-5 itself printf writes 1e-05, which a float cannot hold).
TEST_F(ScriptTest, FloatVariablesAreTypedWithEightSignificantDigits) {
    const std::vector<std::pair<float, std::string>> cases = {
        {2.0f, "2"},
        {0.5f, "0.5"},
        {0.25f, "0.25"},
        {123456789.0f, "1.2345679e+08"},
        {1e-5f, "9.9999997e-06"},
    };
    std::vector<std::string> body;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        console().FloatVars["f" + std::to_string(i)] = cases[i].first;
        // In "set strvar outN fN" the float variable's name is replaced by its typed text, so outN
        // captures the formatting.
        body.push_back("set strvar out" + std::to_string(i) + " f" + std::to_string(i));
    }
    RunBody(body);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(console().StrVars.at("out" + std::to_string(i)), cases[i].second) << i;
}

TEST_F(ScriptTest, KeywordsAreSubstitutedAndVaryLinesTypedUnchanged) {
    console().IntVars["var"] = 3;
    console().StrVars["x"] = "y";
    // "explore var x" becomes "explore 3 y", which no syntax takes.
    std::vector<std::string> printed = RunBody({"explore var x"});
    // printed[2] is the echo of the first body line, shown here after substitution.
    EXPECT_EQ(printed[2], ">explore 3 y ");
    // A line that no syntax accepts ends the run, with the abort text printed last.
    EXPECT_EQ(printed.back(), kAborted);
    // A vary line keeps "var" and "x" as typed instead of 3 and y.
    printed = RunBody({"vary var set x 1 2"});
    EXPECT_EQ(printed[2], ">vary var set x 1 2 ");
}

TEST_F(ScriptTest, EchoCommentsAndDeclarations) {
    // A bare echo prints an empty line, runs of spaces collapse, and each echoed word ends with a
    // space. The "//" line and the blank line are skipped, so "never" is not declared.
    const std::vector<std::string> printed =
        RunBody({"echo", "echo  a   b c", "// set var never 1", "", "misspelled command"});
    EXPECT_EQ(printed, Utf8({"параметры корректны.", "синтаксис скрипта корректен", "", "a b c ",
                             "скрипт успешно выполнен! мои поздравления!", "команда выполнена"}));
    EXPECT_EQ(console().IntVars.count("never"), 0u);
    // Two words whose first is no command word declare a variable.
    EXPECT_EQ(console().StrVars.at("misspelled"), "command");
}

TEST_F(ScriptTest, CheckErrorsHaveTheirTextsAndNothingRuns) {
    struct Case {
        std::vector<std::string> lines;
        const char* text;
    };
    // Each expected text names what the check rejects: an empty script, a first line that is not
    // "description" at the very start, a second description, a one-word or three-word line (naming
    // its first word), and "//remark" with no space, which is not a remark.
    const std::vector<Case> cases = {
        {{}, "ошибка интерпретатора 1: скрипт пуст и интереса не представляет"},
        {{"descriptio"}, "ошибка интерпретатора 2: не ясно, что этот скрипт делает"},
        {{" description"}, "ошибка интерпретатора 2: не ясно, что этот скрипт делает"},
        {{"description", "set var x 1", "description again"},
         "ошибка интерпретатора 4: описаний несколько. какое выбрать?"},
        {{"description", "set var x 1", "lonely"},
         "ошибка интерпретатора 6: некорректное объявление переменной lonely"},
        {{"description", "a b c"}, "ошибка интерпретатора 6: некорректное объявление переменной a"},
        {{"description", "//remark"},
         "ошибка интерпретатора 6: некорректное объявление переменной //remark"},
    };
    for (const Case& c : cases) {
        const std::string index = Add(c.lines);
        // Compile and run give the same text, so a run checks the whole script before any line
        // runs; that is why "set var x 1" in these scripts never declares x.
        EXPECT_EQ(Fail("compile script " + index), AsUtf8(c.text));
        EXPECT_EQ(Fail("run script " + index), AsUtf8(c.text));
    }
    EXPECT_EQ(console().IntVars.count("x"), 0u);

    // "description" alone and a remark after "//" and a blank pass.
    const std::string good = Add({"description", "// any remark", "\tx y"});
    // A tab before "x y" still reads as a two-word declaration.
    EXPECT_EQ(Run("compile script " + good), Utf8({"синтаксис скрипта корректен"}));
    // The list's size is one past the last index.
    EXPECT_EQ(Fail("run script " + std::to_string(bench.workspace.scripts.size())),
              AsUtf8("неправильный индекс скрипта"));
    EXPECT_EQ(Fail("compile script -1"), AsUtf8("неправильный индекс скрипта"));
}

TEST_F(ScriptTest, AFailedLineStopsEveryLevelAndKeepsWhatRanBefore) {
    // The inner script fails at "show textlist 99". Its later lines, and the outer script's lines
    // after "run script", must not run.
    const std::string inner =
        Add({"description inner", "x 1", "y 2", "show textlist 99", "echo never", "z 3"});
    const std::string outer =
        Add({"description outer", "a 1", "b 2", "run script " + inner, "echo never", "c 3"});
    const std::vector<std::string> printed = Enter("run script " + outer);
    // The failure, then the abort text from the dispatcher of each level.
    const std::vector<std::string> tail(printed.end() - 10, printed.end());
    // The last ten lines: the failing line with its reports, then, for each level, the
    // dispatcher's failure line and the abort text.
    EXPECT_EQ(tail,
              Utf8({">show textlist 99 ", "параметры корректны.", "что-то не вышло",
                    "список с таким индексом давно на пенсии!", ">", "что-то не вышло",
                    "выполнение скрипта завершено из-за аварийной ситуации", ">", "что-то не вышло",
                    "выполнение скрипта завершено из-за аварийной ситуации"}));
    EXPECT_EQ(CountOf(printed, kAborted), 2u);  // once per level
    EXPECT_EQ(CountOf(printed, "never "), 0u);
    // Declarations before the failing line in both scripts are kept; those after it are never
    // reached.
    for (const char* name : {"a", "b", "x", "y"}) EXPECT_EQ(console().IntVars.count(name), 1u);
    for (const char* name : {"c", "z"}) EXPECT_EQ(console().IntVars.count(name), 0u);
    EXPECT_TRUE(stack().Empty());
}

TEST_F(ScriptTest, RunsNestedDeeperThan64StopWithTheNestingText) {
    // Script 0 runs itself, and scripts 1 and 2 run each other, so both starts recurse until the
    // nesting limit stops them.
    const std::string self = Add({"description runs itself", "run script 0"});
    const std::string first = Add({"description first of a pair", "run script 2"});
    const std::string second = Add({"description second of a pair", "run script 1"});
    for (const std::string& start : {self, first}) {
        const std::vector<std::string> printed = Enter("run script " + start);
        // The nesting text appears once, at the level that is refused; then each of the 64 active
        // levels prints the abort text as it unwinds.
        EXPECT_EQ(
            CountOf(printed, AsUtf8("выполнение скрипта прервано: вложенность скриптов больше 64")),
            1u);
        EXPECT_EQ(CountOf(printed, kAborted), 64u);
        EXPECT_EQ(printed.back(), kAborted);
        EXPECT_TRUE(stack().Empty());
    }
    // The count of active runs went back to none.
    EXPECT_EQ(RunBody({"echo again"})[2], "again ");
}

// The run works on the lines it started with: a script that commits new
// lines into itself finishes its old ones.
TEST_F(ScriptTest, AScriptThatCommitsIntoItselfFinishesItsOldLines) {
    // The script's first body line commits the memo into the script itself.
    const std::string index =
        Add({"description old", "commit script", "echo old line", "set var old 1"});
    // Showing this script gives "commit script" its target; the memo is then replaced with the new
    // lines.
    Run("edit script " + index);
    bench.workspace.textForm.ScriptMemo.SetTexts({"description new", "echo new line"});
    const std::vector<std::string> printed = Enter("run script " + index);
    // Only the old echo ran, yet after the run the script holds the memo's lines.
    EXPECT_EQ(CountOf(printed, "old line "), 1u);
    EXPECT_EQ(CountOf(printed, "new line "), 0u);
    EXPECT_EQ(console().IntVars.at("old"), 1);
    EXPECT_EQ(bench.workspace.scripts[0]->Lines,
              (std::vector<std::string>{"description new", "echo new line"}));
}

// Runs the test in a fresh current directory, where "serial script" writes.
class InTempDir {
  public:
    // Members are built in declaration order, so dir exists before previous_ reads the current
    // directory, which is still the old one; the body then moves into dir.
    InTempDir() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir.Path());
    }
    // The destructor body runs before the members are destroyed, so the process leaves dir before
    // dir itself goes.
    ~InTempDir() { std::filesystem::current_path(previous_); }
    TempDir dir;

  private:
    std::filesystem::path previous_;
};

TEST_F(ScriptTest, CreateSaveAndRestore) {
    InTempDir here;
    // Double spaces in the typed description collapse to one, and the new script's only line is
    // its description line.
    EXPECT_EQ(Run("create script made  two  words"), Utf8({"скрипт успешно создан"}));
    const Script& made = *bench.workspace.scripts.at(0);
    EXPECT_EQ(made.Name, "made");
    EXPECT_EQ(made.Description, "two words");
    EXPECT_EQ(made.Lines, std::vector<std::string>{"description two words"});

    Load(kScripts + "main.txt");
    // The file is written in the current directory under the script's name plus ".txt".
    EXPECT_EQ(Run("serial script 1"), Utf8({"теперь скрипт в файле"}));
    // The file holds the lines with CR LF, byte for byte as the fixture.
    EXPECT_EQ(FileBytes(here.dir / "main.txt"), FileBytes(kScripts + "main.txt"));
    // Restore loads the written file as script 2; renaming the file away and saving script 2 again
    // must reproduce the same bytes.
    Run("restore script main.txt");
    const Script& again = *bench.workspace.scripts.at(2);
    EXPECT_EQ(again.Lines, bench.workspace.scripts.at(1)->Lines);
    std::filesystem::rename(here.dir / "main.txt", here.dir / "first.txt");
    Run("serial script 2");
    EXPECT_EQ(FileBytes(here.dir / "main.txt"), FileBytes(here.dir / "first.txt"));

    // A save onto a folder, a name that would leave the folder and a bad
    // index fail the command.
    std::filesystem::create_directory(here.dir / "made.txt");
    // A folder named made.txt now stands where script 0 would be written, so this save fails with
    // that reason.
    EXPECT_EQ(Fail("serial script 0"),
              "unable to create made.txt\nmade.txt" +
                  AsUtf8(": это не обычный файл (папка, канал или устройство)"));
    // Script 3 gets the name "../out". Its failure is printed at index 2, and nothing appears in
    // the parent folder.
    Run("create script ../out escape");
    EXPECT_EQ(Enter("serial script 3")[2], "unable to create ../out.txt");
    // Index 4 is past the last script.
    EXPECT_EQ(Fail("serial script 4"), AsUtf8("такой скрипт еще не написан"));
    EXPECT_FALSE(std::filesystem::exists(here.dir / "../out.txt"));
    EXPECT_TRUE(stack().Empty());
}

// "serial script" on a full disk fails the command, as the other writers do,
// and the earlier file stays whole with nothing beside it.
TEST_F(ScriptTest, SerialScriptOnAFullDiskFailsAndKeepsTheEarlierFile) {
    FullFolder folder;
    // The test is skipped where a folder with limited space cannot be set up.
    if (!folder.Ready()) GTEST_SKIP() << folder.Why();
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder / "");
    Run("create script made first");
    // A first save succeeds while space is free; its bytes are kept to compare after the failed
    // save.
    Run("serial script 0");
    const std::vector<std::uint8_t> earlier = FileBytes(folder / "made.txt");
    // A hundred long lines make the next save need far more room than the first one did.
    bench.workspace.scripts[0]->Lines.resize(100, "echo a line of the script that is longer");
    folder.Fill();
    const std::string failure = Fail("serial script 0");
    std::filesystem::current_path(previous);
    EXPECT_EQ(failure, "unable to create made.txt\n" + AsUtf8("на диске нет места"));
    EXPECT_EQ(FileBytes(folder / "made.txt"), earlier);
    // Only made.txt is in the folder, so the failed save left no partial file beside it.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"made.txt"});
    EXPECT_TRUE(stack().Empty());
}

}  // namespace

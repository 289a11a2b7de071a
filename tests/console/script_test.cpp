/*
 * Tests Script, a text file of command lines whose first non-blank line must start with the word
 * description. Saving writes each line followed by CR LF. Loading splits the text at LF, drops a
 * CR that stands right before an LF, skips leading blank lines and blanks, and takes the
 * description from the rest of that first line. The name is the file name without its last four
 * characters. Failed loads and saves throw a text with the path and a reason, and leave the script
 * and any earlier file unchanged; a name holding a separator is refused. The file also tests how
 * CommConsole::TokenizeScriptLine splits a line.
 */
#include "console/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "console/comm_console.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

// Folder holding main.txt and main_lf.txt, which the test below expects to hold the same script
// with CR LF and with LF line ends.
const std::string kScripts = std::string(TAMR_TEST_DATA) + "/scripts/";

// The bytes of text, unchanged, for WriteBytes.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Loads a script from path and lets any Failure escape to the test.
Script Loaded(const std::string& path) {
    Script script;
    script.LoadFromFile(path);
    return script;
}

TEST(ScriptFile, WritesEveryLineWithCrLfAndReadsItBackByteForByte) {
    TempDir dir;
    Script script;
    script.Name = "s";
    script.Description = " две строки";
    // The last line keeps its leading and trailing blanks, and the empty line stays a line of its
    // own.
    script.Lines = {"description две строки", "", "set var x 1", "  echo  a  "};
    // SaveToDir takes a directory ending in a separator and writes Name plus .txt there.
    script.SaveToDir(dir.Path() + "/");
    const std::string path = dir / "s.txt";
    // Every line, the last one included, ends in CR LF.
    EXPECT_EQ(FileText(path), "description две строки\r\n\r\nset var x 1\r\n  echo  a  \r\n");

    // Loading gives back the lines, and takes the name from the file name s.txt.
    const Script again = Loaded(path);
    EXPECT_EQ(again.Lines, script.Lines);
    EXPECT_EQ(again.Name, "s");
    EXPECT_EQ(again.Description, " две строки");
    // SaveAs writes to the given path, with the same bytes that SaveToDir wrote.
    again.SaveAs(dir / "t.txt");
    EXPECT_EQ(FileBytes(dir / "t.txt"), FileBytes(path));
}

TEST(ScriptFile, LfAndCrLfCopiesLoadAlike) {
    const Script crlf = Loaded(kScripts + "main.txt");
    const Script lf = Loaded(kScripts + "main_lf.txt");
    EXPECT_EQ(crlf.Lines, lf.Lines);
    EXPECT_EQ(crlf.Description, lf.Description);
    EXPECT_EQ(crlf.Lines.size(), 20u);
    EXPECT_EQ(crlf.Lines[5], "");  // empty lines stay in place
    EXPECT_EQ(crlf.Lines.back(), "show textlist lst");
    // The two names come from their own file names, so only the names differ.
    EXPECT_EQ(crlf.Name, "main");
    EXPECT_EQ(lf.Name, "main_lf");
}

TEST(ScriptFile, TheDescriptionWordComesFirstAndAlone) {
    TempDir dir;
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
        std::string description;
    };
    // Each case holds the file's bytes, the lines expected and the description expected.
    const std::vector<Case> cases = {
        {"\r\n \t\n  description  two blanks\r\n\r\necho a",
         {"description  two blanks", "", "echo a"},
         "  two blanks"},
        {"description", {"description"}, ""},
        {"description\n\n", {"description", ""}, ""},
        {"description x\ry\r\n", {"description x\ry"}, " x\ry"},  // only a CR before LF ends
    };
    for (const Case& c : cases) {
        WriteBytes(dir / "c.txt", Bytes(c.bytes));
        const Script script = Loaded(dir / "c.txt");
        EXPECT_EQ(script.Lines, c.lines) << c.bytes;
        EXPECT_EQ(script.Description, c.description) << c.bytes;
    }

    // Refused: a longer word, only blank lines, an empty file, and a first line that starts with
    // something other than the word.
    for (const std::string bytes : {"descriptions x\n", "\n\n  \n", "", "// description\n"}) {
        WriteBytes(dir / "bad.txt", Bytes(bytes));
        Script kept;
        kept.Name = "kept";
        kept.Lines = {"description old"};
        kept.Description = " old";
        // Every refused file fails with the same text.
        EXPECT_EQ(FailureOf([&] { kept.LoadFromFile(dir / "bad.txt"); }),
                  "description section isn't founded")
            << bytes;
        // A failed load leaves the script as it was.
        EXPECT_EQ(kept.Name, "kept");
        EXPECT_EQ(kept.Lines, std::vector<std::string>{"description old"});
    }
}

// Lines that a load of the file would refuse are not saved: the save fails
// with the load's text and keeps the earlier file.
TEST(ScriptFile, ASaveRefusesLinesItsLoadRefuses) {
    TempDir dir;
    Script script;
    script.Name = "s";
    script.Lines = {"description old"};
    script.SaveToDir(dir.Path() + "/");
    const std::vector<std::uint8_t> before = FileBytes(dir / "s.txt");
    // Refused lists: no lines, only blanks, a longer word, the word not first, and a single line
    // holding an LF that a load would split before the word.
    const std::vector<std::vector<std::string>> refused = {
        {}, {"", " \t"}, {"descriptions x"}, {"echo a", "description"}, {"x\ndescription"}};
    for (const std::vector<std::string>& lines : refused) {
        script.Lines = lines;
        EXPECT_EQ(FailureOf([&] { script.SaveToDir(dir.Path() + "/"); }),
                  "description section isn't founded")
            << lines.size();
        // Each refused save leaves s.txt with the bytes of the first save.
        EXPECT_EQ(FileBytes(dir / "s.txt"), before);
    }
    // After the refusals the directory holds nothing but s.txt.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"s.txt"});
}

TEST(ScriptFile, NameIsTheFileNameWithoutItsLastFourCharacters) {
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    // Every file holds only the description line, so each one loads.
    for (const std::string name : {"abc", "abcd", "run.txt", "run.TXT", "x.bat", "a\\b.txt"})
        WriteBytes(dir / ("sub/" + name), Bytes("description\n"));
    EXPECT_EQ(Loaded(dir / "sub/abc").Name, "abc");
    // Exactly four characters leave an empty name, while three, fewer than four, stay whole.
    EXPECT_EQ(Loaded(dir / "sub/abcd").Name, "");
    EXPECT_EQ(Loaded(dir / "sub/run.txt").Name, "run");
    // The last four characters are cut whatever they are, whatever their case and whatever the
    // extension.
    EXPECT_EQ(Loaded(dir / "sub/run.TXT").Name, "run");
    EXPECT_EQ(Loaded(dir / "sub/x.bat").Name, "x");
    // "\" ends a directory too, as in the paths of the original system.
    EXPECT_EQ(Loaded(dir / "sub/a\\b.txt").Name, "b");
}

// Failure texts are unable to open or unable to create, the path, and the reason on a second line.
TEST(ScriptFile, FailuresNameThePath) {
    TempDir dir;
    Script script;
    // A missing file gives the reason that no such file exists.
    EXPECT_EQ(FailureOf([&] { script.LoadFromFile(dir / "none.txt"); }),
              "unable to open " + dir / "none.txt" + "\nнет такого файла");
    // A folder is no script file, and nothing is written over one.
    EXPECT_EQ(FailureOf([&] { script.LoadFromFile(dir.Path()); }),
              "unable to open " + dir.Path() + "\n" + dir.Path() +
                  ": это не обычный файл (папка, канал или устройство)");
    script.Name = "folder";
    script.Lines = {"description"};
    // A directory with the target file's name stops SaveToDir.
    std::filesystem::create_directory(dir / "folder.txt");
    EXPECT_EQ(FailureOf([&] { script.SaveToDir(dir.Path() + "/"); }),
              "unable to create " + dir / "folder.txt" + "\n" + dir / "folder.txt" +
                  ": это не обычный файл (папка, канал или устройство)");
    // SaveAs into a missing directory fails with the no-such-folder reason and does not create the
    // directory.
    EXPECT_EQ(FailureOf([&] { script.SaveAs(dir / "missing/x.txt"); }),
              "unable to create " + dir / "missing/x.txt" + "\nнет такой папки");
    // Only the folder the test made is there.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"folder.txt"});
}

TEST(ScriptFile, ANameWithASeparatorIsNotSavedOutsideTheDirectory) {
    TempDir dir;
    std::filesystem::create_directory(dir / "in");
    Script script;
    script.Lines = {"description"};
    // Both separators are refused, and so is a name that climbs a level.
    for (const std::string name : {"../out", "..\\out", "a/b"}) {
        script.Name = name;
        // The text names the path the save would have had, then gives the reason on the next line.
        EXPECT_EQ(FailureOf([&] { script.SaveToDir(dir / "in/"); }),
                  "unable to create " + dir / ("in/" + name) +
                      ".txt\nв имени скрипта есть \"/\" или \"\\\": скрипт сохраняется только в "
                      "выбранную папку");
    }
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in"});
    // Nothing is written inside the chosen folder either.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "in"));
}

TEST(ScriptFile, GridRowIsNameThenDescription) {
    Script script;
    script.Name = "n";
    script.Description = " d";
    std::vector<std::string> row{"first"};
    // GetGridRow appends the name and then the description to what the row already holds.
    script.GetGridRow(row);
    EXPECT_EQ(row, (std::vector<std::string>{"first", "n", " d"}));
}

}  // namespace

namespace {

TEST(ScriptLine, SplitsAtBlanksDroppingLineBreaksAndKeepingTabs) {
    std::vector<std::string> words{"kept"};
    // Words are appended after those already in the vector; only spaces split, CR and LF are
    // removed, and the tab stays inside var\tx.
    CommConsole::TokenizeScriptLine(words, "  set\r var\tx  1\r\n");
    EXPECT_EQ(words, (std::vector<std::string>{"kept", "set", "var\tx", "1"}));
    words.clear();
    CommConsole::TokenizeScriptLine(words, "a\rb \n ");
    // The CR between a and b is removed without splitting them, and the trailing blank, LF and
    // blank give no word.
    EXPECT_EQ(words, (std::vector<std::string>{"ab"}));
}

}  // namespace

/*
 * Tests the speech store's text formats and slot bookkeeping through round trips on temporary
 * files: pattern descriptions, word lists and the pattern-word file. Each test builds its own
 * store, or an engine fixture whose store and sink it inspects, so no state is shared between
 * tests. Failures are caught as message text through FailureOf and compared, mostly by prefix. The
 * pattern-word test changes the process's working folder and puts it back before checking the
 * file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "recogniser/recording_sink.h"
#include "speech/temp_dir.h"
#include "support/failure_of.h"

namespace {

// Binary mode keeps the given line ends byte for byte, so inputs mixing "\n" and "\r\n" reach the
// reader exactly as written.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(RecogniserPatternStore, DescriptionsAreWrittenAndReadBack) {
    TempDir dir;
    SpeechLoader store;
    store.slotWords[3] = "пять";
    store.slotBegins[3] = 1200;
    store.slotEnds[3] = 9800;
    // Slot 3 is written, but the file is named after the wav with ".txt" in place of ".wav", and
    // every line ends in CRLF.
    store.WritePatternDescription(dir / "w.wav", 22050, 3);
    EXPECT_EQ(FileText(dir / "w.txt"),
              "dictor#name default endname\r\nwords#list\r\nпять\r\nendlist\r\n"
              "borders#section\r\n1200@9800\r\nendsection\r\nfreq#number 22050\r\n"
              "bps#number 16\r\n");

    SpeechLoader other;
    // Reading into slot 0 shows that the slot index is chosen by the reader, not stored in the
    // file; the word read is also added to the pattern-word set.
    other.ReadPatternDescription(DescriptionPathForReading(dir / "w.wav"), 0, true);
    EXPECT_EQ(other.slotWords[0], "пять");
    EXPECT_EQ(other.slotBegins[0], 1200);
    EXPECT_EQ(other.slotEnds[0], 9800);
    EXPECT_EQ(other.patternWordSet, std::set<std::string>{"пять"});

    // With an empty dictor name the "dictor#name" line is left out, so the file must begin with
    // the word list; unmarked borders of -1 are still written as "-1@-1".
    store.dictionaryName.clear();
    store.slotBegins[3] = store.slotEnds[3] = -1;
    store.WritePatternDescription(dir / "w.wav", 22050, 3);
    EXPECT_EQ(FileText(dir / "w.txt").rfind("words#list\r\nпять\r\nendlist\r\nborders#", 0), 0u);
    EXPECT_NE(FileText(dir / "w.txt").find("\r\n-1@-1\r\n"), std::string::npos);
}

TEST(RecogniserPatternStore, DescriptionReadingCases) {
    struct Case {
        const char* name;
        const char* text;
        const char* word;
        int begin;
        const char* failure;
    };
    const Case cases[] = {
        {"two words on the word line", "words#list\nда нет\nendlist\n", "да", -1, "no failure"},
        {"an entry left open", "words#list\nда\n", "", -1,
         "parser error: unterminated definition: words#list"},
        {"pair without @", "borders#section\n1200 endsection\n", "", -1,
         "it is wrong pair format: 1200"},
        {"borders", "borders#section\n5@6\nendsection\n", "", 5, "no failure"},
        {"a word leading up", "words#list\n../../x\nendlist\nborders#section\n5@6\nendsection\n",
         "", -1, "слово эталона не может быть путем вне папки диктора: ../../x"},
        {"an absolute word", "words#list\n/tmp/x\nendlist\n", "", -1,
         "слово эталона не может быть путем вне папки диктора: /tmp/x"},
        {"a backslash", "words#list\nда\\..\\x\nendlist\n", "", -1,
         "слово эталона не может быть путем вне папки диктора: да\\..\\x"},
        {"the parent folder", "words#list\n..\nendlist\n", "", -1,
         "слово эталона не может быть путем вне папки диктора: .."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteText(dir / "d.txt", c.text);
        SpeechLoader store;
        // Each case reads a fresh store, so a refused file leaves slot 0 at its defaults: an empty
        // word and a begin of -1.
        const std::string failure =
            FailureOf([&] { store.ReadPatternDescription(dir / "d.txt", 0, true); });
        // Only the text before " (" is compared; when there is no " (", find gives npos and the
        // whole message is kept.
        EXPECT_EQ(failure.substr(0, failure.find(" (")), c.failure);
        EXPECT_EQ(store.slotWords[0], c.word);
        EXPECT_EQ(store.slotBegins[0], c.begin);
    }
    SpeechLoader store;
    TempDir dir;
    // A missing description is not an error and leaves the slot untouched.
    store.ReadPatternDescription(dir / "missing.txt", 0, true);  // no failure
    EXPECT_EQ(store.slotBegins[0], -1);
}

TEST(RecogniserWordLists, ReadingSplitsOnWhiteSpaceAndRefusesOversizedLists) {
    TempDir dir;
    SpeechLoader store;
    WriteText(dir / "w.txt", "да\tнет\r\n  да \n");
    chmod((dir / "w.txt").c_str(), 0444);  // a read-only list is read all the same
    // Tabs, CR, LF and runs of blanks all separate words, repeats are kept, and the list's path
    // becomes the dictionary name.
    store.ReadWordList(dir / "w.txt");
    EXPECT_EQ(store.currentDictionary, (std::vector<std::string>{"да", "нет", "да"}));
    EXPECT_EQ(store.dictionaryName, dir / "w.txt");

    store.WriteWordList(dir / "out.txt");
    // Writing joins the words with single blanks and adds no trailing blank or line end.
    EXPECT_EQ(FileText(dir / "out.txt"), "да нет да");

    WriteText(dir / "long.txt", "a " + std::string(256, 'b'));
    EXPECT_EQ(FailureOf([&] { store.ReadWordList(dir / "long.txt"); }).substr(0, 33),
              "слово в списке длиннее 255 знаков");
    std::string many;
    // 1001 words give a failure; dropping the first "w " leaves exactly 1000, which is accepted.
    for (int i = 0; i < 1001; ++i) many += "w ";
    WriteText(dir / "many.txt", many);
    EXPECT_EQ(FailureOf([&] { store.ReadWordList(dir / "many.txt"); }),
              "в списке слов больше 1000 слов: " + (dir / "many.txt"));
    WriteText(dir / "many.txt", many.substr(2));
    store.ReadWordList(dir / "many.txt");
    EXPECT_EQ(store.currentDictionary.size(), 1000u);
    store.ReadWordList(dir / "missing.txt");  // changes nothing
    EXPECT_EQ(store.currentDictionary.size(), 1000u);
}

TEST(RecogniserWordLists, CurdicHoldsThePatternWordsInByteOrder) {
    TempDir dir;
    const auto previous = std::filesystem::current_path();
    // SaveCurrentDictionary writes curdic.txt into the working folder, so the test points that
    // folder at the temporary one for the call.
    std::filesystem::current_path(dir.Path());
    SpeechLoader store;
    store.patternWordSet = {"нет", "да", "Я", "b", "яблоко", "да"};
    store.SaveCurrentDictionary();
    std::filesystem::current_path(previous);
    // The order of LC_ALL=C sort: bytes compared unsigned.
    EXPECT_EQ(FileText(dir / "curdic.txt"), " b Я да нет яблоко");
}

TEST(RecogniserTestResults, KeysAreNumberedFromZero) {
    std::map<std::string, std::int32_t> results = {{"три_0", 1}, {"три_1", 2}};
    // The new key's number follows the two keys already there for "три"; a word with no keys yet
    // starts at _0.
    Engine::AddTestResult(results, "три", 3);
    EXPECT_EQ(results.at("три_2"), 3);
    Engine::AddTestResult(results, "два", 0);
    EXPECT_EQ(results.at("два_0"), 0);
}

TEST(RecogniserPatternStore, DeletingASlotMovesTheLaterOnesDown) {
    EngineFixture f;
    auto& store = f.engine->speechLoader;
    for (int i = 0; i < 3; ++i) {
        store.slotWords[i] = std::string(1, static_cast<char>('a' + i));
        store.slotWavPaths[i] = store.slotWords[i] + ".wav";
        store.slotBegins[i] = i;
        store.slotFrames[i].assign(20, static_cast<float>(i));
        store.slotFrameCounts[i] = 1;
    }
    f.engine->patternCount = 3;
    // Deleting slot 1 moves slot 2 down into it and rebuilds the pattern-word set and the sink's
    // word list from the slots that remain.
    f.engine->DeleteWord(1);
    EXPECT_EQ(f.engine->patternCount, 2);
    EXPECT_EQ(store.slotWords[1], "c");
    EXPECT_EQ(store.slotWavPaths[1], "c.wav");
    EXPECT_EQ(store.slotBegins[1], 2);
    EXPECT_EQ(store.slotFrames[1][0], 2.0f);
    EXPECT_EQ(store.patternWordSet, (std::set<std::string>{"a", "c"}));
    EXPECT_EQ(f.sink.wordList, (std::vector<std::string>{"a", "c"}));
    // An index at or past the pattern count leaves the count unchanged.
    f.engine->DeleteWord(5);  // nothing selected
    EXPECT_EQ(f.engine->patternCount, 2);
}

}  // namespace

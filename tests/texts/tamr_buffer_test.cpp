/*
 * Tests Tamr_Buffer's loading of plain files, its failure paths, texts built in memory, state
 * printing, saving, and its save/restore record. WriteRecord and the sub-object helpers write a
 * record field by field through a Serializer, and Restore reads it back, so a test can build a
 * record that is wrong in exactly one field. Each failure is captured as a message by FailureOf
 * and compared in full. After a failure, the text's size, attached file and sub-object lists are
 * then checked to be empty. ScratchDir gives every test its own directory, so the paths inside
 * messages are known in advance.
 */
#include "texts/tamr_buffer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/failure_of.h"
#include "support/text.h"
#include "texts/text_files.h"

namespace {

using namespace std::string_literals;

TEST(TextLoading, FileNamesEndingInTxtInAnyCaseLoad) {
    ScratchDir dir;
    // The extension check ignores case: upper, mixed and lower case all load as format 1, with a
    // size of 3 matching the three bytes written.
    for (const char* name : {"NOTES.TXT", "a.TxT", "b.txt"}) {
        Tamr_Buffer text;
        const std::string path = dir.Write(name, "abc");
        text.loadFile(path);
        EXPECT_EQ(text.attachedPath(), path);
        EXPECT_EQ(text.format, 1);
        EXPECT_EQ(text.fileSize(), 3);
        EXPECT_EQ(WindowBytes(text), "abc");
    }
}

TEST(TextLoading, FailuresLeaveTheTextCleared) {
    ScratchDir dir;
    struct Case {
        std::string path;
        std::string failure;
    };
    const std::string missing = dir.File("missing.txt");
    const std::string empty = dir.Write("empty.txt", "");
    // A named pipe is refused at once, without waiting for a writer.
    const std::string pipe = dir.File("pipe.txt");
    // ASSERT stops the test if the named pipe cannot be made, since the pipe case would otherwise
    // meet a missing file and check the wrong message.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const auto notRegular = [](const std::string& path) {
        return "unable to open " + path + "\n" + path +
               ": это не обычный файл (папка, канал или устройство)";
    };
    std::vector<Case> cases = {
        {missing, "unable to open " + missing + "\nнет такого файла"},
        {empty, "unable to determine size of " + empty},
        {dir.File("."), notRegular(dir.File("."))},
        {pipe, notRegular(pipe)},
    };
    // Each of these files opens, but only a final ".txt" is a known format: ".text", ".txt"
    // followed by ".bak" and the short ".tx" all fail as unknown formats.
    for (const char* name : {"a.text", "a.txt.bak", "a.tx"}) {
        const std::string path = dir.Write(name, "abc");
        cases.push_back({path, "unknown format in " + path});
    }
    for (const Case& c : cases) {
        Tamr_Buffer text;
        // A word set left from earlier shows that a failed load also drops sub-objects, not only
        // the file's bytes.
        text.wordSets.push_back(std::make_unique<WordSet>("old"));
        EXPECT_EQ(FailureOf([&] { text.loadFile(c.path); }), c.failure);
        EXPECT_EQ(text.fileSize(), 0) << c.path;
        EXPECT_EQ(text.data(), nullptr) << c.path;
        EXPECT_TRUE(text.attachedPath().empty()) << c.path;
        EXPECT_FALSE(text.hasFile()) << c.path;
        EXPECT_TRUE(text.wordSets.empty()) << c.path;
    }
}

// A text record for a file at `path`, as save writes it, with the given
// window and spans and no sub-objects.
void WriteRecord(const std::string& record, const std::string& path, std::int32_t format,
                 std::int32_t start, std::int32_t size, std::int32_t end, std::int32_t fileSize,
                 const std::vector<LWord>& words = {}, const std::vector<LWord>& paragraphs = {},
                 const std::vector<LWord>& sentences = {},
                 const std::function<void(Serializer&)>& subObjects = nullptr) {
    // true opens the Serializer for writing; Restore opens the same file with false to read it.
    Serializer out(record, true);
    // A false leading flag means the record holds no window bytes, so restore takes them from the
    // file at path; the skip test sets this first byte to 1 and inserts the bytes.
    out.WriteBool(false);
    out.WriteString(path);
    out.WriteInt(format);
    out.WriteInt(start);
    out.WriteInt(size);
    out.WriteInt(end);
    out.WriteInt(fileSize);
    // Word spans have a presence flag and are left out when empty, while paragraphs and sentences
    // below are always written as lists, even when empty.
    out.WriteBool(!words.empty());
    if (!words.empty()) out.WriteLWords(words);
    if (subObjects) {
        subObjects(out);
    } else {
        // Three zero counts mean no word sets, no people dictionaries and no vehicle dictionaries,
        // in that order; each helper below writes 1 in exactly one of these three slots.
        for (int objects = 0; objects < 3; ++objects) out.WriteInt(0);
    }
    out.WriteLWords(paragraphs);
    out.WriteLWords(sentences);
}

// Sub-object records of a text: one word selection with the occurrence
// (first, last), one person at the word spans, one vehicle at the word span.
std::function<void(Serializer&)> SelectionAt(std::int32_t first, std::int32_t last) {
    return [=](Serializer& out) {
        WordSet set("s");
        // The pair (first, last) holds word-span indices, which restore checks against the
        // record's word spans.
        set.AddOccurrence("abc", kCommonWord, 0, {first, last});
        out.WriteInt(1);
        set.Save(out);
        out.WriteInt(0);
        out.WriteInt(0);
    };
}
std::function<void(Serializer&)> PersonAt(std::vector<std::int32_t> indices) {
    return [=](Serializer& out) {
        HumanNameDict people("p");
        people.people.push_back({"a", "b", "c", indices});
        out.WriteInt(0);
        out.WriteInt(1);
        people.Save(out);
        out.WriteInt(0);
    };
}
std::function<void(Serializer&)> VehicleAt(std::int32_t index) {
    return [=](Serializer& out) {
        TransportNameDict vehicles("v");
        vehicles.vehicles.push_back({"k", "m", "n", "c", index});
        out.WriteInt(0);
        out.WriteInt(0);
        out.WriteInt(1);
        vehicles.Save(out);
    };
}

void Restore(Tamr_Buffer& text, const std::string& record) {
    Serializer in(record, false);
    text.restore(in);
}

TEST(TextObject, AddPathSuffixInsertsBeforeTheLastDotAfterTheFirstCharacter) {
    ScratchDir dir;
    // The expected results assume the only dots are the ones in the case names; a dot in the
    // scratch path would move where the suffix goes.
    if (dir.File("").find('.') != std::string::npos) GTEST_SKIP() << "the scratch path has a dot";
    std::filesystem::create_directories(dir.File("d.x"));
    // Only a restored text can carry a path that does not end in ".txt".
    struct Case {
        std::string file;
        std::string suffix;
        std::string result;
    };
    // In "d.x/abc" the last dot in the path is in the directory name, so the suffix lands there
    // and not in the file name; "abc" has no such dot and stays as it is.
    const Case cases[] = {
        {"a.txt", "_KOI_8R", "a_KOI_8R.txt"},
        {"d.x/abc", "_Eng", "d_Eng.x/abc"},
        {"abc", "_Eng", "abc"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Write(c.file, "xyz");
        // A window of 0 to 3 over a 3-byte file matches the "xyz" just written, so restore accepts
        // the record.
        WriteRecord(dir.File("t.rec"), path, 1, 0, 3, 3, 3);
        Tamr_Buffer text;
        Restore(text, dir.File("t.rec"));
        text.AddPathSuffix(c.suffix);
        EXPECT_EQ(text.attachedPath(), dir.File(c.result));
    }
}

TEST(TextObject, TextsBuiltInMemory) {
    Tamr_Buffer joined;
    joined.AppendPiece("ab");
    joined.AppendPiece("c");
    // Joining "ab" and "c" gives a size of 4, not 3: the joined buffer ends in a zero byte that
    // counts in fileSize and in the window.
    joined.JoinPieces();
    EXPECT_EQ(joined.fileSize(), 4);
    EXPECT_EQ(WindowBytes(joined), std::string("abc\0", 4));
    EXPECT_EQ(joined.charAt(3), '\0');

    WordSet set("выборка");
    set.AddOccurrence("дом", kCommonWord, 0, {0, 0});
    set.AddOccurrence("дом", kNameWord, 0, {4, 4});
    set.AddOccurrence("ель", 9, 0, {2, 2});  // an unknown category shows no name
    Tamr_Buffer listing;
    listing.LoadFromWordSet(set);
    // Each distinct word gives one line: the word, its category name when known, its occurrence
    // count and a space. "дом" occurs twice and keeps the category of its first occurrence,
    // "common".
    EXPECT_EQ(AsUtf8(WindowBytes(listing)), AsUtf8("дом common 2 \nель 1 \n"));
    EXPECT_TRUE(listing.attachedPath().empty());

    // An empty word set yields an empty text of size 0.
    listing.LoadFromWordSet(WordSet("пусто"));
    EXPECT_EQ(listing.fileSize(), 0);
}

TEST(TextObject, FullStateAndSpanText) {
    ScratchDir dir;
    Tamr_Buffer text;
    const std::string path = dir.Write("state.txt", "one two");
    text.loadFile(path);
    // Spans are {start, end, type} with an inclusive end, so {4, 6} covers "two" in "one two".
    text.words = {{0, 2, 1}, {4, 6, 1}};
    std::string word;
    text.wordText(1, word);
    EXPECT_EQ(word, "two");
    // Index 2 is one past the two spans and -1 is below them; both fail with the same message.
    EXPECT_EQ(FailureOf([&] { text.wordText(2, word); }), "incorrect index in text struct access");
    EXPECT_EQ(FailureOf([&] { text.wordText(-1, word); }), "incorrect index in text struct access");

    text.complexityDegree = 2.5f;
    text.complexityCoefficient = 0.000123456f;
    text.conversionTime = 7;
    std::vector<std::string> lines;
    text.PrintFullState(lines);
    // The reported size grows with the path's length, so the expected figure is computed from the
    // path rather than fixed at the file's 7 bytes.
    const std::string size = std::to_string(7 + path.size() + 40);
    // The coefficient 0.000123456 is printed rounded to five significant digits, 0.00012346.
    EXPECT_EQ(AsUtf8(lines), AsUtf8({"объект текста, имя - " + path, "загружено " + size + " байт",
                                     "приписанный файл-" + path,
                                     "алгоритм получения: ", "время конвертирования: 7 миллисекунд",
                                     "предсказанное время конвертирования: 0 миллисекунд",
                                     "степень полинома сложности: 2.5",
                                     "коэффициент полинома сложности: 0.00012346"}));
}

TEST(TextObject, SaveTextWritesTheWindowAndFailsClearly) {
    ScratchDir dir;
    Tamr_Buffer text;
    SetText(text, "built");
    text.SaveText(dir.File("out.txt"));
    EXPECT_EQ(ReadBytes(dir.File("out.txt")), "built");

    // A path inside folders that do not exist fails to open, with the missing-folder message after
    // the path.
    const std::string nowhere = dir.File("no/such/dir.txt");
    EXPECT_EQ(FailureOf([&] { text.SaveText(nowhere); }),
              "unable to open " + nowhere + "\nнет такой папки");
    // A device is no file to replace; nothing is written to it.
    EXPECT_EQ(
        FailureOf([&] { text.SaveText("/dev/full"); }),
        "unable to open /dev/full\n/dev/full: это не обычный файл (папка, канал или устройство)");
    // Neither failed save changes the window.
    EXPECT_EQ(WindowBytes(text), "built");
}

// A text with spans and every kind of sub-object, loaded from `path`.
void FillText(Tamr_Buffer& text, const std::string& path) {
    text.loadFile(path);
    // With one byte per Cyrillic letter (the round trip expects 8 bytes), the spans are "раз" at
    // 0-2, the space at 3, "два" at 4-6 and the full stop at 7.
    text.words = {{0, 2, 1}, {3, 3, 4}, {4, 6, 1}, {7, 7, 3}};
    text.paragraphs = {{0, 7, 0}};
    text.sentences = {{0, 7, 0}};
    auto set = std::make_unique<WordSet>("выборка");
    set->AddOccurrence("раз", kCommonWord, 1, {0, 0});
    set->AddOccurrence("два", kHumanNameWord, 0, {2, 2});
    text.wordSets.push_back(std::move(set));
    auto people = std::make_unique<HumanNameDict>("люди");
    people->people.push_back({"Анна", "", "Павловна", {0, 2}});
    text.peopleDicts.push_back(std::move(people));
    auto vehicles = std::make_unique<TransportNameDict>("машины");
    vehicles->vehicles.push_back({"автобус", "", "A123", "синий", 2});
    text.vehicleDicts.push_back(std::move(vehicles));
    // algorithmName and conversionTime are set, but the round trip expects them empty and zero,
    // because the record does not carry them.
    text.algorithmName = "фильтр";
    text.conversionTime = 5;
}

// The record of `original`, filled by FillText from a.txt holding
// "раз два.", written to a.rec.
std::string SavedRecord(const ScratchDir& dir, Tamr_Buffer& original) {
    FillText(original, dir.Write("a.txt", "раз два."));
    {
        Serializer out(dir.File("a.rec"), true);
        original.save(out);
    }
    return ReadBytes(dir.File("a.rec"));
}

TEST(TextRecord, RoundTripKeepsPathWindowSpansAndSubObjects) {
    ScratchDir dir;
    Tamr_Buffer original;
    SavedRecord(dir, original);
    Tamr_Buffer copy;
    Restore(copy, dir.File("a.rec"));
    EXPECT_EQ(copy.attachedPath(), original.attachedPath());
    EXPECT_EQ(copy.format, 1);
    EXPECT_EQ(copy.fileSize(), 8);
    EXPECT_EQ(copy.windowStart(), 0);
    EXPECT_EQ(copy.windowSize(), 8);
    EXPECT_EQ(copy.windowEnd(), 8);
    EXPECT_EQ(AsUtf8(WindowBytes(copy)), AsUtf8("раз два."));
    EXPECT_EQ(copy.words, original.words);
    EXPECT_EQ(copy.paragraphs, original.paragraphs);
    EXPECT_EQ(copy.sentences, original.sentences);
    ASSERT_EQ(copy.wordSets.size(), 1u);
    EXPECT_EQ(copy.wordSets[0]->name, original.wordSets[0]->name);
    EXPECT_EQ(copy.wordSets[0]->entries, original.wordSets[0]->entries);
    ASSERT_EQ(copy.peopleDicts.size(), 1u);
    EXPECT_EQ(copy.peopleDicts[0]->people, original.peopleDicts[0]->people);
    ASSERT_EQ(copy.vehicleDicts.size(), 1u);
    EXPECT_EQ(copy.vehicleDicts[0]->vehicles, original.vehicleDicts[0]->vehicles);
    // Neither value was carried by the record, so the copy keeps its defaults.
    EXPECT_TRUE(copy.algorithmName.empty());
    EXPECT_EQ(copy.conversionTime, 0);
}

TEST(TextRecord, EveryTruncatedRecordFailsAndLeavesTheTextCleared) {
    ScratchDir dir;
    Tamr_Buffer original;
    const std::string record = SavedRecord(dir, original);
    // Every prefix, from empty up to one byte short of the whole record, must fail and must leave
    // no partial state behind.
    for (std::size_t length = 0; length < record.size(); ++length) {
        dir.Write("cut.rec", record.substr(0, length));
        Tamr_Buffer text;
        EXPECT_NE(FailureOf([&] { Restore(text, dir.File("cut.rec")); }), "no failure") << length;
        EXPECT_EQ(text.fileSize(), 0) << length;
        EXPECT_FALSE(text.hasFile()) << length;
        EXPECT_TRUE(text.words.empty() && text.wordSets.empty() && text.peopleDicts.empty())
            << length;
    }
}

// A skip passes over a whole record, also one that stores its window's bytes,
// without the text's file, which has gone; every cut copy fails.
TEST(TextRecord, ASkipPassesOverTheRecordWithoutTheTextsFile) {
    ScratchDir dir;
    Tamr_Buffer original;
    const std::string saved = SavedRecord(dir, original);
    // The same record with the flag set and the 8 bytes after the words.
    const std::size_t afterWords =
        4 + 4 + original.attachedPath().size() + 5 * 4 + 4 + 4 + 12 * original.words.size();
    std::string withBytes = saved;
    withBytes[0] = 1;
    // With the flag set, restore takes the window from an inserted 4-byte length of 8 followed by
    // eight bytes, placed between the word spans and the sub-object counts.
    withBytes.insert(afterWords, std::string("\x08\0\0\0", 4) + "ДВА РАЗ.");
    Tamr_Buffer stored;
    Restore(stored, dir.Write("bytes.rec", withBytes));
    EXPECT_EQ(AsUtf8(WindowBytes(stored)), AsUtf8("ДВА РАЗ."));

    // Removing the file forces Skip to pass over both records without opening it.
    std::filesystem::remove(dir.File("a.txt"));
    for (const std::string& record : {saved, withBytes}) {
        // A trailing int of 42 shows that Skip stops exactly at the record's end, and ReadEnd then
        // confirms that nothing follows it.
        dir.Write("then.rec", record + "\x2A\0\0\0"s);
        Serializer in(dir.File("then.rec"), false);
        Tamr_Buffer::Skip(in);
        std::int32_t after = 0;
        in.ReadInt(after);
        EXPECT_EQ(after, 42);
        in.ReadEnd();
        for (std::size_t length = 0; length < record.size(); ++length) {
            dir.Write("cut.rec", record.substr(0, length));
            Serializer cut(dir.File("cut.rec"), false);
            EXPECT_NE(FailureOf([&] { Tamr_Buffer::Skip(cut); }), "no failure") << length;
        }
    }
}

TEST(TextRecord, WindowsAndSpansThatDoNotFitTheTextAreRefused) {
    ScratchDir dir;
    const std::string path = dir.Write("b.txt", "abcdef");
    const std::string record = dir.File("b.rec");
    struct Case {
        const char* what;
        std::int32_t start, size, end, fileSize;
        std::vector<LWord> words;
        std::vector<LWord> paragraphs;
        std::string failure;
        std::function<void(Serializer&)> subObjects = nullptr;
    };
    // Two word spans, so that word-span index 2 is the first one too far.
    const std::vector<LWord> two = {{0, 2, 1}, {3, 5, 2}};
    // A refused record fails with the record's name and why.
    const auto refused = [&](const char* reason) { return record + "\n" + reason; };
    const std::string word = refused("слово 0 не лежит в тексте или неизвестного типа");
    const std::string noWord = "\" ссылается на слово, которого в тексте нет";
    // The first case is self-consistent (0 + 2,000,000,000 = end) yet refused. The others break
    // start ≥ 0, end = start + size (0 + 6 ≠ 7) and end ≤ fileSize (2 + 6 = 8 > 6). Span types 0
    // and 5 are refused, while the accepted records use types 1 to 4.
    const Case cases[] = {
        {"window beyond the limit",
         0,
         2'000'000'000,
         2'000'000'000,
         2'000'000'000,
         {},
         {},
         refused("окно текста 0 - 2000000000 (2000000000 байт) не умещается в тексте из "
                 "2000000000 байт")},
        {"negative window start",
         -1,
         6,
         5,
         6,
         {},
         {},
         refused("окно текста -1 - 5 (6 байт) не умещается в тексте из 6 байт")},
        {"window end not start + size",
         0,
         6,
         7,
         7,
         {},
         {},
         refused("окно текста 0 - 7 (6 байт) не умещается в тексте из 7 байт")},
        {"window past the text",
         2,
         6,
         8,
         6,
         {},
         {},
         refused("окно текста 2 - 8 (6 байт) не умещается в тексте из 6 байт")},
        {"word past the text", 0, 6, 6, 6, {{4, 6, 1}}, {}, word},
        {"word ending before its start", 0, 6, 6, 6, {{3, 2, 1}}, {}, word},
        {"word of span type 0", 0, 6, 6, 6, {{0, 5, 0}}, {}, word},
        {"word of span type 5", 0, 6, 6, 6, {{0, 5, 5}}, {}, word},
        {"negative paragraph", 0, 6, 6, 6, {}, {{-1, 3, 0}}, refused("абзац 0 не лежит в тексте")},
        {"paragraphs out of order",
         0,
         6,
         6,
         6,
         {},
         {{3, 1, 0}, {2, 4, 0}},
         refused("абзац 0 кончается до своего начала")},
        {"selection position past the spans",
         0,
         6,
         6,
         6,
         two,
         {},
         record + "\nвыборка \"s" + noWord,
         SelectionAt(0, 2)},
        {"negative selection position",
         0,
         6,
         6,
         6,
         two,
         {},
         record + "\nвыборка \"s" + noWord,
         SelectionAt(-1, 1)},
        {"selection without word spans",
         0,
         6,
         6,
         6,
         {},
         {},
         record + "\nвыборка \"s" + noWord,
         SelectionAt(0, 0)},
        {"person past the spans",
         0,
         6,
         6,
         6,
         two,
         {},
         record + "\nсловарь людей \"p" + noWord,
         PersonAt({1, 2})},
        {"vehicle at span -1",
         0,
         6,
         6,
         6,
         two,
         {},
         record + "\nсловарь транспорта \"v" + noWord,
         VehicleAt(-1)},
        {"text longer than its file",
         0,
         6,
         6,
         9,
         {},
         {},
         "readed less bytes than needed in " + path},
    };
    // Each record is written over the same b.rec, so a case sees only its own fields.
    for (const Case& c : cases) {
        WriteRecord(record, path, 1, c.start, c.size, c.end, c.fileSize, c.words, c.paragraphs, {},
                    c.subObjects);
        Tamr_Buffer text;
        EXPECT_EQ(FailureOf([&] { Restore(text, record); }), c.failure) << c.what;
        EXPECT_EQ(text.fileSize(), 0) << c.what;
        EXPECT_TRUE(text.wordSets.empty() && text.peopleDicts.empty() && text.vehicleDicts.empty())
            << c.what;
        // A loaded text holding the same spans is not saved: the save fails
        // with the restore's text.
        if (c.start == 0 && c.size == 6 && c.end == 6 && c.fileSize == 6 && !c.subObjects) {
            Tamr_Buffer held;
            held.loadFile(path);
            held.words = c.words;
            held.paragraphs = c.paragraphs;
            EXPECT_EQ(FailureOf([&] {
                          Serializer out(record, true);
                          held.save(out);
                      }),
                      c.failure)
                << c.what;
        }
    }
    // The last span indices are accepted.
    for (const auto& subObjects : {SelectionAt(0, 1), PersonAt({0, 1}), VehicleAt(1)}) {
        WriteRecord(record, path, 1, 0, 6, 6, 6, two, {}, {}, subObjects);
        Tamr_Buffer text;
        EXPECT_EQ(FailureOf([&] { Restore(text, record); }), "no failure");
        EXPECT_EQ(text.wordSets.size() + text.peopleDicts.size() + text.vehicleDicts.size(), 1u);
    }
    // A zero byte in a stored path must not open the file named before it.
    const std::string cut = path + std::string("\0.bak", 5);
    WriteRecord(record, cut, 1, 0, 6, 6, 6);
    Tamr_Buffer zero;
    // (The failure's text, a C string, ends at that zero byte.)
    EXPECT_EQ(FailureOf([&] { Restore(zero, record); }), "unable to open " + path);
    // The file named by the part before the zero byte exists, yet it is not attached.
    EXPECT_FALSE(zero.hasFile());

    // Older files hold paragraph ends before their starts: such an end
    // becomes the character before the next span's start, or the text's last
    // character for the last span; sentences are repaired the same way.
    WriteRecord(record, path, 1, 0, 6, 6, 6, {{0, 5, 1}}, {{0, 1, 0}, {2, 1, 0}, {4, 3, 0}},
                {{1, 0, 0}, {3, 5, 0}, {5, 4, 0}});
    Tamr_Buffer text;
    Restore(text, record);
    EXPECT_EQ(text.paragraphs, (std::vector<LWord>{{0, 1, 0}, {2, 3, 0}, {4, 5, 0}}));
    EXPECT_EQ(text.sentences, (std::vector<LWord>{{1, 2, 0}, {3, 5, 0}, {5, 5, 0}}));
    // The repair touches only spans: the window is still the file's six bytes.
    EXPECT_EQ(WindowBytes(text), "abcdef");
}

}  // namespace

/*
 * Tests Serializer, which writes and reads one binary file of little-endian values: int32,
 * four-byte bools, floats, bytes and shorts, and strings and containers each preceded by an int32
 * length or count, with set and map elements in ascending key order. A writer truncates its file.
 * A reader checks every stored length and count against the bytes left before it allocates. Every
 * failure throws a Failure whose first line is the file name and whose second gives the byte
 * offset and the reason. The tests compare exact bytes, cut files at every length, check skips,
 * finite and weight checks, long buffered reads and an independent Python decoder.
 */
#include "console/serializer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "console/failure.h"
#include "support/allocation_watch.h"
#include "support/text.h"

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// Bytes as spaced upper-case hex pairs, "03 00 00 00 61", so that expected
// file contents read as a dump and a mismatch shows where it is.
std::string Hex(const std::string& bytes) {
    // Each byte becomes its high nibble's digit, then its low nibble's.
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char byte : bytes) {
        if (!hex.empty()) hex += ' ';
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

std::string FromHex(const std::string& hex) {
    std::string bytes;
    // Takes a pair at every third character, so the input must be pairs split by single spaces; a
    // trailing space does no harm.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 3)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

std::string FileBytes(const std::string& path) {
    // A missing file gives an empty string, because the stream then yields nothing.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void PutFile(const std::string& path, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of the statement.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The UTF-8 form of the Failure that `action` throws, or nothing when it
// throws none.
std::optional<std::string> FailureOf(const std::function<void()>& action) {
    // Only Failure is caught; any other exception ends the test.
    try {
        action();
    } catch (const Failure& failure) {
        return AsUtf8(failure.what());
    }
    return std::nullopt;
}

// The first line of a read failure: the file name; the reason follows it.
std::optional<std::string> FirstLine(const std::optional<std::string>& failure) {
    if (!failure) return failure;
    // A text without a line break comes back whole, since find then gives npos.
    return failure->substr(0, failure->find('\n'));
}

class SerializerTest : public ::testing::Test {
  protected:
    // Each test gets a directory named by process id and test name, emptied before and removed
    // after, so runs don't see each other's files.
    SerializerTest() {
        dir_ = fs::temp_directory_path() /
               ("serializer_test_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~SerializerTest() override { fs::remove_all(dir_); }

    // A path in the test's own directory; ASCII, so equally 1251 and UTF-8.
    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  private:
    fs::path dir_;
};

// One value of every kind, in the order every test that needs a varied file
// writes and reads them. A default Everything is empty, a target to read into.
struct Everything {
    // Field order matches WriteEverything and ReadEverything.
    std::int32_t integer;
    bool flag;
    float real;
    std::uint8_t byte;
    std::int16_t shortInt;
    std::string text;
    std::string cText;
    std::vector<char> block;
    LWord word;
    std::vector<LWord> words;
    std::vector<std::int32_t> ints;
    IntTable intTable;
    std::vector<float> floats;
    FloatTable floatTable;
    std::vector<std::string> texts;
    IntPairs pairs;
    std::set<std::int32_t> intSet;
    std::set<std::string> textSet;
    StringListMap listMap;
    StringWeightMap weightMap;
    StringAssocMap assocMap;
    // Written with WriteSize and read with ReadInt, since a size is stored as an int32.
    std::int32_t size;

    // The defaulted comparison lets one EXPECT_EQ check a whole read.
    bool operator==(const Everything&) const = default;
};

Everything Sample() {
    // The values reach edges: a text holding a zero byte, a block with 0x00 and 0xFF, empty rows
    // and strings, negative numbers, set input out of order and a key letter above 0x7F.
    return {
        .integer = -123456789,
        .flag = true,
        .real = -0.25f,
        .byte = 0xE9,
        .shortInt = -2,
        .text = "ми\0р"s,
        .cText = "abc",
        .block = {'\x01', '\xFF', '\x00'},
        .word = {1, 5, 2},
        .words = {{0, 3, 1}, {5, 9, -1}},
        .ints = {7, -7},
        .intTable = {{1, 2}, {}, {3}},
        .floats = {1.5f, 1048576.0f},
        .floatTable = {{0.5f}, {}},
        .texts = {"слово", ""},
        .pairs = {{1, -1}, {2, -2}},
        .intSet = {3, -1, 2},
        .textSet = {"b", "a", "ab", "я", "z"},
        .listMap = {{"я", {"x", "y"}}, {"a", {}}},
        .weightMap = {{"k", {{"b", 0.5f}, {"a", 1.0f}}}},
        .assocMap = {{"кот", {3, {{"пёс", 2}, {"мышь", 1}}}}},
        .size = 42,
    };
}

void WriteEverything(Serializer& out, const Everything& v) {
    out.WriteInt(v.integer);
    out.WriteBool(v.flag);
    out.WriteFloat(v.real);
    out.WriteByte(v.byte);
    out.WriteShort(v.shortInt);
    out.WriteString(v.text);
    // Written from the pointer; ReadEverything reads it back into a 16-byte buffer.
    out.WriteCString(v.cText.c_str());
    out.WriteBlock(v.block.data(), v.block.size());
    out.WriteLWord(v.word);
    out.WriteLWords(v.words);
    out.WriteInts(v.ints);
    out.WriteIntTable(v.intTable);
    out.WriteFloats(v.floats);
    out.WriteFloatTable(v.floatTable);
    out.WriteStrings(v.texts);
    out.WriteIntPairs(v.pairs);
    out.WriteIntSet(v.intSet);
    out.WriteStringSet(v.textSet);
    out.WriteStringListMap(v.listMap);
    out.WriteStringWeightMap(v.weightMap);
    out.WriteStringAssocMap(v.assocMap);
    out.WriteSize(static_cast<std::size_t>(v.size));
}

Everything ReadEverything(Serializer& in) {
    Everything v{};
    in.ReadInt(v.integer);
    in.ReadBool(v.flag);
    in.ReadFloat(v.real);
    in.ReadByte(v.byte);
    in.ReadShort(v.shortInt);
    in.ReadString(v.text);
    std::array<char, 16> buffer{};
    // ReadCString returns how many characters it put in the buffer and adds no terminator, so the
    // string is built from that count.
    v.cText.assign(buffer.data(), in.ReadCString(buffer));
    // A block stores no length; the reader is given the 3 bytes Sample writes.
    in.ReadBlock(v.block, 3);
    in.ReadLWord(v.word);
    in.ReadLWords(v.words);
    in.ReadInts(v.ints);
    in.ReadIntTable(v.intTable);
    in.ReadFloats(v.floats);
    in.ReadFloatTable(v.floatTable);
    in.ReadStrings(v.texts);
    in.ReadIntPairs(v.pairs);
    in.ReadIntSet(v.intSet);
    in.ReadStringSet(v.textSet);
    in.ReadStringListMap(v.listMap);
    in.ReadStringWeightMap(v.weightMap);
    in.ReadStringAssocMap(v.assocMap);
    // Read back as the int32 that WriteSize stores.
    in.ReadInt(v.size);
    return v;
}

// A value written alone, the exact bytes that must stand in the file, and
// the check that reading those bytes gives the value back.
struct GoldenCase {
    std::string name;
    // Writes the value into a fresh file.
    std::function<void(Serializer&)> write;
    // The file's exact bytes, as spaced hex pairs.
    std::string hex;
    // Reads those bytes back and checks the value.
    std::function<void(Serializer&)> readBack;
};

template <class T, class Writer, class Reader>
GoldenCase Golden(std::string name, T value, Writer writer, Reader reader, std::string hex) {
    // Both lambdas capture the value by copy, and the member pointers choose which writer and
    // which reader run.
    return {name, [=](Serializer& out) { (out.*writer)(value); }, std::move(hex),
            [=](Serializer& in) {
                // A value-initialised target, which the reader must fill.
                T read{};
                (in.*reader)(read);
                EXPECT_EQ(read, value) << name;
            }};
}

TEST_F(SerializerTest, WritesEachKindAsItsExactLittleEndianBytesAndReadsItBack) {
    using S = Serializer;
    // Bools take four bytes, texts a length and then bytes with no terminator, containers a count
    // and then their elements; set elements and map keys, inner weight-map keys included, ascend.
    const GoldenCase cases[] = {
        Golden("int 2", std::int32_t{2}, &S::WriteInt, &S::ReadInt, "02 00 00 00"),
        Golden("int byte order", std::int32_t{0x01020304}, &S::WriteInt, &S::ReadInt,
               "04 03 02 01"),
        Golden("int minimum", std::int32_t{-2147483647 - 1}, &S::WriteInt, &S::ReadInt,
               "00 00 00 80"),
        Golden("bool true", true, &S::WriteBool, &S::ReadBool, "01 00 00 00"),
        Golden("bool false", false, &S::WriteBool, &S::ReadBool, "00 00 00 00"),
        Golden("float 1", 1.0f, &S::WriteFloat, &S::ReadFloat, "00 00 80 3F"),
        Golden("float -2.5", -2.5f, &S::WriteFloat, &S::ReadFloat, "00 00 20 C0"),
        Golden("byte", std::uint8_t{0xE9}, &S::WriteByte, &S::ReadByte, "E9"),
        Golden("short -2", std::int16_t{-2}, &S::WriteShort, &S::ReadShort, "FE FF"),
        Golden("short byte order", std::int16_t{0x1234}, &S::WriteShort, &S::ReadShort, "34 12"),
        Golden("empty text", ""s, &S::WriteString, &S::ReadString, "00 00 00 00"),
        Golden("text abc", "abc"s, &S::WriteString, &S::ReadString, "03 00 00 00 61 62 63"),
        Golden("text in 1251", "мир"s, &S::WriteString, &S::ReadString, "03 00 00 00 EC E8 F0"),
        Golden("text with a zero byte keeps it", "a\0b"s, &S::WriteString, &S::ReadString,
               "03 00 00 00 61 00 62"),
        Golden("lword", LWord{1, -1, 7}, &S::WriteLWord, &S::ReadLWord,
               "01 00 00 00 FF FF FF FF 07 00 00 00"),
        Golden("lwords", std::vector<LWord>{{1, 2, 3}}, &S::WriteLWords, &S::ReadLWords,
               "01 00 00 00 01 00 00 00 02 00 00 00 03 00 00 00"),
        Golden("empty container", std::vector<LWord>{}, &S::WriteLWords, &S::ReadLWords,
               "00 00 00 00"),
        Golden("ints", std::vector<std::int32_t>{5, -1}, &S::WriteInts, &S::ReadInts,
               "02 00 00 00 05 00 00 00 FF FF FF FF"),
        Golden("int table", IntTable{{1}, {}}, &S::WriteIntTable, &S::ReadIntTable,
               "02 00 00 00 01 00 00 00 01 00 00 00 00 00 00 00"),
        Golden("floats", std::vector<float>{0.5f}, &S::WriteFloats, &S::ReadFloats,
               "01 00 00 00 00 00 00 3F"),
        Golden("float table", FloatTable{{}, {1.0f}}, &S::WriteFloatTable, &S::ReadFloatTable,
               "02 00 00 00 00 00 00 00 01 00 00 00 00 00 80 3F"),
        Golden("texts", std::vector<std::string>{"a", ""}, &S::WriteStrings, &S::ReadStrings,
               "02 00 00 00 01 00 00 00 61 00 00 00 00"),
        Golden("int pairs", IntPairs{{1, -1}}, &S::WriteIntPairs, &S::ReadIntPairs,
               "01 00 00 00 01 00 00 00 FF FF FF FF"),
        Golden("int set ascending", std::set<std::int32_t>{3, -1, 2}, &S::WriteIntSet,
               &S::ReadIntSet, "03 00 00 00 FF FF FF FF 02 00 00 00 03 00 00 00"),
        Golden("text set, a prefix first", std::set<std::string>{"b", "a", "ab"},
               &S::WriteStringSet, &S::ReadStringSet,
               "03 00 00 00 01 00 00 00 61 02 00 00 00 61 62 01 00 00 00 62"),
        // Bytes compare as unsigned: the 1251 letter 0xFF comes after 'z'.
        Golden("text set, bytes unsigned", std::set<std::string>{"я", "z"}, &S::WriteStringSet,
               &S::ReadStringSet, "02 00 00 00 01 00 00 00 7A 01 00 00 00 FF"),
        Golden("list map", StringListMap{{"b", {"x"}}, {"a", {}}}, &S::WriteStringListMap,
               &S::ReadStringListMap,
               "02 00 00 00 01 00 00 00 61 00 00 00 00 "
               "01 00 00 00 62 01 00 00 00 01 00 00 00 78"),
        Golden("weight map", StringWeightMap{{"a", {{"c", 1.0f}, {"b", 0.5f}}}},
               &S::WriteStringWeightMap, &S::ReadStringWeightMap,
               "01 00 00 00 01 00 00 00 61 02 00 00 00 "
               "01 00 00 00 62 00 00 00 3F 01 00 00 00 63 00 00 80 3F"),
        Golden("association map", StringAssocMap{{"a", {7, {{"b", -1}}}}}, &S::WriteStringAssocMap,
               &S::ReadStringAssocMap,
               "01 00 00 00 01 00 00 00 61 07 00 00 00 01 00 00 00 01 00 00 00 62 FF FF FF FF"),
        {"size", [](S& out) { out.WriteSize(3); }, "03 00 00 00",
         [](S& in) {
             // WriteSize(3) gives the int32 3, so ReadInt reads it back.
             std::int32_t size = 0;
             in.ReadInt(size);
             EXPECT_EQ(size, 3);
         }},
        {"block", [](S& out) { out.WriteBlock("x\0z", 3); }, "78 00 7A",
         [](S& in) {
             // A block has no count; its reader is told the length.
             std::vector<char> block;
             in.ReadBlock(block, 3);
             EXPECT_EQ(block, (std::vector<char>{'x', '\0', 'z'}));
         }},
        {"zero-terminated text", [](S& out) { out.WriteCString("abc"); }, "03 00 00 00 61 62 63",
         [](S& in) {
             // Prefilled with dashes to show that ReadCString changes only the first three bytes.
             std::array<char, 5> buffer = {'-', '-', '-', '-', '-'};
             EXPECT_EQ(in.ReadCString(buffer), 3u);
             EXPECT_EQ(std::string(buffer.data(), 5), "abc--");  // no terminator added
         }},
    };
    // All cases share one path; each writer truncates the file first.
    const std::string path = PathOf("value.bin");
    for (const GoldenCase& c : cases) {
        {
            // The inner scope destroys the writer, so its buffered bytes reach the file before
            // they are compared.
            Serializer out(path, true);
            c.write(out);
        }
        EXPECT_EQ(Hex(FileBytes(path)), c.hex) << c.name;
        Serializer in(path, false);
        c.readBack(in);
        // After the value, reading one more byte must fail with the file name on the first line:
        // the reader used exactly the value's bytes.
        EXPECT_EQ(FirstLine(FailureOf([&] {
                      std::uint8_t extra = 0;
                      in.ReadByte(extra);
                  })),
                  path)
            << c.name << ": the reader stopped before the value's end";
    }
}

TEST_F(SerializerTest, ReadersEmptyTheirTargetAndKeepOneElementPerKey) {
    struct Case {
        std::string name;
        std::string hex;
        std::function<void(Serializer&)> readAndCheck;
    };
    const Case cases[] = {
        {"a count of 0 empties a map", "00 00 00 00",
         [](Serializer& in) {
             // Prefilled so that an empty read shows the reader clears the map.
             StringAssocMap map = {{"a", {1, {}}}};
             in.ReadStringAssocMap(map);
             EXPECT_TRUE(map.empty());
         }},
        {"a repeated set element is held once", "03 00 00 00 05 00 00 00 05 00 00 00 01 00 00 00",
         [](Serializer& in) {
             // Reads 5, 5, 1 into a set that held 9: the 9 is gone and 5 is held once.
             std::set<std::int32_t> set = {9};
             in.ReadIntSet(set);
             EXPECT_EQ(set, (std::set<std::int32_t>{1, 5}));
         }},
        {"a repeated key keeps the value read last",
         "02 00 00 00 01 00 00 00 6B 01 00 00 00 01 00 00 00 78 "
         "01 00 00 00 6B 00 00 00 00",
         [](Serializer& in) {
             // Two entries with key k, the first with the list [x] and the second with an empty
             // list; the second wins.
             StringListMap map;
             in.ReadStringListMap(map);
             EXPECT_EQ(map, (StringListMap{{"k", {}}}));
         }},
        {"any non-zero int32 is true, and only the flag changes", "05 00 00 00 00 00 00 00",
         [](Serializer& in) {
             // Each one-byte flag is followed by bytes that must stay untouched while a four-byte
             // stored bool is read into it.
             struct {
                 bool flag = false;
                 char after[3] = {'a', 'b', 'c'};
             } first, second;
             // Prefilled true, so reading a zero must set it false.
             second.flag = true;
             in.ReadBool(first.flag);
             in.ReadBool(second.flag);
             EXPECT_TRUE(first.flag);
             EXPECT_FALSE(second.flag);
             EXPECT_EQ(std::string(first.after, 3), "abc");
         }},
    };
    const std::string path = PathOf("made.bin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case puts its own bytes at the same path.
        PutFile(path, FromHex(c.hex));
        Serializer in(path, false);
        c.readAndCheck(in);
    }
}

TEST_F(SerializerTest, OpeningFailsWithTheFileNameAsGiven) {
    struct Case {
        std::string fileName;
        bool write;
    };
    const Case cases[] = {
        {PathOf("нет такого.bin"), false},
        {PathOf("нет каталога/файл.bin"), true},
        {PathOf(""), false},  // the directory itself cannot be read as a stream
    };
    // The first line is the name; what is no regular file says so below it.
    for (const Case& c : cases) {
        // Constructing the Serializer is enough to fail.
        const std::string text =
            FailureOf([&] { Serializer stream(c.fileName, c.write); }).value_or("no failure");
        // FailureOf converts the failure to UTF-8, so the name is converted too before the
        // comparison.
        EXPECT_EQ(FirstLine(text), AsUtf8(c.fileName));
    }
}

TEST_F(SerializerTest, OpensTheUtf8NameOfA1251NameAndTruncatesWhenWriting) {
    const std::string name = PathOf("состояние.sta");
    // The old file sits at the UTF-8 spelling, where the Serializer opens it.
    PutFile(AsUtf8(name), "old contents");
    { Serializer(name, true).WriteInt(2); }
    // The name on disk is the UTF-8 spelling of the 1251 name.
    EXPECT_EQ(Hex(FileBytes(AsUtf8(name))), "02 00 00 00");
    // No file exists under the name as given.
    EXPECT_FALSE(fs::exists(name));

    std::int32_t version = 0;
    // Reading opens the same UTF-8 path and finds the int.
    Serializer(name, false).ReadInt(version);
    EXPECT_EQ(version, 2);
}

TEST_F(SerializerTest, WriteFailuresThrowTheFileNameAndWhy) {
    // Needs a device whose writes fail for lack of space.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fail writes";
    const std::string device = "/dev/full";
    // A block larger than the buffer reaches the device during the call.
    EXPECT_EQ(FailureOf([&] {
                  Serializer out(device, true);
                  // 4 MiB of zeros.
                  const std::vector<char> block(4 << 20);
                  out.WriteBlock(block.data(), block.size());
              }),
              AsUtf8(device + "\nна диске нет места"));
    // A few bytes stay buffered; Close reports that they never arrived.
    EXPECT_EQ(FailureOf([&] {
                  Serializer out(device, true);
                  out.WriteInt(1);
                  // Close is called directly, so the failed flush throws from it.
                  out.Close();
              }),
              AsUtf8(device + "\nна диске нет места"));
}

TEST_F(SerializerTest, ReadsBackASequenceOfEveryKindAndFailsOnEveryShorterCopy) {
    // Sample is written and read back in the same field order.
    const std::string full = PathOf("full.bin");
    const Everything written = Sample();
    {
        Serializer out(full, true);
        WriteEverything(out, written);
    }
    {
        Serializer in(full, false);
        EXPECT_EQ(ReadEverything(in), written);
    }
    // The full file, cut below to every shorter length.
    const std::string bytes = FileBytes(full);
    const std::string cut = PathOf("cut.bin");
    // Every prefix shorter than the file, the empty one included, must fail on some read with the
    // file name first.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        // PutFile truncates, so cut holds exactly the prefix.
        PutFile(cut, bytes.substr(0, length));
        EXPECT_EQ(FirstLine(FailureOf([&] {
                      Serializer in(cut, false);
                      ReadEverything(in);
                  })),
                  cut)
            << "cut after " << length << " of " << bytes.size() << " bytes";
    }
}

// Each skip passes over exactly what its reader reads, so the value after it
// reads as written; a copy of the value cut anywhere fails with the file name.
TEST_F(SerializerTest, SkipsPassOverWhatTheirReadersReadAndFailOnEveryShorterCopy) {
    using S = Serializer;
    const Everything v = Sample();
    struct Case {
        const char* name;
        std::function<void(Serializer&)> write;
        std::function<void(Serializer&)> skip;
    };
    // Text sets are skipped with SkipStrings, since a set of texts has the layout of a list of
    // texts.
    const Case cases[] = {
        {"int", [&](S& out) { out.WriteInt(v.integer); }, [](S& in) { in.SkipInt(); }},
        {"block", [&](S& out) { out.WriteBlock(v.block.data(), v.block.size()); },
         [](S& in) { in.Skip(3, "блок"); }},
        {"text", [&](S& out) { out.WriteString(v.text); }, [](S& in) { in.SkipString(); }},
        {"empty text", [](S& out) { out.WriteString(""); }, [](S& in) { in.SkipString(); }},
        {"lwords", [&](S& out) { out.WriteLWords(v.words); }, [](S& in) { in.SkipLWords(); }},
        {"ints", [&](S& out) { out.WriteInts(v.ints); }, [](S& in) { in.SkipInts(); }},
        {"int table", [&](S& out) { out.WriteIntTable(v.intTable); },
         [](S& in) { in.SkipIntTable(); }},
        {"int pairs", [&](S& out) { out.WriteIntPairs(v.pairs); },
         [](S& in) { in.SkipIntPairs(); }},
        {"texts", [&](S& out) { out.WriteStrings(v.texts); }, [](S& in) { in.SkipStrings(); }},
        {"text set", [&](S& out) { out.WriteStringSet(v.textSet); },
         [](S& in) { in.SkipStrings(); }},
        {"list map", [&](S& out) { out.WriteStringListMap(v.listMap); },
         [](S& in) { in.SkipStringListMap(); }},
        {"weight map", [&](S& out) { out.WriteStringWeightMap(v.weightMap); },
         [](S& in) { in.SkipStringWeightMap(); }},
        {"association map", [&](S& out) { out.WriteStringAssocMap(v.assocMap); },
         [](S& in) { in.SkipStringAssocMap(); }},
    };
    // A marker after the value; reading it back shows the skip stopped at the value's end.
    constexpr std::int32_t kAfter = 0x5EED;
    const std::string path = PathOf("skipped.bin");
    const std::string cut = PathOf("cut.bin");
    // Each case writes value and marker to path, reads them back, then tries every cut copy in
    // cut.
    for (const Case& c : cases) {
        {
            Serializer out(path, true);
            c.write(out);
            out.WriteInt(kAfter);
        }
        {
            Serializer in(path, false);
            c.skip(in);
            std::int32_t after = 0;
            in.ReadInt(after);
            EXPECT_EQ(after, kAfter) << c.name;
            // Nothing may follow the marker.
            in.ReadEnd();
        }
        // The file without its last 4 bytes, the marker.
        const std::string value = FileBytes(path).substr(0, FileBytes(path).size() - 4);
        // Every shorter copy of the value alone must make the skip fail.
        for (std::size_t length = 0; length < value.size(); ++length) {
            PutFile(cut, value.substr(0, length));
            EXPECT_EQ(FirstLine(FailureOf([&] {
                          Serializer in(cut, false);
                          c.skip(in);
                      })),
                      cut)
                << c.name << " cut after " << length << " of " << value.size() << " bytes";
        }
    }
}

// Stored lengths and counts that the file cannot hold fail like a read past
// the end, and nothing is allocated for them.
TEST_F(SerializerTest, ImpossibleLengthsAndCountsFailWithoutAllocating) {
    // 0x7FFFFFFF as a stored int32.
    const std::string huge = "FF FF FF 7F ";
    // -5 as a stored int32.
    const std::string negative = "FB FF FF FF ";
    // Ten bytes of data, far fewer than any of the lengths above claim.
    const std::string someBytes = "01 00 00 00 01 00 00 00 61 62";
    // Count stored zero floats, 4 bytes each.
    const auto zeroFloats = [](int count) {
        std::string hex;
        for (int i = 0; i < count; ++i) hex += " 00 00 00 00";
        return hex;
    };
    struct Case {
        std::string name;
        std::string hex;
        std::function<void(Serializer&)> read;
    };
    // Declared outside the cases so that, after the loop, it shows ReadInts stored nothing.
    std::vector<std::int32_t> ints;
    const Case cases[] = {
        {"text length", huge + someBytes,
         [](Serializer& in) {
             std::string t;
             in.ReadString(t);
         }},
        {"negative text length", negative + someBytes,
         [](Serializer& in) {
             std::string t;
             in.ReadString(t);
         }},
        {"block size", someBytes,
         [](Serializer& in) {
             // The block size comes from the caller and is checked like a stored one.
             std::vector<char> block;
             in.ReadBlock(block, 0x7FFFFFFF);
         }},
        {"block size from a negative int", someBytes,
         [](Serializer& in) {
             std::vector<char> block;
             // -5 converted to size_t is close to the largest size_t.
             in.ReadBlock(block, static_cast<std::size_t>(-5));
         }},
        {"negative zero-terminated length", negative + someBytes,
         [](Serializer& in) {
             std::array<char, 8> buffer{};
             in.ReadCString(buffer);
         }},
        {"lwords", huge + someBytes,
         [](Serializer& in) {
             std::vector<LWord> v;
             in.ReadLWords(v);
         }},
        {"ints", huge + someBytes, [&](Serializer& in) { in.ReadInts(ints); }},
        {"int table", huge + someBytes,
         [](Serializer& in) {
             IntTable v;
             in.ReadIntTable(v);
         }},
        {"int table row", "01 00 00 00 " + huge + someBytes,
         [](Serializer& in) {
             // One row whose stored length is huge: inner counts are checked too.
             IntTable v;
             in.ReadIntTable(v);
         }},
        {"floats", huge + someBytes,
         [](Serializer& in) {
             std::vector<float> v;
             in.ReadFloats(v);
         }},
        {"float table", huge + someBytes,
         [](Serializer& in) {
             FloatTable v;
             in.ReadFloatTable(v);
         }},
        {"frame table", huge + someBytes,
         [](Serializer& in) {
             // Frame tables get the same count check as float tables.
             FrameTable v;
             in.ReadFiniteFrameTable(v);
         }},
        // 300 rows, the first of 300 values and the file ends: room is made
        // for no more rows of that width than the file could hold.
        {"frame table as wide as its first row", "2C 01 00 00 2C 01 00 00" + zeroFloats(300),
         [](Serializer& in) {
             // 300 rows of 300 floats would need 360,000 bytes, and the file holds 1,208.
             FrameTable v;
             in.ReadFiniteFrameTable(v);
         }},
        {"texts", huge + someBytes,
         [](Serializer& in) {
             std::vector<std::string> v;
             in.ReadStrings(v);
         }},
        {"int pairs", huge + someBytes,
         [](Serializer& in) {
             IntPairs v;
             in.ReadIntPairs(v);
         }},
        {"int set", huge + someBytes,
         [](Serializer& in) {
             std::set<std::int32_t> v;
             in.ReadIntSet(v);
         }},
        {"text set", huge + someBytes,
         [](Serializer& in) {
             std::set<std::string> v;
             in.ReadStringSet(v);
         }},
        {"list map", huge + someBytes,
         [](Serializer& in) {
             StringListMap v;
             in.ReadStringListMap(v);
         }},
        {"list map inner", "01 00 00 00 01 00 00 00 6B " + huge + someBytes,
         [](Serializer& in) {
             StringListMap v;
             in.ReadStringListMap(v);
         }},
        {"weight map", huge + someBytes,
         [](Serializer& in) {
             StringWeightMap v;
             in.ReadStringWeightMap(v);
         }},
        {"weight map inner", "01 00 00 00 01 00 00 00 6B " + huge + someBytes,
         [](Serializer& in) {
             StringWeightMap v;
             in.ReadStringWeightMap(v);
         }},
        {"association map", huge + someBytes,
         [](Serializer& in) {
             StringAssocMap v;
             in.ReadStringAssocMap(v);
         }},
        {"association map inner", "01 00 00 00 01 00 00 00 6B 07 00 00 00 " + huge + someBytes,
         [](Serializer& in) {
             StringAssocMap v;
             in.ReadStringAssocMap(v);
         }},
        // The skips check the same lengths and counts, and keep nothing.
        {"skipped block", someBytes, [](Serializer& in) { in.Skip(0x7FFFFFFF, "блок"); }},
        {"skipped text length", huge + someBytes, [](Serializer& in) { in.SkipString(); }},
        {"skipped negative text length", negative + someBytes,
         [](Serializer& in) { in.SkipString(); }},
        {"skipped lwords", huge + someBytes, [](Serializer& in) { in.SkipLWords(); }},
        {"skipped ints", negative + someBytes, [](Serializer& in) { in.SkipInts(); }},
        {"skipped int table row", "01 00 00 00 " + huge + someBytes,
         [](Serializer& in) { in.SkipIntTable(); }},
        {"skipped int pairs", huge + someBytes, [](Serializer& in) { in.SkipIntPairs(); }},
        {"skipped texts", huge + someBytes, [](Serializer& in) { in.SkipStrings(); }},
        {"skipped list map inner", "01 00 00 00 01 00 00 00 6B " + huge + someBytes,
         [](Serializer& in) { in.SkipStringListMap(); }},
        {"skipped weight map inner", "01 00 00 00 01 00 00 00 6B " + huge + someBytes,
         [](Serializer& in) { in.SkipStringWeightMap(); }},
        {"skipped association map inner",
         "01 00 00 00 01 00 00 00 6B 07 00 00 00 " + huge + someBytes,
         [](Serializer& in) { in.SkipStringAssocMap(); }},
    };
    const std::string path = PathOf("hostile.bin");
    // Each case opens a fresh reader on its own bytes.
    for (const Case& c : cases) {
        PutFile(path, FromHex(c.hex));
        Serializer in(path, false);
        std::optional<std::string> failure;
        // LargestDuring runs the action and gives the largest allocation it saw, or no value, in
        // which case the size check is skipped.
        const auto largest =
            AllocationWatch::LargestDuring([&] { failure = FailureOf([&] { c.read(in); }); });
        // Every case fails the way a read past the end does, with the file name first.
        EXPECT_EQ(FirstLine(failure), path) << c.name;
        if (largest) {
            // No allocation reaches 4096 bytes, far below what the claimed lengths would need.
            EXPECT_LT(*largest, 4096u) << c.name;
        }
    }
    // The count was refused before any element was read.
    EXPECT_TRUE(ints.empty());
}

// A read of one value of the kind `reader` takes, for tables of failing reads.
template <class T>
std::function<void(Serializer&)> Into(void (Serializer::*reader)(T&)) {
    // Reads into a value-initialised target and drops the value.
    return [reader](Serializer& in) {
        T value{};
        (in.*reader)(value);
    };
}

// The second line of a read failure says which value at which byte failed,
// what it needed and what the file had left.
TEST_F(SerializerTest, ReadFailuresGiveTheReasonOnASecondLine) {
    struct Case {
        std::string hex;
        std::function<void(Serializer&)> read;
        std::string reason;
    };
    // Eleven bytes of the letter a.
    const std::string eleven = "61 61 61 61 61 61 61 61 61 61 61";
    // Offsets count from the file's start: the float case fails at byte 4, after the int; a count
    // of 5000 needs at least 60,000 bytes where 11 + 9 = 20 remain; the int-table row count sits
    // at byte 4 with nothing after it.
    const Case cases[] = {
        {"01 00", Into(&Serializer::ReadInt),
         "байт 0: целое число (4 байта) больше остатка файла, 2 байта"},
        {"01 00 00 00 02",
         [](Serializer& in) {
             std::int32_t i;
             float f;
             in.ReadInt(i);
             in.ReadFloat(f);
         },
         "байт 4: число с плавающей точкой (4 байта) больше остатка файла, 1 байт"},
        {"01", Into(&Serializer::ReadShort),
         "байт 0: короткое целое (2 байта) больше остатка файла, 1 байт"},
        {"88 13 00 00 " + eleven + " 61 61 61 61 61 61 61 61 61", Into(&Serializer::ReadLWords),
         "байт 0: число элементов 5000 (не менее 12 байт каждый) больше остатка файла, 20 байт"},
        {"01 00 00 00 FF FF FF 7F", Into(&Serializer::ReadIntTable),
         "байт 4: число элементов 2147483647 (не менее 4 байт каждый) больше остатка файла, 0 "
         "байт"},
        {"FB FF FF FF", Into(&Serializer::ReadString), "байт 0: длина текста -5 отрицательна"},
        // No writer stores a negative count: it is a damaged file, not an
        // empty container.
        {"FF FF FF FF", Into(&Serializer::ReadInts), "байт 0: число элементов -1 отрицательно"},
        {"01 00 00 00 01 00 00 00 6B 07 00 00 00 FD FF FF FF",
         Into(&Serializer::ReadStringAssocMap), "байт 13: число элементов -3 отрицательно"},
        {"02 00 00 00 78 79",
         [](Serializer& in) {
             // ReadEnd after the int finds the two bytes 78 79 still unread.
             std::int32_t i;
             in.ReadInt(i);
             in.ReadEnd();
         },
         "байт 4: после конца записи в файле еще 2 байта, ожидался конец файла"},
        {"14 00 00 00 " + eleven, Into(&Serializer::ReadString),
         "байт 0: длина текста 20 больше остатка файла, 11 байт"},
        {"61 62",
         [](Serializer& in) {
             // Five bytes are asked for and the file holds two.
             std::vector<char> b;
             in.ReadBlock(b, 5);
         },
         "байт 0: блок (5 байт) больше остатка файла, 2 байта"},
        {"06 00 00 00 61 62 63 64 65 66",
         [](Serializer& in) {
             // A stored length of 6 exceeds the 4-byte buffer although the file holds all six
             // bytes.
             std::array<char, 4> buffer{};
             in.ReadCString(buffer);
         },
         "байт 0: длина текста 6 больше буфера, 4 байта"},
        {"01 00 00 00 02 00 00 00 00 00 80 3F 00 00 C0 7F", Into(&Serializer::ReadFiniteFloatTable),
         "байт 12: значение nan, ожидалось конечное число"},
        {"02 00 00 00 00 00 00 00 02 00 00 00 00 00 80 3F 00 00 C0 7F",
         Into(&Serializer::ReadFiniteFrameTable),
         "байт 16: значение nan, ожидалось конечное число"},
        {"01 00 00 00 00 00 80 7F", Into<std::vector<float>>(&Serializer::ReadFiniteFloats),
         "байт 4: значение inf, ожидалось конечное число"},
        {"02 00 00 00 00 00 80 3F 00 00 80 7F",
         Into<BulkVector<float>>(&Serializer::ReadFiniteFloats),
         "байт 8: значение inf, ожидалось конечное число"},
        {"00 00 80 FF", Into(&Serializer::ReadFiniteFloat),
         "байт 0: значение -inf, ожидалось конечное число"},
    };
    // In the finite cases the float table has one row of two values, 1.0 at byte 8 and NaN at 12;
    // the frame table has an empty row and then a row whose count is at 8, 1.0 at 12 and NaN at
    // 16.
    const std::string path = PathOf("reason.bin");
    for (const Case& c : cases) {
        PutFile(path, FromHex(c.hex));
        Serializer in(path, false);
        // The expected text is the path, a line break and the reason, converted to UTF-8 as
        // FailureOf converts the failure.
        EXPECT_EQ(FailureOf([&] { c.read(in); }), AsUtf8(path + "\n" + c.reason)) << c.hex;
    }
    // The plain readers keep what the file holds, NaN included.
    PutFile(path, FromHex("01 00 00 00 00 00 C0 7F"));
    Serializer in(path, false);
    std::vector<float> values;
    // ReadFloats makes no finite check.
    in.ReadFloats(values);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_TRUE(std::isnan(values[0]));

    // A file cut short after it was opened ends before its size said.
    PutFile(path, FromHex("01 00 00 00 02 00 00 00"));
    // Opened while the file still holds eight bytes.
    Serializer shrinking(path, false);
    // Cut to two bytes after the reader was opened.
    fs::resize_file(path, 2);
    // The reason is a read error at byte 0, not a shortfall against the file's remainder.
    EXPECT_EQ(FailureOf([&] { Into (&Serializer::ReadInt)(shrinking); }),
              AsUtf8(path + "\nбайт 0: ошибка чтения файла"));
}

// A frame table is stored exactly as the float table of its rows, rows of
// other lengths and empty ones included, and reads back whole.
TEST_F(SerializerTest, AFrameTableIsStoredAsTheFloatTableOfItsRows) {
    // Rows of lengths 0, 2, 1 and 0.
    const FloatTable rows{{}, {1.0f, -2.5f}, {3.0f}, {}};
    const std::string floats = PathOf("float_table.bin");
    const std::string frames = PathOf("frame_table.bin");
    { Serializer(floats, true).WriteFloatTable(rows); }
    { Serializer(frames, true).WriteFrameTable(FrameTable(rows)); }
    // Byte for byte the same file.
    EXPECT_EQ(Hex(FileBytes(frames)), Hex(FileBytes(floats)));
    // Prefilled, so the read must replace the old row.
    FrameTable read{{9.0f}};
    Serializer in(frames, false);
    in.ReadFiniteFrameTable(read);
    // Rows gives the rows back as a FloatTable.
    EXPECT_EQ(read.Rows(), rows);
}

// Each finite writer refuses a NaN or an infinity with the text its reader
// gives for the same bytes: the value's byte, in the file being written.
// Numbers it writes exactly as the plain writer does.
TEST_F(SerializerTest, FiniteWritersRefuseWhatTheirReadersRefuseWithTheSameText) {
    struct Case {
        const char* what;
        // Writes a text and then a container that holds `x`, through the
        // finite writer or the plain one.
        std::function<void(Serializer&, float x, bool finite)> write;
        std::function<void(Serializer&)> read;
        std::size_t offset;  // of x: after the text "ab" (6 bytes)
    };
    // For floats, the count and 1.0 come before x, putting it at 14; for the tables, the row
    // count, the first row's count, 1.0 and the second row's count come before it, putting it at
    // 22.
    const Case cases[] = {
        {"float",
         [](Serializer& out, float x, bool finite) {
             // Each write function chooses the finite or the plain writer by the flag, over the
             // same container.
             finite ? out.WriteFiniteFloat(x) : out.WriteFloat(x);
         },
         Into(&Serializer::ReadFiniteFloat), 6},
        {"floats",
         [](Serializer& out, float x, bool finite) {
             const std::vector<float> values{1.0f, x};
             finite ? out.WriteFiniteFloats(values) : out.WriteFloats(values);
         },
         Into<std::vector<float>>(&Serializer::ReadFiniteFloats), 6 + 4 + 4},
        {"float table",
         [](Serializer& out, float x, bool finite) {
             const FloatTable table{{1.0f}, {x}};
             finite ? out.WriteFiniteFloatTable(table) : out.WriteFloatTable(table);
         },
         Into(&Serializer::ReadFiniteFloatTable), 6 + 4 + 4 + 4 + 4},
        {"frame table",
         [](Serializer& out, float x, bool finite) {
             const FrameTable table{{1.0f}, {x}};
             finite ? out.WriteFiniteFrameTable(table) : out.WriteFrameTable(table);
         },
         Into(&Serializer::ReadFiniteFrameTable), 6 + 4 + 4 + 4 + 4},
    };
    // Every file starts with the text ab, 6 bytes, so x never sits at byte 0.
    const auto write = [](const std::string& path, const Case& c, float x, bool finite) {
        Serializer out(path, true);
        out.WriteString("ab");
        c.write(out, x, finite);
    };
    const std::string checked = PathOf("checked.bin");
    const std::string plain = PathOf("plain.bin");
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, const char*> bad[] = {
        {std::numeric_limits<float>::quiet_NaN(), "nan"}, {inf, "inf"}, {-inf, "-inf"}};
    for (const Case& c : cases) {
        // Each bad value is tried with both writers.
        for (const auto& [x, name] : bad) {
            const std::string reason = "байт " + std::to_string(c.offset) + ": значение " + name +
                                       ", ожидалось конечное число";
            // The finite writer fails with the byte x would have taken in the file it writes.
            EXPECT_EQ(FailureOf([&] { write(checked, c, x, true); }),
                      AsUtf8(checked + "\n" + reason))
                << c.what << " " << name;
            // The plain writer stores the bad value; the finite reader then refuses it at the same
            // byte with the same text.
            write(checked, c, x, false);
            Serializer in(checked, false);
            std::string text;
            // The text is read first, so the reader stands where c.read expects.
            in.ReadString(text);
            EXPECT_EQ(FailureOf([&] { c.read(in); }), AsUtf8(checked + "\n" + reason))
                << c.what << " " << name;
        }
        // With a finite value both writers give the same bytes.
        write(checked, c, -0.5f, true);
        write(plain, c, -0.5f, false);
        EXPECT_EQ(Hex(FileBytes(checked)), Hex(FileBytes(plain))) << c.what;
    }
}

// A vector far longer than the writer's and the reader's blocks is refused
// at its first bad value wherever that lies, with that value's byte, by the
// writer and by the reader of the same bytes alike.
TEST_F(SerializerTest, ALongVectorIsRefusedAtItsFirstBadValueInAnyBlock) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        // The index, the bad value put there, and its printed name.
        std::size_t index;
        float value;
        const char* name;
    } cases[] = {
        {0, inf, "inf"},
        {32'767, -inf, "-inf"},
        {32'768, std::numeric_limits<float>::quiet_NaN(), "nan"},
        {99'999, inf, "inf"},
    };
    // Indexes 32,767 and 32,768 lie on either side of a point 32,768 floats in, and 99,999 is the
    // last value.
    const std::string path = PathOf("long_refused.bin");
    for (const auto& c : cases) {
        // 100,000 floats of 0.5, all finite except the one put at the index.
        std::vector<float> values(100'000, 0.5f);
        values[c.index] = c.value;
        // A later bad value must not be the one named.
        if (c.index + 1 < values.size()) values.back() = std::numeric_limits<float>::quiet_NaN();
        // The count takes bytes 0 to 3, so value i starts at 4 + 4 * i: index 32,768 gives byte
        // 131,076.
        const std::string reason = "байт " + std::to_string(4 + 4 * c.index) + ": значение " +
                                   c.name + ", ожидалось конечное число";
        // The finite writer refuses the whole vector at its first bad value.
        EXPECT_EQ(FailureOf([&] { Serializer(path, true).WriteFiniteFloats(values); }),
                  AsUtf8(path + "\n" + reason))
            << c.index;
        { Serializer(path, true).WriteFloats(values); }
        std::vector<float> read;
        Serializer in(path, false);
        // The finite reader refuses the plain-written copy at the same byte.
        EXPECT_EQ(FailureOf([&] { in.ReadFiniteFloats(read); }), AsUtf8(path + "\n" + reason))
            << c.index;
    }
}

// A weight map holds weights in (0, 1]: its reader refuses any other stored
// value at its byte, and its writer refuses it with the same text.
TEST_F(SerializerTest, WeightMapsHoldOnlyWeightsAboveZeroUpToOne) {
    // {"k": {"b": weight}}: the weight at byte 18.
    const std::string layout = "01 00 00 00 01 00 00 00 6B 01 00 00 00 01 00 00 00 62 ";
    const char* range = "ожидалось число в пределах (0, 1]";
    const std::string finite = "ожидалось конечное число";
    // Accepted weights: 1, the smallest positive denormal and 0.5; refused: NaN and infinity as
    // not finite, and -5, 0, -0, 1.5 and the float just above 1 as out of range.
    const struct {
        const char* bytes;
        float weight;
        std::string refusal;  // empty for a weight
    } cases[] = {
        {"00 00 80 3F", 1.0f, ""},
        {"01 00 00 00", std::numeric_limits<float>::denorm_min(), ""},
        {"00 00 00 3F", 0.5f, ""},
        {"00 00 C0 7F", std::numeric_limits<float>::quiet_NaN(), "значение nan, " + finite},
        {"00 00 80 7F", std::numeric_limits<float>::infinity(), "значение inf, " + finite},
        {"00 00 A0 C0", -5.0f, "значение -5, "s + range},
        {"00 00 00 00", 0.0f, "значение 0, "s + range},
        {"00 00 00 80", -0.0f, "значение -0, "s + range},
        {"00 00 C0 3F", 1.5f, "значение 1.5, "s + range},
        {"01 00 80 3F", std::nextafter(1.0f, 2.0f), "значение 1.0000001, "s + range},
    };
    const std::string golden = PathOf("golden.bin");
    const std::string written = PathOf("written.bin");
    for (const auto& c : cases) {
        // The map the writer gets holds the case's weight.
        const StringWeightMap map{{"k", {{"b", c.weight}}}};
        PutFile(golden, FromHex(layout + c.bytes));
        // Prefilled, so a read that succeeds must replace it.
        StringWeightMap read{{"old", {}}};
        Serializer in(golden, false);
        const auto readFailure = FailureOf([&] { in.ReadStringWeightMap(read); });
        // Written to another file, so a refused write leaves the golden file alone.
        const auto writeFailure =
            FailureOf([&] { Serializer(written, true).WriteStringWeightMap(map); });
        if (c.refusal.empty()) {
            EXPECT_EQ(readFailure, std::nullopt) << c.bytes;
            EXPECT_EQ(writeFailure, std::nullopt) << c.bytes;
            EXPECT_EQ(read, map) << c.bytes;
            // An accepted weight is written as the same bytes the golden file holds.
            EXPECT_EQ(Hex(FileBytes(written)), layout + c.bytes);
        } else {
            // Both refusals name byte 18, each in its own file.
            EXPECT_EQ(readFailure, AsUtf8(golden + "\nбайт 18: " + c.refusal)) << c.bytes;
            EXPECT_EQ(writeFailure, AsUtf8(written + "\nбайт 18: " + c.refusal)) << c.bytes;
        }
    }
}

TEST_F(SerializerTest, AZeroTerminatedTextLongerThanTheBufferLeavesTheBufferAlone) {
    const std::string path = PathOf("long.bin");
    { Serializer(path, true).WriteCString("abcdef"); }
    Serializer in(path, false);
    // Filled with dashes, so any write into it would show.
    std::array<char, 4> buffer = {'-', '-', '-', '-'};
    // Six characters don't fit in four.
    EXPECT_EQ(FirstLine(FailureOf([&] { in.ReadCString(buffer); })), path);
    EXPECT_EQ(std::string(buffer.data(), buffer.size()), "----");
}

// Megabytes of scalars read one at a time, a value across every refill of
// the reader's buffer (an odd byte first), a vector far longer than the
// buffer that starts inside it, and looks ahead past what is buffered: each
// read gives the values written, in order.
TEST_F(SerializerTest, LongFilesReadBackAcrossTheReadersBuffer) {
    const std::string path = PathOf("long_file.bin");
    std::vector<std::int32_t> ints(300'000);
    std::vector<float> floats(700'000);
    // Each value is the int32 conversion of i * 7919.
    for (std::size_t i = 0; i < ints.size(); ++i) ints[i] = static_cast<std::int32_t>(i * 7919);
    // Multiples of 0.5 this small are exact as floats.
    for (std::size_t i = 0; i < floats.size(); ++i) floats[i] = static_cast<float>(i) * 0.5f;
    {
        Serializer out(path, true);
        // One byte first puts every following int32 at an odd offset.
        out.WriteByte(0xAB);
        for (std::int32_t value : ints) out.WriteInt(value);
        // 700,000 floats after the 300,000 ints bring the file to about four million bytes.
        out.WriteFloats(floats);
        out.WriteString("end");
        out.WriteShort(-2);
    }
    Serializer in(path, false);
    std::uint8_t byte = 0;
    in.ReadByte(byte);
    EXPECT_EQ(byte, 0xAB);
    // The count of the floats, looked up before the ints are read.
    std::int32_t peeked = 0;
    // PeekInt reads an int32 at the given offset from the current position without moving it; here
    // it reaches past all the ints to the floats' count.
    ASSERT_TRUE(in.PeekInt(4 * ints.size(), peeked));
    EXPECT_EQ(peeked, static_cast<std::int32_t>(floats.size()));
    std::size_t wrong = 0;
    for (std::int32_t expected : ints) {
        std::int32_t value = 0;
        in.ReadInt(value);
        // Mismatches are counted instead of reported, so a failure gives one line instead of
        // thousands.
        if (value != expected) ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
    std::int32_t count = 0;
    // With the ints read, the floats' count is now at offset 0.
    ASSERT_TRUE(in.PeekInt(0, count));
    EXPECT_EQ(count, peeked);
    std::vector<float> read;
    in.ReadFloats(read);
    // EXPECT_TRUE on == avoids printing the long vectors on a failure.
    EXPECT_TRUE(read == floats);
    ASSERT_TRUE(in.PeekInt(0, count));
    // Peeking at 0 now sees the length 3 of end.
    EXPECT_EQ(count, 3);
    // The text's 7 bytes and the short's 2 leave no int32 at 6.
    EXPECT_FALSE(in.PeekInt(6, count));
    std::string text;
    std::int16_t last = 0;
    in.ReadString(text);
    in.ReadShort(last);
    EXPECT_EQ(text, "end");
    EXPECT_EQ(last, -2);
    // Every byte has been read.
    in.ReadEnd();
}

// Counted vectors and a block, each far longer than the reader's buffer and
// its blocks and starting at an odd byte, read back whole into targets that
// held other values, and skipped whole.
TEST_F(SerializerTest, LongVectorsAndBlocksReadBackWhole) {
    const std::string path = PathOf("long_vectors.bin");
    // Lengths one or three past round numbers.
    std::vector<std::int32_t> ints(300'001);
    std::vector<char> block(200'003);
    std::vector<float> floats(100'001);
    for (std::size_t i = 0; i < ints.size(); ++i) ints[i] = static_cast<std::int32_t>(i * 7919);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31);
    for (std::size_t i = 0; i < floats.size(); ++i) floats[i] = static_cast<float>(i) - 0.25f;
    {
        Serializer out(path, true);
        // One byte first puts every later value at an odd offset.
        out.WriteByte(1);
        out.WriteInts(ints);
        out.WriteBlock(block.data(), block.size());
        // Written by the finite writer and read back by the finite reader.
        out.WriteFiniteFloats(floats);
    }
    Serializer in(path, false);
    std::uint8_t byte = 0;
    // Targets holding other values show that the readers replace what they held.
    std::vector<std::int32_t> readInts{5};
    std::vector<char> readBlock{'x'};
    std::vector<float> readFloats{5.0f};
    in.ReadByte(byte);
    in.ReadInts(readInts);
    // The block's length is given, as blocks store none.
    in.ReadBlock(readBlock, block.size());
    in.ReadFiniteFloats(readFloats);
    in.ReadEnd();
    EXPECT_TRUE(readInts == ints);
    EXPECT_TRUE(readBlock == block);
    EXPECT_TRUE(readFloats == floats);

    // Skipped, the byte and the ints pass partly in the buffer and partly in
    // the file, and the floats after them read whole.
    Serializer skipping(path, false);
    // Skip needs the length and the name of what it passes over.
    skipping.Skip(1, "байт");
    // SkipInts reads the stored count and passes over four bytes per element.
    skipping.SkipInts();
    skipping.Skip(block.size(), "блок");
    std::vector<float> afterSkips;
    skipping.ReadFiniteFloats(afterSkips);
    skipping.ReadEnd();
    // Floats that read whole after the skips show that each skip stopped at its value's end.
    EXPECT_TRUE(afterSkips == floats);
}

// A reader written apart from this code, in Python with `struct`, decodes a
// file of every kind; it must see the values written, in the stated order.
TEST_F(SerializerTest, AnIndependentReaderDecodesEveryKind) {
    // Skipped where python3 cannot be run.
    if (std::system("python3 -c '' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is missing";
    const std::string file = PathOf("every.bin");
    {
        Serializer out(file, true);
        WriteEverything(out, Sample());
    }
    // The decoder sits beside the test data directory.
    const std::string script = std::string(TAMR_TEST_DATA) + "/../console/serializer_reader.py";
    // One argument per value in WriteEverything's order; block:3 gives the length the file lacks,
    // and both texts read as string, since the zero-terminated text is stored as a counted one.
    const std::string command = "python3 '" + script + "' '" + file +
                                "' int bool float byte short string string block:3 lword lwords"
                                " ints inttable floats floattable strings intpairs intset"
                                " stringset stringlistmap stringweightmap stringassocmap int 2>&1";
    // The command's output, with its errors sent there by 2>&1, is read through a pipe.
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        output.append(chunk, n);
    // A non-zero exit fails the test and shows what the script printed.
    EXPECT_EQ(pclose(pipe), 0) << output;

    // One line per value, the kind and then the value, with sets and map keys sorted, then end.
    const std::string expected =
        "int -123456789\n"
        "bool 1\n"
        "float -0.25\n"
        "byte 233\n"
        "short -2\n"
        "string 'ми\\x00р'\n"
        "string 'abc'\n"
        "block:3 01ff00\n"
        "lword (1, 5, 2)\n"
        "lwords [(0, 3, 1), (5, 9, -1)]\n"
        "ints [7, -7]\n"
        "inttable [[1, 2], [], [3]]\n"
        "floats [1.5, 1048576.0]\n"
        "floattable [[0.5], []]\n"
        "strings ['слово', '']\n"
        "intpairs [(1, -1), (2, -2)]\n"
        "intset [-1, 2, 3]\n"
        "stringset ['a', 'ab', 'b', 'z', 'я']\n"
        "stringlistmap {'a': [], 'я': ['x', 'y']}\n"
        "stringweightmap {'k': {'a': 1.0, 'b': 0.5}}\n"
        "stringassocmap {'кот': (3, {'мышь': 1, 'пёс': 2})}\n"
        "int 42\n"
        "end\n";
    // AsUtf8 turns the expected text into UTF-8 for comparison with the script's output.
    EXPECT_EQ(output, AsUtf8(expected));
}

}  // namespace

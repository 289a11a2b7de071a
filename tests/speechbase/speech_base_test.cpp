// The speech-base dictionaries and speakers: state texts, memory estimates
// and the list files, byte for byte and read back by a reader written apart
// from this code.

#include "speechbase/speech_base.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void AppendInt(Bytes& bytes, std::int32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void AppendText(Bytes& bytes, const std::string& text) {
    AppendInt(bytes, static_cast<std::int32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

template <class List>
void Save(const List& list, const std::string& path) {
    Serializer out(path, true);
    list.Write(out);
    out.Close();
}

template <class List>
void Load(List& list, const std::string& path) {
    Serializer in(path, false);
    list.Read(in);
}

SpeechDictList SampleDicts() {
    SpeechDictList list;
    list.name = "цифры";
    auto dict = std::make_unique<SpeechBaseDict>();
    dict->name = "d";
    // Inserted out of order: the file holds them in byte order, "я" last.
    dict->words["я"] = {};
    dict->words["b"] = {"b0.wav", "b1.wav"};
    dict->words["a"] = {};
    list.dicts.push_back(std::move(dict));
    list.dicts.push_back(std::make_unique<SpeechBaseDict>());
    return list;
}

SpeechBaseDictorList SampleSpeakers() {
    SpeechBaseDictorList list;
    list.name = "L";
    auto speaker = std::make_unique<SpeechBaseDictor>();
    speaker->words = {"w1", "w2"};
    speaker->nickname = "nick";
    speaker->name = "Иван";
    speaker->surname = "S";
    speaker->patronymic = "P";
    speaker->nationality = "N";
    speaker->birthplace = "B";
    speaker->education = "E";
    speaker->sex = "мужской";
    speaker->age = -7;
    speaker->microphone = "M";
    speaker->soundCard = "C";
    list.speakers.push_back(std::move(speaker));
    list.speakers.push_back(std::make_unique<SpeechBaseDictor>());
    return list;
}

TEST(SpeechBaseTest, StateTextsAndEstimates) {
    SpeechDictList dicts = SampleDicts();
    std::vector<std::string> lines = {"left over"};
    dicts.dicts[0]->Info(lines);
    // "d" + "a" + "b" + two references of 6 + "я".
    EXPECT_EQ(AsUtf8(lines), AsUtf8(std::vector<std::string>{
                                 "объект словаря речевой базы, имя - d", "загружено 16 байт",
                                 "количество слов: 3", "количество ссылок на файлы: 2"}));
    dicts.Info(lines);
    EXPECT_EQ(AsUtf8(lines),
              AsUtf8(std::vector<std::string>{"объект списка словарей речевой базы, имя - цифры",
                                              "загружено 21 байт", "количество словарей: 2",
                                              "количество слов: 3"}));
    std::vector<std::string> cells;
    dicts.GridRow(cells);
    EXPECT_EQ(AsUtf8(cells), AsUtf8(std::vector<std::string>{"цифры", "2", "3"}));

    SpeechBaseDictor fresh;
    fresh.name = "Пётр";
    fresh.Info(lines);
    EXPECT_EQ(
        AsUtf8(lines),
        AsUtf8(std::vector<std::string>{
            "объект диктора речевой базы, имя - Пётр", "загружено 8 байт", "диктор - Пётр",
            "количество слов этого диктора: 0", " имя диктора -  Пётр", " фамилия диктора -  ",
            " отчество диктора -  ", " национальность диктора -  ", " место рождения диктора -  ",
            " пол диктора -  ", " возраст диктора -  0", " микрофон -  ", " звуковая плата -  "}));
    const SpeechBaseDictorList speakers = SampleSpeakers();
    // Words 4, nickname 4, first name 4, seven one-letter texts, the sex 7,
    // the age 4; the empty speaker 4.
    EXPECT_EQ(speakers.speakers[0]->MemorySize(), 4 + 4 + 4 + 7 + 7 + 4);
    speakers.Info(lines);
    EXPECT_EQ(AsUtf8(lines),
              AsUtf8(std::vector<std::string>{"объект списка дикторов речевой базы, имя - L",
                                              "загружено 35 байт", "количество дикторов: 2",
                                              "количество слов: 2"}));
}

TEST(SpeechBaseTest, ListFilesHoldTheRecordsByteForByteAndComeBackWhole) {
    TempDir dir;
    const std::string dictPath = dir / "d.sdl";
    Save(SampleDicts(), dictPath);
    Bytes expected;
    AppendText(expected, "цифры");
    AppendInt(expected, 2);
    AppendText(expected, "d");
    AppendInt(expected, 3);
    for (const std::string word : {"a", "b", "я"}) {
        AppendText(expected, word);
        AppendInt(expected, word == "b" ? 2 : 0);
        if (word == "b") {
            AppendText(expected, "b0.wav");
            AppendText(expected, "b1.wav");
        }
    }
    AppendText(expected, "");
    AppendInt(expected, 0);
    EXPECT_EQ(FileBytes(dictPath), expected);

    SpeechDictList dicts;
    dicts.dicts.push_back(std::make_unique<SpeechBaseDict>());  // replaced by the read
    Load(dicts, dictPath);
    ASSERT_EQ(dicts.dicts.size(), 2u);
    EXPECT_EQ(dicts.dicts[0]->words, SampleDicts().dicts[0]->words);
    const std::string again = dir / "again.sdl";
    Save(dicts, again);
    EXPECT_EQ(FileBytes(again), expected);

    const std::string speakerPath = dir / "s.sdr";
    Save(SampleSpeakers(), speakerPath);
    const Bytes speakerBytes = FileBytes(speakerPath);
    // The empty speaker is the last 48 bytes: ten texts of length 0, no
    // words and the age, all zero.
    ASSERT_GT(speakerBytes.size(), 48u);
    EXPECT_EQ(Bytes(speakerBytes.end() - 48, speakerBytes.end()), Bytes(48, 0));
    SpeechBaseDictorList speakers;
    Load(speakers, speakerPath);
    Save(speakers, again);
    EXPECT_EQ(FileBytes(again), speakerBytes);
    ASSERT_EQ(speakers.speakers.size(), 2u);
    EXPECT_EQ(speakers.speakers[0]->education, "E");
    EXPECT_EQ(speakers.speakers[0]->age, -7);
}

// Every truncation of a good file fails to read, and so does a count that
// the file cannot hold.
TEST(SpeechBaseTest, DamagedFilesAreRefused) {
    TempDir dir;
    const std::string good = dir / "good";
    const std::string bad = dir / "bad";
    const auto refused = [&](auto list, const Bytes& bytes) {
        WriteBytes(bad, bytes);
        return FailureOf([&] { Load(list, bad); }) != "no failure";
    };
    Save(SampleDicts(), good);
    Bytes bytes = FileBytes(good);
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_TRUE(refused(SpeechDictList{}, Bytes(bytes.begin(), bytes.begin() + n))) << n;
    bytes[4 + 5 + 3] = 0x7f;  // the high byte of the number of dictionaries
    EXPECT_TRUE(refused(SpeechDictList{}, bytes));

    Save(SampleSpeakers(), good);
    bytes = FileBytes(good);
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_TRUE(refused(SpeechBaseDictorList{}, Bytes(bytes.begin(), bytes.begin() + n))) << n;
}

// The speaker file as Python's `struct` reads it: the nickname before the
// words, the age the only integer.
TEST(SpeechBaseTest, AnIndependentReaderDecodesASpeakerFile) {
    if (std::system("python3 -c '' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is missing";
    TempDir dir;
    const std::string file = dir / "s.sdr";
    Save(SampleSpeakers(), file);
    std::string kinds = "string int";
    for (int i = 0; i < 2; ++i)
        kinds +=
            " string strings string string string string string string string int string string";
    const std::string command = std::string("python3 '") + TAMR_TEST_DATA +
                                "/../console/serializer_reader.py' '" + file + "' " + kinds +
                                " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        output.append(chunk, n);
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_EQ(
        output,
        AsUtf8("string 'L'\nint 2\n"
               "string 'nick'\nstrings ['w1', 'w2']\nstring 'Иван'\nstring 'S'\nstring 'P'\n"
               "string 'N'\nstring 'B'\nstring 'E'\nstring 'мужской'\nint -7\nstring 'M'\n"
               "string 'C'\n"
               "string ''\nstrings []\nstring ''\nstring ''\nstring ''\nstring ''\nstring ''\n"
               "string ''\nstring ''\nint 0\nstring ''\nstring ''\nend\n"));
}

}  // namespace

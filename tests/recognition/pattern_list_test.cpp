#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "console/serializer.h"
#include "recognition/fv_pattern.h"
#include "recognition/hmm.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

Lines Utf8(const Lines& lines) { return AsUtf8(lines); }

// A pattern of `frames` vectors of `dimension` floats.
std::unique_ptr<FVPattern> Pattern(const std::string& word, std::size_t frames,
                                   std::size_t dimension) {
    auto pattern = std::make_unique<FVPattern>();
    pattern->word = word;
    pattern->vectors.assign(frames, std::vector<float>(dimension, 0.5f));
    return pattern;
}

TEST(FVPattern, StateLines) {
    // Two-letter word, three-letter algorithm, no speaker or file, 10 x 20
    // floats: 2 + 3 + 16 + 800 bytes.
    auto made = Pattern("ab", 10, 20);
    made->algorithm = "abc";
    made->computeMs = 12;
    made->predictedMs = 40;
    made->complexityDegree = 2.5f;
    made->complexityCoefficient = 0.0000123456789f;
    EXPECT_EQ(made->MemorySize(), 821);
    EXPECT_EQ(
        InfoOf(*made),
        Utf8({"объект эталона слова, слово - ab", "выгружен из памяти", "загружено 821 байт",
              "алгоритм получения: abc", "количество ВП эталона: 10", "диктор -не определен",
              "файл -не определен", "время получения: 12 миллисекунд",
              "предсказанное время получения: 40 миллисекунд", "степень полинома сложности: 2.5",
              "коэффициент полинома сложности: 1.2346e-05"}));

    // A pattern made from a word: its algorithm spans several lines in one
    // element; the speaker and file stand right after the hyphen.
    FVPattern fromWord;
    fromWord.word = "да";
    fromWord.loaded = true;
    fromWord.algorithm = "Эталон: слово 1\nвекторы признаков";
    fromWord.speaker = "d07";
    fromWord.file = "c:\\rec\\a.wav";
    const Lines lines = InfoOf(fromWord);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[1], AsUtf8("загружен"));
    EXPECT_EQ(lines[3], AsUtf8("алгоритм получения: Эталон: слово 1\nвекторы признаков"));
    EXPECT_EQ(lines[5], AsUtf8("диктор -d07"));
    EXPECT_EQ(lines[6], AsUtf8("файл -c:\\rec\\a.wav"));
    EXPECT_EQ(lines[9], AsUtf8("степень полинома сложности: 0"));
}

TEST(FVPattern, ClearUnloadsAndEmptiesTheVectorsOnly) {
    auto pattern = Pattern("w", 3, 2);
    pattern->loaded = true;
    pattern->algorithm = "a";
    pattern->speaker = "s";
    pattern->computeMs = 9;
    pattern->complexityCoefficient = 1.5f;
    pattern->Clear();
    EXPECT_FALSE(pattern->loaded);
    EXPECT_TRUE(pattern->vectors.empty());
    EXPECT_EQ(pattern->word, "w");
    EXPECT_EQ(pattern->algorithm, "a");
    EXPECT_EQ(pattern->speaker, "s");
    EXPECT_EQ(pattern->computeMs, 9);
    EXPECT_EQ(pattern->complexityCoefficient, 1.5f);
}

TEST(HMM, StateLinesAndMemory) {
    HMM model;
    model.name = "да";
    model.algorithm = "HTK";
    model.states = {-1, 0, 1, -1};
    // A ragged matrix: the memory counts it as rows by rows all the same.
    model.transitions = {{0.0f, 1.0f}, {0.0f, 0.6f, 0.4f}, {}, {0.00001f}};
    // 2 + 3 + 4 * 4 * 4 + 4 * 4
    EXPECT_EQ(model.MemorySize(), 85);
    EXPECT_EQ(InfoOf(model),
              Utf8({"объект HMM, имя - да", "загружено 85 байт", "алгоритм получения: HTK",
                    "количество состояний: 4", "состояния: -1.0.1.-1.",
                    "матрица переходов: ", "0    1    ", "0    0.6000000238    0.400000006    ", "",
                    "9.999999747e-06    "}));

    HMM empty;
    EXPECT_EQ(InfoOf(empty), Utf8({"объект HMM, имя - ", "загружено 0 байт",
                                   "алгоритм получения: ", "количество состояний: 0",
                                   "состояния: ", "матрица переходов: "}));

    model.Clear();
    EXPECT_TRUE(model.name.empty() && model.algorithm.empty() && model.states.empty() &&
                model.transitions.empty());
}

TEST(TranscriptionPattern, StateLinesOfAPatternListTranscription) {
    TranscriptionPattern transcription;
    transcription.name = "один";
    transcription.history = "словарь";
    transcription.allophones = {{3, 14, 2}, {7}};
    EXPECT_EQ(InfoOf(transcription),
              Utf8({"объект транскрипции, имя - один", "загружено 27 байт",
                    "алгоритм получения: словарь", "количество аллофонов: 2", "[3.14.2][7]"}));
    transcription.allophones.clear();
    EXPECT_EQ(InfoOf(transcription).back(), "");
}

// A list with two patterns, one model and one transcription.
std::unique_ptr<FVPatternList> SmallList() {
    auto list = std::make_unique<FVPatternList>();
    list->name = "цифры";
    auto first = Pattern("ноль", 2, 3);
    first->speaker = "d07";
    list->patterns.push_back(std::move(first));
    list->patterns.push_back(Pattern("один", 1, 3));
    auto model = std::make_unique<HMM>();
    model->name = "два";
    model->states = {-1, 0, -1};
    model->transitions = {{0, 1, 0}, {0, 0.5f, 0.5f}, {0, 0, 0}};
    list->models.push_back(std::move(model));
    auto transcription = std::make_unique<TranscriptionPattern>();
    transcription->name = "три";
    transcription->allophones = {{1, 2}};
    list->transcriptions.push_back(std::move(transcription));
    return list;
}

TEST(FVPatternList, StateLinesMemoryAndGridRow) {
    FVPatternList empty;
    Lines lines;
    empty.Info(lines);
    EXPECT_EQ(AsUtf8(lines),
              Utf8({"в списке находится 0 эталонов", "в списке находится 0 моделей слов из HMM",
                    "в списке находится 0 транскрипций слов"}));

    const auto list = SmallList();
    lines.clear();
    list->Info(lines);
    EXPECT_EQ(AsUtf8(lines), Utf8({"в списке находится 2 эталонов", "0 ноль d07", "1 один ",
                                   "в списке находится 1 моделей слов из HMM", "0 два",
                                   "в списке находится 1 транскрипций слов", "0 три"}));

    // Patterns (4+3+16+24=47, 4+16+12=32), model (3+36+12=51), transcription
    // (3+8=11) and the name (5).
    EXPECT_EQ(list->MemorySize(), 47 + 32 + 51 + 11 + 5);
    std::vector<std::string> cells{"before"};
    list->GridRow(cells);
    EXPECT_EQ(AsUtf8(cells), Utf8({"before", "цифры", "2", "146"}));
}

// The bytes of a stream, built value by value as the file stores them.
struct Image {
    Bytes bytes;

    std::size_t Mark() const { return bytes.size(); }
    void Int(std::int32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> shift));
    }
    void Float(float value) { Int(std::bit_cast<std::int32_t>(value)); }
    void Text(const std::string& text) {
        Int(static_cast<std::int32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    void Patch(std::size_t at, std::int32_t value) {
        Image patch;
        patch.Int(value);
        std::copy(patch.bytes.begin(), patch.bytes.end(), bytes.begin() + at);
    }
};

class PatternListFileTest : public ::testing::Test {
  protected:
    void Save(const FVPatternList& list, const std::string& name) {
        Serializer stream(dir / name, true);
        list.Write(stream);
        stream.Close();
    }
    std::unique_ptr<FVPatternList> Load(const Bytes& bytes) {
        WriteBytes(dir / "in.ptl", bytes);
        auto list = std::make_unique<FVPatternList>();
        Serializer stream(dir / "in.ptl", false);
        list->Read(stream);
        return list;
    }

    TempDir dir;
};

TEST_F(PatternListFileTest, LayoutOfEveryRecord) {
    FVPatternList list;
    list.name = "L";
    auto pattern = Pattern("w", 1, 2);
    pattern->vectors[0] = {0.5f, -1.0f};
    pattern->loaded = true;
    pattern->algorithm = "alg";
    pattern->computeMs = 5;
    pattern->predictedMs = 6;
    pattern->complexityDegree = 1.5f;
    pattern->complexityCoefficient = 2.0f;
    pattern->speaker = "s";
    pattern->file = "f";
    list.patterns.push_back(std::move(pattern));
    auto model = std::make_unique<HMM>();
    model->name = "m";
    model->algorithm = "a";
    model->states = {-1, 0};
    model->transitions = {{0.25f}};
    list.models.push_back(std::move(model));
    auto transcription = std::make_unique<TranscriptionPattern>();
    transcription->name = "t";
    transcription->history = "h";
    transcription->allophones = {{3, 14}};
    list.transcriptions.push_back(std::move(transcription));

    Image image;
    image.Text("L");
    image.Int(1);
    image.Text("w");
    image.Int(1);
    image.Text("alg");
    image.Int(5);
    image.Int(6);
    image.Float(1.5f);
    image.Float(2.0f);
    image.Text("s");
    image.Text("f");
    const std::size_t vectorCount = image.Mark();
    image.Int(1);
    image.Int(2);
    image.Float(0.5f);
    image.Float(-1.0f);
    const std::size_t modelCount = image.Mark();
    image.Int(1);
    image.Text("m");
    image.Text("a");
    const std::size_t stateCount = image.Mark();
    image.Int(2);
    image.Int(-1);
    image.Int(0);
    image.Int(1);
    image.Int(1);
    image.Float(0.25f);
    const std::size_t transcriptionCount = image.Mark();
    image.Int(1);
    image.Text("t");
    image.Text("h");
    image.Int(1);
    image.Int(2);
    image.Int(3);
    image.Int(14);

    Save(list, "list.ptl");
    EXPECT_EQ(FileBytes(dir / "list.ptl"), image.bytes);

    const auto read = Load(image.bytes);
    EXPECT_EQ(read->name, "L");
    ASSERT_EQ(read->patterns.size(), 1u);
    const FVPattern& p = *read->patterns[0];
    EXPECT_TRUE(p.loaded);
    EXPECT_EQ(p.word + p.algorithm + p.speaker + p.file, "walgsf");
    EXPECT_EQ(p.computeMs, 5);
    EXPECT_EQ(p.predictedMs, 6);
    EXPECT_EQ(p.complexityDegree, 1.5f);
    EXPECT_EQ(p.complexityCoefficient, 2.0f);
    EXPECT_EQ(p.vectors, (FloatTable{{0.5f, -1.0f}}));
    ASSERT_EQ(read->models.size(), 1u);
    EXPECT_EQ(read->models[0]->states, (std::vector<std::int32_t>{-1, 0}));
    EXPECT_EQ(read->models[0]->transitions, (FloatTable{{0.25f}}));
    ASSERT_EQ(read->transcriptions.size(), 1u);
    EXPECT_EQ(read->transcriptions[0]->allophones, (IntTable{{3, 14}}));

    // Every cut of the file, inside any record, is refused; the first line of
    // the failure is the file's name.
    const std::string in = dir / "in.ptl";
    for (std::size_t size = 0; size < image.bytes.size(); ++size) {
        const Bytes cut(image.bytes.begin(),
                        image.bytes.begin() + static_cast<std::ptrdiff_t>(size));
        const std::string failure = FailureOf([&] { Load(cut); });
        EXPECT_EQ(failure.substr(0, failure.find('\n')), in) << size;
    }
    // Counts the rest of the file (135 bytes) cannot hold, a negative text
    // length and numbers that are not finite, each named on the second line.
    const auto bits = [](float value) { return std::bit_cast<std::int32_t>(value); };
    const float infinity = std::numeric_limits<float>::infinity();
    const std::size_t patternCount = 5;
    const std::size_t wordLength = 9;
    const std::size_t firstFloat = vectorCount + 8;
    const std::size_t transition = transcriptionCount - 4;
    const struct {
        std::size_t at;
        std::int32_t value;
        std::string reason;
    } damages[] = {
        {patternCount, 0x7fffffff,
         "байт 5: число элементов 2147483647 (не менее 4 байт каждый) больше остатка файла, "
         "126 байт"},
        {vectorCount, 1000,
         "байт 51: число элементов 1000 (не менее 4 байт каждый) больше остатка файла, 80 байт"},
        {modelCount, 0x40000000,
         "байт 67: число элементов 1073741824 (не менее 4 байт каждый) больше остатка файла, "
         "64 байта"},
        {stateCount, 0x7fffffff,
         "байт 81: число элементов 2147483647 (не менее 4 байт каждый) больше остатка файла, "
         "50 байт"},
        {transcriptionCount, 100,
         "байт 105: число элементов 100 (не менее 4 байт каждый) больше остатка файла, 26 байт"},
        {wordLength, -1, "байт 9: длина текста -1 отрицательна"},
        {firstFloat, bits(std::numeric_limits<float>::quiet_NaN()),
         "байт 59: значение nan, ожидалось конечное число"},
        {firstFloat + 4, bits(-infinity), "байт 63: значение -inf, ожидалось конечное число"},
        {transition, bits(infinity), "байт 101: значение inf, ожидалось конечное число"},
    };
    ASSERT_EQ(image.bytes.size(), 135u);
    for (const auto& damage : damages) {
        Image damaged = image;
        damaged.Patch(damage.at, damage.value);
        EXPECT_EQ(FailureOf([&] { Load(damaged.bytes); }), in + "\n" + damage.reason) << damage.at;
    }
}

TEST_F(PatternListFileTest, RestoredListWritesTheSameBytes) {
    auto list = SmallList();
    list->patterns[0]->algorithm = "Эталон:\nслово 0";
    list->patterns[0]->file = "c:\\a b.wav";
    list->patterns[1]->loaded = true;
    list->patterns[1]->complexityCoefficient = -3.25e-7f;
    list->models[0]->algorithm = "hmm";
    list->transcriptions[0]->allophones.push_back({});
    Save(*list, "a.ptl");

    // Reading replaces what the list held.
    FVPatternList read;
    read.name = "old";
    read.patterns.push_back(Pattern("x", 1, 1));
    {
        Serializer stream(dir / "a.ptl", false);
        read.Read(stream);
    }
    EXPECT_EQ(read.patterns.size(), 2u);
    Save(read, "b.ptl");
    EXPECT_EQ(FileBytes(dir / "b.ptl"), FileBytes(dir / "a.ptl"));
    EXPECT_EQ(InfoOf(*read.patterns[0]), InfoOf(*list->patterns[0]));
    EXPECT_EQ(InfoOf(*read.patterns[1]), InfoOf(*list->patterns[1]));
    EXPECT_EQ(InfoOf(*read.models[0]), InfoOf(*list->models[0]));
    EXPECT_EQ(InfoOf(*read.transcriptions[0]), InfoOf(*list->transcriptions[0]));
}

}  // namespace

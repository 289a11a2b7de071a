#include "speech/speech_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "speech/speech_file_list.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;

Lines Utf8(const Lines& lines) { return AsUtf8(lines); }

TEST(SpeechFile, ClearKeepsNameTagCostAndAge) {
    SpeechFile file;
    file.name = "n";
    file.tag = {16, 22050, 16, 22050, "a.wav"};
    file.loaded = true;
    file.rawBytes = {1, 2};
    file.samples = {1.0f};
    file.formats = {1, 2};
    file.history = "h";
    file.computeMs = 5;
    file.complexityDegree = 1.5f;
    file.dictor = "d";
    file.dictorGender = "g";
    file.soundcard = "s";
    file.dictorAge = 30;
    file.words = {"w"};
    file.diffs.push_back(std::make_unique<DiffSpeech>());
    file.sequences.push_back(std::make_unique<EventSequence>());
    file.Clear();
    EXPECT_FALSE(file.loaded);
    EXPECT_EQ(file.rawByteCount(), 0);
    EXPECT_TRUE(file.samples.empty() && file.formats.empty() && file.history.empty());
    EXPECT_TRUE(file.dictor.empty() && file.dictorGender.empty() && file.soundcard.empty());
    EXPECT_TRUE(file.words.empty() && file.diffs.empty() && file.sequences.empty());
    EXPECT_EQ(file.name, "n");
    EXPECT_EQ(file.tag.attachedFile, "a.wav");
    EXPECT_EQ(file.tag.bitsPerSample, 16);
    EXPECT_EQ(file.computeMs, 5);
    EXPECT_EQ(file.complexityDegree, 1.5f);
    EXPECT_EQ(file.dictorAge, 30);
}

TEST(SpeechFile, UnloadKeepsDataOfUnloadedObjects) {
    Spectrum spectrum;
    spectrum.amplitudeFrames = {{1.0f}};
    spectrum.types = {2};
    spectrum.Unload();
    EXPECT_EQ(spectrum.amplitudeFrames.size(), 1u);
    EXPECT_TRUE(spectrum.types.empty());
    spectrum.loaded = true;
    spectrum.Unload();
    EXPECT_TRUE(spectrum.amplitudeFrames.empty());

    WordBorders borders;
    borders.loaded = true;
    borders.attached = true;
    borders.wordBorders = {{1, 2}};
    borders.Unload();
    EXPECT_FALSE(borders.attached);
    EXPECT_TRUE(borders.wordBorders.empty());

    FractalDimension fracdim;
    fracdim.name = "f";
    fracdim.step = 3;
    fracdim.values = {1.0f};
    fracdim.history = "h";
    fracdim.Clear();
    EXPECT_EQ(fracdim.name, "f");
    EXPECT_EQ(fracdim.step, 3);
    EXPECT_TRUE(fracdim.values.empty() && fracdim.history.empty());

    TranscriptionPattern transcription;
    transcription.name = "t";
    transcription.allophones = {{1}};
    transcription.Clear();
    EXPECT_TRUE(transcription.name.empty() && transcription.allophones.empty());
}

TEST(StateTexts, SpeechFile) {
    SpeechFile file;
    file.name = "x";
    EXPECT_EQ(
        InfoOf(file),
        Utf8({"объект звукового файла, имя - x", "выгружен из памяти", "загружено 13 байт",
              "приписанный файл-", "алгоритм получения: ",
              "диктор, речь которого в файле-не определен", "бит в отсчете - 0,отсчетов в с. - 0",
              "такие типы буферов есть:", "слова в файле:", "время конвертирования: 0 миллисекунд",
              "предсказанное время конвертирования: 0 миллисекунд", "степень полинома сложности: 0",
              "коэффициент полинома сложности: 0"}));

    file.loaded = true;
    file.tag = {16, 22050, 0, 0, "a.wav"};
    file.rawBytes.resize(10);
    file.samples.resize(5);
    file.formats = {2, 1, 7};
    file.dictor = "d07";
    file.words = {"да", "нет"};
    file.history = "загружен из PCM WAV файла\n";
    file.complexityDegree = 1.234567f;
    file.complexityCoefficient = 123456.0f;
    auto diff = std::make_unique<DiffSpeech>();
    diff->values.resize(3);
    file.diffs.push_back(std::move(diff));
    // Samples, raw bytes, name, history, speaker, words, formats, the
    // constant, and the diff's estimate.
    EXPECT_EQ(file.MemorySize(), 20 + 10 + 1 + 26 + 3 + 5 + 12 + 12 + 32);
    EXPECT_EQ(
        InfoOf(file),
        Utf8({"объект звукового файла, имя - x", "загружен", "загружено 121 байт",
              "приписанный файл-a.wav", "алгоритм получения: загружен из PCM WAV файла\n",
              "диктор, речь которого в файле-d07", "бит в отсчете - 16,отсчетов в с. - 22050",
              "такие типы буферов есть:", "1. WAV PCM ", "2. вектор сэмплов", "7",
              "слова в файле:", "1. да", "2. нет", "время конвертирования: 0 миллисекунд",
              "предсказанное время конвертирования: 0 миллисекунд",
              "степень полинома сложности: 1.2346", "коэффициент полинома сложности: 1.2346e+05"}));
}

TEST(StateTexts, StageObjects) {
    WordBorders borders;
    borders.name = "b";
    borders.loaded = true;
    borders.wordBorders = {{100, 250}, {300, 420}};
    EXPECT_EQ(
        InfoOf(borders),
        Utf8({"подобъект границы слов", "имя: b", "алгоритм получения: ", "загружен в память",
              "занимает в ОЗУ 29 байт", "границы слов в отсчетах относительно начала",
              "границы: 100-250 длина: 150", "границы: 300-420 длина: 120",
              "границы речи в отсчетах относительно начала", "время вычисления: 0 миллисекунд",
              "предсказанное время вычисления: 0 миллисекунд", "степень полинома сложности: 0",
              "коэффициент полинома сложности: 0"}));

    Feature feature;
    feature.name = "f";
    feature.vectors = {{1, 2}, {3}};
    feature.types = {1, 5};
    const Lines featureLines = InfoOf(feature);
    ASSERT_EQ(featureLines.size(), 12u);
    EXPECT_EQ(featureLines[0], AsUtf8("подобъект вектор признаков"));
    EXPECT_EQ(featureLines[4], AsUtf8("занимает в ОЗУ 45 байт"));  // 12 + 1 + 8 + 24
    EXPECT_EQ(featureLines[5], AsUtf8("такие типы векторов признаков есть:"));
    EXPECT_EQ(featureLines[6].substr(0, 3), "1. ");
    EXPECT_EQ(featureLines[7].substr(0, 3), "5. ");

    Hypothesis hypothesis;
    hypothesis.name = "h";
    hypothesis.complexityDegree = 0.1234567891f;
    Assumpt a;
    a.word = "да";
    a.dictor = "d";
    a.file = "f.wav";
    a.wordBegin = 10;
    a.wordEnd = 20;
    a.weight = 1.5f;
    a.patternHistory = "p";
    a.trajectory.resize(2);
    a.distanceMatrix = {{1, 2, 3}, {4, 5, 6}};
    hypothesis.wordHypotheses = {{a}};
    // 20 + (2 + 1 + 1 + 5 + 20 + 32 + 24) + 1 + 0 + 4
    EXPECT_EQ(hypothesis.MemorySize(), 110);
    EXPECT_EQ(
        InfoOf(hypothesis),
        Utf8({"подобъект гипотезы распознавания", "имя: h", "алгоритм получения реализации: ",
              "выгружен из памяти", "занимает в ОЗУ 110 байт", "гипотезы слов относительно начала:",
              "гипотеза для 0 слова: \"да\", вес: 1.5 эталон: p", "время вычисления: 0 миллисекунд",
              "предсказанное время вычисления: 0 миллисекунд",
              "степень полинома сложности: 0.123456791", "коэффициент полинома сложности: 0",
              "гипотезы:", "гипотеза для 0 слова: \"да\"[10-20], вес: 1.5 диктор: d файл: f.wav"}));

    EventSequence sequence;
    sequence.name = "s";
    sequence.events = {{1, 100}, {2, 200}};
    EXPECT_EQ(InfoOf(sequence), Utf8({"подобъект последовательности событий", "имя: s",
                                      "алгоритм получения: ", "занимает в ОЗУ 1 байт",
                                      "пары номер события:номер отсчета:", "1:100", "2:200"}));

    TranscriptionPattern transcription;
    transcription.name = "t";
    transcription.allophones = {{3, 14, 2}, {7}};
    EXPECT_EQ(InfoOf(transcription),
              Utf8({"объект транскрипции, имя - t", "загружено 17 байт",
                    "алгоритм получения: ", "количество аллофонов: 2", "[3.14.2][7]"}));

    FractalDimension fracdim;
    fracdim.name = "fd";
    fracdim.step = 10;
    fracdim.window = 20;
    EXPECT_EQ(InfoOf(fracdim),
              Utf8({"объект фрактальной размерности, имя - fd", "алгоритм получения: ",
                    "загружено 26 байт", "всего 26 байт", "шаг вычисления: 10 отсчетов",
                    "окно вычисления: 20 отсчетов", "время вычисления: 0 миллисекунд",
                    "предсказанное время вычисления: 0 миллисекунд",
                    "степень полинома сложности: 0", "коэффициент полинома сложности: 0"}));
}

TEST(StateTexts, ListPlanAndReport) {
    SpeechFileList list;
    Lines lines;
    list.Info(lines);
    EXPECT_EQ(AsUtf8(lines),
              Utf8({"в списке находится 0 файлов со звуком", "в списке находится 0 планов отчетов",
                    "в списке находится 0 отчетов"}));

    ReportPlan plan;
    plan.name = "p";
    plan.created = {2, 5, 9, 6, 2, 104, 6, 65, 0};
    plan.stageReports = {"a", "b"};
    lines.clear();
    plan.Info(lines);
    EXPECT_EQ(AsUtf8(lines),
              Utf8({"План выполнения отчетов: p", "Создан: Sat Mar 06 09:05:02 2004\n",
                    "Отчеты этапа обработки:", "0. a", "1. b", "Производные отчеты:"}));
    EXPECT_EQ(plan.MemorySize(), 1 + 36 + 2);

    Report report;
    report.name = "r";
    report.created = plan.created;
    report.lines = {"abc"};
    lines.clear();
    report.Info(lines);
    EXPECT_EQ(AsUtf8(lines),
              Utf8({"План выполнения отчетов: r", "Создан: Sat Mar 06 09:05:02 2004\n",
                    "не сгенерирован", "всего 0 элементов"}));
    report.items.resize(2);
    EXPECT_EQ(report.MemorySize(), 1 + 36 + 3 + 96);

    list.files.push_back(std::make_unique<SpeechFile>());
    list.files[0]->name = "f";
    list.files[0]->tag.attachedFile = "a.wav";
    list.plans.push_back(std::make_unique<ReportPlan>(plan));
    list.name = "L";
    std::vector<std::string> cells;
    list.GridRow(cells);
    EXPECT_EQ(cells, (std::vector<std::string>{"L", "1", std::to_string(13 + 39)}));
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "console/failure.h"
#include "console/serializer.h"
#include "speech/speech_file_list.h"
#include "speech_file_snapshot.h"
#include "support/text.h"
#include "temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A list holding one file with an object of every kind, each with data, a
// plain file, a report plan and a report.
std::unique_ptr<SpeechFileList> FullList() {
    auto list = std::make_unique<SpeechFileList>();
    list->name = "список";
    auto file = std::make_unique<SpeechFile>();
    file->name = "f0";
    file->tag = {16, 22050, 16, 22050, "c:\\rec\\a.wav"};
    file->loaded = true;
    file->history = "загружен из PCM WAV файла\n";
    file->computeMs = 3;
    file->predictedMs = 4;
    file->complexityDegree = 1.5f;
    file->complexityCoefficient = 0.25f;
    file->dictor = "d07";
    file->dictorBirthplace = " Нижний Новгород";
    file->dictorAge = 30;
    file->microphone = "mic";
    file->words = {"да", "нет"};
    file->rawBytes = {1, 2, 3, 4, 5};
    file->samples = {513.0f, -1.0f};
    file->formats = {1, 2};

    auto diff = std::make_unique<DiffSpeech>();
    diff->name = "d";
    diff->loaded = true;
    diff->values = {1.5f, -2.5f};
    diff->computeMs = 7;
    file->diffs.push_back(std::move(diff));
    auto energy = std::make_unique<CommonEnergy>();
    energy->name = "e";
    energy->step = 66;
    energy->window = 128;
    energy->values = {9.0f};
    file->energies.push_back(std::move(energy));
    auto zero = std::make_unique<ZeroCross>();
    zero->step = 5;
    zero->values = {0.5f};
    file->zeroCrosses.push_back(std::move(zero));
    auto borders = std::make_unique<WordBorders>();
    borders->name = "attached_info";
    borders->loaded = true;
    borders->attached = true;
    borders->wordBorders = {{1200, 5400}, {8000, 11000}};
    borders->speechBorders = {{1000, 12000}};
    borders->predictedMs = 9;
    file->borders.push_back(std::move(borders));
    auto spectrum = std::make_unique<Spectrum>();
    spectrum->loaded = true;
    spectrum->complexFrames = {{{1, 2}, {3, 4}}, {{5}, {}}};
    spectrum->amplitudeFrames = {{1, 2, 3}};
    spectrum->logFrames = {{4}};
    spectrum->normMaxFrames = {{5}, {6}};
    spectrum->normWordFrames = {{7}};
    spectrum->types = {1, 2, 5};
    spectrum->step = 220;
    spectrum->windowPower = 9;
    file->spectra.push_back(std::move(spectrum));
    auto feature = std::make_unique<Feature>();
    feature->vectors = {{1, 2}};
    feature->normMaxVectors = {{3}};
    feature->normWordVectors = {{4}};
    feature->types = {1, 5, 6};
    feature->step = 220;
    file->features.push_back(std::move(feature));
    auto hypothesis = std::make_unique<Hypothesis>();
    hypothesis->loaded = true;
    hypothesis->step = 220;
    std::vector<Assumpt> word;
    for (int points : {2, 3, 4}) {
        Assumpt a;
        a.word = "да";
        a.patternIndex = points;
        a.extra = -points;
        a.weight = 0.5f * points;
        a.trajectory.resize(static_cast<std::size_t>(points));
        a.trajectory[0].congruences = {Congruence{{1, 2, 3}}};
        a.distanceMatrix = {{1, 2}};
        a.dtwMatrix = {{3}, {4}};
        word.push_back(a);
    }
    hypothesis->wordHypotheses = {word, {}};
    file->hypotheses.push_back(std::move(hypothesis));
    auto fracdim = std::make_unique<FractalDimension>();
    fracdim->name = "fd";
    fracdim->values = {1.25f};
    fracdim->step = 10;
    fracdim->window = 20;
    file->fracdims.push_back(std::move(fracdim));
    auto transcription = std::make_unique<TranscriptionPattern>();
    transcription->name = "t";
    transcription->allophones = {{3, 14}, {}};
    file->transcriptions.push_back(std::move(transcription));
    auto sequence = std::make_unique<EventSequence>();
    sequence->events = {{1, 100}};
    file->sequences.push_back(std::move(sequence));
    list->files.push_back(std::move(file));
    list->files.push_back(std::make_unique<SpeechFile>());

    auto plan = std::make_unique<ReportPlan>();
    plan->name = "plan";
    plan->stageReports = {"a"};
    plan->derivedReports = {"b", "c"};
    list->plans.push_back(std::move(plan));
    auto report = std::make_unique<Report>();
    report->name = "report";
    report->lines = {"line"};
    report->items = {{"text", 3, 10, true, 20, -1}};
    list->reports.push_back(std::move(report));
    return list;
}

void Save(const SpeechFileList& list, const std::string& path) {
    Serializer stream(path, true);
    list.Write(stream);
    stream.Close();
}

std::unique_ptr<SpeechFileList> Restore(const std::string& path) {
    auto list = std::make_unique<SpeechFileList>();
    Serializer stream(path, false);
    list->Read(stream);
    return list;
}

TEST(SpeechListStream, EmptyListIs18Bytes) {
    TempDir dir;
    SpeechFileList list;
    list.name = "ab";
    Save(list, dir / "empty.spl");
    EXPECT_EQ(FileBytes(dir / "empty.spl"),
              (Bytes{2, 0, 0, 0, 'a', 'b', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(SpeechListStream, PlainSpeechFileRecord) {
    TempDir dir;
    SpeechFileList list;
    list.files.push_back(std::make_unique<SpeechFile>());
    Save(list, dir / "plain.spl");
    // name, count 1; then bits, rate, path, name, loaded, history, the four
    // costs, eight speaker strings, age, microphone, sound card: 21 int32s of
    // zero; then ten empty object lists and the words (11 zeros), the raw
    // byte count (no bytes follow), the samples and the formats; then the
    // plans and reports of the list.
    Bytes expected(4, 0);
    expected.insert(expected.end(), {1, 0, 0, 0});
    expected.resize(expected.size() + 4 * (21 + 11 + 1 + 1 + 1 + 2), 0);
    EXPECT_EQ(FileBytes(dir / "plain.spl"), expected);
}

TEST(SpeechListStream, SaveRestoreSaveIsByteIdentical) {
    TempDir dir;
    const auto list = FullList();
    Save(*list, dir / "a.spl");
    const auto restored = Restore(dir / "a.spl");
    Save(*restored, dir / "b.spl");
    EXPECT_EQ(FileBytes(dir / "a.spl"), FileBytes(dir / "b.spl"));

    const SpeechFile& file = *restored->files.at(0);
    EXPECT_EQ(file.rawBytes, (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(AsUtf8(file.dictorBirthplace), AsUtf8(" Нижний Новгород"));
    // What the stream does not store.
    EXPECT_EQ(file.tag.nominalBits, 0);
    EXPECT_EQ(file.tag.nominalRate, 0);
    EXPECT_FALSE(file.borders.at(0)->attached);
    EXPECT_EQ(file.borders.at(0)->wordBorders, list->files[0]->borders[0]->wordBorders);
    const auto& hypotheses = file.hypotheses.at(0)->wordHypotheses;
    ASSERT_EQ(hypotheses.size(), 2u);
    ASSERT_EQ(hypotheses[0].size(), 3u);
    EXPECT_EQ(hypotheses[0][0].trajectory.size(), 2u);
    EXPECT_EQ(hypotheses[0][1].trajectory.size(), 3u);
    EXPECT_EQ(hypotheses[0][2].trajectory.size(), 4u);
    EXPECT_EQ(hypotheses[0], list->files[0]->hypotheses[0]->wordHypotheses[0]);
    EXPECT_EQ(file.spectra.at(0)->complexFrames, list->files[0]->spectra[0]->complexFrames);
    EXPECT_EQ(restored->reports.at(0)->items, list->reports[0]->items);
    EXPECT_EQ(restored->plans.at(0)->created.Text(), list->plans[0]->created.Text());
    EXPECT_EQ(restored->MemorySize(), list->MemorySize());
}

// Every cut of a good file fails with the file's name, and so do counts and
// lengths that the rest of the file cannot hold.
TEST(SpeechListStream, DamagedFilesAreRefused) {
    TempDir dir;
    Save(*FullList(), dir / "good.spl");
    const Bytes good = FileBytes(dir / "good.spl");
    const std::string damaged = dir / "damaged.spl";
    // Every cut in the first records, then cuts spread over the rest.
    for (std::size_t length = 0; length < good.size(); length += length < 200 ? 1 : 13) {
        WriteBytes(damaged, Bytes(good.begin(), good.begin() + length));
        try {
            Restore(damaged);
            ADD_FAILURE() << "a cut after " << length << " bytes was read";
        } catch (const Failure& failure) {
            // The reason may follow on a second line.
            EXPECT_EQ(FirstLine(failure.what()), damaged);
        }
    }

    // The list name's length, the file count and the first file's path
    // length, each made huge or negative.
    const std::size_t nameLength = 0;
    const std::size_t fileCount = 4 + 6;  // after the name "список", 6 bytes in code page 1251
    const std::size_t pathLength = fileCount + 4 + 8;
    for (std::size_t at : {nameLength, fileCount, pathLength}) {
        for (std::uint32_t value : {0x7fffffffu, 0x80000000u}) {
            Bytes bytes = good;
            for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
            WriteBytes(damaged, bytes);
            EXPECT_THROW(Restore(damaged), Failure) << at << " " << value;
        }
    }
}

// A name of the list or of a file that would split a composed command line:
// its restore refuses it with the file's name and why, and a save refuses it
// with the same reason before writing anything.
TEST(SpeechListStream, NamesThatWouldSplitACommandLineAreRefused) {
    TempDir dir;
    for (const std::string name : {"two\nlines", "cr\r", "tab\there"}) {
        for (const bool ofTheList : {false, true}) {
            SCOPED_TRACE(name + (ofTheList ? " of the list" : " of a file"));
            auto list = FullList();
            std::string& stored = ofTheList ? list->name : list->files[1]->name;
            // A good name of the same length, in whose place the bad one is
            // written into the file.
            stored = std::string(name.size(), 'Q');
            Save(*list, dir / "good.spl");
            Bytes bytes = FileBytes(dir / "good.spl");
            const auto at = std::search(bytes.begin(), bytes.end(), stored.begin(), stored.end());
            ASSERT_NE(at, bytes.end());
            std::copy(name.begin(), name.end(), at);
            WriteBytes(dir / "bad.spl", bytes);
            std::string reason;
            try {
                Restore(dir / "bad.spl");
                ADD_FAILURE() << "accepted";
            } catch (const Failure& failure) {
                const std::string text = failure.what();
                EXPECT_EQ(FirstLine(text), dir / "bad.spl");
                reason = text.substr(text.find('\n') + 1);
            }
            EXPECT_EQ(AsUtf8(reason).rfind(AsUtf8("имя содержит перевод строки"), 0), 0u) << reason;

            stored = name;
            try {
                Save(*list, dir / "good.spl");
                ADD_FAILURE() << "saved";
            } catch (const RefusedValue& refused) {
                EXPECT_EQ(refused.Where(), reason);
            }
        }
    }
}

}  // namespace

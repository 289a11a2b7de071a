// The experiment reporter: the statistics of speech-file lists and the
// report items written from them.

#include "speechbase/reporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "console/workspace.h"
#include "speech/speech_file_list.h"
#include "speechbase/speech_list_statistics.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

using Row = std::vector<std::string>;

// A loaded file of 1000 Hz: `samples` samples, the transcription `words`
// and one loaded hypothesis object whose rows hold the hypothesised words.
std::unique_ptr<SpeechFile> File(const std::string& path, std::size_t samples, Row words,
                                 std::vector<Row> rows = {}) {
    auto file = std::make_unique<SpeechFile>();
    file->loaded = true;
    file->tag.attachedFile = path;
    file->tag.sampleRate = 1000;
    file->samples.assign(samples, 0.0f);
    file->words = std::move(words);
    file->dictor = "d-" + path;
    if (!rows.empty()) {
        auto hypothesis = std::make_unique<Hypothesis>();
        hypothesis->loaded = true;
        hypothesis->history = "dtw";
        for (const Row& row : rows) {
            auto& assumpts = hypothesis->wordHypotheses.emplace_back();
            for (const std::string& word : row) {
                Assumpt assumpt;
                assumpt.word = word;
                assumpts.push_back(assumpt);
            }
        }
        file->hypotheses.push_back(std::move(hypothesis));
    }
    return file;
}

std::unique_ptr<WordBorders> Borders(bool loaded, bool attached, IntPairs words) {
    auto borders = std::make_unique<WordBorders>();
    borders->loaded = loaded;
    borders->attached = attached;
    borders->history = attached ? "hand" : "detector";
    borders->wordBorders = std::move(words);
    return borders;
}

TEST(SpeechListStatisticsTest, CountsOnlyLoadedFilesAndTheirLastObjects) {
    SpeechFileList list;
    list.files.push_back(File("a", 1500, {"x", "y"}));
    list.files.push_back(File("a", 2500, {"x", "z"}));  // the same recording again
    list.files.push_back(File("b", 999, {"w"}));
    list.files.back()->loaded = false;
    list.files.push_back(File("c", 700, {}));
    list.files.back()->tag.sampleRate = 0;  // no rate: no duration
    // File "a" (the second) has detected borders; an earlier loaded object
    // does not count when the last one is unloaded.
    list.files[1]->borders.push_back(Borders(true, false, {{0, 100}, {200, 450}}));
    list.files[0]->borders.push_back(Borders(true, false, {{0, 10}}));
    list.files[0]->borders.push_back(Borders(false, false, {{0, 10}}));
    list.files[3]->borders.push_back(Borders(true, true, {{0, 70}}));

    const SpeechListStatistics statistics;
    std::int32_t value = -1;
    statistics.CountUniqueWords(list, value);
    EXPECT_EQ(value, 3);  // x, y, z
    statistics.SumDuration(list, value);
    EXPECT_EQ(value, 1500 + 2500);
    statistics.CountUniqueFiles(list, value);
    EXPECT_EQ(value, 2);
    statistics.CountDetectedWords(list, value);
    EXPECT_EQ(value, 2);
    statistics.SumDetectedWordDuration(list, value);
    EXPECT_EQ(value, 100 + 250);
    std::string algorithm = "old";
    statistics.FindBorderAlgorithm(list, algorithm);
    EXPECT_EQ(algorithm, "detector");
    Row speakers;
    statistics.CollectSpeakers(list, speakers);
    EXPECT_EQ(speakers, (Row{"d-a", "d-c"}));

    std::map<std::string, SFInfo> files;
    statistics.CollectFileInfo(list, files);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files["a"].durationMs, 2500);  // the later file
    EXPECT_EQ(files["a"].detectedWordDurationsMs, (std::vector<std::int32_t>{100, 250}));
    EXPECT_EQ(files["a"].detectedWordCount, 2);
    EXPECT_EQ(files["c"].durationMs, 0);
    EXPECT_EQ(files["c"].wordDurationsMs, std::vector<std::int32_t>{0});

    SpeechFileList unloaded;
    unloaded.files.push_back(File("u", 10, {"u"}));
    unloaded.files[0]->loaded = false;
    statistics.CountUniqueWords(unloaded, value);
    EXPECT_EQ(value, 0);
    statistics.CollectFileInfo(unloaded, files);
    EXPECT_TRUE(files.empty());
}

TEST(SpeechListStatisticsTest, RanksHypothesesAgainstTheTranscription) {
    SpeechFileList list;
    // File 0: "x" wrong first (y), right at rank 2; "v" right. A third row
    // has no transcribed word and is skipped.
    list.files.push_back(File("0", 1, {"x", "v"}, {{"y", "x"}, {"v", "y"}, {"q", "q"}}));
    // File 1: "x" right, six hypotheses; "v" only right before it was wrong.
    list.files.push_back(File("1", 1, {"x"}, {{"x", "a", "b", "c", "d", "e"}}));
    list.files.push_back(File("2", 1, {"v"}, {{"z"}}));

    const SpeechListStatistics statistics;
    SpeechListStatistics::Correct correct;
    statistics.CountCorrectHypotheses(list, correct);
    EXPECT_EQ(correct.words, 4);
    EXPECT_EQ(correct.atRank[0], 2);
    EXPECT_EQ(correct.atRank[1], 1);
    EXPECT_EQ(correct.ratio, 0.5f);

    std::map<std::string, WRecInfo> all;
    statistics.CollectWordRecognition(list, true, all);
    EXPECT_EQ(all["x"].rankCounts[0], (std::map<std::string, std::int32_t>{{"x", 1}, {"y", 1}}));
    EXPECT_EQ(all["x"].rankCounts[4], (std::map<std::string, std::int32_t>{{"d", 1}}));
    // The sixth hypothesis adds its file, not a count.
    EXPECT_EQ(all["x"].fileIndices, (std::vector<std::int32_t>{0, 0, 1, 1, 1, 1, 1, 1}));

    std::map<std::string, WRecInfo> wrong;
    statistics.CollectWordRecognition(list, false, wrong);
    ASSERT_EQ(wrong.size(), 2u);
    // x: wrong in file 0, then right in file 1, whose wrong ones count too.
    EXPECT_EQ(wrong["x"].rankCounts[0], (std::map<std::string, std::int32_t>{{"y", 1}}));
    EXPECT_EQ(wrong["x"].rankCounts[1], (std::map<std::string, std::int32_t>{{"a", 1}}));
    EXPECT_EQ(wrong["x"].fileIndices, (std::vector<std::int32_t>{0, 0, 1, 1, 1, 1, 1, 1}));
    // v: right in file 0 first, so only file 2 is recorded.
    EXPECT_EQ(wrong["v"].fileIndices, std::vector<std::int32_t>{2});

    SpeechFileList none;
    statistics.CountCorrectHypotheses(none, correct);
    EXPECT_EQ(correct.words, 0);
    EXPECT_TRUE(std::isnan(correct.ratio));
}

class ReporterTest : public ::testing::Test {
  protected:
    ReporterTest() {
        workspace.Create();
        workspace.speechListStatistics = MakeOwned<SpeechListStatistics>();
    }

    // The items of experiment `type` over `realisations` against itself.
    std::vector<reportSample> Items(std::int32_t type) {
        workspace.commConsole->StrVars["DATE"] = "14.12.2026";
        workspace.commConsole->StrVars["TIME"] = "05:00:00";
        Report report;
        report.lines = {"kept"};
        reporter.ReportExperiment(workspace, report, realisations, realisations, type, "опыт");
        EXPECT_EQ(report.lines, Row{"kept"});
        return report.items;
    }

    Workspace workspace;
    Reporter reporter;
    SpeechFileList realisations;
};

// The texts of the items (code page 1251), with their layouts as
// "alignment,column,wrap,width,blankLines".
std::vector<std::string> Described(const std::vector<reportSample>& items) {
    std::vector<std::string> texts;
    for (const reportSample& item : items)
        texts.push_back(item.text + "|" + std::to_string(item.alignment) + "," +
                        std::to_string(item.column) + "," + (item.wrap ? "y" : "n") + "," +
                        std::to_string(item.width) + "," + std::to_string(item.blankLines));
    return texts;
}

TEST_F(ReporterTest, ShortRecognitionReport) {
    // Six of seven words right.
    Row words = {"a", "b", "c", "d", "e", "f", "g"};
    std::vector<Row> rows;
    for (const std::string& w : words) rows.push_back({w == "g" ? "a" : w});
    realisations.files.push_back(File("f.wav", 2000, words, rows));
    EXPECT_EQ(
        AsUtf8(Described(Items(6))),
        AsUtf8(Row{"14.12.2026|0,0,n,0,0", "Halvex microsystems|1,0,n,0,-1", "05:00:00|0,0,n,0,0",
                   "Тестирование эффективности|2,0,n,0,1", "опыт|2,0,y,50,1",
                   "Количество файлов реализации: 1|0,0,y,0,1",
                   "Количество файлов эталонов: 1|0,0,y,0,0",
                   "Общее время тестирования: 0 мс|0,0,y,0,0", "Слов в выборке: 7|0,0,y,0,0",
                   "Количество распознаваемых слов: 7|0,0,y,0,0",
                   "количество правильно распознанных слов: 6|0,0,y,0,0",
                   "эффективность: 85.71429%|0,0,y,0,0", "Алгоритм получения гипотез: |0,0,y,0,0",
                   "dtw|0,0,y,0,0", "Дикторы выборки: d-f.wav|0,0,y,0,0",
                   "Дикторы эталонов: d-f.wav|0,0,y,0,0",
                   // Table 2 with code 58 only; table 4's key alone writes nothing.
                   "Нераспознанное слово:|3,0,y,32,0", "Гипотеза 1:|3,33,y,48,-1", "g|3,0,y,32,0",
                   "a:1|3,33,y,48,-1", " |3,0,y,25,0"}));
}

TEST_F(ReporterTest, TablesShareEightyColumnsInGroupsOfTwo) {
    realisations.files.push_back(File("f.wav", 10, {"a"}, {{"a"}}));
    const std::vector<reportSample> items = Items(7);
    std::vector<std::string> table1;
    for (const std::string& item : Described(items))
        if (item.find("Распознанные") != std::string::npos || item.rfind("слово:", 0) == 0)
            table1.push_back(item);
    EXPECT_EQ(AsUtf8(table1),
              AsUtf8(Row{"слово:|3,0,y,20,0", "Распознанные слова:|3,21,y,30,-1",
                         "Распознанные слова(2 гипотеза):|3,52,y,30,-1", "слово:|3,0,y,20,0",
                         "Распознанные слова(3 гипотеза):|3,21,y,30,-1",
                         "Распознанные слова(4 гипотеза):|3,52,y,30,-1", "слово:|3,0,y,32,0",
                         "Распознанные слова(5 гипотеза):|3,33,y,48,-1"}));
}

TEST_F(ReporterTest, NoHypothesesGiveADashForTheShareAndEmptyTables) {
    realisations.files.push_back(File("f.wav", 10, {"a"}));
    const Row described = Described(Items(1));
    EXPECT_NE(std::find(described.begin(), described.end(),
                        "Процент распознанных правильно слов: -%|0,0,y,0,0"),
              described.end());
    EXPECT_EQ(std::count(described.begin(), described.end(), "слово:|3,0,y,20,0"), 2);
    EXPECT_EQ(std::count(described.begin(), described.end(), "слово:|3,0,y,32,0"), 1);
}

TEST_F(ReporterTest, AnUnknownTypeFailsWithTheItemsEmptied) {
    realisations.files.push_back(File("f.wav", 10, {"a"}));
    Report report;
    report.items.push_back({});
    EXPECT_EQ(FailureText([&] {
                  reporter.ReportExperiment(workspace, report, realisations, realisations, 8, "n");
              }),
              AsUtf8("Reporter: неизвестный тип эксперимента"));
    EXPECT_TRUE(report.items.empty());
    EXPECT_EQ(reporter.reportName, "n");
    EXPECT_EQ(reporter.sampleDurationMs, 10);
}

}  // namespace

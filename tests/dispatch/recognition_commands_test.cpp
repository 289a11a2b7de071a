// The recognition commands from the console: the index checks, one file
// recognised by each variant of the warping command, the settings that reach
// the run, and the batches over a speech-file list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/owned.h"
#include "console_session.h"
#include "recognition/dynamic_time_warping.h"
#include "recognition/fv_pattern.h"
#include "spectral/metrics_computer.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;

Lines Utf8(const Lines& lines) { return AsUtf8(lines); }

// The parameters after the indices: one hypothesis per word, the Euclidean
// metric, no corridor, no slope limit, from the word's start, the error over
// the sum of lengths.
const std::string kRunParameters = " 1 2 3 1 1 1";

// Speech-file list 0 holds file a with feature 0, word borders 0 and
// hypothesis object 0; pattern list 0 holds the patterns "zero" (two frames
// of 0), "four" (three frames of 4) and "nine" (two frames of 9).
//
// The file's frames are 10 samples apart and its two words are frames 0-1
// and 2-3. Each feature source holds other values, so the best pattern of
// the first word tells which source a run read: "zero" from the raw
// vectors, "four" from those normalised to the global maximum, "nine" from
// those normalised within the word.
class RecognitionCommandsTest : public ConsoleSessionTest {
  protected:
    RecognitionCommandsTest() {
        Run("create speechlist l");
        Run("create speechfile in speechlist 0 a");
        MakeRecognisable("0 0");
        Run("create hypothesys in speechfile 0 0 h");
        auto patterns = MakeOwned<FVPatternList>();
        patterns->name = "digits";
        AddPattern(*patterns, "zero", {{0.0f}, {0.0f}});
        AddPattern(*patterns, "four", {{4.0f}, {4.0f}, {4.0f}});
        AddPattern(*patterns, "nine", {{9.0f}, {9.0f}});
        bench.workspace.patternLists.push_back(std::move(patterns));
    }

    static void AddPattern(FVPatternList& list, const std::string& word, FloatTable vectors) {
        auto pattern = std::make_unique<FVPattern>();
        pattern->loaded = true;
        pattern->word = word;
        pattern->speaker = "speaker";
        pattern->file = word + ".wav";
        pattern->vectors = std::move(vectors);
        list.patterns.push_back(std::move(pattern));
    }

    // Gives the file at `address` ("L i") a new feature object and a new
    // word-borders object holding the two words.
    void MakeRecognisable(const std::string& address) {
        Run("create feature in speechfile " + address + " f");
        Run("create borders in speechfile " + address + " b");
        SpeechFile& file = FileAt(address);
        Feature& feature = *file.features.back();
        feature.loaded = true;
        feature.step = 10;
        feature.vectors = {{0.0f}, {0.0f}, {4.0f}, {4.0f}};
        feature.normMaxVectors = {{4.0f}, {4.0f}, {9.0f}, {9.0f}};
        feature.normWordVectors = {{9.0f}, {9.0f}, {0.0f}, {0.0f}};
        WordBorders& borders = *file.borders.back();
        borders.loaded = true;
        borders.wordBorders = {{0, 19}, {20, 39}};
    }

    SpeechFile& FileAt(const std::string& address) {
        const std::size_t blank = address.find(' ');
        const std::size_t list = std::stoul(address.substr(0, blank));
        const std::size_t file = std::stoul(address.substr(blank + 1));
        return *bench.workspace.speechFileLists.at(list)->files.at(file);
    }

    Hypothesis& TheHypothesis() { return *FileAt("0 0").hypotheses.at(0); }
    DynamicTimeWarping& Dtw() { return *bench.workspace.dynamicTimeWarping; }

    // The best pattern of each word of `hypothesis`.
    static Lines BestWords(const Hypothesis& hypothesis) {
        Lines words;
        for (const auto& word : hypothesis.wordHypotheses)
            words.push_back(word.empty() ? "-" : word.front().word);
        return words;
    }
};

TEST_F(RecognitionCommandsTest, IndexChecksComeInTurnWithTheirTexts) {
    const char* list = "неправильный индекс списка файлов";
    const char* file = "неправильный индекс речевого файла";
    const char* feature = "неправильный индекс объекта ВП";
    const char* borders = "неправильный индекс объекта границ слов";
    const char* patterns = "неправильный индекс списка эталонов";
    const char* hypothesis = "неправильный индекс объекта гипотез";
    const struct {
        const char* indices;
        const char* failure;
    } cases[] = {
        {"1 0 0 0 0 0", list},      {"-1 9 9 9 9 9", list},      {"0 1 0 0 0 0", file},
        {"0 -1 9 9 9 9", file},     {"0 0 1 0 0 0", feature},    {"0 0 -1 9 9 9", feature},
        {"0 0 0 1 0 0", borders},   {"0 0 0 -1 9 9", borders},   {"0 0 0 0 1 0", patterns},
        {"0 0 0 0 -1 9", patterns}, {"0 0 0 0 0 1", hypothesis}, {"0 0 0 0 0 -1", hypothesis},
    };
    for (const char* words : {"dtw feature", "alsvis featurenw", "general"}) {
        for (const auto& c : cases) {
            const std::string line =
                std::string("recognize speech ") + words + " " + c.indices + kRunParameters;
            EXPECT_EQ(Fail(line), AsUtf8(c.failure)) << line;
        }
    }
    // The batches check the list, then the pattern list.
    const struct {
        const char* line;
        const char* failure;
    } batches[] = {
        {"multirecognize speech dtw feature 1 0", list},
        {"multirecognize speech general -1 9", list},
        {"multirecognize speech alsvis featurenw 0 1", patterns},
        {"multirecognize speech general 0 -1", patterns},
    };
    for (const auto& b : batches) {
        const std::string line = b.line + kRunParameters;
        // A refused batch types nothing.
        EXPECT_EQ(Enter(line), Utf8({"параметры корректны.", "что-то не вышло", b.failure}))
            << line;
    }
    EXPECT_EQ(FileAt("0 0").hypotheses.size(), 1u);
    EXPECT_FALSE(TheHypothesis().loaded);
}

TEST_F(RecognitionCommandsTest, RecognisesAFileIntoItsHypothesisObject) {
    Run("set metric velichko 0.25");
    EXPECT_EQ(Run("recognize speech dtw feature 0 0 0 0 0 0 2 2 3 1 1 1"), Lines{});
    // The run sets the metric's parameter to the one the command passed on.
    EXPECT_EQ(bench.workspace.metricsComputer->alfa, 0.25f);
    const Hypothesis& hypothesis = TheHypothesis();
    EXPECT_TRUE(hypothesis.loaded);
    EXPECT_EQ(hypothesis.step, 10);
    EXPECT_NE(hypothesis.history.find("digits"), std::string::npos) << hypothesis.history;
    ASSERT_EQ(hypothesis.wordHypotheses.size(), 2u);
    const struct {
        const char* best;
        std::int32_t bestIndex;
        std::int32_t begin;
        std::int32_t end;
    } words[] = {{"zero", 0, 0, 19}, {"four", 1, 20, 39}};
    for (std::size_t w = 0; w < 2; ++w) {
        SCOPED_TRACE(w);
        const std::vector<Assumpt>& assumpts = hypothesis.wordHypotheses[w];
        ASSERT_EQ(assumpts.size(), 2u);
        EXPECT_EQ(assumpts[0].word, words[w].best);
        EXPECT_EQ(assumpts[0].patternIndex, words[w].bestIndex);
        EXPECT_EQ(assumpts[0].file, words[w].best + std::string(".wav"));
        EXPECT_EQ(assumpts[0].weight, 0.0f);
        EXPECT_GT(assumpts[1].weight, 0.0f);
        for (const Assumpt& assumpt : assumpts) {
            EXPECT_EQ(assumpt.wordBegin, words[w].begin);
            EXPECT_EQ(assumpt.wordEnd, words[w].end);
            EXPECT_TRUE(assumpt.trajectory.empty());
        }
    }
    // The last run's settings are the command's.
    EXPECT_EQ(Dtw().hypothesisCount, 2);
    EXPECT_EQ(Dtw().metric, 2);
    EXPECT_EQ(Dtw().boundType, 3);
}

TEST_F(RecognitionCommandsTest, EachVariantRunsItsOwnSchemeSourceAndVisualisation) {
    const struct {
        const char* words;
        Lines best;  // empty: refused
        bool visualised;
    } variants[] = {
        {"dtw feature", {"zero", "four"}, false},     {"dtwvis feature", {"zero", "four"}, true},
        {"dtw featureng", {"four", "nine"}, false},   {"dtw featurenw", {"nine", "zero"}, false},
        {"dtwvis featureng", {"four", "nine"}, true}, {"dtwvis featurenw", {"nine", "zero"}, true},
        {"als feature", {"zero", "four"}, false},     {"alsvis feature", {"zero", "four"}, true},
        {"als featureng", {"four", "nine"}, false},   {"als featurenw", {"nine", "zero"}, false},
        {"alsvis featureng", {"four", "nine"}, true}, {"alsvis featurenw", {"nine", "zero"}, true},
    };
    for (const auto& v : variants) {
        const std::string line =
            std::string("recognize speech ") + v.words + " 0 0 0 0 0 0" + kRunParameters;
        TheHypothesis() = Hypothesis();
        EXPECT_EQ(Run(line), Lines{}) << line;
        // The "als" commands run local search III.
        const bool local = line.find("als") != std::string::npos;
        EXPECT_EQ(TheHypothesis().history.find(local ? "АЛП на 2 шага, рис.22б"
                                                     : "полнопроходное ДП") == std::string::npos,
                  false)
            << line;
        EXPECT_EQ(BestWords(TheHypothesis()), v.best) << line;
        const Assumpt& best = TheHypothesis().wordHypotheses.at(0).at(0);
        EXPECT_EQ(!best.trajectory.empty(), v.visualised) << line;
        if (v.visualised) {
            // A row per pattern frame, a column per word frame.
            const std::size_t rows = bench.workspace.patternLists[0]
                                         ->patterns.at(static_cast<std::size_t>(best.patternIndex))
                                         ->vectors.size();
            EXPECT_EQ(best.distanceMatrix, FloatTable(rows, std::vector<float>(2, 0.0f))) << line;
            EXPECT_EQ(best.dtwMatrix.size(), rows) << line;
            EXPECT_EQ(best.dtwMatrix.at(0).size(), 2u) << line;
        }
    }
}

TEST_F(RecognitionCommandsTest, GeneralCommandTakesTheObjectsSettings) {
    const std::string line = "recognize speech general 0 0 0 0 0 0" + kRunParameters;
    EXPECT_EQ(Run(line), Lines{});
    EXPECT_EQ(BestWords(TheHypothesis()), (Lines{"zero", "four"}));
    EXPECT_TRUE(TheHypothesis().wordHypotheses[0][0].trajectory.empty());

    Run("set dtw src 3");
    Run("set dtw save_videogram 1");
    EXPECT_EQ(Run(line), Lines{});
    EXPECT_EQ(BestWords(TheHypothesis()), (Lines{"nine", "zero"}));
    EXPECT_FALSE(TheHypothesis().wordHypotheses[0][0].trajectory.empty());

    Run("set dtw src 4");
    EXPECT_EQ(Fail(line), AsUtf8("DynamicTimeWarping: неизвестный тип входного буфера"));
    Run("set dtw src 1");
    // Local search S: the two-frame patterns end the walk without a step
    // inside its band.
    Run("set dtw type 3");
    EXPECT_EQ(Run(line), Lines{});
    EXPECT_NE(TheHypothesis().history.find("АЛП на 2 шага, примененное для управления SCORBOT"),
              std::string::npos);
    EXPECT_EQ(TheHypothesis().wordHypotheses[0][0].weight, -1.0f);
    Run("set dtw type 8");
    EXPECT_EQ(Fail(line), AsUtf8("DynamicTimeWarping: неподдерживаемый тип ДП"));
}

// Each setting and parameter reaches the run at its own place: a value that
// only that place refuses is refused with that place's text.
TEST_F(RecognitionCommandsTest, SettingsAndParametersReachTheRun) {
    const char* rhombus =
        "DynamicalTimeWarping: неправильные коэффициенты прямых у сторон ромба ограничения";
    const char* tilt = "DynamicTimeWarping: неправдоподобные значения ограничения наклона";
    const struct {
        const char* setting;
        const char* parameters;  // count, metric, bound, tilt, direction, norm
        const char* failure;
    } cases[] = {
        {"", " 0 2 3 1 1 1", "DynamicTimeWarping: неверное количество отбираемых гипотез"},
        {"", " 1 9 3 1 1 1", "MetricsComputer: неизвестная метрика"},
        {"", " 1 2 7 1 1 1", "DynamicTimeWarping: неподдерживаемый тип области границ"},
        {"", " 1 2 3 6 1 1", "DynamicTimeWarping: неподдерживаемый тип ограничения наклона"},
        {"", " 1 2 3 1 5 1", "DynamicTimeWarping: неподдерживаемый способ прохода по времени"},
        {"", " 1 2 3 1 1 4", "DynamicTimeWarping: неподдерживаемый способ нормализации ошибки"},
        {"set dtw diagonal_rate -0.5", kRunParameters.c_str(),
         "DynamicTimeWarping: неправдоподобное значение диагонального множителя"},
        {"set dtw boundsparam 1 2 2.0 0.5 0.5 0.5", " 1 2 1 1 1 1",
         "DynamicTimeWarping: эталон 0 короче полосы ограничения по оси эталона"},
        {"set dtw boundsparam -1 0 2.0 0.5 0.5 0.5", " 1 2 1 1 1 1",
         "DynamicalTimeWarping: неправильное смещение полосы по оси реализации"},
        {"set dtw boundsparam 10 10 0.25 0.5 0.5 0.5", " 1 2 2 1 1 1", rhombus},
        {"set dtw boundsparam 10 10 2.0 0.5 1.0 0.5", " 1 2 2 1 1 1", rhombus},
        {"set dtw tiltboundsparam 0 3", " 1 2 3 2 1 1", tilt},
        {"set dtw tiltboundsparam 3 -1", " 1 2 3 2 1 1", tilt},
        {"set dtw rmech 2", kRunParameters.c_str(),
         "DynamicTimeWarping: неверный номер механизма уточнения для механизма уточнения"},
    };
    TheHypothesis().history = "before";
    for (const auto& c : cases) {
        const std::string line =
            std::string("recognize speech dtw feature 0 0 0 0 0 0") + c.parameters;
        if (*c.setting != '\0') Run(c.setting);
        EXPECT_EQ(Fail(line), AsUtf8(c.failure)) << c.setting << " / " << line;
        EXPECT_EQ(TheHypothesis().history, "before") << line;
        // Back to the settings of a new object.
        Run("set dtw diagonal_rate 1.0");
        Run("set dtw boundsparam 10 10 2.0 0.5 0.5 0.5");
        Run("set dtw refining 0");
        Run("set dtw rmech 1");
        Run("set dtw tiltboundsparam 3 3");
    }
    // Refining is refused with the local searches by the check that names them.
    Run("set dtw refining 1");
    EXPECT_EQ(Fail("recognize speech als feature 0 0 0 0 0 0" + kRunParameters),
              AsUtf8("DynamicTimeWarping: механизм уточнения работает только с полным ДП"));
}

TEST_F(RecognitionCommandsTest, AWordShorterThanTheCorridorIsReportedAndTheOthersRecognised) {
    // Word 0 is one frame long, word 1 two; the corridor is one frame wide
    // along the word and none along the pattern.
    FileAt("0 0").borders[0]->wordBorders = {{0, 9}, {20, 39}};
    Run("set dtw boundsparam 1 0 2.0 0.5 0.5 0.5");
    EXPECT_EQ(Run("recognize speech dtw feature 0 0 0 0 0 0 1 2 1 1 1 1"),
              Utf8({"DynamicTimeWarping: слово 0 короче полосы ограничения по оси реализации, "
                    "гипотез нет"}));
    EXPECT_EQ(BestWords(TheHypothesis()), (Lines{"-", "four"}));
}

TEST_F(RecognitionCommandsTest, BatchRecognisesEveryFileByTypedCommands) {
    // File b's first feature object is empty: the batch must name its last.
    Run("create speechfile in speechlist 0 b");
    Run("create feature in speechfile 0 1 unused");
    MakeRecognisable("0 1");
    EXPECT_EQ(Enter("multirecognize speech general 0 0 1 2 3 1 1 1"),
              Utf8({"параметры корректны.", ">create hypothesys in speechfile 0 0 a_recognized",
                    "параметры корректны.", "команда выполнена", ">",
                    ">recognize speech general  0 0 0 0 0 1 1 2 3 1 1 1 ", "параметры корректны.",
                    "команда выполнена", ">", ">create hypothesys in speechfile 0 1 b_recognized",
                    "параметры корректны.", "команда выполнена", ">",
                    ">recognize speech general  0 1 1 0 0 0 1 2 3 1 1 1 ", "параметры корректны.",
                    "команда выполнена", ">", "преобразован ВП у 2 файлов", "команда выполнена"}));
    ASSERT_EQ(FileAt("0 0").hypotheses.size(), 2u);
    ASSERT_EQ(FileAt("0 1").hypotheses.size(), 1u);
    EXPECT_FALSE(TheHypothesis().loaded);
    for (const Hypothesis* h :
         {FileAt("0 0").hypotheses[1].get(), FileAt("0 1").hypotheses[0].get()}) {
        EXPECT_TRUE(h->loaded) << h->name;
        EXPECT_EQ(BestWords(*h), (Lines{"zero", "four"})) << h->name;
    }
    EXPECT_EQ(FileAt("0 0").hypotheses[1]->name, "a_recognized");
    EXPECT_EQ(FileAt("0 1").hypotheses[0]->name, "b_recognized");

    Run("create speechlist empty");
    EXPECT_EQ(Run("multirecognize speech dtw feature 1 0" + kRunParameters),
              Utf8({"преобразован ВП у 0 файлов"}));
}

TEST_F(RecognitionCommandsTest, BatchGoesOnPastFilesItCannotRecognise) {
    // List 1: x has features but no borders, y borders but no features, z
    // both.
    Run("create speechlist l1");
    for (const char* name : {"x", "y", "z"})
        Run(std::string("create speechfile in speechlist 1 ") + name);
    MakeRecognisable("1 0");
    FileAt("1 0").borders.clear();
    MakeRecognisable("1 1");
    FileAt("1 1").features.clear();
    MakeRecognisable("1 2");
    const Lines printed = Enter("multirecognize speech dtw feature 1 0" + kRunParameters);
    Lines expected{"параметры корректны."};
    const struct {
        const char* address;
        const char* name;
        const char* objects;  // feature and borders
        const char* failure;
    } files[] = {{"1 0", "x", "0 -1", "неправильный индекс объекта границ слов"},
                 {"1 1", "y", "-1 0", "неправильный индекс объекта ВП"},
                 {"1 2", "z", "0 0", nullptr}};
    for (const auto& f : files) {
        expected.insert(expected.end(),
                        {std::string(">create hypothesys in speechfile ") + f.address + " " +
                             f.name + "_recognized",
                         "параметры корректны.", "команда выполнена", ">",
                         std::string(">recognize speech dtw feature  ") + f.address + " " +
                             f.objects + " 0 0" + kRunParameters + " ",
                         "параметры корректны."});
        if (f.failure)
            expected.insert(expected.end(), {"что-то не вышло", f.failure});
        else
            expected.push_back("команда выполнена");
        expected.push_back(">");
    }
    expected.insert(expected.end(), {"преобразован ВП у 3 файлов", "команда выполнена"});
    EXPECT_EQ(printed, Utf8(expected));
    // Every file keeps its new hypothesis object; only z's is filled.
    for (const char* address : {"1 0", "1 1", "1 2"})
        ASSERT_EQ(FileAt(address).hypotheses.size(), 1u) << address;
    EXPECT_FALSE(FileAt("1 0").hypotheses[0]->loaded);
    EXPECT_FALSE(FileAt("1 1").hypotheses[0]->loaded);
    EXPECT_EQ(BestWords(*FileAt("1 2").hypotheses[0]), (Lines{"zero", "four"}));
}

TEST_F(RecognitionCommandsTest, EachBatchVariantTypesTheSingleFileCommandOfItsVariant) {
    const struct {
        const char* words;
        Lines best;  // empty: the nested command is refused
        bool visualised;
    } variants[] = {
        {"dtw feature", {"zero", "four"}, false},   {"dtwvis feature", {"zero", "four"}, true},
        {"dtw featureng", {"four", "nine"}, false}, {"dtwvis featureng", {"four", "nine"}, true},
        {"dtw featurenw", {"nine", "zero"}, false}, {"dtwvis featurenw", {"nine", "zero"}, true},
        {"als feature", {"zero", "four"}, false},   {"alsvis feature", {"zero", "four"}, true},
        {"als featureng", {"four", "nine"}, false}, {"alsvis featureng", {"four", "nine"}, true},
        {"als featurenw", {"nine", "zero"}, false}, {"alsvis featurenw", {"nine", "zero"}, true},
        {"general", {"zero", "four"}, false},
    };
    for (const auto& v : variants) {
        SCOPED_TRACE(v.words);
        FileAt("0 0").hypotheses.clear();
        const Lines printed =
            Run(std::string("multirecognize speech ") + v.words + " 0 0" + kRunParameters);
        // Two nested commands and the closing line.
        ASSERT_EQ(printed.size(), 9u);
        EXPECT_EQ(printed[4], std::string(">recognize speech ") + v.words + "  0 0 0 0 0 0" +
                                  kRunParameters + " ");
        ASSERT_EQ(FileAt("0 0").hypotheses.size(), 1u);
        const Hypothesis& hypothesis = *FileAt("0 0").hypotheses[0];
        EXPECT_EQ(printed[6], AsUtf8("команда выполнена"));
        EXPECT_EQ(BestWords(hypothesis), v.best);
        EXPECT_EQ(!hypothesis.wordHypotheses.at(0).at(0).trajectory.empty(), v.visualised);
    }
}

// With the refinement on, a visualising run re-ranks each word's hypotheses
// and keeps their number; without trajectories nothing moves.
TEST_F(RecognitionCommandsTest, RefiningKeepsEveryWordsHypotheses) {
    Run("set dtw refining 1");
    for (const char* words : {"dtwvis feature", "dtw feature"}) {
        EXPECT_EQ(Run(std::string("recognize speech ") + words + " 0 0 0 0 0 0 3 2 3 1 1 1"),
                  Lines{})
            << words;
        for (const auto& list : TheHypothesis().wordHypotheses) EXPECT_EQ(list.size(), 3u);
        EXPECT_EQ(BestWords(TheHypothesis()), (Lines{"zero", "four"})) << words;
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "console/workspace.h"
#include "console_session.h"
#include "recognition/fv_pattern.h"
#include "recognition/stamp_former.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;

// List 0 with files "a" and "b"; file a holds feature 0 and borders 0 and 1,
// file b feature 0 and borders 0. Pattern list 0 holds pattern 0. Features
// have 10 frames of 10 samples, frame k holding {k} as computed, {10 + k}
// normalised to the global maximum and {20 + k} within the word.
class PatternMakingCommandsTest : public ConsoleSessionTest {
  protected:
    PatternMakingCommandsTest() {
        Run("create speechlist l");
        Run("create speechfile in speechlist 0 a");
        Run("create speechfile in speechlist 0 b");
        Run("create feature in speechfile 0 0 f");
        Run("create borders in speechfile 0 0 w0");
        Run("create borders in speechfile 0 0 w1");
        Run("create feature in speechfile 0 1 f");
        Run("create borders in speechfile 0 1 w");
        Run("create patternlist p");
        Run("create pattern in patternlist 0 x");
        Fill(File(0), {"раз", "два", "три"}, {{0, 9}, {10, 29}, {30, 99}});
        Fill(File(1), {"четыре", "пять"}, {{20, 39}, {40, 59}});
    }

    // Fills the last feature and borders of `file` and gives it `words`.
    static void Fill(SpeechFile& file, const Lines& words, const IntPairs& wordBorders) {
        file.words = words;
        file.dictor = "ivan";
        Feature& feature = *file.features.back();
        feature.loaded = true;
        feature.step = 10;
        for (int k = 0; k < 10; ++k) {
            const auto v = static_cast<float>(k);
            feature.vectors.push_back(std::vector<float>{v});
            feature.normMaxVectors.push_back(std::vector<float>{10 + v});
            feature.normWordVectors.push_back(std::vector<float>{20 + v});
        }
        WordBorders& borders = *file.borders.back();
        borders.loaded = true;
        borders.wordBorders = wordBorders;
    }

    SpeechFile& File(std::size_t index) {
        return *bench.workspace.speechFileLists.at(0)->files.at(index);
    }
    FVPatternList& Patterns() { return *bench.workspace.patternLists.at(0); }
    FVPattern& Pattern(std::size_t index) { return *Patterns().patterns.at(index); }

    // The command lines that a batch typed, in order.
    static Lines Typed(const Lines& printed) {
        Lines typed;
        for (const std::string& line : printed)
            if (line.starts_with(">") && line != ">") typed.push_back(line);
        return typed;
    }
};

TEST_F(PatternMakingCommandsTest, EachMakeCommandCutsTheWordFromItsBuffer) {
    const struct {
        const char* words;
        FloatTable vectors;
    } cases[] = {
        {"feature", {{1}, {2}}},
        {"featureng", {{11}, {12}}},
        {"featurenw", {{21}, {22}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run("make speech pattern " + std::string(c.words) + " 0 0 0 1 0 0 1"), Lines{})
            << c.words;
        EXPECT_EQ(Pattern(0).vectors, c.vectors) << c.words;
        EXPECT_EQ(AsUtf8(Pattern(0).word), AsUtf8("два")) << c.words;
        EXPECT_EQ(Pattern(0).speaker, "ivan") << c.words;
    }
    // The grid shows the list's memory with the made pattern.
    EXPECT_EQ(bench.workspace.fileListForm.PatternList.Cell(2, 1),
              std::to_string(Patterns().MemorySize()));
}

TEST_F(PatternMakingCommandsTest, IndicesAreCheckedInTurn) {
    const struct {
        const char* parameters;
        const char* failure;
    } cases[] = {
        {"1 0 0 0 0 0 0", "неправильный индекс списка файлов"},
        {"-1 9 9 9 9 9 0", "неправильный индекс списка файлов"},
        {"0 2 9 9 9 9 0", "неправильный индекс речевого файла"},
        // A feature index equal to the file's count fails before the pattern
        // list is looked at.
        {"0 0 1 9 9 9 0", "неправильный индекс объекта ВП"},
        {"0 0 0 2 9 9 0", "неправильный индекс объекта границ слов"},
        {"0 1 0 1 9 9 0", "неправильный индекс объекта границ слов"},
        {"0 0 0 0 1 9 0", "неправильный индекс списка эталонов"},
        {"0 0 0 0 0 1 0", "неправильный индекс объекта эталона"},
        {"0 0 0 0 0 -1 0", "неправильный индекс объекта эталона"},
    };
    for (const char* words : {"feature ", "featureng ", "featurenw "}) {
        for (const auto& c : cases) {
            EXPECT_EQ(Fail("make speech pattern " + std::string(words) + c.parameters),
                      AsUtf8(c.failure))
                << words << c.parameters;
        }
    }
    EXPECT_TRUE(Pattern(0).vectors.empty());
}

TEST_F(PatternMakingCommandsTest, AWordBeyondTheFilesWordsChangesNothing) {
    for (const char* word : {"3", "-1"})
        EXPECT_EQ(Run("make speech pattern feature 0 0 0 1 0 0 " + std::string(word)), Lines{});
    EXPECT_EQ(Pattern(0).word, "x");
    EXPECT_TRUE(Pattern(0).algorithm.empty());
}

TEST_F(PatternMakingCommandsTest, ThePatternMakersRefusalEndsTheCommand) {
    File(0).features[0]->loaded = false;
    EXPECT_EQ(Fail("make speech pattern feature 0 0 0 1 0 0 1"),
              AsUtf8("StampFormer: входные данные не загружены"));
    File(0).features[0]->loaded = true;
    File(0).features[0]->step = 0;
    EXPECT_EQ(Fail("make speech pattern feature 0 0 0 1 0 0 1"),
              AsUtf8("StampFormer: шаг ВП равен 0"));
    EXPECT_EQ(Pattern(0).word, "x");
}

TEST_F(PatternMakingCommandsTest, TheBatchMakesAPatternOfEveryWordOnTheLastObjects) {
    // Borders 0 of file a must not be read: the batch uses the last ones.
    File(0).borders[0]->wordBorders = {{0, 9}};
    Patterns().patterns.clear();
    const Lines printed = Run("multimake speech pattern featureng 0 0");
    EXPECT_EQ(Typed(printed), (Lines{
                                  ">create pattern in patternlist 0 0 a_pattern",
                                  ">make speech pattern featureng 0 0 0 1 0 0 0 ",
                                  ">create pattern in patternlist 0 0 a_pattern",
                                  ">make speech pattern featureng 0 0 0 1 0 1 1 ",
                                  ">create pattern in patternlist 0 0 a_pattern",
                                  ">make speech pattern featureng 0 0 0 1 0 2 2 ",
                                  ">create pattern in patternlist 0 1 b_pattern",
                                  ">make speech pattern featureng 0 1 0 0 0 3 0 ",
                                  ">create pattern in patternlist 0 1 b_pattern",
                                  ">make speech pattern featureng 0 1 0 0 0 4 1 ",
                              }));
    // Nothing follows the last file's commands.
    EXPECT_EQ(printed.back(), ">");
    ASSERT_EQ(Patterns().patterns.size(), 5u);
    const struct {
        const char* word;
        FloatTable vectors;
    } expected[] = {
        {"раз", {{10}}},
        {"два", {{11}, {12}}},
        {"три", {{13}, {14}, {15}, {16}, {17}, {18}, {19}}},
        {"четыре", {{12}, {13}}},
        {"пять", {{14}, {15}}},
    };
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(AsUtf8(Pattern(k).word), AsUtf8(expected[k].word)) << k;
        EXPECT_EQ(Pattern(k).vectors, expected[k].vectors) << k;
    }
}

TEST_F(PatternMakingCommandsTest, TheBatchSkipsAFileWithoutBordersAndGoesOnAfterFailures) {
    File(0).borders.clear();
    // File b has no features: its make commands fail in their index checks.
    File(1).features.clear();
    Patterns().patterns.clear();
    const Lines printed = Run("multimake speech pattern feature 0 0");
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.front(), AsUtf8("у файла с речью индекс 0 нет границ слов"));
    EXPECT_EQ(Typed(printed), (Lines{
                                  ">create pattern in patternlist 0 1 b_pattern",
                                  ">make speech pattern feature 0 1 -1 0 0 0 0 ",
                                  ">create pattern in patternlist 0 1 b_pattern",
                                  ">make speech pattern feature 0 1 -1 0 0 1 1 ",
                              }));
    std::size_t failures = 0;
    for (const std::string& line : printed)
        if (line == AsUtf8("неправильный индекс объекта ВП")) ++failures;
    EXPECT_EQ(failures, 2u);
    EXPECT_EQ(Patterns().patterns.size(), 2u);
    // The create line takes all after the list index as the pattern's word.
    EXPECT_EQ(Patterns().patterns[0]->word, "1 b_pattern");
}

TEST_F(PatternMakingCommandsTest, TheBatchChecksItsIndicesAndItsSource) {
    const struct {
        const char* parameters;
        const char* failure;
    } cases[] = {
        {"1 0", "неправильный индекс списка файлов"},
        {"-1 0", "неправильный индекс списка файлов"},
        {"0 1", "неправильный индекс списка эталонов"},
        {"0 -1", "неправильный индекс списка эталонов"},
    };
    for (const char* words : {"feature ", "featureng ", "featurenw "}) {
        for (const auto& c : cases) {
            EXPECT_EQ(Fail("multimake speech pattern " + std::string(words) + c.parameters),
                      AsUtf8(c.failure))
                << words << c.parameters;
        }
    }
    // An unknown source is refused before anything is typed.
    Workspace& workspace = bench.workspace;
    const std::size_t lines = workspace.console.Console.LineCount();
    EXPECT_EQ(FailureText([&] {
                  workspace.stampFormer->MakePatternList(workspace, *workspace.speechFileLists[0],
                                                         0, 0, 4);
              }),
              AsUtf8("StampFormer: неподдерживаемый тип источника"));
    EXPECT_EQ(workspace.console.Console.LineCount(), lines);
    EXPECT_EQ(Patterns().patterns.size(), 1u);

    // A word whose create line fails gets no make line.
    workspace.stampFormer->MakePatternList(workspace, *workspace.speechFileLists[0], 0, 7,
                                           kPatternFromRaw);
    const Lines typed = Typed(AsUtf8(LinesFrom(workspace.console.Console.Lines(), lines)));
    EXPECT_EQ(typed.size(), 5u);
    for (const std::string& line : typed)
        EXPECT_TRUE(line.starts_with(">create pattern in patternlist 7 ")) << line;
}

// A recording padded with exact zeros before and after its speech
// (tests/data/speech/README.md): the background measured on the zeros is 0,
// so the pseudo-energy detector ends the word on the last sample, past the
// last feature frame (512-sample windows every 352 samples). The pattern and
// the recognition take the word up to that frame; the border stays as found.
class ZeroPaddedRecordingTest : public ConsoleSessionTest {
  protected:
    // A batch line none of whose typed commands failed.
    Lines Batch(const std::string& line) {
        const Lines printed = Run(line);
        for (const std::string& out : printed) EXPECT_NE(out, AsUtf8("что-то не вышло")) << line;
        return printed;
    }
};

TEST_F(ZeroPaddedRecordingTest, AWordEndingOnTheLastSampleMakesAPatternAndIsRecognised) {
    Run("create speechlist l");
    Run("create speechfile in speechlist 0 z");
    Run("load speech " + std::string(TAMR_TEST_DATA) + "/speech/zero_padded.wav 0 0");
    Batch("multiconvert speech 0 1 2");
    Batch("multidiff speech 0 2");
    Batch("multipseudoenergy speech 0 2 256 100");
    Batch("multiestimate speech borders pseudoenergy 0 3 50 250 200");
    Batch("multicompute spectrumex 0 1 9 160 1 2 4");
    Batch("multiconvert spectrum 0 1 2");
    Batch("multifeature filterband 0 16 3 3");

    const SpeechFile& file = *bench.workspace.speechFileLists.at(0)->files.at(0);
    const auto lastSample = static_cast<std::int32_t>(file.samples.size()) - 1;
    ASSERT_EQ(file.borders.size(), 1u);
    ASSERT_EQ(file.borders[0]->wordBorders.size(), 1u);
    const auto [start, end] = file.borders[0]->wordBorders[0];
    EXPECT_EQ(end, lastSample);
    ASSERT_EQ(file.features.size(), 1u);
    const Feature& feature = *file.features[0];
    ASSERT_EQ(feature.step, 352);
    const auto frames = static_cast<std::int32_t>(feature.vectors.size());
    EXPECT_GE(end / feature.step, frames);
    ASSERT_LT(start / feature.step, frames);

    Run("create patternlist p");
    const Lines made = Batch("multimake speech pattern feature 0 0");
    EXPECT_NE(std::find(made.begin(), made.end(), ">make speech pattern feature 0 0 0 0 0 0 0 "),
              made.end());
    const FVPatternList& patterns = *bench.workspace.patternLists.at(0);
    ASSERT_EQ(patterns.patterns.size(), 1u);
    const FloatTable rows = feature.vectors.Rows();
    EXPECT_EQ(patterns.patterns[0]->vectors,
              FloatTable(rows.begin() + start / feature.step, rows.end()));

    // The word against its own pattern: frame for frame, at no cost.
    Run("create hypothesys in speechfile 0 0 h");
    EXPECT_EQ(Run("recognize speech dtw feature 0 0 0 0 0 0 1 2 3 1 1 1"), Lines{});
    const Hypothesis& hypothesis = *file.hypotheses.at(0);
    ASSERT_EQ(hypothesis.wordHypotheses.size(), 1u);
    ASSERT_EQ(hypothesis.wordHypotheses[0].size(), 1u);
    EXPECT_EQ(hypothesis.wordHypotheses[0][0].weight, 0.0f);
    EXPECT_EQ(hypothesis.wordHypotheses[0][0].wordEnd, lastSample);
    EXPECT_EQ(file.borders[0]->wordBorders[0].second, lastSample);
}

}  // namespace

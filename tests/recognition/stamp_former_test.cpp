#include "recognition/stamp_former.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/progress.h"
#include "console/console_window.h"
#include "console/progress_window.h"
#include "recognition/fv_pattern.h"
#include "speech/speech_file.h"
#include "speech/stage_objects.h"
#include "support/failure_of.h"
#include "support/text.h"
#include "ui/application.h"

namespace {

// A file of three words over 20 feature frames of 10 samples each. Frame k
// holds {k, -k} as computed, {100 + k} normalised to the global maximum and
// {200 + k} normalised within the word, so a pattern's values tell which
// frames of which buffer it copied. Word 0 lies within frame 5, word 1 in
// frames 10 to 15, word 2 in all of them.
class StampFormerTest : public ::testing::Test {
  protected:
    StampFormerTest() {
        application.SetEventPump([this] { ++reports; });
        Reset();
    }

    void Reset() {
        feature = Feature();
        borders = WordBorders();
        feature.loaded = true;
        feature.step = 10;
        feature.history = "признаки";
        for (int k = 0; k < 20; ++k) {
            const auto v = static_cast<float>(k);
            feature.vectors.push_back(std::vector<float>{v, -v});
            feature.normMaxVectors.push_back(std::vector<float>{100 + v});
            feature.normWordVectors.push_back(std::vector<float>{200 + v});
        }
        borders.loaded = true;
        borders.history = "границы";
        borders.wordBorders = {{50, 59}, {100, 155}, {0, 199}};
        file.words = {"один", "два", "три"};
        file.dictor = "ivan";
        file.tag.attachedFile = "/data/a.wav";
    }

    std::string Make(std::int32_t word, std::int32_t source = kPatternFromRaw) {
        return FailureText([&] {
            former.MakePattern(feature, borders, file, pattern, word, source, &controller);
        });
    }

    // A pattern made earlier, which a refused or skipped make must leave.
    void FillPattern() {
        pattern.loaded = true;
        pattern.word = "старое";
        pattern.algorithm = "прежде";
        pattern.vectors = {{7.0f}};
        pattern.computeMs = 3;
    }

    void ExpectPatternUntouched() {
        EXPECT_TRUE(pattern.loaded);
        EXPECT_EQ(pattern.word, "старое");
        EXPECT_EQ(pattern.algorithm, "прежде");
        EXPECT_EQ(pattern.vectors, (FloatTable{{7.0f}}));
        EXPECT_EQ(pattern.computeMs, 3);
    }

    ui::Application application;
    TProgress window;
    TConsole console;
    ProgressController controller{window, application, console};
    int reports = 0;
    StampFormer former;
    Feature feature;
    WordBorders borders;
    SpeechFile file;
    FVPattern pattern;
};

TEST_F(StampFormerTest, CopiesTheWordsFramesFromTheChosenBufferAndDescribesThem) {
    const struct {
        std::int32_t source;
        FloatTable vectors;
    } cases[] = {
        {kPatternFromRaw, {{10, -10}, {11, -11}, {12, -12}, {13, -13}, {14, -14}, {15, -15}}},
        {kPatternFromGlobalMax, {{110}, {111}, {112}, {113}, {114}, {115}}},
        {kPatternFromWordMax, {{210}, {211}, {212}, {213}, {214}, {215}}},
    };
    for (const auto& c : cases) {
        pattern = FVPattern();
        pattern.loaded = true;
        pattern.word = "1 a_pattern";
        EXPECT_EQ(Make(1, c.source), "") << c.source;
        EXPECT_EQ(pattern.vectors, c.vectors) << c.source;
        EXPECT_FALSE(pattern.loaded);
        EXPECT_EQ(AsUtf8(pattern.word), AsUtf8("два"));
        EXPECT_EQ(AsUtf8(pattern.algorithm), AsUtf8("Эталон:\nпризнаки\nграницы"));
        EXPECT_EQ(pattern.speaker, "ivan");
        EXPECT_EQ(pattern.file, "/data/a.wav");
    }
}

TEST_F(StampFormerTest, RunsOneStageCountedInFramesAndRecordsItsCost) {
    // Left from an earlier run: the pattern's times start again from 0 and
    // take the run's own.
    former.progress.ElapsedMs = 7;
    former.progress.PredictedMs = 9;
    former.progress.Degree = 1.5f;
    former.progress.Coefficient = 0.25f;
    pattern.computeMs = 1000;
    pattern.predictedMs = 1000;
    EXPECT_EQ(Make(1), "");
    EXPECT_EQ(AsUtf8(former.progress.StageNames),
              (std::vector<std::string>{AsUtf8("формирование эталона ВП")}));
    EXPECT_EQ(AsUtf8(former.progress.StageUnits), (std::vector<std::string>{AsUtf8("ВП")}));
    EXPECT_EQ(former.progress.Total, 5);
    EXPECT_TRUE(former.progress.Done);
    EXPECT_EQ(pattern.computeMs, 7);
    EXPECT_EQ(pattern.predictedMs, 9);
    EXPECT_EQ(pattern.complexityDegree, 1.5f);
    EXPECT_EQ(pattern.complexityCoefficient, 0.25f);
}

TEST_F(StampFormerTest, ReportsAboutEveryPercentOfTheWord) {
    const struct {
        std::int32_t word;
        std::size_t vectors;
        int reports;
    } cases[] = {
        // Start and end frame 5: step 0, a report at that frame, then done.
        {0, 1, 1 + 1},
        // 19 frames past the first, each at least 0.19 past the last report.
        {2, 20, 19 + 1},
    };
    for (const auto& c : cases) {
        reports = 0;
        EXPECT_EQ(Make(c.word), "") << c.word;
        EXPECT_EQ(pattern.vectors.size(), c.vectors) << c.word;
        EXPECT_EQ(reports, c.reports) << c.word;
    }
    EXPECT_EQ(pattern.vectors.back(), (std::vector<float>{19, -19}));
}

// A word ending past the buffer's last frame ends on it; one starting past
// it has no frames.
TEST_F(StampFormerTest, AWordEndingPastTheBufferEndsOnItsLastFrame) {
    borders.wordBorders = {{150, 199}, {150, 200}, {150, 5000}, {200, 250}};
    file.words.push_back("четыре");
    const FloatTable lastFrames = {{15, -15}, {16, -16}, {17, -17}, {18, -18}, {19, -19}};
    for (const std::int32_t word : {0, 1, 2}) {
        EXPECT_EQ(Make(word), "") << word;
        EXPECT_EQ(pattern.vectors, lastFrames) << word;
    }
    EXPECT_EQ(Make(1, kPatternFromGlobalMax), "");
    EXPECT_EQ(pattern.vectors, (FloatTable{{115}, {116}, {117}, {118}, {119}}));
    // The borders themselves stay as they were.
    EXPECT_EQ(borders.wordBorders[2], (std::pair<std::int32_t, std::int32_t>{150, 5000}));
    EXPECT_EQ(Make(3), AsUtf8("StampFormer: границы слов ссылаются на несуществующие ВП"));
}

TEST_F(StampFormerTest, AWordTheFileDoesNotHaveLeavesThePatternAndIsNoFailure) {
    FillPattern();
    // Four borders for three words: word 3 has borders but no text.
    borders.wordBorders.push_back({0, 9});
    for (const std::int32_t word : {-1, 3, 4, 1000}) {
        EXPECT_EQ(Make(word), "") << word;
        ExpectPatternUntouched();
    }
    // Three borders for four words.
    borders.wordBorders.pop_back();
    file.words.push_back("четыре");
    EXPECT_EQ(Make(3), "");
    ExpectPatternUntouched();
    EXPECT_EQ(reports, 0);
}

TEST_F(StampFormerTest, RefusalsComeBeforeThePatternChanges) {
    const struct {
        const char* name;
        std::function<void()> spoil;
        std::int32_t source;
        const char* failure;
    } cases[] = {
        {"unloaded feature with vectors", [this] { feature.loaded = false; }, kPatternFromRaw,
         "StampFormer: входные данные не загружены"},
        {"unloaded borders", [this] { borders.loaded = false; }, kPatternFromRaw,
         "StampFormer: входные данные не загружены"},
        {"no borders", [this] { borders.wordBorders.clear(); }, kPatternFromRaw,
         "StampFormer: границ слов нет в буфере"},
        {"step 0", [this] { feature.step = 0; }, kPatternFromRaw, "StampFormer: шаг ВП равен 0"},
        {"negative start",
         [this] {
             borders.wordBorders[1] = {-5, 30};
         },
         kPatternFromRaw, "StampFormer: границы слов ссылаются на несуществующие ВП"},
        {"negative end",
         [this] {
             borders.wordBorders[1] = {0, -3};
         },
         kPatternFromRaw, "StampFormer: границы слов ссылаются на несуществующие ВП"},
        {"negative step",
         [this] {
             feature.step = -10;
             borders.wordBorders[1] = {100, 105};
         },
         kPatternFromRaw, "StampFormer: границы слов ссылаются на несуществующие ВП"},
        {"end before start",
         [this] {
             borders.wordBorders[1] = {100, 90};
         },
         kPatternFromRaw, "StampFormer: конец слова начинается раньше начала"},
        {"source 0", [] {}, 0, "StampFormer: неподдерживаемый тип источника"},
        {"source 4", [] {}, 4, "StampFormer: неподдерживаемый тип источника"},
        {"start beyond the buffer",
         [this] {
             borders.wordBorders[1] = {200, 500};
         },
         kPatternFromRaw, "StampFormer: границы слов ссылаются на несуществующие ВП"},
        // Word 1 starts on frame 10.
        {"normalised buffer ending before the word", [this] { feature.normMaxVectors.resize(10); },
         kPatternFromGlobalMax, "StampFormer: границы слов ссылаются на несуществующие ВП"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        c.spoil();
        FillPattern();
        EXPECT_EQ(Make(1, c.source), AsUtf8(c.failure));
        ExpectPatternUntouched();
    }
}

TEST_F(StampFormerTest, MakingAgainKeepsTheLastVectorsAndBothDescriptions) {
    EXPECT_EQ(Make(1), "");
    feature.history = "другие признаки";
    EXPECT_EQ(Make(0), "");
    EXPECT_EQ(pattern.vectors, (FloatTable{{5, -5}}));
    EXPECT_EQ(AsUtf8(pattern.algorithm),
              AsUtf8("Эталон:\nпризнаки\nграницыЭталон:\nдругие признаки\nграницы"));
    EXPECT_EQ(AsUtf8(pattern.word), AsUtf8("один"));
}

}  // namespace

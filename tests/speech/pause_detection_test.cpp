// Word borders from hand-made energy and level-crossing contours. The files
// run at 1000 samples per second, so every time in ms is that many samples.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/failure.h"
#include "speech/pause_detector.h"
#include "speech/speech_file.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

using Pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Only the rate and the sample count are set; with 100 samples and 10 contour values each value
// spans 10 samples.
SpeechFile FileOf(std::size_t samples) {
    SpeechFile file;
    file.tag.sampleRate = 1000;
    file.samples.assign(samples, 0.0f);
    return file;
}

// `count` values of 1 with `high` over the value ranges [first, last].
std::vector<float> Contour(std::size_t count, const Pairs& ranges, float high) {
    std::vector<float> values(count, 1.0f);
    for (const auto& [first, last] : ranges)
        for (auto j = first; j <= last; ++j) values[static_cast<std::size_t>(j)] = high;
    return values;
}

// speech lists every segment above the level; words is what is left once words shorter than the
// minimum are dropped and pauses shorter than the pause length are joined.
TEST(PauseDetection, EnergyThresholdWordsTable) {
    struct Case {
        const char* what;
        std::size_t samples;
        std::vector<float> energy;
        float threshold;
        std::int32_t word, pause, noise;
        Pairs words, speech;
    };
    const std::vector<float> twoWords = Contour(100, {{1, 10}, {15, 49}, {60, 68}}, 9.0f);
    // Traced: in the first row values 4 to 6 lie above 2, giving 40 to 70, where the contour falls
    // back. twoWords gives 10-110, 150-500 and 600-690 with pauses of 40 and 100; 600-690 is 90
    // long, under the word minimum of 100, so it is dropped from the words. A pause length of 41
    // then joins the first two, 40 keeps them apart, and 150 would have joined 600-690 too had it
    // not been dropped first.
    const Case cases[] = {
        {"one word", 100, {1, 1, 1, 1, 9, 9, 9, 1, 1, 1}, 2.0f, 0, 0, 40, {{40, 70}}, {{40, 70}}},
        {"the first value opens no word",
         100,
         {9, 9, 9, 1, 1, 1, 1, 1, 1, 1},
         1.0f,
         0,
         0,
         40,
         {{10, 30}},
         {{10, 30}}},
        {"a value equal to the level neither opens nor closes",
         100,
         {1, 1, 1, 1, 2, 9, 2, 1, 1, 1},
         2.0f,
         0,
         0,
         40,
         {{50, 70}},
         {{50, 70}}},
        {"a word open at the end ends at the last sample",
         100,
         {1, 1, 1, 1, 1, 1, 1, 9, 9, 9},
         2.0f,
         0,
         0,
         40,
         {{70, 99}},
         {{70, 99}}},
        {"a short pause joins",
         1000,
         twoWords,
         2.0f,
         100,
         41,
         10,
         {{10, 500}},
         {{10, 110}, {150, 500}, {600, 690}}},
        {"a pause as long as the minimum separates",
         1000,
         twoWords,
         2.0f,
         100,
         40,
         10,
         {{10, 110}, {150, 500}},
         {{10, 110}, {150, 500}, {600, 690}}},
        {"a short word goes before the joining",
         1000,
         twoWords,
         2.0f,
         100,
         150,
         10,
         {{10, 500}},
         {{10, 110}, {150, 500}, {600, 690}}},
    };
    for (const Case& c : cases) {
        const SpeechFile file = FileOf(c.samples);
        CommonEnergy energy;
        energy.values = c.energy;
        energy.history = "e\n";
        WordBorders borders;
        // Stale borders and the attached flag show that a run replaces both lists and clears
        // attached.
        borders.attached = true;
        borders.wordBorders = {{1, 2}};
        PauseDetector detector;
        detector.EstimateByEnergy(file, energy, borders, c.threshold, c.word, c.pause, c.noise,
                                  nullptr);
        EXPECT_EQ(borders.wordBorders, c.words) << c.what;
        EXPECT_EQ(borders.speechBorders, c.speech) << c.what;
        EXPECT_TRUE(borders.loaded) << c.what;
        EXPECT_FALSE(borders.attached) << c.what;
        // Progress is reported done even with no progress window passed.
        EXPECT_TRUE(detector.progress.Done) << c.what;
    }
}

TEST(PauseDetection, EnergyAndCrossingsWordsTable) {
    struct Case {
        const char* what;
        std::vector<float> energy, crossings;
        std::int32_t word, ext;
        Pairs words, speech;
    };
    const std::vector<float> quiet(100, 1.0f);
    const std::vector<float> shares(100, 0.5f);
    // First row traced: segments 100-300, 350-400 and 700-800; the 200-long one is a word, takes
    // in 350-400 across a pause of 50, under MaxPauseLen 100, and widens by 10 each side to
    // 90-410. The third row widens 50-300 by 100 and stops at 0 in front.
    const Case cases[] = {
        {"a word takes in a short segment; a lone short segment is no word",
         Contour(100, {{10, 29}, {35, 39}, {70, 79}}, 9.0f),
         shares,
         100,
         10,
         {{90, 410}},
         {{100, 300}, {350, 400}, {700, 800}}},
        {"the crossings alone open a segment",
         quiet,
         Contour(100, {{50, 69}}, 95.0f),
         100,
         10,
         {{490, 710}},
         {{500, 700}}},
        {"the widening stops at the first sample",
         Contour(100, {{5, 29}}, 9.0f),
         shares,
         100,
         100,
         {{0, 400}},
         {{50, 300}}},
        {"a word open at the end ends at the last sample",
         Contour(100, {{90, 99}}, 9.0f),
         shares,
         50,
         10,
         {{890, 999}},
         {{900, 999}}},
        {"a word pending at the end is kept",
         Contour(100, {{80, 94}}, 9.0f),
         shares,
         100,
         10,
         {{790, 960}},
         {{800, 950}}},
    };
    for (const Case& c : cases) {
        const SpeechFile file = FileOf(1000);
        CommonEnergy energy;
        energy.values = c.energy;
        ZeroCross crossings;
        crossings.values = c.crossings;
        WordBorders borders;
        PauseDetector detector;
        detector.NoisePass = 0;
        detector.NoiseETime = 50;
        detector.MinWordLen = c.word;
        detector.MaxPauseLen = 100;
        detector.ExtLen = c.ext;
        detector.EstimateByEnergyAndCrossings(file, energy, borders, crossings, nullptr);
        EXPECT_EQ(borders.wordBorders, c.words) << c.what;
        EXPECT_EQ(borders.speechBorders, c.speech) << c.what;
    }
}

// One detector and one borders object go through every refusal, and the stale border survives them
// all.
TEST(PauseDetection, RefusalsLeaveTheBordersAlone) {
    const SpeechFile file = FileOf(100);
    CommonEnergy energy;
    energy.values = std::vector<float>(10, 1.0f);
    CommonEnergy empty;
    ZeroCross crossings;
    crossings.values = std::vector<float>(10, 0.0f);
    ZeroCross noCrossings;
    WordBorders borders;
    borders.wordBorders = {{1, 2}};
    PauseDetector d;
    // Only the contour, threshold, minimum word and noise time vary; the pause length passed is
    // always 0.
    const auto byEnergy = [&](const CommonEnergy& e, float thr, std::int32_t word,
                              std::int32_t noise) {
        return FailureText(
            [&] { d.EstimateByEnergy(file, e, borders, thr, word, 0, noise, nullptr); });
    };
    EXPECT_EQ(byEnergy(empty, 2, 0, 40), AsUtf8("PauseDetector: отсчетов длины волны нет"));
    EXPECT_EQ(byEnergy(energy, 0.5f, 0, 40), AsUtf8("PauseDetector: значения порога некорректны"));
    // With 100 samples both a noise time of 5 and one of 100 are refused.
    EXPECT_EQ(byEnergy(energy, 2, 0, 5), AsUtf8("PauseDetector: время замера фона некорректно"));
    EXPECT_EQ(byEnergy(energy, 2, 0, 100), AsUtf8("PauseDetector: время замера фона некорректно"));
    EXPECT_EQ(byEnergy(energy, 2, -10, 40),
              AsUtf8("PauseDetector: значения минимальных длин некорректны"));
    EXPECT_EQ(FailureText([&] {
                  d.EstimateByEnergyAndCrossings(file, energy, borders, noCrossings, nullptr);
              }),
              AsUtf8("PauseDetector: отсчетов пересечений уровня нет"));
    // The default times come to far more than the 100 samples.
    EXPECT_EQ(FailureText([&] {
                  d.EstimateByEnergyAndCrossings(file, energy, borders, crossings, nullptr);
              }),
              AsUtf8("PauseDetector: времена настроек некорректны"));
    // 3 is refused as a method index, and the borders still hold their stale pair afterwards.
    d.DetectMean = 3;
    EXPECT_EQ(FailureText([&] { d.EstimateGeneral(file, borders, nullptr); }),
              AsUtf8("PauseDetector: индекс метода говорит о мистическом алгоритме детекции?"));
    EXPECT_EQ(borders.wordBorders, (Pairs{{1, 2}}));
}

}  // namespace

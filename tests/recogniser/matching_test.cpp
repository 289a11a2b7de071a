#include <gtest/gtest.h>

#include "recogniser/recording_sink.h"

namespace {

// Frame k of a sequence: one band at 1, so that no two neighbours are alike
// and the largest norm is exactly 1 (normalising changes nothing); `shift`
// is added to every band.
Frame MakeFrame(int k, float shift) {
    Frame frame{};
    for (int b = 0; b < kBands; ++b) frame[b] = shift + (b == k % kBands ? 1.0f : 0.0f);
    return frame;
}

void SetWord(Engine& engine, int frames, float shift = 0) {
    engine.wordStartFrame = 395;  // across the ring's wrap
    engine.wordEndFrame = static_cast<std::uint16_t>((395 + frames - 1) % 400);
    for (int k = 0; k < frames; ++k) engine.frameRing[(395 + k) % 400] = MakeFrame(k, shift);
}

void SetPattern(Engine& engine, int slot, const std::string& word, int frames, float shift = 0) {
    auto& store = engine.speechLoader;
    store.slotFrames[slot].clear();
    for (int k = 0; k < frames; ++k) {
        const Frame frame = MakeFrame(k, shift);
        store.slotFrames[slot].insert(store.slotFrames[slot].end(), frame.begin(), frame.end());
    }
    store.slotFrameCounts[slot] = static_cast<std::int16_t>(frames);
    store.slotWords[slot] = word;
    store.slotWavPaths[slot] = word + std::to_string(slot) + ".wav";
    engine.patternCount = static_cast<std::int16_t>(std::max<int>(engine.patternCount, slot + 1));
}

TEST(RecogniserMatching, AWordEqualToAPatternHasDistanceZero) {
    EngineFixture f;
    SetWord(*f.engine, 30);
    SetPattern(*f.engine, 0, "один", 30);
    SetPattern(*f.engine, 1, "два", 25, 0.3f);
    f.engine->SetState(8);
    EXPECT_EQ(f.engine->MatchPattern(0), 0.0f);
    EXPECT_EQ(f.engine->RecognizeWord(), 0);
    EXPECT_EQ(f.engine->recogniserState, 8);
    ASSERT_EQ(f.engine->distanceRanking.size(), 2u);
    EXPECT_EQ(f.engine->distanceRanking.begin()->second, "один");
}

TEST(RecogniserMatching, EqualDistancesChooseTheLowerSlotAndRankTheHigher) {
    EngineFixture f;
    SetWord(*f.engine, 20);
    SetPattern(*f.engine, 0, "да", 20, 0.1f);
    SetPattern(*f.engine, 1, "нет", 20, 0.1f);
    f.engine->SetState(8);
    EXPECT_EQ(f.engine->RecognizeWord(), 0);
    ASSERT_EQ(f.engine->distanceRanking.size(), 1u);
    EXPECT_EQ(f.engine->distanceRanking.begin()->second, "нет");
}

TEST(RecogniserMatching, DistancesAtTheThresholdAreRankedButRejected) {
    EngineFixture f;
    SetWord(*f.engine, 20);
    SetPattern(*f.engine, 0, "да", 20, 1.0f);
    SetPattern(*f.engine, 1, "нет", 22, 2.0f);
    f.engine->SetState(3);
    EXPECT_EQ(f.engine->RecognizeWord(), -1);
    EXPECT_EQ(f.engine->distanceRanking.size(), 2u);
    EXPECT_EQ(f.engine->recogniserState, 3);
    EXPECT_GE(f.engine->distanceRanking.begin()->first, 1.0f);
}

// Walks that could not end get no distance instead of hanging.
TEST(RecogniserMatching, ShortSequencesAndNarrowCorridorsGiveNoDistance) {
    struct Case {
        const char* name;
        int wordFrames, patternFrames, corridor;
        bool distance;
    };
    const Case cases[] = {
        {"one-frame word", 1, 20, 25, false},
        {"one-frame pattern", 20, 1, 25, false},
        {"two frames each", 2, 2, 25, false},
        {"corridor 0", 20, 20, 0, false},
        {"corridor -3", 20, 20, -3, false},
        {"corridor 1", 20, 30, 1, true},
        {"word far longer than the pattern", 200, 10, 25, true},
        {"pattern far longer than the word", 10, 200, 25, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        SetWord(*f.engine, c.wordFrames);
        SetPattern(*f.engine, 0, "да", c.patternFrames);
        f.engine->settings.PATTERN_BORDER = f.engine->settings.REAL_BORDER = c.corridor;
        EXPECT_EQ(f.engine->MatchPattern(0) >= 0.0f, c.distance);
    }
}

TEST(RecogniserMatching, TheAccuracyTestLeavesOutTheRecordingUnderTest) {
    EngineFixture f;
    SetWord(*f.engine, 20);
    SetPattern(*f.engine, 0, "да", 20);
    SetPattern(*f.engine, 1, "да", 20, 0.2f);
    f.engine->testPath = f.engine->speechLoader.slotWavPaths[0];
    f.engine->SetState(18);
    EXPECT_EQ(f.engine->RecognizeWord(), 1);
    EXPECT_EQ(f.engine->recogniserState, 18);
    EXPECT_EQ(f.engine->distanceRanking.size(), 1u);
}

TEST(RecogniserMatching, AWordEndShowsTheWordAndAtMostSixHypotheses) {
    EngineFixture f;
    SetWord(*f.engine, 20);
    for (int slot = 0; slot < 10; ++slot) {
        std::string word = "w";
        word += std::to_string(slot);
        SetPattern(*f.engine, slot, word, 20, 0.01f * static_cast<float>(slot));
    }
    f.engine->SetState(8);
    f.engine->OnWordDetected();
    EXPECT_EQ(f.sink.Message(), "w0");
    ASSERT_EQ(f.sink.hypotheses.size(), 6u);
    EXPECT_EQ(f.sink.hypotheses[0], "0 - w0");
    EXPECT_EQ(f.sink.hypotheses[5].substr(f.sink.hypotheses[5].size() - 5), " - w5");
    EXPECT_EQ(f.engine->shownPattern, -1);

    EngineFixture empty;
    SetWord(*empty.engine, 20);
    empty.engine->SetState(8);
    empty.engine->OnWordDetected();
    EXPECT_EQ(empty.sink.Message(), "не понял");
    EXPECT_TRUE(empty.sink.hypotheses.empty());
}

TEST(RecogniserMatching, RealsAreShownWithFiveSignificantDigits) {
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0"},
        {0.412374f, "0.41237"},
        {1.0f, "1"},
        {12.5f, "12.5"},
        {100.0f, "100"},
        {8.333333f, "8.3333"},
        {0.0001234f, "0.0001234"},
        {0.00001234f, "1.234E-5"},
        {123456.0f, "1.2346E5"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(GeneralFive(value), text) << value;
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "recogniser/recording_sink.h"

namespace {

// Light noise, then a loud tone, then light noise again.
std::vector<std::int16_t> ToneWord(int before, int tone, int after) {
    std::vector<std::int16_t> samples;
    std::uint32_t seed = 12345;
    const auto noise = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % 201) - 100;
    };
    for (int i = 0; i < before; ++i) samples.push_back(static_cast<std::int16_t>(noise()));
    for (int i = 0; i < tone; ++i)
        samples.push_back(
            static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / 22050.0) + noise()));
    for (int i = 0; i < after; ++i) samples.push_back(static_cast<std::int16_t>(noise()));
    return samples;
}

// Feeds samples as a recognition from a file without patterns: every word
// end draws the diagrams once.
void FeedAsFile(Engine& engine, const std::vector<std::int16_t>& samples) {
    engine.SetState(9);
    engine.ResetRecogniser();
    for (std::int16_t x : samples) engine.ProcessSample(x);
}

TEST(RecogniserStart, AFreshEngineIsStoppedWithTheStartSettings) {
    EngineFixture f;
    EXPECT_EQ(f.sink.state, "остановлено");
    EXPECT_EQ(f.sink.messages, std::vector<std::string>{"нет"});
    EXPECT_TRUE(f.sink.wordList.empty());
    EXPECT_EQ(SettingsLines(f.engine->settings), SettingsLines(RecogniserSettings{}));
    EXPECT_EQ(f.engine->shownPattern, -1);
    // The crossing limit of the detectors 2 to 4 is the value at start.
    f.engine->SetPageSetting("ZERO_CROSS_TRESHOLD", "50");
    f.engine->SetState(1);
    EXPECT_EQ(f.engine->settings.ZERO_CROSS_TRESHOLD, 50);
    EXPECT_EQ(f.engine->zeroCrossLimit, 30);
}

TEST(RecogniserFrontEnd, StateOneOnlyCounts) {
    EngineFixture f;
    f.engine->ResetRecogniser();
    for (int i = 0; i < 10; ++i) f.engine->ProcessSample(1000);
    EXPECT_EQ(f.engine->sampleCount, 10);
    EXPECT_TRUE(f.engine->traceChannels[0].empty());
    EXPECT_EQ(f.engine->rawRing[5], 0);
}

TEST(RecogniserFrontEnd, TheRunSwitchesToDetectionAtSample4401) {
    EngineFixture f;
    FeedAsFile(*f.engine, std::vector<std::int16_t>(4400, 0));
    EXPECT_EQ(f.engine->recogniserState, 9);
    f.engine->ProcessSample(0);
    EXPECT_EQ(f.engine->recogniserState, 8);
    EXPECT_EQ(f.sink.state, "распознавание из файла");
}

TEST(RecogniserFrontEnd, DigitalSilenceLeavesZeroThresholdsAndNoWord) {
    for (int detector = 1; detector <= 4; ++detector) {
        SCOPED_TRACE(detector);
        EngineFixture f;
        f.engine->SetPageSetting("detectmean", std::to_string(detector));
        FeedAsFile(*f.engine, std::vector<std::int16_t>(30000, 0));
        EXPECT_EQ(f.engine->signalSumMax, 0);
        EXPECT_EQ(f.engine->diffSumMax, 0);
        EXPECT_EQ(f.engine->traceChannels[5].back(), 0);
        EXPECT_EQ(f.engine->traceChannels[8].back(), 0);
        EXPECT_EQ(f.sink.diagrams, 0);
    }
}

TEST(RecogniserFrontEnd, DifferencesWrapAndTheNoisePeakHoldsTheLowestSample) {
    EngineFixture f;
    std::vector<std::int16_t> samples(2200 + 600, 0);
    samples[2200 + 300] = -30000;
    samples[2200 + 301] = 30000;
    samples[2200 + 400] = -32768;
    FeedAsFile(*f.engine, samples);
    EXPECT_EQ(f.engine->diffRing[301], -5536);
    EXPECT_EQ(f.engine->noisePeak, 32768);
}

TEST(RecogniserFrontEnd, TraceChannelsStopGrowingAt50001Values) {
    EngineFixture f;
    std::vector<std::int16_t> samples(60000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(i % 997);
    FeedAsFile(*f.engine, samples);
    for (const auto& channel : f.engine->traceChannels) EXPECT_EQ(channel.size(), 50001u);
    const auto& signal = f.engine->traceChannels[0];
    EXPECT_EQ(signal[50000], 50000 % 997);  // the 50001st sample stays
    EXPECT_EQ(signal[10000], 59999 % 997);  // the 60000th replaced the 10000th
    EXPECT_EQ(signal[10001], 10001 % 997);  // the 10002nd is not replaced yet
}

// A tone of two seconds is one word: its length is measured, not wrapped
// at 32767 samples.
TEST(RecogniserDetectors, EachDetectorFindsALongToneAsOneWord) {
    const auto samples = ToneWord(11025, 44100, 22050);
    for (int detector = 1; detector <= 4; ++detector) {
        SCOPED_TRACE(detector);
        EngineFixture f;
        f.engine->SetPageSetting("detectmean", std::to_string(detector));
        FeedAsFile(*f.engine, samples);
        EXPECT_EQ(f.sink.diagrams, 1);
        // The start is moved two frames (440 samples) before the first loud
        // sample; the detectors react within that.
        EXPECT_LE(f.engine->wordStartSample, 11025 + 1);
        EXPECT_GE(f.engine->wordStartSample, 11025 + 1 - 440);
        EXPECT_NEAR(f.engine->wordEndSample, 11025 + 44100, 1000);
    }
}

TEST(RecogniserDetectors, AToneNoLongerThanTheMinimumIsDropped) {
    for (int detector = 1; detector <= 4; ++detector) {
        SCOPED_TRACE(detector);
        EngineFixture f;
        f.engine->SetPageSetting("detectmean", std::to_string(detector));
        FeedAsFile(*f.engine, ToneWord(11025, 3000, 22050));
        EXPECT_EQ(f.sink.diagrams, 0);
    }
}

}  // namespace

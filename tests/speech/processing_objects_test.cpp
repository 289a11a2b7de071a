#include <gtest/gtest.h>

#include <string>

#include "speech/differentiator.h"
#include "speech/energy_computer.h"
#include "speech/microphone.h"
#include "speech/pause_detector.h"
#include "speech/player.h"
#include "speech/sample_converter.h"
#include "speech/wave_generator.h"
#include "speech/zero_cross_computer.h"
#include "support/processing_object_checks.h"
#include "support/text.h"

namespace {

TEST(SpeechProcessingObjects, ParametersStartAtTheirDefaults) {
    const Differentiator differentiator;
    const ZeroCrossComputer zeroCross;
    const PauseDetector pauseDetector;
    const Microphone microphone;
    const Player player;
    const StartValue cases[] = {
        {"Differentiator::Order", differentiator.Order, 0},
        {"ZeroCrossComputer::ComputeMean", zeroCross.ComputeMean, 1},
        {"ZeroCrossComputer::NoiseTime", zeroCross.NoiseTime, 100},
        {"ZeroCrossComputer::Window", zeroCross.Window, 128},
        {"ZeroCrossComputer::Step", zeroCross.Step, 30},
        {"ZeroCrossComputer::NoisePass", zeroCross.NoisePass, 100},
        {"PauseDetector::ETreshold", pauseDetector.ETreshold, 2.0},
        {"PauseDetector::MinWordLen", pauseDetector.MinWordLen, 100},
        {"PauseDetector::MaxPauseLen", pauseDetector.MaxPauseLen, 200},
        {"PauseDetector::NoiseETime", pauseDetector.NoiseETime, 100},
        {"PauseDetector::NoisePass", pauseDetector.NoisePass, 100},
        {"PauseDetector::ZeroTresh", pauseDetector.ZeroTresh, 90.0},
        {"PauseDetector::DetectMean", pauseDetector.DetectMean, 2},
        {"PauseDetector::EIndex", pauseDetector.EIndex, -1},
        {"PauseDetector::ZIndex", pauseDetector.ZIndex, -1},
        {"PauseDetector::ExtLen", pauseDetector.ExtLen, 30},
        {"Microphone::queued", microphone.queued, 0},
        {"Microphone::opened", microphone.opened, false},
        {"Microphone::bufferMs", microphone.bufferMs, 200},
        {"Microphone::bufferCount", microphone.bufferCount, 8},
        {"Player::opened", player.opened, false},
        {"Player::queued", player.queued, 0},
        {"Player::dataBytes", player.dataBytes, 0},
        {"Player::position", player.position, 0},
    };
    for (const StartValue& c : cases) EXPECT_EQ(c.actual, c.expected) << c.member;
    EXPECT_EQ(player.data, nullptr);
}

TEST(SpeechProcessingObjects, SoundDevicesUse16BitMonoPcmAt22050) {
    for (const WaveFormat& format : {Microphone().format, Player().format}) {
        EXPECT_EQ(format.formatTag, 1);
        EXPECT_EQ(format.channels, 1);
        EXPECT_EQ(format.samplesPerSec, 22050u);
        EXPECT_EQ(format.bitsPerSample, 16);
        EXPECT_EQ(format.blockAlign, format.channels * format.bitsPerSample / 8);
        EXPECT_EQ(format.avgBytesPerSec, format.samplesPerSec * format.blockAlign);
        EXPECT_EQ(format.extraSize, 0);
    }
}

TEST(SpeechProcessingObjects, ProgressRecordsAreNamedAndFinished) {
    const SampleConverter sampleConverter;
    const Differentiator differentiator;
    const EnergyComputer energyComputer;
    const ZeroCrossComputer zeroCross;
    const PauseDetector pauseDetector;
    const WaveGenerator waveGenerator;
    ExpectFreshProgress({
        {sampleConverter.progress, "конвертирование формата отсчетов", 2},
        {differentiator.progress, "дифференцирование сигнала", 1},
        {energyComputer.progress, "расчет энергии РС", 1},
        {zeroCross.progress, "расчет пересечений уровня", 1},
        {pauseDetector.progress, "расчет границ слов", 1},
        {waveGenerator.progress, "генерация звуковых сигналов", 2},
    });
}

}  // namespace

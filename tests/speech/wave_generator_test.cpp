#include "speech/wave_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "console/console_window.h"
#include "console/failure.h"
#include "console/progress_window.h"
#include "speech/speech_file.h"
#include "support/text.h"
#include "ui/application.h"

namespace {

class WaveGeneratorTest : public ::testing::Test {
  protected:
    std::string Generate(const std::string& type, std::int32_t rate, std::int32_t length,
                         const std::vector<std::int32_t>& parameters) {
        try {
            generator.Generate(type, file, rate, length, parameters, controller);
        } catch (const Failure& failure) {
            return AsUtf8(failure.what());
        }
        return "";
    }

    ui::Application application;
    TProgress window;
    TConsole console;
    ProgressController controller{window, application, console};
    WaveGenerator generator;
    SpeechFile file;
};

TEST_F(WaveGeneratorTest, SampleCounts) {
    struct Case {
        std::int32_t rate;
        std::int32_t length;
        std::size_t samples;
    };
    // The count is formed in extended precision with 0.001 just below its
    // value, so an exactly whole product can come out one short, depending
    // on how the product rounds.
    const Case cases[] = {{22050, 100, 2205}, {22050, 1000, 22049}, {8000, 1, 7}, {1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate * c.length);
        EXPECT_EQ(Generate("silence", c.rate, c.length, {7}), "");
        EXPECT_EQ(file.samples.size(), c.samples);
    }
}

TEST_F(WaveGeneratorTest, SineSamplesAndHistory) {
    file.rawBytes = {1, 2};
    file.words = {"w"};
    file.spectra.push_back(std::make_unique<Spectrum>());
    EXPECT_EQ(Generate("sine", 8000, 10, {1000, 0, 3000}), "");
    ASSERT_EQ(file.samples.size(), 80u);
    for (std::size_t k = 0; k < file.samples.size(); ++k)
        EXPECT_NEAR(file.samples[k], 3000.0 * std::sin(2 * M_PI * static_cast<double>(k) / 8), 0.05)
            << k;
    EXPECT_EQ(AsUtf8(file.history),
              AsUtf8("сгенерирован, синус, период 1000 мкс, фаза0 мкс, амплитуда3000"));
    EXPECT_TRUE(file.loaded);
    EXPECT_EQ(file.formats, std::set<std::int32_t>{kSampleVectorFormat});
    EXPECT_TRUE(file.rawBytes.empty() && file.words.empty() && file.spectra.empty());
    EXPECT_EQ(file.tag.sampleRate, 8000);
    EXPECT_TRUE(generator.progress.Done);
    EXPECT_EQ(AsUtf8(generator.progress.StageNames),
              AsUtf8(std::vector<std::string>{"генерация синуса"}));
    EXPECT_FALSE(window.Visible());

    // A phase of a whole period is phase 0.
    const std::vector<float> zeroPhase(file.samples.begin(), file.samples.end());
    EXPECT_EQ(Generate("sine", 8000, 10, {1000, 1000, 3000}), "");
    for (std::size_t k = 0; k < zeroPhase.size(); ++k)
        EXPECT_NEAR(file.samples[k], zeroPhase[k], 0.01) << k;

    EXPECT_EQ(Generate("silence", 8000, 10, {1}), "");
    EXPECT_EQ(AsUtf8(file.history), AsUtf8("сгенерирован, тишина"));
    EXPECT_EQ(file.samples, std::vector<float>(80, 0.0f));
}

TEST_F(WaveGeneratorTest, Refusals) {
    struct Case {
        const char* type;
        std::int32_t rate;
        std::int32_t length;
        std::vector<std::int32_t> parameters;
        const char* failure;
    };
    const Case cases[] = {
        {"sine", 0, 10, {1000, 0, 1}, "WaveGenerator: неверное количество отсчетов в с"},
        {"sine", 8000, -1, {1000, 0, 1}, "WaveGenerator: непонятная длина сигнала"},
        {"sine", 2147483647, 2147483647, {1000, 0, 1}, "WaveGenerator: непонятная длина сигнала"},
        {"sine", 8000, 10, {1000, 0}, "WaveGenerator: мало параметров. должно быть 3"},
        {"sine", 8000, 10, {1000, 0, 1, 2}, "WaveGenerator: лишние параметры. должно быть 3"},
        {"sine", 8000, 10, {0, 0, 1}, "WaveGenerator: неправильный период синуса"},
        {"sine",
         8000,
         10,
         {1000, -1, 1},
         "WaveGenerator: фаза должна лежать в пределах от 0 до периода"},
        {"sine",
         8000,
         10,
         {1000, 1001, 1},
         "WaveGenerator: фаза должна лежать в пределах от 0 до периода"},
        {"sine", 8000, 10, {1000, 0, 0}, "WaveGenerator: амплитуда указана неверно"},
        {"Sine", 8000, 10, {1000, 0, 1}, "WaveGenerator: неизвестный тип сигнала"},
    };
    // Every refusal leaves the recording as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        file = SpeechFile();
        file.loaded = true;
        file.formats = {1};
        file.rawBytes = {1, 2};
        file.tag.sampleRate = 11025;
        EXPECT_EQ(Generate(c.type, c.rate, c.length, c.parameters), AsUtf8(c.failure));
        EXPECT_TRUE(file.loaded);
        EXPECT_EQ(file.formats, std::set<std::int32_t>{1});
        EXPECT_EQ(file.rawBytes, (std::vector<std::uint8_t>{1, 2}));
        EXPECT_TRUE(file.samples.empty());
        EXPECT_EQ(file.tag.sampleRate, 11025);
    }
}

}  // namespace

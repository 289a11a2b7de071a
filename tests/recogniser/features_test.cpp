#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <sstream>

#include "recogniser/recording_sink.h"

namespace {

TEST(RecogniserFeatures, RealFftPacksTheDiscreteTransform) {
    std::vector<float> data(512);
    std::uint32_t seed = 7;
    for (float& value : data) {
        seed = seed * 1664525u + 1013904223u;
        value = static_cast<float>(static_cast<int>(seed >> 20) - 2048);
    }
    const std::vector<float> input = data;
    Engine::RealFft(data.data(), 512);
    const auto dft = [&](int k) {
        std::complex<double> sum = 0;
        for (int j = 0; j < 512; ++j)
            sum += static_cast<double>(input[j]) * std::polar(1.0, 2 * M_PI * j * k / 512);
        return sum;
    };
    const double scale = 2048.0 * 512;
    EXPECT_NEAR(data[0], dft(0).real(), 1e-5 * scale);
    EXPECT_NEAR(data[1], dft(256).real(), 1e-5 * scale);
    for (int k = 1; k < 256; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(data[2 * k], dft(k).real(), 1e-5 * scale);
        EXPECT_NEAR(data[2 * k + 1], dft(k).imag(), 1e-5 * scale);
    }
}

TEST(RecogniserFeatures, BandEdgesAreTheCriticalBandsInBins) {
    EngineFixture f;
    f.engine->ResetRecogniser();
    const int lo[24] = {0,  2,  4,  6,  9,  11, 14,  17,  21,  25,  29,  34,
                        39, 46, 53, 62, 72, 84, 101, 122, 147, 176, 215, 273};
    const int hi[24] = {2,  4,  6,  9,  11, 14,  17,  21,  25,  29,  34,  40,
                        46, 53, 62, 72, 85, 101, 122, 147, 177, 218, 273, 354};
    for (int k = 0; k < 24; ++k) {
        EXPECT_EQ(f.engine->bandLo[k], lo[k]) << k;
        EXPECT_EQ(f.engine->bandHi[k], hi[k]) << k;
    }
}

// The frames of a spoken word against the same frames computed with numpy
// (band_energies.py beside the fixture).
TEST(RecogniserFeatures, FramesAgreeWithTheNumpyReference) {
    std::ifstream reference(std::string(TAMR_TEST_DATA) + "/recogniser/band_energies.txt");
    std::vector<std::vector<double>> expected;
    for (std::string line; std::getline(reference, line);) {
        std::istringstream values(line);
        expected.emplace_back(std::istream_iterator<double>(values),
                              std::istream_iterator<double>());
    }
    ASSERT_GT(expected.size(), 50u);

    EngineFixture f;
    // No word end rewrites the frames.
    f.engine->SetPageSetting("MIN_SPEECH_LEN", std::to_string(1 << 30));
    f.engine->SetState(9);
    f.engine->ResetRecogniser();
    f.engine->FeedWav(WordsFolder() + "/пять0.wav");
    ASSERT_EQ(f.engine->frameIndex, expected.size());
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        double largest = 0;
        for (double value : expected[frame]) largest = std::max(largest, value);
        for (int band = 0; band < kBands; ++band) {
            const double want = expected[frame][band];
            EXPECT_NEAR(f.engine->frameRing[frame][band], want,
                        1e-4 * std::max(std::abs(want), 1e-2 * largest))
                << "frame " << frame << " band " << band;
        }
    }
}

TEST(RecogniserFeatures, WordFramesWrapAroundTheRing) {
    EngineFixture f;
    const std::pair<int, int> cases[] = {{390, 9}, {100, 119}};
    for (const auto& [start, end] : cases) {
        f.engine->wordStartFrame = static_cast<std::uint16_t>(start);
        f.engine->wordEndFrame = static_cast<std::uint16_t>(end);
        EXPECT_EQ(f.engine->WordFrameCount(), 20);
    }
    f.engine->wordEndFrame = f.engine->wordStartFrame;
    EXPECT_EQ(f.engine->WordFrameCount(), 1);
}

TEST(RecogniserFeatures, NormalisingGivesTheLargestFrameNormOne) {
    EngineFixture f;
    f.engine->wordStartFrame = 398;
    f.engine->wordEndFrame = 2;
    for (int k = 0; k < 5; ++k)
        f.engine->frameRing[(398 + k) % 400].fill(static_cast<float>(k + 1));
    f.engine->NormalizeWordFrames();
    EXPECT_FLOAT_EQ(Engine::FrameNorm(f.engine->frameRing[2].data()), 1.0f);
    EXPECT_FLOAT_EQ(Engine::FrameNorm(f.engine->frameRing[398].data()), 0.2f);
    // Silent frames stay silent rather than becoming NaN.
    f.engine->frameRing[2].fill(0);
    f.engine->wordStartFrame = 2;
    f.engine->NormalizeWordFrames();
    EXPECT_EQ(f.engine->frameRing[2][0], 0.0f);
}

}  // namespace

// Spectra and band features of real recordings, run from the console and
// checked against outside references.
//
// speech16.wav is espeak-ng speech (tests/data/speech/README.md); numpy.fft
// computed the spectra of its Hamming-weighted frames once
// (tests/data/spectral/reference_spectra.py). tone1k.wav is a 1 kHz sine
// made with SoX (tests/data/spectral/README.md).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <span>
#include <string>
#include <vector>

#include "console_session.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;
using Bins = std::vector<std::complex<double>>;

const std::string kData = TAMR_TEST_DATA;

// The reference spectra of one window length: per frame, bins 0 .. N/2.
std::vector<Bins> ReadReference(std::int32_t n) {
    std::ifstream in(kData + "/spectral/speech16_rfft" + std::to_string(n) + ".txt");
    EXPECT_TRUE(in) << n;
    std::vector<Bins> frames;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::size_t frame = 0;
        std::size_t bin = 0;
        double re = 0.0;
        double im = 0.0;
        fields >> frame >> bin >> re >> im;
        if (frames.size() <= frame) frames.resize(frame + 1);
        EXPECT_EQ(frames[frame].size(), bin);
        frames[frame].emplace_back(re, im);
    }
    return frames;
}

// Bin k of a real frame of n samples from its bins 0 .. n/2.
std::complex<double> FullBin(const Bins& half, std::size_t k, std::size_t n) {
    return k <= n / 2 ? half[k] : std::conj(half[n - k]);
}

class SpectralChainTest : public ConsoleSessionTest {
  protected:
    // Loads a fixture as file 0 of list 0 with one DiffSpeech of order 0,
    // which holds the samples themselves.
    void LoadSamples(const std::string& path) {
        Run("create speechlist l");
        Run("create speechfile in speechlist 0 f");
        Run("load speech " + kData + path + " 0 0");
        Run("convert speech 0 0 1 2");
        Run("create diff in speechfile 0 0 d");
        Run("diff speech 0 0 0 0");
    }

    SpeechFile& File() { return *bench.workspace.speechFileLists.at(0)->files.at(0); }

    // Creates a spectrum and runs `command` with its indices and `args`;
    // returns it.
    const Spectrum& Compute(const std::string& command, const std::string& args) {
        const std::string index = std::to_string(File().spectra.size());
        Run("create spectrum in speechfile 0 0 s" + index);
        Run(command + " 0 0 0 " + index + " " + args);
        return *File().spectra.back();
    }
};

// Every transform gives the spectrum of each frame with its own scaling and
// sign: bin k of a frame is `scale` X[k], or its conjugate.
TEST_F(SpectralChainTest, EveryTransformAgreesWithNumpy) {
    LoadSamples("/speech/speech16.wav");
    const std::vector<Bins> reference = ReadReference(512);
    ASSERT_EQ(reference.size(), 6u);
    const double n = 512.0;
    const struct {
        const char* command;
        const char* args;  // Hamming, 512 samples, every 40 ms, then the codes
        double scale;
        bool conjugated;
    } cases[] = {
        {"compute spectrumex", "1 9 400 2 1 1", 1.0 / std::sqrt(2.0), false},  // radix 2, split
        {"compute spectrumex", "1 9 400 1 2 2", 1.0 / n, false},               // mixed radix
        {"compute spectrumex", "1 9 400 1 3 3", 1.0 / std::sqrt(n), false},    // DIF
        {"compute spectrumex", "1 9 400 1 2 4", 1.0 / n, true},                // packed real
        {"compute spectrum", "1 9 400", 1.0 / n, true},                        // the same
        {"compute dft", "1 9 400", 2.0 / n, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args);
        const Spectrum& spectrum = Compute(c.command, c.args);
        ASSERT_EQ(spectrum.complexFrames.size(), reference.size());
        EXPECT_EQ(spectrum.step, 882);
        for (std::size_t f = 0; f < reference.size(); ++f) {
            const ComplexFrame& frame = spectrum.complexFrames[f];
            ASSERT_EQ(frame.real.size(), 256u);
            ASSERT_EQ(frame.imaginary.size(), 256u);
            double largest = 0.0;
            for (const auto& bin : reference[f]) largest = std::max(largest, std::abs(bin));
            // Single precision: float rounding over nine stages, and over the
            // float twiddle recurrences of the DIF transform and the float
            // angles of the DFT, stays below 1e-5 of the frame's largest bin.
            const double tolerance = 1e-5 * largest * c.scale;
            for (std::size_t k = 0; k < 256; ++k) {
                std::complex<double> expected = c.scale * reference[f][k];
                if (c.conjugated) expected = std::conj(expected);
                EXPECT_NEAR(frame.real[k], expected.real(), tolerance) << f << " " << k;
                EXPECT_NEAR(frame.imaginary[k], expected.imag(), tolerance) << f << " " << k;
            }
        }
    }
}

// The microcontroller DFT sums with a sine table offset by half a step, so
// C[k] + i S[k] = e^(i pi/256) conj(X[k]) 32767 / 2^23, its fixed-point
// rounding within about two units; the power and its logarithm follow.
TEST_F(SpectralChainTest, MicrocontrollerDftAgreesWithNumpy) {
    LoadSamples("/speech/speech16.wav");
    const std::vector<Bins> reference = ReadReference(256);
    ASSERT_EQ(reference.size(), 6u);
    const Spectrum& spectrum = Compute("compute spectrumex", "1 8 400 1 1 5");
    ASSERT_EQ(spectrum.complexFrames.size(), reference.size());
    ASSERT_EQ(spectrum.amplitudeFrames.size(), reference.size());
    ASSERT_EQ(spectrum.logFrames.size(), reference.size());
    EXPECT_EQ(spectrum.types, (std::set<std::int32_t>{1, 2, 5}));
    const std::complex<double> turn = std::polar(32767.0 / 8388608.0, std::acos(-1.0) / 256.0);
    std::size_t compared = 0;
    for (std::size_t f = 0; f < reference.size(); ++f) {
        const ComplexFrame& frame = spectrum.complexFrames[f];
        ASSERT_EQ(frame.real.size(), 256u);
        for (std::size_t k = 0; k < 256; ++k) {
            const std::complex<double> expected = turn * std::conj(FullBin(reference[f], k, 256));
            // Values beyond 16 bits wrap, as on the device.
            if (std::abs(expected.real()) > 32000.0 || std::abs(expected.imag()) > 32000.0)
                continue;
            ++compared;
            EXPECT_NEAR(frame.real[k], expected.real(), 2.5) << f << " " << k;
            EXPECT_NEAR(frame.imaginary[k], expected.imag(), 2.5) << f << " " << k;
            const double power =
                2.0 * (static_cast<double>(frame.real[k]) * frame.real[k] +
                       static_cast<double>(frame.imaginary[k]) * frame.imaginary[k]);
            EXPECT_EQ(spectrum.amplitudeFrames[f][k], static_cast<float>(power)) << f << " " << k;
            // The shipped table gives whole decibels of the power.
            const double decibels = power < 1.0 ? 0.0 : 10.0 * std::log10(power);
            EXPECT_NEAR(spectrum.logFrames[f][k], decibels, 1.0) << f << " " << k;
        }
    }
    EXPECT_GT(compared, 1000u);
}

// The band that holds 1 kHz gets the largest feature of every frame of a
// 1 kHz tone, on the bark and on the mel scale, from the float spectrum and
// from the microcontroller's.
TEST_F(SpectralChainTest, ToneFallsIntoItsBand) {
    LoadSamples("/spectral/tone1k.wav");
    // Bark band 8 spans 920-1080 Hz, mel band 9 938-1062 Hz.
    const struct {
        const char* scale;
        std::size_t band;
    } scales[] = {{"1", 8}, {"2", 9}};

    // The float path: amplitudes of a 512-point spectrum every 10 ms.
    const Spectrum& fft = Compute("compute spectrum", "1 9 100");
    Spectrum& amplitudes = *File().spectra.back();
    for (const ComplexFrame& frame : fft.complexFrames) {
        std::vector<float> magnitude;
        for (std::size_t k = 0; k < frame.real.size(); ++k)
            magnitude.push_back(std::hypot(frame.real[k], frame.imaginary[k]));
        amplitudes.amplitudeFrames.push_back(magnitude);
    }
    amplitudes.types.insert(2);
    // The microcontroller path: its own power frames of 256 points.
    Compute("compute spectrumex", "1 8 100 1 1 5");

    for (const std::string spectrum : {"0", "1"}) {
        for (const auto& s : scales) {
            SCOPED_TRACE(spectrum + " scale " + s.scale);
            const std::string index = std::to_string(File().features.size());
            Run("create feature in speechfile 0 0 v" + index);
            Run("feature filterband 0 0 " + spectrum + " " + index + " 20 " + s.scale + " 1");
            const Feature& feature = *File().features.back();
            ASSERT_FALSE(feature.vectors.empty());
            for (const std::span<const float> vector : feature.vectors) {
                ASSERT_EQ(vector.size(), 20u);
                const auto largest = std::max_element(vector.begin(), vector.end());
                EXPECT_EQ(static_cast<std::size_t>(largest - vector.begin()), s.band);
            }
        }
    }
}

}  // namespace

// The spectrum commands of the FFT computer on synthetic signals: framing,
// the bins of each transform against a naive DFT computed here, histories,
// the microcontroller path, integer windowing, refusals, dumps and the
// signal rebuilt from a spectrum.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "spectral/fft_computer.h"
#include "speech/speech_file.h"
#include "speech/stage_objects.h"
#include "speech/window_generator.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

using Bins = std::vector<std::complex<double>>;

constexpr double kPi = std::numbers::pi;

// X[k] = sum x[m] e^(-2 pi i k m / n) for k < n / 2, in double.
Bins NaiveDft(const std::vector<double>& x) {
    const std::size_t n = x.size();
    Bins bins(n / 2);
    for (std::size_t k = 0; k < n / 2; ++k)
        for (std::size_t m = 0; m < n; ++m)
            bins[k] += x[m] * std::polar(1.0, -2.0 * kPi * static_cast<double>(k * m % n) /
                                                  static_cast<double>(n));
    return bins;
}

// The periodic Hamming and Hanning weights and the rectangle.
std::vector<double> Weights(std::int32_t type, std::size_t n) {
    std::vector<double> w(n, 1.0);
    for (std::size_t m = 0; m < n; ++m) {
        const double c = std::cos(2.0 * kPi * static_cast<double>(m) / static_cast<double>(n));
        if (type == kHammingWindow) w[m] = 0.54 - 0.46 * c;
        if (type == kHanningWindow) w[m] = 0.5 - 0.5 * c;
    }
    return w;
}

// A sum of tones well below the Nyquist frequency, at frequencies that fall
// between the bins of every window length used.
std::vector<float> Tones(std::size_t length) {
    std::vector<float> x(length);
    for (std::size_t t = 0; t < length; ++t) {
        const auto s = static_cast<double>(t);
        x[t] = static_cast<float>(900.0 * std::sin(0.0731 * s + 0.3) + 500.0 * std::cos(0.517 * s) +
                                  250.0 * std::sin(1.13 * s + 1.0));
    }
    return x;
}

// A band-limited signal for every window of 64 samples or more: tones on the
// bins 3, 11 and 19 of a 64-sample window. Under a periodic Hamming or
// Hanning window a tone on bin j has content in the bins j - 1 to j + 1 only,
// so no frame has any at the bin N/2, which the frames do not keep.
std::vector<float> BinTones(std::size_t length) {
    std::vector<float> x(length);
    const double bin = 2.0 * kPi / 64.0;
    for (std::size_t t = 0; t < length; ++t) {
        const auto s = static_cast<double>(t);
        x[t] = static_cast<float>(900.0 * std::sin(3.0 * bin * s + 0.3) +
                                  500.0 * std::cos(11.0 * bin * s) +
                                  250.0 * std::sin(19.0 * bin * s + 1.0));
    }
    return x;
}

class SpectrumComputationTest : public ::testing::Test {
  protected:
    SpectrumComputationTest() {
        // At 10000 samples per second a step of s x 100 us is s samples.
        file.tag.sampleRate = 10000;
        file.loaded = true;
        file.name = "a";
        diff.loaded = true;
        diff.history = "дифференцирование:\nпорядок: 1\n";
        spectrum.name = "s";
    }

    void Compute(std::int32_t windowType, std::int32_t range, std::int32_t step,
                 std::int32_t complexMean = 1, std::int32_t normMean = 2, std::int32_t fftMean = 4,
                 bool dump = false) {
        fft.ComputeSpectrum(file, diff, spectrum, windows, windowType, range, step, nullptr,
                            complexMean, normMean, fftMean, dump);
    }
    void ComputeDft(std::int32_t windowType, std::int32_t range, std::int32_t step,
                    bool dump = false) {
        fft.ComputeDFT(file, diff, spectrum, windows, windowType, range, step, nullptr, dump);
    }

    // The windowed frame at `pos`, in double.
    std::vector<double> Frame(std::int32_t windowType, std::size_t n, std::size_t pos) const {
        const std::vector<double> w = Weights(windowType, n);
        std::vector<double> frame(n);
        for (std::size_t m = 0; m < n; ++m) frame[m] = w[m] * diff.values[pos + m];
        return frame;
    }

    // Every bin of frame f equals scale * X[k] (conjugated when asked) of
    // the naive DFT of `expected`, within `tolerance` of the largest bin.
    void ExpectFrame(std::size_t f, const std::vector<double>& expected, double scale,
                     bool conjugated, double tolerance) const {
        ASSERT_LT(f, spectrum.complexFrames.size());
        const ComplexFrame& frame = spectrum.complexFrames[f];
        const Bins bins = NaiveDft(expected);
        ASSERT_EQ(frame.real.size(), bins.size());
        ASSERT_EQ(frame.imaginary.size(), bins.size());
        double largest = 1e-9;
        for (const auto& bin : bins) largest = std::max(largest, std::abs(bin) * scale);
        for (std::size_t k = 0; k < bins.size(); ++k) {
            const std::complex<double> want = scale * (conjugated ? std::conj(bins[k]) : bins[k]);
            EXPECT_NEAR(frame.real[k], want.real(), tolerance * largest)
                << "frame " << f << " bin " << k;
            EXPECT_NEAR(frame.imaginary[k], want.imag(), tolerance * largest)
                << "frame " << f << " bin " << k;
        }
    }

    FFTComputer fft;
    WindowGenerator windows;
    SpeechFile file;
    DiffSpeech diff;
    Spectrum spectrum;
};

TEST_F(SpectrumComputationTest, FramesFollowTheWindowAndTheStep) {
    // N = 64, S = 10: L = N gives one frame, N + S - 1 one, N + S two.
    const struct {
        std::size_t length;
        std::size_t fftFrames;
        std::size_t dftFrames;  // 0: refused
    } cases[] = {{64, 1, 0}, {65, 1, 1}, {73, 1, 1}, {74, 2, 2}, {64 + 10 * 7 + 3, 8, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        diff.values = Tones(c.length);
        Compute(kHammingWindow, 6, 10);
        EXPECT_EQ(spectrum.complexFrames.size(), c.fftFrames);
        EXPECT_EQ(spectrum.step, 10);
        EXPECT_EQ(spectrum.windowPower, 6);
        if (c.dftFrames == 0) {
            EXPECT_EQ(FailureText([&] { ComputeDft(kHammingWindow, 6, 10); }),
                      AsUtf8("FFTComputer: неправильная длина окна"));
            continue;
        }
        spectrum.step = 0;  // the DFT must store its own step
        ComputeDft(kHammingWindow, 6, 10);
        EXPECT_EQ(spectrum.complexFrames.size(), c.dftFrames);
        EXPECT_EQ(spectrum.step, 10);
    }

    // The step in samples is floor(rate x step / 10000): at 22050 samples
    // per second 100 us is 2 samples and 10 ms 220; the DFT keeps it too.
    file.tag.sampleRate = 22050;
    diff.values = Tones(1000);
    for (const auto& [step, samples] : {std::pair{1, 2}, {100, 220}, {9, 19}}) {
        Compute(kHammingWindow, 6, step);
        EXPECT_EQ(spectrum.step, samples) << step;
        EXPECT_EQ(spectrum.complexFrames.size(), (1000u - 64u) / samples + 1) << step;
        spectrum.step = 0;
        ComputeDft(kHammingWindow, 6, step);
        EXPECT_EQ(spectrum.step, samples) << step;
    }
}

TEST_F(SpectrumComputationTest, EachTransformGivesTheFrameSpectrum) {
    diff.values = Tones(300);
    const double n = 128.0;
    // Conversion, scaling, transform, and the bins as a multiple of X[k].
    const struct {
        std::int32_t complexMean, normMean, fftMean;
        double scale;
        bool conjugated;
    } cases[] = {
        {1, 2, 4, 1.0 / n, true},                      // the packed real transform, e^(+i...)
        {1, 1, 4, 1.0, true},                          //
        {1, 3, 2, 1.0 / std::sqrt(n), false},          // mixed radix
        {1, 1, 3, 1.0, false},                         // decimation in frequency
        {2, 2, 3, 1.0 / n, false},                     // ... computed with conversion 1
        {2, 1, 1, 1.0 / std::sqrt(2.0), false},        // the real split of packed pairs
        {1, 2, 1, 1.0 / (std::sqrt(2.0) * n), false},  // ... and of the frame's own transform
        {2, 3, 1, 1.0 / std::sqrt(2.0 * n), false},    //
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.complexMean << c.normMean << c.fftMean);
        Compute(kHammingWindow, 7, 50, c.complexMean, c.normMean, c.fftMean);
        ASSERT_EQ(spectrum.complexFrames.size(), 4u);
        for (std::size_t f = 0; f < 4; ++f)
            ExpectFrame(f, Frame(kHammingWindow, 128, f * 50), c.scale, c.conjugated, 1e-5);
        EXPECT_EQ(spectrum.types, std::set<std::int32_t>{1});
        EXPECT_TRUE(spectrum.amplitudeFrames.empty());
    }

    // The DFT: (2/N) sum x cos + i (2/N) sum x sin.
    ComputeDft(kHanningWindow, 7, 50);
    ASSERT_EQ(spectrum.complexFrames.size(), 4u);
    for (std::size_t f = 0; f < 4; ++f)
        ExpectFrame(f, Frame(kHanningWindow, 128, f * 50), 2.0 / n, true, 1e-5);
    EXPECT_EQ(spectrum.types, std::set<std::int32_t>{1});
}

TEST_F(SpectrumComputationTest, HistoriesNameTheCodesGiven) {
    diff.values = Tones(300);
    // A run names its stage, and the spectrum holds the cost of that run
    // alone, not the 777 ms set before it.
    const auto expectRun = [&](const char* stage) {
        EXPECT_EQ(AsUtf8(fft.progress.StageNames), AsUtf8(std::vector<std::string>{stage}));
        EXPECT_EQ(AsUtf8(fft.progress.StageUnits), AsUtf8(std::vector<std::string>{"отсчет"}));
        EXPECT_TRUE(fft.progress.Done);
        EXPECT_EQ(spectrum.computeMs, fft.progress.ElapsedMs);
        EXPECT_EQ(spectrum.predictedMs, fft.progress.PredictedMs);
    };
    // Transform 3 computes with conversion 1 but names the conversion given.
    Compute(kHanningWindow, 7, 25, 2, 1, 3);
    EXPECT_EQ(AsUtf8(spectrum.history),
              AsUtf8("спектр Фурье:\nокно: 3. Окно Ханнинга с a=0.5 128\nшаг 2500 мкс\n"
                     "способ конверсии 2. четные отсчеты действительные, нечетные мнимые\n"
                     "способ нормирования 1. без нормирования\n"
                     "способ вычисления 3. описанный в LRZfft.pdf алгоритм, основание кратно "
                     "степени 2\n"
                     "дифференцирование:\nпорядок: 1\n"));
    const Spectrum withTwo = spectrum;
    Compute(kHanningWindow, 7, 25, 1, 1, 3);
    EXPECT_EQ(spectrum.complexFrames, withTwo.complexFrames);

    spectrum.computeMs = spectrum.predictedMs = 777;
    Compute(kHammingWindow, 8, 1);
    expectRun("FFT расчет гармонического спектра сигнала");
    EXPECT_EQ(AsUtf8(spectrum.history),
              AsUtf8("спектр Фурье:\nокно: 1. Окно Хэмминга 256\nшаг 100 мкс\n"
                     "способ конверсии 1. мнимая часть заполняется 0\n"
                     "способ нормирования 2. отсчеты спектра делятся на длину окна\n"
                     "способ вычисления 4. алгоритм по Numerical Recipes in C из www.nr.com\n"
                     "дифференцирование:\nпорядок: 1\n"));

    spectrum.computeMs = spectrum.predictedMs = 777;
    ComputeDft(kRectangularWindow, 6, 100);
    expectRun("DFT расчет гармонического спектра сигнала");
    EXPECT_EQ(AsUtf8(spectrum.history),
              AsUtf8("спектр Фурье\nокно: 2. Прямоугольное окно 64\nшаг 10000 мкс\n"
                     "дифференцирование:\nпорядок: 1\n"));
}

TEST_F(SpectrumComputationTest, MicrocontrollerDftFillsAmplitudeAndLogFrames) {
    std::ifstream table(std::string(TAMR_TEST_DATA) + "/../../data/Logarifm-Calcs.txt");
    ASSERT_TRUE(table.good());
    fft.ReadLogTable(table);
    ASSERT_GT(fft.logCount, 0);

    // A constant 1000 under the rectangle: C[0] = 256 x 32764 x 1000 >> 23 =
    // 999, S[0] = 256 x 402 x 1000 >> 23 = 12, every other bin 0.
    diff.values.assign(256 + 40, 1000.0f);
    Compute(kRectangularWindow, 8, 40, 1, 2, 5);
    ASSERT_EQ(spectrum.complexFrames.size(), 2u);
    EXPECT_EQ(spectrum.types, (std::set<std::int32_t>{1, 2, 5}));
    ASSERT_EQ(spectrum.amplitudeFrames.size(), 2u);
    ASSERT_EQ(spectrum.logFrames.size(), 2u);
    for (std::size_t f = 0; f < 2; ++f) {
        const ComplexFrame& frame = spectrum.complexFrames[f];
        ASSERT_EQ(frame.real.size(), 256u);
        ASSERT_EQ(frame.imaginary.size(), 256u);
        ASSERT_EQ(spectrum.amplitudeFrames[f].size(), 256u);
        ASSERT_EQ(spectrum.logFrames[f].size(), 256u);
        EXPECT_EQ(frame.real[0], 999.0f);
        EXPECT_EQ(frame.imaginary[0], 12.0f);
        EXPECT_EQ(spectrum.amplitudeFrames[f][0], 2.0f * (999.0f * 999.0f + 12.0f * 12.0f));
        for (std::size_t k = 1; k < 256; ++k) {
            EXPECT_EQ(frame.real[k], 0.0f) << k;
            EXPECT_EQ(spectrum.amplitudeFrames[f][k], 0.0f) << k;
        }
        for (std::size_t k = 0; k < 256; ++k)
            EXPECT_EQ(spectrum.logFrames[f][k],
                      static_cast<float>(fft.LogOfPower(
                          static_cast<std::int32_t>(spectrum.amplitudeFrames[f][k]))))
                << k;
    }

    // A loud tone: C^2 + S^2 passes 2^30, and its double wraps around in
    // 32 bits as on the device.
    diff.values.resize(256);
    for (std::size_t t = 0; t < 256; ++t) {
        const double angle = 2.0 * kPi * 16.0 * static_cast<double>(t) / 256.0;
        diff.values[t] = static_cast<float>(60000.0 * (std::cos(angle) + std::sin(angle)));
    }
    Compute(kRectangularWindow, 8, 1, 1, 1, 5);
    const ComplexFrame& tone = spectrum.complexFrames.at(0);
    const double c = tone.real[16];
    const double s = tone.imaginary[16];
    ASSERT_GT(c * c + s * s, 1073741824.0);
    const auto wrapped = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(2 * static_cast<std::int64_t>(c * c + s * s)));
    EXPECT_LT(wrapped, 0);
    EXPECT_EQ(spectrum.amplitudeFrames.at(0)[16], static_cast<float>(wrapped));
    EXPECT_EQ(spectrum.logFrames.at(0)[16], static_cast<float>(fft.LogOfPower(wrapped)));
}

TEST_F(SpectrumComputationTest, IntegerWindowingKeepsTheHighHalfOfTheProduct) {
    fft.intConv = 1;
    diff.values.resize(256);
    for (std::size_t t = 0; t < 256; ++t)
        diff.values[t] = static_cast<float>(20000.0 * std::sin(0.3 * t) + 0.7);
    diff.values[5] = 40000.0f;  // beyond 16 bits: its low 16 bits are -25536
    diff.values[9] = -3.9f;     // truncates to -3

    // Under the rectangle every weight is 1: a sample becomes 0, or -1 when
    // it is negative.
    std::vector<double> expected(256);
    for (std::size_t t = 0; t < 256; ++t)
        expected[t] = (t == 5 || std::trunc(diff.values[t]) < 0.0f) ? -1.0 : 0.0;
    Compute(kRectangularWindow, 8, 1, 1, 1, 3);
    ExpectFrame(0, expected, 1.0, false, 1e-6);

    // The integer Hanning weights (up to 32765): floor(x w / 65536).
    for (std::size_t t = 0; t < 256; ++t) {
        const auto sample = static_cast<std::int64_t>(t == 5 ? -25536 : std::trunc(diff.values[t]));
        const auto product = sample * windows.Table[t];
        expected[t] = std::floor(static_cast<double>(product) / 65536.0);
    }
    Compute(kIntegerHanningWindow, 8, 1, 1, 1, 3);
    ExpectFrame(0, expected, 1.0, false, 1e-6);
    EXPECT_TRUE(spectrum.analysisWindow.empty());

    // The DFT windows in floating point whatever the setting.
    diff.values.push_back(0.0f);
    ComputeDft(kRectangularWindow, 8, 1);
    std::vector<double> plain(diff.values.begin(), diff.values.begin() + 256);
    ExpectFrame(0, plain, 2.0 / 256.0, true, 1e-5);
}

TEST_F(SpectrumComputationTest, RefusalsLeaveTheSpectrumUnchanged) {
    std::ifstream table(std::string(TAMR_TEST_DATA) + "/../../data/Logarifm-Calcs.txt");
    fft.ReadLogTable(table);
    diff.values = Tones(300);
    Compute(kHammingWindow, 6, 30);
    spectrum.history = "old";
    spectrum.computeMs = 17;
    const Spectrum before = spectrum;

    const char* length = "FFTComputer: неправильная длина окна";
    const char* stepText = "FFTComputer: неправильный шаг расчета";
    const struct {
        std::size_t values;
        std::int32_t rate, window, range, step, complexMean, normMean, fftMean;
        const char* failure;
    } cases[] = {
        {0, 10000, 1, 6, 30, 1, 2, 4, "FFTComputer: нет отсчетов "},
        {300, 10000, 1, 0, 30, 1, 2, 4, length},  // a window of one sample has no bins
        {300, 10000, 1, -1, 30, 1, 2, 4, length},
        {300, 10000, 1, 13, 30, 1, 2, 4, length},
        {300, 10000, 1, 9, 30, 1, 2, 4, length},  // 512 > 300 values
        {300, 10000, 1, 6, 0, 1, 2, 4, stepText},
        {300, 10000, 1, 6, -5, 1, 2, 4, stepText},
        {300, 8000, 1, 6, 1, 1, 2, 4, stepText},     // 0.8 samples
        {300, 0, 1, 6, 30, 1, 2, 4, stepText},       // no rate
        {300, 10000, 1, 6, 301, 1, 2, 4, stepText},  // a step beyond the values
        {300, 10000, 5, 6, 30, 1, 2, 4, "неподдерживаемый тип окна"},
        {300, 10000, 4, 6, 30, 1, 2, 4,
         "WindowGenerator: требуемый размер окна не совпадает со сгенерированным (для МК)"},
        {300, 10000, 1, 6, 30, 3, 2, 4,
         "FFTComputer: неизвестный тип конверсии в комплексную область"},
        {300, 10000, 1, 6, 30, 0, 2, 3,
         "FFTComputer: неизвестный тип конверсии в комплексную область"},
        {300, 10000, 1, 6, 30, 1, 4, 4, "FFTComputer: уточните нормировку, пожалуйста"},
        // The scaling is judged first.
        {300, 10000, 1, 6, 30, 3, 4, 4, "FFTComputer: уточните нормировку, пожалуйста"},
        {300, 10000, 1, 6, 30, 1, 2, 6,
         "FFTComputer: консоли такой способ вычисления БПФ неизвестен"},
        {300, 10000, 1, 7, 30, 1, 2, 5,
         "FFTComputer: некорректный размер окна преобразования для HxDFT"},
        {5000, 10000, 1, 12, 30, 1, 2, 1,
         "FFTComputer: для окна такой длины нет таблицы поворотных множителей"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(AsUtf8(c.failure) + " " + std::to_string(c.range));
        diff.values = Tones(c.values);
        file.tag.sampleRate = c.rate;
        EXPECT_EQ(FailureText([&] {
                      Compute(c.window, c.range, c.step, c.complexMean, c.normMean, c.fftMean);
                  }),
                  AsUtf8(c.failure));
        EXPECT_EQ(spectrum.complexFrames, before.complexFrames);
        EXPECT_EQ(spectrum.history, "old");
        EXPECT_EQ(spectrum.computeMs, 17);
        EXPECT_TRUE(spectrum.loaded);
        EXPECT_EQ(spectrum.step, before.step);
        EXPECT_EQ(spectrum.analysisWindow, before.analysisWindow);
    }
    file.tag.sampleRate = 10000;

    // Transform 1 has tables for a window of 4096 packed into pairs.
    diff.values = Tones(5000);
    Compute(kHammingWindow, 12, 1000, 2, 2, 1);
    EXPECT_EQ(spectrum.complexFrames.size(), 1u);
    spectrum = before;

    // The microcontroller DFT needs the logarithm table.
    FFTComputer bare;
    diff.values = Tones(300);
    EXPECT_EQ(FailureText([&] {
                  bare.ComputeSpectrum(file, diff, spectrum, windows, 1, 8, 30, nullptr, 1, 2, 5,
                                       false);
              }),
              AsUtf8("FFTComputer: таблица логарифмов не загружена"));
    EXPECT_EQ(spectrum.history, "old");

    // The DFT: its own checks, then those of the FFT.
    const struct {
        std::size_t values;
        bool diffLoaded, fileLoaded;
        std::int32_t range, step;
        const char* failure;
    } dft[] = {
        {300, false, true, 6, 30, "FFTComputer: дифференцированный сигнал не загружен"},
        {300, true, false, 6, 30, "FFTComputer: дифференцированный сигнал не загружен"},
        {0, true, true, 6, 30, "FFTComputer: нет отсчетов "},
        {256, true, true, 8, 30, length},
        {300, true, true, 0, 30, length},
        {300, true, true, 6, 0, stepText},
    };
    for (const auto& c : dft) {
        SCOPED_TRACE(AsUtf8(c.failure));
        diff.values = Tones(c.values);
        diff.loaded = c.diffLoaded;
        file.loaded = c.fileLoaded;
        EXPECT_EQ(FailureText([&] { ComputeDft(1, c.range, c.step); }), AsUtf8(c.failure));
        EXPECT_EQ(spectrum.complexFrames, before.complexFrames);
        EXPECT_EQ(spectrum.history, "old");
    }
}

TEST_F(SpectrumComputationTest, DumpsTheInputWindowAndFrames) {
    diff.values = Tones(300);
    TempDir dir;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    Compute(kHammingWindow, 6, 30, 1, 2, 4, true);
    const std::vector<std::uint8_t> fftIn = FileBytes(dir / "fft_in.dat");
    const std::vector<std::uint8_t> fftWindow = FileBytes(dir / "fft_window.dat");
    const std::vector<std::uint8_t> fftOut = FileBytes(dir / "fft_out.dat");
    ComputeDft(kHammingWindow, 5, 40, true);
    const std::vector<std::uint8_t> dftIn = FileBytes(dir / "dft_in.dat");
    const std::vector<std::uint8_t> dftWindow = FileBytes(dir / "fft_window.dat");
    const std::vector<std::uint8_t> dftOut = FileBytes(dir / "dft_out.dat");
    Compute(kHammingWindow, 6, 30);  // no dump: the files stay as they were
    std::filesystem::current_path(before);

    // F = (300 - 64) / 30 + 1 = 8 frames of h = 32 bins; the DFT
    // (300 - 32) / 40 + 1 = 7 frames of 16 bins.
    EXPECT_EQ(fftIn.size(), 4u + 4u * 300u);
    EXPECT_EQ(fftWindow.size(), 4u + 4u * 64u);
    EXPECT_EQ(fftOut.size(), 4u + 8u * 2u * (4u + 4u * 32u));
    ASSERT_GE(fftOut.size(), 4u);
    EXPECT_EQ(fftOut[0], 8);
    EXPECT_EQ(dftIn.size(), 4u + 4u * 300u);
    EXPECT_EQ(dftWindow.size(), 4u + 4u * 32u);
    EXPECT_EQ(dftOut.size(), 4u + 7u * 2u * (4u + 4u * 16u));
    EXPECT_EQ(FileBytes(dir / "fft_out.dat"), fftOut);
}

// --- the inverse ----------------------------------------------------------

class InverseTest : public SpectrumComputationTest {
  protected:
    InverseTest() {
        file.tag.bitsPerSample = 16;
        file.tag.nominalBits = 12;
        file.tag.nominalRate = 11025;
        file.tag.attachedFile = "a.wav";
        file.dictor = "dd";
        file.dictorGender = "м";
        file.dictorAge = 33;
        file.microphone = "mic";
        file.soundcard = "card";
        file.words = {"one", "two"};
        destination.name = "b";
        destination.history = "h";
    }

    void Invert() { fft.ComputeIFFT(file, destination, spectrum, nullptr); }

    SpeechFile destination;
};

TEST_F(InverseTest, RebuildsTheSignalFromEveryInvertibleSpectrum) {
    diff.values = BinTones(1500);
    // Each way of computing, with the window and the step in samples.
    const struct {
        const char* how;
        std::int32_t complexMean, normMean, fftMean;  // 0: the DFT
        std::int32_t window, range, step;
    } cases[] = {
        {"spectrum", 1, 2, 4, kHammingWindow, 7, 32},
        {"spectrum", 1, 2, 4, kHanningWindow, 8, 50},
        {"packed real, unscaled", 1, 1, 4, kHanningWindow, 6, 16},
        {"mixed radix", 1, 3, 2, kHammingWindow, 7, 64},
        {"decimation in frequency", 1, 1, 3, kHanningWindow, 7, 37},
        {"decimation, conversion 2", 2, 2, 3, kHammingWindow, 6, 21},
        {"real split", 2, 2, 1, kHammingWindow, 8, 100},
        {"real split", 2, 1, 1, kHanningWindow, 7, 32},
        {"dft", 0, 0, 0, kHammingWindow, 7, 40},
        {"dft", 0, 0, 0, kHanningWindow, 6, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.how << " window " << c.window << " range " << c.range
                                        << " step " << c.step);
        if (c.fftMean == 0)
            ComputeDft(c.window, c.range, c.step);
        else
            Compute(c.window, c.range, c.step, c.complexMean, c.normMean, c.fftMean);
        destination = SpeechFile();
        destination.name = "b";
        Invert();

        const std::size_t n = std::size_t{1} << c.range;
        const std::size_t frames = spectrum.complexFrames.size();
        const auto step = static_cast<std::size_t>(c.step);
        ASSERT_EQ(destination.samples.size(), frames * step + n);
        EXPECT_TRUE(destination.loaded);
        EXPECT_EQ(destination.formats, std::set<std::int32_t>{kSampleVectorFormat});
        // Within a window of the ends some samples have a single weight near
        // 0; between them the signal comes back.
        double worst = 0.0;
        for (std::size_t t = n; t < (frames - 1) * step; ++t)
            worst = std::max(
                worst, std::fabs(static_cast<double>(destination.samples[t]) - diff.values[t]));
        EXPECT_LT(worst, 0.02);
        // Past the last window nothing was rebuilt.
        for (std::size_t t = (frames - 1) * step + n; t < destination.samples.size(); ++t)
            EXPECT_EQ(destination.samples[t], 0.0f) << t;
    }
}

TEST_F(InverseTest, DescribesTheRebuiltFileAfterItsSource) {
    diff.values = Tones(600);
    Compute(kHammingWindow, 7, 64);
    Invert();
    EXPECT_EQ(AsUtf8(destination.name), AsUtf8("b (получено из спектра s файла a )"));
    EXPECT_EQ(destination.tag.sampleRate, 10000);
    EXPECT_EQ(destination.tag.bitsPerSample, 16);
    EXPECT_EQ(destination.tag.nominalBits, 12);
    EXPECT_EQ(destination.tag.nominalRate, 11025);
    EXPECT_EQ(destination.tag.attachedFile, "a.wav");
    EXPECT_EQ(destination.dictor, "dd");
    EXPECT_EQ(destination.dictorGender, file.dictorGender);
    EXPECT_EQ(destination.dictorAge, 33);
    EXPECT_EQ(destination.microphone, "mic");
    EXPECT_EQ(destination.soundcard, "card");
    EXPECT_EQ(destination.words, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(destination.history, "");
    EXPECT_EQ(fft.progress.StageNames,
              std::vector<std::string>{"IFFT расчет сигнала из гармонического спектра сигнала"});
    EXPECT_EQ(fft.progress.StageUnits, std::vector<std::string>{"спектр"});
    EXPECT_TRUE(fft.progress.Done);
}

TEST_F(InverseTest, RefusesBeforeChangingTheDestination) {
    std::ifstream table(std::string(TAMR_TEST_DATA) + "/../../data/Logarifm-Calcs.txt");
    fft.ReadLogTable(table);
    diff.values = Tones(600);
    const char* unknown =
        "FFTComputer: этот спектр нельзя обратить: способ его вычисления неизвестен или "
        "необратим";
    // Spectra whose frames are not a known multiple of each frame's DFT.
    const struct {
        const char* how;
        std::int32_t complexMean, fftMean, range, intConv;
    } uninvertible[] = {
        {"tables, conversion 1", 1, 1, 7, 0},      {"mixed radix, conversion 2", 2, 2, 7, 0},
        {"packed real, conversion 2", 2, 4, 7, 0}, {"microcontroller", 1, 5, 8, 0},
        {"integer windowing", 1, 4, 7, 1},
    };
    for (const auto& c : uninvertible) {
        SCOPED_TRACE(c.how);
        fft.intConv = c.intConv;
        Compute(kHammingWindow, c.range, 64, c.complexMean, 2, c.fftMean);
        EXPECT_EQ(FailureText([&] { Invert(); }), AsUtf8(unknown));
        EXPECT_EQ(destination.name, "b");
        EXPECT_FALSE(destination.loaded);
        EXPECT_TRUE(destination.samples.empty());
    }
    fft.intConv = 0;

    // A spectrum read back from a stream knows nothing of its window.
    Compute(kHammingWindow, 7, 64);
    {
        TempDir dir;
        {
            Serializer out(dir / "s.dat", true);
            spectrum.Write(out);
        }
        Serializer in(dir / "s.dat", false);
        spectrum.Read(in);
    }
    EXPECT_TRUE(spectrum.loaded);
    EXPECT_FALSE(spectrum.complexFrames.empty());
    EXPECT_EQ(FailureText([&] { Invert(); }), AsUtf8(unknown));

    // The checks of the command come first.
    Compute(kHammingWindow, 7, 64);
    file.loaded = false;
    EXPECT_EQ(FailureText([&] { Invert(); }),
              AsUtf8("FFTComputer: спектр или исходный сигнал не загружен"));
    file.loaded = true;
    destination.loaded = true;
    EXPECT_EQ(FailureText([&] { Invert(); }), AsUtf8("FFTComputer: файл назначения не пуст"));
    EXPECT_EQ(destination.name, "b");
    EXPECT_EQ(destination.history, "h");
    destination.loaded = false;
    spectrum.complexFrames.clear();
    EXPECT_EQ(FailureText([&] { Invert(); }), AsUtf8("FFTComputer: нет спектра "));
    spectrum.loaded = false;
    EXPECT_EQ(FailureText([&] { Invert(); }),
              AsUtf8("FFTComputer: спектр или исходный сигнал не загружен"));
    EXPECT_EQ(destination.history, "h");
}

}  // namespace

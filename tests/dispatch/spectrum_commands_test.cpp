// The spectrum commands from the console: spectra by FFT and DFT, the signal
// rebuilt from a spectrum, their batches over a list and the index checks.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "console_session.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;

Lines Utf8(const Lines& lines) { return AsUtf8(lines); }


class SpectrumCommandsTest : public ConsoleSessionTest {
  protected:
    // List 0 of the files a, b and c; a and c hold the recording and its
    // differences of order 1, b has neither.
    SpectrumCommandsTest() {
        MakeThreeFileList();
    }

    SpeechFile& File(std::size_t i) { return *bench.workspace.speechFileLists.at(0)->files.at(i); }

    // The transcript of a batch over a, b and c whose per-file line is
    // `command` with the indices and then `tail`: a and c name their last
    // differences, 1; b has none, so its line names the index -1 and is
    // refused.
    static Lines BatchTranscript(const std::string& command, const std::string& tail) {
        Lines lines{"параметры корректны."};
        const char* names[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) {
            const std::string address = "0 " + std::to_string(i);
            lines.insert(
                lines.end(),
                {">create spectrum in speechfile " + address + " " + names[i] + "_FFTspectrum",
                 "параметры корректны.", "команда выполнена", ">",
                 ">" + command + " " + address + (i == 1 ? " -1" : " 1") + " 0 " + tail,
                 "параметры корректны."});
            if (i == 1)
                lines.insert(lines.end(),
                             {"что-то не вышло", "неправильный индекс объекта дифф.отсчетов"});
            else
                lines.push_back("команда выполнена");
            lines.push_back(">");
        }
        lines.insert(lines.end(), {"рассчитан спектр у 3 файлов", "команда выполнена"});
        return Utf8(lines);
    }
};

// Bin k of the windowed frame at `pos` of `x` under the periodic Hamming
// window of n samples, X[k] = sum x[m] e^(-2 pi i k m / n), in double.
std::complex<double> HammingBin(const std::vector<float>& x, std::size_t pos, std::size_t n,
                                std::size_t k) {
    std::complex<double> sum;
    for (std::size_t m = 0; m < n; ++m) {
        const double phase =
            2.0 * std::numbers::pi * static_cast<double>(m) / static_cast<double>(n);
        const double w = 0.54 - 0.46 * std::cos(phase);
        sum += w * x[pos + m] * std::polar(1.0, -phase * static_cast<double>(k));
    }
    return sum;
}

TEST_F(SpectrumCommandsTest, ComputesSpectraAndRebuildsTheSignal) {
    for (const char* name : {"s", "x", "d"})
        Run(std::string("create spectrum in speechfile 0 0 ") + name);
    EXPECT_EQ(Run("compute spectrum 0 0 0 0 1 8 100"), Lines{});
    EXPECT_EQ(Run("compute spectrumex 0 0 0 1 1 8 100 1 2 4"), Lines{});
    EXPECT_EQ(Run("compute dft 0 0 0 2 1 8 100"), Lines{});

    const std::vector<float>& x = File(0).diffs[0]->values;
    const Spectrum& fft = *File(0).spectra[0];
    const Spectrum& ex = *File(0).spectra[1];
    const Spectrum& dft = *File(0).spectra[2];
    // 10 ms at 22050 samples per second is 220 samples.
    const std::size_t frames = (x.size() - 256) / 220 + 1;
    ASSERT_EQ(fft.complexFrames.size(), frames);
    EXPECT_EQ(fft.step, 220);
    EXPECT_EQ(fft.windowPower, 8);
    // "compute spectrum" is "compute spectrumex" with the codes 1, 2 and 4.
    EXPECT_EQ(ex.complexFrames, fft.complexFrames);
    EXPECT_EQ(ex.history, fft.history);
    ASSERT_EQ(dft.complexFrames.size(), frames);
    EXPECT_EQ(dft.step, 220);

    // The packed real transform over the window length: X[k] / N with the
    // opposite sign of the imaginary part; the DFT: 2 / N times the same.
    for (const std::size_t k : {0u, 5u, 40u, 127u}) {
        const std::complex<double> bin = HammingBin(x, 3 * 220, 256, k) / 256.0;
        const double tolerance = 1e-4 * std::abs(HammingBin(x, 3 * 220, 256, 0)) + 1e-3;
        EXPECT_NEAR(fft.complexFrames[3].real[k], bin.real(), tolerance) << k;
        EXPECT_NEAR(fft.complexFrames[3].imaginary[k], -bin.imag(), tolerance) << k;
        EXPECT_NEAR(dft.complexFrames[3].real[k], 2.0 * bin.real(), 2.0 * tolerance) << k;
        EXPECT_NEAR(dft.complexFrames[3].imaginary[k], -2.0 * bin.imag(), 2.0 * tolerance) << k;
    }

    // The rebuilt signal goes into the empty file b.
    EXPECT_EQ(Run("compute ifft 0 0 1 0"), Lines{});
    const SpeechFile& rebuilt = File(1);
    EXPECT_TRUE(rebuilt.loaded);
    EXPECT_EQ(AsUtf8(rebuilt.name), AsUtf8("b (получено из спектра s файла a )"));
    EXPECT_EQ(rebuilt.tag.sampleRate, 22050);
    ASSERT_EQ(rebuilt.samples.size(), frames * 220 + 256);
    EXPECT_NE(rebuilt.samples[1000], 0.0f);
    EXPECT_EQ(Fail("compute ifft 0 0 1 0"), AsUtf8("FFTComputer: файл назначения не пуст"));
    EXPECT_EQ(Fail("compute ifft 0 0 0 0"), AsUtf8("FFTComputer: файл назначения не пуст"));

    // With OUTDATA above 0 the debug files are written.
    TempDir dir;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    bench.workspace.commConsole->IntVars["OUTDATA"] = 1;
    Run("compute spectrum 0 0 0 0 1 8 100");
    bench.workspace.commConsole->IntVars["OUTDATA"] = 0;
    std::filesystem::current_path(before);
    EXPECT_EQ(FileBytes(dir / "fft_out.dat").size(), 4 + frames * 2 * (4 + 4 * 128));
    EXPECT_EQ(FileBytes(dir / "fft_in.dat").size(), 4 + 4 * x.size());
}

TEST_F(SpectrumCommandsTest, BatchesMakeASpectrumPerFile) {
    const struct {
        const char* line;
        const char* command;
        const char* tail;
        std::int32_t windowPower;
    } batches[] = {
        {"multicompute spectrum 0 1 8 100", "compute spectrum", "1 8 100", 8},
        {"multicompute spectrumex 0 3 7 50 2 3 1", "compute spectrumex", "3 7 50 2 3 1", 7},
        {"multicompute dft 0 2 6 100", "compute dft", "2 6 100", 6},
    };
    // Second differences of a and c, which the batches read.
    for (const char* address : {"0 0", "0 2"}) {
        Run(std::string("create diff in speechfile ") + address + " d2");
        Run(std::string("diff speech ") + address + " 1 2");
    }
    for (const auto& batch : batches) {
        SCOPED_TRACE(batch.line);
        // The new spectra of earlier batches go first, so each batch makes
        // spectrum 0 afresh.
        for (std::size_t i = 0; i < 3; ++i) File(i).spectra.clear();
        EXPECT_EQ(Enter(batch.line), BatchTranscript(batch.command, batch.tail));
        for (const std::size_t i : {0u, 2u}) {
            ASSERT_EQ(File(i).spectra.size(), 1u);
            const Spectrum& spectrum = *File(i).spectra[0];
            EXPECT_TRUE(spectrum.loaded);
            EXPECT_EQ(spectrum.windowPower, batch.windowPower);
            EXPECT_FALSE(spectrum.complexFrames.empty());
        }
        // b keeps its new empty spectrum.
        ASSERT_EQ(File(1).spectra.size(), 1u);
        EXPECT_EQ(File(1).spectra[0]->name, "b_FFTspectrum");
        EXPECT_FALSE(File(1).spectra[0]->loaded);
    }

    Run("create speechlist empty");
    EXPECT_EQ(Run("multicompute spectrum 1 1 8 100"), Utf8({"рассчитан спектр у 0 файлов"}));
    EXPECT_EQ(Run("multicompute dft 1 1 8 100"), Utf8({"рассчитан спектр у 0 файлов"}));
}

TEST_F(SpectrumCommandsTest, IndexChecks) {
    Run("create spectrum in speechfile 0 0 s");
    Run("create spectrum in speechfile 0 2 s");
    Run("create spectrum in speechfile 0 2 t");
    const char* list = "неправильный индекс списка файлов";
    const char* file = "неправильный индекс речевого файла";
    const char* diff = "неправильный индекс объекта дифф.отсчетов";
    const char* spectrum = "неправильный индекс объекта спектра";
    const char* source = "неправильный индекс речевого файла-источника";
    const char* destination = "неправильный индекс речевого файла-приемника";
    const struct {
        std::string line;
        const char* failure;
    } cases[] = {
        {"compute spectrum 1 0 0 0 1 8 100", list},
        {"compute spectrum -1 0 0 0 1 8 100", list},
        {"compute spectrum 0 3 0 0 1 8 100", file},
        {"compute spectrum 0 -1 0 0 1 8 100", file},
        {"compute spectrum 0 1 0 0 1 8 100", diff},
        {"compute spectrum 0 0 1 9 1 8 100", diff},
        {"compute spectrum 0 0 -1 0 1 8 100", diff},
        {"compute spectrum 0 0 0 1 1 8 100", spectrum},
        {"compute spectrum 0 0 0 -1 1 8 100", spectrum},
        {"compute spectrumex 1 0 0 0 1 8 100 1 2 4", list},
        {"compute spectrumex 0 3 0 0 1 8 100 1 2 4", file},
        {"compute spectrumex 0 0 1 0 1 8 100 1 2 4", diff},
        {"compute spectrumex 0 0 0 1 1 8 100 1 2 4", spectrum},
        {"compute dft 1 0 0 0 1 8 100", list},
        {"compute dft 0 3 0 0 1 8 100", file},
        {"compute dft 0 1 0 0 1 8 100", diff},
        {"compute dft 0 0 0 1 1 8 100", spectrum},
        {"compute ifft 1 0 1 0", list},
        {"compute ifft 0 3 9 0", source},  // the source is checked first
        {"compute ifft 0 -1 1 0", source},
        {"compute ifft 0 0 3 0", destination},
        {"compute ifft 0 0 -1 0", destination},
        {"compute ifft 0 0 1 1", spectrum},  // spectrum 1 of c is not one of a
        {"compute ifft 0 2 1 2", spectrum},
        {"compute ifft 0 0 1 -1", spectrum},
        {"multicompute spectrum 1 1 8 100", list},
        {"multicompute spectrumex -1 1 8 100 1 2 4", list},
        {"multicompute dft 3 1 8 100", list},
    };
    for (const auto& c : cases) EXPECT_EQ(Fail(c.line), AsUtf8(c.failure)) << c.line;
    // A refused batch types nothing.
    EXPECT_EQ(Enter("multicompute spectrum 1 1 8 100"),
              Utf8({"параметры корректны.", "что-то не вышло", list}));
    EXPECT_TRUE(File(1).spectra.empty());

    // The handler's own refusals follow the index checks.
    EXPECT_EQ(Fail("compute ifft 0 0 1 0"),
              AsUtf8("FFTComputer: спектр или исходный сигнал не загружен"));
    EXPECT_EQ(Fail("compute spectrum 0 0 0 0 1 13 100"),
              AsUtf8("FFTComputer: неправильная длина окна"));
}

}  // namespace

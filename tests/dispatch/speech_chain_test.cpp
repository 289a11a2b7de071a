// The speech preprocessing chain run from the console on a real recording:
// conversion, differentiation, pseudo-energy, zero crossings and word
// borders, checked against where the words of the recording really are.
//
// borders.wav (made with SoX, see tests/data/speech/README.md): 22050 Hz,
// white noise at 0.01 of full scale throughout, a 440 Hz tone from 0.3 s to
// 0.8 s and a 700 Hz tone from 1.2 s to 1.8 s, both at 0.5 of full scale;
// 2.1 s in all.
//
// Praat 6.3.07, To TextGrid (silences) with minimum pitch 100 Hz, time step 0
// (automatic), silence threshold -25 dB, minimum silent interval 0.1 s and
// minimum sounding interval 0.1 s, finds these sounding intervals:
//     0.2820 - 0.8260 s and 1.1860 - 1.8260 s.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "console_session.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;

constexpr std::int32_t kRate = 22050;

// Where the tones are, in samples, from the SoX commands.
const IntPairs kTones = {{kRate * 3 / 10, kRate * 8 / 10}, {kRate * 12 / 10, kRate * 18 / 10}};

// Praat's sounding intervals, in seconds.
const std::vector<std::pair<double, double>> kPraat = {{0.2820, 0.8260}, {1.1860, 1.8260}};

std::int32_t Samples(double seconds) { return static_cast<std::int32_t>(seconds * kRate + 0.5); }
std::int32_t Ms(std::int32_t ms) { return kRate / 1000 * ms; }

// Both ends of every interval of `found` within `tolerance` samples of those
// of `expected`, pair by pair.
void ExpectNear(const IntPairs& found, const IntPairs& expected, std::int32_t tolerance,
                const char* what) {
    ASSERT_EQ(found.size(), expected.size()) << what;
    for (std::size_t k = 0; k < found.size(); ++k) {
        EXPECT_LE(std::abs(found[k].first - expected[k].first), tolerance)
            << what << " word " << k << " starts at " << found[k].first << ", expected "
            << expected[k].first;
        EXPECT_LE(std::abs(found[k].second - expected[k].second), tolerance)
            << what << " word " << k << " ends at " << found[k].second << ", expected "
            << expected[k].second;
    }
}

// The crossing shares of the frames whose window lies wholly within the
// samples [from, to). A frame's window covers the samples of the difference
// values around it; a difference value of order 1 belongs to the next sample.
std::vector<float> SharesWithin(const ZeroCross& crossings, std::int32_t window, std::int32_t from,
                                std::int32_t to) {
    const std::int32_t h = window / 2;
    std::vector<float> shares;
    for (std::size_t k = 0; k < crossings.values.size(); ++k) {
        const std::int32_t centre = h + 2 + static_cast<std::int32_t>(k) * crossings.step;
        if (centre - h >= from && centre + h < to) shares.push_back(crossings.values[k]);
    }
    return shares;
}

class SpeechChainTest : public ConsoleSessionTest {
  protected:
    // A batch command: none of the commands it issued failed; its own
    // closing line.
    std::string RunBatch(const std::string& line) {
        const Lines printed = Run(line);
        for (const std::string& out : printed) EXPECT_NE(out, AsUtf8("что-то не вышло")) << line;
        return printed.empty() ? "" : printed.back();
    }

    SpeechFile& File() { return *bench.workspace.speechFileLists.at(0)->files.at(0); }
};

TEST_F(SpeechChainTest, FindsTheTonesOfARecording) {
    // Praat's intervals themselves lie within 50 ms of the tones.
    IntPairs praat;
    for (const auto& [start, end] : kPraat) praat.emplace_back(Samples(start), Samples(end));
    ExpectNear(praat, kTones, Ms(50), "praat");

    Run("create speechlist l");
    Run("create speechfile in speechlist 0 tones");
    EXPECT_EQ(Run("load speech " + std::string(TAMR_TEST_DATA) + "/speech/borders.wav 0 0"),
              AsUtf8(Lines{"формат данного файла: WAV PCM", "файл успешно загружен"}));
    EXPECT_EQ(Run("convert speech 0 0 1 2"), Lines{});
    ASSERT_EQ(File().samples.size(), 46305u);

    Run("create diff in speechfile 0 0 d");
    EXPECT_EQ(Run("diff speech 0 0 0 1"), AsUtf8(Lines{"сигнал продифференцирован"}));
    // Rectangular windows of 64 samples (2.9 ms), every 3 ms.
    Run("create energy in speechfile 0 0 e");
    EXPECT_EQ(Run("pseudoenergy speech 0 0 0 0 2 64 30"),
              AsUtf8(Lines{"вычислена энергия сигнала"}));
    Run("create zerocross in speechfile 0 0 z");
    EXPECT_EQ(Run("zerocross speech 0 0 0 0 64 30"),
              AsUtf8(Lines{"вычислена обобщенная частота сигнала"}));
    // Three times the noise of the first 100 ms; words of 100 ms at least,
    // apart by 100 ms at least.
    Run("create borders in speechfile 0 0 w");
    EXPECT_EQ(Run("estimate speech borders pseudoenergy 0 0 0 0 3 100 100 100"), Lines{});

    // The words end about 9 ms after the tones: the smoothing of the
    // pseudo-energy halves a falling edge frame by frame, so the contour
    // stays above the threshold for two frames more than the raw sums.
    const WordBorders& borders = *File().borders.at(0);
    ExpectNear(borders.wordBorders, kTones, Ms(20), "detector against the tones");
    ExpectNear(borders.wordBorders, praat, Ms(50), "detector against praat");

    // The differences of a tone of f Hz change sign 2f times a second, so a
    // window of 64 holds 2f / rate * 64 crossings give or take one. Central
    // differences of white noise one sample apart share no sample, so they
    // change sign at every other step.
    const ZeroCross& crossings = *File().zeroCrosses.at(0);
    ASSERT_EQ(crossings.step, 66);
    const IntPairs quiet = {
        {0, kTones[0].first}, {kTones[0].second, kTones[1].first}, {kTones[1].second, 46305}};
    for (const auto& [from, to] : quiet) {
        const std::vector<float> shares = SharesWithin(crossings, 64, from, to);
        ASSERT_GT(shares.size(), 50u) << from;
        float sum = 0.0f;
        for (const float share : shares) sum += share;
        EXPECT_NEAR(sum / static_cast<float>(shares.size()), 0.5f, 0.05f) << from;
        EXPECT_GT(*std::min_element(shares.begin(), shares.end()), 0.3f) << from;
    }
    const double frequencies[] = {440.0, 700.0};
    for (std::size_t k = 0; k < kTones.size(); ++k) {
        const std::vector<float> shares =
            SharesWithin(crossings, 64, kTones[k].first, kTones[k].second);
        ASSERT_GT(shares.size(), 100u) << k;
        const double expected = 2.0 * frequencies[k] / kRate;
        for (const float share : shares) EXPECT_NEAR(share, expected, 1.5 / 64) << k;
    }

    // The batch commands run the same chain over the list and find the same
    // borders.
    EXPECT_EQ(RunBatch("multiconvert speech 0 1 2"),
              AsUtf8("конвертирован формат отсчетов у 1 файлов"));
    EXPECT_EQ(RunBatch("multidiff speech 0 1"), AsUtf8("дифференцированы отсчеты у 1 файлов"));
    EXPECT_EQ(RunBatch("multipseudoenergy speech 0 2 64 30"),
              AsUtf8("рассчитана псевдоэнергия у 1 файлов"));
    EXPECT_EQ(RunBatch("multizerocross speech 0 64 30"),
              AsUtf8("рассчитано ср.число пересечений 0 у 1 файлов"));
    EXPECT_EQ(RunBatch("multiestimate speech borders pseudoenergy 0 3 100 100 100"),
              AsUtf8("рассчитаны границы слов у 1 файлов"));
    ASSERT_EQ(File().borders.size(), 2u);
    EXPECT_EQ(File().borders[1]->wordBorders, borders.wordBorders);
    EXPECT_EQ(File().zeroCrosses.at(1)->values, crossings.values);
}

}  // namespace

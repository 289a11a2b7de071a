// Noisy speech, end to end: a word set of the test's own making
// (tests/data/noisy_words/make_words.sh: the first 8 of its 24 Russian words
// by three espeak-ng voices at different speeds, the test voices' tempo
// changed by SoX, white noise 15 dB below the speech; bench/noisy_words_bench
// runs all 24) is recognised by full dynamic time warping
// through three chains of features, each of 16 bands of the
// microcontroller's linear scale and filters:
//   the microcontroller DFT of 256 points (rectangular window), band sums;
//   a 512-point FFT (Hamming window) converted to amplitudes, band sums;
//   the same FFT converted to a log spectrum, band means of the log
//   spectrum, normalised to the longest vector of the file.
// Frames every 16 ms; full DTW, Euclidean distance, no corridor or slope
// limit, the error divided by the sum of the lengths.
// The patterns are the words of the first voice; the words of the other two
// are recognised. Each chain's rate is printed; the test asserts only that it
// is better than chance (1 in 8).

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "console_session.h"
#include "noisy_words.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;

constexpr std::size_t kWords = 8;

class NoisyWordsTest : public ConsoleSessionTest {
  protected:
    // Issues a batch line and expects its closing line to count `files`.
    void Batch(const std::string& line, std::size_t files) {
        const Lines printed = Run(line);
        ASSERT_FALSE(printed.empty()) << line;
        for (const std::string& out : printed) EXPECT_NE(out, AsUtf8("что-то не вышло")) << line;
        std::string closing = " ";
        closing.append(std::to_string(files)).append(AsUtf8(" файлов"));
        EXPECT_TRUE(printed.back().ends_with(closing)) << line << ": " << printed.back();
    }

    // Loads the files of `mask` into a new list and finds their words.
    void Prepare(std::size_t list, const std::string& folder, const std::string& mask,
                 std::size_t files) {
        const std::string l = std::to_string(list);
        Run("create speechlist " + mask.substr(0, 1));
        Run("multiload speech " + folder + " " + mask + " " + l);
        ASSERT_EQ(bench.workspace.speechFileLists.at(list)->files.size(), files);
        for (const std::string& line : noisy_words::WordLines(l)) Batch(line, files);
    }

    // The share of the test list's words whose best hypothesis names them.
    double Rate(std::size_t list) {
        const SpeechFileList& files = *bench.workspace.speechFileLists.at(list);
        return static_cast<double>(noisy_words::RightWords(files)) /
               static_cast<double>(files.files.size());
    }
};

TEST_F(NoisyWordsTest, ThreeChainsBeatChance) {
    if (std::system("command -v espeak-ng >/dev/null && command -v sox >/dev/null") != 0)
        GTEST_SKIP() << "espeak-ng or sox is missing";
    TempDir folder;
    const std::string script = std::string(TAMR_TEST_DATA) + "/noisy_words/make_words.sh";
    const std::string make = "'" + script + "' '" + folder.Path() + "' " + std::to_string(kWords);
    ASSERT_EQ(std::system(make.c_str()), 0);
    Prepare(0, folder.Path(), "ref_*.wav", kWords);
    Prepare(1, folder.Path(), "[ab]_*.wav", 2 * kWords);

    for (int chain = 0; chain < noisy_words::kChains; ++chain) {
        SCOPED_TRACE(noisy_words::kChainNames[chain]);
        for (const std::string& line : noisy_words::FeatureLines("0", chain)) Batch(line, kWords);
        for (const std::string& line : noisy_words::FeatureLines("1", chain))
            Batch(line, 2 * kWords);
        const std::string p = std::to_string(chain);
        Run("create patternlist p" + p);
        for (const std::string& out : Run(noisy_words::MakePatternsLine(chain, "0", p)))
            EXPECT_NE(out, AsUtf8("что-то не вышло"));
        Batch(noisy_words::RecogniseLine(chain, "1", p), 2 * kWords);
        const double rate = Rate(1);
        std::cout << "[ RATE     ] " << noisy_words::kChainNames[chain] << ": " << rate * 100.0
                  << " %\n";
        RecordProperty("rate_" + p, std::to_string(rate));
        EXPECT_GT(rate, 1.0 / kWords);
    }
}

}  // namespace

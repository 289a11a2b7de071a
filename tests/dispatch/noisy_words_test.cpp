// Noisy speech, end to end: a word set of the test's own making
// (tests/data/noisy_words/make_words.sh: 24 Russian words by three espeak-ng
// voices at different speeds, the test voices' tempo changed by SoX, white
// noise 15 dB below the speech) is recognised by full dynamic time warping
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
// is better than chance (1 in 24).

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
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

constexpr std::size_t kWords = 24;

class NoisyWordsTest : public ConsoleSessionTest {
  protected:
    // Issues a batch line and expects its closing line to count `files`.
    void Batch(const std::string& line, std::size_t files) {
        const Lines printed = Run(line);
        ASSERT_FALSE(printed.empty()) << line;
        for (const std::string& out : printed) EXPECT_NE(out, AsUtf8("что-то не вышло")) << line;
        std::string closing = " ";
        closing += std::to_string(files) + AsUtf8(" файлов");
        EXPECT_TRUE(printed.back().ends_with(closing)) << line << ": " << printed.back();
    }

    // Loads the files of `mask` into a new list and finds their words.
    void Prepare(std::size_t list, const std::string& folder, const std::string& mask,
                 std::size_t files) {
        const std::string l = std::to_string(list);
        Run("create speechlist " + mask.substr(0, 1));
        Run("multiload speech " + folder + " " + mask + " " + l);
        ASSERT_EQ(bench.workspace.speechFileLists.at(list)->files.size(), files);
        Batch("multiconvert speech " + l + " 1 2", files);
        Batch("multidiff speech " + l + " 2", files);
        Batch("multipseudoenergy speech " + l + " 2 256 100", files);
        Batch("multiestimate speech borders pseudoenergy " + l + " 3 50 250 200", files);
    }

    // The features of one chain for list `l` of `files` files.
    void Features(const std::string& l, std::size_t files, int chain) {
        switch (chain) {
            case 0:
                Batch("multicompute spectrumex " + l + " 2 8 160 1 1 5", files);
                Batch("multifeature filterband " + l + " 16 3 3", files);
                break;
            case 1:
                Batch("multicompute spectrumex " + l + " 1 9 160 1 2 4", files);
                Batch("multiconvert spectrum " + l + " 1 2", files);
                Batch("multifeature filterband " + l + " 16 3 3", files);
                break;
            default:
                Batch("multicompute spectrumex " + l + " 1 9 160 1 2 4", files);
                Batch("multiconvert spectrum " + l + " 1 5", files);
                Batch("multifeature filterbandlog " + l + " 16 3 3", files);
                Batch("multinorm feature vgmax " + l, files);
                break;
        }
    }

    // The share of the test list's words whose best hypothesis names them.
    double Rate(std::size_t list) {
        std::size_t right = 0;
        std::size_t total = 0;
        for (const auto& file : bench.workspace.speechFileLists.at(list)->files) {
            ++total;
            if (file->hypotheses.empty() || file->words.empty()) continue;
            const auto& words = file->hypotheses.back()->wordHypotheses;
            if (words.size() == 1 && !words[0].empty() && words[0][0].word == file->words[0])
                ++right;
        }
        return static_cast<double>(right) / static_cast<double>(total);
    }
};

TEST_F(NoisyWordsTest, ThreeChainsBeatChance) {
    if (std::system("command -v espeak-ng >/dev/null && command -v sox >/dev/null") != 0)
        GTEST_SKIP() << "espeak-ng or sox is missing";
    TempDir folder;
    const std::string script = std::string(TAMR_TEST_DATA) + "/noisy_words/make_words.sh";
    ASSERT_EQ(std::system(("'" + script + "' '" + folder.Path() + "'").c_str()), 0);
    Prepare(0, folder.Path(), "ref_*.wav", kWords);
    Prepare(1, folder.Path(), "[ab]_*.wav", 2 * kWords);

    const char* names[] = {"microcontroller DFT, linear bands", "FFT amplitudes, linear bands",
                           "FFT log spectrum, linear log bands, vector maximum"};
    for (int chain = 0; chain < 3; ++chain) {
        SCOPED_TRACE(names[chain]);
        Features("0", kWords, chain);
        Features("1", 2 * kWords, chain);
        const std::string p = std::to_string(chain);
        const char* source = chain == 2 ? "featureng" : "feature";
        Run("create patternlist p" + p);
        for (const std::string& out :
             Run(std::string("multimake speech pattern ") + source + " 0 " + p))
            EXPECT_NE(out, AsUtf8("что-то не вышло"));
        Batch(std::string("multirecognize speech dtw ") + source + " 1 " + p + " 3 2 3 1 1 1",
              2 * kWords);
        const double rate = Rate(1);
        std::cout << "[ RATE     ] " << names[chain] << ": " << rate * 100.0 << " %\n";
        RecordProperty("rate_" + p, std::to_string(rate));
        EXPECT_GT(rate, 1.0 / kWords);
    }
}

}  // namespace

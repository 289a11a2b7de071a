// Word recognition from the console, the whole road: two recordings of the
// ten Russian digits by two synthetic voices (tests/data/digits/README.md)
// are loaded, converted, differentiated, cut into words by the pause
// detector, turned into band-filter features of a microcontroller spectrum;
// the words of the first voice become the patterns, and the words of the
// second are recognised against them by dynamic time warping, one file at a
// time and by the batch command, from the made pattern list and from the same
// list saved and restored.
//
// The chain: differences of order 2 (whole numbers, a high-pass that lifts
// the consonants); pseudo-energy over rectangular windows of 256 samples every
// 10 ms; words where it rises above three times the level of the first 200 ms,
// at least 50 ms long and apart by 250 ms at least; the microcontroller DFT of
// rectangular 256-sample frames (16 ms) every 16 ms, so the frames tile the
// signal; 20 bark bands. Full dynamic programming, Euclidean distance, no
// corridor and no slope limit, the error divided by the sum of the lengths.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <regex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "../speech/temp_dir.h"
#include "console_session.h"
#include "recognition/codebooks.h"
#include "recognition/fv_pattern.h"
#include "recognition/hmm.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kData = std::string(TAMR_TEST_DATA) + "/digits/";
constexpr std::int32_t kRate = 16000;
constexpr std::int32_t kFrame = 256;  // samples of a feature frame, and its step
constexpr std::size_t kDimension = 20;
constexpr std::size_t kWordCount = 10;
constexpr std::int32_t kHypotheses = 3;

const char* const kWords[kWordCount] = {"ноль", "один",  "два",  "три",    "четыре",
                                        "пять", "шесть", "семь", "восемь", "девять"};

// Where the words of each recording are, in seconds (README.md: the noise-free
// recordings cut at 0.002 of full scale).
using Intervals = std::vector<std::pair<double, double>>;
const Intervals kReferenceWords = {{0.500, 0.683}, {1.275, 1.557}, {2.150, 2.397}, {3.035, 3.271},
                                   {3.909, 4.304}, {4.954, 5.216}, {5.822, 6.154}, {6.760, 7.004},
                                   {7.610, 7.941}, {8.533, 8.961}};
const Intervals kTestWords = {{0.500, 0.862}, {1.490, 1.969},  {2.597, 3.039}, {3.719, 4.127},
                              {4.807, 5.379}, {6.072, 6.477},  {7.150, 7.641}, {8.311, 8.741},
                              {9.385, 9.903}, {10.531, 11.142}};

// The recognition parameters after the indices: hypotheses, metric 2
// (Euclidean), corridor 3 (none), slope limit 1 (none), direction 1,
// normalisation 1.
const std::string kDtwTail = std::to_string(kHypotheses) + " 2 3 1 1 1";

// One line of the closing summary of "state hypothesys".
struct Guess {
    std::size_t word = 0;
    std::string text;  // UTF-8
    std::int32_t begin = 0;
    std::int32_t end = 0;
    double weight = 0.0;
};

// The summary lines ("гипотеза для N слова: "w"[b-e], вес: ...") of printed
// state lines, in order.
std::vector<Guess> Summary(const Lines& printed) {
    // The printed lines are UTF-8, so is the pattern.
    static const std::regex line(AsUtf8(
        "^гипотеза для ([0-9]+) слова: \"([^\"]*)\"\\[([0-9]+)-([0-9]+)\\], вес: ([-0-9.e+]+) "
        "диктор: .*"));
    std::vector<Guess> guesses;
    for (const std::string& text : printed) {
        std::smatch m;
        if (!std::regex_match(text, m, line)) continue;
        guesses.push_back(
            {std::stoul(m[1]), m[2], std::stoi(m[3]), std::stoi(m[4]), std::stod(m[5])});
    }
    return guesses;
}

class DigitRecognitionTest : public ConsoleSessionTest {
  protected:
    // A batch command: none of the commands it issued failed; its own
    // closing line.
    std::string RunBatch(const std::string& line) {
        const Lines printed = Run(line);
        for (const std::string& out : printed) EXPECT_NE(out, AsUtf8("что-то не вышло")) << line;
        return printed.empty() ? "" : printed.back();
    }

    SpeechFile& File(std::size_t list) {
        return *bench.workspace.speechFileLists.at(list)->files.at(0);
    }

    // Loads `name`.wav as the one file of a new list `list`, with its attach
    // file, and runs the chain up to the features.
    void Prepare(std::size_t list, const std::string& name) {
        const std::string l = std::to_string(list);
        Run("create speechlist " + name);
        Run("create speechfile in speechlist " + l + " " + name);
        EXPECT_EQ(Run("load speech " + kData + name + "_voice.wav " + l + " 0"),
                  AsUtf8(Lines{"формат данного файла: WAV PCM", "файл успешно загружен"}));
        ASSERT_EQ(File(list).words.size(), kWordCount);
        for (std::size_t k = 0; k < kWordCount; ++k)
            EXPECT_EQ(AsUtf8(File(list).words[k]), AsUtf8(kWords[k]));

        EXPECT_EQ(RunBatch("multiconvert speech " + l + " 1 2"),
                  AsUtf8("конвертирован формат отсчетов у 1 файлов"));
        EXPECT_EQ(RunBatch("multidiff speech " + l + " 2"),
                  AsUtf8("дифференцированы отсчеты у 1 файлов"));
        EXPECT_EQ(RunBatch("multipseudoenergy speech " + l + " 2 256 100"),
                  AsUtf8("рассчитана псевдоэнергия у 1 файлов"));
        EXPECT_EQ(RunBatch("multiestimate speech borders pseudoenergy " + l + " 3 50 250 200"),
                  AsUtf8("рассчитаны границы слов у 1 файлов"));

        Run("create spectrum in speechfile " + l + " 0 s");
        EXPECT_EQ(Run("compute spectrumex " + l + " 0 0 0 2 8 160 1 1 5"), Lines{});
        Run("create feature in speechfile " + l + " 0 f");
        EXPECT_EQ(Run("feature filterband " + l + " 0 0 0 20 1 1"), Lines{});
        const Feature& feature = *File(list).features.at(0);
        EXPECT_EQ(feature.step, kFrame);
        ASSERT_FALSE(feature.vectors.empty());
        for (const std::span<const float> vector : feature.vectors)
            ASSERT_EQ(vector.size(), kDimension);
    }

    // The detector found each word once: the k-th word lies within the k-th
    // spoken stretch widened by 70 ms and covers more than two thirds of it.
    // The contour of 16 ms windows every 10 ms, smoothed, ends a word up to
    // 60 ms after its sound; on the quiet ends of some words of the second
    // voice the threshold stands above the sound, and they end up to 110 ms
    // early.
    void ExpectTheWords(std::size_t list, const Intervals& spoken) {
        ASSERT_EQ(File(list).borders.size(), 1u);
        const IntPairs& words = File(list).borders[0]->wordBorders;
        ASSERT_EQ(words.size(), kWordCount);
        for (std::size_t k = 0; k < kWordCount; ++k) {
            const double begin = words[k].first / static_cast<double>(kRate);
            const double end = words[k].second / static_cast<double>(kRate);
            EXPECT_GE(begin, spoken[k].first - 0.07) << list << " word " << k;
            EXPECT_LE(end, spoken[k].second + 0.07) << list << " word " << k;
            const double covered =
                std::min(end, spoken[k].second) - std::max(begin, spoken[k].first);
            EXPECT_GT(covered, (spoken[k].second - spoken[k].first) * 2 / 3)
                << list << " word " << k;
        }
    }

    // "state hypothesys" of the test file's hypothesis object `h`: its
    // summary, checked against the object and the borders.
    std::vector<Guess> Hypotheses(std::size_t h) {
        const std::vector<Guess> guesses =
            Summary(Run("state hypothesys of speechfile 1 0 " + std::to_string(h)));
        const Hypothesis& object = *File(1).hypotheses.at(h);
        const IntPairs& words = File(1).borders[0]->wordBorders;
        EXPECT_EQ(guesses.size(), kWordCount * kHypotheses) << h;
        EXPECT_EQ(object.wordHypotheses.size(), kWordCount) << h;
        if (guesses.size() != kWordCount * kHypotheses ||
            object.wordHypotheses.size() != kWordCount)
            return {};
        for (std::size_t i = 0; i < guesses.size(); ++i) {
            const std::size_t k = i / kHypotheses;
            const Guess& g = guesses[i];
            const Assumpt& a = object.wordHypotheses[k].at(i % kHypotheses);
            EXPECT_EQ(g.word, k) << h << " " << i;
            EXPECT_EQ(g.text, AsUtf8(a.word)) << h << " " << i;
            EXPECT_EQ(g.begin, words[k].first) << h << " " << i;
            EXPECT_EQ(g.end, words[k].second) << h << " " << i;
            // Best first, and each pattern once.
            if (i % kHypotheses != 0) {
                EXPECT_LE(guesses[i - 1].weight, g.weight) << h << " " << i;
                EXPECT_NE(guesses[i - 1].text, g.text) << h << " " << i;
            }
        }
        return guesses;
    }
};

TEST_F(DigitRecognitionTest, RecognisesOneVoiceByThePatternsOfAnother) {
    Prepare(0, "reference");
    Prepare(1, "test");
    ExpectTheWords(0, kReferenceWords);
    ExpectTheWords(1, kTestWords);

    // Patterns: one per word of the first voice, named by its word and
    // holding the feature frames between its borders.
    Run("create patternlist digits");
    const Lines made = Run("multimake speech pattern feature 0 0");
    for (const std::string& out : made) EXPECT_NE(out, AsUtf8("что-то не вышло"));
    for (std::size_t k = 0; k < kWordCount; ++k) {
        const std::string n = std::to_string(k);
        EXPECT_NE(std::find(made.begin(), made.end(),
                            ">make speech pattern feature 0 0 0 0 0 " + n + " " + n + " "),
                  made.end())
            << k;
    }
    const FVPatternList& patterns = *bench.workspace.patternLists.at(0);
    const SpeechFile& reference = File(0);
    const Feature& referenceFeature = *reference.features[0];
    ASSERT_EQ(patterns.patterns.size(), kWordCount);
    Lines state = {AsUtf8("в списке находится 10 эталонов")};
    for (std::size_t k = 0; k < kWordCount; ++k) {
        const FVPattern& pattern = *patterns.patterns[k];
        EXPECT_EQ(AsUtf8(pattern.word), AsUtf8(kWords[k]));
        EXPECT_EQ(pattern.speaker, reference.dictor);
        const auto [begin, end] = reference.borders[0]->wordBorders[k];
        const FloatTable rows = referenceFeature.vectors.Rows();
        const FloatTable expected(rows.begin() + begin / kFrame, rows.begin() + end / kFrame + 1);
        EXPECT_EQ(pattern.vectors, expected) << k;
        state.push_back(AsUtf8(std::to_string(k) + " " + kWords[k] + " " + reference.dictor));
    }
    state.push_back(AsUtf8("в списке находится 0 моделей слов из HMM"));
    state.push_back(AsUtf8("в списке находится 0 транскрипций слов"));
    EXPECT_EQ(Run("state patternlist 0"), state);

    // The first voice against its own patterns: each word meets itself, frame
    // for frame, at no cost.
    Run("create hypothesys in speechfile 0 0 self");
    EXPECT_EQ(Run("recognize speech dtw feature 0 0 0 0 0 0 " + kDtwTail), Lines{});
    const Hypothesis& self = *reference.hypotheses.at(0);
    ASSERT_EQ(self.wordHypotheses.size(), kWordCount);
    for (std::size_t k = 0; k < kWordCount; ++k) {
        ASSERT_EQ(self.wordHypotheses[k].size(), static_cast<std::size_t>(kHypotheses)) << k;
        EXPECT_EQ(self.wordHypotheses[k][0].patternIndex, static_cast<std::int32_t>(k));
        EXPECT_EQ(self.wordHypotheses[k][0].weight, 0.0f) << k;
        EXPECT_GT(self.wordHypotheses[k][1].weight, 0.0f) << k;
    }

    // The second voice, one file.
    Run("create hypothesys in speechfile 1 0 dtw");
    EXPECT_EQ(Run("recognize speech dtw feature 1 0 0 0 0 0 " + kDtwTail), Lines{});
    const std::vector<Guess> guesses = Hypotheses(0);
    ASSERT_FALSE(guesses.empty());
    std::size_t right = 0;
    for (std::size_t k = 0; k < kWordCount; ++k)
        if (guesses[k * kHypotheses].text == AsUtf8(kWords[k])) ++right;
    std::cout << "[ RATE     ] " << right << " of " << kWordCount
              << " words of the second voice recognised\n";
    RecordProperty("recognised_words", static_cast<int>(right));
    // Chance is one in ten.
    EXPECT_GT(right, 1u);

    // The batch: a fresh hypothesis object named after the file, the same
    // recognition typed into it.
    const Lines batch = Run("multirecognize speech dtw feature 1 0 " + kDtwTail);
    const Lines typed = {">create hypothesys in speechfile 1 0 test_recognized",
                         ">recognize speech dtw feature  1 0 0 0 0 1 " + kDtwTail + " "};
    for (const std::string& line : typed)
        EXPECT_NE(std::find(batch.begin(), batch.end(), line), batch.end()) << line;
    for (const std::string& out : batch) EXPECT_NE(out, AsUtf8("что-то не вышло"));
    ASSERT_FALSE(batch.empty());
    EXPECT_EQ(batch.back(), AsUtf8("преобразован ВП у 1 файлов"));
    ASSERT_EQ(File(1).hypotheses.size(), 2u);
    EXPECT_EQ(File(1).hypotheses[1]->name, "test_recognized");
    EXPECT_EQ(File(1).hypotheses[1]->wordHypotheses, File(1).hypotheses[0]->wordHypotheses);
    const std::vector<Guess> batchGuesses = Hypotheses(1);
    ASSERT_EQ(batchGuesses.size(), guesses.size());
    for (std::size_t i = 0; i < guesses.size(); ++i) {
        EXPECT_EQ(batchGuesses[i].text, guesses[i].text) << i;
        EXPECT_EQ(batchGuesses[i].weight, guesses[i].weight) << i;
    }

    // The pattern list saved and restored recognises the same.
    TempDir dir;
    const std::string path = dir / "digits.pl";
    EXPECT_EQ(Run("serial patternlist 0 " + path), AsUtf8(Lines{"Сохранено"}));
    EXPECT_EQ(Run("restore patternlist " + path),
              AsUtf8(Lines{"восстановлен список эталонов" + path}));
    ASSERT_EQ(bench.workspace.patternLists.size(), 2u);
    const FVPatternList& restored = *bench.workspace.patternLists[1];
    EXPECT_EQ(restored.name, "digits");
    ASSERT_EQ(restored.patterns.size(), kWordCount);
    for (std::size_t k = 0; k < kWordCount; ++k) {
        const FVPattern& a = *patterns.patterns[k];
        const FVPattern& b = *restored.patterns[k];
        EXPECT_EQ(b.word, a.word);
        EXPECT_EQ(b.algorithm, a.algorithm);
        EXPECT_EQ(b.speaker, a.speaker);
        EXPECT_EQ(b.file, a.file);
        EXPECT_EQ(b.vectors, a.vectors) << k;
    }
    Run("create hypothesys in speechfile 1 0 restored");
    EXPECT_EQ(Run("recognize speech dtw feature 1 0 0 0 1 2 " + kDtwTail), Lines{});
    EXPECT_EQ(File(1).hypotheses.at(2)->wordHypotheses, File(1).hypotheses[0]->wordHypotheses);
}

// Viterbi decoding of the second voice by word models built here from the
// first: three emitting states per word, each a mixture of a Gaussian over
// its third of the word's frames and a broader one over the whole word. The
// scores of every word under every model equal those of an independent
// numpy decoder (tests/data/digits/numpy_viterbi.py), for models with an
// entry and an exit state and for the same models without them.
TEST_F(DigitRecognitionTest, ViterbiScoresEqualAnIndependentNumpyDecoder) {
    if (std::system("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0)
        GTEST_SKIP() << "no numpy";
    Prepare(0, "reference");
    Prepare(1, "test");
    Run("create APSlist cb");
    Run("create gaussmix in APSlist 0 digits");
    Run("create patternlist models");
    GaussMix& codebook = *bench.workspace.apsLists[0]->gaussMixes[0];
    FVPatternList& models = *bench.workspace.patternLists[0];
    const Feature& reference = *File(0).features[0];
    // Mean and variance (plus 1, so none is 0) of frames [first, last).
    const auto gaussian = [&](std::size_t first, std::size_t last, float scale, float weight) {
        Gaussian g{std::vector<float>(kDimension, 0.0f), {}, weight};
        std::vector<float> variance(kDimension, 0.0f);
        const auto n = static_cast<float>(last - first);
        for (std::size_t t = first; t < last; ++t)
            for (std::size_t i = 0; i < kDimension; ++i) g.centre[i] += reference.vectors[t][i] / n;
        for (std::size_t t = first; t < last; ++t)
            for (std::size_t i = 0; i < kDimension; ++i) {
                const float d = reference.vectors[t][i] - g.centre[i];
                variance[i] += d * d / n;
            }
        g.covariance.assign(kDimension, std::vector<float>(kDimension, 0.0f));
        for (std::size_t i = 0; i < kDimension; ++i)
            g.covariance[i][i] = scale * (variance[i] + 1.0f);
        return g;
    };
    for (std::size_t k = 0; k < kWordCount; ++k) {
        Run(std::string("create model in patternlist 0 ") + kWords[k]);
        const auto [begin, end] = File(0).borders[0]->wordBorders[k];
        const std::size_t first = static_cast<std::size_t>(begin / kFrame);
        const std::size_t length = static_cast<std::size_t>(end / kFrame) + 1 - first;
        ASSERT_GE(length, 3u) << k;
        HMM& model = *models.models[k];
        model.states = {-1};
        for (std::size_t part = 0; part < 3; ++part) {
            model.states.push_back(static_cast<std::int32_t>(codebook.mixtures.size()));
            codebook.mixtures.push_back(
                {gaussian(first + part * length / 3, first + (part + 1) * length / 3, 1.0f, 0.7f),
                 gaussian(first, first + length, 4.0f, 0.3f)});
        }
        model.states.push_back(-1);
        model.transitions = {{0, 1, 0, 0, 0},
                             {0, 0.6f, 0.4f, 0, 0},
                             {0, 0, 0.6f, 0.4f, 0},
                             {0, 0, 0, 0.6f, 0.4f},
                             {0, 0, 0, 0, 0}};
    }
    Run("create hypothesys in speechfile 1 0 viterbi");
    for (const char* line :
         {"set viterbi index 1", "set viterbi sindex 0", "set viterbi findex 0",
          "set viterbi bindex 0", "set viterbi hindex 0", "set viterbi plindex 0",
          "set viterbi apslindex 0", "set viterbi gindex 0", "set viterbi algorithm 1",
          "set viterbi src 1", "set viterbi outs 10"})
        Run(line);

    TempDir dir;
    const Feature& test = *File(1).features[0];
    const IntPairs& words = File(1).borders[0]->wordBorders;
    // The numpy decoder's scores, one row per word, for the models as they
    // are now.
    const auto numpyScores = [&] {
        std::ofstream out(dir / "in.txt");
        out.precision(9);
        out << "codebook " << codebook.mixtures.size() << "\n";
        for (const auto& mixture : codebook.mixtures) {
            out << "mixture " << mixture.size() << "\n";
            for (const Gaussian& g : mixture) {
                out << kDimension << " " << g.weight << "\n";
                for (const float value : g.centre) out << value << " ";
                out << "\n";
                for (std::size_t i = 0; i < kDimension; ++i) out << g.covariance[i][i] << " ";
                out << "\n";
            }
        }
        out << "models " << kWordCount << "\n";
        for (const auto& model : models.models) {
            out << model->states.size() << "\n";
            for (const std::int32_t state : model->states) out << state << " ";
            for (const auto& row : model->transitions)
                for (const float value : row) out << value << " ";
            out << "\n";
        }
        out << "frames " << test.vectors.size() << " " << kDimension << "\n";
        for (const auto& frame : test.vectors) {
            for (const float value : frame) out << value << " ";
            out << "\n";
        }
        out << "words " << words.size() << "\n";
        for (const auto& [begin, end] : words) out << begin / kFrame << " " << end / kFrame << "\n";
        out.close();
        const std::string script = kData + "numpy_viterbi.py";
        EXPECT_EQ(
            std::system(
                ("'" + script + "' '" + dir / "in.txt" + "' '" + dir / "out.txt" + "'").c_str()),
            0);
        std::ifstream in(dir / "out.txt");
        std::vector<std::vector<double>> scores(words.size(), std::vector<double>(kWordCount));
        for (auto& row : scores)
            for (double& value : row) in >> value;
        EXPECT_TRUE(in);
        return scores;
    };
    for (const bool ends : {true, false}) {
        if (!ends) {
            // The same models without their entry and exit states.
            for (const auto& model : models.models) {
                model->states = {model->states[1], model->states[2], model->states[3]};
                model->transitions = {{0.6f, 0.4f, 0}, {0, 0.6f, 0.4f}, {0, 0, 0.6f}};
            }
        }
        EXPECT_EQ(Run("recognize speech viterbi"), Lines{});
        const std::vector<std::vector<double>> expected = numpyScores();
        const Hypothesis& hypothesis = *File(1).hypotheses.at(0);
        ASSERT_EQ(hypothesis.wordHypotheses.size(), kWordCount);
        std::size_t right = 0;
        for (std::size_t w = 0; w < kWordCount; ++w) {
            const auto& list = hypothesis.wordHypotheses[w];
            ASSERT_EQ(list.size(), kWordCount) << w;
            for (std::size_t i = 0; i < list.size(); ++i) {
                const double reference =
                    expected[w][static_cast<std::size_t>(list[i].patternIndex)];
                EXPECT_NEAR(list[i].weight, reference, 1e-6 * std::fabs(reference))
                    << ends << " word " << w << " model " << list[i].patternIndex;
                if (i > 0) {
                    EXPECT_GE(list[i - 1].weight, list[i].weight);
                }
            }
            if (list[0].word == kWords[w]) ++right;
        }
        std::cout << "[ RATE     ] Viterbi" << (ends ? " with entry and exit states: " : ": ")
                  << right << " of " << kWordCount << " words of the second voice recognised\n";
    }
}

}  // namespace

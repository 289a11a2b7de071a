// Viterbi decoding from the console: the checks of "recognize speech
// viterbi" in their order, then the words of a file ranked by the word
// models' scores.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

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

class ViterbiCommandsTest : public ConsoleSessionTest {
  public:
    // For the steps of the check test, which mend the session between runs.
    using ConsoleSessionTest::Run;
    Workspace& workspace() { return bench.workspace; }
    SpeechFile& File() { return *workspace().speechFileLists.at(0)->files.at(0); }
    Hypothesis& TheHypothesis() { return *File().hypotheses.at(0); }
};

TEST_F(ViterbiCommandsTest, ChecksInOrderThenRanksTheWordModels) {
    const std::string run = "recognize speech viterbi";
    // Each step: the failure of the run, then what mends it.
    const struct {
        const char* failure;
        std::function<void(ViterbiCommandsTest&)> mend;
    } steps[] = {
        {"ViterbiDecoder: неверный индекс списка речевых файлов",
         [](ViterbiCommandsTest& t) {
             t.Run("create speechlist l");
             t.Run("set viterbi index 0");
         }},
        {"ViterbiDecoder: неверный индекс объекта речевого файла",
         [](ViterbiCommandsTest& t) {
             t.Run("create speechfile in speechlist 0 a");
             t.Run("set viterbi sindex 0");
         }},
        {"ViterbiDecoder: неверный индекс объекта вектора признаков",
         [](ViterbiCommandsTest& t) {
             t.Run("create feature in speechfile 0 0 f");
             t.Run("set viterbi findex 0");
         }},
        {"ViterbiDecoder: неверный индекс объекта границ слов",
         [](ViterbiCommandsTest& t) {
             t.Run("create borders in speechfile 0 0 b");
             t.Run("set viterbi bindex 0");
         }},
        {"ViterbiDecoder: неверный индекс объекта гипотезы",
         [](ViterbiCommandsTest& t) {
             t.Run("create hypothesys in speechfile 0 0 h");
             t.Run("set viterbi hindex 0");
         }},
        {"ViterbiDecoder: неверный индекс списка эталонов",
         [](ViterbiCommandsTest& t) {
             t.Run("create patternlist models");
             t.Run("set viterbi plindex 0");
         }},
        {"ViterbiDecoder: неверный индекс списка кодовых книг",
         [](ViterbiCommandsTest& t) {
             t.Run("create APSlist cb");
             t.Run("set viterbi apslindex 0");
         }},
        {"ViterbiDecoder: неверный индекс гауссовской смеси",
         [](ViterbiCommandsTest& t) {
             t.Run("create gaussmix in APSlist 0 g");
             t.Run("set viterbi gindex 0");
         }},
        {"ViterbiDecoder: границ слов нет в буфере",
         [](ViterbiCommandsTest& t) {
             // Frames 0-1 and 2-3 at 10 samples a frame.
             t.File().borders[0]->wordBorders = {{0, 19}, {20, 39}};
         }},
        {"ViterbiDecoder: эталонов маловато будет",
         [](ViterbiCommandsTest& t) {
             t.Run("create model in patternlist 0 zero");
             t.Run("create model in patternlist 0 one");
             t.Run("create model in patternlist 0 also-zero");
             t.Run("set viterbi outs 0");
         }},
        {"ViterbiDecoder: неверное количество отбираемых гипотез",
         [](ViterbiCommandsTest& t) {
             t.Run("set viterbi outs 3");
             t.Run("set viterbi src 4");
         }},
        {"ViterbiDecoder: неизвестный тип входного буфера",
         [](ViterbiCommandsTest& t) { t.Run("set viterbi src 1"); }},
        {"ViterbiDecoder: входной буфер (ВП) пуст",
         [](ViterbiCommandsTest& t) {
             Feature& feature = *t.File().features[0];
             feature.step = 10;
             feature.vectors = {{0.0f}, {0.0f}, {1.0f}, {1.0f}};
             t.Run("set viterbi src 2");
         }},
        {"ViterbiDecoder: входной буфер (норм. к макс. ВП) пуст",
         [](ViterbiCommandsTest& t) { t.Run("set viterbi src 3"); }},
        {"ViterbiDecoder: входной буфер (норм. к макс. ВП в слове) пуст",
         [](ViterbiCommandsTest& t) { t.Run("set viterbi src 1"); }},
        {"ViterbiDecoder: такого типа алгоритма нет",
         [](ViterbiCommandsTest& t) { t.Run("set viterbi algorithm 1"); }},
        {"ViterbiDecoder: матрица переходов модели 0 не соответствует числу ее состояний",
         [](ViterbiCommandsTest& t) {
             // Mixture 0 at 0, mixture 1 at 1; "zero" and "also-zero" are
             // one state of mixture 0, "one" one state of mixture 1.
             GaussMix& codebook = *t.workspace().apsLists[0]->gaussMixes[0];
             codebook.algorithm = "вручную";
             codebook.speakers = {"a", "b"};
             codebook.mixtures = {{Gaussian{{0.0f}, {{1.0f}}, 1.0f}},
                                  {Gaussian{{1.0f}, {{1.0f}}, 1.0f}}};
             auto& models = t.workspace().patternLists[0]->models;
             for (std::size_t k = 0; k < models.size(); ++k) {
                 models[k]->states = {k == 1 ? 1 : 0};
                 models[k]->transitions = {{1.0f}};
             }
         }},
    };
    Run("set viterbi algorithm 2");
    for (const auto& step : steps) {
        EXPECT_EQ(Fail(run), AsUtf8(step.failure));
        // Refused before the hypothesis object changes.
        const auto& lists = workspace().speechFileLists;
        if (!lists.empty() && !lists[0]->files.empty() && !File().hypotheses.empty()) {
            EXPECT_FALSE(TheHypothesis().loaded) << step.failure;
        }
        step.mend(*this);
    }
    EXPECT_EQ(Run(run), Lines{});

    const Hypothesis& hypothesis = TheHypothesis();
    EXPECT_TRUE(hypothesis.loaded);
    EXPECT_EQ(hypothesis.step, 10);
    EXPECT_EQ(AsUtf8(hypothesis.history),
              AsUtf8("\nВитерби:\nтип 1. оценка вероятности стандартным алгоритмом Витерби "
                     "\n выходных гипотез: 3\n тип входного буфера: ненормированный"
                     "\n тип матрицы описания смеси: 1. диагональная матрица"
                     "\n стратегия работы с суммой экспонент: 1. берутся все слагаемые"
                     "\nимя эталонов: models\nисточник кодовой книги: вручную"
                     "\nдикторы кодовой книги: a b "));
    // Word 0 (frames at 0): the two models of mixture 0 tie and keep their
    // order; word 1 (frames at 1): "one" first. No model has a word
    // pattern, so each is named by itself.
    const double c = -std::log(2.0 * std::numbers::pi);  // two frames of -ln(2 pi) / 2
    ASSERT_EQ(hypothesis.wordHypotheses.size(), 2u);
    const struct {
        std::size_t word;
        Lines names;
        std::vector<float> weights;
    } expected[] = {
        {0, {"zero", "also-zero", "one"}, {float(c), float(c), float(c - 1.0)}},
        {1, {"one", "zero", "also-zero"}, {float(c), float(c - 1.0), float(c - 1.0)}},
    };
    for (const auto& e : expected) {
        const auto& list = hypothesis.wordHypotheses[e.word];
        ASSERT_EQ(list.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(list[i].word, e.names[i]) << e.word << " " << i;
            EXPECT_FLOAT_EQ(list[i].weight, e.weights[i]) << e.word << " " << i;
            EXPECT_EQ(list[i].wordBegin, e.word == 0 ? 0 : 20);
        }
    }
    // The word pattern of the same index names the hypothesis.
    Run("create pattern in patternlist 0 ноль");
    Run("set viterbi outs 1");
    EXPECT_EQ(Run(run), Lines{});
    EXPECT_EQ(TheHypothesis().wordHypotheses[0].at(0).word, "ноль");
    EXPECT_EQ(TheHypothesis().wordHypotheses[1].at(0).word, "one");
}

// A quantiser matrix type other than the diagonal one is refused with the
// quantiser's own text before the hypothesis object is touched: the result
// of the run before it stays.
TEST_F(ViterbiCommandsTest, AMatrixTypeThatCannotBeScoredKeepsTheHypothesis) {
    for (const char* line :
         {"create speechlist l", "create speechfile in speechlist 0 a",
          "create feature in speechfile 0 0 f", "create borders in speechfile 0 0 b",
          "create hypothesys in speechfile 0 0 h", "create patternlist models",
          "create model in patternlist 0 zero", "create APSlist cb",
          "create gaussmix in APSlist 0 g", "set viterbi index 0", "set viterbi sindex 0",
          "set viterbi findex 0", "set viterbi bindex 0", "set viterbi hindex 0",
          "set viterbi plindex 0", "set viterbi apslindex 0", "set viterbi gindex 0",
          "set viterbi algorithm 1", "set viterbi src 1", "set viterbi outs 1"})
        Run(line);
    Feature& feature = *File().features[0];
    feature.step = 10;
    feature.vectors = {{0.0f}, {1.0f}};
    File().borders[0]->wordBorders = {{0, 19}};
    workspace().apsLists[0]->gaussMixes[0]->mixtures = {{Gaussian{{0.0f}, {{1.0f}}, 1.0f}}};
    HMM& model = *workspace().patternLists[0]->models[0];
    model.states = {0};
    model.transitions = {{1.0f}};
    EXPECT_EQ(Run("recognize speech viterbi"), Lines{});
    const Hypothesis before = TheHypothesis();
    ASSERT_EQ(before.wordHypotheses.size(), 1u);

    for (const char* type : {"2", "0", "-1"}) {
        Run(std::string("set VQ matrixtype ") + type);
        EXPECT_EQ(Fail("recognize speech viterbi"),
                  AsUtf8("VectorQuantizer: неизвестно, как считать обратную к такой матрицеs"))
            << type;
        EXPECT_TRUE(TheHypothesis().loaded) << type;
        EXPECT_EQ(TheHypothesis().history, before.history) << type;
        EXPECT_EQ(TheHypothesis().wordHypotheses, before.wordHypotheses) << type;
    }
    Run("set VQ matrixtype 1");
    EXPECT_EQ(Run("recognize speech viterbi"), Lines{});
    EXPECT_EQ(TheHypothesis().wordHypotheses, before.wordHypotheses);
}

}  // namespace

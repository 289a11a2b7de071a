/*
 * Checks that console "set" commands reach the workspace's processing objects. The fixture starts
 * a Workbench, types each line into its console and returns only what that command printed. The
 * tests then read the members straight from the workspace. The first test checks the start values,
 * the second walks a table of set lines against the member each one writes, and the last checks
 * that some two-valued flags refuse anything other than 0 or 1.
 */
#include <gtest/gtest.h>

#include <functional>

#include "analysis/de_reactor.h"
#include "analysis/fractal_dimension_estimator.h"
#include "dispatch/workbench.h"
#include "recognition/clusterizer.h"
#include "recognition/dynamic_time_warping.h"
#include "recognition/peripheral_parser.h"
#include "recognition/vector_quantizer.h"
#include "recognition/viterbi_decoder.h"
#include "spectral/band_filter_evaluator.h"
#include "spectral/feature_normalizer.h"
#include "spectral/fft_computer.h"
#include "spectral/metrics_computer.h"
#include "speech/pause_detector.h"
#include "speech/zero_cross_computer.h"
#include "support/text.h"

namespace {

class SettingsTest : public ::testing::Test {
  protected:
    // Start runs before every test body, so the processing objects the tests dereference already
    // exist.
    SettingsTest() { bench.Start(); }

    std::vector<std::string> Enter(const std::string& line) {
        // The line count is taken before the line is entered, so only the output of this command
        // is returned and earlier console output is dropped.
        const std::size_t mark = bench.workspace.console.Console.LineCount();
        bench.workspace.console.EnterLine(line);
        return AsUtf8(LinesFrom(bench.workspace.console.Console.Lines(), mark));
    }

    Workbench bench;
    // This must be declared after bench, because members are initialised in declaration order and
    // the reference binds to bench's workspace.
    Workspace& w = bench.workspace;
};

TEST_F(SettingsTest, EveryProcessingObjectExistsWithItsStartValues) {
    EXPECT_EQ(w.pauseDetector->DetectMean, 2);
    EXPECT_EQ(w.zeroCrossComputer->Window, 128);
    EXPECT_FLOAT_EQ(w.dynamicTimeWarping->kStartU, 2.0f);
    EXPECT_FLOAT_EQ(w.deReactor->R, 28.0f);
    EXPECT_EQ(w.clusterizer->StartRadius, 15);
    EXPECT_EQ(w.viterbiDecoder->Index, -1);
    EXPECT_TRUE(w.codePager && w.operationAnalysis && w.microphone && w.player && w.scorbot);
}

// Each line is typed, then the member it sets is read back.
TEST_F(SettingsTest, SetCommandsStoreTheTypedValue) {
    struct Case {
        std::string line;
        // Each getter returns double, so int, float and flag members can all be compared with one
        // EXPECT_DOUBLE_EQ.
        std::function<double(Workspace&)> member;
        double value;
    };
    // Multi-value lines spread across several members: in "boundsparam 7 8 3.5 0.25 0.75 1.5" the
    // second value lands in offsetS and the last in kFinishL, and in "nuclearparam 1 2 3 4 5" the
    // third goes to MinW. Some flags clamp instead of refusing: refining 5, save_videogram -3 and
    // normint 7 all store 1, while intconv keeps 5 as typed.
    const Case cases[] = {
        {"set metric velichko 0.5", [](Workspace& w) { return w.metricsComputer->alfa; }, 0.5},
        {"set dtw diagonal_rate 1.25",
         [](Workspace& w) { return w.dynamicTimeWarping->diagonalRate; }, 1.25},
        {"set dtw boundsparam 7 8 3.5 0.25 0.75 1.5",
         [](Workspace& w) { return w.dynamicTimeWarping->kFinishL; }, 1.5},
        {"set dtw boundsparam 7 8 3.5 0.25 0.75 1.5",
         [](Workspace& w) { return w.dynamicTimeWarping->offsetS; }, 8},
        {"set dtw tiltboundsparam 4 5", [](Workspace& w) { return w.dynamicTimeWarping->tiltF; },
         5},
        {"set dtw refining 5", [](Workspace& w) { return w.dynamicTimeWarping->refining; }, 1},
        {"set dtw refining 0", [](Workspace& w) { return w.dynamicTimeWarping->refining; }, 0},
        {"set dtw save_videogram -3",
         [](Workspace& w) { return w.dynamicTimeWarping->saveVideogram; }, 1},
        {"set dtw penalty 1", [](Workspace& w) { return w.dynamicTimeWarping->penalty; }, 1},
        {"set viterbi outs 4", [](Workspace& w) { return w.viterbiDecoder->Outs; }, 4},
        {"set viterbi gindex 2", [](Workspace& w) { return w.viterbiDecoder->GIndex; }, 2},
        {"set cluster nuclearparam 1 2 3 4 5", [](Workspace& w) { return w.clusterizer->MinW; }, 3},
        {"set periparser codeindex 6", [](Workspace& w) { return w.peripheralParser->CodeIndex; },
         6},
        {"set VQ matrixtype 9", [](Workspace& w) { return w.vectorQuantizer->MatrixType; }, 9},
        {"set borderdetect etreshold 3.5", [](Workspace& w) { return w.pauseDetector->ETreshold; },
         3.5},
        {"set borderdetect extlen 12", [](Workspace& w) { return w.pauseDetector->ExtLen; }, 12},
        {"set zerocompute step -4", [](Workspace& w) { return w.zeroCrossComputer->Step; }, -4},
        {"set fracdim window 256", [](Workspace& w) { return w.fractalDimensionEstimator->Window; },
         256},
        {"set de sigma 12.5", [](Workspace& w) { return w.deReactor->Sigma; }, 12.5},
        {"set feature economic 1", [](Workspace& w) { return w.bandFilterEvaluator->economic; }, 1},
        {"set directfeature fdim 24", [](Workspace& w) { return w.bandFilterEvaluator->fdim; }, 24},
        {"set directfeature lowerbound 2",
         [](Workspace& w) { return w.bandFilterEvaluator->lowerbound; }, 2},
        {"set featurenorm normint 7", [](Workspace& w) { return w.featureNormalizer->normint; }, 1},
        {"set spectrum intconv 1", [](Workspace& w) { return w.fftComputer->intConv; }, 1},
        {"set spectrum intconv 5", [](Workspace& w) { return w.fftComputer->intConv; }, 5},
        {"set spectrum intconv 0", [](Workspace& w) { return w.fftComputer->intConv; }, 0},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> printed = Enter(c.line);
        // A successful set prints three lines, and the success text is always the middle one.
        ASSERT_EQ(printed.size(), 3u) << c.line;
        EXPECT_EQ(printed[1], AsUtf8("команда выполнена")) << c.line;
        EXPECT_DOUBLE_EQ(c.member(w), c.value) << c.line;
    }
    // The string member is checked on its own because the table's getters only return numbers.
    Enter("set directfeature snormdomain wmax");
    EXPECT_EQ(w.bandFilterEvaluator->snormdomain, "wmax");
}

TEST_F(SettingsTest, FlagsOfTwoValuesRefuseOthers) {
    // A refused flag still prints the line accepting the parameters, then two failure lines and
    // the prompt, four lines in all.
    for (const std::string line : {"set dtw penalty 2", "set feature economic -1"}) {
        EXPECT_EQ(Enter(line),
                  AsUtf8(std::vector<std::string>{"параметры корректны.", "что-то не вышло",
                                                  "неверное значение флага", ">"}))
            << line;
    }
    // The refused values left both members at 0.
    EXPECT_EQ(w.dynamicTimeWarping->penalty, 0);
    EXPECT_EQ(w.bandFilterEvaluator->economic, 0);
}

}  // namespace

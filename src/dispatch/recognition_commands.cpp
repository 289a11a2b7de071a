// Recognition commands: the words of one speech file, or of every file of a
// list, recognised by dynamic time warping against a pattern list; and the
// settings of the metric, the dynamic time warping and the Viterbi decoder,
// stored as typed (the runs check them).

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/failure.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "dispatch/speech_indices.h"
#include "recognition/dynamic_time_warping.h"
#include "recognition/fv_pattern.h"
#include "recognition/viterbi_decoder.h"
#include "spectral/metrics_computer.h"
#include "speech/speech_lists.h"

namespace {

DynamicTimeWarping& Dtw(CommandContext& c) { return *c.workspace.dynamicTimeWarping; }
ViterbiDecoder& Viterbi(CommandContext& c) { return *c.workspace.viterbiDecoder; }

// `DTWTypes` code of the two-step local search of the "als" commands.
constexpr std::int32_t kTwoStepSearch = 2;

// "recognize speech ..." <list> <file> <feature> <borders> <patternlist>
// <hypothesis> <count> <metric> <bound_type> <tilt_bound_type> <direction>
// <error_norm>: the command's scheme, feature source and visualisation with
// the corridor, slope and diagonal settings of the object. What the run says
// of words it could not compare is printed.
void RecognizeCommand(CommandContext& c, std::int32_t scheme, std::int32_t source, bool visualise) {
    SpeechFile& file = FileAt(c, kSetA);
    const Feature& feature = SubObjectAt(c, 2, file.features, "неправильный индекс объекта ВП");
    const WordBorders& borders =
        SubObjectAt(c, 3, file.borders, "неправильный индекс объекта границ слов");
    const FVPatternList& patterns =
        SubObjectAt(c, 4, c.workspace.patternLists, kPatternListIndexText);
    Hypothesis& hypothesis =
        SubObjectAt(c, 5, file.hypotheses, "неправильный индекс объекта гипотез");
    DynamicTimeWarping& dtw = Dtw(c);
    MetricsComputer& metrics = *c.workspace.metricsComputer;
    DtwParameters parameters;
    parameters.hypothesisCount = c.integers[6];
    parameters.scheme = scheme;
    parameters.source = source;
    parameters.metric = c.integers[7];
    parameters.diagonalFactor = dtw.diagonalRate;
    parameters.alfa = metrics.alfa;
    parameters.boundType = c.integers[8];
    parameters.offsetR = dtw.offsetR;
    parameters.offsetS = dtw.offsetS;
    parameters.kStartU = dtw.kStartU;
    parameters.kStartL = dtw.kStartL;
    parameters.kFinishU = dtw.kFinishU;
    parameters.kFinishL = dtw.kFinishL;
    parameters.tiltBoundType = c.integers[9];
    parameters.tiltT = dtw.tiltT;
    parameters.tiltF = dtw.tiltF;
    parameters.direction = c.integers[10];
    parameters.errorNorm = c.integers[11];
    parameters.visualise = visualise;
    for (const std::string& message :
         dtw.Recognize(feature, borders, patterns, hypothesis, metrics,
                       c.workspace.progressController.get(), parameters))
        c.console().Print(message);
    RefreshSpeechListGrid(c.workspace);
}

// The variants whose scheme, source and visualisation are their own.
template <std::int32_t scheme, std::int32_t source, bool visualise>
void RecognizeVariant(CommandContext& c) {
    RecognizeCommand(c, scheme, source, visualise);
}

// 491 "recognize speech general": the scheme, source and visualisation set
// by "set dtw type", "set dtw src" and "set dtw save_videogram".
void RecognizeGeneral(CommandContext& c) {
    const DynamicTimeWarping& dtw = Dtw(c);
    RecognizeCommand(c, dtw.dtwType, dtw.srcType, dtw.saveVideogram);
}

// "multirecognize speech ..." <list> <patternlist> <count> <metric>
// <bound_type> <tilt_bound_type> <direction> <error_norm>: every file of the
// list by the single-file command "recognize speech `words`" of the same
// variant, so that its own scheme, source and visualisation apply.
void RecognizeListCommand(CommandContext& c, const char* words) {
    const SpeechFileList& list = ListAt(c, kSetA);
    SubObjectAt(c, 1, c.workspace.patternLists, kPatternListIndexText);
    Dtw(c).RecognizeList(c.workspace, list, c.integers[0], c.integers[1], words, c.integers[2],
                         c.integers[3], c.integers[4], c.integers[5], c.integers[6], c.integers[7]);
    RefreshSpeechListGrid(c.workspace);
}

// 302 "set" "dtw" "boundsparam"
void SetDtwBounds(CommandContext& c) {
    DynamicTimeWarping& dtw = Dtw(c);
    dtw.offsetR = c.integers[0];
    dtw.offsetS = c.integers[1];
    dtw.kStartU = c.floats[0];
    dtw.kStartL = c.floats[1];
    dtw.kFinishU = c.floats[2];
    dtw.kFinishL = c.floats[3];
}

// 406 "set" "dtw" "penalty": the only setting checked when it is set.
void SetDtwPenalty(CommandContext& c) {
    if (c.integers[0] != 0 && c.integers[0] != 1) throw Failure("неверное значение флага");
    Dtw(c).penalty = c.integers[0];
}

}  // namespace

void RegisterRecognitionCommands(Dispatcher& d) {
    d.Register(299, RecognizeVariant<kFullDp, kRawSource, false>);
    d.Register(306, RecognizeVariant<kFullDp, kRawSource, true>);
    d.Register(355, RecognizeVariant<kTwoStepSearch, kRawSource, false>);
    d.Register(356, RecognizeVariant<kTwoStepSearch, kRawSource, true>);
    d.Register(383, RecognizeVariant<kFullDp, kGlobalMaxSource, false>);
    d.Register(384, RecognizeVariant<kFullDp, kWordMaxSource, false>);
    d.Register(385, RecognizeVariant<kFullDp, kGlobalMaxSource, true>);
    d.Register(386, RecognizeVariant<kFullDp, kWordMaxSource, true>);
    d.Register(387, RecognizeVariant<kTwoStepSearch, kGlobalMaxSource, false>);
    d.Register(388, RecognizeVariant<kTwoStepSearch, kWordMaxSource, false>);
    d.Register(389, RecognizeVariant<kTwoStepSearch, kGlobalMaxSource, true>);
    d.Register(390, RecognizeVariant<kTwoStepSearch, kWordMaxSource, true>);
    d.Register(491, RecognizeGeneral);
    d.Register(391, [](CommandContext& c) { RecognizeListCommand(c, "dtw feature"); });
    d.Register(392, [](CommandContext& c) { RecognizeListCommand(c, "dtwvis feature"); });
    d.Register(393, [](CommandContext& c) { RecognizeListCommand(c, "dtw featureng"); });
    d.Register(394, [](CommandContext& c) { RecognizeListCommand(c, "dtwvis featureng"); });
    d.Register(395, [](CommandContext& c) { RecognizeListCommand(c, "dtw featurenw"); });
    d.Register(396, [](CommandContext& c) { RecognizeListCommand(c, "dtwvis featurenw"); });
    d.Register(397, [](CommandContext& c) { RecognizeListCommand(c, "als feature"); });
    d.Register(398, [](CommandContext& c) { RecognizeListCommand(c, "alsvis feature"); });
    d.Register(399, [](CommandContext& c) { RecognizeListCommand(c, "als featureng"); });
    d.Register(400, [](CommandContext& c) { RecognizeListCommand(c, "alsvis featureng"); });
    d.Register(401, [](CommandContext& c) { RecognizeListCommand(c, "als featurenw"); });
    d.Register(402, [](CommandContext& c) { RecognizeListCommand(c, "alsvis featurenw"); });
    d.Register(492, [](CommandContext& c) { RecognizeListCommand(c, "general"); });
    d.Register(300, [](CommandContext& c) { c.workspace.metricsComputer->alfa = c.floats[0]; });
    d.Register(301, [](CommandContext& c) { Dtw(c).diagonalRate = c.floats[0]; });
    d.Register(302, SetDtwBounds);
    d.Register(303, [](CommandContext& c) {
        Dtw(c).tiltT = c.integers[0];
        Dtw(c).tiltF = c.integers[1];
    });
    d.Register(406, SetDtwPenalty);
    d.Register(488, [](CommandContext& c) { Dtw(c).dtwType = c.integers[0]; });
    d.Register(489, [](CommandContext& c) { Dtw(c).srcType = c.integers[0]; });
    d.Register(490, [](CommandContext& c) { Dtw(c).saveVideogram = c.integers[0] != 0; });
    d.Register(557, [](CommandContext& c) { Dtw(c).refineHypChoose = c.integers[0]; });
    d.Register(558, [](CommandContext& c) { Dtw(c).refineMechanism = c.integers[0]; });
    d.Register(559, [](CommandContext& c) { Dtw(c).refineAreaChoose = c.integers[0]; });
    d.Register(560, [](CommandContext& c) { Dtw(c).refineThresholdDef = c.integers[0]; });
    d.Register(561, [](CommandContext& c) { Dtw(c).refining = c.integers[0] != 0; });
    d.Register(552, [](CommandContext& c) {
        Viterbi(c).Recognize(c.workspace, c.workspace.progressController.get());
    });
    d.Register(541, [](CommandContext& c) { Viterbi(c).Index = c.integers[0]; });
    d.Register(542, [](CommandContext& c) { Viterbi(c).SIndex = c.integers[0]; });
    d.Register(543, [](CommandContext& c) { Viterbi(c).FIndex = c.integers[0]; });
    d.Register(544, [](CommandContext& c) { Viterbi(c).BIndex = c.integers[0]; });
    d.Register(545, [](CommandContext& c) { Viterbi(c).PlIndex = c.integers[0]; });
    d.Register(546, [](CommandContext& c) { Viterbi(c).HIndex = c.integers[0]; });
    d.Register(547, [](CommandContext& c) { Viterbi(c).ApslIndex = c.integers[0]; });
    d.Register(548, [](CommandContext& c) { Viterbi(c).GIndex = c.integers[0]; });
    d.Register(549, [](CommandContext& c) { Viterbi(c).Algorithm = c.integers[0]; });
    d.Register(550, [](CommandContext& c) { Viterbi(c).Src = c.integers[0]; });
    d.Register(551, [](CommandContext& c) { Viterbi(c).Outs = c.integers[0]; });
}

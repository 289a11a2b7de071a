// Recognition commands: the settings of the metric, the dynamic time warping
// and the Viterbi decoder. The values are stored as typed; the runs check them.

#include "console/failure.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "recognition/dynamic_time_warping.h"
#include "recognition/viterbi_decoder.h"
#include "spectral/metrics_computer.h"

namespace {

DynamicTimeWarping& Dtw(CommandContext& c) { return *c.workspace.dynamicTimeWarping; }
ViterbiDecoder& Viterbi(CommandContext& c) { return *c.workspace.viterbiDecoder; }

// 302 "set" "dtw" "boundsparam"
void SetDtwBounds(CommandContext& c) {
    DynamicTimeWarping& dtw = Dtw(c);
    dtw.OffsetR = c.integers[0];
    dtw.OffsetS = c.integers[1];
    dtw.KStartU = c.floats[0];
    dtw.KStartL = c.floats[1];
    dtw.KFinishU = c.floats[2];
    dtw.KFinishL = c.floats[3];
}

// 406 "set" "dtw" "penalty": the only setting checked when it is set.
void SetDtwPenalty(CommandContext& c) {
    if (c.integers[0] != 0 && c.integers[0] != 1) throw Failure("неверное значение флага");
    Dtw(c).Penalty = c.integers[0];
}

}  // namespace

void RegisterRecognitionCommands(Dispatcher& d) {
    d.Register(300, [](CommandContext& c) { c.workspace.metricsComputer->alfa = c.floats[0]; });
    d.Register(301, [](CommandContext& c) { Dtw(c).DiagonalRate = c.floats[0]; });
    d.Register(302, SetDtwBounds);
    d.Register(303, [](CommandContext& c) {
        Dtw(c).TiltT = c.integers[0];
        Dtw(c).TiltF = c.integers[1];
    });
    d.Register(406, SetDtwPenalty);
    d.Register(488, [](CommandContext& c) { Dtw(c).Type = c.integers[0]; });
    d.Register(489, [](CommandContext& c) { Dtw(c).Src = c.integers[0]; });
    d.Register(490, [](CommandContext& c) { Dtw(c).SaveVideogram = c.integers[0] != 0; });
    d.Register(557, [](CommandContext& c) { Dtw(c).RHChoose = c.integers[0]; });
    d.Register(558, [](CommandContext& c) { Dtw(c).RMech = c.integers[0]; });
    d.Register(559, [](CommandContext& c) { Dtw(c).RAreaC = c.integers[0]; });
    d.Register(560, [](CommandContext& c) { Dtw(c).RTresh = c.integers[0]; });
    d.Register(561, [](CommandContext& c) { Dtw(c).Refining = c.integers[0] != 0; });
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

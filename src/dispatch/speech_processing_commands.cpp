// Speech processing commands: the settings of the word-border detector and
// the level-crossing computer, stored as typed.

#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "speech/pause_detector.h"
#include "speech/zero_cross_computer.h"

namespace {

PauseDetector& Borders(CommandContext& c) { return *c.workspace.pauseDetector; }
ZeroCrossComputer& Crossings(CommandContext& c) { return *c.workspace.zeroCrossComputer; }

}  // namespace

void RegisterSpeechProcessingCommands(Dispatcher& d) {
    d.Register(435, [](CommandContext& c) { Borders(c).ETreshold = c.floats[0]; });
    d.Register(436, [](CommandContext& c) { Borders(c).MinWordLen = c.integers[0]; });
    d.Register(437, [](CommandContext& c) { Borders(c).MaxPauseLen = c.integers[0]; });
    d.Register(438, [](CommandContext& c) { Borders(c).NoiseETime = c.integers[0]; });
    d.Register(439, [](CommandContext& c) { Borders(c).NoisePass = c.integers[0]; });
    d.Register(440, [](CommandContext& c) { Borders(c).ZeroTresh = c.floats[0]; });
    d.Register(441, [](CommandContext& c) { Borders(c).DetectMean = c.integers[0]; });
    d.Register(443, [](CommandContext& c) { Borders(c).EIndex = c.integers[0]; });
    d.Register(444, [](CommandContext& c) { Borders(c).ZIndex = c.integers[0]; });
    d.Register(447, [](CommandContext& c) { Borders(c).ExtLen = c.integers[0]; });
    d.Register(452, [](CommandContext& c) { Crossings(c).ComputeMean = c.integers[0]; });
    d.Register(453, [](CommandContext& c) { Crossings(c).NoiseTime = c.integers[0]; });
    d.Register(454, [](CommandContext& c) { Crossings(c).Window = c.integers[0]; });
    d.Register(455, [](CommandContext& c) { Crossings(c).Step = c.integers[0]; });
    d.Register(456, [](CommandContext& c) { Crossings(c).NoisePass = c.integers[0]; });
}

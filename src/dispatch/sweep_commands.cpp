// Parameter sweeps: the "vary" commands record which values each console
// variable takes, "compare param" runs a script once per combination.

#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "speechbase/stepping_starter.h"

namespace {

SteppingStarter& Starter(CommandContext& c) { return *c.workspace.steppingStarter; }

// 410 "vary var range"
void VaryIntRange(CommandContext& c) {
    VaryType v;
    v.kind = 3;
    v.intStart = c.integers[0];
    v.intStop = c.integers[1];
    v.intStep = c.integers[2];
    v.intCurrent = v.intStart;
    Starter(c).Vary(c.texts[0], std::move(v));
}

// 411 "vary fvar range"
void VaryFloatRange(CommandContext& c) {
    VaryType v;
    v.kind = 1;
    v.floatStart = c.floats[0];
    v.floatStop = c.floats[1];
    v.floatStep = c.floats[2];
    v.floatCurrent = v.floatStart;
    Starter(c).Vary(c.texts[0], std::move(v));
}

// 412 "vary strvar set": the words after the name.
void VaryStrings(CommandContext& c) {
    VaryType v;
    v.kind = 2;
    v.strValues.assign(c.texts.begin() + 1, c.texts.end());
    Starter(c).Vary(c.texts[0], std::move(v));
}

// 413 "vary var set"
void VaryInts(CommandContext& c) {
    VaryType v;
    v.kind = 5;
    v.intValues = c.integers;
    Starter(c).Vary(c.texts[0], std::move(v));
}

// 414 "vary fvar set"
void VaryFloats(CommandContext& c) {
    VaryType v;
    v.kind = 4;
    v.floatValues = c.floats;
    Starter(c).Vary(c.texts[0], std::move(v));
}

}  // namespace

void RegisterSweepCommands(Dispatcher& d) {
    d.Register(410, VaryIntRange);
    d.Register(411, VaryFloatRange);
    d.Register(412, VaryStrings);
    d.Register(413, VaryInts);
    d.Register(414, VaryFloats);
    d.Register(415, [](CommandContext& c) { Starter(c).Clear(); });
    d.Register(416, [](CommandContext& c) { Starter(c).Run(c.workspace, c.integers[0]); });
}

// Analysis commands: the settings of the fractal-dimension estimator and the
// differential-equation model, stored as typed.

#include "analysis/de_reactor.h"
#include "analysis/fractal_dimension_estimator.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"

namespace {

FractalDimensionEstimator& Fractal(CommandContext& c) {
    return *c.workspace.fractalDimensionEstimator;
}
DEReactor& Model(CommandContext& c) { return *c.workspace.deReactor; }

}  // namespace

void RegisterAnalysisCommands(Dispatcher& d) {
    d.Register(479, [](CommandContext& c) { Fractal(c).FracDimType = c.integers[0]; });
    d.Register(480, [](CommandContext& c) { Fractal(c).FracDimSrc = c.integers[0]; });
    d.Register(481, [](CommandContext& c) { Fractal(c).Window = c.integers[0]; });
    d.Register(482, [](CommandContext& c) { Fractal(c).Step = c.integers[0]; });
    d.Register(495, [](CommandContext& c) { Model(c).Type = c.integers[0]; });
    d.Register(496, [](CommandContext& c) { Model(c).Coord = c.integers[0]; });
    d.Register(497, [](CommandContext& c) { Model(c).Sigma = c.floats[0]; });
    d.Register(498, [](CommandContext& c) { Model(c).B = c.floats[0]; });
    d.Register(499, [](CommandContext& c) { Model(c).R = c.floats[0]; });
}

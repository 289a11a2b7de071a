// Spectral and feature commands: the settings of the band-filter evaluator,
// the feature normaliser and the FFT, stored as typed.

#include "console/failure.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "spectral/band_filter_evaluator.h"
#include "spectral/feature_normalizer.h"
#include "spectral/fft_computer.h"

namespace {

BandFilterEvaluator& Bands(CommandContext& c) { return *c.workspace.bandFilterEvaluator; }
FeatureNormalizer& Norm(CommandContext& c) { return *c.workspace.featureNormalizer; }

// 409 "set" "feature" "economic": a flag of 0 or 1 only.
void SetEconomic(CommandContext& c) {
    if (c.integers[0] != 0 && c.integers[0] != 1) throw Failure("неверное значение флага");
    Bands(c).economic = c.integers[0];
}

}  // namespace

void RegisterSpectralCommands(Dispatcher& d) {
    d.Register(409, SetEconomic);
    d.Register(574, [](CommandContext& c) { Bands(c).evalint = c.integers[0]; });
    d.Register(418, [](CommandContext& c) { Bands(c).wtype = c.integers[0]; });
    d.Register(419, [](CommandContext& c) { Bands(c).fftrange = c.integers[0]; });
    d.Register(420, [](CommandContext& c) { Bands(c).fftstep = c.integers[0]; });
    d.Register(421, [](CommandContext& c) { Bands(c).complex = c.integers[0]; });
    d.Register(422, [](CommandContext& c) { Bands(c).snorm = c.integers[0]; });
    d.Register(423, [](CommandContext& c) { Bands(c).fftmean = c.integers[0]; });
    d.Register(424, [](CommandContext& c) { Bands(c).snormdomain = c.texts[0]; });
    d.Register(425, [](CommandContext& c) { Bands(c).snormsource = c.texts[0]; });
    d.Register(426, [](CommandContext& c) { Bands(c).fdim = c.integers[0]; });
    d.Register(427, [](CommandContext& c) { Bands(c).fbandt = c.integers[0]; });
    d.Register(428, [](CommandContext& c) { Bands(c).ffiltt = c.integers[0]; });
    d.Register(429, [](CommandContext& c) { Bands(c).fsource = c.texts[0]; });
    d.Register(430, [](CommandContext& c) { Bands(c).fnorm = c.texts[0]; });
    d.Register(567, [](CommandContext& c) { Bands(c).lowerbound = c.integers[0]; });
    d.Register(503, [](CommandContext& c) { Norm(c).type = c.integers[0]; });
    d.Register(504, [](CommandContext& c) { Norm(c).bindex = c.integers[0]; });
    d.Register(505, [](CommandContext& c) { Norm(c).metric = c.integers[0]; });
    d.Register(562, [](CommandContext& c) { Norm(c).isrenorm = c.integers[0]; });
    d.Register(563, [](CommandContext& c) { Norm(c).renorm = c.integers[0]; });
    d.Register(569, [](CommandContext& c) { Norm(c).tozero = c.integers[0] != 0; });
    d.Register(597, [](CommandContext& c) { Norm(c).normint = c.integers[0] != 0; });
    d.Register(573, [](CommandContext& c) { c.workspace.fftComputer->intConv = c.integers[0]; });
}

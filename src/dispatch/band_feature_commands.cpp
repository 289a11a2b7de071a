// Band-filter feature commands: the outputs of a bank of band filters over
// one slice of a spectrum of a speech file, into one of its features.

#include <cstdint>

#include "console/workspace.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "dispatch/speech_indices.h"
#include "spectral/band_filter_evaluator.h"
#include "speech/speech_file.h"
#include "speech/stage_objects.h"

namespace {

using Evaluation = void (BandFilterEvaluator::*)(const SpeechFile&, const Spectrum&, Feature&,
                                                 const FreqBandsGenerator&,
                                                 const FreqFilterGenerator&, std::int32_t,
                                                 std::int32_t, std::int32_t, std::int32_t,
                                                 ProgressController*, bool);

// <list> <file> <spectrum> <feature> <dimension> <scale_type> <filter_type>:
// `evaluate` over the `source` slice of the spectrum.
template <Evaluation evaluate, std::int32_t source>
void FeatureCommand(CommandContext& c) {
    SpeechFile& file = FileAt(c, kSetA);
    Spectrum& spectrum = SubObjectAt(c, 2, file.spectra, "неправильный индекс объекта спектра");
    Feature& feature = SubObjectAt(c, 3, file.features, "неправильный индекс объекта ВП");
    Workspace& w = c.workspace;
    (w.bandFilterEvaluator.get()->*evaluate)(
        file, spectrum, feature, *w.freqBandsGenerator, *w.freqFilterGenerator, c.integers[4],
        c.integers[5], c.integers[6], source, w.progressController.get(), OutData(c));
}

}  // namespace

void RegisterBandFeatureCommands(Dispatcher& d) {
    constexpr Evaluation kFilterband = &BandFilterEvaluator::Filterband;
    constexpr Evaluation kFilterbandLog = &BandFilterEvaluator::FilterbandLog;
    d.Register(188, FeatureCommand<kFilterband, kAmplitudeSource>);
    d.Register(373, FeatureCommand<kFilterband, kNormMaxSource>);
    d.Register(375, FeatureCommand<kFilterband, kNormWordSource>);
    d.Register(190, FeatureCommand<kFilterbandLog, kLogSource>);
    d.Register(374, FeatureCommand<kFilterbandLog, kNormMaxSource>);
    d.Register(376, FeatureCommand<kFilterbandLog, kNormWordSource>);
    d.Register(602, FeatureCommand<kFilterbandLog, kAmplitudeSource>);
}

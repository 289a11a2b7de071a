// Band-filter feature commands: the outputs of a bank of band filters over
// one slice of a spectrum of a speech file, into one of its features; the
// same for every file of a list, the direct chain from samples to
// normalised features, and the file recording how a list's features were
// made.

#include <cstdint>

#include "console/workspace.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "dispatch/speech_indices.h"
#include "spectral/band_filter_evaluator.h"
#include "speech/differentiator.h"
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

// "multifeature ..." <list> <dimension> <scale_type> <filter_type>.
template <std::int32_t source, bool logVariant>
void MultiFeatureCommand(CommandContext& c) {
    const SpeechFileList& list = ListAt(c, kSetA);
    c.workspace.bandFilterEvaluator->FilterbandList(c.workspace, list, c.integers[0], c.integers[1],
                                                    c.integers[2], c.integers[3], source,
                                                    logVariant);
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
    d.Register(191, MultiFeatureCommand<kAmplitudeSource, false>);
    d.Register(377, MultiFeatureCommand<kNormMaxSource, false>);
    d.Register(379, MultiFeatureCommand<kNormWordSource, false>);
    d.Register(192, MultiFeatureCommand<kLogSource, true>);
    d.Register(378, MultiFeatureCommand<kNormMaxSource, true>);
    d.Register(380, MultiFeatureCommand<kNormWordSource, true>);
    // 431 "multieval directfeature" <list>.
    d.Register(431, [](CommandContext& c) {
        const SpeechFileList& list = ListAt(c, kSetA);
        c.workspace.bandFilterEvaluator->EvaluateDirectFeatureList(c.workspace, list,
                                                                   c.integers[0]);
    });
    // 568 "binarize feature origin" <list> <path>.
    d.Register(568, [](CommandContext& c) {
        const SpeechFileList& list = ListAt(c, kSetA);
        Workspace& w = c.workspace;
        w.bandFilterEvaluator->WriteFeatureOrigin(c.texts[0], list, w.differentiator->Order,
                                                  *w.featureNormalizer);
    });
}

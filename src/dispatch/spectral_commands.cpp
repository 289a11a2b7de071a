// Spectral and feature commands: spectra of a file's differentiated signal
// and the signal rebuilt from a spectrum, the conversion and normalisation of
// spectra and features, their batches over a list, and the settings of the
// band-filter evaluator, the feature normaliser and the FFT, stored as typed.

#include "console/failure.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "dispatch/speech_indices.h"
#include "spectral/band_filter_evaluator.h"
#include "spectral/feature_converter.h"
#include "spectral/feature_normalizer.h"
#include "spectral/fft_computer.h"
#include "spectral/spectrum_converter.h"
#include "spectral/spectrum_normalizer.h"
#include "speech/speech_lists.h"
#include "speech/window_generator.h"

namespace {

BandFilterEvaluator& Bands(CommandContext& c) { return *c.workspace.bandFilterEvaluator; }
FeatureNormalizer& Norm(CommandContext& c) { return *c.workspace.featureNormalizer; }
FFTComputer& Fft(CommandContext& c) { return *c.workspace.fftComputer; }

constexpr const char* kBadDiff = "неправильный индекс объекта дифф.отсчетов";
constexpr const char* kBadSpectrum = "неправильный индекс объекта спектра";
constexpr const char* kBadFeature = "неправильный индекс объекта ВП";
constexpr const char* kBadBorders = "неправильный индекс объекта границ слов";

// 168 "compute spectrum" and 264 "compute spectrumex" <list> <file> <diff>
// <spectrum> <window_type> <range> <step>; 264 adds the conversion, scaling
// and transform codes, 168 takes 1, 2 and 4.
void ComputeSpectrumCommand(CommandContext& c, bool extended) {
    SpeechFile& file = FileAt(c, kSetA);
    DiffSpeech& diff = SubObjectAt(c, 2, file.diffs, kBadDiff);
    Spectrum& spectrum = SubObjectAt(c, 3, file.spectra, kBadSpectrum);
    Fft(c).ComputeSpectrum(file, diff, spectrum, *c.workspace.windowGenerator, c.integers[4],
                           c.integers[5], c.integers[6], c.workspace.progressController.get(),
                           extended ? c.integers[7] : kImaginaryZero,
                           extended ? c.integers[8] : kByLength,
                           extended ? c.integers[9] : kPackedReal, OutData(c));
}

// 254 "compute dft", the parameters of 168.
void ComputeDFTCommand(CommandContext& c) {
    SpeechFile& file = FileAt(c, kSetA);
    DiffSpeech& diff = SubObjectAt(c, 2, file.diffs, kBadDiff);
    Spectrum& spectrum = SubObjectAt(c, 3, file.spectra, kBadSpectrum);
    Fft(c).ComputeDFT(file, diff, spectrum, *c.workspace.windowGenerator, c.integers[4],
                      c.integers[5], c.integers[6], c.workspace.progressController.get(),
                      OutData(c));
}

// 174 "compute ifft" <list> <source file> <destination file> <spectrum of
// the source>; the destination may be the source itself.
void ComputeIFFTCommand(CommandContext& c) {
    SpeechFileList& list = ListAt(c, kSetA);
    SpeechFile& source =
        SubObjectAt(c, 1, list.files, "неправильный индекс речевого файла-источника");
    SpeechFile& destination =
        SubObjectAt(c, 2, list.files, "неправильный индекс речевого файла-приемника");
    const Spectrum& spectrum = SubObjectAt(c, 3, source.spectra, kBadSpectrum);
    Fft(c).ComputeIFFT(source, destination, spectrum, c.workspace.progressController.get());
}

// 175 "multicompute spectrum", 255 "multicompute dft" <list> <window_type>
// <range> <step>; 266 "multicompute spectrumex" adds the three codes.
void MultiComputeSpectrum(CommandContext& c) {
    const SpeechFileList& list = ListAt(c, kSetA);
    Fft(c).ComputeSpectrumList(c.workspace, list, c.integers[0], c.integers[1], c.integers[2],
                               c.integers[3]);
}

void MultiComputeSpectrumEx(CommandContext& c) {
    const SpeechFileList& list = ListAt(c, kSetA);
    Fft(c).ComputeSpectrumExList(c.workspace, list, c.integers[0], c.integers[1], c.integers[2],
                                 c.integers[3], c.integers[4], c.integers[5], c.integers[6]);
}

void MultiComputeDFT(CommandContext& c) {
    const SpeechFileList& list = ListAt(c, kSetA);
    Fft(c).ComputeDFTList(c.workspace, list, c.integers[0], c.integers[1], c.integers[2],
                          c.integers[3]);
}

// 409 "set" "feature" "economic": a flag of 0 or 1 only.
void SetEconomic(CommandContext& c) {
    if (c.integers[0] != 0 && c.integers[0] != 1) throw Failure("неверное значение флага");
    Bands(c).economic = c.integers[0];
}

// 176 "convert spectrum" <list> <file> <spectrum> <from> <to>.
void ConvertSpectrum(CommandContext& c) {
    SpeechFile& file = FileAt(c, kSetA);
    Spectrum& spectrum = SubObjectAt(c, 2, file.spectra, kBadSpectrum);
    c.workspace.spectrumConverter->Convert(c.workspace, spectrum, c.integers[0], c.integers[1],
                                           c.integers[2], c.integers[3], c.integers[4],
                                           c.workspace.progressController.get(), OutData(c));
}

// 197 "convert feature" <list> <file> <feature> <from> <to>.
void ConvertFeature(CommandContext& c) {
    SpeechFile& file = FileAt(c, kSetA);
    Feature& feature = SubObjectAt(c, 2, file.features, kBadFeature);
    c.workspace.featureConverter->Convert(c.workspace, feature, c.integers[0], c.integers[1],
                                          c.integers[2], c.integers[3], c.integers[4],
                                          c.workspace.progressController.get());
}

// "norm spectrum|logspectrum gmax|vgmax" <list> <file> <spectrum>, and the
// "wmax|vwmax" forms with <borders> after.
template <std::int32_t source, std::int32_t kind, bool inWord>
void NormSpectrum(CommandContext& c) {
    SpeechFile& file = FileAt(c, kSetA);
    Spectrum& spectrum = SubObjectAt(c, 2, file.spectra, kBadSpectrum);
    SpectrumNormalizer& normalizer = *c.workspace.spectrumNormalizer;
    ProgressController* controller = c.workspace.progressController.get();
    if constexpr (inWord)
        normalizer.NormalizeInWord(spectrum, SubObjectAt(c, 3, file.borders, kBadBorders), source,
                                   kind, controller, OutData(c));
    else
        normalizer.NormalizeGlobal(spectrum, source, kind, controller, OutData(c));
}

// "multinorm spectrum|logspectrum ..." <list>.
template <std::int32_t source, std::int32_t kind, bool inWord>
void MultiNormSpectrum(CommandContext& c) {
    const SpeechFileList& list = ListAt(c, kSetA);
    SpectrumNormalizer& normalizer = *c.workspace.spectrumNormalizer;
    if constexpr (inWord)
        normalizer.NormalizeInWordList(c.workspace, list, c.integers[0], source, kind);
    else
        normalizer.NormalizeGlobalList(c.workspace, list, c.integers[0], source, kind);
}

// "norm feature gmax|vgmax" <list> <file> <feature>, and the "wmax|vwmax"
// forms with <borders> after.
template <std::int32_t kind, bool inWord>
void NormFeature(CommandContext& c) {
    SpeechFile& file = FileAt(c, kSetA);
    Feature& feature = SubObjectAt(c, 2, file.features, kBadFeature);
    ProgressController* controller = c.workspace.progressController.get();
    if constexpr (inWord)
        Norm(c).NormalizeInWord(feature, SubObjectAt(c, 3, file.borders, kBadBorders), kind,
                                controller, OutData(c));
    else
        Norm(c).NormalizeGlobal(feature, kind, controller, OutData(c));
}

template <std::int32_t kind, bool inWord>
void MultiNormFeature(CommandContext& c) {
    const SpeechFileList& list = ListAt(c, kSetA);
    if constexpr (inWord)
        Norm(c).NormalizeInWordList(c.workspace, list, c.integers[0], kind);
    else
        Norm(c).NormalizeGlobalList(c.workspace, list, c.integers[0], kind);
}

// 506 "norm feature general" <list> <file> <feature>: the normalisation the
// settings choose; the speech-list page shows the result.
void NormFeatureGeneral(CommandContext& c) {
    SpeechFile& file = FileAt(c, kSetA);
    Feature& feature = SubObjectAt(c, 2, file.features, kBadFeature);
    Norm(c).Normalize(file, feature, *c.workspace.metricsComputer,
                      c.workspace.progressController.get(), OutData(c));
    RefreshSpeechListGrid(c.workspace);
}

// 507 "multinorm feature general" <list>.
void MultiNormFeatureGeneral(CommandContext& c) {
    const SpeechFileList& list = ListAt(c, kSetA);
    Norm(c).NormalizeGeneralList(c.workspace, list, c.integers[0]);
    RefreshSpeechListGrid(c.workspace);
}

}  // namespace

void RegisterSpectralCommands(Dispatcher& d) {
    d.Register(176, ConvertSpectrum);
    d.Register(177, [](CommandContext& c) {
        const SpeechFileList& list = ListAt(c, kSetA);
        c.workspace.spectrumConverter->ConvertList(c.workspace, list, c.integers[0], c.integers[1],
                                                   c.integers[2]);
    });
    d.Register(197, ConvertFeature);
    d.Register(198, [](CommandContext& c) {
        const SpeechFileList& list = ListAt(c, kSetA);
        c.workspace.featureConverter->ConvertList(c.workspace, list, c.integers[0], c.integers[1],
                                                  c.integers[2]);
    });
    d.Register(178, NormSpectrum<kAmplitudeFrames, 1, false>);
    d.Register(363, NormSpectrum<kAmplitudeFrames, 2, false>);
    d.Register(361, NormSpectrum<kLogFrames, 1, false>);
    d.Register(365, NormSpectrum<kLogFrames, 2, false>);
    d.Register(179, NormSpectrum<kAmplitudeFrames, 1, true>);
    d.Register(364, NormSpectrum<kAmplitudeFrames, 2, true>);
    d.Register(362, NormSpectrum<kLogFrames, 1, true>);
    d.Register(366, NormSpectrum<kLogFrames, 2, true>);
    d.Register(180, MultiNormSpectrum<kAmplitudeFrames, 1, false>);
    d.Register(369, MultiNormSpectrum<kAmplitudeFrames, 2, false>);
    d.Register(367, MultiNormSpectrum<kLogFrames, 1, false>);
    d.Register(371, MultiNormSpectrum<kLogFrames, 2, false>);
    d.Register(181, MultiNormSpectrum<kAmplitudeFrames, 1, true>);
    d.Register(370, MultiNormSpectrum<kAmplitudeFrames, 2, true>);
    d.Register(368, MultiNormSpectrum<kLogFrames, 1, true>);
    d.Register(372, MultiNormSpectrum<kLogFrames, 2, true>);
    d.Register(193, NormFeature<1, false>);
    d.Register(267, NormFeature<2, false>);
    d.Register(194, NormFeature<1, true>);
    d.Register(268, NormFeature<2, true>);
    d.Register(195, MultiNormFeature<1, false>);
    d.Register(269, MultiNormFeature<2, false>);
    d.Register(196, MultiNormFeature<1, true>);
    d.Register(270, MultiNormFeature<2, true>);
    d.Register(506, NormFeatureGeneral);
    d.Register(507, MultiNormFeatureGeneral);
    d.Register(168, [](CommandContext& c) { ComputeSpectrumCommand(c, false); });
    d.Register(264, [](CommandContext& c) { ComputeSpectrumCommand(c, true); });
    d.Register(254, ComputeDFTCommand);
    d.Register(174, ComputeIFFTCommand);
    d.Register(175, MultiComputeSpectrum);
    d.Register(266, MultiComputeSpectrumEx);
    d.Register(255, MultiComputeDFT);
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

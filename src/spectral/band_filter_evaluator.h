#pragma once

#include <cstdint>
#include <string>

#include "console/progress.h"

class Feature;
class FeatureNormalizer;
class FreqBandsGenerator;
class FreqFilterGenerator;
class ProgressController;
class Spectrum;
class SpeechFile;
class SpeechFileList;
class Workspace;

// Source kinds: the slice of a spectrum that the band filters read.
inline constexpr std::int32_t kAmplitudeSource = 1;
inline constexpr std::int32_t kLogSource = 2;
inline constexpr std::int32_t kNormMaxSource = 3;
inline constexpr std::int32_t kNormWordSource = 4;

// Computes band-filter features from the spectra of a speech file. It also
// keeps the settings of the direct feature chain, which runs the whole way
// from differentiated samples to a normalised feature for every file of a
// list; they start at a complete set of codes, so that only the texts are
// missing for the chain to run.
class BandFilterEvaluator {
  public:
    // Fills `feature` with one vector per frame of the `source` slice of
    // `spectrum`: the outputs of bands lowerbound to dimension - 1 of scale
    // `scale` under filters of shape `filter`, each stored as
    // 20 log10(sum + 1). Every refusal comes before the feature is touched.
    // `dump`: write the debug files.
    void Filterband(const SpeechFile& file, const Spectrum& spectrum, Feature& feature,
                    const FreqBandsGenerator& bands, const FreqFilterGenerator& filters,
                    std::int32_t dimension, std::int32_t scale, std::int32_t filter,
                    std::int32_t source, ProgressController* controller, bool dump);
    // The same with each band's sum divided by its index span, or in integer
    // mode (evalint, amplitude and log slices) shifted right by 16 bits.
    void FilterbandLog(const SpeechFile& file, const Spectrum& spectrum, Feature& feature,
                       const FreqBandsGenerator& bands, const FreqFilterGenerator& filters,
                       std::int32_t dimension, std::int32_t scale, std::int32_t filter,
                       std::int32_t source, ProgressController* controller, bool dump);

    // For every file of `list`: a new feature and the single-file command
    // of `source` (Filterband's, or FilterbandLog's when `logVariant`) on its
    // last spectrum; with economic set, that spectrum is dismissed after.
    void FilterbandList(Workspace& workspace, const SpeechFileList& list, std::int32_t listIndex,
                        std::int32_t dimension, std::int32_t scale, std::int32_t filter,
                        std::int32_t source, bool logVariant);
    // For every file of `list`, the chain of typed lines from a new spectrum
    // of its last differences to a normalised feature, by the settings below.
    void EvaluateDirectFeatureList(Workspace& workspace, const SpeechFileList& list,
                                   std::int32_t listIndex);
    // Writes `path`/<list name>.fvd: the recording format of the list's first
    // file, the differentiation order, the chain's settings, two settings of
    // `normalizer` and the history of the first file's first feature.
    void WriteFeatureOrigin(const std::string& path, const SpeechFileList& list,
                            std::int32_t differenceOrder,
                            const FeatureNormalizer& normalizer) const;

    std::int32_t economic = 0;    // not 0: the batch commands dismiss each spectrum after use
    std::int32_t evalint = 0;     // not 0: the log-variant evaluates in integer mode
    std::int32_t wtype = 1;       // chain: window, a WindowTypes code
    std::int32_t fftrange = 9;    // chain: FFT size as a power of 2
    std::int32_t fftstep = 100;   // chain: frame step, units of 100 us
    std::int32_t complex = 1;     // chain: real-to-complex conversion, a ComplexConvertMean code
    std::int32_t snorm = 2;       // chain: spectrum scaling, a NormMean code
    std::int32_t fftmean = 4;     // chain: FFT implementation, an FFTMeans code
    std::string snormdomain;      // chain: "gmax", "wmax", "vgmax" or "vwmax"
    std::string snormsource;      // chain: "spectrum" or "logspectrum"
    std::int32_t fdim = 20;       // chain: feature dimension (number of bands)
    std::int32_t fbandt = 1;      // chain: band scale, a FreqBandsTypes code
    std::int32_t ffiltt = 1;      // chain: filter shape, a FreqFilterTypes code
    std::int32_t lowerbound = 0;  // first band that enters the feature vectors
    std::string fsource;          // chain: band-filter variant, e.g. "filterbandlog"
    std::string fnorm;            // chain: feature normalisation, recorded in the origin file

    AProgress progress{"вычисление выхода гребенки полосовых фильтров", 2};

  private:
    // The run shared by both evaluations; `logarithm` picks Filterband's
    // output.
    void Evaluate(const SpeechFile& file, const Spectrum& spectrum, Feature& feature,
                  const FreqBandsGenerator& bands, const FreqFilterGenerator& filters,
                  std::int32_t dimension, std::int32_t scale, std::int32_t filter,
                  std::int32_t source, ProgressController* controller, bool dump, bool logarithm);
};

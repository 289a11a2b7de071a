#include "spectral/band_filter_evaluator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "console/failure.h"
#include "console/list_file.h"
#include "console/name_tables.h"
#include "console/serializer.h"
#include "spectral/freq_bands_generator.h"
#include "spectral/freq_filter_generator.h"
#include "spectral/vector_clones.h"
#include "speech/speech_file.h"
#include "speech/stage_objects.h"

namespace {

// The slice of `spectrum` that `source` reads; throws when the source is not
// one of `logarithm`'s, or when the spectrum holds none of the slice's types.
const FrameTable& SliceOf(const Spectrum& spectrum, std::int32_t source, bool logarithm) {
    const auto require = [&](std::initializer_list<std::int32_t> codes, const char* missing) {
        for (const std::int32_t code : codes)
            if (spectrum.types.contains(code)) return;
        throw Failure(missing);
    };
    switch (source) {
        case kAmplitudeSource:
            require({2}, "BandFilterEvaluator: в спектре нет срезов действительного спектра");
            return spectrum.amplitudeFrames;
        case kLogSource:
            if (logarithm) break;
            require({5}, "BandFilterEvaluator: в спектре нет срезов логарифмированного спектра");
            return spectrum.logFrames;
        case kNormMaxSource:
            require(
                {3, 6, 8, 10},
                "BandFilterEvaluator: в спектре нет срезов спектра, нормированного к максимуму");
            return spectrum.normMaxFrames;
        case kNormWordSource:
            require({4, 7, 9, 11},
                    "BandFilterEvaluator: в спектре нет срезов спектра, "
                    "нормированного к максимуму в слове");
            return spectrum.normWordFrames;
        default:
            break;
    }
    throw Failure("BandFilterEvaluator: такой тип спектра не поддерживается для расчета ВП");
}

// Frequency between neighbouring spectrum values: the sample rate over the
// FFT size, in whole hertz. An order outside the int range of a shift gives
// 0, which the filter generator refuses.
float BinStep(std::int32_t rate, std::int32_t order) {
    if (order < 0 || order > 62) return 0.0f;
    return static_cast<float>(static_cast<std::int64_t>(rate) / (std::int64_t{1} << order));
}

// The band sum truncated toward zero and shifted right by 16 bits: as a
// 32-bit integer, larger sums wrapping modulo 2^32, or as a 64-bit integer,
// larger sums saturating.
float ShiftedSum(float sum, bool wide) {
    // A sum without a value (from damaged frames) has no bits to shift.
    if (!std::isfinite(sum)) return 0.0f;
    const double t = std::trunc(static_cast<double>(sum));
    if (!wide) {
        double wrapped = std::fmod(t, 4294967296.0);
        if (wrapped < 0.0) wrapped += 4294967296.0;
        const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(wrapped));
        return static_cast<float>(value >> 16);
    }
    const double limit = 9223372036854775807.0;  // 2^63, just past the int64 range
    std::int64_t value = 0;
    if (t >= limit) {
        value = std::numeric_limits<std::int64_t>::max();
    } else if (t < -limit) {
        value = std::numeric_limits<std::int64_t>::min();
    } else {
        value = static_cast<std::int64_t>(t);
    }
    return static_cast<float>(value >> 16);
}

// Frames whose band sums are taken together.
constexpr std::size_t kFrameGroup = 16;

// The sums of one band, weights `w` from value `first` on, over a group of
// frames whose values lie interleaved in `values` (value k of frame g at
// k x kFrameGroup + g). Each frame's sum is added up term by term in double
// and rounded to float after every term, as one frame alone would be; the
// frames' sums go side by side through the vector registers.
TAMR_VECTOR_CLONES void BandSums(const float* __restrict values, std::size_t first,
                                 const float* __restrict w, std::size_t count,
                                 float* __restrict sums) {
    for (std::size_t g = 0; g < kFrameGroup; ++g) sums[g] = 0.0f;
    for (std::size_t k = 0; k < count; ++k) {
        const double weight = w[k];
        const float* value = values + (first + k) * kFrameGroup;
        for (std::size_t g = 0; g < kFrameGroup; ++g)
            sums[g] = static_cast<float>(static_cast<double>(sums[g]) +
                                         static_cast<double>(value[g]) * weight);
    }
}

}  // namespace

void BandFilterEvaluator::Filterband(const SpeechFile& file, const Spectrum& spectrum,
                                     Feature& feature, const FreqBandsGenerator& bands,
                                     const FreqFilterGenerator& filters, std::int32_t dimension,
                                     std::int32_t scale, std::int32_t filter, std::int32_t source,
                                     ProgressController* controller, bool dump) {
    Evaluate(file, spectrum, feature, bands, filters, dimension, scale, filter, source, controller,
             dump, true);
}

void BandFilterEvaluator::FilterbandLog(const SpeechFile& file, const Spectrum& spectrum,
                                        Feature& feature, const FreqBandsGenerator& bands,
                                        const FreqFilterGenerator& filters, std::int32_t dimension,
                                        std::int32_t scale, std::int32_t filter,
                                        std::int32_t source, ProgressController* controller,
                                        bool dump) {
    Evaluate(file, spectrum, feature, bands, filters, dimension, scale, filter, source, controller,
             dump, false);
}

void BandFilterEvaluator::Evaluate(const SpeechFile& file, const Spectrum& spectrum,
                                   Feature& feature, const FreqBandsGenerator& bands,
                                   const FreqFilterGenerator& filters, std::int32_t dimension,
                                   std::int32_t scale, std::int32_t filter, std::int32_t source,
                                   ProgressController* controller, bool dump, bool logarithm) {
    // Everything is checked and every filter built before the feature is
    // touched, so that a refusal leaves it as it was.
    if (logarithm && !(spectrum.loaded && file.loaded))
        throw Failure("BandFilterEvaluator: спектр или сигнал не загружен");
    if (spectrum.complexFrames.empty()) throw Failure("BandFilterEvaluator: в спектре нет данных");
    const FrameTable& slice = SliceOf(spectrum, source, logarithm);
    if (dimension < 1) throw Failure("BandFilterEvaluator: неправильная размерность ВП");
    if (lowerbound < 0 || lowerbound >= dimension)
        throw Failure("BandFilterEvaluator: неправильный номер первой полосы");
    if (slice.empty()) throw Failure("BandFilterEvaluator: в спектре нет данных");

    std::vector<std::int32_t> centres;
    std::vector<std::int32_t> widths;
    bands.GenerateBands(centres, widths, dimension, scale);
    // The highest band's upper half-width edge must stay below half the
    // sample rate.
    if (static_cast<std::int64_t>(centres.back()) + widths.back() / 2 >= file.tag.sampleRate / 2)
        throw Failure(
            "BandFilterEvaluator: частотного разрешения сигнала не хватит, чтобы "
            "получить столько признаков");

    const float step = BinStep(file.tag.sampleRate, spectrum.windowPower);
    const auto count = static_cast<std::int32_t>(slice.front().size());
    const auto bandCount = static_cast<std::size_t>(dimension);
    const auto lowest = static_cast<std::size_t>(lowerbound);
    std::vector<std::int32_t> firsts(bandCount);
    std::vector<std::int32_t> lasts(bandCount);
    FloatTable weights(bandCount);
    for (std::size_t z = 0; z < bandCount; ++z)
        filters.GenerateFilter(weights[z], firsts[z], lasts[z], step, centres[z], widths[z], count,
                               filter);
    // The filters fit the first frame; every other frame must hold as many
    // values as the stored bands read.
    std::size_t needed = 0;
    for (std::size_t z = lowest; z < bandCount; ++z)
        if (!weights[z].empty()) needed = std::max(needed, static_cast<std::size_t>(lasts[z]) + 1);
    for (const auto& frame : slice)
        if (frame.size() < needed) throw Failure(kOutsideSpectrumText);

    progress.Begin();
    progress.AddStage(logarithm ? "расчет выходов полосовых фильтров FFT"
                                : "расчет выходов полосовых фильтров FFT log спектра",
                      "спектр");

    feature.computeMs = 0;
    feature.predictedMs = 0;
    feature.Unload();
    // Vectors left in a feature not marked loaded must not prefix the result.
    feature.vectors.clear();
    feature.normMaxVectors.clear();
    feature.normWordVectors.clear();
    feature.loaded = true;
    feature.types.insert(logarithm ? scale : scale + 2);
    feature.step = spectrum.step;
    const NameTables& names = EnumerationNames();
    feature.history =
        std::string(logarithm ? "ВП:\nлогарифмированная полосовая фильтрация действительного "
                                "спектра\n"
                              : "ВП\nполосовая фильтрация логарифмированного спектра\n") +
        "полосовые фильтры FFT, полос " + std::to_string(dimension) + " начиная с " +
        std::to_string(lowerbound) + "\nтип " + NameOfCode(names.freqBandsTypes, scale, "") +
        "\nфильтр " + NameOfCode(names.freqFilterTypes, filter, "") + "\n" + spectrum.history;

    const bool integer =
        !logarithm && evalint != 0 && (source == kAmplitudeSource || source == kLogSource);
    progress.StartCount(static_cast<std::int32_t>(slice.size()));
    const std::size_t width = bandCount - lowest;
    feature.vectors.reserve(slice.size(), width);
    // The values the bands read, of a group of frames, interleaved; a short
    // last group repeats its last frame.
    std::vector<float> interleaved(needed * kFrameGroup);
    for (std::size_t m = 0; m < slice.size(); m += kFrameGroup) {
        const std::size_t group = std::min(kFrameGroup, slice.size() - m);
        for (std::size_t g = 0; g < kFrameGroup; ++g) {
            const std::span<const float> frame = slice[m + std::min(g, group - 1)];
            for (std::size_t k = 0; k < needed; ++k) interleaved[k * kFrameGroup + g] = frame[k];
        }
        for (std::size_t g = 0; g < group; ++g) feature.vectors.AddRow(width);
        for (std::size_t z = lowest; z < bandCount; ++z) {
            std::array<float, kFrameGroup> sums;
            BandSums(interleaved.data(), static_cast<std::size_t>(firsts[z]), weights[z].data(),
                     weights[z].size(), sums.data());
            for (std::size_t g = 0; g < group; ++g) {
                const float sum = sums[g];
                float value = 0.0f;
                if (logarithm) {
                    // Sums of -1 and below have no logarithm; they give 0.
                    if (sum > -1.0f)
                        value =
                            static_cast<float>(20.0 * std::log10(static_cast<double>(sum) + 1.0));
                } else if (integer) {
                    value = ShiftedSum(sum, source == kLogSource);
                } else {
                    // A band of one value divides by 1.
                    const std::int32_t span = lasts[z] - firsts[z];
                    value = sum / static_cast<float>(span == 0 ? 1 : span);
                }
                feature.vectors[m + g][z - lowest] = value;
            }
        }
        for (std::size_t g = 0; g < group; ++g)
            ReportProgress(progress, static_cast<std::int64_t>(m + g), controller);
    }
    FinishRun(progress, feature, controller);

    if (dump) {
        SaveTraceFile("feature_in.dat", [&](Serializer& in) { in.WriteFrameTable(slice); });
        SaveTraceFile("feature_filter.dat", [&](Serializer& bandsOut) {
            bandsOut.WriteSize(bandCount);
            for (std::size_t z = 0; z < bandCount; ++z) {
                bandsOut.WriteInt(firsts[z]);
                bandsOut.WriteInt(lasts[z]);
            }
            bandsOut.WriteFloatTable(weights);
        });
        SaveTraceFile("feature_out.dat",
                      [&](Serializer& out) { out.WriteFrameTable(feature.vectors); });
    }
}

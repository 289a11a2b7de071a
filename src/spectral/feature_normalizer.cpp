#include "spectral/feature_normalizer.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "console/failure.h"
#include "console/list_file.h"
#include "console/name_tables.h"
#include "console/workspace.h"
#include "spectral/frame_normalization.h"
#include "spectral/metrics_computer.h"
#include "speech/file_batch.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"

namespace {

namespace fn = frame_normalization;

constexpr fn::Texts kFeatureTexts{"FeatureNormalizer: правая граница одного из слов меньше левой",
                                  "FeatureNormalizer: ВП были вычислены не для всего сигнала",
                                  "FeatureNormalizer: у ВП нулевой шаг кадров",
                                  "FeatureNormalizer: в ВП нет данных"};

void CheckFeatureKind(std::int32_t kind) {
    if (kind != fn::kElementMaximum && kind != fn::kFrameMaximum)
        throw Failure("FeatureNormalizer: ошибка области");
}

// A normalised slice holds one kind at a time: `code` replaces `other`.
void Record(Feature& feature, std::int32_t code, std::int32_t other) {
    feature.types.erase(other);
    feature.types.insert(code);
}

void Dump(bool dump, const Feature& feature, const FrameTable& result) {
    if (!dump) return;
    SaveTraceFile("feature_norm_in.dat",
                  [&](Serializer& s) { s.WriteFrameTable(feature.vectors); });
    SaveTraceFile("feature_norm_out.dat", [&](Serializer& s) { s.WriteFrameTable(result); });
}

// Divides `vector` by its length `x` in the integer arithmetic: by about
// x / 65535, the result truncated to a multiple of 1/256 of that scale.
void DivideInIntegers(std::span<float> vector, float x) {
    const auto n = static_cast<std::int64_t>(x);
    const std::int64_t s = n >> 8;
    const std::int64_t k = 65535 / s;
    for (float& e : vector) {
        const auto scaled = static_cast<float>(static_cast<double>(k) * static_cast<double>(e));
        e = static_cast<float>(static_cast<std::int64_t>(scaled) >> 8);
    }
}

constexpr const char* kClosing = "нормирован ВП у ";

std::string Line(const char* head, std::int32_t listIndex, std::size_t i, const SpeechFile& file) {
    return std::string(head) + std::to_string(listIndex) + " " + std::to_string(i) + " " +
           file_batch::Last(file.features) + " ";
}

}  // namespace

void FeatureNormalizer::NormalizeGlobal(Feature& feature, std::int32_t kind,
                                        ProgressController* controller, bool dump) {
    if (!feature.loaded) throw Failure("FeatureNormalizer: ВП не загружен");
    if (feature.vectors.empty()) throw Failure(kFeatureTexts.noData);
    CheckFeatureKind(kind);
    feature.computeMs = 0;
    feature.predictedMs = 0;
    fn::Global(feature.vectors, feature.normMaxVectors, kind, "ВП", progress, controller,
               kFeatureTexts);
    if (kind == fn::kElementMaximum)
        Record(feature, 5, 7);
    else
        Record(feature, 7, 5);
    FinishRun(progress, feature, controller);
    Dump(dump, feature, feature.normMaxVectors);
}

void FeatureNormalizer::NormalizeInWord(Feature& feature, const WordBorders& borders,
                                        std::int32_t kind, ProgressController* controller,
                                        bool dump) {
    if (!feature.loaded || !borders.loaded) throw Failure("FeatureNormalizer: данные не загружены");
    if (feature.vectors.empty()) throw Failure(kFeatureTexts.noData);
    if (borders.wordBorders.empty()) throw Failure("FeatureNormalizer: в границах слов нет данных");
    CheckFeatureKind(kind);
    feature.computeMs = 0;
    feature.predictedMs = 0;
    fn::InWord(feature.vectors, feature.normWordVectors, borders.wordBorders, feature.step, kind,
               "ВП", progress, controller, kFeatureTexts);
    if (kind == fn::kElementMaximum)
        Record(feature, 6, 8);
    else
        Record(feature, 8, 6);
    FinishRun(progress, feature, controller);
    Dump(dump, feature, feature.normWordVectors);
}

void FeatureNormalizer::Normalize(const SpeechFile& file, Feature& feature,
                                  const MetricsComputer& metrics, ProgressController* controller,
                                  bool dump) {
    const NameTables& names = EnumerationNames();
    if (type < 1 || static_cast<std::size_t>(type) > names.featureNormTypes.size())
        throw Failure("FeatureNormalizer: неверный способ нормирования");
    if (bindex < 0 || static_cast<std::size_t>(bindex) >= file.borders.size())
        throw Failure("FeatureNormalizer: неверный индекс объекта границ слов, будьте внимательны");
    if (feature.vectors.empty()) throw Failure("FeatureNormalizer: нет данных в объекте ВП");
    if (metric < 1 || static_cast<std::size_t>(metric) > names.metricsTypes.size())
        throw Failure("FeatureNormalizer: неверный тип метрики");
    feature.history +=
        "\n тип нормирования: " + NameOfCode(names.featureNormTypes, type, "") +
        "\n метрика для нормирования к себе: " + NameOfCode(names.metricsTypes, metric, "");
    const WordBorders& borders = *file.borders[static_cast<std::size_t>(bindex)];
    switch (type) {
        case 1:
        case 3:
            NormalizeGlobal(feature, type == 1 ? fn::kElementMaximum : fn::kFrameMaximum,
                            controller, dump);
            Scale(feature.normMaxVectors);
            break;
        case 2:
        case 4:
            NormalizeInWord(feature, borders, type == 2 ? fn::kElementMaximum : fn::kFrameMaximum,
                            controller, dump);
            Scale(feature.normWordVectors);
            break;
        default:
            NormalizeUnitLength(file, feature, metrics, controller);
            Scale(feature.vectors);
            break;
    }
}

void FeatureNormalizer::NormalizeUnitLength(const SpeechFile& file, Feature& feature,
                                            const MetricsComputer& metrics,
                                            ProgressController* controller) {
    if (bindex < 0 || static_cast<std::size_t>(bindex) >= file.borders.size())
        throw Failure("FeatureNormalizer: неверный индекс объекта границ слов, будьте внимательны");
    const WordBorders& borders = *file.borders[static_cast<std::size_t>(bindex)];
    const std::int32_t step = feature.step;
    if (step <= 0) throw Failure(kFeatureTexts.zeroStep);
    // The speech segments of each word, in word order; a segment inside two
    // words comes twice.
    IntPairs segments;
    for (const auto& [wordFirst, wordLast] : borders.wordBorders)
        for (const auto& [a, b] : borders.speechBorders) {
            if (a < wordFirst || b > wordLast) continue;
            if (b / step < a / step)
                throw Failure(
                    "FeatureNormalizer: правая граница одного из участков речи меньше левой");
            segments.emplace_back(a, b);
        }

    progress.Begin();
    progress.AddStage("нормирование ВП к единичной длине", "ВП");
    progress.StartCount(static_cast<std::int32_t>(segments.size()));
    // The work is done on a copy, so that a refused vector leaves the
    // feature as it was.
    FrameTable vectors = feature.vectors;
    const auto count = static_cast<std::int64_t>(vectors.size());
    const auto zero = [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t v = std::max<std::int64_t>(from, 0); v < std::min(to, count); ++v)
            std::ranges::fill(vectors[static_cast<std::size_t>(v)], 0.0f);
    };
    std::int64_t next = 0;  // the vector after the last segment done
    for (std::size_t g = 0; g < segments.size(); ++g) {
        // A segment reaching past the vectors is cut at the last one.
        const std::int64_t first = std::max(segments[g].first / step, 0);
        const std::int64_t last = std::min<std::int64_t>(segments[g].second / step, count - 1);
        for (std::int64_t v = first; v <= last; ++v) {
            const std::span<float> vector = vectors[static_cast<std::size_t>(v)];
            const float x = metrics.Norm(metric, vector);
            if (normint) {
                if (x < 256.0f)
                    throw Failure(
                        "FeatureNormalizer: длина вектора меньше 256, целочисленное нормирование "
                        "невозможно");
                DivideInIntegers(vector, x);
            } else if (x != 0.0f) {
                // A vector of length 0 stays as it is.
                for (float& e : vector) e /= x;
            }
        }
        ReportProgress(progress, static_cast<std::int64_t>(g) + 1, controller);
        if (tozero) zero(next, first);
        next = last + 1;
    }
    if (tozero && !segments.empty()) zero(next, count);
    feature.vectors = std::move(vectors);
    feature.computeMs = 0;
    feature.predictedMs = 0;
    FinishRun(progress, feature, controller);
}

void FeatureNormalizer::Scale(FrameTable& frames) const {
    if (isrenorm == 0) return;
    const auto factor = static_cast<float>(renorm);
    for (float& e : frames.values()) e *= factor;
}

void FeatureNormalizer::NormalizeGlobalList(Workspace& workspace, const SpeechFileList& list,
                                            std::int32_t listIndex, std::int32_t kind) {
    CheckFeatureKind(kind);
    const char* head = kind == fn::kElementMaximum ? ">norm feature gmax " : ">norm feature vgmax ";
    fn::ForEachFile(
        workspace, list, false,
        [&](const SpeechFile& file, std::size_t i) {
            return std::vector<std::string>{Line(head, listIndex, i, file)};
        },
        kClosing);
}

void FeatureNormalizer::NormalizeInWordList(Workspace& workspace, const SpeechFileList& list,
                                            std::int32_t listIndex, std::int32_t kind) {
    CheckFeatureKind(kind);
    const char* head = kind == fn::kElementMaximum ? ">norm feature wmax " : ">norm feature vwmax ";
    fn::ForEachFile(
        workspace, list, true,
        [&](const SpeechFile& file, std::size_t i) {
            return std::vector<std::string>{Line(head, listIndex, i, file) +
                                            std::to_string(fn::ChosenBorders(file)) + " "};
        },
        kClosing);
}

void FeatureNormalizer::NormalizeGeneralList(Workspace& workspace, const SpeechFileList& list,
                                             std::int32_t listIndex) {
    // The borders' index is set anew before each file's normalisation.
    fn::ForEachFile(
        workspace, list, false,
        [&](const SpeechFile& file, std::size_t i) {
            return std::vector<std::string>{
                ">set featurenorm bindex " + file_batch::Last(file.borders),
                Line(">norm feature general ", listIndex, i, file)};
        },
        kClosing);
}

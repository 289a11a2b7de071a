// The recognition run of the dynamic time warping: the checks of the inputs
// and parameters, the description of the run, every word against every
// pattern, and each word's best patterns kept as its hypotheses.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console/failure.h"
#include "console/name_tables.h"
#include "recognition/dynamic_time_warping.h"
#include "recognition/fv_pattern.h"
#include "recognition/word_frames.h"
#include "spectral/metrics_computer.h"
#include "speech/number_text.h"

namespace {

// Progress stage of each scheme, by DTWTypes code.
const char* const kStageNames[] = {
    "полное ДП",
    "ДП: локальный поиск III",
    "ДП: локальный поиск S",
    "ДП: локальный поиск I",
    "ДП: локальный поиск II",
    "ДП: локальный поиск IV",
    "ДП: локальный поиск V",
};

// The word's frames in the selected buffer, from its borders in samples.
struct WordFrames {
    // Index of the word's first frame in the selected buffer, the start border in samples divided
    // by the feature step.
    std::int32_t first = 0;
    // Frame count from first to last inclusive; it is at least 1, because a word whose last frame
    // comes before its first is refused.
    std::int32_t length = 0;
};

std::string Float(float value) { return GeneralText(static_cast<double>(value), 7); }

}  // namespace

// Sorts ascending by error, with every non-finite error (NaN or infinity) after all finite ones;
// the stable sort keeps equal errors in pattern order, e.g. errors {2, NaN, 1, inf} for patterns 0
// to 3 become patterns 2, 0, 1, 3.
void RankByError(std::vector<PatternError>& errors) {
    // A NaN compares false with everything, so it is kept out of the order
    // of the finite errors, which would otherwise be no order at all.
    std::stable_sort(errors.begin(), errors.end(),
                     [](const PatternError& a, const PatternError& b) {
                         const bool aFinite = std::isfinite(a.error);
                         // Exactly one of the two is finite: the finite one goes first.
                         if (aFinite != std::isfinite(b.error)) return aFinite;
                         // Both finite: ordered by value; both non-finite: treated as equal, so
                         // their input order stands.
                         return aFinite && a.error < b.error;
                     });
}

// All inputs and parameters are checked before the hypothesis object is touched. Each word is then
// compared with every non-empty pattern, and up to hypothesisCount patterns with the lowest errors
// become its hypotheses. The returned messages name the words that were skipped.
std::vector<std::string> DynamicTimeWarping::Recognize(
    const Feature& feature, const WordBorders& borders, const FVPatternList& patterns,
    Hypothesis& hypothesis, MetricsComputer& metrics, ProgressController* controller,
    const DtwParameters& parameters) {
    // The name tables serve both to check parameter codes and to name them in the run description.
    const NameTables& names = EnumerationNames();
    if (!feature.loaded || !borders.loaded)
        throw Failure("DynamicTimeWarping: входные данные не загружены");
    if (borders.wordBorders.empty()) throw Failure("DynamicTimeWarping: границ слов нет в буфере");
    if (patterns.patterns.empty()) throw Failure("DynamicTimeWarping: эталонов маловато будет");
    const FrameTable* buffer = nullptr;
    const char* sourceText = nullptr;
    // Picks the frame buffer named by the source and refuses it when it is empty; sourceText is
    // used later in the description.
    switch (parameters.source) {
        case kRawSource:
            if (feature.vectors.empty())
                throw Failure("DynamicTimeWarping: входной буфер (ВП) пуст");
            buffer = &feature.vectors;
            sourceText = "ненормированный";
            break;
        case kGlobalMaxSource:
            if (feature.normMaxVectors.empty())
                throw Failure("DynamicTimeWarping: входной буфер (норм. к макс. ВП) пуст");
            buffer = &feature.normMaxVectors;
            sourceText = "нормированный к глобальному max";
            break;
        case kWordMaxSource:
            if (feature.normWordVectors.empty())
                throw Failure("DynamicTimeWarping: входной буфер (норм. к макс. ВП в слове) пуст");
            buffer = &feature.normWordVectors;
            sourceText = "нормированный к максимуму в слове";
            break;
        default:
            throw Failure("DynamicTimeWarping: неизвестный тип входного буфера");
    }
    const FrameTable& frames = *buffer;
    // At least one hypothesis per word must be wanted, so the ranking loop below always has a
    // positive limit.
    if (parameters.hypothesisCount < 1)
        throw Failure("DynamicTimeWarping: неверное количество отбираемых гипотез");
    if (!ValidCode(names.dtwTypes, parameters.scheme))
        throw Failure("DynamicTimeWarping: неподдерживаемый тип ДП");
    if (parameters.diagonalFactor < 0.0f)
        throw Failure("DynamicTimeWarping: неправдоподобное значение диагонального множителя");
    if (!ValidCode(names.dtwBoundTypes, parameters.boundType))
        throw Failure("DynamicTimeWarping: неподдерживаемый тип области границ");
    if (!ValidCode(names.dtwTiltBoundType, parameters.tiltBoundType))
        throw Failure("DynamicTimeWarping: неподдерживаемый тип ограничения наклона");
    if (!ValidCode(names.dtwDirectionType, parameters.direction))
        throw Failure("DynamicTimeWarping: неподдерживаемый способ прохода по времени");
    if (!ValidCode(names.dtwNormalizeType, parameters.errorNorm))
        throw Failure("DynamicTimeWarping: неподдерживаемый способ нормализации ошибки");
    // refining and the refine codes are members of this object, not parameters; they are checked
    // here whether or not refining is on.
    if (refining && parameters.scheme != kFullDp)
        throw Failure("DynamicTimeWarping: механизм уточнения работает только с полным ДП");
    if (!ValidCode(names.dtwRefiningHChooseTypes, refineHypChoose))
        throw Failure(
            "DynamicTimeWarping: неверный номер способа выбора гипотез для механизма уточнения");
    if (!ValidCode(names.dtwRefiningMechanismTypes, refineMechanism))
        throw Failure(
            "DynamicTimeWarping: неверный номер механизма уточнения для механизма уточнения");
    if (!ValidCode(names.dtwRefiningAreaChooseTypes, refineAreaChoose))
        throw Failure(
            "DynamicTimeWarping: неверный номер способа выбора участков для механизма уточнения");
    if (!ValidCode(names.dtwRefiningTresholdDefTypes, refineThresholdDef))
        throw Failure(
            "DynamicTimeWarping: неверный номер способа выбора порога для механизма уточнения");

    // Everything that could fail part way through is checked here too, so
    // that a refusal leaves the hypothesis object as it was.
    std::string metricText;
    metrics.Describe(parameters.metric, metricText);
    // The parallelogram flag also drives the pattern-length check and the per-word skip below.
    const bool parallelogram = parameters.boundType == kParallelogram;
    if (parallelogram) {
        if (parameters.offsetR < 0)
            throw Failure("DynamicalTimeWarping: неправильное смещение полосы по оси реализации");
        if (parameters.offsetS < 0)
            throw Failure("DynamicalTimeWarping: неправильное смещение полосы по оси эталона");
    }
    // For the rhombus, every coefficient must be non-negative, the upper start line must not be
    // below the lower one, and the upper finish line must not exceed the lower one.
    if (parameters.boundType == kRhombus &&
        (parameters.kStartU < 0.0f || parameters.kStartL < 0.0f || parameters.kFinishU < 0.0f ||
         parameters.kFinishL < 0.0f || parameters.kStartU < parameters.kStartL ||
         parameters.kFinishU > parameters.kFinishL))
        throw Failure(
            "DynamicalTimeWarping: неправильные коэффициенты прямых у сторон ромба ограничения");
    // The slope limit needs a positive t and a non-negative f; other tilt types ignore both.
    if (parameters.tiltBoundType == kSlopeLimit && (parameters.tiltT <= 0 || parameters.tiltF < 0))
        throw Failure("DynamicTimeWarping: неправдоподобные значения ограничения наклона");
    // Metric 4 with a = 0 gives 0 / 0 for equal frames.
    if (parameters.metric == kSimilarityMetric && parameters.alfa == 0.0f)
        throw Failure("MetricsComputer: параметр метрики обращает знаменатель в 0");
    // A positive step is needed because sample borders are divided by it to get frame indices.
    if (feature.step == 0) throw Failure("DynamicTimeWarping: шаг ВП равен 0");
    if (feature.step < 0) throw Failure("DynamicTimeWarping: шаг ВП отрицателен");

    std::vector<WordFrames> words;
    words.reserve(borders.wordBorders.size());
    for (const auto& [start, end] : borders.wordBorders) {
        if (start < 0 || end < 0)
            throw Failure("DynamicTimeWarping: границы слов ссылаются на несуществующие ВП");
        // Integer division floors: with step 160, borders 400 and 799 give frames 2 to 4, a length
        // of 3.
        const std::int32_t first = start / feature.step;
        std::int32_t last = end / feature.step;
        if (last < first) throw Failure("DynamicTimeWarping: конец слова начинается раньше начала");
        // The buffer size is the only limit on the frame range; words outside it are refused
        // before anything is changed.
        if (!FitWordFrames(first, last, frames.size()))
            throw Failure("DynamicTimeWarping: границы слов ссылаются на несуществующие ВП");
        // One entry per border pair, in border order, so index w here matches wordBorders[w]
        // later.
        words.push_back({first, last - first + 1});
    }
    // Every frame of every word and of every pattern has the dimension of the
    // first word's first frame, so no comparison can fail on it.
    const std::size_t dimension = frames[static_cast<std::size_t>(words.front().first)].size();
    for (const WordFrames& word : words)
        for (std::int32_t k = word.first; k < word.first + word.length; ++k)
            if (frames[static_cast<std::size_t>(k)].size() != dimension)
                throw Failure("DynamicTimeWarping: размерности ВП слов не равны");
    for (std::size_t p = 0; p < patterns.patterns.size(); ++p) {
        const FloatTable& vectors = patterns.patterns[p]->vectors;
        // Empty patterns are neither checked nor compared; the compare loop skips them in the same
        // way.
        if (vectors.empty()) continue;
        for (const auto& vector : vectors) {
            if (vector.size() != dimension)
                throw Failure("DynamicTimeWarping: размерность ВП эталона " + std::to_string(p) +
                              " не совпадает с размерностью ВП слов");
        }
        // The band offset along the pattern must be smaller than the pattern's frame count.
        if (parallelogram && static_cast<std::size_t>(parameters.offsetS) >= vectors.size())
            throw Failure("DynamicTimeWarping: эталон " + std::to_string(p) +
                          " короче полосы ограничения по оси эталона");
    }

    // Only from here on is the hypothesis object changed, so a refusal above leaves it as it was.
    hypothesis.Unload();
    // Hypotheses left in an object not marked loaded must not prefix the
    // result.
    hypothesis.wordHypotheses.clear();
    hypothesis.loaded = true;

    // history is assigned afresh, not appended to, so the text of an earlier run is dropped.
    std::string& text = hypothesis.history;
    text = "\nДП:\nтип " + NameOfCode(names.dtwTypes, parameters.scheme, "") + " ";
    text += "\n выходных гипотез: " + std::to_string(parameters.hypothesisCount);
    text += "\n тип входного буфера: ";
    text += sourceText;
    // The run's settings are stored in this object and in the metrics computer, and they stay
    // there after the call.
    metrics.alfa = parameters.alfa;
    metric = parameters.metric;
    boundType = parameters.boundType;
    tiltBoundType = parameters.tiltBoundType;
    direction = parameters.direction;
    errorNorm = parameters.errorNorm;
    hypothesisCount = parameters.hypothesisCount;
    // Described again now that metrics.alfa holds this run's value.
    metrics.Describe(parameters.metric, metricText);
    text += "\n метрика: " + metricText;
    text +=
        "\n дополнительный множитель к диагональным переходам: " + Float(parameters.diagonalFactor);
    text +=
        "\n тип границ траектории: " + NameOfCode(names.dtwBoundTypes, parameters.boundType, "");
    text += "\n тип ограничения наклона траектории: " +
            NameOfCode(names.dtwTiltBoundType, parameters.tiltBoundType, "");
    text += "\n тип прохода по времени: " +
            NameOfCode(names.dtwDirectionType, parameters.direction, "");
    text += "\n тип нормализации ошибки: " +
            NameOfCode(names.dtwNormalizeType, parameters.errorNorm, "");
    text += "\n отступ по реализации и эталону: " + std::to_string(parameters.offsetR) + " " +
            std::to_string(parameters.offsetS);
    text += "\n коэффициенты ограничивающих прямых: " + Float(parameters.kStartU) + " " +
            Float(parameters.kStartL) + " " + Float(parameters.kFinishU) + " " +
            Float(parameters.kFinishL);
    text += "\n параметры наклона t и f: " + std::to_string(parameters.tiltT) + " " +
            std::to_string(parameters.tiltF);
    text += "\n" + feature.history + "\n" + borders.history + "имя эталонов: " + patterns.name;
    hypothesis.step = feature.step;

    progress.Begin();
    hypothesis.computeMs = 0;
    hypothesis.predictedMs = 0;
    // kStageNames has seven entries indexed by scheme - 1, so this relies on the scheme check
    // above admitting only codes 1 to 7.
    progress.AddStage(kStageNames[parameters.scheme - 1], "эталон");
    // The total is the product of word and pattern counts, computed in 64 bits before ClampedSize.
    progress.StartCount(ClampedSize(static_cast<std::int64_t>(words.size()) *
                                    static_cast<std::int64_t>(patterns.patterns.size())));

    // Collects a note for each skipped word; the notes are returned to the caller instead of
    // thrown.
    std::vector<std::string> messages;
    const bool visualise = parameters.visualise;
    std::int64_t compared = 0;
    // Each pass adds exactly one list to wordHypotheses, an empty one for a skipped word, so the
    // lists stay aligned with the borders.
    for (std::size_t w = 0; w < words.size(); ++w) {
        const WordFrames& word = words[w];
        // The band would have to be narrower than the word; the word keeps
        // an empty list so that the lists stay in step with the borders.
        if (parallelogram && parameters.offsetR >= word.length) {
            messages.push_back("DynamicTimeWarping: слово " + std::to_string(w) +
                               " короче полосы ограничения по оси реализации, гипотез нет");
            hypothesis.wordHypotheses.emplace_back();
            continue;
        }
        std::vector<PatternError> ranking;
        // Sized to all patterns so that pictures[p] matches pattern p; empty when not visualising.
        std::vector<DtwPicture> pictures(visualise ? patterns.patterns.size() : 0);
        for (std::size_t p = 0; p < patterns.patterns.size(); ++p) {
            const FloatTable& pattern = patterns.patterns[p]->vectors;
            if (pattern.empty()) continue;
            // Compare dispatches on the scheme code; a picture is passed only when visualising,
            // otherwise null.
            const float error = Compare(metrics, frames, word.first, word.length, pattern,
                                        parameters, visualise ? &pictures[p] : nullptr);
            ranking.push_back({p, error});
            // Progress is reported with the count of comparisons done before this one.
            ReportProgress(progress, compared, controller);
            ++compared;
        }

        std::vector<Assumpt> best;
        const auto& border = borders.wordBorders[w];
        // At least 1 by the earlier check; a word gets fewer hypotheses only when there are fewer
        // non-empty patterns.
        const auto wanted = static_cast<std::size_t>(parameters.hypothesisCount);
        RankByError(ranking);
        // Takes patterns in ranked order and stops once the wanted count is reached.
        for (const auto& [p, error] : ranking) {
            if (best.size() == wanted) break;
            const FVPattern& pattern = *patterns.patterns[p];
            Assumpt assumpt;
            assumpt.word = pattern.word;
            assumpt.dictor = pattern.speaker;
            assumpt.file = pattern.file;
            assumpt.patternIndex = static_cast<std::int32_t>(p);
            // Borders are stored as given in samples, not as frame indices.
            assumpt.wordBegin = border.first;
            assumpt.wordEnd = border.second;
            // The weight is the raw comparison error, so a lower weight means a better match.
            assumpt.weight = error;
            assumpt.patternHistory = pattern.algorithm;
            if (visualise) {
                // Moves the picture data out; each p occurs once in the ranking, so no picture is
                // moved from twice.
                assumpt.trajectory = std::move(pictures[p].trajectory);
                assumpt.distanceMatrix = std::move(pictures[p].local);
                assumpt.dtwMatrix = std::move(pictures[p].mean);
            }
            best.push_back(std::move(assumpt));
        }
        // Reached only with the full DP scheme, as the refining check above requires.
        if (refining) Refine(metrics, best, patterns, parameters);
        hypothesis.wordHypotheses.push_back(std::move(best));
    }

    // Closes the run for the progress controller and the hypothesis object after all words are
    // done.
    FinishRun(progress, hypothesis, controller);
    return messages;
}

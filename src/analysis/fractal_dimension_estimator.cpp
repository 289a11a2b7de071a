#include "analysis/fractal_dimension_estimator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "analysis/time_series.h"
#include "console/failure.h"
#include "console/name_tables.h"
#include "console/workspace.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"

namespace {

constexpr const char* kNoData = "нет данных в источнике";
constexpr const char* kBadFracdim = "некорректный индекс фрактальной размерности";

SpeechFile& SpeechFileAt(Workspace& workspace, std::int32_t list, std::int32_t file) {
    return Element(
        Element(workspace.speechFileLists, list, "некорректный индекс списка речевых файлов").files,
        file, "некорректный индекс речевого файла");
}

// The estimate of one window: ln(R / S) / ln(w), in single precision as the
// stored estimates always were; a window of equal values (S = 0) gives 0.
float RescaledRange(const float* x, std::int32_t w) {
    float sum = 0.0f;
    for (std::int32_t j = 0; j < w; ++j) sum += x[j];
    const float mean = sum / static_cast<float>(w);
    float y = 0.0f, squares = 0.0f, lo = 0.0f, hi = 0.0f;
    for (std::int32_t j = 0; j < w; ++j) {
        const float d = x[j] - mean;
        y += d;
        squares += d * d;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    const auto s =
        static_cast<float>(std::sqrt(static_cast<double>(squares / static_cast<float>(w))));
    if (s == 0.0f) return 0.0f;
    return static_cast<float>(std::log(static_cast<double>((hi - lo) / s)) /
                              std::log(static_cast<double>(w)));
}

}  // namespace

void FractalDimensionEstimator::Fractalize(Workspace& workspace, std::int32_t list,
                                           std::int32_t owner, std::int32_t source,
                                           std::int32_t target, ProgressController* controller) {
    const NameTables& names = EnumerationNames();
    const std::string& typeName =
        NameOfCode(names.fractalDimensionTypes, FracDimType,
                   "FractalDimensionEstimator: нет такого типа фрактальной размерности и не было");
    const std::string& sourceName = NameOfCode(names.fractalEstimatorSources, FracDimSrc,
                                               "FractalDimensionEstimator: нет такого источника");
    // A window of fewer than two samples has no range, a step below one
    // never moves on.
    if (Window < 2) throw Failure("FractalDimensionEstimator: окно мало");
    if (Step < 1) throw Failure("FractalDimensionEstimator: все-таки вычисления идут вперед");

    std::span<const float> values;
    const std::string* history = nullptr;
    FractalDimension* result = nullptr;
    if (FracDimSrc == 2) {
        TimeSeries& series =
            Element(Element(workspace.timeSeriesLists, list,
                            "некорректный индекс списка временных последовательностей")
                        .series,
                    source, "некорректный индекс временной последовательности");
        result = &Element(series.fracdims, target, kBadFracdim);
        values = series.samples;
        history = &series.algorithm;
    } else if (FracDimSrc == 1) {
        SpeechFile& file = SpeechFileAt(workspace, list, source);
        result = &Element(file.fracdims, target, kBadFracdim);
        values = file.samples;
        history = &file.history;
    } else {
        SpeechFile& file = SpeechFileAt(workspace, list, owner);
        const DiffSpeech& diff = Element(file.diffs, source, "некорректный индекс дифф.отсчетов");
        result = &Element(file.fracdims, target, kBadFracdim);
        values = diff.values;
        history = &diff.history;
    }
    if (values.empty()) throw Failure(kNoData);
    // Only the Hurst exponent is computed; the variance estimate is refused
    // before the target is touched.
    if (FracDimType != 1)
        throw Failure("FractalDimensionEstimator: неизвестный тип получения фр.размерности");

    result->window = Window;
    result->step = Step;
    result->values.clear();
    result->history = "фрактальная размерность: " + typeName + "\nисточник: " + sourceName +
                      "\nокно " + std::to_string(Window) + "\nшаг " + std::to_string(Step) + "\n" +
                      *history;
    progress.Begin();
    progress.AddStage("расчет фрактальной размерности", "отсчет");
    result->computeMs = 0;
    result->predictedMs = 0;
    progress.StartCount(static_cast<std::int32_t>(
        std::min<std::size_t>(values.size(), static_cast<std::size_t>(INT32_MAX))));
    EstimateHurst(values, result->values, controller);
    FinishRun(progress, *result, controller);
}

void FractalDimensionEstimator::EstimateHurst(std::span<const float> x,
                                              std::vector<float>& estimates,
                                              ProgressController* controller) {
    const auto n = static_cast<std::int64_t>(x.size());
    for (std::int64_t p = 0; p < n - Window - 1; p += Step) {
        estimates.push_back(RescaledRange(x.data() + p, Window));
        ReportProgress(progress, p, controller);
    }
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "console/comm_console.h"
#include "console/failure.h"
#include "console/list_file.h"
#include "console/name_tables.h"
#include "console/serializer.h"
#include "console/workspace.h"
#include "speech/contour_frames.h"
#include "speech/file_batch.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/zero_cross_computer.h"

void ZeroCrossComputer::ComputeZeroCross(const SpeechFile& file, const DiffSpeech& source,
                                         ZeroCross& result, std::int32_t window, std::int32_t step,
                                         ProgressController* controller, bool dump) {
    if (!source.loaded || !file.loaded)
        throw Failure("ZeroCrossComputer: дифференцированный сигнал не загружен");
    const std::vector<float>& x = source.values;
    if (x.empty()) throw Failure("ZeroCrossComputer: нет отсчетов ");
    const auto count = static_cast<std::int64_t>(x.size());
    if (window < 0 || window >= count) throw Failure("ZeroCrossComputer: неправильная длина окна");
    // A step that comes to no whole sample would never advance the frames;
    // one longer than the differences leaves no second frame to measure.
    const std::int64_t stepSamples =
        step > 0 ? contour::StepSamples(file.tag.sampleRate, step, count) : 0;
    if (stepSamples <= 0 || stepSamples > count)
        throw Failure("ZeroCrossComputer: неправильный шаг расчета");

    CountCrossings(source, result, window, stepSamples, 0.0f,
                   "расчет среднего количество пересечений 0",
                   "среднее к-во пересечений 0:\nокно: " + std::to_string(window) + "\nшаг " +
                       std::to_string(static_cast<std::int64_t>(step) * 100) +
                       " мкс\nдифф.отсчеты:\n" + source.history,
                   controller, dump);
}

void ZeroCrossComputer::ComputeLevelCross(const SpeechFile& file, const DiffSpeech& source,
                                          ZeroCross& result, ProgressController* controller,
                                          bool dump) {
    const std::vector<float>& x = source.values;
    const auto count = static_cast<std::int64_t>(x.size());
    // A step that comes to no whole sample (a step of 0 included) would
    // never advance the frames.
    const std::int64_t stepSamples =
        Step > 0 ? contour::StepSamples(file.tag.sampleRate, Step, count) : 0;
    if (stepSamples <= 0) throw Failure("ZeroCrossComputer: неправильный шаг расчета");

    // The noise span is cut to the differences; an empty span leaves r at 0.
    const std::int64_t perMs = file.tag.sampleRate / 1000;
    const std::int64_t pass = perMs * NoisePass;
    const std::int64_t from = std::clamp(pass, std::int64_t{0}, count);
    const std::int64_t to = std::clamp(pass + perMs * NoiseTime, from, count);
    float level = 0.0f;
    for (std::int64_t j = from; j < to; ++j)
        level = std::max(level, std::fabs(x[static_cast<std::size_t>(j)]));

    const NameTable& means = EnumerationNames().zcMeans;
    const std::string mean =
        ValidCode(means, ComputeMean) ? NameOfCode(means, ComputeMean, "") : "";
    CountCrossings(source, result, Window, stepSamples, level,
                   "расчет среднего количество пересечений уровня",
                   "способ расчета: " + mean +
                       " среднее к-во пересечений уровня:\nокно: " + std::to_string(Window) +
                       "\nшаг " + std::to_string(static_cast<std::int64_t>(Step) * 100) +
                       " мкс\nдифф.отсчеты:\n" + source.history,
                   controller, dump);
}

void ZeroCrossComputer::ComputeIntervalParam(const SpeechFile& file, const DiffSpeech& source,
                                             ZeroCross& result, ProgressController* controller,
                                             bool dump) {
    if (NoiseTime < 0) throw Failure("ZeroCrossComputer: отрицательное время оценки шума");
    if (Window < 0 || static_cast<std::size_t>(Window) >= file.samples.size())
        throw Failure("ZeroCrossComputer: некорректный размер окна расчета");
    if (Step < 0) throw Failure("ZeroCrossComputer: некорректный шаг");
    if (NoisePass < 0) throw Failure("ZeroCrossComputer: отрицательное время пропуска шума");
    if (ComputeMean == 1)
        ComputeZeroCross(file, source, result, Window, Step, controller, dump);
    else if (ComputeMean == 2)
        ComputeLevelCross(file, source, result, controller, dump);
    else
        throw Failure("ZeroCrossComputer: индекс метода в анналах не значится");
}

void ZeroCrossComputer::CountCrossings(const DiffSpeech& source, ZeroCross& result,
                                       std::int32_t window, std::int64_t stepSamples, float level,
                                       const std::string& stage, std::string history,
                                       ProgressController* controller, bool dump) {
    const std::vector<float>& x = source.values;
    const auto count = static_cast<std::int64_t>(x.size());
    const std::int64_t h = window / 2;
    contour::BeginStage(progress, stage, count - 2 * h);
    result.computeMs = 0;
    result.predictedMs = 0;
    // Values left in an object not marked loaded must not prefix the contour.
    result.Unload();
    result.values.clear();
    result.history = std::move(history);
    result.loaded = true;
    result.step = static_cast<std::int32_t>(stepSamples);

    // Every frame reads x[i - h - 1] to x[i - h + window - 1], inside the
    // differences for every i the loop takes, however few they are.
    for (std::int64_t i = h + 1; i < count - h; i += stepSamples) {
        ReportProgress(progress, i, controller);
        if (window == 0) {
            result.values.push_back(x[static_cast<std::size_t>(i)]);
            continue;
        }
        // A step that touches the level counts, and so does one that stays
        // on it.
        std::int32_t crossings = 0;
        for (std::int64_t k = 0; k < window; ++k) {
            const float p = x[static_cast<std::size_t>(i - h - 1 + k)];
            const float q = x[static_cast<std::size_t>(i - h + k)];
            if ((p >= level && q <= level) || (p <= level && q >= level)) ++crossings;
        }
        result.values.push_back(static_cast<float>(crossings) / static_cast<float>(window));
    }

    FinishRun(progress, result, controller);

    if (dump) {
        SaveTraceFile("zero_cross_in.dat", [&](Serializer& in) { in.WriteFloats(x); });
        SaveTraceFile("zero_cross_out.dat",
                      [&](Serializer& out) { out.WriteFloats(result.values); });
    }
}

void ZeroCrossComputer::MultiZeroCross(Workspace& workspace, const SpeechFileList& list,
                                       std::int32_t listIndex, std::int32_t window,
                                       std::int32_t step) {
    file_batch::Run(
        workspace, list, listIndex, "zerocross", "_zerocross",
        [&](const SpeechFile& file, const std::string& address, std::int32_t created) {
            return std::vector<std::string>{">zerocross speech " + address + " " +
                                            file_batch::Last(file.diffs) + " " +
                                            std::to_string(created) + " " + std::to_string(window) +
                                            " " + std::to_string(step)};
        },
        "рассчитано ср.число пересечений 0 у ");
}

void ZeroCrossComputer::MultiIntervalParam(Workspace& workspace, const SpeechFileList& list,
                                           std::int32_t listIndex) {
    file_batch::Run(
        workspace, list, listIndex, "zerocross", "_interval",
        [](const SpeechFile& file, const std::string& address, std::int32_t created) {
            return std::vector<std::string>{">interval param compute " + address + " " +
                                            file_batch::Last(file.diffs) + " " +
                                            std::to_string(created)};
        },
        "рассчитано ср.число пересечений 0 у ");
}

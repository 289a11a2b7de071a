#include <cstdint>
#include <string>
#include <vector>

#include "console/comm_console.h"
#include "console/failure.h"
#include "console/serializer.h"
#include "console/workspace.h"
#include "speech/contour_frames.h"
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

    const std::int64_t h = window / 2;
    contour::BeginStage(progress, "расчет среднего количество пересечений 0", count - 2 * h);
    result.computeMs = 0;
    result.predictedMs = 0;
    // Values left in an object not marked loaded must not prefix the contour.
    result.Unload();
    result.values.clear();
    result.history = "среднее к-во пересечений 0:\nокно: " + std::to_string(window) + "\nшаг " +
                     std::to_string(static_cast<std::int64_t>(step) * 100) +
                     " мкс\nдифф.отсчеты:\n" + source.history;
    result.loaded = true;
    result.step = static_cast<std::int32_t>(stepSamples);

    for (std::int64_t i = h + 1; i < count - h; i += stepSamples) {
        contour::Advance(progress, i, controller);
        if (window == 0) {
            result.values.push_back(x[static_cast<std::size_t>(i)]);
            continue;
        }
        // A step that touches zero counts, and so does one between two zeros.
        std::int32_t crossings = 0;
        for (std::int64_t k = 0; k < window; ++k) {
            const float p = x[static_cast<std::size_t>(i - h - 1 + k)];
            const float q = x[static_cast<std::size_t>(i - h + k)];
            if ((p >= 0 && q <= 0) || (p <= 0 && q >= 0)) ++crossings;
        }
        result.values.push_back(static_cast<float>(crossings) / static_cast<float>(window));
    }

    contour::Finish(progress, result, controller);

    if (dump) {
        Serializer in("zero_cross_in.dat", true);
        in.WriteFloats(x);
        Serializer out("zero_cross_out.dat", true);
        out.WriteFloats(result.values);
    }
}

void ZeroCrossComputer::MultiZeroCross(Workspace& workspace, const SpeechFileList& list,
                                       std::int32_t listIndex, std::int32_t window,
                                       std::int32_t step) {
    const std::string l = std::to_string(listIndex);
    std::int32_t processed = 0;
    for (std::size_t i = 0; i < list.files.size(); ++i) {
        const std::string file = l + " " + std::to_string(i);
        const auto created = IssueCommand(workspace, ">create zerocross in speechfile " + file +
                                                         " " + list.files[i]->name + "_zerocross");
        // Without its new contour the file has nothing to fill; it is
        // skipped and not counted.
        if (!created || *created < 0) continue;
        ++processed;
        const auto diff = static_cast<std::int64_t>(list.files[i]->diffs.size()) - 1;
        IssueCommand(workspace, ">zerocross speech " + file + " " + std::to_string(diff) + " " +
                                    std::to_string(*created) + " " + std::to_string(window) + " " +
                                    std::to_string(step));
    }
    workspace.commConsole->Print("рассчитано ср.число пересечений 0 у " +
                                 std::to_string(processed) + " файлов");
}

#include "spectral/feature_converter.h"

#include <string>
#include <vector>

#include "console/failure.h"
#include "console/workspace.h"
#include "spectral/frame_normalization.h"
#include "speech/file_batch.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"

void FeatureConverter::Convert(Workspace& workspace, Feature& feature, std::int32_t listIndex,
                               std::int32_t fileIndex, std::int32_t featureIndex, std::int32_t from,
                               std::int32_t to, ProgressController* controller) {
    namespace fn = frame_normalization;
    if (from == to || feature.types.contains(to)) return;
    if (!feature.loaded) throw Failure("FeatureConverter: ВП не загружен");
    if (!feature.types.contains(from)) throw Failure("FeatureConverter: нет источника");
    if (from < 1 || from > 8) throw Failure("FeatureConverter: неизвестный тип исходного ВП");
    if (to < 1 || to > 8) throw Failure("FeatureConverter: неизвестный тип целевого ВП");
    if (from >= 5) throw Failure("FeatureConverter: операция нормирования необратима");
    if (to == 6 || to == 8)
        throw Failure(
            "FeatureConverter: такое преобразование невозможно - недостаточно информации о "
            "границах слов в источнике");
    if (to == 5 || to == 7) {
        IssueCommand(workspace,
                     std::string(to == 5 ? ">norm feature gmax " : ">norm feature vgmax ") +
                         std::to_string(listIndex) + " " + std::to_string(fileIndex) + " " +
                         std::to_string(featureIndex) + " ");
        return;
    }
    // Bark codes are odd, mel codes even; 1, 2 are of the spectrum, 3, 4 of
    // the log spectrum.
    if (from % 2 != to % 2)
        throw Failure("FeatureConverter: в исходном ВП недостаточно информации для конверсии");
    const bool logarithm = to > from;
    progress.Begin();
    progress.AddStage(logarithm ? "логарифмирование ВП" : "экспоненцирование ВП", "ВП");
    progress.StartCount(static_cast<std::int32_t>(feature.vectors.size()));
    feature.computeMs = 0;
    feature.predictedMs = 0;
    for (std::size_t i = 0; i < feature.vectors.size(); ++i) {
        for (float& v : feature.vectors[i]) v = logarithm ? fn::Decibels(v) : fn::FromDecibels(v);
        ReportProgress(progress, static_cast<std::int64_t>(i), controller);
    }
    feature.types.erase(from);
    feature.types.insert(to);
    progress.Done = true;
    if (controller != nullptr) controller->Update(progress);
}

void FeatureConverter::ConvertList(Workspace& workspace, const SpeechFileList& list,
                                   std::int32_t listIndex, std::int32_t from, std::int32_t to) {
    frame_normalization::ForEachFile(
        workspace, list, false,
        [&](const SpeechFile& file, std::size_t i) {
            return std::vector<std::string>{">convert feature " + std::to_string(listIndex) + " " +
                                            std::to_string(i) + " " +
                                            file_batch::Last(file.features) + " " +
                                            std::to_string(from) + " " + std::to_string(to)};
        },
        "преобразован ВП у ");
}

#include "recognition/stamp_former.h"

#include <cstddef>
#include <span>
#include <string>

#include "console/comm_console.h"
#include "console/failure.h"
#include "console/workspace.h"
#include "recognition/fv_pattern.h"
#include "recognition/word_frames.h"
#include "speech/file_batch.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"

namespace {

// The feature buffer of `feature` that `source` names.
const FrameTable& SourceBuffer(const Feature& feature, std::int32_t source) {
    if (const FrameTable* vectors = feature.VectorsOf(source)) return *vectors;
    throw Failure("StampFormer: неподдерживаемый тип источника");
}

// The word of the make command that names `source`.
const char* SourceWord(std::int32_t source) {
    switch (source) {
        case kPatternFromRaw:
            return "feature";
        case kPatternFromGlobalMax:
            return "featureng";
        case kPatternFromWordMax:
            return "featurenw";
        default:
            break;
    }
    throw Failure("StampFormer: неподдерживаемый тип источника");
}

}  // namespace

void StampFormer::MakePattern(const Feature& feature, const WordBorders& borders,
                              const SpeechFile& file, FVPattern& pattern, std::int32_t word,
                              std::int32_t source, ProgressController* controller) {
    if (!feature.loaded || !borders.loaded)
        throw Failure("StampFormer: входные данные не загружены");
    if (borders.wordBorders.empty()) throw Failure("StampFormer: границ слов нет в буфере");
    // A word the file does not have is no failure: the pattern stays as it was.
    if (word < 0 || static_cast<std::size_t>(word) >= borders.wordBorders.size() ||
        static_cast<std::size_t>(word) >= file.words.size()) {
        return;
    }

    // Everything that can refuse the word is checked before the pattern
    // changes, so a refused make leaves the pattern whole.
    if (feature.step == 0) throw Failure("StampFormer: шаг ВП равен 0");
    const auto [startSample, endSample] = borders.wordBorders[static_cast<std::size_t>(word)];
    if (startSample < 0 || endSample < 0)
        throw Failure("StampFormer: границы слов ссылаются на несуществующие ВП");
    const std::int32_t start = startSample / feature.step;
    std::int32_t end = endSample / feature.step;
    if (end < start) throw Failure("StampFormer: конец слова начинается раньше начала");
    const FrameTable& buffer = SourceBuffer(feature, source);
    // A negative step from a damaged stream gives frames before the first.
    if (!FitWordFrames(start, end, buffer.size()))
        throw Failure("StampFormer: границы слов ссылаются на несуществующие ВП");

    pattern.Clear();
    pattern.word = file.words[static_cast<std::size_t>(word)];
    // Appended, not replaced: a pattern made again keeps every description.
    pattern.algorithm += "Эталон:\n" + feature.history + "\n" + borders.history;
    pattern.speaker = file.dictor;
    pattern.file = file.tag.attachedFile;

    progress.Begin();
    progress.AddStage("формирование эталона ВП", "ВП");
    pattern.computeMs = 0;
    pattern.predictedMs = 0;
    progress.StartCount(end - start);
    for (std::int32_t k = start; k <= end; ++k) {
        const std::span<const float> vector = buffer[static_cast<std::size_t>(k)];
        pattern.vectors.emplace_back(vector.begin(), vector.end());
        ReportProgress(progress, k - start, controller);
    }
    FinishRun(progress, pattern, controller);
}

void StampFormer::MakePatternList(Workspace& workspace, const SpeechFileList& list,
                                  std::int32_t listIndex, std::int32_t patternListIndex,
                                  std::int32_t source) const {
    const std::string sourceWord = SourceWord(source);
    const std::string patternList = std::to_string(patternListIndex);
    // The counts are read again at every step: a typed line may change them.
    for (std::size_t i = 0; i < list.files.size() && !workspace.console.StopRequested(); ++i) {
        file_batch::ShowFile(workspace, i, list.files.size());
        const SpeechFile& file = *list.files[i];
        const std::string fileIndex = std::to_string(i);
        // Without a borders object the file has no words to cut.
        if (file.borders.empty()) {
            workspace.commConsole->Print("у файла с речью индекс " + fileIndex +
                                         " нет границ слов");
            continue;
        }
        const std::string tail = sourceWord + " " + std::to_string(listIndex) + " " + fileIndex +
                                 " " + file_batch::Last(file.features) + " " +
                                 file_batch::Last(file.borders) + " " + patternList + " ";
        for (std::size_t j = 0;
             !file.borders.empty() && j < file.borders.back()->wordBorders.size(); ++j) {
            const auto created =
                IssueCommand(workspace, ">create pattern in patternlist " + patternList + " " +
                                            fileIndex + " " + file.name + "_pattern");
            // Without its new pattern the word has nothing to fill.
            if (!created || *created < 0) continue;
            IssueCommand(workspace, ">make speech pattern " + tail + std::to_string(*created) +
                                        " " + std::to_string(j) + " ");
        }
    }
}

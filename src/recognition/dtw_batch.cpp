// Batch recognition of a speech-file list: every step is a typed command, so
// each file's recognition is echoed, checked and reported like one typed by
// hand, and a failure in one file does not stop the others.

#include <string>
#include <vector>

#include "recognition/dynamic_time_warping.h"
#include "speech/file_batch.h"
#include "speech/speech_file.h"

void DynamicTimeWarping::RecognizeList(Workspace& workspace, const SpeechFileList& list,
                                       std::int32_t listIndex, std::int32_t patternListIndex,
                                       const std::string& recognizeWords,
                                       std::int32_t hypothesisCount, std::int32_t metric,
                                       std::int32_t boundType, std::int32_t tiltBoundType,
                                       std::int32_t direction, std::int32_t errorNorm) const {
    file_batch::Run(
        workspace, list, listIndex, "hypothesys", "_recognized",
        [&](const SpeechFile& file, const std::string& address, std::int32_t created) {
            // The file's last feature and word-borders objects; -1 where it
            // has none, which the recognition command refuses.
            std::string line = ">recognize speech " + recognizeWords + "  " + address + " " +
                               file_batch::Last(file.features) + " " +
                               file_batch::Last(file.borders) + " ";
            for (const std::int32_t value : {patternListIndex, created, hypothesisCount, metric,
                                             boundType, tiltBoundType, direction, errorNorm})
                line += std::to_string(value) + " ";
            return std::vector<std::string>{line};
        },
        "преобразован ВП у ");
}

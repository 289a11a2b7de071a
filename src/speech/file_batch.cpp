/*
 * Runs one command over every speech file of a list. For each file it reports progress, creates a
 * new object of kind `kind` named after the file plus `suffix`, and then issues the lines `steps`
 * builds for that object. The loop ends early when the console asks to stop.
 */
#include "speech/file_batch.h"

#include "console/comm_console.h"
#include "console/workspace.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"

namespace file_batch {

// The position is shown one-based, for example file 3 of 10 for index 2; nothing is shown without
// a progress controller.
void ShowFile(Workspace& workspace, std::size_t index, std::size_t count) {
    if (workspace.progressController)
        workspace.progressController->ShowBatchFile(static_cast<std::int32_t>(index + 1),
                                                    static_cast<std::int32_t>(count));
}

void Run(Workspace& workspace, const SpeechFileList& list, std::int32_t listIndex,
         std::string_view kind, std::string_view suffix, const StepLines& steps,
         std::string_view closing) {
    // Counts only the files whose step lines IssueLines reports as done.
    std::int32_t processed = 0;
    // The count is read again before every file: a typed line may change it.
    for (std::size_t i = 0; i < list.files.size() && !workspace.console.StopRequested(); ++i) {
        ShowFile(workspace, i, list.files.size());
        const SpeechFile& file = *list.files[i];
        // The list and file indices, such as "2 5", which the step lines put after their command.
        const std::string address = std::to_string(listIndex) + " " + std::to_string(i);
        const auto created =
            IssueCommand(workspace, ">create " + std::string(kind) + " in speechfile " + address +
                                        " " + file.name + std::string(suffix));
        // Without its new object the file has nothing to fill.
        if (!created || *created < 0) continue;
        if (IssueLines(workspace, steps(file, address, *created))) ++processed;
    }
    // Printed even after an early stop, with the count of files finished so far.
    workspace.commConsole->Print(std::string(closing) + std::to_string(processed) + " файлов");
}

}  // namespace file_batch

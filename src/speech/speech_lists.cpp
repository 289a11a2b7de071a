#include "speech/speech_lists.h"

#include <string>

#include "console/failure.h"
#include "console/list_file.h"
#include "console/workspace.h"
#include "speech/speech_file_list.h"

void RefreshSpeechListGrid(Workspace& workspace) {
    RefreshListPage(workspace, TFileListForm::kSpeechLists, workspace.fileListForm.SpeechList,
                    workspace.speechFileLists);
}

void SaveSpeechList(Workspace& workspace, const std::string& path, std::int32_t index) {
    SaveListFile(workspace, workspace.speechFileLists, index, path);
}

void RestoreSpeechList(Workspace& workspace, const std::string& path) {
    RestoreListFile(workspace, workspace.speechFileLists, path);
    RefreshSpeechListGrid(workspace);
    workspace.commConsole->Print("восстановлен список речевых файлов" + path);
}

void EraseSpeechList(Workspace& workspace, std::int32_t index) {
    workspace.speechFileLists.erase(workspace.speechFileLists.begin() + index);
    RefreshSpeechListGrid(workspace);
}

namespace {

// Types the dismissal `command` for every object of `objects` of every
// speech file of list `index`, then the closing line `closing`, the count
// and " файлов".
template <class Objects>
void MultiDismiss(Workspace& workspace, std::int32_t index, const std::string& command,
                  const std::string& closing, Objects SpeechFile::*objects) {
    if (index < 0 || static_cast<std::size_t>(index) >= workspace.speechFileLists.size())
        throw Failure("неправильный индекс списка");
    const SpeechFileList& list = *workspace.speechFileLists[static_cast<std::size_t>(index)];
    const std::string l = std::to_string(index);
    std::int32_t dismissed = 0;
    for (std::size_t j = 0; j < list.files.size() && !workspace.console.StopRequested(); ++j) {
        const Objects& owned = (*list.files[j]).*objects;
        for (auto k = static_cast<std::int64_t>(owned.size()) - 1;
             k >= 0 && !workspace.console.StopRequested(); --k) {
            if (BatchItemDone(workspace, IssueCommand(workspace, ">" + command + " " + l + " " +
                                                                     std::to_string(j) + " " +
                                                                     std::to_string(k))))
                ++dismissed;
        }
    }
    workspace.commConsole->Print(closing + std::to_string(dismissed) + " файлов");
}

}  // namespace

void MultiDismissSpectrum(Workspace& workspace, std::int32_t index) {
    MultiDismiss(workspace, index, "dismiss spectrum from speechfile",
                 "удалены объекты спектров у ", &SpeechFile::spectra);
}

void MultiDismissDiff(Workspace& workspace, std::int32_t index) {
    MultiDismiss(workspace, index, "dismiss diff from speechfile",
                 "удалены объекты дифф. отсчетов у ", &SpeechFile::diffs);
}

void MultiDismissFeature(Workspace& workspace, std::int32_t index) {
    MultiDismiss(workspace, index, "dismiss feature from speechfile", "удалены объекты ВП у ",
                 &SpeechFile::features);
}

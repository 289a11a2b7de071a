#include "speech/speech_lists.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "console/failure.h"
#include "console/grid_rows.h"
#include "console/serializer.h"
#include "console/workspace.h"
#include "platform/cp1251.h"
#include "speech/speech_file_list.h"

void RefreshSpeechListGrid(Workspace& workspace) {
    TFileListForm& form = workspace.fileListForm;
    form.Show();
    form.ShowPage(TFileListForm::kSpeechLists);
    std::vector<HxGrid_Info> rows;
    rows.reserve(workspace.speechFileLists.size());
    for (const auto& list : workspace.speechFileLists) list->GridRow(rows.emplace_back().Cells);
    RefillGrid(form.SpeechList, rows);
}

void SaveSpeechList(Workspace& workspace, const std::string& path, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= workspace.speechFileLists.size())
        throw Failure("укажите, пожалуйста, верный индекс");
    // The list goes to a file beside the target, which replaces the target
    // only when everything was written, so a failed save loses nothing.
    const std::string partial = path + ".part";
    std::unique_ptr<Serializer> stream;
    try {
        stream = std::make_unique<Serializer>(partial, true);
    } catch (const Failure&) {
        throw Failure(path);
    }
    bool written = true;
    try {
        workspace.speechFileLists[static_cast<std::size_t>(index)]->Write(*stream);
        stream->Close();
    } catch (const Failure&) {
        written = false;
    }
    stream.reset();
    if (!written || std::rename(Cp1251ToUtf8(partial).c_str(), Cp1251ToUtf8(path).c_str()) != 0) {
        std::remove(Cp1251ToUtf8(partial).c_str());
        throw Failure("сериализации провалилась. Опять эти бракоделы из майкрософт...");
    }
    workspace.commConsole->Print("Сохранено");
}

void RestoreSpeechList(Workspace& workspace, const std::string& path) {
    auto list = MakeOwned<SpeechFileList>();
    {
        Serializer stream(path, false);
        list->Read(stream);
    }
    workspace.speechFileLists.push_back(std::move(list));
    workspace.resultIndexStack.ReportCreated(workspace.speechFileLists.size());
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
    for (std::size_t j = 0; j < list.files.size(); ++j) {
        const Objects& owned = (*list.files[j]).*objects;
        for (auto k = static_cast<std::int64_t>(owned.size()) - 1; k >= 0; --k) {
            IssueCommand(workspace, ">" + command + " " + l + " " + std::to_string(j) + " " +
                                        std::to_string(k));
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

#include "speech/speech_lists.h"

#include <cstdio>
#include <memory>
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

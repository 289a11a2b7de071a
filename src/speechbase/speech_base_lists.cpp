#include "speechbase/speech_base_lists.h"

#include <algorithm>
#include <vector>

#include "console/grid_rows.h"
#include "console/list_file.h"
#include "console/workspace.h"
#include "speechbase/speech_base.h"

void RefreshSpeechDictListGrid(Workspace& workspace) {
    RefreshListPage(workspace, TFileListForm::kSpeechDictLists, workspace.fileListForm.SDictList,
                    workspace.speechDictLists);
}

void RefreshSpeechBaseDictorListGrid(Workspace& workspace) {
    RefreshListPage(workspace, TFileListForm::kSpeakerLists, workspace.fileListForm.SDictorList,
                    workspace.speakerLists);
}

void SaveSpeechDictList(Workspace& workspace, const std::string& path, std::int32_t index) {
    SaveListFile(workspace, workspace.speechDictLists, index, path);
}

void SaveSpeechBaseDictorList(Workspace& workspace, const std::string& path, std::int32_t index) {
    SaveListFile(workspace, workspace.speakerLists, index, path);
}

void RestoreSpeechDictList(Workspace& workspace, const std::string& path) {
    RestoreListFile(workspace, workspace.speechDictLists, path);
    RefreshSpeechDictListGrid(workspace);
    // The first letter of "cловарей" is the Latin c, as the console has
    // always printed it.
    workspace.commConsole->Print("восстановлен список cловарей" + path);
}

void RestoreSpeechBaseDictorList(Workspace& workspace, const std::string& path) {
    RestoreListFile(workspace, workspace.speakerLists, path);
    RefreshSpeechBaseDictorListGrid(workspace);
    workspace.commConsole->Print("восстановлен список дикторов" + path);
}

void EraseSpeechDictList(Workspace& workspace, std::int32_t index) {
    workspace.speechDictLists.erase(workspace.speechDictLists.begin() + index);
    RefreshSpeechDictListGrid(workspace);
}

void EraseSpeechBaseDictorList(Workspace& workspace, std::int32_t index) {
    workspace.speakerLists.erase(workspace.speakerLists.begin() + index);
    RefreshSpeechBaseDictorListGrid(workspace);
}

namespace {

// The dictionary at the two positions, or nothing.
SpeechBaseDict* DictAt(Workspace& workspace, std::int32_t listIndex, std::int32_t dictIndex) {
    auto& lists = workspace.speechDictLists;
    if (listIndex < 0 || static_cast<std::size_t>(listIndex) >= lists.size()) return nullptr;
    auto& dicts = lists[static_cast<std::size_t>(listIndex)]->dicts;
    if (dictIndex < 0 || static_cast<std::size_t>(dictIndex) >= dicts.size()) return nullptr;
    return dicts[static_cast<std::size_t>(dictIndex)].get();
}

// The dictionary that the last edit showed, when it still stands at the
// positions it was shown at: after an erase or dismiss another dictionary,
// or none, may stand there, and a commit must not write into it.
SpeechBaseDict& ShownDict(Workspace& workspace) {
    const ViewIndices& views = workspace.views;
    SpeechBaseDict* dict = DictAt(workspace, views.shownSpeechDictList, views.shownSpeechDict);
    if (dict == nullptr || dict->identity != views.shownSpeechDictIdentity)
        throw Failure("показанный словарь РБД неактуален");
    return *dict;
}

// Replaces the dictionary's words with the non-empty cells of column 0 of
// rows [first, end) of `Dict`, then lists it again.
void Commit(Workspace& workspace, std::int32_t first, std::int32_t end) {
    SpeechBaseDict& dict = ShownDict(workspace);
    const ui::StringGrid& grid = workspace.wordForm.Dict;
    end = std::min(end, grid.RowCount());
    decltype(dict.words) words;
    for (std::int32_t row = first; row < end; ++row) {
        const std::string& word = grid.Cell(0, row);
        if (!word.empty()) words[word];
    }
    dict.words = std::move(words);
    EditSpeechBaseDict(workspace, workspace.views.shownSpeechDictList,
                       workspace.views.shownSpeechDict);
}

}  // namespace

void EditSpeechBaseDict(Workspace& workspace, std::int32_t listIndex, std::int32_t dictIndex) {
    auto& lists = workspace.speechDictLists;
    if (listIndex < 0 || static_cast<std::size_t>(listIndex) >= lists.size())
        throw Failure("неверный индекс списка");
    const SpeechBaseDict* dict = DictAt(workspace, listIndex, dictIndex);
    if (dict == nullptr) throw Failure("неверный индекс словаря РБД");
    workspace.views.shownSpeechDictList = listIndex;
    workspace.views.shownSpeechDict = dictIndex;
    workspace.views.shownSpeechDictIdentity = dict->identity;

    TWordForm& form = workspace.wordForm;
    form.Show();
    form.Sets.SetActivePage(TWordForm::kDict);
    std::vector<HxGrid_Info> rows;
    rows.reserve(dict->words.size());
    for (const auto& entry : dict->words) rows.push_back({{entry.first}});
    RefillGrid(form.Dict, rows);
}

void CommitSpeechBaseDict(Workspace& workspace) {
    Commit(workspace, 1, workspace.wordForm.Dict.RowCount());
}

void CommitSpeechBaseDictRange(Workspace& workspace, std::int32_t endRow, std::int32_t startRow) {
    const std::int32_t first = std::max(startRow, 1);
    // A range of no rows would only empty the dictionary.
    if (endRow <= first) {
        ShownDict(workspace);
        throw Failure("в диапазоне строк нет ни одной строки: конец диапазона должен быть больше " +
                      std::to_string(first));
    }
    Commit(workspace, first, endRow);
}

#include "texts/dictionary_views.h"

#include <vector>

#include "console/failure.h"
#include "console/grid_rows.h"
#include "console/list_file.h"
#include "console/workspace.h"
#include "texts/ml_associative.h"
#include "texts/word_dict.h"

namespace {

template <class Dict>
bool Inside(const ObjectList<Dict>& list, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

template <class Dict>
void SaveDictFile(Workspace& workspace, const ObjectList<Dict>& list, std::int32_t index,
                  const std::string& path, const char* badIndex, const char* saved,
                  const char* failed) {
    if (!Inside(list, index)) {
        workspace.commConsole->Print(badIndex);
        return;
    }
    const Dict& dict = *list[static_cast<std::size_t>(index)];
    SaveByReplacing(path, [&dict](Serializer& stream) { dict.Write(stream); }, failed);
    workspace.commConsole->Print(saved);
}

// Shows the dictionary window on `page` with `rows` in its grid, numbered.
void ShowPage(Workspace& workspace, TWordForm::Page page, ui::StringGrid& grid,
              const std::vector<HxGrid_Info>& rows) {
    workspace.wordForm.Show();
    workspace.wordForm.Sets.SetActivePage(page);
    RefillGrid(grid, rows);
}

// One row per phrase of an AML map, as `wordRow` makes it.
template <class Map>
std::vector<HxGrid_Info> PhraseRows(const Map& phrases,
                                    void (*wordRow)(const Map&, std::vector<std::string>&,
                                                    const std::string&)) {
    std::vector<HxGrid_Info> rows;
    for (const auto& entry : phrases) wordRow(phrases, rows.emplace_back().Cells, entry.first);
    return rows;
}

}  // namespace

void RefreshWordDictGrid(Workspace& workspace) {
    RefreshListPage(workspace, TFileListForm::kDicts, workspace.fileListForm.Dicts,
                    workspace.wordDicts);
}

void RefreshCompatibilityDictGrid(Workspace& workspace) {
    RefreshListPage(workspace, TFileListForm::kCompDicts, workspace.fileListForm.CompDict,
                    workspace.compatibilityDicts);
}

void RefreshAssociativeAgregateGrid(Workspace& workspace) {
    RefreshListPage(workspace, TFileListForm::kAmlDicts, workspace.fileListForm.AML,
                    workspace.amlDicts);
}

void RestoreWordDict(Workspace& workspace, const std::string& path) {
    RestoreListFile(workspace, workspace.wordDicts, path);
    RefreshWordDictGrid(workspace);
    workspace.commConsole->Print("успешно загружен " + path);
}

void RestoreCompatibilityDict(Workspace& workspace, const std::string& path) {
    RestoreListFile(workspace, workspace.compatibilityDicts, path);
    RefreshCompatibilityDictGrid(workspace);
    workspace.commConsole->Print("успешно загружен " + path);
}

void RestoreAssociativeAgregate(Workspace& workspace, const std::string& path) {
    RestoreListFile(workspace, workspace.amlDicts, path);
    RefreshAssociativeAgregateGrid(workspace);
    workspace.commConsole->Print("успешно загружен " + path);
}

void SerialWordDict(Workspace& workspace, std::int32_t index, const std::string& path) {
    SaveDictFile(workspace, workspace.wordDicts, index, path, "эта... нету таких :(",
                 "успешно слит на диск", "такая ерунда: не получается. Мы точно не на ДВД пишем?");
}

void SerialCompatibilityDict(Workspace& workspace, std::int32_t index, const std::string& path) {
    SaveDictFile(workspace, workspace.compatibilityDicts, index, path,
                 "не подскажете, где можно это найти?", "успешно записан",
                 "не сочетается с названием файла");
}

void SerialAssociativeAgregate(Workspace& workspace, std::int32_t index, const std::string& path) {
    SaveDictFile(workspace, workspace.amlDicts, index, path, "убедительно прошу сменить индекс",
                 "результаты работы ассоциатора сериализованы", "диск отказывается записывать");
}

void ShowWordDict(Workspace& workspace, std::int32_t index) {
    workspace.views.shownWordDictIndex = index;
    const WordDict& dict = *workspace.wordDicts.at(static_cast<std::size_t>(index));
    std::vector<HxGrid_Info> rows;
    rows.reserve(dict.words.size());
    for (const std::string& word : dict.words) rows.push_back({{word}});
    ShowPage(workspace, TWordForm::kDict, workspace.wordForm.Dict, rows);
}

void CommitWordDict(Workspace& workspace) {
    const std::int32_t index = workspace.views.shownWordDictIndex;
    if (!Inside(workspace.wordDicts, index)) throw Failure("shown dict are unactual");
    WordDict& dict = *workspace.wordDicts[static_cast<std::size_t>(index)];
    const ui::StringGrid& grid = workspace.wordForm.Dict;
    dict.words.clear();
    for (int row = 1; row < grid.RowCount(); ++row)
        if (!grid.Cell(0, row).empty()) dict.words.insert(grid.Cell(0, row));
    ShowWordDict(workspace, index);
}

void ShowCompatibilityDict(Workspace& workspace, std::int32_t index) {
    if (!Inside(workspace.compatibilityDicts, index))
        throw Failure("словарь с этим индексом есть только в мнимой плоскости");
    workspace.views.shownCompDictIndex = index;
    const CompatibilityDict& dict = *workspace.compatibilityDicts[static_cast<std::size_t>(index)];
    ui::StringGrid& grid = workspace.wordForm.CompDict;
    ShowPage(workspace, TWordForm::kCompDict, grid, {});
    std::int32_t number = 0;
    for (const auto& [word, sentences] : dict.entries) {
        for (const std::string& sentence : sentences) AddGridRow({{word, sentence}}, grid, number);
        ++number;
    }
}

void ShowAssociations(Workspace& workspace, std::int32_t index, bool russian) {
    if (!Inside(workspace.amlDicts, index)) throw Failure("индекс в данном случае не почтовый");
    workspace.views.shownAmlIndex = index;
    workspace.views.shownAmlRussian = russian;
    const MLAssociativeDict& dict = workspace.amlDicts[static_cast<std::size_t>(index)]->associations;
    ShowPage(workspace, TWordForm::kAml, workspace.wordForm.AML,
             PhraseRows(russian ? dict.russianPhrases : dict.englishPhrases,
                        &MLAssociativeDict::WordRow));
}

void ShowNormedAssociations(Workspace& workspace, std::int32_t index, bool russian) {
    if (!Inside(workspace.amlDicts, index)) throw Failure("в индексе завелись баги");
    workspace.views.shownNormedAmlIndex = index;
    workspace.views.shownNormedAmlRussian = russian;
    const MLNormedAssociativeDict& dict = workspace.amlDicts[static_cast<std::size_t>(index)]->weights;
    ShowPage(workspace, TWordForm::kAmlNormed, workspace.wordForm.AMLn,
             PhraseRows(russian ? dict.russianWeights : dict.englishWeights,
                        &MLNormedAssociativeDict::WordRow));
}

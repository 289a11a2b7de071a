#include "texts/word_set_views.h"

#include <vector>

#include "console/grid_rows.h"
#include "console/workspace.h"
#include "texts/tamr_agregate.h"
#include "texts/text_handlers.h"

void ShowWordSet(Workspace& workspace, std::int32_t textIndex, std::int32_t setIndex) {
    workspace.views.shownWordSetTextIndex = textIndex;
    workspace.views.shownWordSetIndex = setIndex;
    const WordSet& set =
        *workspace.workTextList->At(textIndex).wordSets.at(static_cast<std::size_t>(setIndex));
    TWordForm& form = workspace.wordForm;
    form.Show();
    form.Sets.SetActivePage(TWordForm::kWordSet);
    std::vector<HxGrid_Info> rows;
    rows.reserve(set.entries.size());
    for (const auto& entry : set.entries) rows.push_back(WordSet::EntryRow(entry));
    RefillGrid(form.WordSet, rows);
}

void CheckTextStructure(Workspace& workspace, std::int32_t textIndex) {
    Tamr_Buffer& text = workspace.workTextList->At(textIndex);
    const std::int32_t setIndex = AddStructureCheckSet(text);
    workspace.resultIndexStack.ReportCreated(text.wordSets.size());
    ShowWordSet(workspace, textIndex, setIndex);
}

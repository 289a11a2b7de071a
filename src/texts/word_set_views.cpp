#include "texts/word_set_views.h"

#include <utility>
#include <vector>

#include "console/grid_rows.h"
#include "console/workspace.h"
#include "texts/tamr_agregate.h"
#include "console/failure.h"
#include "texts/tamr_names_detector.h"
#include "texts/text_handlers.h"
#include "texts/text_views.h"
#include "texts/word_dict.h"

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

namespace {

// Lists the rows on `page` of the dictionary window, then shows the text with
// the ranges in lime and bold.
void ShowRowsAndText(Workspace& workspace, TWordForm::Page page, ui::StringGrid& grid,
                     const std::vector<HxGrid_Info>& rows, std::int32_t textIndex,
                     const std::vector<std::pair<std::int32_t, std::int32_t>>& ranges) {
    workspace.wordForm.Show();
    workspace.wordForm.Sets.SetActivePage(page);
    RefillGrid(grid, rows);
    ShowText(workspace, textIndex);
    HighlightTextRanges(workspace, ranges, kLime);
}

// The first and last positions of the text's word spans at `indices`; an
// index outside the spans is left out.
void AddSpanRanges(const Tamr_Buffer& text, const std::vector<std::int32_t>& indices,
                   std::vector<std::pair<std::int32_t, std::int32_t>>& ranges) {
    for (const std::int32_t w : indices)
        if (w >= 0 && static_cast<std::size_t>(w) < text.words.size())
            ranges.emplace_back(text.words[static_cast<std::size_t>(w)].First,
                                text.words[static_cast<std::size_t>(w)].Last);
}

}  // namespace

void ShowHumanSet(Workspace& workspace, std::int32_t textIndex, std::int32_t humanIndex) {
    workspace.views.shownHumanTextIndex = textIndex;
    workspace.views.shownHumanSetIndex = humanIndex;
    const Tamr_Buffer& text = workspace.workTextList->At(textIndex);
    const HumanNameDict& people = *text.peopleDicts.at(static_cast<std::size_t>(humanIndex));
    std::vector<HxGrid_Info> rows;
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
    for (const HumanName& person : people.people) {
        rows.push_back({{person.firstName, person.surname, person.patronymic}});
        AddSpanRanges(text, person.wordIndices, ranges);
    }
    ShowRowsAndText(workspace, TWordForm::kHumans, workspace.wordForm.HumanSet, rows, textIndex,
                    ranges);
}

void ShowTransportSet(Workspace& workspace, std::int32_t textIndex, std::int32_t vehicleIndex) {
    workspace.views.shownTransportTextIndex = textIndex;
    workspace.views.shownTransportSetIndex = vehicleIndex;
    const Tamr_Buffer& text = workspace.workTextList->At(textIndex);
    const TransportNameDict& vehicles =
        *text.vehicleDicts.at(static_cast<std::size_t>(vehicleIndex));
    std::vector<HxGrid_Info> rows;
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
    for (std::size_t i = 0; i < vehicles.vehicles.size(); ++i) {
        rows.push_back(vehicles.VehicleRow(i));
        AddSpanRanges(text, {vehicles.vehicles[i].wordIndex}, ranges);
    }
    ShowRowsAndText(workspace, TWordForm::kTransport, workspace.wordForm.Transport, rows,
                    textIndex, ranges);
}

void DetectNames(Workspace& workspace, std::int32_t textIndex, std::int32_t setIndex,
                 std::int32_t applyIndex, std::int32_t denialIndex, std::int32_t humanIndex) {
    Tamr_Buffer& text = workspace.workTextList->At(textIndex);
    if (text.words.empty()) throw Failure("просто добавьте структуризацию");
    ShowText(workspace, textIndex);
    auto dict = [&workspace](std::int32_t index) -> const WordDict& {
        return *workspace.wordDicts.at(static_cast<std::size_t>(index));
    };
    workspace.namesDetector->DetectProperNames(
        text, *text.wordSets.at(static_cast<std::size_t>(setIndex)), dict(applyIndex),
        dict(denialIndex), *text.peopleDicts.at(static_cast<std::size_t>(humanIndex)),
        workspace.progressController.get());
    ShowWordSet(workspace, textIndex, setIndex);
}

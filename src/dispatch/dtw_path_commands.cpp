// The DTW path pages of the diagram window: the four commands that draw one
// hypothesis of a visualising recognition (its matrix with the path, the
// distances along the path, the word's signal warped along it), and the
// page controls that pick another hypothesis or toggle the path by typing
// those commands.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console/workspace.h"
#include "diagrams/dia_form.h"
#include "diagrams/dtw_path.h"
#include "dispatch/console_windows.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "speech/speech_file.h"

namespace {

using namespace diagram_colours;

// What tells the two pages apart.
struct DtwPage {
    const char* commandHead;  // of the lines the page types
    FloatTable Assumpt::*matrix;
    int matrixPlace, distancePlace, signalPlace;
    DtwPathPage TDiaForm::*state;
    ui::ComboBox TDiaForm::*objects;
    ui::ComboBox TDiaForm::*words;
    ui::ComboBox TDiaForm::*hypotheses;
    ui::CheckBox TDiaForm::*pathBox;
};

// Page 4, local distances; page 5, the mean accumulated costs.
const DtwPage kDistPage{">diagram dtw pathdist ", &Assumpt::distanceMatrix, 9, 12, 14,
                        &TDiaForm::distPathPage, &TDiaForm::DTWDistObj, &TDiaForm::DTWDistWord,
                        &TDiaForm::DTWDistHyp, &TDiaForm::TBox};
const DtwPage kDtwPage{">diagram dtw pathdtw ", &Assumpt::dtwMatrix, 10, 13, 15,
                       &TDiaForm::dtwPathPage, &TDiaForm::DTWObj, &TDiaForm::DTWWord,
                       &TDiaForm::DTWHyp, &TDiaForm::TBoxD};

std::string PathWords(bool tract) { return tract ? "tract " : "notract "; }

void SetChoices(ui::ComboBox& box, std::vector<std::string> items, int chosen) {
    box.SetItems(std::move(items));
    box.SetItemIndex(chosen);
}

// Refills the page's three lists and its command lines.
void FillLists(Workspace& w, const DtwPage& page, std::int32_t list, std::int32_t file,
               std::int32_t object, const std::string& command) {
    TDiaForm& form = *w.diaForm;
    DtwPathPage& state = form.*page.state;
    DtwChoices choices =
        FillDtwChoices(w, state.shown, list, file, object, command, state.commands);
    SetChoices(form.*page.objects, std::move(choices.objects), choices.object);
    SetChoices(form.*page.words, std::move(choices.words), choices.word);
    SetChoices(form.*page.hypotheses, std::move(choices.hypotheses), choices.hypothesis);
}

// Empties the place and appends one series to it, which is returned.
DiagramContext& FreshSeries(TDiaForm& form, int place, DiagramPlace& at) {
    form.ClearPlace(place);
    at.series.emplace_back();
    DiagramContext& series = at.series.back();
    series.fixedMax = 1.0f;
    series.fixedMin = 0.0f;
    return series;
}

void DrawCurve(TDiaForm& form, int place, std::vector<float> values, DiagramColour colour) {
    DiagramPlace at = form.GetDiagramPlace(place);
    DiagramContext& series = FreshSeries(form, place, at);
    series.values = std::move(values);
    series.color = colour;
    series.last = static_cast<std::int32_t>(series.values.size()) - 1;
    form.DrawCurves(at.series, at.image, at.scrollBar, false);
}

// The drawing command of `page` for the hypothesis `indices` names.
void DrawPath(Workspace& w, const DtwPage& page, DTWVisualized indices, bool tract) {
    const DrawnHypothesis drawn = HypothesisToDraw(w, indices);
    TDiaForm& form = *w.diaForm;
    DtwPathPage& state = form.*page.state;
    indices.command = state.shown.command;
    state.shown = indices;

    const std::vector<TractP>& path = drawn.assumpt.trajectory;
    DiagramPlace at = form.GetDiagramPlace(page.matrixPlace);
    DiagramContext& matrix = FreshSeries(form, page.matrixPlace, at);
    const FloatTable& shown = drawn.assumpt.*page.matrix;
    if (tract) matrix.values = PathCells(path);
    matrix.color = kBlack;
    matrix.frames = tract ? MatrixWithPath(shown, path) : shown;
    matrix.last = static_cast<std::int32_t>(matrix.frames.size()) - 1;
    form.DrawTrajectory(matrix, at.image, true);

    DrawCurve(form, page.distancePlace, PathDistances(path), kBlack);
    DrawCurve(form, page.signalPlace,
              WarpedSignal(path, drawn.file.samples, drawn.object.step, drawn.assumpt.wordBegin,
                           drawn.assumpt.wordEnd),
              kBlue);

    const std::string command = page.commandHead + PathWords(tract) + "hypothesys";
    FillLists(w, page, indices.list, indices.file, indices.hypothesisObject, command);
    state.shown.command = command;
}

template <const DtwPage& page, bool tract>
void DrawPathCommand(CommandContext& c) {
    DrawPath(c.workspace, page,
             {c.integers[0], c.integers[1], c.integers[2], c.integers[3], c.integers[4], ""},
             tract);
}

void ConnectPage(Workspace& w, const DtwPage& page) {
    TDiaForm& form = *w.diaForm;
    DtwPathPage& state = form.*page.state;
    ui::ComboBox& objects = form.*page.objects;
    ui::ComboBox& words = form.*page.words;
    ui::ComboBox& hypotheses = form.*page.hypotheses;
    ui::CheckBox& pathBox = form.*page.pathBox;
    const auto refill = [&w, &page, &state] {
        FillLists(w, page, state.shown.list, state.shown.file, state.shown.hypothesisObject,
                  state.shown.command);
    };
    objects.OnSelect = [&state, &objects, refill] {
        state.shown.hypothesisObject = objects.ItemIndex();
        refill();
    };
    words.OnSelect = [&state, &words, refill] {
        state.shown.word = words.ItemIndex();
        refill();
    };
    hypotheses.OnSelect = [&w, &state, &hypotheses] {
        state.shown.hypothesis = hypotheses.ItemIndex();
        const auto line = state.commands.find(state.shown.hypothesis);
        if (line != state.commands.end()) IssueCommand(w, line->second);
    };
    pathBox.OnClick = [&w, &page, &state, &pathBox] {
        const DTWVisualized& s = state.shown;
        std::string line = page.commandHead + PathWords(pathBox.Checked()) + "hypothesys ";
        for (const std::int32_t index : {s.list, s.file, s.hypothesisObject, s.word, s.hypothesis})
            line += std::to_string(index) + " ";
        IssueCommand(w, line);
    };
}

}  // namespace

void RegisterDtwPathCommands(Dispatcher& d) {
    d.Register(305, DrawPathCommand<kDistPage, true>);
    d.Register(352, DrawPathCommand<kDistPage, false>);
    d.Register(307, DrawPathCommand<kDtwPage, true>);
    d.Register(353, DrawPathCommand<kDtwPage, false>);
}

void ConnectDtwPathPages(Workspace& w) {
    if (!w.diaForm) return;
    ConnectPage(w, kDistPage);
    ConnectPage(w, kDtwPage);
    // The refinement page's lists share page 4's handlers; nothing fills
    // them.
    TDiaForm& form = *w.diaForm;
    form.DTWRefObj.OnSelect = form.DTWDistObj.OnSelect;
    form.DTWRefWord.OnSelect = form.DTWDistWord.OnSelect;
    form.DTWRefHyp.OnSelect = form.DTWDistHyp.OnSelect;
    form.DTWRefAreas.OnSelect = form.DTWDistHyp.OnSelect;
}

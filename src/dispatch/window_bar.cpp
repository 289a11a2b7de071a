// The window bar: the row of buttons along the bottom of the console,
// dictionary, text and attachment windows through which the user brings any
// of the program's main windows back to the front.

#include "console/script_views.h"
#include "console/workspace.h"
#include "diagrams/dia_form.h"
#include "dispatch/console_windows.h"
#include "speech/voice_file_data.h"
#include "speechbase/report_rendering.h"
#include "ui/button.h"

namespace {

void ShowWindow(ui::Form& window) {
    window.Show();
    window.BringToFront();
}

// The seven buttons that every window with the bar carries; `dict` is the
// second, named WDict on all but the dictionary window.
template <class Window>
void ConnectBar(Workspace& w, Window& window, ui::Button& dict) {
    window.WObjects.OnClick = [&w] { ShowWindow(w.fileListForm); };
    dict.OnClick = [&w] { ShowWindow(w.wordForm); };
    window.WText.OnClick = [&w] { ShowWindow(w.textForm); };
    window.WConsole.OnClick = [&w] {
        ShowWindow(w.helpForm);
        ShowWindow(w.console);
    };
    window.WHelp.OnClick = [&w] { ShowWindow(w.commands); };
    window.WDiagram.OnClick = [&w] {
        if (w.diaForm) ShowWindow(*w.diaForm);
    };
    window.WAttach.OnClick = [&w] {
        if (w.voiceFileData) ShowWindow(*w.voiceFileData);
    };
    // Each button shows its window's picture, and its caption as the hint.
    MakeWindowBarButton(window.WObjects, WindowGlyph::Objects, w.fileListForm.Caption());
    MakeWindowBarButton(dict, WindowGlyph::Dictionary, w.wordForm.Caption());
    MakeWindowBarButton(window.WText, WindowGlyph::Text, w.textForm.Caption());
    MakeWindowBarButton(window.WConsole, WindowGlyph::Console, w.console.Caption());
    MakeWindowBarButton(window.WHelp, WindowGlyph::Commands, w.commands.Caption());
    MakeWindowBarButton(window.WDiagram, WindowGlyph::Diagram,
                        w.diaForm ? w.diaForm->Caption() : "DiaForm");
    MakeWindowBarButton(window.WAttach, WindowGlyph::Attach,
                        w.voiceFileData ? w.voiceFileData->Caption()
                                        : "Дополнительная информация о речевом файле");
}

}  // namespace

void ConnectWindowBars(Workspace& w) {
    ConnectBar(w, w.console, w.console.WDict);
    // On the console window WConsole brings back the memo that
    // "disableoutput" hides, and a click on the window's surface shows the
    // hint window.
    w.console.WConsole.OnClick = [&w] {
        ShowWindow(w.helpForm);
        w.console.Console.SetVisible(true);
    };
    w.console.WTree.OnClick = [&w] { ShowWindow(w.treeForm); };
    MakeWindowBarButton(w.console.WTree, WindowGlyph::Tree, w.treeForm.Caption());
    w.console.OnClick = [&w] { ShowWindow(w.helpForm); };

    ConnectBar(w, w.wordForm, w.wordForm.SpeedButton2);
    ConnectBar(w, w.textForm, w.textForm.WDict);
    // The text window's script page has buttons of its own beside the bar.
    ConnectScriptPage(w);
    ConnectReportPage(w);
    if (w.voiceFileData) ConnectBar(w, *w.voiceFileData, w.voiceFileData->WDict);
    if (w.diaForm) ConnectBar(w, *w.diaForm, w.diaForm->WDict);
}

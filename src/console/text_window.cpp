#include "console/text_window.h"

#include "ui/canvas.h"

namespace {

const ui::Font kScriptFont{"Arial", 13, true, ui::Charset::Russian, ui::kBlack};
// A fixed pitch, so that the 82 columns of a report line up.
const ui::Font kReportFont{"Courier New", 13, true, ui::Charset::Russian, ui::kBlack};

// The pages above the window bar. The status bar of the paired texts and
// the buttons under the script and report editors have no stated place:
// the status bar stands along the page's bottom, the buttons in a row just
// below their editor.
const ui::StatedLook kTextWindowLooks[] = {
    {"TextContain", ui::Along(ui::Align::Top, 0, 633)},
    {"Text", ui::Along(ui::Align::Client)},
    {"EngText", ui::Along(ui::Align::Left, 465)},
    {"RusText", ui::Along(ui::Align::Right, 466)},
    {"BiTextStatus", ui::Along(ui::Align::Bottom, 0, 19)},
    {"ScriptMemo", ui::Along(ui::Align::Top, 994, 577).With(kScriptFont)},
    {"RunScript", ui::At(0, 578, 41, 25)},
    {"OpenScript", ui::At(48, 578, 41, 25)},
    {"SaveScript", ui::At(96, 578, 41, 25)},
    {"CodeletMemo", ui::Along(ui::Align::Client)},
    {"TaskMemo", ui::Along(ui::Align::Left, 489)},
    {"ResultMemo", ui::Along(ui::Align::Right, 506)},
    {"ReportEdit", ui::Along(ui::Align::Top, 994, 577).With(kReportFont)},
    {"SaveReportBtn", ui::At(0, 578, 41, 25)},
    {"WObjects", ui::At(0, 640, 41, 33)},
    {"WDict", ui::At(40, 640, 41, 33)},
    {"WText", ui::At(80, 640, 41, 33)},
    {"WConsole", ui::At(120, 640, 41, 33)},
    {"WHelp", ui::At(160, 640, 41, 33)},
    {"WDiagram", ui::At(200, 640, 41, 33)},
    {"WAttach", ui::At(240, 640, 41, 33)},
};

enum class PageGlyph { Run, Open, Save };

// The pictures of the page buttons, drawn on the button's canvas (33 x 17)
// in the manner of the window bar's.
void DrawGlyph(ui::Canvas& c, PageGlyph glyph) {
    constexpr ui::Canvas::Colour kInk = 0x303030, kPaper = 0xFFFFFF, kGreen = 0x30A040,
                                 kFolder = 0xE0C040, kDisk = 0x3050A0, kShutter = 0xB0B0B0;
    c.Fill(0xD4D0C8);
    c.SetPen(kInk);
    switch (glyph) {
        case PageGlyph::Run:  // a triangle pointing right: start
            c.SetPen(kGreen);
            for (int x = 11; x <= 23; ++x) {
                const int half = (23 - x) * 7 / 12;
                c.MoveTo(x, 8 - half);
                c.LineTo(x, 9 + half);
            }
            break;
        case PageGlyph::Open:  // a folder with its lid raised
            c.SetBrush(kFolder);
            c.Rectangle(8, 2, 15, 5);
            c.Rectangle(8, 4, 25, 16);
            c.SetBrush(kPaper);
            c.Rectangle(11, 7, 28, 16);
            break;
        case PageGlyph::Save:  // a diskette
            c.SetBrush(kDisk);
            c.Rectangle(9, 1, 24, 16);
            c.SetBrush(kPaper);
            c.Rectangle(12, 1, 21, 7);
            c.SetBrush(kShutter);
            c.Rectangle(13, 10, 20, 16);
            break;
    }
}

void MakePageButton(ui::Button& button, PageGlyph glyph, const char* hint) {
    button.Width = 41;
    button.Height = 25;
    button.Hint = hint;
    button.DrawGlyph = [glyph](ui::Canvas& canvas) { DrawGlyph(canvas, glyph); };
}

}  // namespace

TTextForm::TTextForm() : ui::Form("TextForm", "Текст", 11, 0, 1010, 707) {
    Text.SetReadOnly(true);
    TextContain.AddPage("TabSheet1", "Текст", {&Text});
    TextContain.AddPage("TabSheet2", "Сопоставленные тексты", {&EngText, &RusText, &BiTextStatus});
    TextContain.AddPage("TabSheet3", "Перевод", {});
    TextContain.AddPage("TabSheet4", "Скрипт", {&ScriptMemo, &RunScript, &OpenScript, &SaveScript});
    TextContain.AddPage("TabSheet5", "Образец кода", {&CodeletMemo});
    TextContain.AddPage("TabSheet6", "Задание-результат", {&TaskMemo, &ResultMemo});
    TextContain.AddPage("TabSheet7", "Отчет", {&ReportEdit, &SaveReportBtn});
    TextContain.SetActivePage(kScript);
    AddControl(TextContain);
    AddControls({&WObjects, &WDict, &WText, &WConsole, &WHelp, &WDiagram, &WAttach});
    ui::ApplyLooks(*this, kTextWindowLooks);
    MakePageButton(RunScript, PageGlyph::Run, "Выполнить скрипт");
    MakePageButton(OpenScript, PageGlyph::Open, "Открыть скрипт из файла");
    MakePageButton(SaveScript, PageGlyph::Save, "Сохранить скрипт в файл");
    MakePageButton(SaveReportBtn, PageGlyph::Save, "Сохранить отчет в файл");
}

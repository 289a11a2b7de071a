#include "console/console_window.h"

#include <string>
#include <utility>

#include "ui/canvas.h"

namespace {

// The memo along the top, the window bar below it.
const ui::StatedLook kConsoleLooks[] = {
    {"Console", ui::Along(ui::Align::Top, 798, 209)
                    .With({"Fixedsys", 13, false, ui::Charset::Russian, ui::kBlack})},
    {"WObjects", ui::At(0, 208, 41, 33)},
    {"WDict", ui::At(40, 208, 41, 33)},
    {"WText", ui::At(80, 208, 41, 33)},
    {"WConsole", ui::At(120, 208, 41, 33)},
    {"WHelp", ui::At(160, 208, 41, 33)},
    {"WDiagram", ui::At(200, 208, 41, 33)},
    {"WAttach", ui::At(240, 208, 41, 33)},
    {"WTree", ui::At(280, 208, 41, 33)},
};

}  // namespace

TConsole::TConsole() : ui::Form("Console", "Console", 0, 202, 806, 298) {
    // Enter runs the typed command and breaks no line.
    Console.SetWantReturns(false);
    // The memo's keys are the user's; a key refused while a command runs
    // does not reach the memo either.
    Console.OnKeyPress = [this](char& key) {
        if (CommandRunning()) {
            key = 0;
            return;
        }
        UserKeyPress(key);
    };
    // Only the line after the prompt is the user's to edit.
    Console.SetProtectedOutput(true);
    Console.OnPasteLines = [this](const std::string& text) { PasteLines(text); };
    OnClose = [this] { FormClose(); };
    AddControl(Console);
    AddControls({&WObjects, &WDict, &WText, &WConsole, &WHelp, &WDiagram, &WAttach, &WTree});
    ui::ApplyLooks(*this, kConsoleLooks);

    MConsole.Add(MExit);
    MExit.OnClick = [this] { MExitClick(); };
    MMenu.Add(MConsole);
    for (ui::MenuItem* entry : {&MFileOpen, &MListOpen, &Dict_Menu_Open, &AML1, &MStateOpen,
                                &MCDictOpen, &MScriptOpen, &MSpeechOpen, &MImageOpen, &MSListOpen})
        MFile.Add(*entry);
    MMenu.Add(MFile);
    SetMenu(MMenu);
}

void TConsole::MExitClick() {
    if (application_) application_->Terminate();
}

void TConsole::ConsoleKeyPress(char& key) {
    if (!keyHandler_) return;
    const bool enter = key == kEnter;
    if (enter) CommandStarted();
    try {
        keyHandler_(key);
    } catch (...) {
        if (enter) CommandEnded();
        throw;
    }
    if (enter) CommandEnded();
}

void TConsole::CommandEnded() {
    if (--runningCommands_ > 0) return;
    stopRequested_ = closeRequested_;
    if (OnCommandsEnded) OnCommandsEnded();
    if (closeRequested_) Hide();
}

void TConsole::RunApart(const std::function<void()>& modal) {
    const int running = std::exchange(runningCommands_, 0);
    const bool stop = std::exchange(stopRequested_, false);
    const auto resume = [&] {
        runningCommands_ = running;
        stopRequested_ = stop || closeRequested_;
    };
    try {
        modal();
    } catch (...) {
        resume();
        throw;
    }
    resume();
}

void TConsole::RequestStop() {
    if (CommandRunning()) stopRequested_ = true;
}

void TConsole::FormClose() {
    closeRequested_ = true;
    if (!CommandRunning()) {
        Hide();
        return;
    }
    RequestStop();
}

void TConsole::UserKeyPress(char& key) {
    if (CommandRunning()) return;
    ConsoleKeyPress(key);
}

void TConsole::EnterLine(std::string_view typed) {
    if (CommandRunning()) return;
    Console.Type(typed);
    char enter = kEnter;
    UserKeyPress(enter);
}

void TConsole::PasteLines(std::string_view text) {
    if (CommandRunning()) return;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
        // A line entered may end the program or close the window.
        if ((application_ && application_->TerminateRequested()) || !Visible()) return;
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        EnterLine(line);
    }
    Console.Type(text.substr(start));
    Console.MoveCaretToEnd();
}

namespace {

// The pictures are drawn in a few strokes on the button's canvas (33 × 25).
void DrawGlyph(ui::Canvas& c, WindowGlyph glyph) {
    constexpr ui::Canvas::Colour kInk = 0x303030, kPaper = 0xFFFFFF, kBlue = 0x3060C0,
                                 kGreen = 0x30A040, kRed = 0xC04030;
    c.Fill(0xD4D0C8);
    c.SetPen(kInk);
    switch (glyph) {
        case WindowGlyph::Objects:  // a table with a header row
            c.SetBrush(kPaper);
            c.Rectangle(3, 3, 30, 23);
            c.SetBrush(kBlue);
            c.Rectangle(3, 3, 30, 8);
            for (const int y : {12, 16}) {
                c.MoveTo(3, y);
                c.LineTo(29, y);
            }
            c.MoveTo(14, 3);
            c.LineTo(14, 22);
            break;
        case WindowGlyph::Dictionary:  // an open book
            c.SetBrush(kPaper);
            c.Rectangle(3, 4, 17, 22);
            c.Rectangle(16, 4, 30, 22);
            for (const int y : {8, 12, 16}) {
                c.MoveTo(5, y);
                c.LineTo(14, y);
                c.MoveTo(19, y);
                c.LineTo(28, y);
            }
            break;
        case WindowGlyph::Text:  // a page of lines
            c.SetBrush(kPaper);
            c.Rectangle(8, 2, 25, 24);
            for (int y = 6; y <= 20; y += 3) {
                c.MoveTo(10, y);
                c.LineTo(y == 20 ? 17 : 23, y);
            }
            break;
        case WindowGlyph::Console:  // a prompt on a dark screen
            c.SetBrush(kInk);
            c.Rectangle(2, 3, 31, 22);
            c.SetFont(0x40E040, 13, true);
            c.TextOut(5, 5, ">_");
            break;
        case WindowGlyph::Commands:  // a list of command words
            c.SetBrush(kPaper);
            c.Rectangle(5, 2, 28, 24);
            c.SetPen(kBlue);
            for (int y = 6; y <= 20; y += 4) {
                c.MoveTo(8, y);
                c.LineTo(y % 8 == 6 ? 24 : 19, y);
            }
            break;
        case WindowGlyph::Diagram:  // axes and a curve
            c.MoveTo(4, 3);
            c.LineTo(4, 21);
            c.LineTo(30, 21);
            c.SetPen(kRed, 2);
            c.MoveTo(5, 15);
            for (const auto& [x, y] : {std::pair{9, 7}, {14, 17}, {19, 5}, {24, 14}, {29, 9}})
                c.LineTo(x, y);
            break;
        case WindowGlyph::Attach:  // a recording with a word's borders
            c.SetPen(kGreen);
            for (int x = 4; x <= 29; x += 2) {
                const int half = 2 + (x * 7 % 9);
                c.MoveTo(x, 12 - half);
                c.LineTo(x, 12 + half);
            }
            c.SetPen(kRed);
            for (const int x : {9, 24}) {
                c.MoveTo(x, 1);
                c.LineTo(x, 24);
            }
            break;
        case WindowGlyph::Tree:  // nodes on branches
            c.MoveTo(7, 6);
            c.LineTo(7, 19);
            c.LineTo(20, 19);
            c.MoveTo(7, 12);
            c.LineTo(20, 12);
            c.SetBrush(kBlue);
            c.Rectangle(3, 2, 11, 9);
            c.SetBrush(kGreen);
            c.Rectangle(18, 9, 26, 16);
            c.Rectangle(18, 16, 26, 23);
            break;
    }
}

}  // namespace

void MakeWindowBarButton(ui::Button& button, WindowGlyph glyph, std::string caption) {
    button.Width = 41;
    button.Height = 33;
    button.Hint = std::move(caption);
    button.DrawGlyph = [glyph](ui::Canvas& canvas) { DrawGlyph(canvas, glyph); };
}

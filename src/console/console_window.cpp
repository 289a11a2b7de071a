#include "console/console_window.h"

#include <string>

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
    stopRequested_ = false;
    if (OnCommandsEnded) OnCommandsEnded();
    if (closeRequested_) {
        closeRequested_ = false;
        Hide();
    }
}

void TConsole::RequestStop() {
    if (CommandRunning()) stopRequested_ = true;
}

void TConsole::FormClose() {
    if (!CommandRunning()) {
        Hide();
        return;
    }
    closeRequested_ = true;
    RequestStop();
}

void TConsole::UserKeyPress(char& key) {
    if (CommandRunning()) return;
    ConsoleKeyPress(key);
}

void TConsole::EnterLine(std::string_view typed) {
    if (CommandRunning()) return;
    Console.SetTypedText(Console.TypedText() + std::string(typed));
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
    Console.SetTypedText(Console.TypedText() + std::string(text.substr(start)));
    Console.MoveCaretToEnd();
}

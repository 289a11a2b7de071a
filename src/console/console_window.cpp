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
    if (enter) ++runningCommands_;
    try {
        keyHandler_(key);
    } catch (...) {
        if (enter) --runningCommands_;
        throw;
    }
    if (enter) --runningCommands_;
}

void TConsole::UserKeyPress(char& key) {
    if (CommandRunning()) return;
    ConsoleKeyPress(key);
}

void TConsole::EnterLine(std::string_view typed) {
    if (CommandRunning()) return;
    Console.SetLastLine(Console.LastLine() + std::string(typed));
    char enter = kEnter;
    UserKeyPress(enter);
}

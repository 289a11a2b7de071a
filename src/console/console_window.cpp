#include "console/console_window.h"

#include <string>

TConsole::TConsole() : ui::Form("Console", "Console", 0, 202, 806, 298) { AddControl(Console); }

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

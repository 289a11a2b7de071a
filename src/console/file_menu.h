#pragma once

#include <functional>
#include <string>

class Workspace;

// What the entries of the console window's "Файл" menu load with. Six
// entries and "Состояние..." call a family's routine directly, once per
// chosen file: the routine that the family's load or restore command runs. A
// routine that no family has installed yet makes its entry refuse. The
// entries "Речь...", "Рисунки..." and "Списки речевых файлов..." issue
// command lines through the console instead, and refuse while a command they
// need does not run.
struct FileMenuRoutines {
    // Loads one file; fails by throwing.
    using Loader = std::function<void(const std::string& path)>;

    Loader loadText;                  // "Открыть..."
    Loader restoreTextList;           // "Списки..."
    Loader restoreWordDict;           // "Словари..."
    Loader restoreAmlDict;            // "AML словари..."
    Loader loadConsoleState;          // "Состояние..."
    Loader restoreCompatibilityDict;  // "Словари сочетаемости..."
    Loader restoreScript;             // "Скрипт..."
    // Whether the console runs the command of that number.
    std::function<bool(int command)> commandRuns;
};

// Makes the ten entries of "Файл" work. Each entry but "Состояние..." shows
// the objects window first; a cancelled dialog loads nothing; an entry that
// runs to its end prints "Загружено " with the number of files it loaded and
// the prompt, and gives the console the focus. A file that a direct routine
// fails to load is reported in the console and the entry goes on with the
// next one; an issued line that fails has been reported by the console, and
// the entry ends there unless it was the line that loads a file's contents.
// While a command runs, the entries do nothing.
void ConnectFileMenu(Workspace& workspace, FileMenuRoutines routines);

#pragma once

#include <cstdint>
#include <string>

class Workspace;

// The views of the scripts: the script page of the text window, which shows
// the script at `views.shownScriptIndex` in `TTextForm::ScriptMemo`, and the
// scripts page of the objects window. Each operation throws a Failure with
// its text; run by a command, the dispatcher prints it.

// Shows script `index` on the script page; an index outside the list throws
// "индекс неверен".
void ShowScript(Workspace& workspace, std::int32_t index);
// The memo's lines become the shown script's lines and the text after the
// first blank of the first line its description; throws "никакой скрипт не
// отображен" or "отсутствует корректное описание скрипта" (then the script
// keeps its lines).
void CommitScript(Workspace& workspace);
// Loads a new script from the file, appends it, hands its index back on the
// result-index stack, refreshes the scripts page and prints "скрипт в памяти "
// with the path. A failed load adds nothing.
void RestoreScript(Workspace& workspace, const std::string& path);
// Refills the scripts page of the objects window and brings it forward.
void RefreshScriptGrid(Workspace& workspace);
// Writes script `index` to the directory (empty: the current one) under its
// name with ".txt" and prints "теперь скрипт в файле". A bad index throws
// "такой скрипт еще не написан"; a failed write throws the writer's text.
void SerialScript(Workspace& workspace, const std::string& directory, std::int32_t index);
// Checks the memo's lines as they stand, committed or not; throws "текущего
// скрипта нет" when no script is shown.
void CheckScriptMemo(Workspace& workspace);

// The buttons of the script page. Run commits the memo and runs the shown
// script; open loads a chosen file as a new script and shows it; save commits
// the memo and writes the script to a chosen name, ".txt" added when the name
// lacks it. Each prints a failure's text alone and ends what it printed with
// the prompt; none acts while a command runs, so a script is never started
// inside a running one.
void RunScriptClick(Workspace& workspace);
void OpenScriptClick(Workspace& workspace);
void SaveScriptClick(Workspace& workspace);
// Gives the three buttons these handlers.
void ConnectScriptPage(Workspace& workspace);

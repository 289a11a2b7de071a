#include "console/workspace.h"

#include <cstdlib>
#include <ctime>

void Workspace::Create() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    views = ViewIndices{.shownAmlRussian = views.shownAmlRussian,
                        .shownNormedAmlRussian = views.shownNormedAmlRussian};
    commConsole = std::make_unique<CommConsole>(
        console.Console, CommConsole::HelpWindows{helpForm.Out, commands, commands.CList});

    commConsole->IntVars["TIMER"] = 0;
    commConsole->StrVars["TIME"] = "hh:mm:ss:msec";
    commConsole->StrVars["DATE"] = "dd.mm.yyyy";
    commConsole->IntVars["OUTDATA"] = 0;
    commConsole->IntVars["APS_LIST_EXPERIMENT_INDEX"] = -1;
    commConsole->Print("Системные переменные подготовлены");
    commConsole->Print("Инициализация завершена успешно.");
}

void Workspace::Show() {
    console.Show();
    commConsole->Print(">");
    console.Console.MoveCaretToEnd();
}

std::optional<std::int32_t> IssueCommand(Workspace& workspace, std::string_view line) {
    workspace.resultIndexStack.Push();
    workspace.commConsole->Print(line);
    char enter = TConsole::kEnter;
    workspace.console.ConsoleKeyPress(enter);
    if (workspace.resultIndexStack.Empty()) return std::nullopt;
    const std::int32_t created = workspace.resultIndexStack.Top();
    workspace.resultIndexStack.Pop();
    return created;
}

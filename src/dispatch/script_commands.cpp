// Commands of the scripts: saving, loading, showing, committing, creating,
// running and checking them.

#include "console/failure.h"
#include "console/script.h"
#include "console/script_views.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "dispatch/family_template.h"

namespace {

constexpr const char* kBadScriptIndex = "неправильный индекс скрипта";

// 59 "serial" "script": into the current directory.
void SerialScriptCommand(CommandContext& c) { SerialScript(c.workspace, "", c.integers[0]); }

// 60 "restore" "script"
void RestoreScriptCommand(CommandContext& c) { RestoreScript(c.workspace, c.texts[0]); }

// 61 "edit" "script"
void EditScript(CommandContext& c) { ShowScript(c.workspace, c.integers[0]); }

// 62 "commit" "script"
void CommitScriptCommand(CommandContext& c) { CommitScript(c.workspace); }

// 63 "create" "script": one line, "description " and the description.
void CreateScript(CommandContext& c) {
    auto script = MakeOwned<Script>();
    script->Name = c.texts[0];
    script->Description = c.texts[1];
    script->Lines.push_back("description " + c.texts[1]);
    c.workspace.scripts.push_back(std::move(script));
    c.workspace.resultIndexStack.ReportCreated(c.workspace.scripts.size());
    RefreshScriptGrid(c.workspace);
    c.console().Print("скрипт успешно создан");
}

// 64 "run" "script"
void RunScriptCommand(CommandContext& c) {
    const Script& script = Element(c.workspace.scripts, c.integers[0], kBadScriptIndex);
    c.console().RunScript(script.Lines, c.workspace);
}

// 65 "compile" "script"
void CompileScript(CommandContext& c) {
    c.console().CheckScript(Element(c.workspace.scripts, c.integers[0], kBadScriptIndex).Lines);
}

// 66 "compile" "edit" "script"
void CompileEditScript(CommandContext& c) { CheckScriptMemo(c.workspace); }

}  // namespace

void RegisterScriptCommands(Dispatcher& dispatcher) {
    dispatcher.Register(59, SerialScriptCommand);
    dispatcher.Register(60, RestoreScriptCommand);
    dispatcher.Register(61, EditScript);
    dispatcher.Register(62, CommitScriptCommand);
    dispatcher.Register(63, CreateScript);
    dispatcher.Register(64, RunScriptCommand);
    dispatcher.Register(65, CompileScript);
    dispatcher.Register(66, CompileEditScript);
}

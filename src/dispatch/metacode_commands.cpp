// Metacode commands: metacodes with their task-results and codelets, the
// metacode file, editing on the text window, and the code generators.
// Commands 77 to 87 follow the family template.

#include <string>

#include "console/failure.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "dispatch/family_template.h"
#include "metacode/meta_code.h"
#include "metacode/meta_code_generator.h"
#include "metacode/metacode_views.h"

namespace {

// The metacodes as a family of the template.
struct MetaCodes {
    static constexpr auto kLists = &Workspace::metaCodes;
    static constexpr const char* kHeader = "состав объекта MetaCode:";
    static void Refresh(Workspace& workspace) { RefreshMetaCodeGrid(workspace); }
    static void Erase(Workspace& workspace, std::int32_t index) { EraseMetaCode(workspace, index); }
    // Names enter no composed command line: the generators name their
    // sub-tasks themselves.
    template <class T>
    static void CheckName(const std::string&) {}
};

// 75 "serial metacode"
void SerialMetaCodeCommand(CommandContext& c) {
    SerialMetaCode(c.workspace, c.texts[0], c.integers[0]);
}

// 76 "restore metacode"
void RestoreMetaCodeCommand(CommandContext& c) { RestoreMetaCode(c.workspace, c.texts[0]); }

// 88 "edit codelet"
void EditCodeletCommand(CommandContext& c) {
    EditCodelet(c.workspace, c.integers[0], c.integers[1]);
}

// 89 "commit codelet"
void CommitCodeletCommand(CommandContext& c) { CommitCodelet(c.workspace); }

// 90 "edit taskresult"
void EditTaskResultCommand(CommandContext& c) {
    EditTaskResult(c.workspace, c.integers[0], c.integers[1]);
}

// 91 "commit taskresult"
void CommitTaskResultCommand(CommandContext& c) { CommitTaskResult(c.workspace); }

// 92 "introduce generators"
void IntroduceGenerators(CommandContext& c) {
    for (const auto& [name, generator] : c.workspace.metaCodeGenerator->generators)
        c.console().Print(name + " " + generator->description);
}

// 93 "introduce variables"
void IntroduceVariables(CommandContext& c) {
    for (const auto& [name, value] : c.console().IntVars)
        c.console().Print(name + "=" + std::to_string(value));
}

// 94 "generate code": the metacode index is checked before the name.
void GenerateCode(CommandContext& c) {
    const std::int32_t metaCode = c.integers[0];
    if (metaCode < 0 || static_cast<std::size_t>(metaCode) >= c.workspace.metaCodes.size())
        throw Failure("неясна цель указания несуществующего объекта");
    MetaCodeGenerator& engine = *c.workspace.metaCodeGenerator;
    const auto generator = engine.generators.find(c.texts[0]);
    if (generator == engine.generators.end())
        throw Failure(
            "называйте генераторы по имени. Имя можно узнать у introduce generators.");
    generator->second->Generate(engine, c.workspace, metaCode, c.integers[1]);
    c.console().Print("Операция промышленного программирования закончена");
}

}  // namespace

void RegisterMetaCodeCommands(Dispatcher& d) {
    d.Register(75, SerialMetaCodeCommand);
    d.Register(76, RestoreMetaCodeCommand);
    d.Register(77, ListCommands<MetaCodes>::Create);
    d.Register(78, ListCommands<MetaCodes>::State);
    d.Register(79, ListCommands<MetaCodes>::Erase);
    RegisterPart<ListPart<MetaCodes, &MetaCode::codelets>>(d, 80, 81, 82, 83);
    RegisterPart<ListPart<MetaCodes, &MetaCode::taskResults>>(d, 84, 85, 86, 87);
    d.Register(88, EditCodeletCommand);
    d.Register(89, CommitCodeletCommand);
    d.Register(90, EditTaskResultCommand);
    d.Register(91, CommitTaskResultCommand);
    d.Register(92, IntroduceGenerators);
    d.Register(93, IntroduceVariables);
    d.Register(94, GenerateCode);
}

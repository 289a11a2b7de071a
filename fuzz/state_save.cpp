// A console state saved, as "serial console state.sta" saves it, over an
// earlier state file that the input is. The session holds two scripts named
// "s": the first takes "s.txt", so the second needs a name of its own, and
// "s_2.txt" already stands in the folder. The save may replace that file only
// when the earlier state names it, so every input is read for its script
// names (ReadScriptFiles, each record's Skip) before the save goes on: the
// second script then goes to "s_2.txt" or, when the names do not read or do
// not hold it, to "s_3.txt". The seeds were saved by the console
// (fuzz/make_state_seed.sh).
#include <filesystem>
#include <string>

#include "console/owned.h"
#include "console/script.h"
#include "console/workspace.h"
#include "dispatch/console_state.h"
#include "fuzz_support.h"

namespace {

std::string Provide(const std::string& name, const std::string& bytes) {
    return InputFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), name);
}

// The folder as every input finds it: "s.txt" and "s_2.txt" stand there,
// "s_3.txt" does not. The save replaced "s.txt", and "s_2.txt" or wrote
// "s_3.txt".
void ResetFolder() {
    Provide("s.txt", "description s\r\n");
    const std::string other = Provide("s_2.txt", "description a file of the user's\r\n");
    std::filesystem::remove(std::filesystem::path(other).replace_filename("s_3.txt"));
}

Script MakeScript() {
    Script script;
    script.Name = "s";
    script.Description = "s";
    script.Lines = {"description s", "show dict 0"};
    return script;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Script script = MakeScript();
    ResetFolder();
    const std::string path = InputFile(data, size, "state.sta");
    Workspace& session = Session();
    // The console's lines are saved with the state; the last save added
    // where the second script went.
    session.console.Console.Clear();
    for (int i = 0; i < 2; ++i) session.scripts.push_back(MakeOwned<Script>(script));
    Refusable([&] { SaveConsoleState(session, path); });
    return 0;
}

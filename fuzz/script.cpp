// A script file, as "restore script" reads it into the session, then checked
// as "compile script" checks it (a script is never run here: its commands
// could write files or end the program).
#include "console/script.h"
#include "console/script_views.h"
#include "console/workspace.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = InputFile(data, size, "input.txt");
    Refusable([&] {
        Workspace& session = Session();
        RestoreScript(session, path);
        session.commConsole->CheckScript(session.scripts.back()->Lines);
    });
    return 0;
}

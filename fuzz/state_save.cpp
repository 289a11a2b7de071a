// A console state saved, as "serial console state.sta" saves it, over an
// earlier state file that the input is. The session holds two scripts named
// "s": the first takes "s.txt", so the second needs a name of its own, and
// "s_2.txt" already stands in the folder. The save may replace that file only
// when the earlier state names it, so every input is read for its script
// names (ReadScriptFiles, each record's Skip) before the save goes on: the
// second script then goes to "s_2.txt" or, when the names do not read or do
// not hold it, to "s_3.txt". The seeds were saved by the console
// (fuzz/make_state_seed.sh).
#include <linux/magic.h>
#include <signal.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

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

bool InMemory(const char* folder) {
    struct statfs system {};
    return statfs(folder, &system) == 0 && system.f_type == TMPFS_MAGIC;
}

// Each save puts its files on the disk (fdatasync, then an fsync of the
// folder): some 30 ms an input in a folder on a disk, against a few ms in
// all on tmpfs, and a busy disk can make a save look like a hang. So when $TMPDIR
// is not in memory and /dev/shm is, the process's temporary folder is made in
// /dev/shm/tamr-fuzz-state_save-<pid>. A process that crashed or was killed
// (a hang, the end of a run) leaves that folder behind; the next process
// removes those whose process is gone.
constexpr std::string_view kMemoryFolders = "/dev/shm";
constexpr std::string_view kMemoryPrefix = "tamr-fuzz-state_save-";

std::string MemoryFolder(pid_t process) {
    return std::string(kMemoryFolders) + "/" + std::string(kMemoryPrefix) + std::to_string(process);
}

void PreferFolderInMemory() {
    const char* base = std::getenv("TMPDIR");
    if (InMemory(base != nullptr ? base : "/tmp") || !InMemory(std::string(kMemoryFolders).c_str())) return;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kMemoryFolders, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kMemoryPrefix)) continue;
        const pid_t process = std::atoi(name.c_str() + kMemoryPrefix.size());
        if (process > 0 && kill(process, 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), error);
    }
    const std::string folder = MemoryFolder(getpid());
    std::filesystem::create_directory(folder, error);
    if (error) return;
    setenv("TMPDIR", folder.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(MemoryFolder(getpid()), ignored);
    });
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
    static const bool inMemory = (PreferFolderInMemory(), true);
    (void)inMemory;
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

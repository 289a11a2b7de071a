// The programs' saves as a user makes them, with the file calls they make
// traced or failing through a preloaded stand-in: every save puts its new
// file on the disk before it renames it over the target, and the folder
// after; a disk that fails its flush fails the save and keeps the old file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "speech/temp_dir.h"
#include "support/file_faults.h"

namespace {

// Runs `arguments` in `folder` with the stand-in preloaded and `variables`
// set, standard input from `input`, output and errors into `outputs` with
// ".out" and ".err"; its exit status, -1 when it did not end normally.
int RunPreloaded(const std::vector<std::string>& arguments,
                 const std::vector<std::string>& variables, const std::string& folder,
                 const std::string& outputs, const std::string& input = "/dev/null") {
    std::vector<std::string> environmentKept = FileFaultsEnvironment(variables);
    std::vector<char*> environment, argv;
    for (std::string& variable : environmentKept) environment.push_back(variable.data());
    environment.push_back(nullptr);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const std::string out = outputs + ".out", err = outputs + ".err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Typed lines that save a time-series list, the console state with two
// scripts, and a WAV file; then ardel's settings.
const char* const kSession =
    "create timeserieslist l\n"
    "serial timeserieslist 0 list\n"
    "create script one first_description\n"
    "create script two second_description\n"
    "serial console st.con\n"
    "create speechlist s\n"
    "create speechfile in speechlist 0 a\n"
    "load speech " TAMR_TEST_DATA
    "/speech/speech16.wav 0 0\n"
    "save speechfile 0 0 copy.wav\n";

// Each file the session and ardel save, in the folder.
const std::vector<std::string> kSaved = {"list",   "one.txt",  "two.txt",
                                         "st.con", "copy.wav", "s.txt"};

// The session in the folder `work` (beside it the session's input and
// output), then ardel's settings saved there.
void SaveEverything(const TempDir& work, const std::vector<std::string>& variables) {
    std::filesystem::create_directory(work / "folder");
    {
        std::FILE* input = std::fopen((work / "input").c_str(), "w");
        std::fputs(kSession, input);
        std::fclose(input);
    }
    RunPreloaded({TAMR_CONSOLE, "--terminal"}, variables, work / "folder", work / "console",
                 work / "input");
    RunPreloaded({TAMR_ARDEL, "--save-settings", "s"}, variables, work / "folder", work / "ardel");
}

// Where the call (a line of the trace after its process number) stands in
// the trace; -1 when it is not there.
long Position(const std::vector<std::string>& trace, const std::string& call) {
    for (std::size_t i = 0; i < trace.size(); ++i)
        if (trace[i].substr(trace[i].find(' ') + 1).rfind(call, 0) == 0)
            return static_cast<long>(i);
    return -1;
}

// The trace's call at `position`, without its process number.
std::string CallAt(const std::vector<std::string>& trace, long position) {
    if (position < 0 || position >= static_cast<long>(trace.size())) return "";
    const std::string& line = trace[static_cast<std::size_t>(position)];
    return line.substr(line.find(' ') + 1);
}

// The files of the console state, saved as one group.
const std::vector<std::string> kStateFiles = {"one.txt", "two.txt", "st.con"};

// Every save flushes its new file, renames it over the target, then flushes
// the folder. The console state flushes its file system once for both
// scripts and itself, renames the three, then flushes the folder once.
TEST(Saves, FlushTheNewFileThenRenameItThenFlushTheFolder) {
    TempDir work;
    SaveEverything(work, {"TAMR_TRACE=" + (work / "trace")});
    const std::string folder = std::filesystem::canonical(work / "folder");
    const std::vector<std::string> trace = TraceLines(work / "trace");
    for (const std::string& name : kSaved) {
        SCOPED_TRACE(name);
        const std::string target = folder + "/" + name, partial = target + ".tamr-partial";
        ASSERT_TRUE(std::filesystem::exists(target)) << FileText(work / "console.out");
        if (std::find(kStateFiles.begin(), kStateFiles.end(), name) != kStateFiles.end()) continue;
        const long flush = Position(trace, "fdatasync " + partial);
        const long rename = Position(trace, "rename " + partial + " " + target + " ");
        ASSERT_GE(flush, 0);
        ASSERT_GT(rename, flush);
        EXPECT_EQ(CallAt(trace, rename + 1), "fsync " + folder);
    }
    const long flush = Position(trace, "syncfs " + folder + "/one.txt.tamr-partial");
    ASSERT_GE(flush, 0);
    for (std::size_t i = 0; i < kStateFiles.size(); ++i) {
        const std::string target = folder + "/" + kStateFiles[i];
        EXPECT_EQ(CallAt(trace, flush + 1 + static_cast<long>(i))
                      .rfind("rename " + target + ".tamr-partial " + target + " ", 0),
                  0u)
            << kStateFiles[i];
    }
    EXPECT_EQ(CallAt(trace, flush + 1 + static_cast<long>(kStateFiles.size())), "fsync " + folder);
}

// A folder flush that fails after the console state's renames leaves the
// whole new state in place, never the new file of one save beside the old
// files of another, and says that a power loss could still undo it; a
// restore in a new session runs the new scripts with the new state.
TEST(Saves, AFailingFolderFlushLeavesTheWholeNewState) {
    TempDir work;
    std::filesystem::create_directory(work / "folder");
    const auto session = [&](const std::string& version, const std::vector<std::string>& steer) {
        std::FILE* input = std::fopen((work / "input").c_str(), "w");
        for (const char* script : {"s1", "s2"})
            std::fprintf(input, "create script %s %s\n", script, version.c_str());
        std::fputs("serial console st.con\n", input);
        std::fclose(input);
        RunPreloaded({TAMR_CONSOLE, "--terminal"}, steer, work / "folder", work / "console",
                     work / "input");
    };
    session("old", {});
    session("new", {"TAMR_FAIL_FOLDER_FSYNC=1"});
    const std::string console = FileText(work / "console.out");
    EXPECT_NE(
        console.find(Cp1251ToUtf8("ошибка ввода-вывода: сохранено, но папка не записана на "
                                  "диск, и после отключения питания сохраненного может не быть")),
        std::string::npos)
        << console;
    for (const char* script : {"s1.txt", "s2.txt"})
        EXPECT_EQ(FileText(work / (std::string("folder/") + script)), "description new\r\n")
            << script;

    std::FILE* input = std::fopen((work / "input").c_str(), "w");
    std::fputs("restore console st.con\n", input);
    std::fclose(input);
    RunPreloaded({TAMR_CONSOLE, "--terminal"}, {}, work / "folder", work / "restored",
                 work / "input");
    const std::string restored = FileText(work / "restored.out");
    EXPECT_EQ(restored.find(Cp1251ToUtf8("что-то не вышло")), std::string::npos) << restored;
    EXPECT_NE(restored.find("create script s2 new"), std::string::npos) << restored;
}

// A disk whose flush fails fails every save with its reason; each old file
// stays byte for byte and nothing is left beside it.
TEST(Saves, AFailingFlushFailsEverySaveAndKeepsTheOldFile) {
    TempDir work;
    std::filesystem::create_directory(work / "folder");
    for (const std::string& name : kSaved) {
        std::FILE* old = std::fopen((work / ("folder/" + name)).c_str(), "w");
        std::fputs(("old " + name).c_str(), old);
        std::fclose(old);
    }
    SaveEverything(work, {"TAMR_FAIL_FSYNC=1"});
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(work / "folder"))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    std::vector<std::string> saved = kSaved;
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(names, saved);
    for (const std::string& name : kSaved)
        EXPECT_EQ(FileText(work / ("folder/" + name)), "old " + name) << name;
    // The console's three saves fail with the reason, and so does ardel's.
    const std::string reason = Cp1251ToUtf8("ошибка ввода-вывода");
    const std::string console = FileText(work / "console.out");
    std::size_t failures = 0;
    for (std::size_t at = console.find(reason); at != std::string::npos;
         at = console.find(reason, at + 1))
        ++failures;
    EXPECT_EQ(failures, 3u) << console;
    EXPECT_NE(FileText(work / "ardel.err").find(reason), std::string::npos)
        << FileText(work / "ardel.err");
}

}  // namespace

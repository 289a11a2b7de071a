// The programs' saves as a user makes them, with the file calls they make
// traced or failing through a preloaded stand-in: every save puts its new
// file on the disk before it renames it over the target, and the folder
// after; a disk that fails its flush fails the save and keeps the old file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "speech/temp_dir.h"
#include "support/file_faults.h"

namespace {

// The user "nobody", whom root becomes so that a file's mode bars it.
constexpr uid_t kNobody = 65534;

// Runs `arguments` in `folder`, with the stand-in preloaded and steered by
// `variables` when there are any, standard input from `input`, output and
// errors into `outputs` with ".out" and ".err"; its exit status, -1 when it
// did not end normally.
int RunProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& variables,
               const std::string& folder, const std::string& outputs,
               const std::string& input = "/dev/null") {
    std::vector<std::string> environmentKept;
    if (variables.empty())
        for (char** variable = environ; *variable != nullptr; ++variable)
            environmentKept.emplace_back(*variable);
    else
        environmentKept = FileFaultsEnvironment(variables);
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
const std::string kSession =
    "create timeserieslist l\n"
    "serial timeserieslist 0 list\n"
    "create script one first_description\n"
    "create script two second_description\n"
    "serial console st.con\n"
    "create speechlist s\n"
    "create speechfile in speechlist 0 a\n"
    "load speech " +
    std::string(TAMR_TEST_DATA) +
    "/speech/speech16.wav 0 0\n"
    "save speechfile 0 0 copy.wav\n"
    "create report in speechlist 0 r\n"
    "create report in speechlist 0 r\n"
    "multisave report 0 .\n";

// Each file the session and ardel save, in the folder.
const std::vector<std::string> kSaved = {"list",     "one.txt", "two.txt", "st.con",
                                         "copy.wav", "r_0.txt", "r_1.txt", "s.txt"};

// The session in the folder `work` (beside it the session's input and
// output), then ardel's settings saved there.
void SaveEverything(const TempDir& work, const std::vector<std::string>& variables) {
    std::filesystem::create_directory(work / "folder");
    WriteText(work / "input", kSession);
    RunProgram({TAMR_CONSOLE, "--terminal"}, variables, work / "folder", work / "console",
               work / "input");
    RunProgram({TAMR_ARDEL, "--save-settings", "s"}, variables, work / "folder", work / "ardel");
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

// The files saved together: the console state, and the batch of reports.
const std::vector<std::vector<std::string>> kGroups = {{"one.txt", "two.txt", "st.con"},
                                                       {"r_0.txt", "r_1.txt"}};

// Every save flushes its new file, renames it over the target, then flushes
// the folder. Files saved together flush each new file, then rename them
// all, then flush the folder once. Nothing flushes the whole file system,
// which would wait for other programs' writes too.
TEST(Saves, FlushTheNewFileThenRenameItThenFlushTheFolder) {
    TempDir work;
    SaveEverything(work, {"TAMR_TRACE=" + (work / "trace")});
    const std::string folder = std::filesystem::canonical(work / "folder");
    const std::vector<std::string> trace = TraceLines(work / "trace");
    for (const std::string& line : trace) EXPECT_EQ(line.find(" syncfs "), std::string::npos);
    const auto grouped = [](const std::string& name) {
        for (const auto& group : kGroups)
            if (std::find(group.begin(), group.end(), name) != group.end()) return true;
        return false;
    };
    for (const std::string& name : kSaved) {
        SCOPED_TRACE(name);
        const std::string target = folder + "/" + name, partial = target + ".tamr-partial";
        ASSERT_TRUE(std::filesystem::exists(target)) << FileText(work / "console.out");
        if (grouped(name)) continue;
        const long flush = Position(trace, "fdatasync " + partial);
        const long rename = Position(trace, "rename " + partial + " " + target + " ");
        ASSERT_GE(flush, 0);
        ASSERT_GT(rename, flush);
        EXPECT_EQ(CallAt(trace, rename + 1), "fsync " + folder);
    }
    for (const auto& group : kGroups) {
        SCOPED_TRACE(group.front());
        const long first = Position(trace, "fdatasync " + folder + "/" + group.front());
        ASSERT_GE(first, 0);
        const long renames = first + static_cast<long>(group.size());
        for (std::size_t i = 0; i < group.size(); ++i) {
            const std::string target = folder + "/" + group[i];
            const long at = static_cast<long>(i);
            EXPECT_EQ(CallAt(trace, first + at), "fdatasync " + target + ".tamr-partial");
            EXPECT_EQ(CallAt(trace, renames + at)
                          .rfind("rename " + target + ".tamr-partial " + target + " ", 0),
                      0u);
        }
        EXPECT_EQ(CallAt(trace, renames + static_cast<long>(group.size())), "fsync " + folder);
    }
}

// Typed lines in the folder `work`/folder, with the stand-in steered by
// `steer`; what the console printed.
std::string TypedSession(const TempDir& work, const std::string& lines,
                         const std::vector<std::string>& steer) {
    std::filesystem::create_directories(work / "folder");
    WriteText(work / "input", lines);
    RunProgram({TAMR_CONSOLE, "--terminal"}, steer, work / "folder", work / "console",
               work / "input");
    return FileText(work / "console.out");
}

// The lines that follow "что-то не вышло" in the console's output, up to the
// prompt; empty when nothing failed.
std::vector<std::string> FailureLines(const std::string& console) {
    std::vector<std::string> lines;
    const std::size_t at = console.find(Cp1251ToUtf8("что-то не вышло\n"));
    if (at == std::string::npos) return lines;
    std::size_t start = console.find('\n', at) + 1;
    for (std::size_t end; (end = console.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = console.substr(start, end - start);
        if (line.rfind(">", 0) == 0) break;
        lines.push_back(line);
    }
    return lines;
}

// Where the console of LimitedConsole runs.
enum class Around { kAsItIs, kWithoutProc, kAsNobody };

// The console, started in the terminal by a shell that first limits the
// files it may open to `openFiles` (when not 0); with kWithoutProc /proc is
// hidden in a mount namespace of its own, with kAsNobody it runs as the
// user nobody.
std::vector<std::string> LimitedConsole(int openFiles, Around around = Around::kAsItIs) {
    std::string line = around == Around::kWithoutProc ? "mount -t tmpfs none /proc && " : "";
    if (openFiles > 0) line += "ulimit -n " + std::to_string(openFiles) + " && ";
    line += "exec \"$0\" --terminal";
    std::vector<std::string> command;
    if (around == Around::kWithoutProc) command = {"/usr/bin/unshare", "--mount"};
    if (around == Around::kAsNobody)
        command = {"/usr/bin/setpriv", "--reuid=" + std::to_string(kNobody),
                   "--regid=" + std::to_string(kNobody), "--clear-groups"};
    command.insert(command.end(), {"/bin/sh", "-c", line, TAMR_CONSOLE});
    return command;
}

// A save of many files that fails on the way: which command, what the
// stand-in is steered to fail, how many files it leaves in place, and the
// lines the console prints after "что-то не вышло"; of 300 files, unless
// `files` says otherwise.
struct BatchFailure {
    const char* what;
    bool state;  // the console state, or else a batch of reports
    std::string steer;
    int inPlace;
    std::vector<std::string> failure;
    int files = 300;
};

std::string ReportsSaved(int count) {
    return "сохранены отчеты 0 - " + std::to_string(count - 1) + " (" + std::to_string(count) +
           " из 300), файлы остальных остались как были";
}

std::string ScriptsSaved(int count) {
    return "состояние не сохранено, но новые файлы скриптов 0 - " + std::to_string(count - 1) +
           " (" + std::to_string(count) +
           " из 300) уже на своих местах; сохраните состояние еще раз, чтобы файл состояния и "
           "файлы скриптов снова совпали";
}

const char* const kIo = "ошибка ввода-вывода";
const char* const kFolderNotOnDisk =
    "ошибка ввода-вывода: сохранено, но папка не записана на диск, и после отключения питания "
    "сохраненного может не быть";

const BatchFailure kBatchFailures[] = {
    {"FirstReportRename",
     false,
     "TAMR_FAIL_RENAME_TO=r_0.txt",
     0,
     {"невозможно создать out/r_0.txt", kIo,
      "не сохранено ни одного отчета, файлы всех 300 отчетов остались как были"}},
    {"MiddleReportRename",
     false,
     "TAMR_FAIL_RENAME_TO=r_150.txt",
     150,
     {"невозможно создать out/r_150.txt", kIo, ReportsSaved(150)}},
    {"LastReportRename",
     false,
     "TAMR_FAIL_RENAME_TO=r_299.txt",
     299,
     {"невозможно создать out/r_299.txt", kIo,
      "сохранены отчеты 0 - 298 (299 из 300), файл последнего остался как был"}},
    {"SecondReportRename",
     false,
     "TAMR_FAIL_RENAME_TO=r_1.txt",
     1,
     {"невозможно создать out/r_1.txt", kIo,
      "сохранен отчет 0 (1 из 300), файлы остальных остались как были"}},
    {"OnlyReportRename",
     false,
     "TAMR_FAIL_RENAME_TO=r_0.txt",
     0,
     {"невозможно создать out/r_0.txt", kIo, "отчет не сохранен, его файл остался как был"},
     1},
    {"FirstOf21ReportsRename",
     false,
     "TAMR_FAIL_RENAME_TO=r_0.txt",
     0,
     {"невозможно создать out/r_0.txt", kIo,
      "не сохранено ни одного отчета, файлы всех 21 отчета остались как были"},
     21},
    {"FolderFlushAfterTheFirstGroupOfReports",
     false,
     "TAMR_FAIL_FOLDER_FSYNC=1",
     256,
     {"out/r_255.txt", kFolderNotOnDisk, ReportsSaved(256)}},
    {"FlushInTheSecondGroupOfReports",
     false,
     "TAMR_FAIL_FLUSH_OF=r_270.txt.tamr-partial",
     256,
     {"невозможно создать out/r_270.txt", kIo, ReportsSaved(256)}},
    {"FirstScriptRename",
     true,
     "TAMR_FAIL_RENAME_TO=s0.txt",
     0,
     {"unable to create s0.txt", kIo, "состояние не сохранено, все его файлы остались как были"}},
    {"MiddleScriptRename",
     true,
     "TAMR_FAIL_RENAME_TO=s150.txt",
     150,
     {"unable to create s150.txt", kIo, ScriptsSaved(150)}},
    {"SecondScriptRename",
     true,
     "TAMR_FAIL_RENAME_TO=s1.txt",
     1,
     {"unable to create s1.txt", kIo,
      "состояние не сохранено, но новый файл скрипта 0 (1 из 300) уже на своем месте; "
      "сохраните состояние еще раз, чтобы файл состояния и файлы скриптов снова совпали"}},
    {"StateFileRenameTheLast",
     true,
     "TAMR_FAIL_RENAME_TO=st.con",
     300,
     {"st.con", kIo, ScriptsSaved(300)}},
    {"FlushInTheSecondGroupOfScripts",
     true,
     "TAMR_FAIL_FLUSH_OF=s270.txt.tamr-partial",
     256,
     {"unable to create s270.txt", kIo, ScriptsSaved(256)}},
};

// Names each case by what fails, in the test's name and its messages.
void PrintTo(const BatchFailure& batch, std::ostream* out) { *out << batch.what; }

class BatchThatFails : public ::testing::TestWithParam<BatchFailure> {};

// A batch of reports, and a state of 300 scripts, whose save fails on the
// way: at the first, the second, a middle and the last rename, at a flush
// of the second group of files, and at the folder's flush after the first
// group. The failure names the file and its reason, then says how many
// files were saved and that the others kept their earlier contents, in
// words that agree with the numbers; each saved file holds its new lines,
// the others the old ones, and nothing else is left in the folder.
TEST_P(BatchThatFails, SaysWhatWasSaved) {
    const BatchFailure& c = GetParam();
    std::string lines = c.state ? "" : "create speechlist l\n";
    for (int i = 0; i < c.files; ++i)
        lines += c.state ? "create script s" + std::to_string(i) + " new\n"
                         : "create report in speechlist 0 r\n";
    lines += c.state ? "serial console st.con\n" : "multisave report 0 out\n";
    TempDir work;
    std::filesystem::create_directories(work / "folder/out");
    const auto file = [&](int i) {
        return work / (c.state ? "folder/s" + std::to_string(i) + ".txt"
                               : "folder/out/r_" + std::to_string(i) + ".txt");
    };
    for (int i = 0; i < c.files; ++i) {
        WriteText(file(i), "old");
    }
    const std::string console = TypedSession(work, lines, {c.steer});
    std::vector<std::string> expected;
    for (const std::string& line : c.failure) expected.push_back(Cp1251ToUtf8(line));
    EXPECT_EQ(FailureLines(console), expected) << console;
    int fresh = 0;
    for (int i = 0; i < c.files; ++i) {
        const bool isNew = FileText(file(i)) != "old";
        fresh += isNew;
        EXPECT_EQ(isNew, i < c.inPlace) << i;
    }
    EXPECT_EQ(fresh, c.inPlace);
    std::size_t entries = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(c.state ? work / "folder" : work / "folder/out")) {
        const std::string name = entry.path().filename();
        EXPECT_EQ(name.find("tamr-partial"), std::string::npos) << name;
        ++entries;
    }
    // The state's folder holds out/ beside the scripts.
    EXPECT_EQ(entries, static_cast<std::size_t>(c.files) + (c.state ? 1u : 0u));
    EXPECT_FALSE(std::filesystem::exists(work / "folder/st.con"));
}

INSTANTIATE_TEST_SUITE_P(Saves, BatchThatFails, ::testing::ValuesIn(kBatchFailures),
                         [](const auto& info) { return std::string(info.param.what); });

// A batch one of whose own targets cannot be replaced: the console state
// whose file is a folder, an earlier state its user may not write, or in a
// missing folder, and a batch of reports one of whose files is a folder.
// Every target is tried before the first file is put in place, also where
// the open-file limit makes the groups small and where locks fail, so no
// file changes.
struct RefusedTarget {
    const char* what;
    bool state;  // the console state, or else a batch of reports
    int files;
    int openFiles;  // 0: the test's own limit
    enum Refusal { kFolder, kReadOnlyState, kMissingFolder } refusal;
    std::vector<std::string> failure;
    std::vector<std::string> steer = {};  // the stand-in for file calls
};

const char* const kStateUnchanged = "состояние не сохранено, все его файлы остались как были";
const char* const kFolderAtStateFile = "st.con: это не обычный файл (папка, канал или устройство)";

const RefusedTarget kRefusedTargets[] = {
    {"StateFileIsAFolder", true, 300, 0, RefusedTarget::kFolder,
     {"st.con", kFolderAtStateFile, kStateUnchanged}},
    {"StateFileIsAFolderUnder16Open", true, 30, 16, RefusedTarget::kFolder,
     {"st.con", kFolderAtStateFile, kStateUnchanged}},
    {"ReadOnlyEarlierState", true, 300, 0, RefusedTarget::kReadOnlyState,
     {"st.con", "нет права на запись", kStateUnchanged}},
    {"ReadOnlyEarlierStateUnder16Open", true, 30, 16, RefusedTarget::kReadOnlyState,
     {"st.con", "нет права на запись", kStateUnchanged}},
    {"StateInAMissingFolder", true, 300, 0, RefusedTarget::kMissingFolder,
     {"unable to create nodir/s0.txt", "нет такой папки", kStateUnchanged}},
    {"StateInAMissingFolderUnder16Open", true, 30, 16, RefusedTarget::kMissingFolder,
     {"unable to create nodir/s0.txt", "нет такой папки", kStateUnchanged}},
    {"StateFileIsAFolderUnder16OpenWhereLocksFail", true, 30, 16, RefusedTarget::kFolder,
     {"st.con", kFolderAtStateFile, kStateUnchanged}, {"TAMR_FAIL_FLOCK=1"}},
    {"ReportFileIsAFolderWhereLocksFail", false, 300, 0, RefusedTarget::kFolder,
     {"невозможно создать out/r_280.txt",
      "out/r_280.txt: это не обычный файл (папка, канал или устройство)",
      "не сохранено ни одного отчета, файлы всех 300 отчетов остались как были"},
     {"TAMR_FAIL_FLOCK=1"}},
    {"ReportFileIsAFolder", false, 300, 0, RefusedTarget::kFolder,
     {"невозможно создать out/r_280.txt",
      "out/r_280.txt: это не обычный файл (папка, канал или устройство)",
      "не сохранено ни одного отчета, файлы всех 300 отчетов остались как были"}},
    {"ReportFileIsAFolderUnder16Open", false, 30, 16, RefusedTarget::kFolder,
     {"невозможно создать out/r_28.txt",
      "out/r_28.txt: это не обычный файл (папка, канал или устройство)",
      "не сохранено ни одного отчета, файлы всех 30 отчетов остались как были"}},
};

void PrintTo(const RefusedTarget& batch, std::ostream* out) { *out << batch.what; }

class BatchWithARefusedTarget : public ::testing::TestWithParam<RefusedTarget> {};

TEST_P(BatchWithARefusedTarget, ChangesNoFile) {
    const RefusedTarget& c = GetParam();
    TempDir work;
    const std::string folder = work / "folder";
    std::filesystem::create_directories(folder + "/out");
    const int refused = c.files * 14 / 15;  // the report whose file is a folder
    const auto file = [&](int i) {
        return folder + (c.state ? "/s" + std::to_string(i) + ".txt"
                                 : "/out/r_" + std::to_string(i) + ".txt");
    };
    std::string lines = c.state ? "" : "create speechlist l\n";
    for (int i = 0; i < c.files; ++i) {
        lines += c.state ? "create script s" + std::to_string(i) + " new\n"
                         : "create report in speechlist 0 r\n";
        if (!c.state && i == refused)
            std::filesystem::create_directory(file(i));
        else
            WriteText(file(i), "old");
    }
    lines += !c.state                                     ? "multisave report 0 out\n"
             : c.refusal == RefusedTarget::kMissingFolder ? "serial console nodir/st.con\n"
                                                          : "serial console st.con\n";
    if (c.state && c.refusal == RefusedTarget::kFolder)
        std::filesystem::create_directory(folder + "/st.con");
    // An earlier state of another user's, which the user whose script files
    // these are may not write: root makes it and saves as nobody.
    const bool asNobody = c.refusal == RefusedTarget::kReadOnlyState && geteuid() == 0;
    if (c.refusal == RefusedTarget::kReadOnlyState) {
        WriteText(folder + "/st.con", "old state");
        chmod((folder + "/st.con").c_str(), asNobody ? 0644 : 0444);
    }
    if (asNobody) {
        chmod(work.Path().c_str(), 0755);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.path().filename() != "st.con") {
                ASSERT_EQ(chown(entry.path().c_str(), kNobody, kNobody), 0);
            }
        }
        ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
    }
    WriteText(work / "input", lines);
    RunProgram(LimitedConsole(c.openFiles, asNobody ? Around::kAsNobody : Around::kAsItIs),
               c.steer, folder, work / "console", work / "input");
    const std::string console = FileText(work / "console.out");
    std::vector<std::string> expected;
    for (const std::string& line : c.failure) expected.push_back(Cp1251ToUtf8(line));
    EXPECT_EQ(FailureLines(console), expected)
        << console.substr(console.size() > 2000 ? console.size() - 2000 : 0);
    for (int i = 0; i < c.files; ++i) {
        if (c.state || i != refused) {
            EXPECT_EQ(FileText(file(i)), "old") << i;
        }
    }
    if (c.refusal == RefusedTarget::kReadOnlyState) {
        EXPECT_EQ(FileText(folder + "/st.con"), "old state");
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/nodir"));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find("tamr-partial"), std::string::npos)
            << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Saves, BatchWithARefusedTarget, ::testing::ValuesIn(kRefusedTargets),
                         [](const auto& info) { return std::string(info.param.what); });

// A state of 300 scripts of one name, whose save fails once in its second
// group, saved again in the same session as the failure advises: each
// script goes to the file the failed save gave it, so the folder holds one
// file per script beside the state, and a restore brings every script back.
TEST(Saves, ASaveAgainAfterAFailureWritesTheFilesTheFailedSaveGave) {
    std::string lines;
    for (int i = 0; i < 300; ++i) lines += "create script a d" + std::to_string(i) + "\n";
    lines += "serial console st.con\nserial console st.con\n";
    TempDir work;
    const std::string console = TypedSession(
        work, lines, {"TAMR_FAIL_FLUSH_OF=a_270.txt.tamr-partial", "TAMR_FAIL_ONCE=1"});
    EXPECT_EQ(FailureLines(console),
              (std::vector<std::string>{"unable to create a_270.txt", Cp1251ToUtf8(kIo),
                                        Cp1251ToUtf8(ScriptsSaved(256))}))
        << console.substr(console.size() > 2000 ? console.size() - 2000 : 0);
    EXPECT_EQ(console.find(Cp1251ToUtf8("что-то не вышло")),
              console.rfind(Cp1251ToUtf8("что-то не вышло")));
    std::vector<std::string> expected = {"a.txt", "st.con"};
    for (int n = 2; n <= 300; ++n) expected.push_back("a_" + std::to_string(n) + ".txt");
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(work / "folder"))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(FileText(work / "folder/a.txt"), "description d0\r\n");
    for (int n = 2; n <= 300; ++n)
        EXPECT_EQ(FileText(work / ("folder/a_" + std::to_string(n) + ".txt")),
                  "description d" + std::to_string(n - 1) + "\r\n")
            << n;

    WriteText(work / "input", "restore console st.con\ncompile script 299\ncompile script 300\n");
    RunProgram({TAMR_CONSOLE, "--terminal"}, {}, work / "folder", work / "restored",
               work / "input");
    // The restored lines hold the failed save's failure; the only failure
    // after them is that there is no script 300.
    const std::string restored = FileText(work / "restored.out");
    const std::string last = restored.substr(restored.rfind("compile script 299"));
    EXPECT_EQ(FailureLines(last),
              std::vector<std::string>{Cp1251ToUtf8("неправильный индекс скрипта")})
        << last;
}

// A console that may open only so many files saves a batch of more files
// than that, of scripts with the state and of reports: the batch holds a
// bounded number of files open, fitted to what the console may still open,
// saves every file, and a restore in a new session brings every script back.
struct LimitedBatch {
    int openFiles;          // the console's limit on open files
    int files;              // scripts, and as many reports
    bool hideProc = false;  // /proc is not mounted, as in some containers
};

void PrintTo(const LimitedBatch& batch, std::ostream* out) {
    *out << batch.files << " files, " << batch.openFiles << " open at most"
         << (batch.hideProc ? ", without /proc" : "");
}

class BatchUnderAnOpenFileLimit : public ::testing::TestWithParam<LimitedBatch> {};

TEST_P(BatchUnderAnOpenFileLimit, SavesWholeAndRestores) {
    const auto [openFiles, files, hideProc] = GetParam();
    if (hideProc && std::system("unshare --mount true 2>/dev/null") != 0)
        GTEST_SKIP() << "no mount namespace to hide /proc in (unshare --mount needs root)";
    std::string lines = "create speechlist l\n";
    for (int i = 0; i < files; ++i)
        lines += "create script s" + std::to_string(i) + " d" + std::to_string(i) +
                 "\ncreate report in speechlist 0 r\n";
    lines += "serial console st.con\nmultisave report 0 out\n";
    TempDir work;
    std::filesystem::create_directories(work / "folder/out");
    const auto limited = [&](const std::string& typed, const std::string& output) {
        WriteText(work / "input", typed);
        RunProgram(LimitedConsole(openFiles, hideProc ? Around::kWithoutProc : Around::kAsItIs), {},
                   work / "folder", work / output, work / "input");
        return FileText(work / (output + ".out"));
    };
    const std::string saved = limited(lines, "saving");
    EXPECT_EQ(saved.find(Cp1251ToUtf8("что-то не вышло")), std::string::npos)
        << saved.substr(saved.size() > 2000 ? saved.size() - 2000 : 0);
    for (int i = 0; i < files; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(FileText(work / ("folder/s" + n + ".txt")), "description d" + n + "\r\n");
        EXPECT_TRUE(std::filesystem::is_regular_file(work / ("folder/out/r_" + n + ".txt"))) << n;
    }
    for (const auto& folder : {work / "folder", work / "folder/out"})
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find("tamr-partial"), std::string::npos)
                << entry.path();

    const std::string last = std::to_string(files - 1), beyond = std::to_string(files);
    const std::string restored = limited(
        "restore console st.con\ncompile script " + last + "\ncompile script " + beyond + "\n",
        "restoring");
    EXPECT_EQ(FailureLines(restored),
              std::vector<std::string>{Cp1251ToUtf8("неправильный индекс скрипта")})
        << restored.substr(restored.size() > 2000 ? restored.size() - 2000 : 0);
}

INSTANTIATE_TEST_SUITE_P(Saves, BatchUnderAnOpenFileLimit,
                         ::testing::Values(LimitedBatch{1024, 1100}, LimitedBatch{64, 300},
                                           LimitedBatch{32, 300}, LimitedBatch{32, 100, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.files) + "FilesUnder" +
                                    std::to_string(info.param.openFiles) + "Open" +
                                    (info.param.hideProc ? "WithoutProc" : "");
                         });

// A folder flush that fails after the console state's renames leaves the
// whole new state in place, never the new file of one save beside the old
// files of another, and says that a power loss could still undo it; a
// restore in a new session runs the new scripts with the new state.
TEST(Saves, AFailingFolderFlushLeavesTheWholeNewState) {
    TempDir work;
    std::filesystem::create_directory(work / "folder");
    const auto session = [&](const std::string& version, const std::vector<std::string>& steer) {
        std::FILE* input = std::fopen((work / "input").c_str(), "w");
        for (const char* script : {"s1", "s2", "a/b"})
            std::fprintf(input, "create script %s %s\n", script, version.c_str());
        std::fputs("serial console st.con\n", input);
        std::fclose(input);
        RunProgram({TAMR_CONSOLE, "--terminal"}, steer, work / "folder", work / "console",
                   work / "input");
    };
    session("old", {});
    session("new", {"TAMR_FAIL_FOLDER_FSYNC=1"});
    const std::string console = FileText(work / "console.out");
    // The script that got a file of its own says so before the failure.
    const std::size_t told = console.find(Cp1251ToUtf8(
        "скрипт 2 (a/b) записан в файл a_b.txt: в имени скрипта есть \"/\" или \"\\\""));
    EXPECT_LT(told, console.find(Cp1251ToUtf8("что-то не вышло"))) << console;
    EXPECT_EQ(FailureLines(console),
              (std::vector<std::string>{
                  "st.con",
                  Cp1251ToUtf8("ошибка ввода-вывода: сохранено, но папка не записана на диск, и "
                               "после отключения питания сохраненного может не быть")}))
        << console;
    for (const char* script : {"s1.txt", "s2.txt"})
        EXPECT_EQ(FileText(work / (std::string("folder/") + script)), "description new\r\n")
            << script;

    WriteText(work / "input", "restore console st.con\n");
    RunProgram({TAMR_CONSOLE, "--terminal"}, {}, work / "folder", work / "restored",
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
        WriteText(work / ("folder/" + name), "old " + name);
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
    // The console's four saves fail with the reason, and so does ardel's.
    const std::string reason = Cp1251ToUtf8("ошибка ввода-вывода");
    const std::string console = FileText(work / "console.out");
    std::size_t failures = 0;
    for (std::size_t at = console.find(reason); at != std::string::npos;
         at = console.find(reason, at + 1))
        ++failures;
    EXPECT_EQ(failures, 4u) << console;
    EXPECT_NE(FileText(work / "ardel.err").find(reason), std::string::npos)
        << FileText(work / "ardel.err");
}

}  // namespace

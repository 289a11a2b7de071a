#include "console/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "console/list_file.h"
#include "platform/cp1251.h"
#include "support/failure_of.h"
#include "support/full_folder.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> kOld = {'o', 'l', 'd'};

// Whether this run of the program has a flock that always fails preloaded
// (ReplacingFile.SavesWhereLocksFail starts it).
bool LocksFail() { return std::getenv("TAMR_LOCKS_FAIL") != nullptr; }

// A file name of `bytes` bytes on the file system: Cyrillic letters, two
// bytes each in UTF-8, and a last ASCII letter for an odd length. Code page
// 1251, as the console holds it.
std::string CyrillicName(std::size_t bytes) {
    return std::string(bytes / 2, '\xFF') + std::string(bytes % 2, 'a');
}

// The two ways a save writes its new file: stdio on File() (the plain
// writers) and a Serializer that takes it (the object families' files).
struct Writer {
    const char* name;
    std::function<void(const std::string& path, const std::string& text)> save;
};
const Writer kWriters[] = {
    {"File",
     [](const std::string& path, const std::string& text) {
         ReplacingFile out(path, "bad");
         std::fputs(text.c_str(), out.File());
         out.Commit();
     }},
    {"Serializer",
     [](const std::string& path, const std::string& text) {
         SaveByReplacing(path,
                         [&](Serializer& stream) { stream.WriteBlock(text.data(), text.size()); });
     }},
};

// A save of `target` in a child process, killed while it writes.
void KillASaveWhileItWrites(const std::string& target) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        try {
            ReplacingFile out(target, "bad");
            std::fputs("half", out.File());
            std::fflush(out.File());
            const char done = 1;
            if (write(ready[1], &done, 1) == 1) pause();
        } catch (const Failure&) {
        }
        _exit(1);
    }
    ASSERT_GT(child, 0);
    // A child that failed before writing closes its end, and the read ends.
    close(ready[1]);
    char done = 0;
    EXPECT_EQ(read(ready[0], &done, 1), 1);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
}

// A named pipe without a writer would block opening and reading for ever;
// the test program would hang here if it were opened as a file.
TEST(OpenForReading, RefusesAnythingButARegularFileWithoutWaiting) {
    TempDir dir;
    mkfifo((dir / "pipe").c_str(), 0600);
    fs::create_directory(dir / "folder");
    const std::string notRegular = ": это не обычный файл (папка, канал или устройство)";
    EXPECT_EQ(FailureOf([&] { OpenForReading(dir / "pipe", "bad"); }),
              "bad\n" + (dir / "pipe") + notRegular);
    EXPECT_EQ(FailureOf([&] { OpenForReading(dir / "folder", "bad"); }),
              "bad\n" + (dir / "folder") + notRegular);
    EXPECT_EQ(FailureOf([&] { OpenForReading("/dev/zero", "bad"); }),
              "bad\n/dev/zero" + notRegular);
    EXPECT_EQ(FailureOf([&] { OpenForReading(dir / "none", "bad"); }), "bad");
    EXPECT_EQ(FailureOf([&] { OpenForReading(std::string("a\0b", 3), "bad"); }), "bad");
}

TEST(OpenForReading, ReadsARegularFileThroughALinkAndGivesItsSize) {
    TempDir dir;
    WriteBytes(dir / "a", kOld);
    fs::create_symlink(dir / "a", dir / "link");
    std::uint64_t size = 0;
    const FileHandle file = OpenForReading(dir / "link", "bad", &size);
    EXPECT_EQ(size, 3u);
    char bytes[4] = {};
    EXPECT_EQ(std::fread(bytes, 1, 4, file.get()), 3u);
    EXPECT_STREQ(bytes, "old");
}

TEST(ReplacingFile, WithoutACommitLeavesTheTargetAndNoPartialFile) {
    TempDir dir;
    WriteBytes(dir / "a", kOld);
    {
        ReplacingFile out(dir / "a", "bad");
        std::fputs("new", out.File());
    }
    EXPECT_EQ(FileBytes(dir / "a"), kOld);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a"}));
    ReplacingFile out(dir / "a", "bad");
    std::fputs("new", out.File());
    out.Commit();
    EXPECT_EQ(FileText(dir / "a"), "new");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a"}));
}

// The new files of saves of "a" killed before their commit are removed by the
// next save of "a", and so is a link at such a name; names that only look
// like theirs, a folder, and the new file of a save of "a" still running (as
// another console would run it) are kept, and that save still commits.
TEST(ReplacingFile, ASaveRemovesTheNewFilesOfKilledSavesOfItsTarget) {
    TempDir dir;
    WriteBytes(dir / "a", kOld);
    auto running = std::make_unique<ReplacingFile>(dir / "a", "bad");
    std::fputs("running", running->File());
    const std::vector<std::string> abandoned = {"a.tamr-partial-3", "a.tamr-partial-7"};
    const std::vector<std::string> lookAlikes = {"a.Xy09zQ",         "a.tamr-partial-8",
                                                 "a.tamr-partial-x", "aa.tamr-partial",
                                                 "b.tamr-partial",   "a.tamr-partial.b"};
    for (const std::string& name : abandoned) WriteBytes(dir / name, kOld);
    for (const std::string& name : lookAlikes) WriteBytes(dir / name, kOld);
    fs::create_directory(dir / "a.tamr-partial-1");
    fs::create_symlink(dir / "b.tamr-partial", dir / "a.tamr-partial-2");
    {
        ReplacingFile out(dir / "a", "bad");
        std::fputs("new", out.File());
        out.Commit();
    }
    EXPECT_EQ(FileText(dir / "a"), "new");
    std::vector<std::string> kept = lookAlikes;
    kept.insert(kept.end(), {"a", "a.tamr-partial-1", fs::path(running->PartialName()).filename()});
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(dir.Entries(), kept);
    running->Commit();
    running.reset();
    EXPECT_EQ(FileText(dir / "a"), "running");
    for (const std::string& name : lookAlikes) EXPECT_EQ(FileBytes(dir / name), kOld) << name;
}

// A save killed with SIGKILL while it writes leaves its new file; the next
// save removes it, also where the new file's name is shortened.
TEST(ReplacingFileSave, TheNewFileOfASaveKilledWhileItWritesGoesWithTheNextSave) {
    for (const std::string& name : {std::string("a"), CyrillicName(250)}) {
        SCOPED_TRACE(name.size());
        TempDir dir;
        const std::string target = dir.Path() + "/" + name;
        WriteBytes(Cp1251ToUtf8(target), kOld);
        KillASaveWhileItWrites(target);
        ASSERT_EQ(dir.Entries().size(), 2u);
        ReplacingFile out(target, "bad");
        std::fputs("new", out.File());
        out.Commit();
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{Cp1251ToUtf8(name)}));
        EXPECT_EQ(FileText(Cp1251ToUtf8(target)), "new");
    }
}

// On a full disk both ways of writing fail at the commit, the earlier file
// stays as it was and nothing is left beside it.
TEST(ReplacingFile, AFullDiskFailsTheSaveAndKeepsTheEarlierFile) {
    FullFolder folder;
    if (!folder.Ready()) GTEST_SKIP() << folder.Why();
    WriteBytes(folder / "a", kOld);
    folder.Fill();
    const std::string large(64 * 1024, 'n');
    EXPECT_EQ(FailureOf([&] {
                  ReplacingFile out(folder / "a", "bad");
                  std::fwrite(large.data(), 1, large.size(), out.File());
                  out.Commit();
              }),
              "bad\nна диске нет места");
    EXPECT_EQ(FailureOf([&] {
                  SaveByReplacing(folder / "a",
                                  [&](Serializer& stream) { stream.WriteString(large); });
              }),
              "сериализации провалилась. Опять эти бракоделы из майкрософт...\nна диске нет места");
    EXPECT_EQ(FileBytes(folder / "a"), kOld);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a"}));
}

// A hard link or a symbolic link at a slot name is never written through:
// the name goes, the file it reaches stays as it was. A file a killed save
// left goes too; a folder stays with what it holds, and the save takes the
// next free name. Every case leaves nothing beside the target.
TEST(ReplacingFileSave, NeverWritesThroughWhatStandsAtASlotName) {
    enum Kind { kLeftover, kHardLink, kSymlink, kFolder };
    for (const Writer& writer : kWriters) {
        for (int slot = 0; slot < 8; ++slot) {
            for (const Kind kind : {kLeftover, kHardLink, kSymlink, kFolder}) {
                SCOPED_TRACE(std::string(writer.name) + " slot " + std::to_string(slot) + " kind " +
                             std::to_string(kind));
                TempDir dir;
                WriteBytes(dir / "list", kOld);
                WriteBytes(dir / "thesis.txt", kOld);
                const std::string slotName =
                    "list.tamr-partial" + (slot > 0 ? "-" + std::to_string(slot) : "");
                std::vector<std::string> kept = {"list", "thesis.txt"};
                switch (kind) {
                    case kLeftover:
                        WriteBytes(dir / slotName, kOld);
                        break;
                    case kHardLink:
                        fs::create_hard_link(dir / "thesis.txt", dir / slotName);
                        break;
                    case kSymlink:
                        fs::create_symlink(dir / "thesis.txt", dir / slotName);
                        break;
                    case kFolder:
                        fs::create_directory(dir / slotName);
                        WriteBytes(dir / (slotName + "/inside"), kOld);
                        kept.push_back(slotName);
                        break;
                }
                writer.save(dir / "list", "new");
                EXPECT_EQ(FileText(dir / "list"), "new");
                EXPECT_EQ(FileBytes(dir / "thesis.txt"), kOld);
                std::sort(kept.begin(), kept.end());
                EXPECT_EQ(dir.Entries(), kept);
                if (kind == kFolder) {
                    EXPECT_EQ(FileBytes(dir / (slotName + "/inside")), kOld);
                }
            }
        }
    }
}

// Every name up to the folder's limit of 255 bytes saves, ASCII and
// Cyrillic (two bytes a letter on the file system): the new file's name is
// shortened where the target's name and its suffix would pass the limit.
TEST(ReplacingFileSave, EveryNameTheFolderAllowsSaves) {
    for (const Writer& writer : kWriters) {
        for (std::size_t bytes = 240; bytes <= 255; ++bytes) {
            for (const std::string& name : {std::string(bytes, 'a'), CyrillicName(bytes)}) {
                SCOPED_TRACE(std::string(writer.name) + " " + std::to_string(bytes) + " bytes " +
                             (name[0] == 'a' ? "ASCII" : "Cyrillic"));
                TempDir dir;
                writer.save(dir.Path() + "/" + name, "new");
                EXPECT_EQ(dir.Entries(), (std::vector<std::string>{Cp1251ToUtf8(name)}));
                EXPECT_EQ(FileText(dir.Path() + "/" + Cp1251ToUtf8(name)), "new");
            }
        }
    }
    // Two long names alike up to where the new files' names are cut get new
    // files of their own, and both saves commit.
    TempDir dir;
    const std::string first = dir.Path() + "/" + std::string(254, 'a') + "1";
    const std::string second = dir.Path() + "/" + std::string(254, 'a') + "2";
    ReplacingFile one(first, "bad");
    ReplacingFile two(second, "bad");
    EXPECT_NE(one.PartialName(), two.PartialName());
    std::fputs("one", one.File());
    std::fputs("two", two.File());
    one.Commit();
    two.Commit();
    EXPECT_EQ(FileText(first), "one");
    EXPECT_EQ(FileText(second), "two");
}

// A save that fails says why on a second line, keeps the earlier file and
// leaves nothing of its own.
TEST(ReplacingFileSave, AFailedSaveSaysWhyOnASecondLine) {
    TempDir dir;
    fs::create_directory(dir / "folder");
    WriteBytes(dir / "full", kOld);
    for (int slot = 0; slot < 8; ++slot)
        fs::create_directory(dir /
                             ("full.tamr-partial" + (slot > 0 ? "-" + std::to_string(slot) : "")));
    const std::vector<std::string> before = dir.Entries();
    struct Case {
        std::string path;
        std::string reason;
    };
    std::vector<Case> cases = {
        {dir / "missing/a", "нет такой папки"},
        {dir / "folder", dir / "folder" + ": это не обычный файл (папка, канал или устройство)"},
        {dir / std::string(256, 'a'), "имя файла длиннее, чем позволяет папка"},
        {dir / CyrillicName(256), "имя файла длиннее, чем позволяет папка"},
        {dir / "full",
         "все имена для нового файла рядом с ним заняты: папками или другими сохранениями"},
    };
    FullFolder readOnly;
    if (readOnly.Ready() && readOnly.MakeReadOnly())
        cases.push_back({readOnly / "a", "файловая система только для чтения"});
    for (const Case& c : cases) {
        EXPECT_EQ(FailureOf([&] { kWriters[0].save(c.path, "new"); }), "bad\n" + c.reason);
        EXPECT_EQ(FailureOf([&] { kWriters[1].save(c.path, "new"); }), c.path + "\n" + c.reason);
    }
    EXPECT_EQ(dir.Entries(), before);
    EXPECT_EQ(FileBytes(dir / "full"), kOld);
}

// Two saves of one target at once: with locks each has a new file of its
// own and both commit. Where locks fail, the later save removes the earlier
// one's file as a leftover; the earlier fails at its commit, says so, and
// the target holds the later save's whole file.
TEST(ReplacingFileSave, TwoSavesOfOneTargetAtOnce) {
    TempDir dir;
    WriteBytes(dir / "a", kOld);
    auto first = std::make_unique<ReplacingFile>(dir / "a", "bad");
    std::fputs("first", first->File());
    ReplacingFile second(dir / "a", "bad");
    std::fputs("second", second.File());
    if (LocksFail()) {
        EXPECT_EQ(FailureOf([&] { first->Commit(); }),
                  "bad\nновый файл убрало другое сохранение того же файла");
    } else {
        first->Commit();
    }
    first.reset();
    second.Commit();
    EXPECT_EQ(FileText(dir / "a"), "second");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a"}));
}

// The run below has flock fail as the preloaded stand-in makes it; every
// other run has it work.
TEST(ReplacingFileSave, LocksFailOnlyWhereThisRunSaysSo) {
    TempDir dir;
    WriteBytes(dir / "a", kOld);
    const int descriptor = open((dir / "a").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    const int locked = flock(descriptor, LOCK_EX | LOCK_NB);
    const int error = errno;
    close(descriptor);
    if (LocksFail()) {
        EXPECT_EQ(locked, -1);
        EXPECT_EQ(error, ENOLCK);
    } else {
        EXPECT_EQ(locked, 0);
    }
}

// Where flock fails (NFS without its lock service, some FUSE and SMB
// mounts), every save still saves and leaves nothing behind: the save tests
// run again in a second run of this program with a flock that always fails.
TEST(ReplacingFile, SavesWhereLocksFail) {
    if (LocksFail()) GTEST_SKIP() << "this is the run with failing locks";
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::strncmp(*variable, "ASAN_OPTIONS=", 13) != 0) variables.emplace_back(*variable);
    // The sanitizers' runtime would refuse a preloaded library before it.
    const char* asan = std::getenv("ASAN_OPTIONS");
    variables.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                        ":verify_asan_link_order=0");
    variables.push_back(std::string("LD_PRELOAD=") + TAMR_FAILING_FLOCK);
    variables.push_back("TAMR_LOCKS_FAIL=1");
    std::vector<char*> environment;
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=ReplacingFileSave.*";
    char* arguments[] = {program.data(), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environment.data()),
              0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the run with failing locks failed";
}

}  // namespace

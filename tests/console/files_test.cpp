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
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../speech/temp_dir.h"
#include "console/list_file.h"
#include "platform/cp1251.h"
#include "support/failure_of.h"
#include "support/file_faults.h"
#include "support/full_folder.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> kOld = {'o', 'l', 'd'};

// Whether this run of the program has a flock that always fails preloaded
// (ReplacingFile.SavesWhereLocksFail starts it).
bool LocksFail() { return std::getenv("TAMR_FAIL_FLOCK") != nullptr; }

// The name of a save's new file in slot `slot` beside `target`.
std::string SlotName(const std::string& target, int slot) {
    std::string name = target + ".tamr-partial";
    if (slot > 0) {
        name += '-';
        name += std::to_string(slot);
    }
    return name;
}

// Dates the file back by two hours: a leftover that even a save where locks
// fail takes for one.
void MakeOld(const std::string& path) {
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    const timespec times[2] = {{status.st_atim.tv_sec - 7200, 0},
                               {status.st_mtim.tv_sec - 7200, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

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
    EXPECT_EQ(FailureOf([&] { OpenForReading(dir / "none", "bad"); }), "bad\nнет такого файла");
    EXPECT_EQ(FailureOf([&] { OpenForReading(std::string("a\0b", 3), "bad"); }),
              "bad\nв имени файла нулевой байт");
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
        if (LocksFail()) {
            for (const std::string& entry : dir.Entries())
                if (entry != Cp1251ToUtf8(name)) MakeOld(dir / entry);
        }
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
                const std::string slotName = SlotName("list", slot);
                std::vector<std::string> kept = {"list", "thesis.txt"};
                switch (kind) {
                    case kLeftover:
                        WriteBytes(dir / slotName, kOld);
                        if (LocksFail()) MakeOld(dir / slotName);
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
    // Some 4,400 bytes in names of 9.
    std::string longPath = "abcdefghi";
    for (int i = 0; i < 440; ++i) longPath += "/abcdefghi";
    TempDir dir;
    fs::create_directory(dir / "folder");
    WriteBytes(dir / "full", kOld);
    for (int slot = 0; slot < 8; ++slot) fs::create_directory(dir / SlotName("full", slot));
    WriteBytes(dir / "afile", kOld);
    const std::vector<std::string> before = dir.Entries();
    struct Case {
        std::string path;
        std::string reason;
    };
    std::vector<Case> cases = {
        {dir / "missing/a", "нет такой папки"},
        {dir / "afile/x.tsl", "часть пути не папка"},
        {dir / "folder", dir / "folder" + ": это не обычный файл (папка, канал или устройство)"},
        {dir / std::string(256, 'a'), "имя файла длиннее, чем позволяет папка"},
        {dir / CyrillicName(256), "имя файла длиннее, чем позволяет папка"},
        {dir / longPath, "путь к файлу длиннее, чем позволяет система"},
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

// Two saves of one target at once each have a new file of their own, also
// where locks fail, and both commit: the target holds the later commit's
// whole file.
TEST(ReplacingFileSave, TwoSavesOfOneTargetAtOnce) {
    TempDir dir;
    WriteBytes(dir / "a", kOld);
    auto first = std::make_unique<ReplacingFile>(dir / "a", "bad");
    std::fputs("first", first->File());
    ReplacingFile second(dir / "a", "bad");
    std::fputs("second", second.File());
    EXPECT_NE(first->PartialName(), second.PartialName());
    first->Commit();
    EXPECT_EQ(FileText(dir / "a"), "first");
    first.reset();
    second.Commit();
    EXPECT_EQ(FileText(dir / "a"), "second");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a"}));
}

// Where locks fail, a file at a slot name that changed within the hour may be
// the new file of a save another console is running: it stays, and the save
// takes the next name. Once it has stood unchanged for an hour it is a
// leftover and goes with the next save.
TEST(ReplacingFileSave, WhereLocksFailOnlyAnOldFileAtASlotNameGoes) {
    if (!LocksFail())
        GTEST_SKIP() << "with locks, a file nobody holds locked is a leftover at once";
    TempDir dir;
    WriteBytes(dir / "a", kOld);
    WriteBytes(dir / SlotName("a", 0), kOld);
    {
        ReplacingFile out(dir / "a", "bad");
        EXPECT_EQ(out.PartialName(), SlotName(dir / "a", 1));
        std::fputs("new", out.File());
        out.Commit();
    }
    EXPECT_EQ(FileBytes(dir / SlotName("a", 0)), kOld);
    MakeOld(dir / SlotName("a", 0));
    kWriters[1].save(dir / "a", "newer");
    EXPECT_EQ(FileText(dir / "a"), "newer");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a"}));
}

// Where locks fail, files of saves that have not finished at every slot name
// keep the target from being saved: the failure says which files hold the
// names, when they count as left over, and that the user may remove them.
TEST(ReplacingFileSave, WhereLocksFailTheFilesOfUnfinishedSavesAreNamed) {
    if (!LocksFail())
        GTEST_SKIP() << "with locks, a file nobody holds locked is a leftover at once";
    TempDir dir;
    WriteBytes(dir / "a", kOld);
    for (int slot = 0; slot < 8; ++slot) WriteBytes(dir / SlotName("a", slot), kOld);
    const std::string failure = FailureOf([&] { kWriters[0].save(dir / "a", "new"); });
    EXPECT_EQ(
        failure.rfind("bad\nвсе имена для нового файла рядом с ним заняты файлами сохранений, "
                      "которые не закончились (a.tamr-partial и другие рядом с ним): "
                      "файловая система не дает блокировок, поэтому они считаются "
                      "брошенными и уходят со следующим сохранением не раньше ",
                      0),
        0u)
        << failure;
    EXPECT_NE(failure.find("; если этот файл сейчас не сохраняет никто другой, их можно удалить"),
              std::string::npos)
        << failure;
    EXPECT_EQ(FileBytes(dir / "a"), kOld);
    for (int slot = 0; slot < 8; ++slot) MakeOld(dir / SlotName("a", slot));
    kWriters[0].save(dir / "a", "new");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a"}));
}

// The new files that saves of long names left go with the next save: under
// the shortened names of this build and under the full names that builds
// before it gave names of up to 242 bytes.
TEST(ReplacingFileSave, LeftoversOfLongNamesGo) {
    for (std::size_t bytes = 240; bytes <= 255; ++bytes) {
        for (const std::string& name : {std::string(bytes, 'a'), CyrillicName(bytes)}) {
            SCOPED_TRACE(std::to_string(bytes) + " bytes " +
                         (name[0] == 'a' ? "ASCII" : "Cyrillic"));
            TempDir dir;
            const std::string target = dir.Path() + "/" + name;
            const std::string onDisk = Cp1251ToUtf8(name);
            WriteBytes(dir / onDisk, kOld);
            for (int slot = 0; slot < 8; ++slot) {
                const std::string old = SlotName(onDisk, slot);
                if (old.size() > 255) continue;
                WriteBytes(dir / old, kOld);
                if (LocksFail()) MakeOld(dir / old);
            }
            KillASaveWhileItWrites(target);
            for (const std::string& entry : dir.Entries())
                if (LocksFail() && entry != onDisk) MakeOld(dir / entry);
            kWriters[1].save(target, "new");
            EXPECT_EQ(dir.Entries(), (std::vector<std::string>{onDisk}));
            EXPECT_EQ(FileText(dir / onDisk), "new");
        }
    }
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
    if (FileFaultsPreloaded()) GTEST_SKIP() << "this is a run with the preloaded file calls";
    RunTestsPreloaded("ReplacingFileSave.*:SteeredSave.*", {"TAMR_FAIL_FLOCK=1"});
}

// The saves whose file calls a test steers (a failing flush, slow renames, a
// trace of the calls) run in a run of their own, with locks that work.
TEST(ReplacingFile, SavesWithSteeredFileCalls) {
    if (FileFaultsPreloaded()) GTEST_SKIP() << "this is a run with the preloaded file calls";
    RunTestsPreloaded("SteeredSave.*", {});
}

// Sets an environment variable of the preloaded file calls while it lives.
class Steer {
  public:
    Steer(const char* variable, const std::string& value) : variable_(variable) {
        setenv(variable, value.c_str(), 1);
    }
    ~Steer() { unsetenv(variable_); }
    Steer(const Steer&) = delete;
    Steer& operator=(const Steer&) = delete;

  private:
    const char* variable_;
};

class SteeredSave : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!FileFaultsPreloaded())
            GTEST_SKIP()
                << "runs in ReplacingFile.SavesWithSteeredFileCalls and SavesWhereLocksFail";
    }
};

// The lines of the trace file, each without the process number before it.
std::vector<std::string> TracedCalls(const std::string& path) {
    std::vector<std::string> calls;
    for (const std::string& line : TraceLines(path))
        calls.push_back(line.substr(line.find(' ') + 1));
    return calls;
}

// FNV-1a, as the trace gives a renamed file's bytes.
std::string HashOf(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037u;
    for (const char byte : bytes) hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211u;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// A save puts its new file on the disk, then renames it over the target,
// then puts the folder's new name on the disk: both writers, over an old
// file and where there was none.
TEST_F(SteeredSave, FlushesTheNewFileThenRenamesThenFlushesTheFolder) {
    for (const Writer& writer : kWriters) {
        for (const bool old : {true, false}) {
            SCOPED_TRACE(std::string(writer.name) + (old ? " over an old file" : " a new file"));
            TempDir dir, traces;
            if (old) WriteBytes(dir / "a", kOld);
            {
                const Steer trace("TAMR_TRACE", traces / "trace");
                writer.save(dir / "a", "new");
            }
            const std::string folder = fs::canonical(dir.Path());
            EXPECT_EQ(TracedCalls(traces / "trace"),
                      (std::vector<std::string>{
                          "fdatasync " + folder + "/a.tamr-partial",
                          "rename " + folder + "/a.tamr-partial " + folder + "/a " + HashOf("new"),
                          "fsync " + folder}));
        }
    }
}

// A flush that fails (a failing disk, a network file system that loses its
// server) fails the save with the reason; the old file stays byte for byte,
// and a save of a new file leaves nothing.
TEST_F(SteeredSave, AFailedFlushFailsTheSaveAndKeepsTheOldFile) {
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        TempDir dir;
        WriteBytes(dir / "a", kOld);
        const Steer failing("TAMR_FAIL_FSYNC", "1");
        const std::string failure = FailureOf([&] { writer.save(dir / "a", "new"); });
        EXPECT_EQ(failure.substr(failure.find('\n') + 1), "ошибка ввода-вывода");
        EXPECT_NE(failure.find('\n'), std::string::npos);
        FailureOf([&] { writer.save(dir / "b", "new"); });
        EXPECT_EQ(FileBytes(dir / "a"), kOld);
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a"}));
    }
}

// Files saved together, in two folders: every new file is flushed, then
// every file is renamed, then each folder is flushed once, the last one
// renamed into first; the file system is never flushed as a whole. A flush that fails keeps every
// old file and leaves nothing beside them; a folder flush that fails after the renames leaves every
// new file in place and says so.
TEST_F(SteeredSave, FilesSavedTogetherFlushOnceAndStandOrFallTogether) {
    TempDir dir, other, traces;
    const std::vector<std::string> targets = {dir / "a", dir / "b", other / "c"};
    for (const std::string& target : targets) WriteBytes(target, kOld);
    const auto save = [&](const std::string& text) {
        ReplacingFiles group;
        for (const std::string& target : targets)
            std::fputs(text.c_str(), group.Add(target, "bad " + target).File());
        group.Commit();
    };
    {
        const Steer trace("TAMR_TRACE", traces / "trace");
        save("new");
    }
    const std::string d = fs::canonical(dir.Path()), o = fs::canonical(other.Path());
    const std::string hash = HashOf("new");
    EXPECT_EQ(
        TracedCalls(traces / "trace"),
        (std::vector<std::string>{
            "fdatasync " + d + "/a.tamr-partial", "fdatasync " + d + "/b.tamr-partial",
            "fdatasync " + o + "/c.tamr-partial",
            "rename " + d + "/a.tamr-partial " + d + "/a " + hash,
            "rename " + d + "/b.tamr-partial " + d + "/b " + hash,
            "rename " + o + "/c.tamr-partial " + o + "/c " + hash, "fsync " + o, "fsync " + d}));
    {
        const Steer failing("TAMR_FAIL_FSYNC", "1");
        EXPECT_EQ(FailureOf([&] { save("newer"); }), "bad " + targets[0] + "\nошибка ввода-вывода");
    }
    for (const std::string& target : targets) EXPECT_EQ(FileText(target), "new") << target;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(other.Entries(), (std::vector<std::string>{"c"}));
    {
        const Steer failing("TAMR_FAIL_FOLDER_FSYNC", "1");
        // The failure names the last file put in the folder as saved.
        EXPECT_EQ(FailureOf([&] { save("newest"); }),
                  targets[2] +
                      "\nошибка ввода-вывода: сохранено, но папка не записана на диск, и после "
                      "отключения питания сохраненного может не быть");
    }
    for (const std::string& target : targets) EXPECT_EQ(FileText(target), "newest") << target;
}

// A batch of 300 files goes in place in two groups, the first 256 files
// and then the rest. A failure on the way says which file failed (a folder
// flush after the renames names the file as saved, by its path), and
// InPlace() how many files are in place: those before it, in the order
// added, each with its new bytes; every later target keeps its old bytes,
// and no new file is left beside them.
TEST_F(SteeredSave, ABatchFailingOnTheWayLeavesTheFilesBeforeItInPlace) {
    constexpr std::size_t kFiles = 300;
    const auto name = [](std::size_t i) { return std::string("f").append(std::to_string(i)); };
    const struct {
        const char* what;
        const char* variable;
        std::string value;
        std::size_t inPlace;
        std::string failed;  // the name of the file whose failure is thrown
        std::string reason;
        bool saved = false;  // the file is in place: named by its path, not its failure text
    } cases[] = {
        {"the first rename", "TAMR_FAIL_RENAME_TO", name(0), 0, name(0), "ошибка ввода-вывода"},
        {"a middle rename", "TAMR_FAIL_RENAME_TO", name(150), 150, name(150),
         "ошибка ввода-вывода"},
        {"the last rename", "TAMR_FAIL_RENAME_TO", name(299), 299, name(299),
         "ошибка ввода-вывода"},
        {"a flush in the second group", "TAMR_FAIL_FLUSH_OF", name(270) + ".tamr-partial", 256,
         name(270), "ошибка ввода-вывода"},
        {"the folder's flush", "TAMR_FAIL_FOLDER_FSYNC", "1", 256, name(255),
         "ошибка ввода-вывода: сохранено, но папка не записана на диск, и после отключения "
         "питания сохраненного может не быть",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        for (std::size_t i = 0; i < kFiles; ++i) WriteBytes(dir / name(i), kOld);
        ReplacingFiles group;
        const std::string failure = FailureOf([&] {
            const Steer failing(c.variable, c.value);
            for (std::size_t i = 0; i < kFiles; ++i)
                std::fputs("new", group.Add(dir / name(i), "bad " + name(i)).File());
            group.Commit();
        });
        EXPECT_EQ(failure, (c.saved ? dir / c.failed : "bad " + c.failed) + "\n" + c.reason);
        EXPECT_EQ(group.InPlace(), c.inPlace);
        std::size_t newFiles = 0;
        for (std::size_t i = 0; i < kFiles; ++i) {
            const bool isNew = FileText(dir / name(i)) == "new";
            newFiles += isNew;
            EXPECT_EQ(isNew, i < c.inPlace) << name(i);
        }
        EXPECT_EQ(newFiles, c.inPlace);
        EXPECT_EQ(dir.Entries().size(), kFiles);
    }
}

// A folder its user may write but not read cannot be opened to flush: the
// whole file system is flushed instead, after the rename, so the saved file
// still outlives a power loss.
TEST_F(SteeredSave, AFolderThatCannotBeReadIsFlushedWithItsFileSystem) {
    TempDir dir, traces;
    {
        const Steer deny("TAMR_DENY_FOLDER_OPEN", "1");
        const Steer trace("TAMR_TRACE", traces / "trace");
        kWriters[0].save(dir / "a", "new");
        ReplacingFiles group;
        std::fputs("new", group.Add(dir / "b", "bad").File());
        group.Commit();
    }
    const std::string folder = fs::canonical(dir.Path());
    const std::string hash = HashOf("new");
    EXPECT_EQ(TracedCalls(traces / "trace"),
              (std::vector<std::string>{
                  "fdatasync " + folder + "/a.tamr-partial",
                  "rename " + folder + "/a.tamr-partial " + folder + "/a " + hash,
                  "syncfs " + folder + "/a", "fdatasync " + folder + "/b.tamr-partial",
                  "rename " + folder + "/b.tamr-partial " + folder + "/b " + hash,
                  "syncfs " + folder + "/b"}));
}

// A new file that another save removes while its own save waits to rename
// it: the save fails and says so, rather than that the folder is missing.
TEST_F(SteeredSave, ANewFileRemovedBeforeItsRenameFailsTheSaveAndSaysSo) {
    TempDir dir;
    WriteBytes(dir / "a", kOld);
    ReplacingFile out(dir / "a", "bad");
    std::fputs("new", out.File());
    out.Flush();
    const Steer slow("TAMR_SLOW_RENAME_MS", "300");
    std::thread remover([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        unlink(out.PartialName().c_str());
    });
    EXPECT_EQ(FailureOf([&] { out.Commit(); }),
              "bad\nновый файл убрало другое сохранение того же файла");
    remover.join();
    EXPECT_EQ(FileBytes(dir / "a"), kOld);
}

// What writer `writer` saves in round `round`: a line that names them, and
// bytes that follow from it.
std::string RacerContent(int writer, int round) {
    std::string bytes =
        "writer " + std::to_string(writer) + " round " + std::to_string(round) + "\n";
    std::uint32_t state = static_cast<std::uint32_t>(writer * 7919 + round * 104729 + 1);
    bytes.reserve(bytes.size() + 256 * 1024);
    for (int i = 0; i < 256 * 1024; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes.push_back(static_cast<char>(state >> 24));
    }
    return bytes;
}

// Whether `bytes` is the whole content of some writer's round.
bool WholeContent(const std::string& bytes) {
    int writer = 0, round = 0;
    if (std::sscanf(bytes.c_str(), "writer %d round %d", &writer, &round) != 2) return false;
    return bytes == RacerContent(writer, round);
}

// Two and eight saves of one target at once, again and again, while each
// rename waits 20 ms, so that other saves run between a save's last check
// of its new file and its rename: every save commits the file it wrote, its
// own whole bytes are what it puts at the target (the trace gives the bytes
// each rename moved), and a reader of the target never sees a torn file.
TEST_F(SteeredSave, RacingSavesOfOneTargetEachPutTheirOwnWholeFileInPlace) {
    constexpr int kRounds = 8;
    for (const int writers : {2, 8}) {
        SCOPED_TRACE(std::to_string(writers) + " writers");
        TempDir dir, traces;
        const std::string target = dir / "list";
        const std::string first = RacerContent(99, 0);
        WriteBytes(target, std::vector<std::uint8_t>(first.begin(), first.end()));
        std::vector<pid_t> children;
        {
            const Steer slow("TAMR_SLOW_RENAME_MS", "20");
            const Steer trace("TAMR_TRACE", traces / "trace");
            for (int writer = 0; writer < writers; ++writer) {
                const pid_t child = fork();
                if (child == 0) {
                    // The outcome of each round, one line each, for the test.
                    std::FILE* outcomes =
                        std::fopen((traces / ("writer" + std::to_string(writer))).c_str(), "w");
                    for (int round = 0; round < kRounds; ++round) {
                        const std::string bytes = RacerContent(writer, round);
                        try {
                            SaveByReplacing(target, [&](Serializer& stream) {
                                stream.WriteBlock(bytes.data(), bytes.size());
                            });
                            std::fprintf(outcomes, "saved %d %s\n", getpid(),
                                         HashOf(bytes).c_str());
                        } catch (const Failure& failure) {
                            std::fprintf(outcomes, "failed %s\n", failure.what());
                        }
                    }
                    std::fclose(outcomes);
                    _exit(0);
                }
                children.push_back(child);
            }
        }
        // Started once the writers are, as a thread forked away could hold a lock.
        std::atomic<bool> done{false};
        std::atomic<int> reads{0}, torn{0};
        std::thread reader([&] {
            while (!done) {
                const std::string bytes = FileText(target);
                ++reads;
                if (!WholeContent(bytes)) ++torn;
            }
        });
        for (const pid_t child : children) waitpid(child, nullptr, 0);
        done = true;
        reader.join();

        // The bytes each process's renames moved onto the target.
        std::map<std::string, std::multiset<std::string>> renamed;
        for (const std::string& line : TraceLines(traces / "trace")) {
            const std::string pid = line.substr(0, line.find(' '));
            if (line.find(" rename ") != std::string::npos)
                renamed[pid].insert(line.substr(line.rfind(' ') + 1));
        }
        int saved = 0;
        for (int writer = 0; writer < writers; ++writer) {
            for (const std::string& line :
                 TraceLines(traces / ("writer" + std::to_string(writer)))) {
                if (line.rfind("saved ", 0) != 0) {
                    ADD_FAILURE() << "writer " << writer << ": " << Cp1251ToUtf8(line);
                    continue;
                }
                char pid[16] = {}, hash[17] = {};
                ASSERT_EQ(std::sscanf(line.c_str(), "saved %15s %16s", pid, hash), 2);
                renamed.try_emplace(pid);
                EXPECT_EQ(renamed[pid].count(hash), 1u)
                    << "writer " << writer << " saved " << hash << " but renamed other bytes";
                ++saved;
            }
        }
        EXPECT_EQ(saved, writers * kRounds);
        EXPECT_GT(reads.load(), 0);
        EXPECT_EQ(torn.load(), 0) << "of " << reads.load() << " reads";
        EXPECT_TRUE(WholeContent(FileText(target)));
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"list"}));
    }
}

}  // namespace

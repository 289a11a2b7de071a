#include "console/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "console/list_file.h"
#include "support/failure_of.h"
#include "support/full_folder.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> kOld = {'o', 'l', 'd'};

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
// next save of "a"; names that only look like theirs, what is no regular
// file, and the new file of a save of "a" still running (as another console
// would run it) are kept, and that save still commits.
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
    kept.insert(kept.end(), {"a", "a.tamr-partial-1", "a.tamr-partial-2",
                             fs::path(running->PartialName()).filename()});
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(dir.Entries(), kept);
    running->Commit();
    running.reset();
    EXPECT_EQ(FileText(dir / "a"), "running");
    for (const std::string& name : lookAlikes) EXPECT_EQ(FileBytes(dir / name), kOld) << name;
}

// A save killed with SIGKILL while it writes leaves its new file; the next
// save removes it.
TEST(ReplacingFile, TheNewFileOfASaveKilledWhileItWritesGoesWithTheNextSave) {
    TempDir dir;
    WriteBytes(dir / "a", kOld);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        ReplacingFile out(dir / "a", "bad");
        std::fputs("half", out.File());
        std::fflush(out.File());
        const char done = 1;
        if (write(ready[1], &done, 1) == 1) pause();
        _exit(1);
    }
    ASSERT_GT(child, 0);
    char done = 0;
    EXPECT_EQ(read(ready[0], &done, 1), 1);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    ASSERT_EQ(dir.Entries().size(), 2u);
    ReplacingFile out(dir / "a", "bad");
    std::fputs("new", out.File());
    out.Commit();
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(FileText(dir / "a"), "new");
}

// On a full disk both ways of writing fail at the commit, the earlier file
// stays as it was and nothing is left beside it.
TEST(ReplacingFile, AFullDiskFailsTheSaveAndKeepsTheEarlierFile) {
    FullFolder folder;
    if (!folder.Ready()) GTEST_SKIP() << folder.Why();
    WriteBytes(folder / "a", kOld);
    folder.Fill();
    const std::string large(64 * 1024, 'n');
    EXPECT_EQ(FailureText([&] {
                  ReplacingFile out(folder / "a", "bad");
                  std::fwrite(large.data(), 1, large.size(), out.File());
                  out.Commit();
              }),
              "bad");
    EXPECT_EQ(FailureOf([&] {
                  SaveByReplacing(folder / "a",
                                  [&](Serializer& stream) { stream.WriteString(large); });
              }),
              "сериализации провалилась. Опять эти бракоделы из майкрософт...");
    EXPECT_EQ(FileBytes(folder / "a"), kOld);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a"}));
}

}  // namespace

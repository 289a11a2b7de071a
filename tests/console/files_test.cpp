#include "console/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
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

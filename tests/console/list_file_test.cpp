/*
 * Checks SaveByReplacing, which builds a file through a Serializer callback and leaves it at the
 * given path only when the whole write succeeds. The tests look at the bytes on disk, the
 * permission bits and the directory listing, so a leftover partial file, a replaced link or a
 * changed neighbouring file each fail a check. Failures are read back as text through FailureOf
 * and FailureText: the saved path on one line and the reason on the next.
 */
#include "console/list_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

namespace fs = std::filesystem;

// Contents of an earlier file, compared afterwards to show that a refused or failed save left it
// whole.
const std::vector<std::uint8_t> kOld = {'o', 'l', 'd'};

void WriteNew(Serializer& stream) { stream.WriteString("new"); }

// WriteNew's output: a four-byte length of 3, low byte first, then the three characters.
std::vector<std::uint8_t> NewBytes() { return {3, 0, 0, 0, 'n', 'e', 'w'}; }

// Keeps only the permission bits, masking off the file type; if stat fails, the zeroed status
// makes this 0.
mode_t ModeOf(const std::string& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

TEST(SaveByReplacing, WritesANewFileWithTheUsualPermissionsAndNothingBeside) {
    TempDir dir;
    // A fixed mask of 022 makes a fresh file come out at 0644 whatever mask the test runner has,
    // and the old mask is put back right after the save.
    const mode_t mask = umask(022);
    SaveByReplacing(dir / "a.ptl", WriteNew);
    umask(mask);
    EXPECT_EQ(FileBytes(dir / "a.ptl"), NewBytes());
    EXPECT_EQ(ModeOf(dir / "a.ptl"), 0644u);
    // Only a.ptl is listed, so no partial file is left beside it.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.ptl"}));
}

TEST(SaveByReplacing, ReplacesAFileKeepingItsPermissionsAndTheUsersOtherFiles) {
    TempDir dir;
    WriteBytes(dir / "a.ptl", kOld);
    chmod((dir / "a.ptl").c_str(), 0640);
    // A name the save could have chosen for its own partial file.
    WriteBytes(dir / "a.ptl.part", kOld);
    SaveByReplacing(dir / "a.ptl", WriteNew);
    EXPECT_EQ(FileBytes(dir / "a.ptl"), NewBytes());
    EXPECT_EQ(ModeOf(dir / "a.ptl"), 0640u);
    // The user's file at that name keeps its bytes and stays listed, so the save neither reuses
    // nor removes it.
    EXPECT_EQ(FileBytes(dir / "a.ptl.part"), kOld);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.ptl", "a.ptl.part"}));
}

TEST(SaveByReplacing, ALinkKeepsPointingAtTheFileItNames) {
    TempDir dir;
    WriteBytes(dir / "target.ptl", kOld);
    fs::create_symlink(dir / "target.ptl", dir / "link.ptl");
    // The save goes through the link: the target gets the new bytes and the link stays a link
    // rather than being replaced by a regular file.
    SaveByReplacing(dir / "link.ptl", WriteNew);
    EXPECT_TRUE(fs::is_symlink(dir / "link.ptl"));
    EXPECT_EQ(FileBytes(dir / "target.ptl"), NewBytes());
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"link.ptl", "target.ptl"}));
}

TEST(SaveByReplacing, RefusesWhatCannotBeOpenedForWritingAndTouchesNothing) {
    TempDir dir;
    fs::create_directory(dir / "folder");
    mkfifo((dir / "pipe").c_str(), 0600);
    // The reason appended after the path for anything that is not a regular file.
    const std::string notRegular = ": это не обычный файл (папка, канал или устройство)";
    for (const std::string& path : {dir / "folder", dir / "pipe"})
        EXPECT_EQ(FailureOf([&] { SaveByReplacing(path, WriteNew); }),
                  path + "\n" + path + notRegular);
    // A missing parent folder gives the path followed by its own reason line.
    EXPECT_EQ(FailureOf([&] { SaveByReplacing(dir / "none/a.ptl", WriteNew); }),
              dir / "none/a.ptl" + "\nнет такой папки");
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"folder", "pipe"}));
    // A file its owner may not write; the superuser may, as opening would.
    if (geteuid() != 0) {
        WriteBytes(dir / "locked.ptl", kOld);
        chmod((dir / "locked.ptl").c_str(), 0444);
        EXPECT_EQ(FailureOf([&] { SaveByReplacing(dir / "locked.ptl", WriteNew); }),
                  dir / "locked.ptl" + "\nнет права на запись");
        EXPECT_EQ(FileBytes(dir / "locked.ptl"), kOld);
    }
}

TEST(SaveByReplacing, AFailedWriteKeepsTheEarlierFileWhole) {
    TempDir dir;
    WriteBytes(dir / "a.ptl", kOld);
    const auto failing = [](Serializer& stream) {
        stream.WriteString("half");
        throw Failure("a.ptl");
    };
    // The writer throws after part of its output, and the earlier bytes and the lone entry show
    // that this partial output never reached a.ptl.
    EXPECT_EQ(FailureText([&] { SaveByReplacing(dir / "a.ptl", failing); }),
              AsUtf8("сериализации провалилась. Опять эти бракоделы из майкрософт..."));
    EXPECT_EQ(FileBytes(dir / "a.ptl"), kOld);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.ptl"}));
}

// A value that the file's reader would refuse fails the save with the text
// that reader gives, naming the file saved and not the new file beside it.
TEST(SaveByReplacing, AValueItsReaderRefusesFailsWithTheReadersTextAndKeepsTheEarlierFile) {
    TempDir dir;
    WriteBytes(dir / "a.ptl", kOld);
    const auto refused = [](Serializer& stream) {
        stream.WriteString("half");
        // The string takes 4 length bytes plus 4 characters, so the refused float would start at
        // byte 8, the offset the reader's text names.
        stream.WriteFiniteFloat(std::numeric_limits<float>::infinity());
    };
    EXPECT_EQ(FailureText([&] { SaveByReplacing(dir / "a.ptl", refused); }),
              dir / "a.ptl" + AsUtf8("\nбайт 8: значение inf, ожидалось конечное число"));
    EXPECT_EQ(FileBytes(dir / "a.ptl"), kOld);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.ptl"}));
}

}  // namespace

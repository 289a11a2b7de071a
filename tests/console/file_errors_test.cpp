#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "../speech/temp_dir.h"
#include "console/files.h"
#include "console/serializer.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

// Every error that opening, reading, writing, flushing, locking, taking room
// for or renaming a file can give (open(2), read(2), write(2), rename(2),
// fsync(2), fallocate(2), flock(2)), with what a save and a restore say
// for it; `read` is empty where a restore says the same as a save.
TEST(FileErrorReason, EveryErrorOfTheFileCallsHasItsWords) {
    const struct {
        int error;
        std::string write;
        std::string read;
    } cases[] = {
        {EACCES, "нет права на запись", "нет права на чтение"},
        {EPERM, "нет права на запись", "нет права на чтение"},
        {ENOENT, "нет такой папки", "нет такого файла"},
        {EROFS, "файловая система только для чтения", ""},
        {ENAMETOOLONG, "имя файла длиннее, чем позволяет папка", ""},
        {ENOSPC, "на диске нет места", ""},
        {EDQUOT, "на диске нет места", ""},
        {ENOTDIR, "часть пути не папка", ""},
        {ELOOP, "в пути слишком много ссылок", ""},
        {EIO, "ошибка ввода-вывода", ""},
        {EMFILE, "открыто слишком много файлов", ""},
        {ENFILE, "открыто слишком много файлов", ""},
        {EISDIR, "на месте файла папка", ""},
        {ENOTEMPTY, "на месте файла папка, и она не пуста", ""},
        {EEXIST, "файл с таким именем уже есть", ""},
        {EXDEV, "новое имя на другой файловой системе", ""},
        {EBUSY, "файл или папка заняты системой", ""},
        {ETXTBSY, "файл занят: это запущенная программа", ""},
        {EFBIG, "файл больше, чем позволяет файловая система", ""},
        {EOVERFLOW, "файл слишком большой", ""},
        {EMLINK, "слишком много ссылок на файл или в папке", ""},
        {ENXIO, "нет устройства для этого файла", ""},
        {ENODEV, "нет устройства для этого файла", ""},
        {EAGAIN, "файл занят другой программой", ""},
        {EWOULDBLOCK, "файл занят другой программой", ""},
        {EINTR, "операцию прервал сигнал", ""},
        {ENOMEM, "не хватает памяти", ""},
        {ESTALE, "файл на сетевом диске удален или перемещен", ""},
        {ETIMEDOUT, "сетевой диск не ответил вовремя", ""},
        {EINVAL, "файловая система не принимает такое имя или операцию", ""},
        {EOPNOTSUPP, "файловая система не поддерживает эту операцию", ""},
        {ENOSYS, "файловая система не поддерживает эту операцию", ""},
        {ENOLCK, "файловая система не дает блокировок", ""},
        {EBADF, "файл не открыт для этой операции", ""},
        {EFAULT, "неверный адрес памяти", ""},
    };
    const std::string fallback = "системная ошибка";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const std::string write = FileErrorReason(c.error);
        const std::string read = ReadErrorReason(c.error);
        EXPECT_EQ(AsUtf8(write), AsUtf8(c.write));
        EXPECT_EQ(AsUtf8(read), AsUtf8(c.read.empty() ? c.write : c.read));
        EXPECT_EQ(write.find(fallback), std::string::npos);
        EXPECT_EQ(read.find(fallback), std::string::npos);
    }
    // What no file call gives keeps its number.
    EXPECT_EQ(AsUtf8(FileErrorReason(ECHILD)), AsUtf8(fallback + " " + std::to_string(ECHILD)));
    EXPECT_EQ(AsUtf8(ReadErrorReason(ECHILD)), AsUtf8(fallback + " " + std::to_string(ECHILD)));
}

// The calls themselves, failing as the system makes them fail: the caller's
// text, then why.
TEST(FileErrorReason, FailedOpensSayWhyOnTheSecondLine) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    WriteBytes(dir / "file", {'a'});
    // Some 4,400 bytes in names of 9.
    std::string longPath = dir.Path();
    for (int i = 0; i < 440; ++i) longPath += "/abcdefghi";
    const struct {
        const char* name;
        std::function<void()> open;
        std::string failure;
    } cases[] = {
        {"a missing file read", [&] { OpenForReading(dir / "none", "bad"); },
         "bad\nнет такого файла"},
        {"a file under a file read", [&] { OpenForReading(dir / "file/a", "bad"); },
         "bad\nчасть пути не папка"},
        {"a name with a zero byte read", [&] { OpenForReading(std::string("a\0b", 3), "bad"); },
         "bad\nв имени файла нулевой байт"},
        {"a file in a missing folder read", [&] { OpenForReading(dir / "nodir/a", "bad"); },
         "bad\nнет такой папки"},
        {"a name longer than its folder takes read",
         [&] { OpenForReading(dir / std::string(256, 'a'), "bad"); },
         "bad\nимя файла длиннее, чем позволяет папка"},
        {"a file in a folder whose name is longer than its folder takes read",
         [&] { OpenForReading(dir / (std::string(256, 'a') + "/x"), "bad"); },
         "bad\nимя папки в пути длиннее, чем позволяет файловая система"},
        {"a path longer than the system takes read", [&] { OpenForReading(longPath, "bad"); },
         "bad\nпуть к файлу длиннее, чем позволяет система"},
        {"a stream written into a path longer than the system takes",
         [&] { Serializer(longPath, true); },
         longPath + "\nпуть к файлу длиннее, чем позволяет система"},
        {"a stream read from a missing file", [&] { Serializer(dir / "none", false); },
         dir / "none" + "\nнет такого файла"},
        {"a stream written onto a folder", [&] { Serializer(dir / "folder", true); },
         dir / "folder" + "\nна месте файла папка"},
    };
    for (const auto& c : cases) EXPECT_EQ(AsUtf8(FailureOf(c.open)), AsUtf8(c.failure)) << c.name;
}

}  // namespace

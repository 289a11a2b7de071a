#include "console/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <set>
#include <string_view>
#include <system_error>

#include "console/failure.h"
#include "platform/cp1251.h"

namespace {

// The permissions a newly created file gets under the process's mask.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The new file of a save is named after its target with one of these
// suffixes; a save takes the first slot that no other running save holds.
constexpr const char* kPartialSuffix = ".tamr-partial";
constexpr int kPartialSlots = 8;
// The longest suffix, ".tamr-partial-7".
constexpr std::size_t kLongestSuffix = 15;
// The hash that marks a shortened name, in hexadecimal digits.
constexpr std::size_t kHashDigits = 16;
// Where the file system refuses locks, a running save cannot be told from a
// killed one's leftover but by its writes: a file at a slot name that has not
// changed for this long counts as a leftover.
constexpr std::chrono::seconds kLeftoverAge{3600};

constexpr const char* kNotRegular = ": это не обычный файл (папка, канал или устройство)";
constexpr const char* kZeroInName = "в имени файла нулевой байт";
constexpr const char* kNoFreeSlot =
    "все имена для нового файла рядом с ним заняты: папками или другими сохранениями";
constexpr const char* kInPlaceNotOnDisk =
    ": сохранено, но папка не записана на диск, и после отключения питания сохраненного может "
    "не быть";
constexpr const char* kTakenByAnother = "новый файл убрало другое сохранение того же файла";
constexpr const char* kNotAllWritten = "не все байты дошли до файла";

// The folder's limit on the length of a name, in bytes.
std::size_t NameLimit(const std::filesystem::path& folder) {
    const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

// What the slot names beside `target` begin with: the target itself where
// the longest of them fits the folder's limit on names. Otherwise the start
// of the target's name, cut before a character, and a hash of the whole
// name, so that every save of the target finds the same names.
std::string PartialStem(const std::filesystem::path& target, std::size_t limit) {
    const std::string name = target.filename().string();
    if (name.size() + kLongestSuffix <= limit) return target.string();
    std::size_t keep = limit > kLongestSuffix + 1 + kHashDigits
                           ? std::min(name.size(), limit - kLongestSuffix - 1 - kHashDigits)
                           : 0;
    // A UTF-8 character is not split: its later bytes are 10xxxxxx.
    while (keep > 0 && keep < name.size() &&
           (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a
    for (const char ch : name) hash = (hash ^ static_cast<unsigned char>(ch)) * 1099511628211u;
    char digits[kHashDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return (target.parent_path() / (name.substr(0, keep) + "." + digits)).string();
}

std::string PartialSlotName(const std::string& stem, int slot) {
    std::string name = stem + kPartialSuffix;
    if (slot > 0) {
        name += '-';
        name += std::to_string(slot);
    }
    return name;
}

// Why a write into the file open as `descriptor` failed, when the stream
// has dropped the error: mostly a full disk.
std::string WriteFailureReason(int descriptor) {
    struct statvfs disk {};
    if (fstatvfs(descriptor, &disk) == 0 && disk.f_bavail == 0) return FileErrorReason(ENOSPC);
    return kNotAllWritten;
}

// Whether the file whose status is `entry` has stood unchanged long enough
// to be a killed save's leftover.
bool Abandoned(const struct stat& entry) {
    return std::time(nullptr) - entry.st_mtim.tv_sec > kLeftoverAge.count();
}

// Whether `name` still gives the file open as `descriptor`.
bool Names(const std::string& name, int descriptor) {
    struct stat held {
    }, named{};
    return fstat(descriptor, &held) == 0 && lstat(name.c_str(), &named) == 0 &&
           named.st_ino == held.st_ino && named.st_dev == held.st_dev;
}

// Locks the file open as `descriptor` for a save; false when a running save
// holds it. Where the file system refuses locks, `locks` turns false and the
// file counts as free.
bool LockForASave(int descriptor, bool& locks) {
    if (!locks || flock(descriptor, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK) return false;
    locks = false;
    return true;
}

// What keeps the slot names of a target from a new save where locks fail:
// files at them that changed within kLeftoverAge, which may be the new files
// of saves running in other consoles or left by saves that did not finish.
struct UnfinishedSaves {
    std::string first;       // the first such file's name
    std::time_t newest = 0;  // when the last of them changed
    void Add(const std::string& name, std::time_t changed) {
        if (first.empty()) first = name;
        newest = std::max(newest, changed);
    }
};

// Frees the slot `name` of what a killed save left there: a file of this
// user that no running save holds locked, or a link (the file it reaches
// stays). A folder, another user's file and anything else are kept. Where
// the file system refuses locks, `locks` turns false, and a file counts as a
// running save's until it has stood unchanged for kLeftoverAge (it is noted
// in `unfinished`); a hard link (a save's new file has one name) goes at
// once. Whether the name is free; `error` keeps why the name could not be
// looked at or removed.
bool ClearSlot(const std::string& name, bool& locks, int& error, UnfinishedSaves& unfinished) {
    struct stat entry {};
    if (lstat(name.c_str(), &entry) != 0) {
        if (errno == ENOENT) return true;
        error = errno;
        return false;
    }
    if (S_ISREG(entry.st_mode) && entry.st_uid == geteuid()) {
        const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        int descriptor = open(name.c_str(), O_RDONLY | flags);
        if (descriptor < 0 && errno == EACCES) descriptor = open(name.c_str(), O_WRONLY | flags);
        if (descriptor < 0) return false;
        bool held = !LockForASave(descriptor, locks);
        if (!locks) {
            held = entry.st_nlink == 1 && !Abandoned(entry);
            if (held) unfinished.Add(name, entry.st_mtim.tv_sec);
        }
        // Held locked, the file is removed only while the name gives it.
        bool freed = false;
        if (!held && Names(name, descriptor)) {
            freed = unlink(name.c_str()) == 0;
            if (!freed) error = errno;
        }
        close(descriptor);
        return freed;
    }
    if (!S_ISLNK(entry.st_mode)) return false;
    if (unlink(name.c_str()) == 0) return true;
    error = errno;
    return false;
}

// Makes the new file at the free name `name`, afresh and locked; -1 when
// it cannot be made (`error` says why) or another save took it meanwhile.
int CreateSlot(const std::string& name, bool& locks, int& error) {
    const int descriptor =
        open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        error = errno;
        return -1;
    }
    // Another save may hold it for a leftover and remove it; one that took
    // it for a leftover before the lock has removed it.
    const bool mine = LockForASave(descriptor, locks);
    if (mine && Names(name, descriptor)) return descriptor;
    close(descriptor);
    return -1;
}

// Why no slot was free where locks fail and files of unfinished saves hold
// the names: which files, when the last of them counts as a leftover and
// goes with the next save, and that the user may remove them.
std::string UnfinishedSavesReason(const UnfinishedSaves& unfinished) {
    const std::time_t gone = unfinished.newest + kLeftoverAge.count() + 1;
    std::tm local{};
    localtime_r(&gone, &local);
    char when[32];
    std::strftime(when, sizeof when, "%d.%m.%Y %H:%M:%S", &local);
    return "все имена для нового файла рядом с ним заняты файлами сохранений, которые не "
           "закончились (" +
           Utf8ToCp1251(std::filesystem::path(unfinished.first).filename().string()) +
           " и другие рядом с ним): файловая система не дает блокировок, поэтому они считаются "
           "брошенными и уходят со следующим сохранением не раньше " +
           when + "; если этот файл сейчас не сохраняет никто другой, их можно удалить";
}

// Takes the first free slot of `target`'s new files for a save and removes
// the files of the later slots that no running save holds: what saves of
// the same target left when they were killed before their commit, also
// under the names that builds before the shortened names gave them. A save
// holds the lock on its new file until it has been renamed or removed, so
// the file of a save another console is running is kept.
int TakePartialSlot(const std::filesystem::path& target, std::string& name, std::string& reason) {
    const std::size_t limit = NameLimit(target.parent_path());
    const std::string stem = PartialStem(target, limit);
    bool locks = true;
    int error = 0;
    int taken = -1;
    UnfinishedSaves unfinished;
    for (int slot = 0; slot < kPartialSlots; ++slot) {
        const std::string slotName = PartialSlotName(stem, slot);
        if (!ClearSlot(slotName, locks, error, unfinished) || taken >= 0) continue;
        taken = CreateSlot(slotName, locks, error);
        if (taken >= 0) name = slotName;
    }
    for (int slot = 0; stem != target.string() && slot < kPartialSlots; ++slot) {
        const std::filesystem::path old = PartialSlotName(target.string(), slot);
        int ignored = 0;
        UnfinishedSaves alsoIgnored;
        if (old.filename().string().size() <= limit) ClearSlot(old, locks, ignored, alsoIgnored);
    }
    if (taken < 0)
        reason = error != 0                  ? FileErrorReason(error, target.string())
                 : !unfinished.first.empty() ? UnfinishedSavesReason(unfinished)
                                             : kNoFreeSlot;
    return taken;
}

// Flushes what the folder holds (the names in it) to the disk; 0 or why it
// failed. A folder its user may not read cannot be opened to flush: then
// the whole file system is flushed, through `inside`, a descriptor of a
// file in it. A file system that keeps no folder to flush leaves nothing
// to do.
int FlushFolder(const std::string& folder, int inside) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return syncfs(inside) == 0 ? 0 : errno;
    const int error = fsync(descriptor) == 0 || errno == EINVAL || errno == EBADF ? 0 : errno;
    close(descriptor);
    return error;
}

// A group of saves holds a descriptor for each of its files until all are
// in place: the process may open as many files as the system lets it.
void AllowManyOpenFiles() {
    static const bool raised = [] {
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return false;
        limit.rlim_cur = limit.rlim_max;
        return setrlimit(RLIMIT_NOFILE, &limit) == 0;
    }();
    (void)raised;
}

// Descriptors a group leaves free beside those its written files hold: the
// file being written has two while it is written, an old new file or the
// folder is opened to be cleared or flushed, and the rest of the program
// may open a few meanwhile.
constexpr std::size_t kSpareDescriptors = 8;

// How many more descriptors the process may open, counted up to `enough`;
// SIZE_MAX when the process has no limit. Each number below the limit is
// asked whether it is open, the lowest first, which needs no /proc and stops
// once enough free ones are found.
std::size_t FreeDescriptors(std::size_t enough) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
    const int below = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, INT_MAX));
    std::size_t free = 0;
    for (int descriptor = 0; descriptor < below && free < enough; ++descriptor)
        if (fcntl(descriptor, F_GETFD) < 0 && errno == EBADF) ++free;
    return free;
}

// Why a call on `path` failed with ENAMETOOLONG: a part of it longer than
// its folder takes a name (the file's own name, or a folder's on the way),
// or else the whole path longer than the system takes.
std::string NameTooLongReason(const std::filesystem::path& path) {
    const std::filesystem::path parts = path.relative_path();
    std::filesystem::path folder = path.is_absolute() ? "/" : ".";
    for (auto part = parts.begin(); part != parts.end(); ++part) {
        if (part->native().size() > NameLimit(folder))
            return std::next(part) == parts.end()
                       ? "имя файла длиннее, чем позволяет папка"
                       : "имя папки в пути длиннее, чем позволяет файловая система";
        folder /= *part;
    }
    return "путь к файлу длиннее, чем позволяет система";
}

// Whether the folder that `path` names its file in is missing.
bool FolderMissing(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    struct stat status {};
    return stat(folder.empty() ? "." : folder.c_str(), &status) != 0 && errno == ENOENT;
}

}  // namespace

FileHandle OpenForReading(const std::string& path, const std::string& failure,
                          std::uint64_t* size) {
    // A zero byte (possible in a path read from a file) would cut the name
    // short and open another file.
    if (path.find('\0') != std::string::npos) throw FileFailure(failure, kZeroInName);
    // O_NONBLOCK: opening a pipe does not wait for a writer; "e" and
    // O_CLOEXEC: the descriptor is not inherited by programs the console starts.
    const std::string name = Cp1251ToUtf8(path);
    const int descriptor = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) throw FileFailure(failure, ReadErrorReason(errno, name));
    const auto fail = [&](const std::string& reason) {
        close(descriptor);
        throw FileFailure(failure, reason);
    };
    struct stat status {};
    if (fstat(descriptor, &status) != 0) fail(ReadErrorReason(errno));
    if (!S_ISREG(status.st_mode)) fail(path + kNotRegular);
    // Reads of a regular file block as usual.
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)
        fail(ReadErrorReason(errno));
    std::FILE* file = fdopen(descriptor, "rbe");
    if (file == nullptr) fail(ReadErrorReason(errno));
    if (size != nullptr) *size = static_cast<std::uint64_t>(status.st_size);
    return FileHandle(file);
}

// Every error that opening, reading, writing, flushing, locking, taking room
// for or renaming a file can give has its words; "системная ошибка" is left
// for what none of these calls is documented to return.
std::string FileErrorReason(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "нет права на запись";
        case EROFS:
            return "файловая система только для чтения";
        case ENAMETOOLONG:
            return "имя файла длиннее, чем позволяет папка";
        case ENOSPC:
        case EDQUOT:
            return "на диске нет места";
        case ENOENT:
            return "нет такой папки";
        case ENOTDIR:
            return "часть пути не папка";
        case ELOOP:
            return "в пути слишком много ссылок";
        case EIO:
            return "ошибка ввода-вывода";
        case EMFILE:
        case ENFILE:
            return "открыто слишком много файлов";
        case EISDIR:
            return "на месте файла папка";
        case ENOTEMPTY:
            return "на месте файла папка, и она не пуста";
        case EEXIST:
            return "файл с таким именем уже есть";
        case EXDEV:
            return "новое имя на другой файловой системе";
        case EBUSY:
            return "файл или папка заняты системой";
        case ETXTBSY:
            return "файл занят: это запущенная программа";
        case EFBIG:
            return "файл больше, чем позволяет файловая система";
        case EOVERFLOW:
            return "файл слишком большой";
        case EMLINK:
            return "слишком много ссылок на файл или в папке";
        case ENXIO:
        case ENODEV:
            return "нет устройства для этого файла";
        case EAGAIN:
            return "файл занят другой программой";
        case EINTR:
            return "операцию прервал сигнал";
        case ENOMEM:
            return "не хватает памяти";
        case ESTALE:
            return "файл на сетевом диске удален или перемещен";
        case ETIMEDOUT:
            return "сетевой диск не ответил вовремя";
        case EINVAL:
            return "файловая система не принимает такое имя или операцию";
        case EOPNOTSUPP:
        case ENOSYS:
            return "файловая система не поддерживает эту операцию";
        case ENOLCK:
            return "файловая система не дает блокировок";
        case EBADF:
            return "файл не открыт для этой операции";
        case EFAULT:
            return "неверный адрес памяти";
        default:
            return "системная ошибка " + std::to_string(error);
    }
}

std::string ReadErrorReason(int error) {
    switch (error) {
        case ENOENT:
            return "нет такого файла";
        case EACCES:
        case EPERM:
            return "нет права на чтение";
        default:
            return FileErrorReason(error);
    }
}

std::string FileErrorReason(int error, const std::string& path) {
    return error == ENAMETOOLONG ? NameTooLongReason(path) : FileErrorReason(error);
}

std::string ReadErrorReason(int error, const std::string& path) {
    if (error == ENOENT && FolderMissing(path)) return FileErrorReason(ENOENT);
    return error == ENAMETOOLONG ? FileErrorReason(error, path) : ReadErrorReason(error);
}

std::string ReplacedFile(const std::string& path, int& error) {
    namespace fs = std::filesystem;
    std::error_code why;
    // Absolute, so that the folder to flush after the rename is named too.
    fs::path target = fs::absolute(fs::path(Cp1251ToUtf8(path)), why);
    if (!why) target = fs::weakly_canonical(target, why);
    error = why.value();
    return target.string();
}

ReplacingFile::ReplacingFile(const std::string& path, std::string failure)
    : failure_(std::move(failure)), path_(path) {
    namespace fs = std::filesystem;
    if (path.empty()) Fail("имя файла не задано");
    if (path.find('\0') != std::string::npos) Fail("в имени файла нулевой байт");
    int why = 0;
    target_ = ReplacedFile(path, why);
    if (why != 0) Fail(FileErrorReason(why, Cp1251ToUtf8(path)));
    const fs::path target = target_;
    // Only what opening the path for writing would allow is replaced.
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    const bool exists = fs::exists(status);
    if (exists && !fs::is_regular_file(status)) Fail(path + kNotRegular);
    if (exists && access(target_.c_str(), W_OK) != 0) Fail(FileErrorReason(errno, target_));

    // A name of its own beside the target, locked until the new file has been
    // renamed or removed, so that the file is never seen unlocked while it
    // is needed.
    std::string reason;
    lock_ = TakePartialSlot(target, partial_, reason);
    if (lock_ < 0) Fail(reason);
    partialName_ = Utf8ToCp1251(partial_);
    const mode_t mode =
        exists ? static_cast<mode_t>(status.permissions() & fs::perms::mask) : NewFileMode();
    const int descriptor = fchmod(lock_, mode) == 0 ? fcntl(lock_, F_DUPFD_CLOEXEC, 0) : -1;
    if (descriptor >= 0) file_ = fdopen(descriptor, "wb");
    if (file_ == nullptr) {
        const int why = errno;
        if (descriptor >= 0) close(descriptor);
        Fail(FileErrorReason(why));
    }
}

ReplacingFile::~ReplacingFile() {
    if (file_ != nullptr) std::fclose(file_);
    if (!committed_) RemovePartial();
    Unlock();
}

void ReplacingFile::RemovePartial() {
    if (!partial_.empty() && lock_ >= 0 && Names(partial_, lock_)) unlink(partial_.c_str());
    partial_.clear();
}

void ReplacingFile::Unlock() {
    if (lock_ >= 0) close(lock_);
    lock_ = -1;
}

std::FILE* ReplacingFile::File() {
    if (file_ == nullptr) Fail(kNotAllWritten);
    return file_;
}

FileHandle ReplacingFile::TakeFile() {
    FileHandle file(File());
    file_ = nullptr;
    return file;
}

void ReplacingFile::Close() {
    // A writer that took the file has closed it and reported its failures.
    std::FILE* file = file_;
    file_ = nullptr;
    if (file == nullptr) return;
    // A write that failed earlier leaves the stream's error flag; the close
    // tries what is still buffered again and says why it fails.
    const bool failed = std::ferror(file) != 0;
    errno = 0;
    if (std::fclose(file) != 0) Fail(FileErrorReason(errno));
    if (failed) Fail(WriteFailureReason(lock_));
}

void ReplacingFile::Flush() {
    if (flushed_) return;
    Close();
    // On the disk before it takes the target's name: renamed while still in
    // the page cache, a power loss could leave the target empty or cut.
    if (fdatasync(lock_) != 0) Fail(FileErrorReason(errno));
    flushed_ = true;
}

void ReplacingFile::Commit() {
    Flush();
    PutInPlace();
    // The new name on the disk too, so that the saved file is still there
    // after a power loss.
    const int error = FlushFolder(Folder(), lock_);
    Unlock();
    if (error != 0) throw FileFailure(path_, FileErrorReason(error) + kInPlaceNotOnDisk);
}

void ReplacingFile::PutInPlace() {
    // Where locks fail, a save that took this file for a leftover may have
    // removed it, and another may have put its own at the name.
    if (!Names(partial_, lock_)) Fail(kTakenByAnother);
    if (std::rename(partial_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        // The folder there, only the new file's name can have gone.
        struct stat folder {};
        Fail(error == ENOENT && stat(Folder().c_str(), &folder) == 0 && S_ISDIR(folder.st_mode)
                 ? kTakenByAnother
                 : FileErrorReason(error, target_));
    }
    committed_ = true;
}

ReplacingFiles::ReplacingFiles() { AllowManyOpenFiles(); }

void ReplacingFiles::Expect(const std::string& path, std::string failure) {
    expected_.emplace_back(path, std::move(failure));
}

ReplacingFile& ReplacingFiles::Add(const std::string& path, std::string failure) {
    if (waiting_.size() >= groupSize_) Commit();
    // Each group is as large as the descriptors still free let it be, so a
    // batch saves also where the process may open few files.
    if (waiting_.empty()) {
        const std::size_t free = FreeDescriptors(kGroupSize + kSpareDescriptors);
        groupSize_ = free > kSpareDescriptors ? std::min(free - kSpareDescriptors, kGroupSize) : 1;
    }
    if (expectedAdded_ < expected_.size() && expected_[expectedAdded_].first == path)
        ++expectedAdded_;
    waiting_.push_back(std::make_unique<ReplacingFile>(path, std::move(failure)));
    return *waiting_.back();
}

void ReplacingFiles::TryExpected() {
    // One at a time, within the descriptors a group leaves spare.
    for (std::size_t i = expectedAdded_; i < expected_.size(); ++i)
        ReplacingFile tried(expected_[i].first, expected_[i].second);
    expected_.clear();
}

void ReplacingFiles::Commit() {
    // Each folder is flushed once, after the last rename into it, also
    // after a rename that failed, so that what is reported in place is. A
    // failure names the last file put in that folder (for the console
    // state, the state file).
    std::set<std::string> folders;
    std::size_t renamed = 0;
    const auto flushFolders = [&]() -> std::pair<int, const ReplacingFile*> {
        for (std::size_t i = renamed; i-- > 0;) {
            const ReplacingFile& file = *waiting_[i];
            if (!folders.insert(file.Folder()).second) continue;
            if (const int error = FlushFolder(file.Folder(), file.lock_); error != 0)
                return {error, &file};
        }
        return {0, nullptr};
    };
    try {
        if (inPlace_ == 0) TryExpected();
        // Every file is on the disk before the first rename. The disk is
        // told to write them all, then each is waited for: the first wait
        // is about the only one, and, unlike a flush of the whole file
        // system, none waits for what other programs wrote. (A file system
        // that cannot start the writing early writes each file at its
        // flush.)
        for (const auto& file : waiting_) file->Close();
        for (const auto& file : waiting_) sync_file_range(file->lock_, 0, 0, SYNC_FILE_RANGE_WRITE);
        for (const auto& file : waiting_) file->Flush();
        for (const auto& file : waiting_) {
            file->PutInPlace();
            ++renamed;
            ++inPlace_;
        }
    } catch (const FileFailure&) {
        // The files not in place go now, not when the group does.
        flushFolders();
        waiting_.clear();
        throw;
    }
    const auto [error, failed] = flushFolders();
    const std::string saved = failed != nullptr ? failed->path_ : std::string();
    waiting_.clear();
    if (error != 0) throw FileFailure(saved, FileErrorReason(error) + kInPlaceNotOnDisk);
}

std::string ReplacingFile::Folder() const {
    return std::filesystem::path(target_).parent_path().string();
}

void ReplacingFile::Fail(const std::string& reason) {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    RemovePartial();
    Unlock();
    throw FileFailure(failure_, reason);
}

std::size_t FileNameLimit(const std::string& folder) {
    return NameLimit(folder.empty() ? std::filesystem::path(".")
                                    : std::filesystem::path(Cp1251ToUtf8(folder)));
}

bool IsRegularFile(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    struct stat status {};
    return stat(Cp1251ToUtf8(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

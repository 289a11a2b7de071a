#include "console/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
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

std::string PartialSlotName(const std::string& target, int slot) {
    std::string name = target + kPartialSuffix;
    if (slot > 0) {
        name += '-';
        name += std::to_string(slot);
    }
    return name;
}

// Opens the file at `name` (made when missing) and locks it, when no running
// save holds it: a regular file of this user that the name still gives once
// the lock is held (a save that removed it in the meantime would leave the
// lock on a file no name reaches). -1 when the slot is busy or unusable.
int LockSlot(const std::string& name, bool create) {
    const int flags = O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT : 0);
    const int descriptor = open(name.c_str(), flags, 0600);
    if (descriptor < 0) return -1;
    struct stat held {}, named {};
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 && fstat(descriptor, &held) == 0 &&
        S_ISREG(held.st_mode) && held.st_uid == geteuid() &&
        lstat(name.c_str(), &named) == 0 && named.st_ino == held.st_ino &&
        named.st_dev == held.st_dev)
        return descriptor;
    close(descriptor);
    return -1;
}

// Takes the first free slot beside `target` for a save's new file, emptied,
// and removes the files of the later slots that no running save holds: what
// saves of the same target left when they were killed before their commit.
// A save holds the lock on its new file until it has been renamed or
// removed, so the file of a save another console is running is kept.
int TakePartialSlot(const std::string& target, std::string& name) {
    int taken = -1;
    for (int slot = 0; slot < kPartialSlots; ++slot) {
        const std::string slotName = PartialSlotName(target, slot);
        const int descriptor = LockSlot(slotName, taken < 0);
        if (descriptor < 0) continue;
        if (taken < 0 && ftruncate(descriptor, 0) == 0) {
            taken = descriptor;
            name = slotName;
            continue;
        }
        unlink(slotName.c_str());
        close(descriptor);
    }
    return taken;
}

}  // namespace

FileHandle OpenForReading(const std::string& path, const std::string& failure,
                          std::uint64_t* size) {
    // A zero byte (possible in a path read from a file) would cut the name
    // short and open another file.
    if (path.find('\0') != std::string::npos) throw Failure(failure);
    // O_NONBLOCK: opening a pipe does not wait for a writer; "e" and
    // O_CLOEXEC: the descriptor is not inherited by programs the console starts.
    const int descriptor =
        open(Cp1251ToUtf8(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) throw Failure(failure);
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        throw Failure(failure + "\n" + path + ": это не обычный файл (папка, канал или устройство)");
    }
    // Reads of a regular file block as usual.
    const int flags = fcntl(descriptor, F_GETFL);
    std::FILE* file = nullptr;
    if (flags >= 0 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0)
        file = fdopen(descriptor, "rbe");
    if (file == nullptr) {
        close(descriptor);
        throw Failure(failure);
    }
    if (size != nullptr) *size = static_cast<std::uint64_t>(status.st_size);
    return FileHandle(file);
}

ReplacingFile::ReplacingFile(const std::string& path, std::string failure)
    : failure_(std::move(failure)) {
    namespace fs = std::filesystem;
    if (path.empty() || path.find('\0') != std::string::npos) Fail();
    std::error_code error;
    const fs::path target = fs::weakly_canonical(fs::path(Cp1251ToUtf8(path)), error);
    if (error) Fail();
    target_ = target.string();
    // Only what opening the path for writing would allow is replaced.
    const fs::file_status status = fs::status(target, error);
    const bool exists = fs::exists(status);
    if (exists && (!fs::is_regular_file(status) || access(target_.c_str(), W_OK) != 0)) Fail();

    // A name of its own beside the target, locked until the new file has been
    // renamed or removed, so that the file is never seen unlocked while it
    // is needed.
    lock_ = TakePartialSlot(target_, partial_);
    if (lock_ < 0) Fail();
    const mode_t mode =
        exists ? static_cast<mode_t>(status.permissions() & fs::perms::mask) : NewFileMode();
    const int descriptor = fchmod(lock_, mode) == 0 ? fcntl(lock_, F_DUPFD_CLOEXEC, 0) : -1;
    if (descriptor >= 0) file_ = fdopen(descriptor, "wb");
    if (file_ == nullptr && descriptor >= 0) close(descriptor);
    partialName_ = Utf8ToCp1251(partial_);
    // A name the console's code page cannot spell could not be reopened.
    if (file_ == nullptr || Cp1251ToUtf8(partialName_) != partial_) Fail();
}

ReplacingFile::~ReplacingFile() {
    if (file_ != nullptr) std::fclose(file_);
    if (!committed_ && !partial_.empty()) std::remove(partial_.c_str());
    Unlock();
}

void ReplacingFile::Unlock() {
    if (lock_ >= 0) close(lock_);
    lock_ = -1;
}

std::FILE* ReplacingFile::File() {
    if (file_ == nullptr) Fail();
    return file_;
}

void ReplacingFile::Commit() {
    // A writer that wrote through PartialName has closed its own stream; the
    // descriptor held here has written nothing then and closes cleanly.
    std::FILE* file = file_;
    file_ = nullptr;
    // A write that failed earlier leaves only the stream's error flag.
    bool closed = true;
    if (file != nullptr) {
        closed = std::ferror(file) == 0;
        if (std::fclose(file) != 0) closed = false;
    }
    if (!closed || std::rename(partial_.c_str(), target_.c_str()) != 0) Fail();
    committed_ = true;
    Unlock();
}

void ReplacingFile::Fail() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    if (!partial_.empty()) std::remove(partial_.c_str());
    partial_.clear();
    Unlock();
    throw Failure(failure_);
}

bool IsRegularFile(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    struct stat status {};
    return stat(Cp1251ToUtf8(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

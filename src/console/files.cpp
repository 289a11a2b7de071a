#include "console/files.h"

#include <dirent.h>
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

// What mkstemp puts in place of the six X of a name.
bool IsTemporarySuffix(std::string_view suffix) {
    return suffix.size() == 6 && std::all_of(suffix.begin(), suffix.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

// Removes the new files that saves of `target` left beside it when they were
// killed before their commit: regular files of this user named
// target.XXXXXX, six characters of mkstemp's alphabet in place of the X. A
// save holds a lock on its new file while it lives, so the file of a save
// that another console is running at the same time is kept; only in the
// moment between making its file and locking it could that file be taken.
// What cannot be removed stays, and the save goes on.
void RemoveAbandonedFiles(const std::filesystem::path& target) {
    const std::string prefix = target.filename().string() + ".";
    // Read with readdir, which costs a save little even in a folder of
    // thousands of recordings.
    DIR* folder = opendir(target.parent_path().c_str());
    if (folder == nullptr) return;
    while (const dirent* entry = readdir(folder)) {
        const std::string_view name(entry->d_name);
        if (!name.starts_with(prefix) || !IsTemporarySuffix(name.substr(prefix.size()))) continue;
        const int descriptor = openat(dirfd(folder), entry->d_name,
                                      O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0) continue;
        struct stat status {};
        if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == geteuid() && flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            unlinkat(dirfd(folder), entry->d_name, 0);
        close(descriptor);
    }
    closedir(folder);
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

    RemoveAbandonedFiles(target);
    // A fresh name beside the target, so no file of the user's is touched.
    partial_ = target_ + ".XXXXXX";
    lock_ = mkostemp(partial_.data(), O_CLOEXEC);
    if (lock_ < 0) {
        partial_.clear();
        Fail();
    }
    // Held on a descriptor of its own until the new file is renamed or
    // removed, so that the file is never seen unlocked while it is needed.
    flock(lock_, LOCK_EX);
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

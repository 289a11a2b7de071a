#include "console/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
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

    // A fresh name beside the target, so no file of the user's is touched.
    partial_ = target_ + ".XXXXXX";
    const int descriptor = mkostemp(partial_.data(), O_CLOEXEC);
    if (descriptor < 0) {
        partial_.clear();
        Fail();
    }
    const mode_t mode =
        exists ? static_cast<mode_t>(status.permissions() & fs::perms::mask) : NewFileMode();
    if (fchmod(descriptor, mode) == 0) file_ = fdopen(descriptor, "wb");
    if (file_ == nullptr) close(descriptor);
    partialName_ = Utf8ToCp1251(partial_);
    // A name the console's code page cannot spell could not be reopened.
    if (file_ == nullptr || Cp1251ToUtf8(partialName_) != partial_) Fail();
}

ReplacingFile::~ReplacingFile() {
    if (file_ != nullptr) std::fclose(file_);
    if (!committed_ && !partial_.empty()) std::remove(partial_.c_str());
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
}

void ReplacingFile::Fail() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    if (!partial_.empty()) std::remove(partial_.c_str());
    partial_.clear();
    throw Failure(failure_);
}

bool IsRegularFile(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    struct stat status {};
    return stat(Cp1251ToUtf8(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Preloaded into a test's program (LD_PRELOAD), steers the file calls of
// saves and batches as the environment says. The variables are read at every
// call, so that a test may set them as it goes (and its forked children
// inherit them):
//
//   TAMR_FAIL_FLOCK=1      flock fails with ENOLCK, as on a file system
//                          without locks (NFS without its lock service, some
//                          FUSE and SMB mounts)
//   TAMR_FAIL_FSYNC=1      fsync, fdatasync and syncfs fail with EIO, as on a
//                          failing disk or network file system
//   TAMR_FAIL_FOLDER_FSYNC=1
//                          fsync of a folder fails with EIO: the files are
//                          on the disk, their new names may not be
//   TAMR_FAIL_FLUSH_OF=name
//                          fsync and fdatasync of the file whose name (the
//                          last part of its path) is `name` fail with EIO
//   TAMR_FAIL_RENAME_TO=name
//                          a rename onto a file whose name is `name` fails
//                          with EIO, as when the disk fails between renames
//   TAMR_FAIL_ONCE=1       the failures that TAMR_FAIL_FLUSH_OF and
//                          TAMR_FAIL_RENAME_TO steer come once: the first
//                          call that fails so is the only one, as when a
//                          disk fails for a moment and a save made again
//                          goes through
//   TAMR_DENY_FOLDER_OPEN=1
//                          opening a folder fails with EACCES, as for a
//                          folder its user may write but not read (0300)
//   TAMR_SLOW_RENAME_MS=N  rename waits N ms before it renames, so that other
//                          saves run meanwhile
//   TAMR_TRACE=path        each fsync, fdatasync, syncfs and rename appends a
//                          line to the file `path`: "<pid> fsync <file>",
//                          "<pid> fdatasync <file>", "<pid> syncfs <file>",
//                          "<pid> rename <from> <to>
//                          <hash>", the hash (FNV-1a, 16 hexadecimal digits)
//                          of the bytes `from` held when it was renamed
//   TAMR_SLOW_OPEN_FOLDER=path, TAMR_SLOW_OPEN_MS=N
//                          every open of a file inside the folder `path`
//                          waits N ms first, as on a slow disk, so that a
//                          batch over its files takes a known least time per
//                          file however fast the build and the machine are
//
// Test programs that run the console in their own process compile this file
// in; their own definitions come before the C library's.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

template <class Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool Set(const char* variable) { return std::getenv(variable) != nullptr; }

void Trace(const std::string& line) {
    const char* path = std::getenv("TAMR_TRACE");
    if (path == nullptr) return;
    const int saved = errno;
    const int file = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (file >= 0) {
        const std::string whole = std::to_string(getpid()) + " " + line + "\n";
        if (write(file, whole.data(), whole.size()) < 0) {
        }
        close(file);
    }
    errno = saved;
}

std::string PathOf(int descriptor) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    char path[4096];
    const ssize_t size = readlink(link, path, sizeof path);
    return size > 0 ? std::string(path, static_cast<std::size_t>(size)) : "?";
}

std::string HashOf(const char* path) {
    std::uint64_t hash = 14695981039346656037u;
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) return "missing";
    unsigned char block[65536];
    for (ssize_t size; (size = read(file, block, sizeof block)) > 0;)
        for (ssize_t i = 0; i < size; ++i) hash = (hash ^ block[i]) * 1099511628211u;
    close(file);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool IsFolder(int descriptor) {
    struct stat status {};
    return fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
}

// Whether the last part of `path` is the name the variable gives, and the
// call on it is to fail (once only, with TAMR_FAIL_ONCE).
bool Named(const char* variable, const std::string& path) {
    static bool failedOnce = false;
    const char* name = std::getenv(variable);
    if (name == nullptr || path.substr(path.rfind('/') + 1) != name) return false;
    if (failedOnce && Set("TAMR_FAIL_ONCE")) return false;
    failedOnce = true;
    return true;
}

int Flush(const char* name, int descriptor) {
    const std::string path = PathOf(descriptor);
    Trace(std::string(name) + " " + path);
    if (Set("TAMR_FAIL_FSYNC") || (Set("TAMR_FAIL_FOLDER_FSYNC") && IsFolder(descriptor)) ||
        Named("TAMR_FAIL_FLUSH_OF", path)) {
        errno = EIO;
        return -1;
    }
    return Next<int (*)(int)>(name)(descriptor);
}

void WaitForSlowFolder(const char* path) {
    const char* folder = std::getenv("TAMR_SLOW_OPEN_FOLDER");
    const char* ms = std::getenv("TAMR_SLOW_OPEN_MS");
    if (!folder || !ms || !path) return;
    const std::size_t length = std::strlen(folder);
    if (std::strncmp(path, folder, length) != 0 || path[length] != '/') return;
    const long delay = std::atol(ms);
    timespec wait{delay / 1000, (delay % 1000) * 1000000};
    while (nanosleep(&wait, &wait) != 0) {
    }
}

}  // namespace

// The mode argument is there only for a call that creates a file.
extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    WaitForSlowFolder(path);
    if ((flags & O_DIRECTORY) && Set("TAMR_DENY_FOLDER_OPEN")) {
        errno = EACCES;
        return -1;
    }
    return Next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

extern "C" int flock(int descriptor, int operation) {
    if (Set("TAMR_FAIL_FLOCK")) {
        errno = ENOLCK;
        return -1;
    }
    return Next<int (*)(int, int)>("flock")(descriptor, operation);
}

extern "C" int fsync(int descriptor) { return Flush("fsync", descriptor); }

extern "C" int fdatasync(int descriptor) { return Flush("fdatasync", descriptor); }

extern "C" int syncfs(int descriptor) { return Flush("syncfs", descriptor); }

extern "C" int rename(const char* from, const char* to) {
    if (const char* delay = std::getenv("TAMR_SLOW_RENAME_MS")) {
        const long ms = std::atol(delay);
        const timespec pause{ms / 1000, (ms % 1000) * 1000000};
        nanosleep(&pause, nullptr);
    }
    if (Named("TAMR_FAIL_RENAME_TO", to)) {
        errno = EIO;
        return -1;
    }
    const std::string hash = Set("TAMR_TRACE") ? HashOf(from) : "";
    const int result = Next<int (*)(const char*, const char*)>("rename")(from, to);
    if (result == 0) Trace(std::string("rename ") + from + " " + to + " " + hash);
    return result;
}

// Every open of a file inside the folder TAMR_SLOW_OPEN_FOLDER first waits
// TAMR_SLOW_OPEN_MS milliseconds, as on a slow disk, so that a batch over
// that folder's files takes a known least time per file, however fast the
// build and the machine are; other opens, and all opens while the variables
// are unset, go straight through. Preloaded (LD_PRELOAD) into the console
// program by the close test; linked into the test program of the desktop
// tests, whose own definition of open(2) comes before the C library's.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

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

// The program opens its files with open(2); its mode argument is there only
// for a call that creates a file.
extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    WaitForSlowFolder(path);
    static auto* next = reinterpret_cast<int (*)(const char*, int, ...)>(dlsym(RTLD_NEXT, "open"));
    return next(path, flags, mode);
}

// Preloaded into a test program, makes every flock fail as on a file system
// without locks (NFS without its lock service, some FUSE and SMB mounts).
#include <cerrno>

extern "C" int flock(int, int) {
    errno = ENOLCK;
    return -1;
}

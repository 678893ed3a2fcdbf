// Preloaded into the damage helper: with DAMAGE_FAIL_SYNC set, flushing a regular file to
// disk fails with EIO, as it does on a failing disk or a full network share. Directories
// still flush.
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool FailFlush(int fd)
{
    struct stat st
    {
    };
    if (std::getenv("DAMAGE_FAIL_SYNC") == nullptr || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    errno = EIO;
    return true;
}

} // namespace

extern "C" int fsync(int fd)
{
    return FailFlush(fd) ? -1 : int(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd)
{
    return FailFlush(fd) ? -1 : int(::syscall(SYS_fdatasync, fd));
}

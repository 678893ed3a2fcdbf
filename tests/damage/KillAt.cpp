// Preloaded into the damage helper: with DAMAGE_KILL_AT set, the process is killed at that
// exact point of an in-place save. "pwrite": after half of the new bytes went into the file
// (a broken line); "ftruncate": after all of them, before the old tail is cut (the tail twice).
// Plain code, so it preloads into a sanitized helper too.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

bool KillAt(const char* point)
{
    const char* at = std::getenv("DAMAGE_KILL_AT");
    return at != nullptr && std::strcmp(at, point) == 0;
}

ssize_t PWrite(int fd, const void* data, size_t size, off_t offset)
{
    if (KillAt("pwrite")) {
        ::syscall(SYS_pwrite64, fd, data, size / 2, offset);
        ::raise(SIGKILL);
    }
    return ::syscall(SYS_pwrite64, fd, data, size, offset);
}

int FTruncate(int fd, off_t size)
{
    if (KillAt("ftruncate"))
        ::raise(SIGKILL);
    return int(::syscall(SYS_ftruncate, fd, size));
}

} // namespace

extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
    return PWrite(fd, data, size, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset)
{
    return PWrite(fd, data, size, offset);
}

extern "C" int ftruncate(int fd, off_t size)
{
    return FTruncate(fd, size);
}

extern "C" int ftruncate64(int fd, off_t size)
{
    return FTruncate(fd, size);
}

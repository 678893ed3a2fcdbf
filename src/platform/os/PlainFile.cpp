/*
 * Opens a file, then checks what was opened; ReadPlainFile and ClosePlainFile work on the
 * descriptor it hands out. Only a successful open leaves fd at 0 or above.
 */
#include "PlainFile.h"

#include "LinkRule.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TPlainOpen OpenPlainFile(const char* fileName, long long maxBytes, int& fd)
{
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    // Refusing links first makes one show as ELOOP, so an ordinary file needs no folder check.
    fd = ::open(fileName, kFlags | O_NOFOLLOW);
    if (fd < 0 && errno == ELOOP) {
        // A link: followed only under the rule every reader of the diary keeps.
        const char* slash = std::strrchr(fileName, '/');
        // For a/b the folder is a/, for b it is the current one.
        const std::string folder = slash ? std::string(fileName, slash + 1) : ".";
        struct stat link
        {
        }, in{};
        if (::lstat(fileName, &link) != 0 || ::stat(folder.c_str(), &in) != 0 ||
            !MayFollowLink(in, link))
            return TPlainOpen::Failed;
        fd = ::open(fileName, kFlags);
    }
    if (fd < 0)
        return errno == ENOENT ? TPlainOpen::Missing : TPlainOpen::Failed;
    struct stat st
    {
    };
    // Asked of the descriptor, not the name, so the file checked is the one read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        ::close(fd);
        fd = -1;
        return TPlainOpen::Failed;
    }
    return TPlainOpen::Opened;
}

long ReadPlainFile(int fd, char* into, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(fd, into, size);
        if (got >= 0 || errno != EINTR)
            return long(got);
    }
}

void ClosePlainFile(int fd)
{
    // close may set errno, and a caller may still need the one from its read.
    const int error = errno;
    ::close(fd);
    errno = error;
}

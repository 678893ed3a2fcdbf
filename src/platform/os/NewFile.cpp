#include "NewFile.h"

#include "Exceptions.h"
#include "Files.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The original's permissions and group, through its links as the writers follow them.
struct TAccess
{
    mode_t Mode = 0600;
    gid_t Group = gid_t(-1);
};

TAccess AccessOf(const QString& original)
{
    TAccess access;
    if (original.isEmpty())
        return access;
    try {
        struct stat st
        {
        };
        if (::stat(QFile::encodeName(FollowLinks(original)).constData(), &st) == 0)
            access = {mode_t(st.st_mode & 0666), st.st_gid};
    } catch (const Exception&) {
        // A link we do not follow tells nothing of the file: private, then.
    }
    return access;
}

bool WriteAll(int fd, QByteArrayView bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

bool WriteNewFile(const QString& name, QByteArrayView bytes, const QString& original)
{
    const TAccess access = AccessOf(original);
    const QByteArray path = QFile::encodeName(name);
    // O_EXCL refuses any name that is there, a dangling link included, and never follows.
    const int fd =
        ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        throw EFCreateError(name);
    }
    // Created 0600, then opened up to the original's bits, never more: no moment shows the
    // bytes to anyone the original did not.
    if (access.Group != gid_t(-1))
        (void)::fchown(fd, uid_t(-1), access.Group);
    struct stat made
    {
    };
    mode_t mode = access.Mode;
    if (::fstat(fd, &made) == 0 && made.st_gid != access.Group)
        mode &= ~mode_t(0060); // another group than the original's gets nothing
    const bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok) {
        ::unlink(path.constData());
        throw EWriteError();
    }
    // The name too must survive a crash.
    const QByteArray dir = QFile::encodeName(QFileInfo(name).path());
    const int dirFd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

/*
 * Wraps the lock file and the Unix socket by which one process can hold a folder and answer others
 * that ask. The holding side gets its lock through OpenOwnLockFile and TryLockFile, and its
 * ListenAt and AcceptOwnUser descriptors are non-blocking, so ReceiveNow can be polled on them.
 * The asking side makes one exchange in AskOverSocket, on a blocking socket that it closes itself.
 * Nothing is stored here: every other descriptor passes to the caller, who must close it.
 */
#include "InstanceSocket.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

sockaddr_un SocketAddress(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most one byte less than sun_path is copied, so the zeroed last byte still ends the
    // string. A longer path is cut short, so its length must be checked against SocketPathRoom
    // beforehand.
    std::memcpy(address.sun_path, path.constData(),
                std::min(size_t(path.size()), sizeof address.sun_path - 1));
    return address;
}

bool WaitReadable(int fd, QDeadlineTimer deadline)
{
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        // The remaining time is taken anew on each round, so signals that interrupt poll do not
        // lengthen the wait.
        const int r = ::poll(&p, 1, int(deadline.remainingTime()));
        if (r >= 0)
            return r > 0;
        if (errno != EINTR)
            return false;
    }
}

} // namespace

unsigned UserId()
{
    return ::geteuid();
}

bool IsOwnPrivateFolder(const QByteArray& path)
{
    struct stat st;
    // The mask covers every group and other bit: 0700 passes, while 0750 leaves 050 and fails.
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

int HoldFolder(const QByteArray& path)
{
    return ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

QByteArray FolderIdentity(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return {};
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
}

qsizetype SocketPathRoom()
{
    return qsizetype(sizeof(sockaddr_un::sun_path));
}

void CloseHandle(int fd)
{
    ::close(fd);
}

void RemoveName(const QByteArray& path)
{
    ::unlink(path.constData());
}

int OpenOwnLockFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    struct stat st;
    // Checked on the open descriptor rather than the path, so the file examined is the very one
    // that will be locked.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

TTryLock TryLockFile(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return TTryLock::Locked;
    // An interrupted attempt counts as Busy, not Failed, since trying again may still succeed.
    return errno == EWOULDBLOCK || errno == EINTR ? TTryLock::Busy : TTryLock::Failed;
}

void SleepMs(int ms)
{
    ::usleep(useconds_t(ms) * 1000);
}

QByteArray AskOverSocket(const QByteArray& path, QByteArrayView request, int patienceMs)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    const sockaddr_un address = SocketAddress(path);
    QByteArray answer;
    // A request sent only in part counts as no answer, as does a wait that runs out.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.data(), size_t(request.size()), MSG_NOSIGNAL) == request.size() &&
        WaitReadable(fd, QDeadlineTimer(patienceMs))) {
        char reply[4] = {};
        const ssize_t got = ::recv(fd, reply, sizeof reply, 0);
        if (got > 0)
            answer = QByteArray(reply, got);
    }
    ::close(fd);
    return answer;
}

int ListenAt(const QByteArray& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const sockaddr_un address = SocketAddress(path);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

int AcceptOwnUser(int listenFd)
{
    for (;;) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return -1;
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
            peer.uid != ::geteuid()) {
            ::close(fd);
            // A refused peer does not end the search: the next waiting connection is tried until
            // accept4 has none.
            continue;
        }
        return fd;
    }
}

bool ReceiveNow(int fd, QByteArray& got, qsizetype size)
{
    got.resize(size);
    const ssize_t n = ::recv(fd, got.data(), size_t(size), 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return false;
    // End of stream and real errors both give an empty array with true; after false, the contents
    // of got mean nothing.
    got.resize(n > 0 ? qsizetype(n) : 0);
    return true;
}

void SendNoSignal(int fd, QByteArrayView bytes)
{
    ::send(fd, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL);
}

#include "SingleInstance.h"

#include "StateFolder.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A running copy may still be loading a large diary before it answers.
constexpr int kConnectPatienceMs = 10000;
constexpr int kAnswerPatienceMs = 20000;
constexpr int kRetryMs = 20;

bool IsPrivateDir(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

// The user's runtime folder; without one, a folder of our own in /tmp. Another user may have
// made that name first, which would leave every window on every diary unguarded: then the
// state folder serves, and the user is told.
QByteArray PrivateDir()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && IsPrivateDir(runtime))
        return runtime;
    const QString own = QStringLiteral("/tmp/dayleaf-") + QString::number(::geteuid());
    QString why;
    if (MakePrivateFolder(own, &why))
        return QFile::encodeName(own);
    QString stateWhy;
    const QString state = StateFolder(&stateWhy);
    const QString then =
        state.isEmpty()
            ? QStringLiteral("and %1, so more than one window may open on a diary").arg(stateWhy)
            : QStringLiteral("the one window per diary is kept through %1 instead").arg(state);
    std::fprintf(stderr, "dayleaf: %s; %s\n", qPrintable(why), qPrintable(then));
    return QFile::encodeName(state);
}

sockaddr_un SocketAddress(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    std::memcpy(address.sun_path, bytes.constData(),
                std::min(size_t(bytes.size()), sizeof address.sun_path - 1));
    return address;
}

bool WaitReadable(int fd, QDeadlineTimer deadline)
{
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int r = ::poll(&p, 1, int(deadline.remainingTime()));
        if (r >= 0)
            return r > 0;
        if (errno != EINTR)
            return false;
    }
}

} // namespace

TSingleInstance::TSingleInstance(const QString& folder)
{
    const QByteArray dir = PrivateDir();
    if (dir.isEmpty())
        return;
    QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir(folder).absolutePath();
    // The folder is known by its device and inode, not its path: a folder deleted and made
    // again under the same path is another diary, and a window that still serves the deleted
    // one must not be handed it. Its holder keeps the folder open (FFolderFd), so the inode
    // cannot pass to a new folder while it runs.
    QByteArray key = QFile::encodeName(canonical);
    FFolderFd = ::open(key.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    if (FFolderFd >= 0 && ::fstat(FFolderFd, &st) == 0)
        key = QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
    const QByteArray hash =
        QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24);
    const QString base = QFile::decodeName(dir) + QStringLiteral("/dayleaf-") +
                         QString::number(::geteuid()) + u'-' + QString::fromLatin1(hash);
    if (QFile::encodeName(base).size() + 6 > qsizetype(sizeof(sockaddr_un::sun_path)))
        return;
    FLockPath = base + QStringLiteral(".lock");
    FSocketPath = base + QStringLiteral(".sock");
}

TSingleInstance::~TSingleInstance()
{
    if (FListenFd >= 0) {
        delete FNotifier;
        ::close(FListenFd);
        // Still under the lock, so no later copy's socket can be removed here.
        ::unlink(QFile::encodeName(FSocketPath).constData());
    }
    // The lock file stays: removing it would let two copies lock two different files.
    if (FLockFd >= 0)
        ::close(FLockFd);
    if (FFolderFd >= 0)
        ::close(FFolderFd);
}

TSingleInstance::TClaim TSingleInstance::Claim(bool show)
{
    if (FLockPath.isEmpty())
        return TClaim::Unguarded;
    const int fd = ::open(QFile::encodeName(FLockPath).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        if (fd >= 0)
            ::close(fd);
        return TClaim::Unguarded;
    }
    // The lock decides who keeps the folder; the socket only carries the request. A copy
    // that holds the lock but is not listening yet is still starting: ask again.
    const QDeadlineTimer deadline(kConnectPatienceMs);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            FLockFd = fd;
            return TClaim::First;
        }
        TClaim result = TClaim::NoAnswer;
        if (errno != EWOULDBLOCK && errno != EINTR)
            result = TClaim::Unguarded;
        else if (!show || AskToShow())
            result = TClaim::HandedOver;
        else if (!deadline.hasExpired()) {
            ::usleep(kRetryMs * 1000);
            continue;
        }
        ::close(fd);
        return result;
    }
}

bool TSingleInstance::AskToShow() const
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const sockaddr_un address = SocketAddress(FSocketPath);
    bool answered = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, "show\n", 5, MSG_NOSIGNAL) == 5 &&
        WaitReadable(fd, QDeadlineTimer(kAnswerPatienceMs))) {
        char reply[4] = {};
        answered = ::recv(fd, reply, sizeof reply, 0) >= 2 && std::memcmp(reply, "ok", 2) == 0;
    }
    ::close(fd);
    return answered;
}

void TSingleInstance::Listen()
{
    if (FLockFd < 0 || FListenFd >= 0)
        return;
    const QByteArray path = QFile::encodeName(FSocketPath);
    // We hold the lock, so a socket left there belongs to a copy that was killed.
    ::unlink(path.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const sockaddr_un address = SocketAddress(FSocketPath);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    FListenFd = fd;
    FNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TSingleInstance::Accept);
}

void TSingleInstance::Accept()
{
    for (;;) {
        const int fd = ::accept4(FListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
            peer.uid != ::geteuid()) {
            ::close(fd);
            continue;
        }
        // The request comes right after the connect; read it when it is there, without
        // ever blocking the window on a client that sends nothing.
        auto* reader = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(reader, &QSocketNotifier::activated, this, [this, reader, fd] {
            char request[8];
            const ssize_t got = ::recv(fd, request, sizeof request, 0);
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            reader->setEnabled(false);
            reader->deleteLater();
            if (got >= 4 && QByteArrayView(request, got).startsWith("show")) {
                emit ShowRequested();
                ::send(fd, "ok\n", 3, MSG_NOSIGNAL);
            }
            ::close(fd);
        });
    }
}

#include "SingleInstance.h"

#include "InstanceSocket.h"
#include "StateFolder.h"
#include "Translations.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cstdio>

namespace {

// A running copy may still be loading a large diary before it answers.
constexpr int kConnectPatienceMs = 10000;
constexpr int kAnswerPatienceMs = 20000;
constexpr int kRetryMs = 20;

// The user's runtime folder; without one, a folder of our own in /tmp. Another user may have
// made that name first, which would leave every window on every diary unguarded: then the
// state folder serves, and the user is told.
QByteArray PrivateDir()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && IsOwnPrivateFolder(runtime))
        return runtime;
    const QString own = QStringLiteral("/tmp/dayleaf-") + QString::number(UserId());
    QString why;
    if (MakePrivateFolder(own, &why))
        return QFile::encodeName(own);
    QString stateWhy;
    const QString state = StateFolder(&stateWhy);
    const QString then = state.isEmpty()
                             ? TranslatedText("TSingleInstance",
                                              "and %1, so more than one window may open on a diary")
                                   .arg(stateWhy)
                             : TranslatedText("TSingleInstance",
                                              "the one window per diary is kept through %1 instead")
                                   .arg(state);
    std::fprintf(stderr, "dayleaf: %s; %s\n", qPrintable(why), qPrintable(then));
    return QFile::encodeName(state);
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
    FFolderFd = HoldFolder(key);
    if (FFolderFd >= 0) {
        if (const QByteArray identity = FolderIdentity(FFolderFd); !identity.isEmpty())
            key = identity;
    }
    const QByteArray hash =
        QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24);
    const QString base = QFile::decodeName(dir) + QStringLiteral("/dayleaf-") +
                         QString::number(UserId()) + u'-' + QString::fromLatin1(hash);
    if (QFile::encodeName(base).size() + 6 > SocketPathRoom())
        return;
    FLockPath = base + QStringLiteral(".lock");
    FSocketPath = base + QStringLiteral(".sock");
}

TSingleInstance::~TSingleInstance()
{
    if (FListenFd >= 0) {
        delete FNotifier;
        CloseHandle(FListenFd);
        // Still under the lock, so no later copy's socket can be removed here.
        RemoveName(QFile::encodeName(FSocketPath));
    }
    // The lock file stays: removing it would let two copies lock two different files.
    if (FLockFd >= 0)
        CloseHandle(FLockFd);
    if (FFolderFd >= 0)
        CloseHandle(FFolderFd);
}

TSingleInstance::TClaim TSingleInstance::Claim(bool show)
{
    if (FLockPath.isEmpty())
        return TClaim::Unguarded;
    const int fd = OpenOwnLockFile(QFile::encodeName(FLockPath));
    if (fd < 0)
        return TClaim::Unguarded;
    // The lock decides who keeps the folder; the socket only carries the request. A copy
    // that holds the lock but is not listening yet is still starting: ask again.
    const QDeadlineTimer deadline(kConnectPatienceMs);
    for (;;) {
        const TTryLock lock = TryLockFile(fd);
        if (lock == TTryLock::Locked) {
            FLockFd = fd;
            return TClaim::First;
        }
        TClaim result = TClaim::NoAnswer;
        if (lock == TTryLock::Failed)
            result = TClaim::Unguarded;
        else if (!show || AskToShow())
            result = TClaim::HandedOver;
        else if (!deadline.hasExpired()) {
            SleepMs(kRetryMs);
            continue;
        }
        CloseHandle(fd);
        return result;
    }
}

bool TSingleInstance::AskToShow() const
{
    return AskOverSocket(QFile::encodeName(FSocketPath), "show\n", kAnswerPatienceMs)
        .startsWith("ok");
}

void TSingleInstance::Listen()
{
    if (FLockFd < 0 || FListenFd >= 0)
        return;
    const QByteArray path = QFile::encodeName(FSocketPath);
    // We hold the lock, so a socket left there belongs to a copy that was killed.
    RemoveName(path);
    const int fd = ListenAt(path);
    if (fd < 0)
        return;
    FListenFd = fd;
    FNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TSingleInstance::Accept);
}

void TSingleInstance::Accept()
{
    for (;;) {
        const int fd = AcceptOwnUser(FListenFd);
        if (fd < 0)
            return;
        // The request comes right after the connect; read it when it is there, without
        // ever blocking the window on a client that sends nothing.
        auto* reader = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(reader, &QSocketNotifier::activated, this, [this, reader, fd] {
            QByteArray request;
            if (!ReceiveNow(fd, request, 8))
                return;
            reader->setEnabled(false);
            reader->deleteLater();
            if (request.startsWith("show")) {
                emit ShowRequested();
                SendNoSignal(fd, "ok\n");
            }
            CloseHandle(fd);
        });
    }
}

#include "DiaryLock.h"

#include "Translations.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

struct THeld
{
    int Fd = -1;
    int Depth = 0;
    QByteArray LockPath; // empty when the folder itself is locked
};

QHash<QString, THeld>& Held()
{
    static QHash<QString, THeld> held;
    return held;
}

QString Message(const QString& folder, const QString& why)
{
    return TranslatedText("TDiaryLock", "Cannot lock the diary folder %1: %2")
        .arg(QDir::toNativeSeparators(folder), why);
}

bool SameInode(int fd, const QByteArray& path)
{
    struct stat held
    {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Polls, since flock cannot wait with a deadline; the steps stay short so that two
// processes saving in turns hand the lock over quickly.
bool LockWithin(int fd, QElapsedTimer& clock, int timeoutMs)
{
    int pauseMs = 1;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (clock.elapsed() >= timeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        pauseMs = std::min(pauseMs * 2, 20);
    }
}

} // namespace

QString TDiaryLock::FolderOf(const QString& fileName)
{
    return QFileInfo(fileName).absolutePath();
}

TDiaryLock::TDiaryLock(const QString& folder, int timeoutMs)
{
    const QFileInfo info(folder.isEmpty() ? QStringLiteral(".") : folder);
    FKey = info.canonicalFilePath();
    if (FKey.isEmpty())
        throw EDiaryLockError(
            Message(folder, TranslatedText("TDiaryLock", "the folder does not exist")));
    THeld& held = Held()[FKey];
    if (held.Depth > 0) {
        ++held.Depth;
        return;
    }
    const QByteArray lockPath = QFile::encodeName(QDir(FKey).filePath(kFileName));
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        const int openError = errno;
        if (fd < 0 && openError == EACCES) // someone else's file that we may only read
            fd = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        QByteArray usedPath = lockPath;
        if (fd < 0 && (openError == EACCES || openError == EROFS || openError == EPERM)) {
            // No file can be made here; every Dayleaf that cannot falls back to the folder.
            fd = ::open(QFile::encodeName(FKey).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            usedPath.clear();
        }
        if (fd < 0) {
            const int error = errno;
            Held().remove(FKey);
            throw EDiaryLockError(Message(folder, QString::fromLocal8Bit(std::strerror(error))));
        }
        if (!LockWithin(fd, clock, timeoutMs)) {
            ::close(fd);
            Held().remove(FKey);
            throw EDiaryLockError(Message(
                folder, TranslatedText("TDiaryLock", "another Dayleaf is still saving there")));
        }
        // The previous holder may have removed the file while we waited on it.
        if (usedPath.isEmpty() || SameInode(fd, usedPath)) {
            held.Fd = fd;
            held.Depth = 1;
            held.LockPath = usedPath;
            return;
        }
        ::close(fd);
    }
}

TDiaryLock::~TDiaryLock()
{
    auto it = Held().find(FKey);
    if (it == Held().end() || --it->Depth > 0)
        return;
    // Removed while still held, so no one can lock this file after it is gone.
    if (!it->LockPath.isEmpty() && SameInode(it->Fd, it->LockPath))
        ::unlink(it->LockPath.constData());
    ::close(it->Fd);
    Held().erase(it);
}

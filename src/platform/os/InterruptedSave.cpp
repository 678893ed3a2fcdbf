/*
 * Keeps the old content of a file while it is rewritten in place, and recovers it if the rewrite
 * never finished. TInPlaceGuard writes a locked copy to the state folder before the first byte
 * changes; Done removes it after success, while destruction without Done leaves it behind.
 * KeepInterruptedSaves later scans that folder, takes the copies whose lock is free, and matches
 * them to the given files by device and inode. The flock is what separates a save in progress from
 * an abandoned one, so it must be held as long as the copy may be needed.
 */
#include "InterruptedSave.h"

#include "Exceptions.h"
#include "Files.h"
#include "KeptCopy.h"
#include "StateFolder.h"
#include "Translations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// A copy is "before-in-place-save-XXXXXX": the header below, then the bytes.
//   dayleaf before-in-place-save 1\n
//   <device> <inode> <size>\n
//   <the file's absolute path, percent-encoded>\n
constexpr QByteArrayView kPrefix = "before-in-place-save-";
constexpr QByteArrayView kMagic = "dayleaf before-in-place-save 1\n";
constexpr qsizetype kChunk = 1 << 20;
constexpr qsizetype kMaxHeader = 64 * 1024;

// Loops because write may take only part of the data; a return of zero counts as failure, so the
// loop cannot spin.
bool WriteAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// Copies exactly size bytes from in to out.
bool CopyBytes(int in, int out, off_t size)
{
    QByteArray buffer(kChunk, Qt::Uninitialized);
    off_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(in, buffer.data(), size_t(buffer.size()), done);
        if (got < 0 && errno == EINTR)
            continue;
        // Reading zero bytes here means that the file shrank, and passing size means that it grew.
        // Either way the copy would not match the size in its header, so it is given up.
        if (got <= 0 || done + got > size || !WriteAll(out, buffer.constData(), got))
            return false;
        done += got;
    }
    // Nothing past the size: the file did not grow meanwhile.
    char more;
    return ::pread(in, &more, 1, size) == 0;
}

void SyncFolder(const QString& folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A new copy, locked, and still linked once locked: a start that took it for a leftover in
// the moment between its making and its lock has removed it, and another is made.
int MakeLockedCopy(const QString& folder, QByteArray& name)
{
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Both a name already in use and a copy lost before its lock use up an attempt, so the loop
    // ends even if every try fails.
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = QFile::encodeName(folder) + '/' + kPrefix.toByteArray();
        for (int i = 0; i < 6; ++i)
            name += kChars[QRandomGenerator::global()->bounded(int(sizeof(kChars) - 1))];
        const int fd =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        struct stat st
        {
        };
        // The flock call may wait for a start that is examining this copy. If that start unlinked
        // it, the link count is 0 and the descriptor leads to a file with no name, useless for
        // recovery.
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    return -1;
}

// Complete begins false, so each early return from ReadLeftover reports a copy that must not be
// used.
struct TLeftover
{
    dev_t Device = 0;
    ino_t Inode = 0;
    QByteArray Bytes;
    bool Complete = false;
};

// Reads a copy whose writer is gone.
TLeftover ReadLeftover(int fd)
{
    TLeftover leftover;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return leftover;
    // The caller holds the lock, so no guard is still writing and the size from fstat can be
    // relied on.
    QByteArray all(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < all.size()) {
        const ssize_t got = ::pread(fd, all.data() + filled, size_t(all.size() - filled), filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return leftover;
        filled += got;
    }
    if (!all.startsWith(kMagic))
        return leftover;
    const qsizetype idEnd = all.indexOf('\n', kMagic.size());
    const qsizetype pathEnd = idEnd < 0 ? -1 : all.indexOf('\n', idEnd + 1);
    if (pathEnd < 0 || pathEnd > kMaxHeader)
        return leftover;
    // With an identity line of "2049 77 500", the device is 2049, the inode 77, and exactly 500
    // bytes must follow the path line; 300 would mark the copy incomplete. The path itself is not
    // read back.
    const QList<QByteArray> id = all.mid(kMagic.size(), idEnd - kMagic.size()).split(' ');
    if (id.size() != 3)
        return leftover;
    bool ok[3] = {};
    leftover.Device = dev_t(id[0].toULongLong(&ok[0]));
    leftover.Inode = ino_t(id[1].toULongLong(&ok[1]));
    const qint64 size = id[2].toLongLong(&ok[2]);
    leftover.Bytes = all.mid(pathEnd + 1);
    // A copy cut short was being made when its writer died, before the file was touched.
    leftover.Complete = ok[0] && ok[1] && ok[2] && leftover.Bytes.size() == size;
    return leftover;
}

} // namespace

// The failures handled here return without throwing, so the save goes on without a copy rather
// than being refused.
TInPlaceGuard::TInPlaceGuard(int fd, const QString& path)
{
    const QString folder = StateFolder();
    if (folder.isEmpty())
        return;
    struct stat file
    {
    };
    struct stat opened
    {
    };
    const QByteArray filePath = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    // A second descriptor is opened for reading because TSafeWriter opens its own write-only. The
    // name may lead elsewhere by now, so device and inode are compared before anything is copied.
    const int in = ::open(filePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return;
    if (::fstat(fd, &file) != 0 || ::fstat(in, &opened) != 0 || opened.st_dev != file.st_dev ||
        opened.st_ino != file.st_ino) {
        ::close(in);
        return;
    }
    FFd = MakeLockedCopy(folder, FName);
    if (FFd < 0) {
        ::close(in);
        return;
    }
    const QByteArray header = kMagic.toByteArray() + QByteArray::number(quint64(file.st_dev)) +
                              ' ' + QByteArray::number(quint64(file.st_ino)) + ' ' +
                              QByteArray::number(qint64(file.st_size)) + '\n' +
                              filePath.toPercentEncoding("/") + '\n';
    // The copy must be on disk before the constructor returns, because the caller starts
    // overwriting the file right after it.
    const bool kept = WriteAll(FFd, header.constData(), header.size()) &&
                      CopyBytes(in, FFd, file.st_size) && ::fdatasync(FFd) == 0;
    ::close(in);
    if (!kept) {
        ::unlink(std::exchange(FName, {}).constData());
        ::close(std::exchange(FFd, -1));
        return;
    }
    // fdatasync covers the copy's content; syncing the folder makes its name last through a power
    // loss too.
    SyncFolder(folder);
}

// Closing drops the lock but leaves the name. When CommitInPlace throws part-way, this is how the
// old content stays for KeepInterruptedSaves to find. After Done there is nothing left to close.
TInPlaceGuard::~TInPlaceGuard()
{
    if (FFd >= 0)
        ::close(FFd);
}

void TInPlaceGuard::Done()
{
    if (FFd < 0)
        return;
    // Removed before the lock goes, so no start finds it unlocked.
    ::unlink(std::exchange(FName, {}).constData());
    ::close(std::exchange(FFd, -1));
}

QList<TInterruptedSave> KeepInterruptedSaves(const QStringList& fileNames, const QDateTime& when)
{
    QList<TInterruptedSave> kept;
    // No folder yet: nothing was ever kept, and a start makes none.
    if (!QFileInfo(StateFolderPath()).isDir())
        return kept;
    const QString folder = StateFolder();
    if (folder.isEmpty())
        return kept;
    struct TFile
    {
        QString Name;
        struct stat St;
    };
    QList<TFile> files;
    for (const QString& name : fileNames) {
        struct stat st
        {
        };
        // Identity is taken from the file behind any links. A rewrite in place keeps the inode, so
        // it still matches the one in the copy's header.
        if (::stat(QFile::encodeName(name).constData(), &st) == 0 && S_ISREG(st.st_mode))
            files.append({name, st});
    }
    if (files.isEmpty())
        return kept;
    const int dirFd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // On success the stream owns dirFd, and closedir closes it; only when fdopendir fails must it
    // be closed by hand. Until then openat and unlinkat may go on using it.
    DIR* dir = dirFd < 0 ? nullptr : ::fdopendir(dirFd);
    if (!dir) {
        if (dirFd >= 0)
            ::close(dirFd);
        return kept;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!QByteArrayView(entry->d_name).startsWith(kPrefix))
            continue;
        const int fd =
            ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st
        {
        };
        // Busy: its save is in progress. Unlinked: another start took it meanwhile.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
            ::close(fd);
            continue;
        }
        const TLeftover leftover = ReadLeftover(fd);
        // An incomplete copy is removed without looking at the files. A complete one that matches
        // none of them stays, since its file may be among the names given another time.
        bool done = !leftover.Complete;
        for (const TFile& file : files) {
            if (done || file.St.st_dev != leftover.Device || file.St.st_ino != leftover.Inode)
                continue;
            try {
                // Equal bytes mean that the file still has its old content, so the leftover is
                // dropped and nothing is reported.
                if (ReadWholeFile(file.Name) != leftover.Bytes)
                    kept.append({file.Name, KeepInterruptedCopy(file.Name, leftover.Bytes, when)});
                // Reached only once the old bytes are kept or proved unnecessary; an exception
                // skips it, and the leftover is not unlinked. It also stops a second name for the
                // same inode from producing another copy.
                done = true;
            } catch (const Exception&) {
                // Left for the next start.
            }
        }
        if (done)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
    return kept;
}

QString InterruptedSaveMessage(const TInterruptedSave& save)
{
    // Both values go into one arg call, so a "%2" within the first file name is not taken for a
    // placeholder.
    return TranslatedText("InterruptedSave",
                          "Dayleaf was stopped while it rewrote %1, which may have lost its end. "
                          "%1 as it was before is kept as \"%2\", beside it.")
        .arg(save.FileName, QFileInfo(save.Copy).fileName());
}

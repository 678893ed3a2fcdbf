#include "Files.h"

#include "Exceptions.h"
#include "InterruptedSave.h"
#include "LinkRule.h"
#include "Memory.h"
#include "ReplacementFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr qsizetype kChunk = 1 << 20;

void SyncDirectory(const QString& filePath)
{
    const QByteArray dir = QFile::encodeName(QFileInfo(filePath).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The folder cannot give this file a replacement: it refuses new entries, or its sticky bit
// keeps us from renaming over a file that is someone else's.
bool FolderRefusesReplace(const QString& filePath, const struct stat& file)
{
    const QByteArray dir = QFile::encodeName(QFileInfo(filePath).absolutePath());
    if (::faccessat(AT_FDCWD, dir.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return errno == EACCES || errno == EPERM || errno == EROFS;
    struct stat folder
    {
    };
    if (::stat(dir.constData(), &folder) != 0)
        return false;
    const uid_t me = ::geteuid();
    return (folder.st_mode & S_ISVTX) && me != 0 && me != folder.st_uid && me != file.st_uid;
}

bool MayWrite(const QByteArray& path, const struct stat& st)
{
    return S_ISREG(st.st_mode) && (st.st_mode & 0222) != 0 && ::access(path.constData(), W_OK) == 0;
}

} // namespace

bool MayWriteFile(const QString& fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    struct stat st
    {
    };
    return ::stat(path.constData(), &st) == 0 && MayWrite(path, st);
}

QString FollowLinks(const QString& fileName)
{
    QString path = fileName;
    // The kernel's own limit on a chain of links; past it, opening the name fails with ELOOP.
    for (int depth = 0; depth < 40; ++depth) {
        // The link itself, held open: its owner and its target are read from one inode.
        const int fd = ::open(QFile::encodeName(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return path;
        struct stat link
        {
        };
        if (::fstat(fd, &link) != 0 || !S_ISLNK(link.st_mode)) {
            ::close(fd);
            return path;
        }
        QByteArray target(qsizetype(link.st_size > 0 ? link.st_size : 255) + 1, Qt::Uninitialized);
        const ssize_t length = ::readlinkat(fd, "", target.data(), size_t(target.size()));
        ::close(fd);
        const QFileInfo info(path);
        struct stat folder
        {
        };
        if (length < 0 || length == target.size() ||
            ::stat(QFile::encodeName(info.absolutePath()).constData(), &folder) != 0 ||
            !MayFollowLink(folder, link))
            throw ELinkRefusedError(fileName);
        target.truncate(length);
        const QString next = QFile::decodeName(target);
        path = next.startsWith(u'/') || info.path() == u'.' ? next : info.path() + u'/' + next;
    }
    return path;
}

QByteArray ReadWholeFile(const QString& fileName, qint64 maxBytes, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    const QByteArray path = QFile::encodeName(FollowLinks(fileName));
    // Non-blocking, so that a FIFO cannot hang the open; it is refused just below. No link
    // is followed past FollowLinks: one planted since is refused.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        throw EFOpenError(fileName);
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw EFOpenError(fileName);
    }
    if (maxBytes >= 0 && st.st_size > maxBytes) {
        ::close(fd);
        if (tooLarge)
            *tooLarge = true;
        return {};
    }
    // One byte to spare: the read that finds the end lands there, and a file of the size
    // fstat gave is read without growing the array (growing copies it all).
    QByteArray data(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    PrefaultBlock(data.data(), size_t(data.size()));
    qsizetype filled = 0;
    for (;;) {
        if (filled == data.size()) {
            // The file grew since fstat, or fstat had no size: read on in chunks.
            if (maxBytes >= 0 && filled > maxBytes)
                break;
            data.resize(filled + kChunk);
        }
        const ssize_t got = ::read(fd, data.data() + filled, size_t(data.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            throw EReadError();
        }
        if (got == 0)
            break;
        filled += got;
    }
    ::close(fd);
    if (maxBytes >= 0 && filled > maxBytes) {
        if (tooLarge)
            *tooLarge = true;
        return {};
    }
    data.truncate(filled);
    return data;
}

TSafeWriter::TSafeWriter(const QString& fileName) : FName(fileName), FTarget(FollowLinks(fileName))
{
    const QByteArray path = QFile::encodeName(FTarget);
    struct stat st
    {
    };
    const bool exists = ::stat(path.constData(), &st) == 0;
    if (exists) {
        if (!MayWrite(path, st))
            throw EFCreateError(fileName);
    } else if (errno != ENOENT) {
        throw EFCreateError(fileName);
    }
    if (exists && (st.st_nlink > 1 || FolderRefusesReplace(FTarget, st))) {
        // Nothing is written before Commit, so a writer dropped early leaves the file alone.
        FInPlaceFd =
            ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
        struct stat opened
        {
        };
        if (FInPlaceFd < 0 || ::fstat(FInPlaceFd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            if (FInPlaceFd >= 0)
                ::close(FInPlaceFd);
            FInPlaceFd = -1;
            throw EFCreateError(fileName);
        }
        FBuffer = std::make_unique_for_overwrite<char[]>(size_t(kBufferSize));
        return;
    }
    // A replacement takes the old file's permissions; until it has them, it is ours alone.
    FFile = std::make_unique<TReplacementFile>(fileName, FTarget, exists ? 0600 : 0666);
    if (exists && ::fchmod(FFile->Handle(), st.st_mode & 0777) != 0)
        throw EFCreateError(fileName);
    // The replacement is a new file: root saving someone else's file keeps it theirs.
    if (exists && ::geteuid() == 0 && (st.st_uid != 0 || st.st_gid != 0)) {
        if (::fchown(FFile->Handle(), st.st_uid, st.st_gid) != 0) {
            // Not fatal: the content is what matters; the owner stays root.
        }
    }
    FBuffer = std::make_unique_for_overwrite<char[]>(size_t(kBufferSize));
}

TSafeWriter::~TSafeWriter()
{
    if (FInPlaceFd >= 0)
        ::close(FInPlaceFd);
}

// The buffer is full: send it, and a large piece straight after it.
void TSafeWriter::WriteThrough(QByteArrayView bytes)
{
    Flush();
    if (bytes.size() < kBufferSize) {
        std::memcpy(FBuffer.get(), bytes.data(), size_t(bytes.size()));
        FUsed = bytes.size();
        return;
    }
    if (FInPlaceFd >= 0) {
        FInPlaceBytes.append(bytes);
        return;
    }
    FFile->Write(bytes.data(), bytes.size());
}

void TSafeWriter::Flush()
{
    if (FUsed == 0)
        return;
    if (FInPlaceFd >= 0) {
        FInPlaceBytes.append(FBuffer.get(), FUsed);
        FUsed = 0;
        return;
    }
    FFile->Write(FBuffer.get(), FUsed);
    FUsed = 0;
}

void TSafeWriter::Commit()
{
    Flush();
    if (FInPlaceFd >= 0) {
        CommitInPlace();
        return;
    }
    FFile->Commit();
    FFile.reset();
    SyncDirectory(FTarget);
}

void TSafeWriter::CommitInPlace()
{
    const int fd = std::exchange(FInPlaceFd, -1);
    const QByteArray bytes = std::exchange(FInPlaceBytes, {});
    const auto fail = [fd] {
        ::close(fd);
        throw EWriteError();
    };
    const off_t size = off_t(bytes.size());
    // Reserving the space first lets a full disk refuse before the old bytes are touched;
    // a file system without reservations is written all the same.
    if (size > 0) {
        int reserved;
        do
            reserved = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size);
        while (reserved != 0 && errno == EINTR);
        if (reserved != 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
            fail();
    }
    // From the first byte written the file is torn until the last: its old content waits
    // where the next start finds it.
    TInPlaceGuard guard(fd, FTarget);
    for (off_t done = 0; done < size;) {
        const ssize_t written = ::pwrite(fd, bytes.constData() + done, size_t(size - done), done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            fail();
        done += written;
    }
    if (::ftruncate(fd, size) != 0 || ::fdatasync(fd) != 0)
        fail();
    guard.Done();
    if (::close(fd) != 0)
        throw EWriteError();
}

void WriteWholeFile(const QString& fileName, QByteArrayView bytes)
{
    TSafeWriter writer(fileName);
    writer.Write(bytes);
    writer.Commit();
}

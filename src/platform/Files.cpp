#include "Files.h"

#include "Exceptions.h"
#include "Memory.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype kChunk = 1 << 20;

// A dangling or chained link resolves to where the bytes will land.
QString ResolveTarget(const QString& fileName)
{
    QFileInfo info(fileName);
    for (int depth = 0; info.isSymLink() && depth < 40; ++depth)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

void SyncDirectory(const QString& filePath)
{
    const QByteArray dir = QFile::encodeName(QFileInfo(filePath).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QByteArray ReadWholeFile(const QString& fileName, qint64 maxBytes, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    const QByteArray path = QFile::encodeName(fileName);
    // Non-blocking, so that a FIFO cannot hang the open; it is refused just below.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw EFOpenError(fileName);
    struct stat st {};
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
    QByteArray data(qsizetype(st.st_size), Qt::Uninitialized);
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

TSafeWriter::TSafeWriter(const QString& fileName)
    : FName(fileName), FTarget(ResolveTarget(fileName))
{
    const QByteArray path = QFile::encodeName(FTarget);
    struct stat st {};
    const bool exists = ::stat(path.constData(), &st) == 0;
    if (exists) {
        if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 ||
            ::access(path.constData(), W_OK) != 0)
            throw EFCreateError(fileName);
    } else if (errno != ENOENT) {
        throw EFCreateError(fileName);
    }
    FFile = std::make_unique<QSaveFile>(FTarget);
    if (!FFile->open(QIODevice::WriteOnly))
        throw EFCreateError(fileName);
    // The replacement is a new file: root saving someone else's file keeps it theirs.
    if (exists && ::geteuid() == 0 && (st.st_uid != 0 || st.st_gid != 0)) {
        if (::fchown(FFile->handle(), st.st_uid, st.st_gid) != 0) {
            // Not fatal: the content is what matters; the owner stays root.
        }
    }
    FBuffer = std::make_unique<char[]>(size_t(kBufferSize));
}

TSafeWriter::~TSafeWriter()
{
    if (FFile && FFile->isOpen())
        FFile->cancelWriting();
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
    if (FFile->write(bytes.data(), bytes.size()) != bytes.size() || !FFile->flush()) {
        FFile->cancelWriting();
        throw EWriteError();
    }
}

void TSafeWriter::Flush()
{
    if (FUsed == 0)
        return;
    if (FFile->write(FBuffer.get(), FUsed) != FUsed || !FFile->flush()) {
        FFile->cancelWriting();
        throw EWriteError();
    }
    FUsed = 0;
}

void TSafeWriter::Commit()
{
    Flush();
    // QSaveFile syncs before the rename but ignores a failed sync; a disk that could not
    // take the bytes must not replace the old file with a file it may not hold.
    if (::fsync(FFile->handle()) != 0) {
        FFile->cancelWriting();
        FFile.reset();
        throw EWriteError();
    }
    if (!FFile->commit()) {
        const bool writeFailed = FFile->error() == QFileDevice::WriteError;
        FFile.reset();
        if (writeFailed)
            throw EWriteError();
        throw EFCreateError(FName);
    }
    FFile.reset();
    SyncDirectory(FTarget);
}

void WriteWholeFile(const QString& fileName, QByteArrayView bytes)
{
    TSafeWriter writer(fileName);
    writer.Write(bytes);
    writer.Commit();
}

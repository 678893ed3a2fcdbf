/*
 * Writes a save's bytes to a new file in the target's folder and renames it over the target. FFd
 * and FNamed tell what there is to clean up: the constructor opens the file, with or without a
 * name, Write appends, and Commit flushes, names it if needed, closes and renames, in that order.
 * A failure in Write or Commit runs Cancel before it throws, so the object then holds no file and
 * cannot be written again.
 */
#include "ReplacementFile.h"

#include "Exceptions.h"
#include "StrayTemporaries.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kNameAttempts = 100;

QByteArray NewTemporaryName(const QString& target)
{
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    char unique[6];
    for (char& c : unique)
        c = kChars[QRandomGenerator::global()->bounded(int(sizeof(kChars) - 1))];
    return QFile::encodeName(TemporaryName(target, QByteArrayView(unique, sizeof(unique))));
}

} // namespace

TReplacementFile::TReplacementFile(const QString& fileName, const QString& target, mode_t mode)
    : FFileName(fileName), FTarget(target)
{
#ifdef O_TMPFILE
    // Naming an unnamed file later takes its link in /proc.
    if (::access("/proc/self/fd", X_OK) == 0) {
        // The target's own folder, since neither linkat nor rename crosses file systems.
        const QByteArray dir = QFile::encodeName(QFileInfo(target).absolutePath());
        FFd = ::open(dir.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (FFd >= 0)
            return;
    }
#endif
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QByteArray name = NewTemporaryName(target);
        FFd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (FFd >= 0) {
            FNamed = name;
            return;
        }
        // Another name helps only against a taken one; a denied folder would refuse the next just
        // the same.
        if (errno != EEXIST)
            break;
    }
    throw EFCreateError(fileName);
}

TReplacementFile::~TReplacementFile()
{
    Cancel();
}

void TReplacementFile::Cancel()
{
    // Each member is emptied as it is used, so the destructor can call this again after a failure
    // or a Commit.
    if (FFd >= 0)
        ::close(std::exchange(FFd, -1));
    if (!FNamed.isEmpty())
        ::unlink(std::exchange(FNamed, {}).constData());
}

void TReplacementFile::Write(const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(FFd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            Cancel();
            throw EWriteError();
        }
        // write may take fewer bytes than asked; the rest goes in the next round.
        data += written;
        size -= written;
    }
}

void TReplacementFile::Commit()
{
    // The bytes and the size are what must last (the folder's sync after the rename keeps
    // the name); a disk that could not take them must not replace the old file.
    if (::fdatasync(FFd) != 0) {
        Cancel();
        throw EWriteError();
    }
    if (FNamed.isEmpty()) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(FFd);
        for (int attempt = 0; attempt < kNameAttempts && FNamed.isEmpty(); ++attempt) {
            const QByteArray name = NewTemporaryName(FTarget);
            // The /proc entry is a link, and following it names the open file itself. linkat never
            // replaces an existing name, so a clash shows as EEXIST.
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(),
                         AT_SYMLINK_FOLLOW) == 0)
                FNamed = name;
            else if (errno != EEXIST)
                break;
        }
        if (FNamed.isEmpty()) {
            Cancel();
            throw EFCreateError(FFileName);
        }
    }
    if (::close(std::exchange(FFd, -1)) != 0) {
        Cancel();
        throw EWriteError();
    }
    if (::rename(FNamed.constData(), QFile::encodeName(FTarget).constData()) != 0) {
        Cancel();
        throw EFCreateError(FFileName);
    }
    // The rename used up the temporary name; cleared, so that the destructor unlinks nothing.
    FNamed.clear();
}

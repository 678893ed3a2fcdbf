/*
 * Holds the notes file's last known stamp and bytes as a base and compares the disk with it. Look
 * reports a difference without moving the base, so the caller passes the result to Accept once it
 * has dealt with the change. Conflict copies take their naming and writing from the kept-copy
 * functions.
 */
#include "NotesConflict.h"

#include "Exceptions.h"
#include "KeptCopy.h"
#include "NotesFile.h"

#include <QFileInfo>

void TNotesBase::Set(const QString& fileName, const QByteArray& bytes)
{
    Set(TFileStamp::Of(fileName), bytes);
}

void TNotesBase::Set(const TFileStamp& stamp, const QByteArray& bytes)
{
    FBase.Set(stamp, bytes);
    FBytes = bytes;
}

TNotesBase::TDisk TNotesBase::Look(const QString& fileName)
{
    // Taken before any read, so a write that lands in between is not hidden behind a newer stamp.
    const TFileStamp now = TFileStamp::Of(fileName);
    // Read once: a stamp too fresh to trust has the bytes decide.
    QByteArray bytes;
    bool read = false;
    const auto readBytes = [&] {
        bytes = ReadNotesFile(fileName);
        read = true;
        return bytes;
    };
    if (!FBase.Differs(now, readBytes))
        return {};
    if (!now.Exists)
        return {true, true, {}, now};
    // The comparison was settled without the bytes, so they are fetched now.
    if (!read)
        readBytes();
    // Touched or rewritten with the same text: nothing to take in.
    if (bytes == FBytes) {
        // Only the stamp is news here; later looks compare against it.
        FBase.Set(now, bytes);
        return {};
    }
    return {true, false, std::move(bytes), now};
}

void TNotesBase::Accept(const TDisk& disk)
{
    Set(disk.Stamp, disk.Bytes);
}

namespace {

QString ConflictTag(const QDateTime& when)
{
    return QStringLiteral("conflict ") + when.toString(QStringLiteral("yyyy-MM-dd HHmm"));
}

} // namespace

QString ConflictFileName(const QString& fileName, const QDateTime& when, int attempt)
{
    const QFileInfo info(fileName);
    return KeptCopyName(info.path(), info.completeBaseName(), ConflictTag(when), info.suffix(),
                        attempt);
}

QString KeepConflictCopy(const QString& fileName, const QByteArray& bytes, const QDateTime& when)
{
    const QFileInfo info(fileName);
    return WriteKeptCopy(info.path(), info.completeBaseName(), ConflictTag(when), info.suffix(),
                         bytes, fileName);
}

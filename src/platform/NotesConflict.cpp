/*
 * Tells whether the notes file on disk still matches the stamp and bytes last recorded by Set or
 * Accept, and names or writes conflict copies. Look reports a difference without adopting it; the
 * caller passes that result to Accept to make it the new base.
 */
#include "NotesConflict.h"

#include "Exceptions.h"
#include "KeptCopy.h"
#include "NotesFile.h"

#include <QFileInfo>

void TNotesBase::Set(const QString& fileName, const QByteArray& bytes)
{
    FStamp = TFileStamp::Of(fileName);
    FBytes = bytes;
}

TNotesBase::TDisk TNotesBase::Look(const QString& fileName)
{
    const TFileStamp now = TFileStamp::Of(fileName);
    if (now == FStamp)
        return {};
    if (!now.Exists)
        return {true, true, {}, now};
    // The stamp was taken before this read, so a write in between leaves an older stamp and the
    // next Look notices it.
    QByteArray bytes = ReadNotesFile(fileName);
    // Touched or rewritten with the same text: nothing to take in.
    if (bytes == FBytes) {
        // Taking the new stamp spares the next Look the read.
        FStamp = now;
        return {};
    }
    return {true, false, std::move(bytes), now};
}

void TNotesBase::Accept(const TDisk& disk)
{
    FStamp = disk.Stamp;
    FBytes = disk.Bytes;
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

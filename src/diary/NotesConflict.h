#pragma once

#include "FileStamp.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The notes file as last read or written by us, to tell another writer's change from ours.
class TNotesBase
{
public:
    // After a save under the diary lock: these bytes are what the file now holds.
    void Set(const QString& fileName, const QByteArray& bytes);
    // After a load: the file carried stamp, taken before these bytes were read.
    void Set(const TFileStamp& stamp, const QByteArray& bytes);

    struct TDisk
    {
        bool Changed = false; // no longer the base
        bool Missing = false; // removed (then Bytes is empty)
        QByteArray Bytes;     // what the file holds now, when Changed
        TFileStamp Stamp;     // taken before the bytes were read
    };
    // Errors reading the changed file: EFOpenError, EReadError, EMemoCapacityError.
    TDisk Look(const QString& fileName);
    // What Look found becomes the base.
    void Accept(const TDisk& disk);

private:
    TFileBase FBase;
    QByteArray FBytes;
};

// "Notes (conflict 2026-12-16 1530).txt" beside the notes file, with ", 2", ", 3" ... inside
// the brackets when that name is taken (KeptCopyName).
QString ConflictFileName(const QString& fileName, const QDateTime& when, int attempt = 1);

// Writes the other writer's bytes unchanged to a new conflict file beside the notes file, as
// WriteKeptCopy does (never over anything, with the notes file's permissions); returns its
// name. Errors: EFCreateError, EWriteError.
QString KeepConflictCopy(const QString& fileName, const QByteArray& bytes, const QDateTime& when);

#pragma once

// Whole-file load and save of "Notes.txt" for tests and their helpers. The window reads and
// writes the pad through ReadNotesFile, LoadNotes and NotesBytes itself.

#include "Exceptions.h"
#include "Files.h"
#include "NotesFile.h"

// CR LF, a lone CR and a lone LF each end a line. Errors: EFOpenError, EReadError, and
// EMemoCapacityError for a file that would save larger than capacity.
inline TNotesText LoadNotesFile(const QString& fileName, qint64 capacity = kNotesCapacity)
{
    return LoadNotes(ReadNotesFile(fileName, capacity), capacity);
}

// Written as TSafeWriter does: EFCreateError or EWriteError, the old file intact. The
// encoding becomes UTF-8 when the text holds a character it cannot.
inline void SaveNotesFile(const QString& fileName, const QString& text, TTextEncoding& encoding)
{
    TTextEncoding chosen = encoding;
    const QByteArray bytes = NotesBytes(text, chosen);
    WriteWholeFile(fileName, bytes);
    encoding = chosen;
}

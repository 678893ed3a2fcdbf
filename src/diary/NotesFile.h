#pragma once

#include "Encoding.h"

#include <QByteArrayView>
#include <QString>

// "Notes.txt": the notes pad's text, lines separated by CR LF, no final break added.
struct TNotesText
{
    QString Text; // lines joined by '\n', as the plain-text editor holds them
    TTextEncoding Encoding = TTextEncoding::Utf8;
};

// The largest notes file the pad takes: the read refuses a larger file (EMemoCapacityError),
// and the pad refuses typing past it, counted as it is saved, so whatever the pad saves, the
// next start loads.
constexpr qint64 kNotesCapacity = qint64(64) << 20;

// The file's bytes. Errors: EFOpenError, EReadError, EMemoCapacityError.
QByteArray ReadNotesFile(const QString& fileName, qint64 capacity = kNotesCapacity);
// CR LF, a lone CR and a lone LF each end a line.
TNotesText ParseNotes(QByteArrayView data);
// The pad's text from the file's bytes, as ParseNotes gives it. Lone CRs and LFs save as
// CR LF, so a file within the capacity can save past it: such a text is refused too
// (EMemoCapacityError), or the next start would refuse what the pad saved.
TNotesText LoadNotes(QByteArrayView data, qint64 capacity = kNotesCapacity);
// '\n' becomes CR LF. When the text holds a character the encoding cannot, the encoding
// switches to UTF-8 so that nothing is lost.
QByteArray NotesBytes(const QString& text, TTextEncoding& encoding);
// The size of what NotesBytes gives, counted without building it.
qint64 NotesByteCount(QStringView text, TTextEncoding encoding);

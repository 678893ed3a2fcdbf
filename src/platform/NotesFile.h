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

// The largest notes file the pad takes; a larger one raises EMemoCapacityError.
constexpr qint64 kNotesCapacity = qint64(64) << 20;

// CR LF, a lone CR and a lone LF each end a line. Errors: EFOpenError, EReadError,
// EMemoCapacityError.
TNotesText LoadNotesFile(const QString& fileName);
// The file's bytes, with the same errors.
QByteArray ReadNotesFile(const QString& fileName);
TNotesText ParseNotes(QByteArrayView data);
// '\n' becomes CR LF. When the text holds a character the encoding cannot, the encoding
// switches to UTF-8 so that nothing is lost.
QByteArray NotesBytes(const QString& text, TTextEncoding& encoding);
// Written as TSafeWriter does: EFCreateError or EWriteError, the old file intact.
void SaveNotesFile(const QString& fileName, const QString& text, TTextEncoding& encoding);

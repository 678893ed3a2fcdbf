/*
 * Converts between the notes file's bytes and the editor's text. Loading reads at most
 * kNotesCapacity bytes, detects the encoding and reduces line ends to '\n'; saving reverses this
 * and may change the encoding on the way.
 */
#include "NotesFile.h"

#include "Exceptions.h"
#include "Files.h"

TNotesText LoadNotesFile(const QString& fileName)
{
    return ParseNotes(ReadNotesFile(fileName));
}

QByteArray ReadNotesFile(const QString& fileName)
{
    bool tooLarge = false;
    QByteArray data = ReadWholeFile(fileName, kNotesCapacity, &tooLarge);
    if (tooLarge)
        throw EMemoCapacityError();
    return data;
}

TNotesText ParseNotes(QByteArrayView data)
{
    TNotesText notes;
    notes.Encoding = DetectEncoding(data);
    QString text = DecodeText(data, notes.Encoding);
    // CR LF must go first: otherwise the CR of "a\r\nb" would become a second '\n' and add an
    // empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    notes.Text = std::move(text);
    return notes;
}

QByteArray NotesBytes(const QString& text, TTextEncoding& encoding)
{
    QString crlf = text;
    crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (auto bytes = EncodeText(crlf, encoding))
        return *bytes;
    encoding = TTextEncoding::Utf8;
    // Only a lone surrogate fails in UTF-8 too; it gets the replacement character.
    return EncodeText(crlf, encoding).value_or(crlf.toUtf8());
}

void SaveNotesFile(const QString& fileName, const QString& text, TTextEncoding& encoding)
{
    // Work on a copy: if the write throws, the caller's encoding stays as it was.
    TTextEncoding chosen = encoding;
    const QByteArray bytes = NotesBytes(text, chosen);
    WriteWholeFile(fileName, bytes);
    encoding = chosen;
}

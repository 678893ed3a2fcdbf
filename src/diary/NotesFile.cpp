/*
 * Converts notes between the file's bytes and the '\n' text of the pad. Loading detects the
 * encoding, decodes, then unifies line ends; saving goes the other way, and the byte count follows
 * the saving rules so that the capacity can be checked on the text alone.
 */
#include "NotesFile.h"

#include "Exceptions.h"
#include "Files.h"

QByteArray ReadNotesFile(const QString& fileName, qint64 capacity)
{
    bool tooLarge = false;
    QByteArray data = ReadWholeFile(fileName, capacity, &tooLarge);
    if (tooLarge)
        throw EMemoCapacityError();
    return data;
}

TNotesText ParseNotes(QByteArrayView data)
{
    TNotesText notes;
    notes.Encoding = DetectEncoding(data);
    QString text = DecodeText(data, notes.Encoding);
    // CR LF must go first: replacing lone CRs before it would turn each pair into two breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    notes.Text = std::move(text);
    return notes;
}

TNotesText LoadNotes(QByteArrayView data, qint64 capacity)
{
    TNotesText notes = ParseNotes(data);
    // Ten lone LFs are 10 bytes in the file but count as 20 here.
    if (NotesByteCount(notes.Text, notes.Encoding) > capacity)
        throw EMemoCapacityError();
    return notes;
}

QByteArray NotesBytes(const QString& text, TTextEncoding& encoding)
{
    QString crlf = text;
    crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (auto bytes = EncodeText(crlf, encoding))
        return *bytes;
    // This changes the caller's variable too, so the encoding it holds matches the bytes returned.
    encoding = TTextEncoding::Utf8;
    // Only a lone surrogate fails in UTF-8 too; it gets the replacement character.
    return EncodeText(crlf, encoding).value_or(crlf.toUtf8());
}

qint64 NotesByteCount(QStringView text, TTextEncoding encoding)
{
    if (encoding == TTextEncoding::Windows1252) {
        // In slices, so that a large pad needs no second copy of itself.
        constexpr qsizetype kSlice = 1 << 16;
        qint64 count = 0;
        for (qsizetype i = 0; i < text.size(); i += kSlice) {
            const QStringView slice = text.mid(i, kSlice);
            // One character that does not fit switches the whole text to UTF-8, so the count
            // starts again from the beginning.
            if (!EncodeText(slice, encoding))
                return NotesByteCount(text, TTextEncoding::Utf8);
            // One byte for each character and one more for each added CR: "a\nb" counts 4.
            count += slice.size() + slice.count(u'\n');
        }
        return count;
    }
    qint64 count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\n') {
            count += 2;
        } else if (c < 0x80) {
            count += 1;
        } else if (c < 0x800) {
            count += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                   text[i + 1].isLowSurrogate()) {
            count += 4;
            // Steps over the low half, already counted in the pair's four bytes.
            ++i;
        } else if (QChar::isSurrogate(c)) {
            count += 1; // a lone one is written as '?'
        } else {
            count += 3;
        }
    }
    return count;
}

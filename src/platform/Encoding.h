#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// How a data file's bytes map to the text the user sees. A file that is valid UTF-8 is
// UTF-8; anything else is taken to be Windows-1252, so its bytes survive a round trip.
// A file kept by hand may mix the two line by line; each line is then read on its own.
enum class TTextEncoding
{
    Utf8,
    Windows1252,
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
inline bool IsValidUtf8(QByteArrayView bytes)
{
    return bytes.isValidUtf8();
}
TTextEncoding DetectEncoding(QByteArrayView bytes);
bool IsAscii(QByteArrayView bytes);
// One line of a file that may mix encodings: valid UTF-8 as UTF-8, anything else as
// Windows-1252.
QString DecodeLine(QByteArrayView line);

// The UTF-8 byte-order mark. At the start of a file it says the file is UTF-8.
inline constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF", 3);
// A byte-order mark is kept as U+FEFF, so the bytes come back unchanged.
QString DecodeText(QByteArrayView bytes, TTextEncoding encoding);
// Empty when the text holds a character that the encoding cannot hold.
std::optional<QByteArray> EncodeText(QStringView text, TTextEncoding encoding);
// A line the user typed: in Windows-1252 when the file is Windows-1252 alone and the line
// reads back as typed there, else in UTF-8.
QByteArray EncodeTypedLine(QStringView text, TTextEncoding fileEncoding);
// A line of non-ASCII UTF-8: a file that holds one is no longer Windows-1252 alone.
bool EndsWindows1252(QByteArrayView line);
// The encoding typed lines take in a file that took fileEncoding, once line is in it.
TTextEncoding TypedEncodingWith(TTextEncoding fileEncoding, QByteArrayView line);

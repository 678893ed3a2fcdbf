#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// How a data file's bytes map to the text the user sees. A file that is valid UTF-8 is
// UTF-8; anything else is taken to be Windows-1252, so its bytes survive a round trip.
enum class TTextEncoding
{
    Utf8,
    Windows1252,
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(QByteArrayView bytes);
TTextEncoding DetectEncoding(QByteArrayView bytes);
// A byte-order mark is kept as U+FEFF, so the bytes come back unchanged.
QString DecodeText(QByteArrayView bytes, TTextEncoding encoding);
// Empty when the text holds a character that the encoding cannot hold.
std::optional<QByteArray> EncodeText(QStringView text, TTextEncoding encoding);

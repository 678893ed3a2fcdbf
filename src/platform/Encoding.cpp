#include "Encoding.h"

#include <QStringDecoder>

namespace {

// Ours: Qt knows Windows-1252 only through ICU, where it was built with it.
// 0x80..0x9F of Windows-1252. The five bytes it leaves undefined map to the C1 control
// of the same value, so that every byte survives a decode and encode.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int Encode1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (kHigh1252[i] == c)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

TTextEncoding DetectEncoding(QByteArrayView bytes)
{
    return IsValidUtf8(bytes) ? TTextEncoding::Utf8 : TTextEncoding::Windows1252;
}
bool IsAscii(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

QString DecodeLine(QByteArrayView line)
{
    return DecodeText(line, DetectEncoding(line));
}

QString DecodeText(QByteArrayView bytes, TTextEncoding encoding)
{
    if (encoding == TTextEncoding::Utf8) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(bytes);
    }
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = QChar(b >= 0x80 && b < 0xA0 ? kHigh1252[b - 0x80] : char16_t(b));
    }
    return text;
}

std::optional<QByteArray> EncodeText(QStringView text, TTextEncoding encoding)
{
    if (encoding == TTextEncoding::Utf8) {
        // A lone surrogate has no UTF-8 form; refuse it rather than write a substitute.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            else if (c.isSurrogate())
                return std::nullopt;
        }
        return text.toUtf8();
    }
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = Encode1252(text[i].unicode());
        if (b < 0)
            return std::nullopt;
        out[i] = static_cast<char>(b);
    }
    return bytes;
}

QByteArray EncodeTypedLine(QStringView text, TTextEncoding fileEncoding)
{
    // Not where its bytes there happen to be UTF-8: that would read back as other text.
    if (fileEncoding == TTextEncoding::Windows1252) {
        if (auto bytes = EncodeText(text, fileEncoding); bytes && !EndsWindows1252(*bytes))
            return *bytes;
    }
    // Only a lone surrogate has no UTF-8 form; it gets the replacement character.
    return EncodeText(text, TTextEncoding::Utf8).value_or(text.toUtf8());
}

bool EndsWindows1252(QByteArrayView line)
{
    return !IsAscii(line) && IsValidUtf8(line);
}

TTextEncoding TypedEncodingWith(TTextEncoding fileEncoding, QByteArrayView line)
{
    return EndsWindows1252(line) ? TTextEncoding::Utf8 : fileEncoding;
}

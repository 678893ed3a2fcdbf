/*
 * Cuts event lines into parts by fixed byte positions and formats dates. The cutting functions
 * return views into the caller's bytes, so those must outlive the result.
 */
#include "StrUtils.h"

#include <cstdint>

namespace {

bool IsTrimmed(char c)
{
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and Trim would
    // eat UTF-8 letters.
    return static_cast<unsigned char>(c) <= 0x20;
}

void PutDigits(char* out, unsigned value, int width)
{
    // Fills from the right: 999 in width 4 gives "0999".
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

} // namespace

QByteArrayView Trim(QByteArrayView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsTrimmed(text[first]))
        ++first;
    while (last > first && IsTrimmed(text[last - 1]))
        --last;
    return text.sliced(first, last - first);
}

QByteArrayView DatePrefix(QByteArrayView line)
{
    return line.first(qMin<qsizetype>(10, line.size()));
}

QByteArrayView MonthDay(QByteArrayView text)
{
    if (text.size() <= 5)
        return {};
    return text.sliced(5, qMin<qsizetype>(5, text.size() - 5));
}

QByteArrayView EventText(QByteArrayView line)
{
    if (line.size() <= 11)
        return {};
    return line.sliced(11);
}

QByteArray DateText(TDateTime date)
{
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    // The digits leave positions 4 and 7 untouched, which keeps their dashes.
    QByteArray text(10, '-');
    PutDigits(text.data(), y, 4);
    PutDigits(text.data() + 5, m, 2);
    PutDigits(text.data() + 8, d, 2);
    return text;
}

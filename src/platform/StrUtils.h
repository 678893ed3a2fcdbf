#pragma once

#include "DateTime.h"

#include <QByteArray>
#include <QByteArrayView>

#include <string_view>

// Byte-string helpers of the event store. Positions count bytes from 1.

// The same bytes for the Qt-free rules (EventLine.h).
inline std::string_view StdView(QByteArrayView bytes)
{
    return {bytes.data(), size_t(bytes.size())};
}

// Removes every leading and trailing byte 0x00..0x20 (blank and control characters).
QByteArrayView Trim(QByteArrayView text);
// The parts of an event line, "yyyy-mm-dd text" or "     mm-dd *text", by position alone:
// a short or malformed line gives as much of each as it has.
// The first 10 bytes: the date, or the blanks and month-day of a yearly line.
QByteArrayView DatePrefix(QByteArrayView line);
// Bytes 6 to 10: the "mm-dd" of a date or of a yearly line.
QByteArrayView MonthDay(QByteArrayView text);
// What follows the first 11 bytes: the event's text, a yearly one with its "*" (empty when
// the line has no more).
QByteArrayView EventText(QByteArrayView line);
// "yyyy-mm-dd", the year with leading zeros: year 999 gives "0999".
QByteArray DateText(TDateTime date);

#pragma once

#include "DateTime.h"

#include <QByteArray>
#include <QByteArrayView>

// Byte-string helpers of the event store. Positions count bytes from 1.

// Removes every leading and trailing byte 0x00..0x20 (blank and control characters).
QByteArrayView Trim(QByteArrayView text);
// The first n bytes, or the whole text when it is shorter.
QByteArrayView FirstChars(QByteArrayView text, qsizetype n);
// Characters 6 to 10 of the text, as many of them as exist.
QByteArrayView Chars6To10(QByteArrayView text);
// The text without its first 11 characters (empty when it has 11 or fewer).
QByteArrayView RemoveFirst11(QByteArrayView text);
// "yyyy-mm-dd", the year with leading zeros: year 999 gives "0999".
QByteArray DateText(TDateTime date);

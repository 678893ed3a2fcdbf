#pragma once

#include "LoadLimit.h"

#include <QByteArray>

// What the line list's files share and its users never see.
namespace StringListInternal {

// Made by fromRawData: no header of its own, the bytes belong to someone else. (A shared
// array is no view: it owns its bytes with others.)
inline bool IsView(const QByteArray& line)
{
    return !line.isEmpty() && !const_cast<QByteArray&>(line).data_ptr().d_ptr();
}

constexpr qsizetype kMaxBlock = kMaxLoadBytes; // offsets and sizes in 31 bits

} // namespace StringListInternal

#pragma once

#include <QString>

// What a file on disk is at one moment, cheaply: the same stamp means the same file unless
// someone rewrote it within the clock's resolution keeping its size (so compare content too
// when that matters).
struct TFileStamp
{
    bool Exists = false;
    quint64 Device = 0;
    quint64 Inode = 0;
    qint64 Size = 0;
    qint64 ModifiedNs = 0;
    qint64 ChangedNs = 0;

    static TFileStamp Of(const QString& fileName);
    bool operator==(const TFileStamp&) const = default;
};

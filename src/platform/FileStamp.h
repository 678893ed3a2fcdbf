#pragma once

#include <QString>

#include <cstdint>

// What stat(2) says about a file: enough to tell that someone else has written or replaced
// it since, without reading it.
struct TFileStamp
{
    bool Exists = false;
    bool Known = true; // false: stat failed for another reason than a missing file
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    std::int64_t ChangedNs = 0;

    // Follows a symbolic link, as the saves do.
    static TFileStamp Of(const QString& fileName);

    bool operator==(const TFileStamp& other) const = default;

    // True when a later write could not carry the same times: the clock that stamps files
    // has moved past this one's change time. Until then two writes in one clock tick with
    // the same size look alike, and only the content tells them apart.
    bool Settled() const;
    // Waits up to maxWaitMs for Settled(); a writer holding the lock calls it, so the next
    // writer's stamp differs from its own.
    bool WaitSettled(int maxWaitMs) const;
};

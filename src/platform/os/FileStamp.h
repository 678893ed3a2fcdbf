#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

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
    // The file clock at a moment the file was known to carry this stamp (just before the
    // stat); no part of the file's identity.
    std::int64_t SeenNs = 0;

    // Follows a symbolic link, as the saves do.
    static TFileStamp Of(const QString& fileName);

    // The same file with the same times: SeenNs aside.
    bool operator==(const TFileStamp& other) const;

    // True when a later write could not carry the same times: the clock that stamps files
    // had moved past this one's change time when it was seen. Until then two writes in one
    // clock tick with the same size look alike, and only the content tells them apart.
    bool Settled() const;
    // Waits up to maxWaitMs for Settled(); a writer holding the lock calls it, so the next
    // writer's stamp differs from its own.
    bool WaitSettled(int maxWaitMs);
};

// The one rule for "has the file changed since we read or wrote it": its stamp, and while
// that stamp is too fresh to trust (not Settled), a hash of the bytes behind it. A new base
// is a missing file.
class TFileBase
{
public:
    // The file holds bytes and carries stamp: taken before the bytes were read, or after
    // they were written under the diary lock.
    void Set(const TFileStamp& stamp, QByteArrayView bytes);
    // The same when the bytes are not at hand: until the stamp is settled the file counts
    // as changed.
    void SetUnread(const TFileStamp& stamp);

    // Whether the file, now carrying now, no longer holds the base. read gives its bytes;
    // it is called only when the stamps agree but the base's is too fresh, and an error
    // from it counts as a change.
    bool Differs(const TFileStamp& now, const std::function<QByteArray()>& read) const;

    const TFileStamp& Stamp() const { return FStamp; }

private:
    TFileStamp FStamp;
    mutable bool FSettled = true;
    bool FHashed = false;
    std::size_t FHash = 0;
};

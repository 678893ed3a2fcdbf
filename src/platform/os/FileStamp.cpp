#include "FileStamp.h"

#include "Exceptions.h"

#include <QFile>
#include <QHashFunctions>

#include <cerrno>
#include <chrono>
#include <sys/stat.h>
#include <thread>
#include <time.h>

namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;

std::int64_t Ns(const struct timespec& t)
{
    return std::int64_t(t.tv_sec) * kNsPerSecond + t.tv_nsec;
}

// The clock the kernel stamps files with (a tick behind the precise one).
std::int64_t CoarseNow()
{
    struct timespec now
    {
    };
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return Ns(now);
}

} // namespace

TFileStamp TFileStamp::Of(const QString& fileName)
{
    TFileStamp stamp;
    // Read first: a write after it carries later times than it, or these.
    stamp.SeenNs = CoarseNow();
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0) {
        stamp.Known = errno == ENOENT || errno == ENOTDIR;
        return stamp;
    }
    stamp.Exists = true;
    stamp.Device = std::uint64_t(st.st_dev);
    stamp.Inode = std::uint64_t(st.st_ino);
    stamp.Size = std::int64_t(st.st_size);
    stamp.ModifiedNs = Ns(st.st_mtim);
    stamp.ChangedNs = Ns(st.st_ctim);
    return stamp;
}

bool TFileStamp::operator==(const TFileStamp& other) const
{
    return Exists == other.Exists && Known == other.Known && Device == other.Device &&
           Inode == other.Inode && Size == other.Size && ModifiedNs == other.ModifiedNs &&
           ChangedNs == other.ChangedNs;
}

bool TFileStamp::Settled() const
{
    if (!Exists)
        return Known;
    // Whole milliseconds or coarser: a file system that keeps coarse times (FAT: 2 s).
    constexpr std::int64_t kMs = 1'000'000;
    const bool coarse = ModifiedNs % kMs == 0 && ChangedNs % kMs == 0;
    const std::int64_t tick = coarse ? 2 * kNsPerSecond : 0;
    return SeenNs > ChangedNs + tick;
}

bool TFileStamp::WaitSettled(int maxWaitMs)
{
    for (int waited = 0;; ++waited) {
        // The lock keeps other writers out: the file still carries this stamp.
        SeenNs = CoarseNow();
        if (Settled())
            return true;
        if (waited >= maxWaitMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

namespace {

constexpr std::size_t kHashSeed = 0x9e3779b97f4a7c15u;

std::size_t ContentHash(QByteArrayView bytes)
{
    return qHashBits(bytes.data(), std::size_t(bytes.size()), kHashSeed);
}

} // namespace

void TFileBase::Set(const TFileStamp& stamp, QByteArrayView bytes)
{
    FStamp = stamp;
    FSettled = stamp.Settled();
    FHashed = !FSettled;
    FHash = FHashed ? ContentHash(bytes) : 0;
}

void TFileBase::SetUnread(const TFileStamp& stamp)
{
    FStamp = stamp;
    FSettled = stamp.Settled();
    FHashed = false;
    FHash = 0;
}

bool TFileBase::Differs(const TFileStamp& now, const std::function<QByteArray()>& read) const
{
    if (!(now == FStamp) || !now.Known)
        return true;
    if (FSettled || !now.Exists)
        return false;
    if (!FHashed)
        return true;
    // Written in the tick the base was seen: only the bytes can tell.
    try {
        if (ContentHash(read()) != FHash)
            return true;
    } catch (const Exception&) {
        return true;
    }
    // Once the stamp is settled, a later write shows in the stat alone.
    FSettled = now.Settled();
    return false;
}

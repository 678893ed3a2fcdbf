/*
 * Records a file's identity, size and times from a single stat call, and tells whether the file's
 * last change is old enough that another one would get a different time.
 */
#include "FileStamp.h"

#include <QFile>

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
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0) {
        // Only these errors prove that there is no file. After any other, such as EACCES, Known is
        // false and the stamp never settles.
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

bool TFileStamp::Settled() const
{
    if (!Exists)
        return Known;
    // Whole milliseconds or coarser: a file system that keeps coarse times (FAT: 2 s).
    constexpr std::int64_t kMs = 1'000'000;
    const bool coarse = ModifiedNs % kMs == 0 && ChangedNs % kMs == 0;
    const std::int64_t tick = coarse ? 2 * kNsPerSecond : 0;
    // Strictly later, as a write within the same clock tick could get the same time. With coarse
    // times, a change at 10 s settles only after 12 s.
    return CoarseNow() > ChangedNs + tick;
}

bool TFileStamp::WaitSettled(int maxWaitMs) const
{
    // Checks before each sleep, so 0 means one check and no wait.
    for (int waited = 0;; ++waited) {
        if (Settled())
            return true;
        if (waited >= maxWaitMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

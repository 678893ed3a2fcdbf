#pragma once

#include "Exceptions.h"

#include <QString>

// "Cannot lock the diary folder %s: ..."
class EDiaryLockError : public Exception
{
public:
    using Exception::Exception;
};

// Holds the diary folder for one read-merge-write, against every other Dayleaf process on
// it. The lock is flock(2) on ".Dayleaf.lock" in the folder: the kernel drops it when its
// holder dies, so a killed process never leaves a lock to take over, only perhaps the file,
// which the next holder reuses. The holder removes the file before letting go, so a normal
// run leaves nothing behind; a waiter that then wins the removed file sees it is no longer
// the one in the folder and tries again. A folder where the file cannot be made (read-only)
// is locked itself instead. Nested locks on one folder in one process share the first.
class TDiaryLock
{
public:
    static constexpr int kDefaultTimeoutMs = 10000;
    static inline const QString kFileName = QStringLiteral(".Dayleaf.lock");

    // Waits up to timeoutMs; EDiaryLockError when the lock cannot be had.
    explicit TDiaryLock(const QString& folder, int timeoutMs = kDefaultTimeoutMs);
    ~TDiaryLock();
    TDiaryLock(const TDiaryLock&) = delete;
    TDiaryLock& operator=(const TDiaryLock&) = delete;

    // The folder that holds fileName, as the lock names it.
    static QString FolderOf(const QString& fileName);

private:
    QString FKey;
};

/*
 * Deletes temporary files that interrupted saves left in a folder. It takes the diary lock, walks
 * the folder once, matches each name by its form and then checks the file's type before unlinking
 * it. Failing to get the lock or open the folder gives 0 rather than an error.
 */
#include "StrayTemporaries.h"

#include "DiaryLock.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kLockWaitMs = 200;
constexpr int kSuffixLength = 6;

bool AsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

bool IsStrayTemporaryName(const QByteArray& name, const QByteArray& fileName)
{
    // The length test comes first and keeps the index below in range: for "Events.txt" a match has
    // 10 + 1 + 6 = 17 bytes.
    if (name.size() != fileName.size() + 1 + kSuffixLength || !name.startsWith(fileName) ||
        name[fileName.size()] != '.')
        return false;
    for (qsizetype i = fileName.size() + 1; i < name.size(); ++i) {
        if (!AsciiLetter(name[i]))
            return false;
    }
    return true;
}

int RemoveStrayTemporaries(const QString& folder, const QStringList& fileNames)
{
    QList<QByteArray> names;
    for (const QString& fileName : fileNames)
        names << QFile::encodeName(fileName);
    try {
        // Held until the try block ends, so the whole pass runs under it.
        TDiaryLock lock(folder, kLockWaitMs);
        const QString path = folder.isEmpty() ? QStringLiteral(".") : folder;
        const int dirFd =
            ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0)
            return 0;
        DIR* dir = ::fdopendir(dirFd);
        // On success the stream owns dirFd and closedir closes it; only after a failure must it be
        // closed here.
        if (!dir) {
            ::close(dirFd);
            return 0;
        }
        // One pass over the names; only a name that matches costs a stat.
        int removed = 0;
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            bool ours = false;
            for (const QByteArray& fileName : names)
                ours = ours || IsStrayTemporaryName(name, fileName);
            if (!ours)
                continue;
            struct stat st
            {
            };
            // Not following links makes a symbolic link fail the regular-file test, so it stays.
            if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(st.st_mode))
                continue;
            if (::unlinkat(dirFd, entry->d_name, 0) == 0)
                ++removed;
        }
        ::closedir(dir);
        return removed;
    } catch (const EDiaryLockError&) {
        return 0;
    }
}

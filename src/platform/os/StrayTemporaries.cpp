/*
 * Builds the temporary names that saves use and, by the same scheme, recognises and deletes
 * leftovers. RemoveStrayTemporaries takes the diary lock, walks the folder once and tests each
 * entry against the given file names. A matching name alone is not enough: the entry must also be
 * a regular file. A busy lock or a folder that cannot be opened gives 0.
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
constexpr qsizetype kUniqueLength = 6;
constexpr QByteArrayView kMark = ".dayleaf-save-";

bool AsciiLetterOrDigit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

QString TemporaryName(const QString& filePath, QByteArrayView unique)
{
    // Without a slash lastIndexOf gives -1, so the folder part is empty and the name whole.
    // /d/Events.txt with aB3xY9 gives /d/.Events.txt.dayleaf-save-aB3xY9.
    const qsizetype slash = filePath.lastIndexOf(u'/');
    return filePath.left(slash + 1) + u'.' + filePath.mid(slash + 1) +
           QLatin1StringView(kMark.data(), kMark.size()) + QString::fromLatin1(unique);
}

bool IsStrayTemporaryName(const QByteArray& name, const QByteArray& fileName)
{
    const qsizetype markAt = 1 + fileName.size();
    // The length is tested first, as sliced needs its range to exist. For Events.txt it is 11 + 14
    // + 6 = 31.
    if (name.size() != markAt + kMark.size() + kUniqueLength || !name.startsWith('.') ||
        QByteArrayView(name).sliced(1, fileName.size()) != fileName ||
        QByteArrayView(name).sliced(markAt, kMark.size()) != kMark)
        return false;
    for (qsizetype i = markAt + kMark.size(); i < name.size(); ++i) {
        if (!AsciiLetterOrDigit(name[i]))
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
        TDiaryLock lock(folder, kLockWaitMs);
        const QString path = folder.isEmpty() ? QStringLiteral(".") : folder;
        const int dirFd =
            ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0)
            return 0;
        // From here the stream owns dirFd, and closedir closes it; only a failed fdopendir leaves
        // it to us.
        DIR* dir = ::fdopendir(dirFd);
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
            // A link is not followed, so it fails the regular-file test and stays.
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

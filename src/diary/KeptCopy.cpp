/*
 * Writes bytes to a descriptively named new file, trying numbered names until one is free. The
 * damaged and interrupted variants share one helper that checks the size, splits the original's
 * name and adds the time to the tag.
 */
#include "KeptCopy.h"

#include "Exceptions.h"
#include "LoadLimit.h"
#include "NewFile.h"

#include <QFileInfo>

QString KeptCopyName(const QString& folder, const QString& stem, const QString& tag,
                     const QString& suffix, int n)
{
    // One arg() call fills all the places in a single pass, so a "%1" inside a stem or tag stays
    // as it is.
    const QString base = QStringLiteral("%1 (%2%3)%4")
                             .arg(stem, tag, n == 1 ? QString() : QStringLiteral(", %1").arg(n),
                                  suffix.isEmpty() ? QString() : u'.' + suffix);
    return folder == u'.' ? base : folder + u'/' + base;
}

QString WriteKeptCopy(const QString& folder, const QString& stem, const QString& tag,
                      const QString& suffix, QByteArrayView bytes, const QString& original)
{
    for (int n = 1;; ++n) {
        const QString name = KeptCopyName(folder, stem, tag, suffix, n);
        if (WriteNewFile(name, bytes, original))
            return name;
        // Ends the search after 1000 names were refused, instead of looping without limit.
        if (n >= 1000)
            throw EFCreateError(name);
    }
}

namespace {

QString KeepCopy(const QString& fileName, const QString& what, QByteArrayView bytes,
                 const QDateTime& when)
{
    // The bytes are what a load read, which is never more than a load takes; a copy larger
    // than that would only fill the disk.
    if (bytes.size() > kMaxLoadBytes)
        throw EFileTooLarge(fileName);
    const QFileInfo info(fileName);
    // Only the last dot splits the name: "Notes.old.txt" gives the stem "Notes.old" and the suffix
    // "txt".
    return WriteKeptCopy(info.path(), info.completeBaseName(),
                         what + u' ' + when.toString(u"yyyy-MM-dd HHmm"), info.suffix(), bytes,
                         fileName);
}

} // namespace

QString KeepDamagedCopy(const QString& fileName, QByteArrayView bytes, const QDateTime& when)
{
    return KeepCopy(fileName, QStringLiteral("damaged"), bytes, when);
}

QString KeepInterruptedCopy(const QString& fileName, QByteArrayView bytes, const QDateTime& when)
{
    return KeepCopy(fileName, QStringLiteral("before interrupted save"), bytes, when);
}

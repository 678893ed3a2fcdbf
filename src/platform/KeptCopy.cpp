#include "KeptCopy.h"

#include "Exceptions.h"
#include "Files.h"
#include "LoadLimit.h"

#include <QFileInfo>

namespace {

QString KeepCopy(const QString& fileName, const QString& what, QByteArrayView bytes,
                 const QDateTime& when)
{
    // The bytes are what a load read, which is never more than a load takes; a copy larger
    // than that would only fill the disk.
    if (bytes.size() > kMaxLoadBytes)
        throw EFileTooLarge(fileName);
    const QFileInfo info(fileName);
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const QString stamp = what + u' ' + when.toString(u"yyyy-MM-dd HHmm");
    QString name;
    for (int n = 1;; ++n) {
        const QString tag = n == 1 ? stamp : stamp + QStringLiteral(", %1").arg(n);
        const QString base = QStringLiteral("%1 (%2)%3").arg(stem, tag, suffix);
        name = info.path() == u'.' ? base : info.path() + u'/' + base;
        // A dangling link counts as taken too: writing through it would create its target.
        if (!QFileInfo(name).exists() && !QFileInfo(name).isSymLink())
            break;
    }
    WriteWholeFile(name, bytes);
    return name;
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

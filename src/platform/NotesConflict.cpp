#include "NotesConflict.h"

#include "Exceptions.h"
#include "NotesFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void TNotesBase::Set(const QString& fileName, const QByteArray& bytes)
{
    FStamp = TFileStamp::Of(fileName);
    FBytes = bytes;
}

TNotesBase::TDisk TNotesBase::Look(const QString& fileName)
{
    const TFileStamp now = TFileStamp::Of(fileName);
    if (now == FStamp)
        return {};
    if (!now.Exists)
        return {true, true, {}, now};
    QByteArray bytes = ReadNotesFile(fileName);
    // Touched or rewritten with the same text: nothing to take in.
    if (bytes == FBytes) {
        FStamp = now;
        return {};
    }
    return {true, false, std::move(bytes), now};
}

void TNotesBase::Accept(const TDisk& disk)
{
    FStamp = disk.Stamp;
    FBytes = disk.Bytes;
}

QString ConflictFileName(const QString& fileName, const QDateTime& when, int attempt)
{
    const QFileInfo info(fileName);
    QString name = info.completeBaseName() + QStringLiteral(" (conflict ") +
                   when.toString(QStringLiteral("yyyy-MM-dd HHmm")) + u')';
    if (attempt > 1)
        name += u' ' + QString::number(attempt);
    if (!info.suffix().isEmpty())
        name += u'.' + info.suffix();
    const QString dir = info.path();
    return dir == QLatin1String(".") ? name : dir + u'/' + name;
}

QString KeepConflictCopy(const QString& fileName, const QByteArray& bytes, const QDateTime& when)
{
    for (int attempt = 1;; ++attempt) {
        const QString name = ConflictFileName(fileName, when, attempt);
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.error() == QFileDevice::OpenError && QFileInfo::exists(name) && attempt < 1000)
                continue;
            throw EFCreateError(name);
        }
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            file.close();
            QFile::remove(name);
            throw EWriteError();
        }
        file.close();
        return name;
    }
}

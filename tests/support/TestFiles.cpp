/*
 * Reads, writes and lists files for tests, reporting trouble through returned text or a test
 * failure, and switches the process-wide current folder for an object's lifetime.
 */
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

QByteArray ReadBytes(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot read " + fileName.toUtf8() + '>';
    return file.readAll();
}

void WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        QTest::qFail(qPrintable("cannot write " + fileName + ": " + file.errorString()), __FILE__,
                     __LINE__);
}

QStringList DirEntries(const QString& dir)
{
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TCurrentFolder::TCurrentFolder() : FPrevious(QDir::currentPath())
{
    FValid = FDir.isValid() && QDir::setCurrent(FDir.path());
}

TCurrentFolder::~TCurrentFolder()
{
    // Leaves the temporary folder first: FDir removes it only when the members are destroyed,
    // after this body.
    QDir::setCurrent(FPrevious);
}

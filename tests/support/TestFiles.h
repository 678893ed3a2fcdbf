#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The whole file; "<cannot read NAME>" where it cannot be read, so that a comparison shows why.
QByteArray ReadBytes(const QString& fileName);
// Replaces the file's contents; a failure fails the running test.
void WriteBytes(const QString& fileName, const QByteArray& bytes);
// The names in dir, hidden ones included, sorted.
QStringList DirEntries(const QString& dir);

// A fresh temporary folder, the current one while this lives; the folder that was current
// before comes back when it goes, and the temporary one is removed.
class TCurrentFolder
{
public:
    TCurrentFolder();
    ~TCurrentFolder();
    TCurrentFolder(const TCurrentFolder&) = delete;
    TCurrentFolder& operator=(const TCurrentFolder&) = delete;

    bool IsValid() const { return FValid; }
    QString Path() const { return FDir.path(); }

private:
    QString FPrevious;
    QTemporaryDir FDir;
    bool FValid = false;
};

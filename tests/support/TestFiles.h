#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The whole file; "<cannot read NAME>" where it cannot be read, so that a comparison shows why.
QByteArray ReadBytes(const QString& fileName);
// Replaces the file's contents; a failure fails the running test.
void WriteBytes(const QString& fileName, const QByteArray& bytes);
// The names in dir, hidden ones included, sorted.
QStringList DirEntries(const QString& dir);

#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

// Keeps the whole of a data file that a load could not take in full, beside it, before a
// save writes over it: "Events.txt" gives "Events (damaged 2026-12-16 1530).txt", and
// ", 2", ", 3" and so on go inside the brackets when that name is taken. Never replaces an
// existing file. Returns the name written; errors as TSafeWriter (EFCreateError, EWriteError),
// and EFileTooLarge for more bytes than a load takes (kMaxLoadBytes).
QString KeepDamagedCopy(const QString& fileName, QByteArrayView bytes, const QDateTime& when);

// The content a file had before a save that was stopped while it rewrote the file in place:
// "Events (before interrupted save 2026-12-16 1530).txt", named and written as above.
QString KeepInterruptedCopy(const QString& fileName, QByteArrayView bytes, const QDateTime& when);

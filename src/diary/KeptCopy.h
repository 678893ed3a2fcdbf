#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

// "STEM (TAG).EXT" in folder for n = 1, "STEM (TAG, n).EXT" after; a folder "." gives a bare
// name. The one naming of every kept copy: damaged files, interrupted saves, notes
// conflicts, rescue files.
QString KeptCopyName(const QString& folder, const QString& stem, const QString& tag,
                     const QString& suffix, int n);

// Writes bytes to a new file "STEM (TAG).EXT" in folder, or "STEM (TAG, 2).EXT", ", 3" and
// so on when that name is taken by anything, a link to nowhere too: created only if absent,
// never through a link, and flushed to disk before it returns. The copy never shows more than what
// it keeps: it takes the permissions and group of original, or 0600 when original is empty or
// missing. Returns the name written. Errors: EFCreateError (the folder refuses a new file),
// EWriteError (nothing left behind).
QString WriteKeptCopy(const QString& folder, const QString& stem, const QString& tag,
                      const QString& suffix, QByteArrayView bytes, const QString& original);

// Keeps the whole of a data file that a load could not take in full, beside it, before a
// save writes over it: "Events.txt" gives "Events (damaged 2026-12-16 1530).txt". Errors
// as WriteKeptCopy, and EFileTooLarge for more bytes than a load takes (kMaxLoadBytes).
QString KeepDamagedCopy(const QString& fileName, QByteArrayView bytes, const QDateTime& when);

// The content a file had before a save that was stopped while it rewrote the file in place:
// "Events (before interrupted save 2026-12-16 1530).txt", named and written as above.
QString KeepInterruptedCopy(const QString& fileName, QByteArrayView bytes, const QDateTime& when);

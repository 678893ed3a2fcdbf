#pragma once

#include "DiaryFileNames.h"

#include <QString>
#include <QStringList>

// A save writes "<name>.XXXXXX" (six ASCII letters) beside the file and renames it over the
// file; a process killed between the two leaves it behind. Removes such leftovers of the
// given files from the folder: those names only, regular files only, under the diary lock.
// When the lock is busy (another Dayleaf is saving, and its file is no leftover) nothing
// is removed. Returns how many files went.
int RemoveStrayTemporaries(const QString& folder,
                           const QStringList& fileNames = {EventsFileName(), NotesFileName()});

// True when name is fileName followed by "." and six ASCII letters.
bool IsStrayTemporaryName(const QByteArray& name, const QByteArray& fileName);

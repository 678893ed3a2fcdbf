#pragma once

#include "DiaryFileNames.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// A save writes its new file beside the old one and renames it over the old one; for the
// moment before the rename (or, where the file system has no unnamed files, while it is
// written) the new file is named ".<name>.dayleaf-save-" and six letters or digits: a name
// no user would choose, so that the start-up clean-up removes nothing of theirs.
QString TemporaryName(const QString& filePath, QByteArrayView unique);

// Removes leftovers of the given files' saves from the folder: those names only, regular
// files only, under the diary lock. When the lock is busy (another Dayleaf is saving, and its
// file is no leftover) nothing is removed. Returns how many files went.
int RemoveStrayTemporaries(const QString& folder,
                           const QStringList& fileNames = {EventsFileName(), NotesFileName()});

// True when name is what TemporaryName gives for fileName.
bool IsStrayTemporaryName(const QByteArray& name, const QByteArray& fileName);

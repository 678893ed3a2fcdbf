/*
 * Creates a missing file while holding the diary lock; NewOnly leaves an existing one untouched.
 */
#include "Handy32.h"

#include "DiaryLock.h"

#include <QFile>

void CreateEmptyFile(const QString& fileName)
{
    try {
        TDiaryLock lock(TDiaryLock::FolderOf(fileName));
        QFile file(fileName);
        (void)file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    } catch (const EDiaryLockError&) {
    }
}

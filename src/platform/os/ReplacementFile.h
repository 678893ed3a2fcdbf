#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// The new file of a save, written beside the file it replaces and put in its place in one
// step (a rename) at Commit. Where the system allows, it has no name until then, so a killed
// save leaves nothing behind; otherwise, and between naming and renaming, it is named by
// TemporaryName, which the start-up clean-up knows. Errors: EFCreateError(fileName) when it
// cannot be made or put in place, EWriteError when its bytes cannot be written.
class TReplacementFile
{
public:
    // fileName is the name the user knows (for the messages); target is the file replaced.
    TReplacementFile(const QString& fileName, const QString& target, mode_t mode);
    ~TReplacementFile(); // without Commit the new file goes, the old one stays
    TReplacementFile(const TReplacementFile&) = delete;
    TReplacementFile& operator=(const TReplacementFile&) = delete;

    int Handle() const { return FFd; }
    void Write(const char* data, qsizetype size);
    // Flushes the bytes to disk, then replaces the target.
    void Commit();

private:
    void Cancel();

    QString FFileName;
    QString FTarget;
    QByteArray FNamed; // empty while the file has no name
    int FFd = -1;
};

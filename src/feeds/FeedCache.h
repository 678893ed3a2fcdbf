#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The last good copy of each subscribed calendar and what the last fetch of it found, in
// $XDG_CACHE_HOME/dayleaf (default ~/.cache/dayleaf), a folder only this user may change.
// A subscription's two files, KEY.ics and KEY.state, are named by a hash of the diary folder
// and the source alone: nothing a feed says or a user names goes into a path.

struct TFeedState
{
    QByteArray ETag; // the validators of the copy, for a conditional request
    QByteArray LastModified;
    QDateTime LastAttempt; // invalid: never tried
    QDateTime LastSuccess; // when the copy was last found current
    QString Problem;       // the last attempt's failure; empty when it went well
};

class TFeedCache
{
public:
    // The cache of one subscription of the diary in diaryFolder.
    TFeedCache(const QString& diaryFolder, const QString& source);

    // Where the cache lives, without making or checking it.
    static QString FolderPath();
    // The folder, made private (0700) when missing; empty, with why set, when refused.
    static QString Folder(QString* why = nullptr);

    QString CopyPath() const;
    QString StatePath() const;

    // The copy, or an empty array when there is none. Throws when it cannot be read, or is
    // larger than maxBytes.
    QByteArray ReadCopy(qint64 maxBytes) const;
    bool HasCopy() const;
    // What the last fetch found; an empty state when there is none or it cannot be read.
    TFeedState ReadState() const;

    // Each file is replaced whole (a temporary, a flush, a rename). Throw when the folder is
    // refused or the file cannot be written.
    void WriteCopy(const QByteArray& data) const;
    void WriteState(const TFeedState& state) const;
    // Both files; a missing one is no failure.
    void Remove() const;

private:
    QString FKey;
};

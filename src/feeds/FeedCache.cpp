/*
 * Keeps two files per subscription in the user's cache folder: the calendar's bytes and a short
 * text of "name: value" lines about its fetches. The constructor only works out a key; both paths
 * are built from it anew on each call, so nothing is opened or created until a method needs it.
 * Reading takes an absent file as empty, while writing first goes through RequireFolder, which
 * makes the folder or throws.
 */
#include "FeedCache.h"

#include "Exceptions.h"
#include "Files.h"
#include "StateFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The state is a few short lines; a larger file is no state of ours.
constexpr qint64 kMaxStateBytes = 64 * 1024;

// The folder as every caller names it, whether it came with links or a trailing slash.
QString FolderKey(const QString& diaryFolder)
{
    // canonicalFilePath() is empty for a path that does not exist, so a missing folder is keyed by
    // its cleaned absolute path instead.
    const QString canonical = QFileInfo(diaryFolder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(diaryFolder).absolutePath()) : canonical;
}

// A header's value on one line of the state file.
QByteArray OneLine(QByteArray value)
{
    // A line break left in a value would be read back as a line of its own. The cast keeps UTF-8
    // bytes from 0x80 up, negative where char is signed, from being blanked.
    for (char& c : value) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    return value;
}

QByteArray TimeText(const QDateTime& time)
{
    // UTC text ends in Z, so it names the same moment after the machine's zone changes. An invalid
    // time becomes an empty value, which ParseTime turns back into an invalid one.
    return time.isValid() ? time.toUTC().toString(Qt::ISODate).toLatin1() : QByteArray();
}

QDateTime ParseTime(const QByteArray& text)
{
    QDateTime time = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    return time.isValid() ? time.toLocalTime() : QDateTime();
}

QString RequireFolder()
{
    QString why;
    const QString folder = TFeedCache::Folder(&why);
    if (folder.isEmpty())
        throw Exception(why);
    return folder;
}

} // namespace

TFeedCache::TFeedCache(const QString& diaryFolder, const QString& source)
{
    // The line break keeps the two parts apart: without it "/a" with "b/c" and "/ab" with "/c"
    // could run together into like keys.
    const QByteArray key = FolderKey(diaryFolder).toUtf8() + '\n' + source.toUtf8();
    FKey = QString::fromLatin1(
        QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
}

QString TFeedCache::FolderPath()
{
    // Only an absolute path counts, as XDG says.
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    // An unset variable gives an empty string, which is not absolute either, so it also ends at
    // the default.
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return QDir::cleanPath(base + QStringLiteral("/dayleaf"));
}

QString TFeedCache::Folder(QString* why)
{
    const QString folder = FolderPath();
    return MakePrivateFolder(folder, why) ? folder : QString();
}

QString TFeedCache::CopyPath() const
{
    return FolderPath() + u'/' + FKey + QStringLiteral(".ics");
}

QString TFeedCache::StatePath() const
{
    return FolderPath() + u'/' + FKey + QStringLiteral(".state");
}

bool TFeedCache::HasCopy() const
{
    return QFileInfo(CopyPath()).isFile();
}

QByteArray TFeedCache::ReadCopy(qint64 maxBytes) const
{
    if (!HasCopy())
        return {};
    bool tooLarge = false;
    QByteArray data = ReadWholeFile(CopyPath(), maxBytes, &tooLarge);
    if (tooLarge)
        throw Exception(
            QCoreApplication::translate("Subscriptions", "the cached copy %1 is larger than %2 MB")
                .arg(CopyPath())
                .arg(maxBytes / (1024 * 1024)));
    return data;
}

TFeedState TFeedCache::ReadState() const
{
    TFeedState state;
    QByteArray bytes;
    try {
        if (!QFileInfo(StatePath()).isFile())
            return state;
        bytes = ReadWholeFile(StatePath(), kMaxStateBytes);
    } catch (const Exception&) {
        return state; // as if never fetched: the next fetch asks for the whole file
    }
    for (const QByteArray& line : bytes.split('\n')) {
        // Only the first colon splits the line, so the colons of a time such as
        // 2024-05-01T10:00:00Z stay in its value. Unknown names are passed over and absent ones
        // keep their defaults.
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.first(colon);
        const QByteArray value = line.sliced(colon + 1).trimmed();
        if (key == "etag")
            state.ETag = value;
        else if (key == "last-modified")
            state.LastModified = value;
        else if (key == "last-attempt")
            state.LastAttempt = ParseTime(value);
        else if (key == "last-success")
            state.LastSuccess = ParseTime(value);
        else if (key == "problem")
            state.Problem = QString::fromUtf8(value);
    }
    return state;
}

void TFeedCache::WriteCopy(const QByteArray& data) const
{
    RequireFolder();
    WriteWholeFile(CopyPath(), data);
}

void TFeedCache::WriteState(const TFeedState& state) const
{
    RequireFolder();
    // The names must match those ReadState compares with, letter for letter.
    const QByteArray bytes = "etag: " + OneLine(state.ETag) +
                             "\nlast-modified: " + OneLine(state.LastModified) +
                             "\nlast-attempt: " + TimeText(state.LastAttempt) +
                             "\nlast-success: " + TimeText(state.LastSuccess) +
                             "\nproblem: " + OneLine(state.Problem.toUtf8()) + '\n';
    WriteWholeFile(StatePath(), bytes);
}

void TFeedCache::Remove() const
{
    QFile::remove(CopyPath());
    QFile::remove(StatePath());
}

/*
 * Reads, edits and writes a diary's list of subscriptions while keeping the lines it does not
 * understand. FromBytes stores each line's raw bytes, plus an entry when ParseLine accepts it;
 * lookups go by the entries, ToBytes by the raw bytes alone. Changes go through
 * ChangeSubscriptions, which holds the diary lock from the read to the write. NameProblem sets the
 * rules for names, both for lines read and for callers of Add.
 */
#include "Subscriptions.h"

#include "DiaryLock.h"
#include "Encoding.h"
#include "Exceptions.h"
#include "Files.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

// A list kept by hand stays small; anything larger is no list of ours.
constexpr qint64 kMaxListBytes = 1 << 20;

QString ListPath(const QString& diaryFolder)
{
    return diaryFolder + u'/' + SubscriptionsFileName();
}

std::optional<TSubscription> ParseLine(QByteArrayView raw)
{
    // Dropped for parsing only; the stored line keeps the mark, and a '#' right behind it still
    // makes a comment.
    if (raw.startsWith("\xEF\xBB\xBF"))
        raw = raw.sliced(3);
    const qsizetype tab = raw.indexOf('\t');
    if (tab < 0 || raw.startsWith('#') || !IsValidUtf8(raw))
        return std::nullopt;
    TSubscription entry;
    entry.Name = QString::fromUtf8(raw.first(tab)).trimmed();
    entry.Source = QString::fromUtf8(raw.sliced(tab + 1)).trimmed();
    // Checked after trimming, so " #x" before the tab is refused here although the line itself
    // begins with a blank.
    if (entry.Source.isEmpty() || !NameProblem(entry.Name).isEmpty())
        return std::nullopt;
    return entry;
}

} // namespace

bool IsFeedAddress(const QString& source)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(source).hasMatch();
}

QString ShownSource(const QString& source)
{
    if (!IsFeedAddress(source))
        return source;
    // The user name stays: "user:pw@" becomes "user@".
    return QUrl(source).toString(QUrl::RemovePassword);
}

QString NameProblem(const QString& name)
{
    if (name.trimmed().isEmpty())
        return QCoreApplication::translate("Subscriptions", "a name cannot be empty");
    // ParseLine trims names, so " Work" would come back from the file as "Work".
    if (name != name.trimmed())
        return QCoreApplication::translate("Subscriptions",
                                           "a name cannot begin or end with a blank");
    if (name.startsWith(u'#'))
        return QCoreApplication::translate("Subscriptions", "a name cannot begin with '#'");
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return QCoreApplication::translate("Subscriptions",
                                               "a name cannot hold a tab or a line break");
    }
    return {};
}

TSubscriptionList TSubscriptionList::FromBytes(const QByteArray& bytes)
{
    TSubscriptionList list;
    // Line ends as the diary's files take them: CR LF, a lone CR, a lone LF.
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        TLine line{bytes.mid(start, end - start), std::nullopt};
        line.Entry = ParseLine(line.Raw);
        // Asked before the line joins the list, or it would find itself. Of "Work" and a later
        // "work" the first wins; the second keeps its bytes but is no entry.
        if (line.Entry && !list.NameFree(line.Entry->Name))
            line.Entry.reset();
        list.FLines.push_back(std::move(line));
        // CR LF counts as one end. Taken as two, it would add an empty line for each line at every
        // rewrite.
        if (end < size && bytes[end] == '\r' && end + 1 < size && bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return list;
}

QByteArray TSubscriptionList::ToBytes() const
{
    QByteArray bytes;
    for (const TLine& line : FLines)
        bytes += line.Raw + "\r\n";
    return bytes;
}

std::vector<TSubscription> TSubscriptionList::Entries() const
{
    std::vector<TSubscription> entries;
    for (const TLine& line : FLines) {
        if (line.Entry)
            entries.push_back(*line.Entry);
    }
    return entries;
}

std::optional<TSubscription> TSubscriptionList::Find(const QString& name) const
{
    for (const TLine& line : FLines) {
        if (line.Entry && line.Entry->Name.compare(name, Qt::CaseInsensitive) == 0)
            return line.Entry;
    }
    return std::nullopt;
}

std::optional<TSubscription> TSubscriptionList::FindSource(const QString& source) const
{
    for (const TLine& line : FLines) {
        // Compared exactly, unlike names: sources that differ in case are different.
        if (line.Entry && line.Entry->Source == source)
            return line.Entry;
    }
    return std::nullopt;
}

void TSubscriptionList::Add(const TSubscription& subscription)
{
    // Nothing is checked here: a tab in the name would shift the split at the next read, and a
    // line break would make two lines.
    FLines.push_back(
        {subscription.Name.toUtf8() + '\t' + subscription.Source.toUtf8(), subscription});
}

bool TSubscriptionList::Remove(const QString& name)
{
    for (auto line = FLines.begin(); line != FLines.end(); ++line) {
        if (line->Entry && line->Entry->Name.compare(name, Qt::CaseInsensitive) == 0) {
            FLines.erase(line);
            return true;
        }
    }
    return false;
}

QString TSubscriptionList::FreeName(const QString& name) const
{
    QString free = name;
    // With "Work" and "Work 2" taken this gives "Work 3"; the number always goes onto the original
    // name.
    for (int n = 2; !NameFree(free); ++n)
        free = name + u' ' + QString::number(n);
    return free;
}

TSubscriptionList ReadSubscriptions(const QString& diaryFolder)
{
    const QString path = ListPath(diaryFolder);
    // exists() follows links, so a dangling link reports false. The second test sends it on to the
    // read instead of letting it pass for an empty list.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return {};
    bool tooLarge = false;
    const QByteArray bytes = ReadWholeFile(path, kMaxListBytes, &tooLarge);
    // Throwing also keeps ChangeSubscriptions from writing back a cut-off list. The size in the
    // text must follow kMaxListBytes.
    if (tooLarge)
        throw Exception(QCoreApplication::translate("Subscriptions",
                                                    "%1 is larger than 1 MiB: it is no list of "
                                                    "subscriptions that Dayleaf wrote")
                            .arg(path));
    return TSubscriptionList::FromBytes(bytes);
}

void ChangeSubscriptions(const QString& diaryFolder,
                         const std::function<bool(TSubscriptionList&)>& change)
{
    const TDiaryLock lock(diaryFolder);
    // Read under the lock, so a change saved by another holder just before is not overwritten.
    // When change returns false or throws, the file stays untouched.
    TSubscriptionList list = ReadSubscriptions(diaryFolder);
    if (change(list))
        WriteWholeFile(ListPath(diaryFolder), list.ToBytes());
}

#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The calendars a diary subscribes to, kept in "Subscriptions.txt" beside "Events.txt" so a
// synced diary brings them along. One line a subscription, NAME, a tab, SOURCE; UTF-8, CR LF.
// A line starting with '#', an empty one and any line not of that form is kept as it is.
struct TSubscription
{
    QString Name;
    QString Source; // an http(s):// or webcal:// address, or an absolute path to a file
};

inline QString SubscriptionsFileName()
{
    return QStringLiteral("Subscriptions.txt");
}

class TSubscriptionList
{
public:
    static TSubscriptionList FromBytes(const QByteArray& bytes);
    QByteArray ToBytes() const;

    // In the file's order. A later line with a name already used is not one of them.
    std::vector<TSubscription> Entries() const;
    // Ignoring case.
    std::optional<TSubscription> Find(const QString& name) const;
    std::optional<TSubscription> FindSource(const QString& source) const;

    // Appends a line; the name must be free (NameFree) and valid (NameProblem).
    void Add(const TSubscription& subscription);
    // Removes the line of that name (ignoring case); false when there is none.
    bool Remove(const QString& name);
    bool NameFree(const QString& name) const { return !Find(name); }
    // The name itself when free, else "NAME 2", "NAME 3"...
    QString FreeName(const QString& name) const;

private:
    struct TLine
    {
        QByteArray Raw;                     // as read, without its line end
        std::optional<TSubscription> Entry; // when the line is a subscription
    };
    std::vector<TLine> FLines;
};

// Whether a source is an address (else it is a local file's path).
bool IsFeedAddress(const QString& source);

// The source as it may be shown: an address without its password.
QString ShownSource(const QString& source);

// Why a name cannot be one ("" when it can): empty, a tab or another control character, a
// leading '#' or blank.
QString NameProblem(const QString& name);

// Reads the diary folder's list; a missing file is an empty list. Throws the project's
// Exception when it cannot be read.
TSubscriptionList ReadSubscriptions(const QString& diaryFolder);

// Reads the list again under the diary lock, lets change alter it and writes it back through
// the safe writer when change returns true. Throws on a lock, read or write failure.
void ChangeSubscriptions(const QString& diaryFolder,
                         const std::function<bool(TSubscriptionList&)>& change);

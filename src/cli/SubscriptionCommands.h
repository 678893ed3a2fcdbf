#pragma once

#include "DateTime.h"
#include "Exceptions.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct TSubscribedEvent;

// The commands on the calendars the diary subscribes to. Each runs in the diary folder, prints
// its report and throws the project's Exception with the message for a failure.

// An argument that makes no sense; the command ends with status 2.
class ESubscriptionArgument : public Exception
{
public:
    using Exception::Exception;
};

// The source as the list keeps it: an address checked and encoded, or a file's absolute path
// seen from the current folder, so call it before entering the diary folder. Refuses an
// address that carries a password: the list is synced in the clear.
QString SubscriptionSource(const QByteArray& argument);

// Fetches the source, then adds it to the list under name (a name of the source's own when
// empty), and prints how many events it holds.
void Subscribe(const QString& source, const QString& name);
// Each subscription with its source, last refresh and outcome.
void ListSubscriptions();
// Removes it from the list and drops its cached copy.
void Unsubscribe(const QString& name);
// Fetches every subscription, one line of outcome each; false when one failed.
bool RefreshSubscriptions();

// The subscribed events of the diary folder on from..to for `list --all`, from the cached
// copies; a copy that cannot be read is told on standard error.
std::vector<TSubscribedEvent> SubscribedEventsToList(TDateTime from, TDateTime to);
// "[NAME] text", "[NAME] HH:MM text" for a timed one, in UTF-8.
QByteArray SubscribedEventText(const TSubscribedEvent& event);

#pragma once

#include "DateTime.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// What the subscribed calendars of a diary hold and how their last fetches went, read from the
// cached copies alone: never the network.

struct TSubscribedEvent
{
    TDateTime Date;
    int Minute = -1; // the local start minute on that day; -1 for all day
    QString Calendar;
    QString Text;
};

// The subscribed events of the diary in diaryFolder on the days first..last, sorted by date,
// minute, calendar and text. A copy that cannot be read is skipped and named in *problems.
std::vector<TSubscribedEvent> SubscribedEventsBetween(const QString& diaryFolder, TDateTime first,
                                                      TDateTime last,
                                                      QStringList* problems = nullptr);

struct TSubscriptionState
{
    QString Name;
    QString ShownSource;   // never with a password
    QDateTime LastRefresh; // the last attempt; invalid when there was none
    QString Problem;       // what went wrong at the last attempt; empty when all is well
};

// Each subscription of the diary in diaryFolder, in the list's order. A list that cannot be
// read gives nothing.
std::vector<TSubscriptionState> SubscriptionStates(const QString& diaryFolder);

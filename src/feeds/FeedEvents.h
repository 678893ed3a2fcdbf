#pragma once

#include "DateTime.h"

#include <QByteArray>
#include <QString>

#include <vector>

// A calendar feed (iCalendar) read for the days shown: recurrences expanded, times in the
// local zone. libical does the reading; the limits bound what a hostile feed costs.

struct TFeedEvent
{
    TDateTime Date;
    int Minute = -1; // local start minute of that day, -1 = all day
    QString Text;
};

struct TFeedLimits
{
    qsizetype Bytes = qsizetype(50) << 20; // the whole feed
    int Nesting = 64;                      // components inside each other
    qsizetype PropertyBytes = 16 << 20;    // one content line, unfolded
    int Events = 200000;                   // VEVENTs in the feed
    int InstancesPerEvent = 20000;         // steps through one event's recurrences
    int Instances = 1000000;               // days listed for the whole feed
    int Milliseconds = 20000;              // following the repeating events' rules
};

// The feed's events on the local days first..last (inclusive), sorted by date, minute, text.
// A timed event that goes on past midnight is listed on each later day it touches as an
// all-day event. The text is the summary on one line, control characters as blanks; an
// event of no summary, or of a date outside the years 1 to 9999, is not listed. A rule every
// hour, minute or second, or of several minutes or seconds, or of a day no month has, lists
// the event's start alone; a rule with COUNT is followed from its start, for at most
// InstancesPerEvent steps. Throws Exception with a clear message when the data is no
// iCalendar or passes a limit.
std::vector<TFeedEvent> FeedEventsBetween(const QByteArray& ics, TDateTime first, TDateTime last,
                                          const TFeedLimits& limits = {});

// The feed's VEVENTs, the changed occurrences of a repeating one not counted apart.
int CountFeedEvents(const QByteArray& ics, const TFeedLimits& limits = {});

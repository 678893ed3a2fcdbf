#pragma once

#include "FeedsEntry.h"
#include "WindowFeeds.h"

#include <QMutex>
#include <QMutexLocker>

#include <memory>
#include <utility>
#include <vector>

// Subscribed calendars served from a table in place of dayleaf-feeds.so, as its entry would
// serve them from the cached copies; it records which days it was asked for. The window's
// reader thread calls it: change it only under its lock once the window reads.
struct TFakeFeeds
{
    QMutex Lock;
    std::vector<TShownFeedEvent> Events; // in date, minute, calendar, text order
    QStringList Problems;
    int Subscriptions = 1;
    std::vector<std::pair<TDateTime, TDateTime>> Asked;

    TWindowFeeds::TReader Reader()
    {
        return [this](const QString&, TDateTime first, TDateTime last, TFeedsRead& read) {
            const QMutexLocker locker(&Lock);
            Asked.emplace_back(first, last);
            read.Subscriptions = Subscriptions;
            read.Problems = Problems;
            for (const TShownFeedEvent& event : Events) {
                if (event.Date >= first && event.Date <= last)
                    read.Events.push_back(event);
            }
        };
    }

    size_t AskedCount()
    {
        const QMutexLocker locker(&Lock);
        return Asked.size();
    }

    bool WasAsked(TDateTime first, TDateTime last)
    {
        const QMutexLocker locker(&Lock);
        return std::find(Asked.begin(), Asked.end(), std::pair(first, last)) != Asked.end();
    }
};

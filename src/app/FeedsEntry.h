#pragma once

#include "DateTime.h"

#include <QString>
#include <QStringList>

#include <vector>

// What the window and its module dayleaf-feeds.so hand each other. The module holds the
// feed reader and its libraries, which the window's start never maps: only Qt Core types
// cross, and no exception.

// One event of a subscribed calendar on one local day.
struct TShownFeedEvent
{
    TDateTime Date = 0;
    int Minute = -1; // the local start minute on that day; -1 for all day
    QString Calendar;
    QString Text;

    bool operator==(const TShownFeedEvent&) const = default;
};

// One reading of the cached copies.
struct TFeedsRead
{
    // Sorted by date, minute, calendar, text.
    std::vector<TShownFeedEvent> Events;
    // A line for each subscription whose last refresh failed or whose copy cannot be read.
    QStringList Problems;
    int Subscriptions = 0;

    bool operator==(const TFeedsRead&) const = default;
};

// The module's entry: the subscribed events of the diary folder on the days first..last,
// from the cached copies only (never the network).
using TReadFeeds = void (*)(const QString& folder, TDateTime first, TDateTime last,
                            TFeedsRead& read);
inline constexpr char kReadFeedsEntry[] = "DayleafReadFeeds";
inline constexpr char kFeedsModuleName[] = "dayleaf-feeds.so";

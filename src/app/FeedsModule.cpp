// dayleaf-feeds.so: the window's way to the subscribed calendars. It links the feed reader
// and its libraries, which the window loads on its reader thread once it is shown.
#include "FeedsEntry.h"
#include "SubscribedEvents.h"

#include <exception>

extern "C" __attribute__((visibility("default"))) void
DayleafReadFeeds(const QString& folder, TDateTime first, TDateTime last, TFeedsRead& read)
{
    // Nothing may cross back into the window but the answer.
    try {
        for (const TSubscriptionState& state : SubscriptionStates(folder)) {
            ++read.Subscriptions;
            if (!state.Problem.isEmpty())
                read.Problems << QStringLiteral("%1: %2").arg(state.Name, state.Problem);
        }
        QStringList problems;
        for (const TSubscribedEvent& event :
             SubscribedEventsBetween(folder, first, last, &problems))
            read.Events.push_back({event.Date, event.Minute, event.Calendar, event.Text});
        for (const QString& problem : std::as_const(problems)) {
            if (!read.Problems.contains(problem))
                read.Problems << problem;
        }
    } catch (const std::exception& error) {
        read.Problems << QString::fromUtf8(error.what());
    } catch (...) {
        read.Problems << QStringLiteral("The subscribed calendars cannot be read.");
    }
}

/*
 * Builds the views of a diary's subscriptions from what is stored on disk: their events in a range
 * of days, and the outcome of their last fetches. Both functions read the subscription list first,
 * then open a TFeedCache for each entry by its source. Unlike the events, the states come without
 * a message when the list cannot be read.
 */
#include "SubscribedEvents.h"

#include "Exceptions.h"
#include "FeedCache.h"
#include "FeedEvents.h"
#include "FeedFetch.h"
#include "Subscriptions.h"

#include <QCoreApplication>

#include <algorithm>
#include <tuple>

std::vector<TSubscribedEvent> SubscribedEventsBetween(const QString& diaryFolder, TDateTime first,
                                                      TDateTime last, QStringList* problems)
{
    std::vector<TSubscribedEvent> events;
    std::vector<TSubscription> subscriptions;
    try {
        subscriptions = ReadSubscriptions(diaryFolder).Entries();
    } catch (const Exception& error) {
        if (problems)
            problems->append(error.Message());
        return events;
    }
    for (const TSubscription& subscription : subscriptions) {
        // The try sits inside the loop, so one unreadable copy costs its own events and the other
        // calendars still show.
        try {
            const QByteArray copy =
                TFeedCache(diaryFolder, subscription.Source).ReadCopy(TFetchSettings::kMaxBytes);
            if (copy.isEmpty())
                continue; // never fetched
            for (TFeedEvent& event : FeedEventsBetween(copy, first, last)) {
                events.push_back(
                    {event.Date, event.Minute, subscription.Name, std::move(event.Text)});
            }
        } catch (const Exception& error) {
            // The two-argument arg() fills both places in one pass; chained calls would also
            // replace a "%2" that is part of a name.
            if (problems)
                problems->append(QCoreApplication::translate("Subscriptions", "%1: %2")
                                     .arg(subscription.Name, error.Message()));
        }
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const TSubscribedEvent& a, const TSubscribedEvent& b) {
                         // All-day events carry minute -1 and so come before one at midnight,
                         // minute 0. Names and texts compare by code unit, so "B" sorts before
                         // "a".
                         return std::tie(a.Date, a.Minute, a.Calendar, a.Text) <
                                std::tie(b.Date, b.Minute, b.Calendar, b.Text);
                     });
    return events;
}

std::vector<TSubscriptionState> SubscriptionStates(const QString& diaryFolder)
{
    std::vector<TSubscriptionState> states;
    std::vector<TSubscription> subscriptions;
    try {
        subscriptions = ReadSubscriptions(diaryFolder).Entries();
    } catch (const Exception&) {
        return states;
    }
    for (const TSubscription& subscription : subscriptions) {
        const TFeedCache cache(diaryFolder, subscription.Source);
        const TFeedState state = cache.ReadState();
        TSubscriptionState shown{subscription.Name, ShownSource(subscription.Source),
                                 state.LastAttempt, state.Problem};
        // A failed fetch does not mean there is nothing to show: the message tells whether an
        // earlier success left a copy, and from when.
        if (!state.Problem.isEmpty()) {
            shown.Problem =
                state.LastSuccess.isValid()
                    ? QCoreApplication::translate("Subscriptions", "%1; the copy of %2 is shown")
                          .arg(state.Problem,
                               state.LastSuccess.toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                    : QCoreApplication::translate("Subscriptions", "%1; there is no copy yet")
                          .arg(state.Problem);
        }
        states.push_back(std::move(shown));
    }
    return states;
}

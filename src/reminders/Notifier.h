#pragma once

#include "ReminderPlanner.h"

#include <QHash>
#include <QObject>
#include <QStringList>

class QDBusPendingCallWatcher;

// Sends reminders to the desktop's notification server (org.freedesktop.Notifications on
// the session bus). Every call is asynchronous: the window never waits on the bus. Where no
// server answers nothing breaks: the reminder is dropped, stderr hears of it once per run,
// and the next reminder asks again (reminders come at planned times, never in a loop).
class TNotifier : public QObject
{
    Q_OBJECT

public:
    explicit TNotifier(QObject* parent = nullptr);

    void Send(const TReminder& reminder);
    // How long "Snooze" puts an appointment's warning off (10 minutes).
    void SetSnoozeInterval(int milliseconds) { FSnoozeInterval = milliseconds; }

signals:
    // The notification's default action (a click on it): show the window on that day.
    void DayRequested(TDateTime date);

private slots:
    // The server's signals, connected by name.
    void ActionInvoked(uint id, const QString& key);
    void NotificationClosed(uint id, uint reason);

private:
    void AskCapabilities();
    void CapabilitiesArrived(QDBusPendingCallWatcher* call);
    void Notify(const TReminder& reminder);
    void NotifyReplied(QDBusPendingCallWatcher* call, const TReminder& reminder);
    void Unavailable(const QString& why);

    bool FAsking = false;
    bool FKnown = false; // the capabilities of a server that answered
    bool FToldUnavailable = false;
    QStringList FCapabilities;
    QList<TReminder> FWaiting; // until the capabilities are known
    QHash<uint, TReminder> FShown;
    int FSnoozeInterval = 10 * 60 * 1000;
};

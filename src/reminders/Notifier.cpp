/*
 * Turns reminders into D-Bus notifications and the server's signals back into actions. Send holds
 * a reminder in FWaiting until the server has listed its capabilities, because these decide the
 * escaping of the body and the snooze button. Notify then sends it, and NotifyReplied files it in
 * FShown under the id the server gave, where ActionInvoked finds it and NotificationClosed removes
 * it. An error in either call ends in Unavailable, which empties the queue.
 */
#include "Notifier.h"

#include "DayleafAppId.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>
#include <QTimer>

#include <utility>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The desktop entry's name: desktops group and badge the notifications by it.
const QString kDesktopEntry = QStringLiteral(DAYLEAF_APP_ID);
const QString kIcon = QStringLiteral("x-office-calendar");

} // namespace

TNotifier::TNotifier(QObject* parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Slots are matched by their signature text, so a changed parameter type in either one fails
    // at run time, not when compiling.
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(ActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(NotificationClosed(uint, uint)));
}

void TNotifier::Send(const TReminder& reminder)
{
    if (FKnown) {
        Notify(reminder);
        return;
    }
    FWaiting << reminder;
    AskCapabilities();
}

void TNotifier::AskCapabilities()
{
    // The answer under way will send the whole queue, so reminders that arrive together share one
    // question.
    if (FAsking)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Unavailable(QStringLiteral("no session bus"));
        return;
    }
    FAsking = true;
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                             QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &TNotifier::CapabilitiesArrived);
}

void TNotifier::CapabilitiesArrived(QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    // Cleared on failure too: left set, it would stop every later question and reminders would
    // only pile up.
    FAsking = false;
    const QDBusPendingReply<QStringList> reply = *call;
    if (reply.isError()) {
        Unavailable(reply.error().message());
        return;
    }
    FKnown = true;
    FCapabilities = reply.value();
    // Takes the queue and leaves it empty in one step, so no reminder is sent twice.
    const QList<TReminder> waiting = std::exchange(FWaiting, {});
    for (const TReminder& reminder : waiting)
        Notify(reminder);
}

void TNotifier::Unavailable(const QString& why)
{
    // Done on every failure, even when the message was already given: reminders kept here would
    // come out late, after some later question succeeds.
    FWaiting.clear();
    if (FToldUnavailable)
        return;
    FToldUnavailable = true;
    qWarning().noquote() << QStringLiteral("dayleaf: ") +
                                tr("no notification server, reminders are not shown (%1)").arg(why);
}

void TNotifier::Notify(const TReminder& reminder)
{
    // The list alternates key and label. ActionInvoked compares the keys, so they stay
    // untranslated.
    QStringList actions{QStringLiteral("default"), tr("Show")};
    if (reminder.Kind == TReminder::Appointment &&
        FCapabilities.contains(QStringLiteral("actions")))
        actions << QStringLiteral("snooze") << tr("Snooze");
    // Event texts are the user's: never markup.
    const QString body = FCapabilities.contains(QStringLiteral("body-markup"))
                             ? reminder.Body.toHtmlEscaped()
                             : reminder.Body;
    // The uchar makes the urgency a D-Bus byte; a plain 1 would travel as a 32-bit integer.
    const QVariantMap hints{{QStringLiteral("desktop-entry"), kDesktopEntry},
                            {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}};
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // Order and types follow the Notify signature: 0 replaces no earlier notification, and -1
    // leaves the expiry time to the server.
    call << QStringLiteral("Dayleaf") << uint(0) << kIcon << reminder.Summary << body << actions
         << hints << int(-1);
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    // The reminder is captured by copy, as the reply comes after this call has returned.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, reminder](QDBusPendingCallWatcher* done) { NotifyReplied(done, reminder); });
}

void TNotifier::NotifyReplied(QDBusPendingCallWatcher* call, const TReminder& reminder)
{
    call->deleteLater();
    const QDBusPendingReply<uint> reply = *call;
    if (reply.isError()) {
        // The server went away: ask again with the next reminder.
        FKnown = false;
        Unavailable(reply.error().message());
        return;
    }
    FShown.insert(reply.value(), reminder);
}

void TNotifier::ActionInvoked(uint id, const QString& key)
{
    const auto shown = FShown.constFind(id);
    if (shown == FShown.cend())
        return; // another program's notification
    // A copy, because the entry in FShown can be removed while the snooze timer is still running.
    const TReminder reminder = *shown;
    if (key == QStringLiteral("default")) {
        emit DayRequested(reminder.Date);
    } else if (key == QStringLiteral("snooze")) {
        // With this object as context, the timer's call is dropped if the notifier is destroyed
        // first.
        QTimer::singleShot(FSnoozeInterval, this, [this, reminder] { Send(reminder); });
    }
}

void TNotifier::NotificationClosed(uint id, uint)
{
    FShown.remove(id);
}

/*
 * Drives TNotifier over a real session bus against TTestServer, from sending a reminder to
 * answering the actions on it. Server and notifier share one thread, so each test waits with a
 * QTRY macro for a recorded call before it reads the contents or emits a signal with its id. The
 * service name has to be free again after each test, as the next one claims it and the last begins
 * by checking that nobody owns it.
 */
#include "NotificationServer.h"
#include "Notifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

class TestNotifier : public QObject
{
    Q_OBJECT

    static TReminder Appointment()
    {
        TReminder reminder;
        reminder.Kind = TReminder::Appointment;
        reminder.Date = EncodeDate(2026, 12, 17);
        // Minutes from midnight: 570 for 09:30.
        reminder.Minute = 9 * 60 + 30;
        reminder.Summary = "09:30 Dentist";
        reminder.Body = "In 10 minutes";
        return reminder;
    }

private slots:
    void initTestCase()
    {
        // A skip here skips all the tests of the class, not just this function.
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (run under dbus-run-session)");
    }

    void aReminderArrivesWithItsHintsAndActions()
    {
        TTestServer server;
        QVERIFY(server.Start());
        TNotifier notifier;
        // Kind keeps its default, and the actions expected below are those without Snooze.
        TReminder digest;
        digest.Date = EncodeDate(2026, 12, 17);
        digest.Summary = "Today, Thursday 17 December 2026";
        digest.Body = "Lunch <b>&</b>";
        notifier.Send(digest);
        notifier.Send(Appointment());
        QTRY_COMPARE(server.Calls.size(), 2);
        // The server can answer only once QTRY runs the event loop, so the second reminder was
        // sent while the question was still open. One answer has to serve both.
        QCOMPARE(server.CapabilityQuestions, 1);
        const TTestServer::TCall& first = server.Calls[0];
        QCOMPARE(first.AppName, "Dayleaf");
        QVERIFY(!first.Icon.isEmpty());
        QCOMPARE(first.Summary, "Today, Thursday 17 December 2026");
        QCOMPARE(first.Body, "Lunch <b>&</b>"); // no markup offered: the text as it is
        QCOMPARE(first.Hints.value("desktop-entry").toString(), "org.dayleaf.Dayleaf");
        QCOMPARE(first.Hints.value("urgency").toInt(), 1);
        // Actions are a flat list of pairs, each a key followed by its label.
        QCOMPARE(first.Actions, QStringList({"default", "Show"}));
        QCOMPARE(server.Calls[1].Actions, QStringList({"default", "Show", "snooze", "Snooze"}));
        server.Stop();
    }

    void markupIsEscapedAndSnoozeOnlyWhereActionsAreOffered()
    {
        TTestServer server;
        // With body-markup the server would read "<b>" as a tag, so the text must be escaped.
        // "actions" is left out, which takes Snooze away even from an appointment.
        server.Capabilities = {"body", "body-markup"};
        QVERIFY(server.Start());
        TNotifier notifier;
        TReminder reminder = Appointment();
        reminder.Body = "a <b> & c";
        notifier.Send(reminder);
        QTRY_COMPARE(server.Calls.size(), 1);
        QCOMPARE(server.Calls[0].Body, "a &lt;b&gt; &amp; c");
        QCOMPARE(server.Calls[0].Actions, QStringList({"default", "Show"}));
        server.Stop();
    }

    void theDefaultActionAsksForTheDayAndSnoozeSendsAgain()
    {
        TTestServer server;
        QVERIFY(server.Start());
        TNotifier notifier;
        // Short enough for the repeat to come well within QTRY's default wait of five seconds.
        notifier.SetSnoozeInterval(50);
        QSignalSpy day(&notifier, &TNotifier::DayRequested);
        notifier.Send(Appointment());
        QTRY_COMPARE(server.Calls.size(), 1);
        // One sender's messages keep their order: the signal follows Notify's reply.
        server.Emit("ActionInvoked", {uint(1), QString("default")});
        QTRY_COMPARE(day.size(), 1);
        QCOMPARE(day.first().first().toDouble(), EncodeDate(2026, 12, 17));
        // Another program's notification is not ours.
        server.Emit("ActionInvoked", {uint(99), QString("default")});
        // This signal follows the one for id 99, so once the snoozed reminder is back, 99 has been
        // dealt with too, and the day count of 1 below shows it was ignored.
        server.Emit("ActionInvoked", {uint(1), QString("snooze")});
        QTRY_COMPARE(server.Calls.size(), 2);
        QCOMPARE(server.Calls[1].Summary, "09:30 Dentist");
        QCOMPARE(day.size(), 1);
        // Closed, it answers no more.
        server.Emit("NotificationClosed", {uint(2), uint(2)});
        server.Emit("ActionInvoked", {uint(2), QString("default")});
        // Id 1 was snoozed but never closed, so it still answers.
        server.Emit("ActionInvoked", {uint(1), QString("default")});
        QTRY_COMPARE(day.size(), 2); // the signals come in order: 2's came first
        QCOMPARE(day.size(), 2);
        server.Stop();
    }

    void withoutAServerNothingBreaksAndItIsSaidOnce()
    {
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
            "org.freedesktop.Notifications"));
        TProgramWarnings said;
        TNotifier notifier;
        notifier.Send(Appointment());
        notifier.Send(Appointment());
        // Both sends fail, yet one line is said.
        QTRY_COMPARE(said.Count("no notification server"), 1);
        notifier.Send(Appointment());
        notifier.Send(Appointment());
        // A server that comes later gets the next reminder; nothing more was said.
        TTestServer server;
        QVERIFY(server.Start());
        // The lambda runs anew at each poll and sends again until a call is recorded, since the
        // moment the new server is noticed is not fixed. Calls may thus hold more than one
        // reminder, and the test asks only that it is not empty.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                if (!server.Calls.isEmpty())
                    return true;
                notifier.Send(Appointment());
                return false;
            }(),
            5000);
        QCOMPARE(said.Count("no notification server"), 1);
        said.Stop();
        server.Stop();
    }
};

// Gives a QCoreApplication: D-Bus needs an event loop but no display.
QTEST_GUILESS_MAIN(TestNotifier)
#include "tst_notifier.moc"

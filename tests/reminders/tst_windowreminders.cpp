#include "FakeFeeds.h"
#include "Main.h"
#include "MyCalendar.h"
#include "NotificationServer.h"
#include "Notifier.h"
#include "Tray.h"
#include "WindowFixture.h"
#include "WindowReminders.h"

#include <QDBusConnectionInterface>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>

namespace {

// The process that a program started as its child (faketime runs the program so); 0 for none.
pid_t ChildOf(qint64 parent)
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(parent));
    if (!children.open(QIODevice::ReadOnly))
        return 0;
    return pid_t(children.readAll().trimmed().split(' ').value(0).toInt());
}

// Ends what a QProcess started, its child included, however the test leaves: a QProcess
// kills only the process it started, and a failing test would leave the program running.
struct TEndsWithTheTest
{
    QProcess& Program;
    ~TEndsWithTheTest()
    {
        if (Program.state() == QProcess::NotRunning)
            return;
        if (const pid_t child = ChildOf(Program.processId()); child > 0) {
            ::kill(child, SIGTERM);
            if (!Program.waitForFinished(10000))
                ::kill(child, SIGKILL);
        }
        Program.kill();
        Program.waitForFinished(10000);
    }
};

} // namespace

// The window's reminders against the test notification server on a private bus. Today
// comes from the test clock and the minute from a clock the test gives the reminders; the
// wall clock moves only in the run of the program itself, under faketime.
class TestWindowReminders : public QObject
{
    Q_OBJECT

    std::unique_ptr<TCurrentFolder> FDir;
    std::unique_ptr<QTemporaryDir> FState, FConfig;
    std::unique_ptr<TTestServer> FServer;
    std::unique_ptr<TMainForm> FForm;
    TLocalNow FNow;

    static TDateTime Thursday() { return EncodeDate(2026, 12, 17); }

    void SetNow(TDateTime date, int hour, int minute)
    {
        TClock::SetToday(date);
        FNow = {date, hour * 60 + minute};
    }

    // A window as the program makes it, its reminders started as once it is shown.
    void StartWindow(bool shown = true)
    {
        FForm = std::make_unique<TMainForm>();
        FForm->Reminders()->SetClock([this] { return FNow; });
        if (shown) {
            FForm->show();
            QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
        }
        FForm->Reminders()->Start();
    }

    QStringList Told() const
    {
        QStringList told;
        for (const TTestServer::TCall& call : FServer->Calls)
            told << call.Summary + u'|' + call.Body;
        return told;
    }

    QAction* RemindMe() const
    {
        for (QAction* action : FForm->Tray1->Menu()->actions()) {
            if (action->text() == u"Remind me")
                return action;
        }
        return nullptr;
    }

    // The bus answers one connection in order: past a call of our own, the answers to the
    // window's earlier questions are in. Each reaches its watcher in two queued steps.
    static bool BusAnswersTaken()
    {
        return !QDBusConnection::sessionBus().interface()->isServiceRegistered(
                   "org.freedesktop.Notifications") &&
               PostedEventsDelivered() && PostedEventsDelivered();
    }

    static QByteArray Settings() { return ReadBytes(TWindowReminders::SettingsFileName()); }

private slots:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (run under dbus-run-session)");
    }

    void init()
    {
        FState = std::make_unique<QTemporaryDir>();
        FConfig = std::make_unique<QTemporaryDir>();
        qputenv("XDG_STATE_HOME", FState->path().toUtf8());
        qputenv("XDG_CONFIG_HOME", FConfig->path().toUtf8());
        FDir = std::make_unique<TCurrentFolder>();
        QVERIFY(FDir->IsValid());
        WriteBytes("Events.txt", "2026-12-17 09:30 Dentist\r\n"
                                 "2026-12-17 11:00 Call Ann\r\n"
                                 "2026-12-17 Bins out\r\n"
                                 "2026-12-18 Market\r\n"
                                 "     12-17 *Ann's birthday\r\n");
        FServer = std::make_unique<TTestServer>();
        QVERIFY(FServer->Start());
        SetNow(Thursday(), 8, 0);
    }

    void cleanup()
    {
        FForm.reset();
        FServer.reset();
        FDir.reset();
        TClock::UseSystemClock();
    }

    void theDigestComesOnceADayPerFolder()
    {
        StartWindow();
        QTRY_COMPARE(FServer->Calls.size(), 1);
        QCOMPARE(Told().first(), "Today, Thursday 17 December 2026|"
                                 "*Ann's birthday\n09:30 Dentist\n11:00 Call Ann\nBins out");
        QCOMPARE(FServer->Calls[0].Hints.value("desktop-entry").toString(), "org.dayleaf.Dayleaf");

        // A second start that day tells nothing; a turn of the day tells the new day. The
        // server hears one sender in order, so a digest of the second start would come first.
        FForm.reset();
        SetNow(Thursday(), 8, 5);
        StartWindow();
        SetNow(IncDay(Thursday(), 1), 0, 0);
        FForm->TodayChanged();
        QTRY_COMPARE(FServer->Calls.size(), 2);
        QCOMPARE(Told().last(), "Today, Friday 18 December 2026|Market");

        // Nor does the day that turned, started again.
        FForm.reset();
        StartWindow();
        SetNow(IncDay(Thursday(), 2), 0, 0);
        WriteBytes("Events.txt", "2026-12-19 Lunch\r\n");
        FForm->DiaryChangedOnDisk();
        FForm->TodayChanged();
        QTRY_COMPARE(FServer->Calls.size(), 3);
        QCOMPARE(Told().last(), "Today, Saturday 19 December 2026|Lunch");
    }

    void warningsComeFromTheirLeadTimeToTheirMinuteOnce()
    {
        // Started late, the warning missed meanwhile comes once, with the digest.
        SetNow(Thursday(), 9, 25);
        StartWindow();
        QTRY_COMPARE(FServer->Calls.size(), 2);
        QCOMPARE(Told().last(), "09:30 Dentist|In 5 minutes");
        QCOMPARE(FServer->Calls.last().Actions,
                 QStringList({"default", "Show", "snooze", "Snooze"}));

        // The minute checks before the next one's lead time tell nothing; at it, it comes.
        SetNow(Thursday(), 9, 30);
        FForm->Reminders()->ClockChecked();
        SetNow(Thursday(), 10, 50);
        FForm->Reminders()->ClockChecked();
        QTRY_COMPARE(FServer->Calls.size(), 3);
        QCOMPARE(Told().last(), "11:00 Call Ann|In 10 minutes");

        // An appointment typed into today's memo is warned of once the store has it.
        FForm->EventsMemo->setFocus();
        QTest::keyClick(FForm->EventsMemo, Qt::Key_End, Qt::ControlModifier);
        TypeText(FForm->EventsMemo, "10:55 Tea\n");
        FForm->Calendar1->setFocus();
        QTRY_COMPARE(FServer->Calls.size(), 4);
        QCOMPARE(Told().last(), "10:55 Tea|In 5 minutes");

        // Snooze tells it again.
        FForm->Reminders()->Notifier()->SetSnoozeInterval(50);
        FServer->Emit("ActionInvoked", {uint(4), QString("snooze")});
        QTRY_COMPARE(FServer->Calls.size(), 5);
        QCOMPARE(Told().last(), "10:55 Tea|In 5 minutes");
        // The past ones never again, whatever wakes the window.
        SetNow(Thursday(), 11, 1);
        FForm->Reminders()->ClockChecked();
        FForm->DiaryChangedOnDisk();
        SetNow(IncDay(Thursday(), 1), 0, 0);
        FForm->TodayChanged();
        QTRY_COMPARE(FServer->Calls.size(), 6);
        QCOMPARE(Told().last(), "Today, Friday 18 December 2026|Market");
    }

    // Started as the program starts them: once the subscribed calendars are read.
    void subscribedEventsAreInTheDigestAndTimedOnesAreWarnedOf()
    {
        TFakeFeeds feeds;
        feeds.Events = {{Thursday(), -1, "Holidays", "Pie day"},
                        {Thursday(), 9 * 60 + 40, "Work", "Standup"}};
        SetNow(Thursday(), 9, 35);
        FForm = std::make_unique<TMainForm>();
        FForm->Reminders()->SetClock([this] { return FNow; });
        FForm->show();
        QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
        FForm->Feeds()->SetReader(feeds.Reader());
        FForm->StartAfterShown();
        QTRY_COMPARE(FServer->Calls.size(), 2);
        QCOMPARE(Told(), QStringList({"Today, Thursday 17 December 2026|*Ann's birthday\n"
                                      "09:30 Dentist\n11:00 Call Ann\nBins out\n"
                                      "[Holidays] Pie day\n09:40 [Work] Standup",
                                      "09:40 [Work] Standup|In 5 minutes"}));
    }

    void theDefaultActionShowsTheWindowOnThatDay()
    {
        // Started into the tray, looking at another day.
        StartWindow(false);
        FForm->Calendar1->SetSelectedDate(EncodeDate(2027, 3, 1));
        QTRY_COMPARE(FServer->Calls.size(), 1);
        QVERIFY(!FForm->isVisible());
        FServer->Emit("ActionInvoked", {uint(1), QString("default")});
        QTRY_VERIFY(FForm->isVisible());
        QCOMPARE(FForm->Calendar1->SelectedDate(), Thursday());
        QVERIFY(FForm->EventsMemo->toPlainText().contains("09:30 Dentist"));
    }

    void settingsAreReadAsWritten_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QString>("said");
        const QString digest =
            "Today, Thursday 17 December 2026|*Ann's birthday\n09:30 Dentist\n11:00 Call Ann\n"
            "Bins out";
        QTest::newRow("none") << QByteArray() << QStringList{digest} << QString();
        QTest::newRow("lead 30") << QByteArray("[reminders]\nlead-minutes=30\n")
                                 << QStringList{digest, "09:30 Dentist|In 30 minutes"} << QString();
        QTest::newRow("lead 0") << QByteArray("[reminders]\nlead-minutes=0\n")
                                << QStringList{digest} << QString();
        QTest::newRow("off") << QByteArray("[reminders]\nenabled=false\nlead-minutes=30\n")
                             << QStringList() << QString();
        QTest::newRow("no") << QByteArray("[reminders]\nenabled=no\n") << QStringList()
                            << QString();
        QTest::newRow("bad lead")
            << QByteArray("[reminders]\nlead-minutes=soon\n") << QStringList{digest}
            << "[reminders] lead-minutes=soon is not a number of minutes from 0 to 1439";
        QTest::newRow("lead too long")
            << QByteArray("[reminders]\nlead-minutes=1440\n") << QStringList{digest}
            << "[reminders] lead-minutes=1440 is not a number";
        QTest::newRow("bad switch") << QByteArray("[reminders]\nenabled=maybe\nlead-minutes=30\n")
                                    << QStringList{digest, "09:30 Dentist|In 30 minutes"}
                                    << "[reminders] enabled=maybe is neither true nor false";
    }
    void settingsAreReadAsWritten()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, told);
        QFETCH(QString, said);
        if (!settings.isEmpty()) {
            QVERIFY(QDir().mkpath(FConfig->path() + "/dayleaf"));
            WriteBytes(TWindowReminders::SettingsFileName(), settings);
        }
        TProgramWarnings program;
        SetNow(Thursday(), 9, 0);
        StartWindow();
        // Whatever started the day is told before the next day's digest.
        SetNow(IncDay(Thursday(), 1), 0, 0);
        FForm->TodayChanged();
        program.Stop();
        const QStringList& warnings = program.Lines();
        const bool on = !told.isEmpty();
        QCOMPARE(RemindMe()->isChecked(), on);
        if (on) {
            told << "Today, Friday 18 December 2026|Market";
            QTRY_COMPARE(Told().size(), told.size());
        } else {
            // Turned on from the menu, the day as it is now is told first.
            RemindMe()->trigger();
            told << "Today, Friday 18 December 2026|Market";
            QTRY_COMPARE(Told().size(), told.size());
            QVERIFY(Settings().contains("enabled=true"));
        }
        QCOMPARE(Told(), told);
        if (said.isEmpty()) {
            QCOMPARE(warnings, QStringList());
        } else {
            QCOMPARE(warnings.size(), 1);
            QVERIFY2(warnings[0].contains(said), qPrintable(warnings[0]));
            QVERIFY(warnings[0].contains(TWindowReminders::SettingsFileName()));
        }
    }

    void remindMeOffSilencesBothAndIsKept()
    {
        SetNow(Thursday(), 9, 0);
        StartWindow();
        QTRY_COMPARE(FServer->Calls.size(), 1);
        QVERIFY(RemindMe()->isChecked());
        RemindMe()->trigger();
        FForm->EventsMemo->setFocus();
        QVERIFY(!RemindMe()->isChecked());
        QCOMPARE(Settings(), QByteArray("[reminders]\nenabled=false\n"));

        // Neither a warning's minute, nor a typed appointment, nor a new day tells anything.
        SetNow(Thursday(), 9, 20);
        FForm->Reminders()->ClockChecked();
        TypeText(FForm->EventsMemo, "09:25 Coffee\n");
        FForm->Calendar1->setFocus();
        SetNow(IncDay(Thursday(), 1), 0, 0);
        FForm->TodayChanged();
        // Kept for the next start, which says nothing either.
        FForm.reset();
        StartWindow();
        QVERIFY(!RemindMe()->isChecked());
        FForm->TodayChanged();
        QVERIFY(PostedEventsDelivered());
        // Back on, the day as it is: the first thing the server hears since.
        RemindMe()->trigger();
        QCOMPARE(Settings(), QByteArray("[reminders]\nenabled=true\n"));
        QTRY_COMPARE(FServer->Calls.size(), 2);
        QCOMPARE(Told().last(), "Today, Friday 18 December 2026|Market");
    }

    void withoutAServerTheWindowGoesOnAndSaysItOnce()
    {
        FServer.reset();
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
            "org.freedesktop.Notifications"));
        TProgramWarnings program;
        SetNow(Thursday(), 9, 25);
        StartWindow();
        QTRY_COMPARE(program.Lines().size(), 1);
        QVERIFY(program.Lines()[0].contains("no notification server"));
        // More to tell, and the window works on.
        SetNow(Thursday(), 10, 50);
        FForm->Reminders()->ClockChecked();
        FForm->EventsMemo->setFocus();
        TypeText(FForm->EventsMemo, "10:52 Tea\n");
        FForm->Calendar1->setFocus();
        QTRY_COMPARE(ReadBytes("Events.txt").count("10:52 Tea"), 1);
        // A server that comes later hears the next reminder; nothing more was said.
        QVERIFY(BusAnswersTaken());
        FServer = std::make_unique<TTestServer>();
        QVERIFY(FServer->Start());
        SetNow(IncDay(Thursday(), 1), 0, 0);
        FForm->TodayChanged();
        QTRY_VERIFY(Told().contains("Today, Friday 18 December 2026|Market"));
        program.Stop();
        QCOMPARE(program.Lines().size(), 1);
    }

    // The program itself under a running clock that faketime starts just before a warning's
    // minute: the digest at the start (from the tray, as a login start does), then the
    // warning when its minute comes, from the window's one timer.
    void theProgramWarnsAtTheMinute()
    {
        const QString faketime = QStandardPaths::findExecutable("faketime");
        if (faketime.isEmpty())
            QSKIP("faketime is not installed");
        TClock::UseSystemClock();
        QProcess program;
        const TEndsWithTheTest end{program};
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DAYLEAF_DIR");
        // faketime preloads its library ahead of the sanitizer's runtime.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        program.setProcessEnvironment(env);
        program.start(faketime, {"2026-12-17 09:19:50", QStringLiteral(DAYLEAF_BINARY),
                                 "--minimized", "--dir", FDir->Path()});
        QVERIFY(program.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(FServer->Calls.size(), 1, 30000);
        QVERIFY(Told().first().startsWith("Today, Thursday 17 December 2026|"));
        QTRY_COMPARE_WITH_TIMEOUT(FServer->Calls.size(), 2, 60000);
        QCOMPARE(Told().last(), "09:30 Dentist|In 10 minutes");
        // faketime waits for the program it started and ends with its status.
        const pid_t dayleaf = ChildOf(program.processId());
        QVERIFY(dayleaf > 0);
        ::kill(dayleaf, SIGTERM);
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(!program.readAllStandardError().contains("dayleaf:"), "");
    }
};

QTEST_MAIN(TestWindowReminders)
#include "tst_windowreminders.moc"

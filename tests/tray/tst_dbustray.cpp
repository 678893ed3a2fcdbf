/*
 * Checks the tray icon where it is served over D-Bus. An external client program, named by an
 * environment variable, plays the host: it lists the items, activates one, clicks its menu and
 * reads its tooltip, and the tests then look at the window, the files and the host's next answer.
 * Before each test, init makes a window and finds its item by comparing the host's list before and
 * after. FItem keeps that name, and the calls through Item depend on it.
 */
#include "AppTestSupport.h"
#include "Tray.h"
#include "TrayTestSupport.h"
#include "WindowFixture.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

// Talks to the notification item as a D-Bus host does (see sni-client).
QString Host(const QStringList& args)
{
    return Run(qEnvironmentVariable("DAYLEAF_SNI_CLIENT"), args);
}

QStringList Items()
{
    // Dropping empty parts makes an empty answer an empty list, and a newline after the last name
    // adds no nameless item.
    return Host({"items"}).split(u'\n', Qt::SkipEmptyParts);
}

// Waits for an item that was not among the given ones, and returns it.
QString NewItem(const QStringList& before)
{
    // Stays empty when nothing new registers within ten seconds, so callers check the result. If
    // several new items appear at once, the last one listed wins.
    QString found;
    (void)QTest::qWaitFor(
        [&] {
            for (const QString& item : Items()) {
                if (!before.contains(item))
                    found = item;
            }
            return !found.isEmpty();
        },
        10000);
    return found;
}

} // namespace

// The icon on a desktop whose notification area is a StatusNotifierWatcher on the session
// bus: no double click ever comes, the host's primary click is one Activate call.
class TestDBusTray : public QObject, protected TWindowFixture
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FConfig;
    QString FItem;

    QString Item(const QStringList& args) { return Host(QStringList{"--item", FItem} + args); }

    QString ToolTip() { return Item({"tooltip"}).trimmed(); }

private slots:
    void initTestCase()
    {
        // The variable's value is the reason shown. A skip in initTestCase skips the test
        // functions of the whole class.
        if (qEnvironmentVariableIsSet("DAYLEAF_X_MISSING"))
            QSKIP(qPrintable(qEnvironmentVariable("DAYLEAF_X_MISSING")));
        QApplication::setApplicationName(QStringLiteral("Dayleaf"));
        // The tests hide and close windows, and by default Qt would quit the application with the
        // last one.
        QApplication::setQuitOnLastWindowClosed(false);
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/dayleaf/dayleaf-32.png")));
        // As Qt sees it: the icon goes over D-Bus, not to an X tray.
        QVERIFY(TTray::OnDBusHost());
    }

    void init()
    {
        QVERIFY(InitWindow());
        FConfig = std::make_unique<QTemporaryDir>();
        // Set before the window is made, so that the autostart entry lands in a folder that goes
        // with the test.
        qputenv("XDG_CONFIG_HOME", FConfig->path().toUtf8());
        // Must be listed before MakeWindow: an item already in this list would never count as new.
        const QStringList before = Items();
        MakeWindow(2001, 5, 5);
        FItem = NewItem(before);
        QVERIFY(!FItem.isEmpty());
    }

    void cleanup()
    {
        CleanupWindow();
        FConfig.reset();
    }

    void activateBringsBackAWindowMinimisedIntoTheNotificationArea()
    {
        FForm->show();
        QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
        QTRY_VERIFY(ClientList().contains(FForm->winId()));
        // The focus given here is what the last check expects to find again after the window comes
        // back.
        FForm->EventsMemo->setFocus();
        Run("xdotool", {"windowminimize", QString::number(FForm->winId())});
        QTRY_VERIFY_WITH_TIMEOUT(InTheTray(FForm.get()), 10000);

        Item({"activate"});
        QTRY_VERIFY_WITH_TIMEOUT(ShownAgain(FForm.get()), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(FForm->isActiveWindow(), 10000);
        QCOMPARE(QApplication::focusWidget(), FForm->EventsMemo);
    }

    void theProgramStartedMinimisedRegistersAndActivateShowsIt()
    {
        FForm.reset();
        // The program inherits this folder, and the relative file names checked at the end are
        // looked up in it too.
        QDir::setCurrent(FDir->Path());
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QStringList before = Items();
        program.start(QStringLiteral(DAYLEAF_BINARY), {"--minimized"});
        QVERIFY(program.waitForStarted());
        FItem = NewItem(before);
        QVERIFY(!FItem.isEmpty());
        // Lists only mapped windows of that process, so empty output means that nothing is shown.
        // The same search must find one after the activation.
        const QStringList visible = {"search", "--onlyvisible", "--pid",
                                     QString::number(program.processId())};
        QVERIFY(Run("xdotool", visible).isEmpty());

        Item({"activate"});
        QTRY_VERIFY_WITH_TIMEOUT(!Run("xdotool", visible).isEmpty(), 10000);

        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(program.state() == QProcess::NotRunning, 10000);
        // A process that the signal itself had ended would count as a crash, so a normal exit
        // shows that the program handled SIGTERM.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(QFileInfo("Events.txt").isFile());
        QVERIFY(QFileInfo("Notes.txt").isFile());
    }

    void theMenuReachesTheHostAndItsItemsAct()
    {
        // One line for each item, with [x] before a checked one. The first entry changes with the
        // window: Show while it is hidden, Hide while it is visible.
        QCOMPARE(Item({"menu"}),
                 "Show Dayleaf\nStart at login\n[x] Remind me\nWeek numbers\nQuit\n");
        Item({"click", "Show Dayleaf"});
        QTRY_VERIFY_WITH_TIMEOUT(ShownAgain(FForm.get()), 10000);
        QCOMPARE(Item({"menu"}),
                 "Hide Dayleaf\nStart at login\n[x] Remind me\nWeek numbers\nQuit\n");
        Item({"click", "Hide Dayleaf"});
        QTRY_VERIFY_WITH_TIMEOUT(InTheTray(FForm.get()), 10000);

        Item({"click", "Start at login"});
        QVERIFY(QFile::exists(FConfig->path() + "/autostart/org.dayleaf.Dayleaf.desktop"));
        QCOMPARE(Item({"menu"}),
                 "Show Dayleaf\n[x] Start at login\n[x] Remind me\nWeek numbers\nQuit\n");
        Item({"click", "Week numbers"});
        QTRY_VERIFY(FForm->WeekNumbersShown());
        QCOMPARE(Item({"menu"}),
                 "Show Dayleaf\n[x] Start at login\n[x] Remind me\n[x] Week numbers\nQuit\n");

        // Quit saves, as closing the window does.
        FForm->EventsMemo->setPlainText("typed");
        // setPlainText leaves the document marked as unmodified, unlike typing, so the flag is set
        // by hand.
        FForm->EventsMemo->document()->setModified(true);
        Item({"click", "Quit"});
        QTRY_COMPARE(ReadBytes("Events.txt"), QByteArray("2001-05-05 typed\r\n"));
    }

    void theToolTipFollowsTheDiary()
    {
        QCOMPARE(ToolTip(), "Saturday, 5 May 2001\nNo events today");
        FForm->show();
        QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
        FForm->EventsMemo->setFocus();
        TypeText(FForm->EventsMemo, "Dentist");
        // Leaving the events memo is what brings the typed text into the tip.
        FForm->NotesMemo->setFocus();
        QTRY_COMPARE(ToolTip(), "Saturday, 5 May 2001\nDentist");
    }
};

QTEST_MAIN(TestDBusTray)
#include "tst_dbustray.moc"

#include "AppTestSupport.h"
#include "Autostart.h"
#include "Tray.h"
#include "TrayTestSupport.h"
#include "WindowFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStyleHints>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Clicks the icon `clicks` times in quick succession, as a new gesture: Qt takes a press of
// the button that pressed last, at the same place and within the double-click interval, for
// the second half of a double click, and the icon answers that with no menu. The icon stays
// where it was from one test to the next, so a right click soon after the last test's would
// open nothing.
void ClickIcon(QSystemTrayIcon* icon, int clicks, const QString& button = "1")
{
    static QElapsedTimer lastClick;
    if (lastClick.isValid()) {
        const qint64 left =
            QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100 - lastClick.elapsed();
        if (left > 0)
            QTest::qWait(int(left));
    }
    const QPoint at = icon->geometry().center();
    // One command: move (no --sync, which waits forever when the pointer is already there),
    // let the move arrive, then click.
    Run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.1",
                    "click", "--repeat", QString::number(clicks), "--delay", "60", button});
    lastClick.start();
}

} // namespace

// The notification-area icon under a real X server with a tray host and a window manager.
class TestTray : public QObject, protected TWindowFixture
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FConfig;

    // The icon is made in the event loop's first turn. Until the host has embedded it, it
    // sits at the screen's origin; the host may still move it once, so wait until it stays put.
    bool WaitForIcon()
    {
        QRect last;
        return QTest::qWaitFor(
            [&] {
                const QSystemTrayIcon* icon = FForm->Tray1->Icon();
                const QRect at = icon ? icon->geometry() : QRect();
                const bool settled = QSystemTrayIcon::isSystemTrayAvailable() && at.width() > 0 &&
                                     at.topLeft() != QPoint(0, 0) && at == last;
                last = at;
                if (!settled)
                    QTest::qWait(200);
                return settled;
            },
            10000);
    }

    // Right-clicks the icon and waits for its menu to open.
    QMenu* OpenMenu()
    {
        QMenu* menu = FForm->Tray1->Menu();
        ClickIcon(FForm->Tray1->Icon(), 1, "3");
        return QTest::qWaitFor([&] { return menu->isVisible(); }, 5000) ? menu : nullptr;
    }

    static QStringList Texts(const QMenu* menu)
    {
        QStringList texts;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator())
                texts << action->text();
        }
        return texts;
    }

    // Clicks the menu item as the user does, with the pointer.
    bool Choose(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() != text)
                continue;
            const QPoint at = menu->mapToGlobal(menu->actionGeometry(action).center());
            Run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep",
                            "0.2", "click", "1"});
            return QTest::qWaitFor([&] { return !menu->isVisible(); }, 5000);
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet("DAYLEAF_X_MISSING"))
            QSKIP(qPrintable(qEnvironmentVariable("DAYLEAF_X_MISSING")));
        QApplication::setApplicationName(QStringLiteral("Dayleaf"));
        QApplication::setQuitOnLastWindowClosed(false);
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/dayleaf/dayleaf-32.png")));
    }

    void init()
    {
        QVERIFY(InitWindow());
        FConfig = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", FConfig->path().toUtf8());
        MakeWindow(2001, 5, 5);
    }

    void cleanup()
    {
        CleanupWindow();
        FConfig.reset();
    }

    void iconEmbedsWithTheProgramIconAndTodaysTip()
    {
        QVERIFY(WaitForIcon());
        QSystemTrayIcon* icon = FForm->Tray1->Icon();
        QVERIFY(icon->isVisible());
        QVERIFY(!icon->icon().isNull());
        QCOMPARE(icon->toolTip(), "Saturday, 5 May 2001\nNo events today");
        // The icon lives as long as the window: it is there before the window shows.
        QVERIFY(!FForm->isVisible());
    }

    void minimisingSendsTheWindowToTheTrayAndADoubleClickBringsItBack()
    {
        FForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
        QVERIFY(WaitForIcon());
        QTRY_VERIFY(ClientList().contains(FForm->winId()));
        FForm->EventsMemo->setFocus();

        // Minimise as the desktop does it.
        Run("xdotool", {"windowminimize", QString::number(FForm->winId())});
        QTRY_VERIFY_WITH_TIMEOUT(InTheTray(FForm.get()), 10000);

        // A single click and a right click change nothing: once the icon has reported both,
        // its handler has seen them.
        QSignalSpy clicks(FForm->Tray1->Icon(), &QSystemTrayIcon::activated);
        ClickIcon(FForm->Tray1->Icon(), 1);
        ClickIcon(FForm->Tray1->Icon(), 1, "3");
        const auto reported = [&](QSystemTrayIcon::ActivationReason reason) {
            for (const QList<QVariant>& click : clicks) {
                if (click.at(0).value<QSystemTrayIcon::ActivationReason>() == reason)
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(
            reported(QSystemTrayIcon::Trigger) && reported(QSystemTrayIcon::Context), 10000);
        QVERIFY(PostedEventsDelivered());
        QVERIFY(InTheTray(FForm.get()));

        ClickIcon(FForm->Tray1->Icon(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(ShownAgain(FForm.get()), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(FForm->isActiveWindow(), 10000);
        QCOMPARE(QApplication::focusWidget(), FForm->EventsMemo);
    }

    void doubleClickShowsAWindowStartedInTheTray()
    {
        // As after "dayleaf --minimized": the window was never shown.
        QVERIFY(WaitForIcon());
        ClickIcon(FForm->Tray1->Icon(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(ShownAgain(FForm.get()), 10000);
        QCOMPARE(FForm->width(), TMainForm::WideClientWidth);
    }

    void minimisingDoesNotSave()
    {
        FForm->show();
        QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
        QVERIFY(WaitForIcon());
        FForm->EventsMemo->setFocus();
        TypeText(FForm->EventsMemo, "typed");
        Run("xdotool", {"windowminimize", QString::number(FForm->winId())});
        QTRY_VERIFY_WITH_TIMEOUT(InTheTray(FForm.get()), 10000);
        QCOMPARE(ReadBytes("Events.txt"), QByteArray());
    }

    void theMenuHidesAndShowsTheWindow()
    {
        FForm->show();
        QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
        QVERIFY(WaitForIcon());
        FForm->EventsMemo->setFocus();

        QMenu* menu = OpenMenu();
        QVERIFY(menu);
        QCOMPARE(Texts(menu), (QStringList{"Hide Dayleaf", "Start at login", "Remind me",
                                           "Week numbers", "Quit"}));
        QVERIFY(Choose(menu, "Hide Dayleaf"));
        QTRY_VERIFY_WITH_TIMEOUT(InTheTray(FForm.get()), 10000);

        menu = OpenMenu();
        QVERIFY(menu);
        QCOMPARE(Texts(menu).first(), "Show Dayleaf");
        QVERIFY(Choose(menu, "Show Dayleaf"));
        QTRY_VERIFY_WITH_TIMEOUT(ShownAgain(FForm.get()), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(FForm->isActiveWindow(), 10000);
        QCOMPARE(QApplication::focusWidget(), FForm->EventsMemo);
        QVERIFY(Texts(FForm->Tray1->Menu()).contains("Hide Dayleaf"));
    }

    void startAtLoginWritesAndRemovesTheAutostartEntry()
    {
        QVERIFY(WaitForIcon());
        const QString entry = FConfig->path() + "/autostart/org.dayleaf.Dayleaf.desktop";
        QMenu* menu = OpenMenu();
        QVERIFY(menu);
        QVERIFY(!menu->actions().at(1)->isChecked());
        QVERIFY(Choose(menu, "Start at login"));
        // It starts this program on this run's diary folder.
        QCOMPARE(ReadBytes(entry),
                 TAutostart::EntryText(QCoreApplication::applicationFilePath(), FDir->Path()));

        menu = OpenMenu();
        QVERIFY(menu);
        QVERIFY(menu->actions().at(1)->isChecked());
        QVERIFY(Choose(menu, "Start at login"));
        QVERIFY(!QFile::exists(entry));
        QVERIFY(!menu->actions().at(1)->isChecked());

        // An entry made or removed outside the program shows when the menu opens.
        QVERIFY(QDir().mkpath(FConfig->path() + "/autostart"));
        WriteBytes(entry, "[Desktop Entry]\n");
        menu = OpenMenu();
        QVERIFY(menu);
        QVERIFY(menu->actions().at(1)->isChecked());
        menu->close();
    }

    void anAutostartEntryUnderTheOldNameIsTakenOverAtStart()
    {
        // As a version before the application ID left it.
        FForm.reset();
        const QString autostart = FConfig->path() + "/autostart";
        QVERIFY(QDir().mkpath(autostart));
        WriteBytes(autostart + "/dayleaf.desktop", "[Desktop Entry]\nExec=dayleaf\nIcon=dayleaf\n");
        MakeWindow(2001, 5, 5);
        QCOMPARE(DirEntries(autostart), QStringList{"org.dayleaf.Dayleaf.desktop"});
        QCOMPARE(ReadBytes(autostart + "/org.dayleaf.Dayleaf.desktop"),
                 QByteArray("[Desktop Entry]\nExec=dayleaf\nIcon=org.dayleaf.Dayleaf\n"));
        QVERIFY(WaitForIcon());
        QMenu* menu = OpenMenu();
        QVERIFY(menu);
        QVERIFY(menu->actions().at(1)->isChecked());
        menu->close();
    }

    void quitRunsTheCloseQuery()
    {
        FForm->show();
        QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
        QVERIFY(WaitForIcon());
        FForm->EventsMemo->setFocus();
        TypeText(FForm->EventsMemo, "typed");
        QMenu* menu = OpenMenu();
        QVERIFY(menu);
        QVERIFY(Choose(menu, "Quit"));
        QTRY_VERIFY(!FForm->isVisible());
        QCOMPARE(ReadBytes("Events.txt"), QByteArray("2001-05-05 typed\r\n"));
    }

    void quitWithAFailingSaveKeepsTheProgramOpen()
    {
        // A read-only events file: it cannot be written, not even by root.
        FForm.reset();
        QVERIFY(QFile::setPermissions("Events.txt", QFileDevice::ReadOwner));
        MakeWindow(2001, 5, 5);
        FForm->show();
        QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
        QVERIFY(WaitForIcon());
        QMenu* menu = OpenMenu();
        QVERIFY(menu);
        TBoxAnswer answer;
        QVERIFY(Choose(menu, "Quit"));
        QTRY_VERIFY(answer->Seen);
        QCOMPARE(answer->Text, "Cannot create file Events.txt.");
        // The quit ran on after the box closed; a queued close would have come by now.
        QVERIFY(PostedEventsDelivered());
        QVERIFY(FForm->isVisible());
    }

    void theTipFollowsTheDiary()
    {
        FForm->show();
        QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
        QSystemTrayIcon* icon = FForm->Tray1->Icon();
        FForm->EventsMemo->setFocus();
        TypeText(FForm->EventsMemo, "Dentist\nCall Anna");
        // Leaving the memo saves it; the tip shows the day's events in the diary's order.
        FForm->NotesMemo->setFocus();
        QTRY_COMPARE(icon->toolTip(), "Saturday, 5 May 2001\nCall Anna\nDentist");

        // The events of another day do not count.
        FForm->Calendar1->SetDay(6);
        FForm->EventsMemo->setFocus();
        TypeText(FForm->EventsMemo, "Tomorrow");
        FForm->NotesMemo->setFocus();
        QCOMPARE(icon->toolTip(), "Saturday, 5 May 2001\nCall Anna\nDentist");

        // At midnight the tip names the new day and its events.
        TClock::SetToday(EncodeDate(2001, 5, 6));
        FForm->UpdateTrayTip();
        QCOMPARE(icon->toolTip(), "Sunday, 6 May 2001\nTomorrow");
    }
};

QTEST_MAIN(TestTray)
#include "tst_tray.moc"

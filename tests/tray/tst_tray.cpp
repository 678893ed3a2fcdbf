#include "AppTestSupport.h"
#include "DateTime.h"
#include "Main.h"
#include "Tray.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString Run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The windows the window manager lists, as on a taskbar.
QList<WId> ClientList()
{
    // "_NET_CLIENT_LIST(WINDOW): window id # 0x400007, 0x600003"
    const QString out = Run("xprop", {"-root", "-notype", "_NET_CLIENT_LIST"});
    QList<WId> ids;
    const qsizetype hash = out.indexOf(u'#');
    if (hash < 0)
        return ids;
    for (const QString& part : out.mid(hash + 1).split(u',', Qt::SkipEmptyParts))
        ids << part.trimmed().toULongLong(nullptr, 16);
    return ids;
}

bool IsMapped(WId window)
{
    return Run("xwininfo", {"-id", QString::number(window)}).contains("IsViewable");
}

void ClickIcon(QSystemTrayIcon* icon, int clicks, const QString& button = "1")
{
    const QPoint at = icon->geometry().center();
    // One command: move (no --sync, which waits forever when the pointer is already there),
    // let the move arrive, then click.
    Run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.1",
                    "click", "--repeat", QString::number(clicks), "--delay", "60", button});
}

} // namespace

// The notification-area icon under a real X server with a tray host and a window manager.
class TestTray : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FDir;
    QString FStartDir;
    std::unique_ptr<TMainForm> FForm;

    // Until the host has embedded it, the icon sits at the screen's origin; the host may
    // still move it once, so wait until it stays put.
    bool WaitForIcon()
    {
        QRect last;
        return QTest::qWaitFor(
            [&] {
                const QRect at = FForm->Tray1->Icon()->geometry();
                const bool settled = QSystemTrayIcon::isSystemTrayAvailable() && at.width() > 0 &&
                                     at.topLeft() != QPoint(0, 0) && at == last;
                last = at;
                if (!settled)
                    QTest::qWait(200);
                return settled;
            },
            10000);
    }

    bool InTheTray() const
    {
        return !FForm->isVisible() && !ClientList().contains(FForm->winId()) &&
               !IsMapped(FForm->winId());
    }

    bool ShownAgain() const
    {
        return FForm->isVisible() && !FForm->isMinimized() && IsMapped(FForm->winId()) &&
               ClientList().contains(FForm->winId());
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet("DAYLEAF_X_MISSING"))
            QSKIP(qPrintable(qEnvironmentVariable("DAYLEAF_X_MISSING")));
        QApplication::setApplicationName(QStringLiteral("Dayleaf"));
        QApplication::setQuitOnLastWindowClosed(false);
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/dayleaf/dayleaf-32.png")));
        FStartDir = QDir::currentPath();
    }

    void init()
    {
        FDir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(FDir->path()));
        TClock::SetToday(EncodeDate(2001, 5, 5));
        FForm = std::make_unique<TMainForm>();
    }

    void cleanup()
    {
        FForm.reset();
        QDir::setCurrent(FStartDir);
        FDir.reset();
    }

    void iconEmbedsWithTheProgramIconAndNoToolTip()
    {
        QVERIFY(WaitForIcon());
        QSystemTrayIcon* icon = FForm->Tray1->Icon();
        QVERIFY(icon->isVisible());
        QVERIFY(!icon->icon().isNull());
        QVERIFY(icon->toolTip().isEmpty());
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
        QTRY_VERIFY_WITH_TIMEOUT(InTheTray(), 10000);

        // A single click and a right click change nothing.
        ClickIcon(FForm->Tray1->Icon(), 1);
        ClickIcon(FForm->Tray1->Icon(), 1, "3");
        QTest::qWait(800);
        QVERIFY(InTheTray());

        ClickIcon(FForm->Tray1->Icon(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(ShownAgain(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(FForm->isActiveWindow(), 10000);
        QCOMPARE(QApplication::focusWidget(), FForm->EventsMemo);
    }

    void doubleClickShowsAWindowStartedInTheTray()
    {
        // As after "dayleaf --minimized": the window was never shown.
        QVERIFY(WaitForIcon());
        ClickIcon(FForm->Tray1->Icon(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(ShownAgain(), 10000);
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
        QTRY_VERIFY_WITH_TIMEOUT(InTheTray(), 10000);
        QCOMPARE(ReadBytes("Events.txt"), QByteArray());
    }
};

QTEST_MAIN(TestTray)
#include "tst_tray.moc"

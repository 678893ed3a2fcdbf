// The subscribed calendars in the window through the real dayleaf-feeds.so, from a copy
// cached by the real `dayleaf subscribe`, and refreshed by the real `dayleaf refresh`.
#include "Tray.h"
#include "WindowFeeds.h"
#include "WindowTests.h"

#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// On the same day as the quiz night in the subscribed calendar, so that the tray's tip has to show
// both kinds of event together.
const QByteArray kOwnLines = "2026-12-17 Dentist\r\n";

} // namespace

// One long test, as its steps build on each other: the program subscribes and caches a copy, the
// window reads it through the module, and the program refreshes it while the diary's own files
// must stay the same.
class TestWindowFeedsModule : public QObject, protected TWindowTest
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FHome;

    // Gives the standard output, or a text beginning with "failed" and the error output, which the
    // caller tests for. A program that did not start or finish within 60 seconds counts as failed
    // too.
    static QByteArray Run(const QStringList& arguments)
    {
        QProcess dayleaf;
        dayleaf.start(QStringLiteral(DAYLEAF_BINARY), arguments);
        if (!dayleaf.waitForFinished(60000) || dayleaf.exitCode() != 0)
            return "failed: " + dayleaf.readAllStandardError();
        return dayleaf.readAllStandardOutput();
    }

    QStringList Listed() const
    {
        QStringList texts;
        for (int i = 0; i < FForm->SubscribedList->count(); ++i)
            texts << FForm->SubscribedList->item(i)->text();
        return texts;
    }

    // Compares the marked corner with another pixel of the same cell, so no colour has to be
    // known.
    bool Marked(int day) const
    {
        const QImage image = Calendar()->grab().toImage();
        const QRect cell = DayRect(day);
        return image.pixelColor(cell.right() - 1, cell.top() + 1) !=
               image.pixelColor(cell.left() + 2, cell.top() + 2);
    }

private slots:
    void initTestCase() { InitWindowTestCase(); }

    void init()
    {
        FHome = std::make_unique<QTemporaryDir>();
        // Child processes inherit these, so the program caches its copy in the same folders where
        // the window looks for it.
        for (const char* name : {"XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"})
            qputenv(name, FHome->path().toUtf8());
        QVERIFY(QDir().mkpath(FHome->path() + "/dayleaf"));
        WriteBytes(FHome->path() + "/dayleaf/dayleaf.conf", "[reminders]\nenabled=false\n");
        QVERIFY(InitWindow());
    }

    void cleanup() { CleanupWindow(); }

    void theCachedCopyIsShownBesideTheDiaryAndRefreshed()
    {
        WriteBytes("Events.txt", kOwnLines);
        // Runs before the window starts, so that a cached copy is there for the first reading.
        const QByteArray subscribed =
            Run({"subscribe", DAYLEAF_TEST_DATA "/app/club.ics", "--name", "Club"});
        QVERIFY2(!subscribed.startsWith("failed"), subscribed.constData());
        // Kept to show at the end that the refresh left the list of subscriptions byte for byte as
        // it was.
        const QByteArray list = ReadBytes("Subscriptions.txt");

        QVERIFY(Start(2026, 12, 17));
        FForm->Feeds()->SetReader(TWindowFeeds::ModuleReader(DAYLEAF_FEEDS_MODULE));
        FForm->Feeds()->SetRefreshProgram(DAYLEAF_BINARY);
        QSignalSpy refreshed(FForm->Feeds(), &TWindowFeeds::RefreshFinished);
        FForm->StartAfterShown();
        // The list appears only once a reading has brought subscriptions, so waiting for it is
        // waiting for the reading.
        QTRY_VERIFY(FForm->SubscribedList);
        QCOMPARE(FForm->Feeds()->Read().Problems, QStringList());
        QCOMPARE(Listed(), QStringList{"19:30 [Club] Quiz night"});
        // A timed event on its day, an all-day one up to the day before its end.
        for (int day : {17, 19, 20})
            QVERIFY2(Marked(day), qPrintable(QString::number(day)));
        // The fair is marked on the 19th and 20th but not on the 21st, its end; the 18th lies
        // between the two events and has none.
        QVERIFY(!Marked(18) && !Marked(21));
        ClickDay(20);
        QCOMPARE(Listed(), QStringList{"[Club] Winter fair"});
        // The 20th is selected by now, but the tip stays with today, the 17th.
        QCOMPARE(FForm->Tray1->ToolTip(),
                 "Thursday, 17 December 2026\nDentist\n19:30 [Club] Quiz night");

        // The refresh after the start ran the program itself, and the copy still reads.
        QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 1, 60000);
        // Waits until the refresh is over before asking to close.
        QTRY_VERIFY(!FForm->Feeds()->Refreshing());
        QVERIFY(FForm->MayClose());
        QCOMPARE(ReadBytes("Events.txt"), kOwnLines);
        QCOMPARE(ReadBytes("Subscriptions.txt"), list);
    }
};

QTEST_MAIN(TestWindowFeedsModule)
#include "tst_windowfeedsmodule.moc"

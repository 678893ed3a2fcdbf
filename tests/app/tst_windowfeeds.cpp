// The subscribed calendars in the window: marks in the grid beside the diary's own colours,
// the selected day's read-only list, what screen readers hear, the tray's tip, and the
// reading and refreshing after the window is shown. The feeds come from a table in place
// of the module (FakeFeeds.h).
#include "FakeFeeds.h"
#include "Tray.h"
#include "WindowFeeds.h"
#include "WindowTests.h"

#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// In the form the diary itself writes: CR LF ends, and five spaces in place of the year for a
// yearly line. Tests compare the saved file with these bytes, so a line in another form would fail
// them.
const QByteArray kOwnLines = "     12-12 *Birthday\r\n"
                             "2026-12-10 Dentist\r\n"
                             "2026-12-11 Lunch\r\n";

// January falls in 2027 and every other month in 2026, so the table runs on past the December the
// window opens in. A minute of -1 means all day; 9 * 60 + 30 = 570 is listed as 09:30.
TShownFeedEvent Feed(int month, int day, int minute, const char* calendar, const char* text)
{
    return {EncodeDate(month == 1 ? 2027 : 2026, month, day), minute, QString::fromUtf8(calendar),
            QString::fromUtf8(text)};
}

// Kept in date order, all-day events before timed ones. The positions matter:
// aChangedFeedIsShownWhenReadAgain inserts at index 5, between 14 December and 6 January.
std::vector<TShownFeedEvent> SomeFeeds()
{
    return {Feed(12, 10, -1, "Holidays", "Human Rights Day"),
            Feed(12, 11, -1, "Holidays", "Bank holiday"),
            Feed(12, 11, 9 * 60 + 30, "Work", "Standup"),
            Feed(12, 12, 10 * 60, "Work", "Review"),
            Feed(12, 14, -1, "Family", "Ann visits"),
            Feed(1, 6, -1, "Holidays", "Epiphany")};
}

} // namespace

// A test fills the table in FFeeds, starts the window, waits for the first reading, then looks at
// pixels, list rows, accessible texts or the tray's tip. FFeeds also records the date ranges it
// was asked for. The object lives through the whole run, so a change one test makes to the table
// stays until init puts it back.
class TestWindowFeeds : public QObject, protected TWindowTest
{
    Q_OBJECT

    TFakeFeeds FFeeds;
    // Replaced in init, which deletes the folder of the test before; the environment variables
    // must then be pointed at the new path.
    std::unique_ptr<QTemporaryDir> FCache;

    // The window on Thursday 10 December 2026 with the diary's own lines, the subscribed
    // calendars read as the program reads them once the window is shown.
    bool StartWithFeeds(const QString& refreshProgram = {})
    {
        // Written first, because Start reads the diary.
        WriteBytes("Events.txt", kOwnLines);
        if (!Start(2026, 12, 10))
            return false;
        // Reader and program are set before StartAfterShown, which begins the reading; set later,
        // the first reading would not go through the table.
        FForm->Feeds()->SetReader(FFeeds.Reader());
        FForm->Feeds()->SetRefreshProgram(refreshProgram);
        FForm->StartAfterShown();
        // Runs the event loop until the first reading has arrived, for at most Qt's default five
        // seconds; a timeout gives false and the caller's QVERIFY fails.
        return QTest::qWaitFor([this] { return FForm->Feeds()->HasRead(); });
    }

    // The cell's top right corner, where a day with subscribed events has its mark.
    bool Marked(int day) const
    {
        const QImage image = Calendar()->grab().toImage();
        const QRect cell = DayRect(day);
        // Compares two pixels of the same cell, so neither the mark's colour nor the day's own
        // colour has to be known. For a cell 20 pixels wide and high at 0,0, right() is 19 and the
        // pixels are 18,1 and 2,2.
        return image.pixelColor(cell.right() - 1, cell.top() + 1) !=
               image.pixelColor(cell.left() + 2, cell.top() + 2);
    }

    // Needs the list to exist: it is null before the first reading and in a diary without
    // subscriptions.
    QStringList Listed() const
    {
        QStringList texts;
        for (int i = 0; i < FForm->SubscribedList->count(); ++i)
            texts << FForm->SubscribedList->item(i)->text();
        return texts;
    }

    // Finds the accessible cell through the grid's own CellDay, with the same row and column
    // numbers for both. The search begins at row 1 and covers six rows of seven days. Null if no
    // cell shows the day, so callers check before use.
    QAccessibleInterface* DayCell(int day) const
    {
        QAccessibleTableInterface* table =
            QAccessible::queryAccessibleInterface(Calendar())->tableInterface();
        for (int row = 1; row < 7; ++row)
            for (int col = 0; col < 7; ++col)
                if (Calendar()->CellDay(col, row) == day)
                    return table->cellAt(row, col);
        return nullptr;
    }

    static QString Name(QObject* object)
    {
        // Without an interface the name is empty, so a comparison fails instead of the test
        // crashing.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
        return iface ? iface->text(QAccessible::Name) : QString();
    }

private slots:
    void initTestCase() { InitWindowTestCase(); }

    // Qt runs this before each test and each data row. The folders and the configuration have to
    // be in place before InitWindow and the start that follows.
    void init()
    {
        // The copies' folder is watched: never the user's.
        FCache = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CACHE_HOME", FCache->path().toUtf8());
        // The reminders start with the feeds: kept off the user's folders and silent.
        qputenv("XDG_STATE_HOME", FCache->path().toUtf8());
        qputenv("XDG_CONFIG_HOME", FCache->path().toUtf8());
        QVERIFY(QDir().mkpath(FCache->path() + "/dayleaf"));
        WriteBytes(FCache->path() + "/dayleaf/dayleaf.conf", "[reminders]\nenabled=false\n");
        QVERIFY(InitWindow());
        // Held to the end of init, so the four fields change together. Clearing Asked makes
        // AskedCount start from zero in every test.
        const QMutexLocker locker(&FFeeds.Lock);
        FFeeds.Events = SomeFeeds();
        FFeeds.Problems.clear();
        FFeeds.Subscriptions = 1;
        FFeeds.Asked.clear();
    }

    void cleanup() { CleanupWindow(); }

    // Stops short of StartAfterShown on purpose. Posted events are delivered first, so a reading
    // queued by the start itself would show up in the count.
    void nothingIsReadOnTheWayToTheFirstMap()
    {
        WriteBytes("Events.txt", kOwnLines);
        QVERIFY(Start(2026, 12, 10));
        FForm->Feeds()->SetReader(FFeeds.Reader());
        QVERIFY(PostedEventsDelivered());
        QCOMPARE(FFeeds.AskedCount(), size_t(0));
        QVERIFY(!FForm->Feeds()->Started());
        QVERIFY(!FForm->SubscribedList);
    }

    // Today is the 10th, selected; the grid's colours stay the diary's own.
    void daysWithSubscribedEventsAreMarkedBesideTheirColours_data()
    {
        // An invalid color stands for a cell in the plain background, and description is the whole
        // text a screen reader gets for the day.
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("description");
        QTest::newRow("today, own and subscribed")
            << 10 << true << kRed << "today, 1 subscribed event";
        QTest::newRow("dated and two subscribed")
            << 11 << true << kAqua << "has events, 2 subscribed events";
        QTest::newRow("yearly and subscribed")
            << 12 << true << kLime << "yearly event, 1 subscribed event";
        QTest::newRow("subscribed only") << 14 << true << QColor() << "1 subscribed event";
        QTest::newRow("plain day") << 15 << false << QColor() << "";
        // The table has an event on 6 January, so a match by day number alone would mark 6
        // December.
        QTest::newRow("a subscribed day of next month is not this month's")
            << 6 << false << QColor() << "";
    }

    void daysWithSubscribedEventsAreMarkedBesideTheirColours()
    {
        QFETCH(int, day);
        QFETCH(bool, marked);
        QFETCH(QColor, color);
        QFETCH(QString, description);
        QVERIFY(StartWithFeeds());
        // Moves the selection off the 10th, as a selected day shows the selection colours and
        // today's red could not be seen. The 17th has no events and is in no data row.
        Calendar()->SetDay(17);
        QCOMPARE(Marked(day), marked);
        QCOMPARE(CellColor(day),
                 color.isValid() ? color : Calendar()->palette().color(QPalette::Base));
        QAccessibleInterface* cell = DayCell(day);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Description), description);
    }

    // The module promises its order; the marks must not depend on it.
    void eventsInAnyOrderAreAllMarked()
    {
        // Reversed, Standup comes before Bank holiday on the 11th, yet the list is still expected
        // to put the all-day event first.
        std::reverse(FFeeds.Events.begin(), FFeeds.Events.end());
        QVERIFY(StartWithFeeds());
        Calendar()->SetDay(17);
        for (int day : {10, 11, 12, 14})
            QVERIFY2(Marked(day), qPrintable(QString::number(day)));
        ClickDay(11);
        QCOMPARE(Listed(), QStringList({"[Holidays] Bank holiday", "09:30 [Work] Standup"}));
    }

    void theSelectedDaysSubscribedEventsAreListedReadOnly_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("name");
        QTest::newRow("all day first, then by time")
            << 11 << "Lunch\n"
            << QStringList{"[Holidays] Bank holiday", "09:30 [Work] Standup"}
            << "Subscribed events for Friday 11 December 2026";
        QTest::newRow("a yearly day") << 12 << "*Birthday\n"
                                      << QStringList{"10:00 [Work] Review"}
                                      << "Subscribed events for Saturday 12 December 2026";
        // The list stays in place with no rows, and its name still follows the selected day.
        QTest::newRow("none that day")
            << 15 << "" << QStringList{} << "Subscribed events for Tuesday 15 December 2026";
    }

    void theSelectedDaysSubscribedEventsAreListedReadOnly()
    {
        QFETCH(int, day);
        QFETCH(QString, memo);
        QFETCH(QStringList, listed);
        QFETCH(QString, name);
        QVERIFY(StartWithFeeds());
        QVERIFY(FForm->SubscribedList);
        QVERIFY(FForm->SubscribedList->isVisible());
        ClickDay(day);
        QCOMPARE(FForm->EventsMemo->toPlainText(), memo);
        QCOMPARE(Listed(), listed);
        QCOMPARE(Name(FForm->SubscribedList), name);
        // Does nothing for a day without events; the check of the edit triggers below holds for
        // that row too.
        for (int i = 0; i < FForm->SubscribedList->count(); ++i)
            QVERIFY(!(FForm->SubscribedList->item(i)->flags() & Qt::ItemIsEditable));
        QCOMPARE(FForm->SubscribedList->editTriggers(), QAbstractItemView::NoEditTriggers);
        // Under the memo and its own label, inside the window.
        QVERIFY(FForm->SubscribedList->geometry().top() > FForm->Label5->geometry().bottom());
        QVERIFY(FForm->SubscribedList->geometry().top() > FForm->EventsMemo->geometry().bottom());
        QVERIFY(FForm->rect().contains(FForm->SubscribedList->geometry()));
        // The list takes room in the window, so the notes must still fit whole beside it.
        QVERIFY(FForm->rect().contains(FForm->NotesMemo->geometry()));
    }

    void theDiaryKeepsOnlyItsOwnLines()
    {
        // Visiting days and months gives the window many chances to store what it shows. A
        // subscribed event taken for the diary's own would then turn up in Events.txt.
        QVERIFY(StartWithFeeds());
        for (int day : {11, 12, 14, 10})
            ClickDay(day);
        // The down button goes to the next month, January 2027, and the up button back to
        // December.
        QTest::mouseClick(FForm->SpinButton1->DownButton(), Qt::LeftButton);
        QTest::mouseClick(FForm->SpinButton1->UpButton(), Qt::LeftButton);
        QVERIFY(FForm->MayClose());
        QCOMPARE(ReadBytes("Events.txt"), kOwnLines);

        // A line typed on a day with subscribed events is the only one written.
        ClickDay(14);
        QCOMPARE(Listed(), QStringList{"[Family] Ann visits"});
        TypeEvents("Call Bob");
        // Leaving the day is enough to write the file; no close is needed before the comparison.
        ClickDay(15);
        QCOMPARE(ReadBytes("Events.txt"), kOwnLines + "2026-12-14 Call Bob\r\n");
        ClickDay(14);
        QCOMPARE(FForm->EventsMemo->toPlainText(), "Call Bob\n");
    }

    void anotherMonthIsReadWhenShown()
    {
        QVERIFY(StartWithFeeds());
        // The first reading covers the shown month from its first day to its last.
        QVERIFY(FFeeds.WasAsked(EncodeDate(2026, 12, 1), EncodeDate(2026, 12, 31)));
        QVERIFY(!Marked(6));
        QTest::mouseClick(FForm->SpinButton1->DownButton(), Qt::LeftButton);
        QTRY_VERIFY(FFeeds.WasAsked(EncodeDate(2027, 1, 1), EncodeDate(2027, 1, 31)));
        // Being asked comes before being shown, so the mark is waited for separately.
        QTRY_VERIFY(Marked(6));
        ClickDay(6);
        QTRY_COMPARE(Listed(), QStringList{"[Holidays] Epiphany"});
        // Today is read too, for the tray's tip.
        QVERIFY(FForm->Tray1->ToolTip().contains("[Holidays] Human Rights Day"));
    }

    void aChangedFeedIsShownWhenReadAgain()
    {
        QVERIFY(StartWithFeeds());
        QVERIFY(!Marked(16));
        {
            // The inner block ends the lock before Reread, so it is not held while the new reading
            // runs.
            const QMutexLocker locker(&FFeeds.Lock);
            // Index 5 is just after Ann visits on the 14th and before Epiphany, which keeps the
            // table in date order.
            FFeeds.Events.insert(FFeeds.Events.begin() + 5, Feed(12, 16, -1, "Club", "Quiz"));
        }
        FForm->Feeds()->Reread();
        QTRY_VERIFY(Marked(16));
        ClickDay(16);
        QCOMPARE(Listed(), QStringList{"[Club] Quiz"});
    }

    void theTrayTipHoldsTodaysSubscribedEventsAndEachProblemOnce()
    {
        {
            const QMutexLocker locker(&FFeeds.Lock);
            FFeeds.Problems = {"Work: the last refresh failed (404 Not Found)"};
        }
        // Made before the start so that it covers both readings; its Seen is checked at the very
        // end, since a problem belongs in the tip and not in a message box.
        TBoxAnswer box;
        QVERIFY(StartWithFeeds());
        const QString tip = "Thursday, 10 December 2026\nDentist\n[Holidays] Human Rights Day\n"
                            "Work: the last refresh failed (404 Not Found)";
        QCOMPARE(FForm->Tray1->ToolTip(), tip);
        FForm->Feeds()->Reread();
        // The start's reading and Reread make two. The count shows only that the reader was asked,
        // so posted events are delivered before the tip is compared again.
        QTRY_COMPARE(FFeeds.AskedCount(), size_t(2));
        QVERIFY(PostedEventsDelivered());
        QCOMPARE(FForm->Tray1->ToolTip(), tip);
        QVERIFY(!box->Seen);
    }

    void aDiaryWithoutSubscriptionsKeepsItsWindow()
    {
        FFeeds.Subscriptions = 0;
        FFeeds.Events.clear();
        // HasRead must become true even with nothing subscribed, or this start would time out.
        QVERIFY(StartWithFeeds());
        QVERIFY(!FForm->SubscribedList);
        QCOMPARE(FForm->height(), TMainForm::ClientHeight);
        QCOMPARE(FForm->Tray1->ToolTip(), "Thursday, 10 December 2026\nDentist");
    }

    void theRefreshRunsTheGivenProgramOnceReadThenReadsAgain_data()
    {
        QTest::addColumn<int>("subscriptions");
        QTest::newRow("with subscriptions") << 1;
        QTest::newRow("none: nothing to refresh") << 0;
    }

    void theRefreshRunsTheGivenProgramOnceReadThenReadsAgain()
    {
        QFETCH(int, subscriptions);
        // Only the count changes; the events from init stay in the table, so the row with 0 shows
        // that the count decides whether a refresh runs.
        FFeeds.Subscriptions = subscriptions;
        // The steps of StartWithFeeds are written out here so that the spy is connected before
        // StartAfterShown and cannot miss an early finish.
        WriteBytes("Events.txt", kOwnLines);
        QVERIFY(Start(2026, 12, 10));
        FForm->Feeds()->SetReader(FFeeds.Reader());
        FForm->Feeds()->SetRefreshProgram(QStringLiteral(DAYLEAF_TEST_DATA "/app/fake-refresh"));
        QSignalSpy refreshed(FForm->Feeds(), &TWindowFeeds::RefreshFinished);
        FForm->StartAfterShown();
        QTRY_VERIFY(FForm->Feeds()->HasRead());
        if (subscriptions == 0) {
            QVERIFY(PostedEventsDelivered());
            QVERIFY(!FForm->Feeds()->Refreshing());
            // The given program leaves its arguments in this file, so its absence means the
            // program was not run.
            QVERIFY(!QFile::exists("refresh-args.txt"));
            QCOMPARE(FFeeds.AskedCount(), size_t(1));
            return;
        }
        QTRY_COMPARE(refreshed.count(), 1);
        // One argument to a line: the command, then the diary's folder, passed explicitly with
        // --dir.
        QCOMPARE(ReadBytes("refresh-args.txt"), "refresh\n--dir\n" + FDir->Path().toUtf8() + "\n");
        // Nothing else here reads again: the second reading is the refresh's.
        QTRY_COMPARE(FFeeds.AskedCount(), size_t(2));
    }
};

QTEST_MAIN(TestWindowFeeds)
#include "tst_windowfeeds.moc"

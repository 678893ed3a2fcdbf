// How the window looks: the day colours, the flip between wide and narrow, the today mark at
// midnight.
#include "DayWatch.h"
#include "SpinButton.h"
#include "SpinEdit.h"
#include "WindowTests.h"

#include <QPushButton>
#include <QTimeZone>
#include <QtTest>

namespace {

// A dark desktop: light text on dark backgrounds.
QPalette DarkPalette()
{
    // The two-colour constructor derives the remaining roles from a button and a window colour.
    // The roles set below replace the derived values, so the tests can name them exactly: Base
    // (25, 25, 25) is what a day without events must show.
    QPalette palette(QColor(53, 53, 53), QColor(40, 40, 40));
    palette.setColor(QPalette::Base, QColor(25, 25, 25));
    palette.setColor(QPalette::Text, QColor(235, 235, 235));
    palette.setColor(QPalette::WindowText, QColor(235, 235, 235));
    palette.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    return palette;
}

// Counts the paint events a widget gets.
class TPaintCounter : public QObject
{
public:
    // Counting starts with construction, so paints still pending from earlier steps have to be
    // drained before a counter is made, or they would be counted too.
    explicit TPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Count;
        // False passes the event on to the widget. Returning true would swallow the paint and
        // leave old pixels on the screen.
        return false;
    }
};

} // namespace

// Drives a real window through the helpers of TWindowTest and judges it by cell colours, widths,
// focus and saved bytes. Each test gets a fresh window from init(), writes its Events.txt if it
// needs one, and only then calls Start() with the date that counts as today.
class TestWindowLayout : public QObject, protected TWindowTest
{
    Q_OBJECT

    // The pixel of a cell that stands out most from its background: a stroke of the number.
    QColor DigitColor(int day) const
    {
        // Cell rectangles are used directly as image coordinates, which holds at a device pixel
        // ratio of 1.
        const QImage image = Calendar()->grab().toImage();
        const QRect cell = DayRect(day);
        // Sampled two pixels in from the corner, so this spot must stay clear of both the cell's
        // border and its number.
        const QColor background = image.pixelColor(cell.left() + 2, cell.top() + 2);
        QColor digit = background;
        int most = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The sum of the three channel differences, 0 to 765. Text of (235, 235, 235) on
                // (25, 25, 25) scores 3 * 210 = 630, while the blended pixels at a stroke's edge
                // score less, so a full stroke wins. A cell without a number returns its
                // background.
                const int distance = std::abs(c.red() - background.red()) +
                                     std::abs(c.green() - background.green()) +
                                     std::abs(c.blue() - background.blue());
                if (distance > most) {
                    most = distance;
                    digit = c;
                }
            }
        }
        return digit;
    }

private slots:
    void initTestCase() { InitWindowTestCase(); }
    void init() { QVERIFY(InitWindow()); }
    void cleanup() { CleanupWindow(); }

    void yearlyEventIsLimeInEveryYearEvenBesideADatedOne()
    {
        WriteBytes("Events.txt", Dated("2001-05-05", "Dentist"));
        QVERIFY(Start(2001, 5, 1));
        ClickDay(5);
        TypeEvents("*Birthday\n");
        ClickDay(6);
        // A yearly entry has five spaces where a dated one has its year and hyphen, so the month
        // and day line up. It is written ahead of the dated entry that was there first.
        QCOMPARE(ReadBytes("Events.txt"),
                 QByteArray("     05-05 *Birthday\r\n") + Dated("2001-05-05", "Dentist"));
        QCOMPARE(CellColor(5), kLime);
        // A year earlier through the spinner's up arrow: the same day is lime.
        QTest::mouseClick(FForm->YearSpinEdit->Button()->UpButton(), Qt::LeftButton);
        // Up goes to the earlier year and keeps month and day: 6 May 2001 becomes 6 May 2000.
        QCOMPARE(Selected(), EncodeDate(2000, 5, 6));
        QCOMPARE(CellColor(5), kLime);
        // Day 4 has no event and is the control: the lime belongs to day 5 alone.
        QCOMPARE(CellColor(4), Calendar()->palette().color(QPalette::Base));
    }

    void todayWithEventsIsRedWhenNotSelected()
    {
        WriteBytes("Events.txt", QByteArray("     05-05 *Birthday\r\n") +
                                     Dated("2001-05-05", "Dentist") + Dated("2001-05-07", "Lunch"));
        QVERIFY(Start(2001, 5, 5));
        // Moves the selection off today, so that day 5 shows its own colour. It is today, yearly
        // and dated at once, and red has to win.
        ClickDay(6);
        QCOMPARE(CellColor(5), kRed);
        QCOMPARE(CellColor(7), kAqua);
    }

    void dayNumbersOnColouredCellsStayLegibleUnderADarkPalette()
    {
        WriteBytes("Events.txt", Dated("2001-05-06", "Lunch") + Dated("2001-05-05", "Dentist") +
                                     QByteArray("     05-07 *Birthday\r\n"));
        QVERIFY(Start(2001, 5, 5));
        // Set after Start(), so the window already on show has to take up the new palette.
        FForm->setPalette(DarkPalette());
        // Selects a day that is not measured, which keeps the selection's look out of cells 5, 6,
        // 7 and 9.
        ClickDay(8);
        QCOMPARE(CellColor(5), kRed);
        QCOMPARE(CellColor(6), kAqua);
        QCOMPARE(CellColor(7), kLime);
        // Red needs a light number, aqua and lime need a dark one. The palette's own text colour
        // has a grey value of 235, so it would fail the limit of 60 on the two bright backgrounds.
        QVERIFY2(qGray(DigitColor(5).rgb()) > 200, qPrintable(DigitColor(5).name()));
        QVERIFY2(qGray(DigitColor(6).rgb()) < 60, qPrintable(DigitColor(6).name()));
        QVERIFY2(qGray(DigitColor(7).rgb()) < 60, qPrintable(DigitColor(7).name()));
        // A day without events keeps the desktop's own colours.
        QVERIFY(qGray(DigitColor(9).rgb()) > 200);
        QCOMPARE(CellColor(9), QColor(25, 25, 25));
    }

    void flipNarrowsAndWidensAndMovesTheFocus()
    {
        QVERIFY(Start(2001, 5, 5));
        FForm->NotesMemo->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(FForm->NotesMemo, "idea");
        QTest::mouseClick(FForm->FlipButton, Qt::LeftButton);
        QCOMPARE(FForm->FlipButton->text(), QStringLiteral("+"));
        QCOMPARE(FForm->width(), TMainForm::NarrowClientWidth);
        // The notes memo had the focus and is now out of view, so the focus must go to a memo the
        // user can see.
        QCOMPARE(Focus(), FForm->EventsMemo);
        // Leaving the notes memo by that click saved it.
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray("idea"));
        // The left column shows whole, nothing of the notes memo does.
        QVERIFY(FForm->EventsMemo->geometry().right() < FForm->width());
        // Narrowing does not hide the notes memo, it leaves it beyond the window's right edge. The
        // test therefore compares positions and not visibility.
        QVERIFY(FForm->NotesMemo->geometry().left() >= FForm->width());

        QTest::mouseClick(FForm->FlipButton, Qt::LeftButton);
        QCOMPARE(FForm->FlipButton->text(), QStringLiteral("-"));
        QCOMPARE(FForm->width(), TMainForm::WideClientWidth);
        QCOMPARE(Focus(), FForm->NotesMemo);
    }

    void todayMarkMovesAtMidnightWithoutAnyOtherRepaint()
    {
        QVERIFY(Start(2001, 5, 5));
        // With day 10 selected, cells 5 and 6 can show the today mark before and after midnight.
        ClickDay(10);
        QCOMPARE(CellColor(5), kRed);
        auto* dayWatch = FForm->findChild<TDayWatch*>();
        QVERIFY(dayWatch);
        // Lets the paints caused by the click finish before counting starts.
        PaintsDone();
        TPaintCounter paints(Calendar());
        dayWatch->Check();
        PaintsDone();
        // A check on an unchanged date must not repaint anything.
        QCOMPARE(paints.Count, 0);

        // Changing the clock alone is not enough: the calendar learns of the new day through the
        // Check() that follows.
        TClock::SetToday(EncodeDate(2001, 5, 6));
        dayWatch->Check();
        // A repaint may be delivered later by the event loop, so this polls instead of testing
        // once.
        QTRY_VERIFY(paints.Count > 0);
        QCOMPARE(CellColor(6), kRed);
        QVERIFY(CellColor(5) != kRed);
    }

    void dayWatchWakesAtTheNextLocalMidnight_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<qint64>("msecs");
        const QTimeZone berlin("Europe/Berlin");
        QTest::newRow("half a second before")
            << QDateTime(QDate(2026, 12, 15), QTime(23, 59, 59, 500), QTimeZone::utc()) << 500LL;
        // Exactly at midnight the wait is a full day, 24 * 3600000 = 86400000, and not 0, which
        // would wake the watch again at once.
        QTest::newRow("at midnight: the next one")
            << QDateTime(QDate(2026, 12, 16), QTime(0, 0), QTimeZone::utc()) << 86400000LL;
        QTest::newRow("last day of a year")
            << QDateTime(QDate(2026, 12, 31), QTime(12, 0), QTimeZone::utc()) << 43200000LL;
        // Berlin skips from 2:00 to 3:00 on this day, so midnight to midnight is 82800000 ms. A
        // fixed wait of 24 hours would come an hour late here, and an hour early on the 25-hour
        // day below.
        QTest::newRow("clocks go forward: 23 hours")
            << QDateTime(QDate(2026, 3, 29), QTime(0, 0), berlin) << 23 * 3600000LL;
        QTest::newRow("clocks go back: 25 hours")
            << QDateTime(QDate(2026, 10, 25), QTime(0, 0), berlin) << 25 * 3600000LL;
    }

    void dayWatchWakesAtTheNextLocalMidnight()
    {
        QFETCH(QDateTime, now);
        QFETCH(qint64, msecs);
        QCOMPARE(TDayWatch::MsecsToNextMidnight(now), msecs);
    }
};

QTEST_MAIN(TestWindowLayout)
#include "tst_windowlayout.moc"

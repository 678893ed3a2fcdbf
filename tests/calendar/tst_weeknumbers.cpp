// The ISO 8601 week numbers beside the month grid, against std::chrono's calendar arithmetic
// for the years whose edges are tricky: 53 weeks, a week 1 that starts in December, a
// January that ends last year's week 52 or 53, and the first and last years the grid shows.
#include "MyCalendar.h"
#include "WeekNumbers.h"

#include <QtTest>

#include <chrono>

namespace {

using namespace std::chrono;

// The ISO week of a day: the week belongs to the year of its Thursday.
int IsoWeek(sys_days day)
{
    const weekday wd{day};
    const sys_days thursday = day - (wd - Monday) + days(3);
    const year isoYear = year_month_day{thursday}.year();
    return int((thursday - sys_days{isoYear / January / 1}).count() / 7) + 1;
}

sys_days Day(int y, int m, int d)
{
    return sys_days{year{y} / month(unsigned(m)) / day(unsigned(d))};
}

} // namespace

class TestWeekNumbers : public QObject
{
    Q_OBJECT

private slots:
    void chronoAgreesWithKnownWeeks_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("d");
        QTest::addColumn<int>("week");
        // From the standard's own examples and printed calendars.
        QTest::newRow("2004-12-31 in week 53") << 2004 << 12 << 31 << 53;
        QTest::newRow("2005-01-02 still in week 53") << 2005 << 1 << 2 << 53;
        QTest::newRow("2008-12-29 starts week 1 of 2009") << 2008 << 12 << 29 << 1;
        QTest::newRow("2010-01-03 in week 53 of 2009") << 2010 << 1 << 3 << 53;
        QTest::newRow("0001-01-01, a Monday") << 1 << 1 << 1 << 1;
        QTest::newRow("9999-12-31, a Friday") << 9999 << 12 << 31 << 52;
    }
    void chronoAgreesWithKnownWeeks()
    {
        QFETCH(int, y);
        QFETCH(int, m);
        QFETCH(int, d);
        QFETCH(int, week);
        QCOMPARE(IsoWeek(Day(y, m, d)), week);
    }

    void everyRowShowsTheWeekOfItsMonday_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("weekStart");
        const int years[] = {1,    2,    1582, 1900, 2000, 2004, 2008,
                             2009, 2015, 2020, 2021, 2026, 9998, 9999};
        for (const int y : years) {
            for (const int start : {0, 1, 6})
                QTest::addRow("%04d, first day %d", y, start) << y << start;
        }
    }
    void everyRowShowsTheWeekOfItsMonday()
    {
        QFETCH(int, y);
        QFETCH(int, weekStart);
        TMyCalendar calendar;
        calendar.SetStartOfWeek(TDayOfWeek(weekStart));
        TWeekNumbers weeks(&calendar, nullptr);
        for (int m = 1; m <= 12; ++m) {
            calendar.SetSelectedDate(EncodeDate(y, m, 1));
            for (int row = 1; row <= 6; ++row) {
                int col = 0;
                while (col < 7 && calendar.CellDay(col, row) == 0)
                    ++col;
                const QString where = QStringLiteral("%1-%2 row %3").arg(y).arg(m).arg(row);
                if (col == 7) {
                    QVERIFY2(weeks.RowText(row).isEmpty(), qPrintable(where));
                    continue;
                }
                // The column of Monday, as the grid counts from its first day (0 = Sunday).
                const int mondayCol = (1 - weekStart + 7) % 7;
                const sys_days monday =
                    Day(y, m, calendar.CellDay(col, row)) + days(mondayCol - col);
                QVERIFY2(weeks.RowText(row) == QString::number(IsoWeek(monday)),
                         qPrintable(where + QStringLiteral(": ") + weeks.RowText(row)));
            }
        }
    }
};

QTEST_MAIN(TestWeekNumbers)
#include "tst_weeknumbers.moc"

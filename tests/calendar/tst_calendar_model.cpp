// The calendar's date model: layout, date parts, month steps and when OnChange fires.
#include "CalendarProbe.h"
#include "Exceptions.h"

#include <QtTest>

#include <memory>

namespace {

// The exact text expected in the encode error. Both the year-limit steps and the failing date part
// writes are compared with it, so a reworded message breaks those two tests.
const QString kEncodeError = QStringLiteral("Invalid argument to date encode");

// A calendar built with today on the given date (so UseCurrentDate is true) that records
// OnChange.
struct Fixture
{
    // Declared before the spy, so it is destroyed after it: the spy never outlives the calendar it
    // watches.
    std::unique_ptr<TProbeCalendar> cal;
    std::unique_ptr<QSignalSpy> changes;

    // The order matters. Today is set first because a new calendar takes its date from the clock,
    // and the spy is attached last so that nothing done during setup is counted.
    explicit Fixture(TDateTime today, TDayOfWeek weekStart = 0)
    {
        TClock::SetToday(today);
        cal = std::make_unique<TProbeCalendar>();
        cal->SetStartOfWeek(weekStart);
        changes = std::make_unique<QSignalSpy>(cal.get(), &TMyCalendar::OnChange);
    }

    // OnChange's calls so far, each of which must name the calendar as its sender (-1 if not).
    qsizetype Changes() const
    {
        // The first argument of each recorded signal is the sender. Returning -1 makes a wrong
        // sender fail every comparison with an expected count, since those counts are zero or
        // more.
        for (const QList<QVariant>& call : *changes) {
            if (call.value(0).value<QObject*>() != cal.get())
                return -1;
        }
        return changes->count();
    }
};

// Turns a date into year-month-day text without padding, such as 2001-4-5, so that a failed
// comparison prints a readable date instead of a floating-point number.
QString DateText(TDateTime date)
{
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return QStringLiteral("%1-%2-%3").arg(y).arg(m).arg(d);
}

// Ties the cursor to the date: the cell under the cursor must hold the selected day. A blank cell
// gives 0 and so can't match. A mismatch is recorded as a failure but ends just this helper, not
// the calling test.
void CheckCursorOnSelectedDay(const TProbeCalendar& cal)
{
    QCOMPARE(cal.CellDay(cal.Col(), cal.Row()), cal.Day());
}

// Everything a failed or ignored write must leave as it was.
struct Snapshot
{
    TDateTime date;
    bool useToday;
    int firstCellDay;
    int col;
    int row;

    // Copies the values at the moment of construction, so it has to be made before the write under
    // test.
    explicit Snapshot(const TProbeCalendar& cal)
        : date(cal.SelectedDate()), useToday(cal.UseCurrentDate()),
          firstCellDay(cal.FirstCellDay()), col(cal.Col()), row(cal.Row())
    {
    }

    void Check(const TProbeCalendar& cal) const
    {
        QCOMPARE(DateText(cal.SelectedDate()), DateText(date));
        QCOMPARE(cal.UseCurrentDate(), useToday);
        QCOMPARE(cal.FirstCellDay(), firstCellDay);
        QCOMPARE(cal.Col(), col);
        QCOMPARE(cal.Row(), row);
    }
};

// No leap years at all: February always has 28 days.
class TNoLeapCalendar : public TProbeCalendar
{
public:
    // While the base class is being constructed, virtual calls don't reach this class's override,
    // so that layout used the ordinary leap rule. Laying out again here applies the changed one.
    TNoLeapCalendar() { RecalcLayout(); }
    bool YearIsLeap(int) const override { return false; }
};

// Every month has 30 days, whatever the real calendar says.
class TThirtyDayCalendar : public TProbeCalendar
{
public:
    // Needed for the same reason as in the class above: the layout made during base construction
    // can't have used the override below.
    TThirtyDayCalendar() { RecalcLayout(); }
    int DaysInMonth(int, int) const override { return 30; }
};

// A month-length rule that can be made to fail, to break a layout half way.
class TFailingCalendar : public TProbeCalendar
{
public:
    // Off at the start, so a test can build the calendar and prepare it before it makes the rule
    // fail.
    bool fail = false;
    // The layout asks for this length, so throwing here leaves RecalcLayout through an exception
    // while it is at work.
    int DaysInShownMonth() const override
    {
        if (fail)
            throw EConvertError(QStringLiteral("rule failed"));
        return TProbeCalendar::DaysInShownMonth();
    }
};

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills a table for the
// slot of the same name without the suffix, which then runs once per row and reads its columns
// with QFETCH.
class TestCalendarModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, even a failed one. The pinned
    // date is shared by the whole process, so without this it would leak into the next test.
    void cleanup() { TClock::UseSystemClock(); }

    void newCalendarHoldsTodayWithDefaults()
    {
        TClock::SetToday(EncodeDate(2001, 4, 18));
        TProbeCalendar cal;
        QCOMPARE(cal.SelectedDate(), EncodeDate(2001, 4, 18));
        QVERIFY(cal.UseCurrentDate());
        // Weekdays count from 0 for Sunday to 6 for Saturday, as the header label rows below show.
        QCOMPARE(cal.StartOfWeek(), TDayOfWeek(0));
        QVERIFY(!cal.ReadOnly());
        QVERIFY(!cal.InLayout());
        QCOMPARE(cal.ColCount(), 7);
        // One header row plus six weeks. Six are needed: a 30-day month whose 1st stands in the
        // last column takes 6 + 30 = 36 cells, one more than five weeks hold.
        QCOMPARE(cal.RowCount(), 7);
        QCOMPARE(cal.FixedRows(), 1);
        QCOMPARE(cal.FixedCols(), 0);
        QCOMPARE(cal.Color(), clWindow);
        QCOMPARE(cal.GridLineWidth(), 1);
        // April 2001 starts on a Sunday: with Sunday first the 18th is column 3 of row 3.
        QCOMPARE(cal.Col(), 3);
        QCOMPARE(cal.Row(), 3);
    }

    void datePartsDecodeTheSelectedDate()
    {
        Fixture f(EncodeDate(1999, 12, 31));
        QCOMPARE(f.cal->Year(), 1999);
        QCOMPARE(f.cal->Month(), 12);
        QCOMPARE(f.cal->Day(), 31);
        // Parts are numbered 1 for year, 2 for month and 3 for day. Any other index tried here
        // reads as -1 and doesn't throw.
        QCOMPARE(f.cal->GetDatePart(0), -1);
        QCOMPARE(f.cal->GetDatePart(4), -1);
        QCOMPARE(f.cal->GetDatePart(-1), -1);
    }

    void monthIsLaidOutFromTheFirstsColumn_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("weekStart");
        // The number the top left day cell would have if days were counted back through the
        // leading blanks: 1 minus the column of the 1st. With the 1st in column 6 it is -5, with
        // the 1st in column 0 it is 1.
        QTest::addColumn<int>("firstCellDay");
        QTest::addColumn<int>("length");

        QTest::newRow("Jan 2001 Monday first") << 2001 << 1 << 1 << 1 << 31;
        QTest::newRow("Jan 2001 Sunday first") << 2001 << 1 << 0 << 0 << 31;
        QTest::newRow("Apr 2001 Monday first: 1st in the last column")
            << 2001 << 4 << 1 << -5 << 30;
        QTest::newRow("Apr 2001 Sunday first") << 2001 << 4 << 0 << 1 << 30;
        QTest::newRow("Apr 2001 Saturday first") << 2001 << 4 << 6 << 0 << 30;
        QTest::newRow("Feb 2004 Sunday first, leap") << 2004 << 2 << 0 << 1 << 29;
        // 1 February 1900 is a Thursday, column 3 with Monday first, so the value is 1 - 3 = -2.
        QTest::newRow("Feb 1900 Monday first, not leap") << 1900 << 2 << 1 << -2 << 28;
        QTest::newRow("Feb 2000 Wednesday first, leap: Tuesday 1st last")
            << 2000 << 2 << 3 << -5 << 29;
        // The last two rows are the ends of the valid range, where a layout that needed a date in
        // the month before or after would fail.
        QTest::newRow("Jan year 1 Sunday first") << 1 << 1 << 0 << 0 << 31;
        QTest::newRow("Dec 9999 Monday first") << 9999 << 12 << 1 << -1 << 31;
    }

    void monthIsLaidOutFromTheFirstsColumn()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, weekStart);
        QFETCH(int, firstCellDay);
        QFETCH(int, length);

        // Selects the last day of the month, so the cursor check at the end also tests the cell of
        // that last day.
        Fixture f(EncodeDate(year, month, length), TDayOfWeek(weekStart));
        TProbeCalendar& cal = *f.cal;
        QCOMPARE(cal.FirstCellDay(), firstCellDay);
        QCOMPARE(cal.DaysInShownMonth(), length);

        // Undoes the formula of the data column: -5 gives column 6.
        const int firstColumn = 1 - firstCellDay;
        for (int row = 1; row <= 6; ++row) {
            for (int col = 0; col < 7; ++col) {
                // Zero-based day index of the cell, counting cells row by row from the 1st. For
                // April 2001 with Monday first, column 0 of row 6 gives 0 + 35 - 6 = 29, which is
                // the 30th. Cells before the 1st come out negative, cells after the month reach
                // the length or more, and both must be blank.
                const int k = col + 7 * (row - 1) - firstColumn;
                const int expected = k >= 0 && k < length ? k + 1 : 0;
                QCOMPARE(cal.CellDay(col, row), expected);
                QCOMPARE(cal.CellText(col, row), expected ? QString::number(expected) : QString());
            }
        }
        const TCellPos last = DayCell(firstColumn, length);
        QCOMPARE(cal.Col(), last.col);
        QCOMPARE(cal.Row(), last.row);
        // Reading cells must not raise OnChange.
        QCOMPARE(f.Changes(), 0);
    }

    void knownMonthsPutTheirDaysInTheirCells()
    {
        // The worked examples: where the 1st and the last day stand.
        Fixture jan(EncodeDate(2001, 1, 10), 1);
        QCOMPARE(jan.cal->CellDay(0, 1), 1);
        // The 1st is in column 0, so the 31st is 30 cells further on: 30 = 4 * 7 + 2, which is
        // column 2 of row 5.
        QCOMPARE(jan.cal->CellDay(2, 5), 31);
        QCOMPARE(jan.cal->CellText(3, 5), QString());
        for (int col = 0; col < 7; ++col)
            QCOMPARE(jan.cal->CellText(col, 6), QString());

        Fixture apr(EncodeDate(2001, 4, 10), 1);
        QCOMPARE(apr.cal->CellDay(0, 1), 0);
        QCOMPARE(apr.cal->CellText(6, 1), QStringLiteral("1"));
        // The 1st is in column 6, so the 30th is cell 6 + 29 = 35, the first one of the sixth
        // week.
        QCOMPARE(apr.cal->CellText(0, 6), QStringLiteral("30"));
        QCOMPARE(apr.cal->CellText(1, 6), QString());
        // Row 0 holds the weekday labels, so it has no day and gives 0.
        QCOMPARE(apr.cal->CellDay(3, 0), 0);

        Fixture feb(EncodeDate(2004, 2, 10), 0);
        // 1 February 2004 is a Sunday, so the 29th is exactly four weeks below it, in column 0 of
        // row 5.
        QCOMPARE(feb.cal->CellDay(0, 5), 29);
    }

    void headerLabelsFollowTheFirstDayOfTheWeek_data()
    {
        QTest::addColumn<int>("weekStart");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("Sunday") << 0 << QStringList{"su", "mo", "tu", "we", "th", "fr", "sa"};
        QTest::newRow("Monday") << 1 << QStringList{"mo", "tu", "we", "th", "fr", "sa", "su"};
        QTest::newRow("Saturday") << 6 << QStringList{"sa", "su", "mo", "tu", "we", "th", "fr"};
    }

    void headerLabelsFollowTheFirstDayOfTheWeek()
    {
        QFETCH(int, weekStart);
        QFETCH(QStringList, labels);
        // Just the first day of the week matters to the labels here; the date merely gives the
        // calendar a month to show.
        Fixture f(EncodeDate(2001, 4, 10), TDayOfWeek(weekStart));
        for (int col = 0; col < 7; ++col)
            QCOMPARE(f.cal->CellText(col, 0), labels[col]);
    }

    void dayCellsAreNamedByTheirFullDateInTheLocalesLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<TDateTime>("date");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("header"); // Monday's label
        // English and C keep the program's own form, whatever Qt's English would write.
        QTest::newRow("a Thursday")
            << "C" << EncodeDate(2026, 12, 17) << "Thursday 17 December 2026"
            << "mo";
        QTest::newRow("first day of the range")
            << "C" << EncodeDate(1, 1, 1) << "Monday 1 January 1"
            << "mo";
        QTest::newRow("last day of the range")
            << "C" << EncodeDate(9999, 12, 31) << "Friday 31 December 9999"
            << "mo";
        QTest::newRow("leap day") << "C" << EncodeDate(2000, 2, 29) << "Tuesday 29 February 2000"
                                  << "mo";
        QTest::newRow("American English")
            << "en_US" << EncodeDate(2026, 12, 17) << "Thursday 17 December 2026"
            << "mo";
        QTest::newRow("German") << "de_DE" << EncodeDate(2026, 12, 17)
                                << "Donnerstag, 17. Dezember 2026"
                                << "mo";
        // The year is padded to four digits in this form, while the program's own English form
        // above writes plain 1.
        QTest::newRow("German, year 1")
            << "de_DE" << EncodeDate(1, 1, 1) << "Montag, 1. Januar 0001"
            << "mo";
        // The one row whose Monday label differs. German and English both give "mo", so this row
        // alone shows that the header follows the locale.
        QTest::newRow("French") << "fr_FR" << EncodeDate(2026, 12, 17) << "jeudi 17 décembre 2026"
                                << "lu";
    }

    void dayCellsAreNamedByTheirFullDateInTheLocalesLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(TDateTime, date);
        QFETCH(QString, name);
        QFETCH(QString, header);
        // A default-constructed QLocale is a copy of the current default, kept here so that it can
        // be put back.
        const QLocale previous;
        // Set before the calendar is built, so the expected language is in force both during
        // construction and when the names are read.
        QLocale::setDefault(QLocale(locale));
        // Monday first, so column 0 of the header read below is Monday's.
        Fixture f(date, 1);
        const QString cursor = f.cal->CellAccessibleName(f.cal->Col(), f.cal->Row());
        const QString monday = f.cal->CellAccessibleName(0, 0);
        // Restored before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the changed locale to the tests that follow.
        QLocale::setDefault(previous);
        QCOMPARE(cursor, name);
        QCOMPARE(monday, header);
    }

    void leapYearsFollowTheGregorianRule_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("leap");
        QTest::newRow("2000") << 2000 << true;
        // Divisible by 100 but not by 400, so not a leap year, and the same goes for 2100. 2000
        // and 2400 are divisible by 400 and stay leap years.
        QTest::newRow("1900") << 1900 << false;
        QTest::newRow("2004") << 2004 << true;
        QTest::newRow("2001") << 2001 << false;
        QTest::newRow("2100") << 2100 << false;
        QTest::newRow("2400") << 2400 << true;
        QTest::newRow("4") << 4 << true;
    }

    void leapYearsFollowTheGregorianRule()
    {
        QFETCH(int, year);
        QFETCH(bool, leap);
        // The calendar stays in 2001 while the rows ask about other years, so the answers must
        // come from the year passed in, not from the one shown.
        Fixture f(EncodeDate(2001, 1, 1));
        QCOMPARE(f.cal->YearIsLeap(year), leap);
        QCOMPARE(f.cal->DaysInMonth(year, 2), leap ? 29 : 28);
        QCOMPARE(f.cal->DaysInMonth(year, 1), 31);
        QCOMPARE(f.cal->DaysInMonth(year, 4), 30);
        QCOMPARE(f.cal->DaysInMonth(year, 12), 31);
    }

    void monthStepsClampTheDayAndRollTheYear_data()
    {
        QTest::addColumn<TDateTime>("from");
        QTest::addColumn<int>("delta");
        QTest::addColumn<TDateTime>("to");
        // The day is cut down to the length of the new month: February 2001 has 28 days, so the
        // 31st becomes the 28th.
        QTest::newRow("31 Jan -> 28 Feb")
            << EncodeDate(2001, 1, 31) << 1 << EncodeDate(2001, 2, 28);
        // The day before an earlier clamp isn't remembered: two steps from 31 January end on 28
        // March, not on the 31st.
        QTest::newRow("28 Feb -> 28 Mar")
            << EncodeDate(2001, 2, 28) << 1 << EncodeDate(2001, 3, 28);
        QTest::newRow("31 Mar back -> 28 Feb")
            << EncodeDate(2001, 3, 31) << -1 << EncodeDate(2001, 2, 28);
        QTest::newRow("15 Jan back -> 15 Dec")
            << EncodeDate(2001, 1, 15) << -1 << EncodeDate(2000, 12, 15);
        QTest::newRow("15 Dec -> 15 Jan")
            << EncodeDate(2000, 12, 15) << 1 << EncodeDate(2001, 1, 15);
        QTest::newRow("31 Jan leap -> 29 Feb")
            << EncodeDate(2004, 1, 31) << 1 << EncodeDate(2004, 2, 29);
        QTest::newRow("31 Mar leap back -> 29 Feb")
            << EncodeDate(2004, 3, 31) << -1 << EncodeDate(2004, 2, 29);
        QTest::newRow("31 Dec -> 31 Jan")
            << EncodeDate(2001, 12, 31) << 1 << EncodeDate(2002, 1, 31);
        QTest::newRow("31 May -> 30 Jun")
            << EncodeDate(2001, 5, 31) << 1 << EncodeDate(2001, 6, 30);
        // This row and the next land in the first and the last year of the range, where a step
        // must still work if its target month exists.
        QTest::newRow("1 Jan year 2 back") << EncodeDate(2, 1, 1) << -1 << EncodeDate(1, 12, 1);
        QTest::newRow("30 Nov 9999 on")
            << EncodeDate(9999, 11, 30) << 1 << EncodeDate(9999, 12, 30);
    }

    void monthStepsClampTheDayAndRollTheYear()
    {
        QFETCH(TDateTime, from);
        QFETCH(int, delta);
        QFETCH(TDateTime, to);
        Fixture f(from, 1);
        // Only the sign of delta is used, as each row moves by a single month.
        if (delta > 0)
            f.cal->NextMonth();
        else
            f.cal->PrevMonth();
        QCOMPARE(DateText(f.cal->SelectedDate()), DateText(to));
        // One step gives one OnChange, also when it rolls the year and clamps the day.
        QCOMPARE(f.Changes(), 1);
        QVERIFY(f.cal->UseCurrentDate()); // untouched by stepping
        CheckCursorOnSelectedDay(*f.cal);
    }

    void steppingPastTheFirstOrLastYearFailsAndChangesNothing_data()
    {
        QTest::addColumn<TDateTime>("from");
        QTest::addColumn<int>("delta");
        // The step back would need year 0, and the one below year 10000. The date encoder accepts
        // neither.
        QTest::newRow("January of year 1 back") << EncodeDate(1, 1, 15) << -1;
        QTest::newRow("December of 9999 on") << EncodeDate(9999, 12, 15) << 1;
    }

    void steppingPastTheFirstOrLastYearFailsAndChangesNothing()
    {
        QFETCH(TDateTime, from);
        QFETCH(int, delta);
        Fixture f(from, 1);
        const Snapshot before(*f.cal);
        try {
            f.cal->StepMonth(delta);
            // Reached when nothing was thrown. QFAIL records the failure and leaves the test.
            QFAIL("no encode error");
        } catch (const EConvertError& error) {
            QCOMPARE(error.Message(), kEncodeError);
        }
        // The error must leave the date, the layout and the cursor all as they were, not a month
        // that has changed half way.
        before.Check(*f.cal);
        QCOMPARE(f.Changes(), 0);
    }

    void writingADatePart_data()
    {
        QTest::addColumn<TDateTime>("from");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("value");
        QTest::addColumn<TDateTime>("to"); // 0: nothing may change
        QTest::addColumn<bool>("fails");

        // A day that exists in each month, so the rows using it can change the month or year
        // without running into a day that is missing.
        const TDateTime jan15 = EncodeDate(2001, 1, 15);
        QTest::newRow("day 4 -> 5")
            << EncodeDate(2001, 4, 4) << 3 << 5 << EncodeDate(2001, 4, 5) << false;
        QTest::newRow("day 30 in April") << jan15 << 3 << 30 << EncodeDate(2001, 1, 30) << false;
        QTest::newRow("day 29 in leap Feb")
            << EncodeDate(2004, 2, 1) << 3 << 29 << EncodeDate(2004, 2, 29) << false;
        QTest::newRow("month 4") << jan15 << 2 << 4 << EncodeDate(2001, 4, 15) << false;
        QTest::newRow("month 12") << jan15 << 2 << 12 << EncodeDate(2001, 12, 15) << false;
        QTest::newRow("year 1") << jan15 << 1 << 1 << EncodeDate(1, 1, 15) << false;
        QTest::newRow("year 9999") << jan15 << 1 << 9999 << EncodeDate(9999, 1, 15) << false;
        QTest::newRow("year 2004 keeps 29 Feb")
            << EncodeDate(2000, 2, 29) << 1 << 2004 << EncodeDate(2004, 2, 29) << false;

        // Values outside the part's own limits are dropped without an error. The limit for a day
        // is the length of the shown month, so 31 is ignored in April.
        QTest::newRow("day 31 in April ignored")
            << EncodeDate(2001, 4, 4) << 3 << 31 << 0.0 << false;
        QTest::newRow("day 29 in common Feb ignored")
            << EncodeDate(2001, 2, 4) << 3 << 29 << 0.0 << false;
        QTest::newRow("month 13 ignored") << jan15 << 2 << 13 << 0.0 << false;
        QTest::newRow("day 0 ignored") << jan15 << 3 << 0 << 0.0 << false;
        QTest::newRow("month 0 ignored") << jan15 << 2 << 0 << 0.0 << false;
        QTest::newRow("year 0 ignored") << jan15 << 1 << 0 << 0.0 << false;
        QTest::newRow("negative year ignored") << jan15 << 1 << -2001 << 0.0 << false;
        QTest::newRow("negative day ignored") << jan15 << 3 << -1 << 0.0 << false;
        // Writing the value already held counts as no change: no OnChange, and UseCurrentDate
        // stays on.
        QTest::newRow("same year") << jan15 << 1 << 2001 << 0.0 << false;
        QTest::newRow("same month") << jan15 << 2 << 1 << 0.0 << false;
        QTest::newRow("same day") << jan15 << 3 << 15 << 0.0 << false;
        QTest::newRow("index 0") << jan15 << 0 << 5 << 0.0 << false;
        QTest::newRow("index 4") << jan15 << 4 << 5 << 0.0 << false;

        // Unlike a month step, writing a part doesn't clamp the day. Month 2 is a legal month, but
        // together with day 31 it makes 31 February, which the encoder refuses with an error.
        QTest::newRow("month 2 on 31 Jan") << EncodeDate(2001, 1, 31) << 2 << 2 << 0.0 << true;
        QTest::newRow("month 4 on 31 Jan") << EncodeDate(2001, 1, 31) << 2 << 4 << 0.0 << true;
        QTest::newRow("month 2 on 30 Jan leap") << EncodeDate(2004, 1, 30) << 2 << 2 << 0.0 << true;
        QTest::newRow("year 2001 on 29 Feb 2004")
            << EncodeDate(2004, 2, 29) << 1 << 2001 << 0.0 << true;
        // Years of 0 or less are ignored, but there is no such guard at the top: 10000 goes on to
        // the encoder, which refuses it.
        QTest::newRow("year 10000") << jan15 << 1 << 10000 << 0.0 << true;
    }

    void writingADatePart()
    {
        QFETCH(TDateTime, from);
        QFETCH(int, index);
        QFETCH(int, value);
        QFETCH(TDateTime, to);
        QFETCH(bool, fails);

        Fixture f(from, 1);
        const Snapshot before(*f.cal);
        bool failed = false;
        try {
            f.cal->SetDatePart(index, value);
        } catch (const EConvertError& error) {
            QCOMPARE(error.Message(), kEncodeError);
            failed = true;
        }
        // Checks both ways: a row meant to fail must throw, and an ignored write must not.
        QCOMPARE(failed, fails);
        // Covers ignored and failing rows alike, since both must leave no trace. 0.0 can serve as
        // the mark because no row expects that date as its result.
        if (to == 0.0) {
            before.Check(*f.cal);
            QCOMPARE(f.Changes(), 0);
            return;
        }
        QCOMPARE(DateText(f.cal->SelectedDate()), DateText(to));
        // Choosing a part by hand stops the calendar from counting as set to today, whereas
        // stepping by month leaves the flag alone.
        QVERIFY(!f.cal->UseCurrentDate());
        QCOMPARE(f.Changes(), 1);
        CheckCursorOnSelectedDay(*f.cal);
    }

    void propertyAccessorsWriteTheirParts()
    {
        // Each write alters a value and passes through a valid date: 15 January 2003, 15 June
        // 2003, then 9 June 2003. Hence three notifications.
        Fixture f(EncodeDate(2001, 1, 15), 1);
        f.cal->SetYear(2003);
        f.cal->SetMonth(6);
        f.cal->SetDay(9);
        QCOMPARE(DateText(f.cal->SelectedDate()), DateText(EncodeDate(2003, 6, 9)));
        QCOMPARE(f.Changes(), 3);
    }

    void onChangeSeesTheFinishedLayout()
    {
        Fixture f(EncodeDate(2001, 1, 31), 1);
        // The starting values are all ones the checks reject, so the test also fails if the
        // handler never runs.
        TDateTime seenDate = 0;
        int seenCursorDay = -1;
        bool seenInLayout = true;
        // Reads the calendar from inside the signal. A handler must find the new date, a cursor
        // already on its cell and a layout that is over, or it would act on a mix of old and new
        // state.
        QObject::connect(f.cal.get(), &TMyCalendar::OnChange, f.cal.get(), [&] {
            seenDate = f.cal->SelectedDate();
            seenCursorDay = f.cal->CellDay(f.cal->Col(), f.cal->Row());
            seenInLayout = f.cal->InLayout();
        });
        // March, because it has a 31st too; month 2 would be refused from 31 January.
        f.cal->SetMonth(3);
        QCOMPARE(seenDate, EncodeDate(2001, 3, 31));
        QCOMPARE(seenCursorDay, 31);
        QVERIFY(!seenInLayout);
    }

    void selectedDateWriteAlwaysReLaysOutAndNotifies()
    {
        Fixture f(EncodeDate(2001, 4, 15), 1);
        QVERIFY(f.cal->MoveCursor(2, 2)); // away from the 15th
        // Writes back the date it already holds. Unlike a date part write of the same value, this
        // still lays out again, which returns the cursor to the 15th, and notifies once. The
        // cursor move before it adds nothing to the count.
        f.cal->SetSelectedDate(f.cal->SelectedDate());
        QCOMPARE(f.Changes(), 1);
        CheckCursorOnSelectedDay(*f.cal);
        QVERIFY(f.cal->UseCurrentDate()); // untouched

        f.cal->SetSelectedDate(EncodeDate(2004, 2, 29));
        QCOMPARE(f.Changes(), 2);
        QCOMPARE(f.cal->FirstCellDay(), -5); // 1 Feb 2004 is a Sunday
        CheckCursorOnSelectedDay(*f.cal);
    }

    void selectedDateKeepsWholeDaysOfTheValidRange_data()
    {
        QTest::addColumn<TDateTime>("value");
        QTest::addColumn<TDateTime>("stored"); // 0: refused
        const TDateTime apr20 = EncodeDate(2001, 4, 20);
        // The whole part of the value is the day and the fraction the time, so 0.75 is 18:00 and
        // must be cut off, not rounded up to the 21st.
        QTest::newRow("time of day dropped") << apr20 + 0.75 << apr20;
        QTest::newRow("first valid day") << EncodeDate(1, 1, 1) << EncodeDate(1, 1, 1);
        QTest::newRow("last valid day") << EncodeDate(9999, 12, 31) << EncodeDate(9999, 12, 31);
        // One day outside each end of the range, paired with the two rows above that are just
        // inside it.
        QTest::newRow("before year 1") << EncodeDate(1, 1, 1) - 1 << 0.0;
        QTest::newRow("after 9999") << EncodeDate(9999, 12, 31) + 1 << 0.0;
        // NaN compares false with any bound, so a check that merely looks for values too small or
        // too large would let it through.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 0.0;
    }

    void selectedDateKeepsWholeDaysOfTheValidRange()
    {
        QFETCH(TDateTime, value);
        QFETCH(TDateTime, stored);
        Fixture f(EncodeDate(2001, 4, 15), 1);
        const Snapshot before(*f.cal);
        if (stored == 0.0) {
            // A refused date throws, and the snapshot then shows that nothing was stored before
            // the check.
            QVERIFY_THROWS_EXCEPTION(EConvertError, f.cal->SetSelectedDate(value));
            before.Check(*f.cal);
            QCOMPARE(f.Changes(), 0);
        } else {
            f.cal->SetSelectedDate(value);
            QCOMPARE(f.cal->SelectedDate(), stored);
            QCOMPARE(f.Changes(), 1);
            CheckCursorOnSelectedDay(*f.cal);
        }
    }

    void startOfWeekReLaysOutWithoutNotifying()
    {
        Fixture f(EncodeDate(2001, 4, 15), 1); // a Sunday: last column with Monday first
        QCOMPARE(f.cal->Col(), 6);
        // The 1st stands in column 6, so the 15th is cell 6 + 14 = 20, which is column 6 of row 3.
        QCOMPARE(f.cal->Row(), 3);

        // Parks the cursor away from the 15th. A new layout would pull it back to column 6, so
        // finding it still in column 1 proves that none took place.
        QVERIFY(f.cal->MoveCursor(1, 2));
        f.cal->SetStartOfWeek(1); // the same value: no re-layout, the cursor stays
        QCOMPARE(f.cal->Col(), 1);

        // With Sunday first the 1st moves to column 0, and the 15th to cell 14: column 0 of row 3.
        // The date itself is the same, so OnChange stays silent.
        f.cal->SetStartOfWeek(0);
        QCOMPARE(f.cal->FirstCellDay(), 1);
        QCOMPARE(f.cal->Col(), 0);
        QCOMPARE(f.cal->Row(), 3);
        QCOMPARE(f.Changes(), 0);

        // Valid values are 0 to 6. This one is dropped without an error, and both the old setting
        // and the layout remain.
        f.cal->SetStartOfWeek(7); // out of range: refused
        QCOMPARE(f.cal->StartOfWeek(), TDayOfWeek(0));
        QCOMPARE(f.cal->FirstCellDay(), 1);
    }

    void useCurrentDateFollowsTodayWithoutNotifying()
    {
        Fixture f(EncodeDate(2001, 4, 15), 1);
        // Writing a day switches the flag off, which is needed so that setting it to true below is
        // a real change.
        f.cal->SetDay(20);
        QVERIFY(!f.cal->UseCurrentDate());
        // Drops the notification from SetDay, so the later counts cover the flag writes alone.
        f.changes->clear();

        TClock::SetToday(EncodeDate(2002, 9, 3));
        // Turning the flag on takes the clock's date at that moment and lays out its month,
        // without raising OnChange.
        f.cal->SetUseCurrentDate(true);
        QVERIFY(f.cal->UseCurrentDate());
        QCOMPARE(DateText(f.cal->SelectedDate()), DateText(EncodeDate(2002, 9, 3)));
        CheckCursorOnSelectedDay(*f.cal);
        QCOMPARE(f.Changes(), 0);

        TClock::SetToday(EncodeDate(2003, 1, 1));
        f.cal->SetUseCurrentDate(true); // unchanged flag: the date stays
        QCOMPARE(DateText(f.cal->SelectedDate()), DateText(EncodeDate(2002, 9, 3)));
        // Turning the flag off keeps the date that is shown; it doesn't go back to an earlier one.
        f.cal->SetUseCurrentDate(false);
        QVERIFY(!f.cal->UseCurrentDate());
        QCOMPARE(DateText(f.cal->SelectedDate()), DateText(EncodeDate(2002, 9, 3)));
        QCOMPARE(f.Changes(), 0);
    }

    void readOnlyStillFollowsProgramWrites()
    {
        Fixture f(EncodeDate(2001, 4, 15), 1);
        f.cal->SetReadOnly(true);
        // Column 0 of row 2 is 2 April, a real day, so the refusal comes from the read-only state
        // and not from a blank cell.
        QVERIFY(!f.cal->MoveCursor(0, 2)); // a user move is refused
        // Three program writes, each with its own OnChange: 3 April 2001, then 3 May 2001, then 3
        // May 2002.
        f.cal->SetDay(3);
        f.cal->NextMonth();
        f.cal->SetYear(2002);
        QCOMPARE(DateText(f.cal->SelectedDate()), DateText(EncodeDate(2002, 5, 3)));
        CheckCursorOnSelectedDay(*f.cal);
        QCOMPARE(f.Changes(), 3);
    }

    void noLeapRuleShortensFebruaryEverywhere()
    {
        TClock::SetToday(EncodeDate(2004, 2, 10));
        // Built directly, because the fixture can only make the plain probe calendar. The clock
        // therefore has to be set by hand first.
        TNoLeapCalendar cal;
        QCOMPARE(cal.DaysInShownMonth(), 28);
        QCOMPARE(cal.CellText(0, 5), QString()); // where the 29th would stand, Sunday first
        cal.SetDay(29);                          // beyond the month: ignored
        QCOMPARE(cal.Day(), 10);
        // With the changed rule this cell is blank, and the cursor can't be moved onto a blank
        // cell.
        QVERIFY(!cal.MoveCursor(0, 5));

        cal.SetSelectedDate(EncodeDate(2004, 1, 31));
        // The clamp asks the overridden rule too: the real February 2004 would allow the 29th, but
        // the step ends on the 28th.
        cal.NextMonth();
        QCOMPARE(DateText(cal.SelectedDate()), DateText(EncodeDate(2004, 2, 28)));
    }

    void monthLengthRuleDrivesCellsAndGuards()
    {
        // February is chosen because the rule and the real calendar disagree on it: 30 days
        // against 28.
        TClock::SetToday(EncodeDate(2001, 2, 10));
        TThirtyDayCalendar cal;
        QCOMPARE(cal.DaysInShownMonth(), 30);
        // 1 Feb 2001 is a Thursday: Sunday first puts it in column 4, the 30th in column 5 row 5.
        QCOMPARE(cal.CellText(5, 5), QStringLiteral("30"));
        // The guard lets 30 pass; the real date encoder then refuses it and nothing changes.
        QVERIFY_THROWS_EXCEPTION(EConvertError, cal.SetDay(30));
        // The day is still the 10th, so the failed write stored nothing before the encoder refused
        // it.
        QCOMPARE(cal.Day(), 10);
        cal.SetDay(31); // beyond the rule's length: ignored without an error
        QCOMPARE(cal.Day(), 10);
    }

    void layoutFlagIsClearedWhenTheLayoutFails()
    {
        TClock::SetToday(EncodeDate(2001, 4, 15));
        TFailingCalendar cal;
        // Set before the failure, because the check on the user's move below depends on the
        // calendar being read-only.
        cal.SetReadOnly(true);
        cal.fail = true;
        QVERIFY_THROWS_EXCEPTION(EConvertError, cal.RecalcLayout());
        QVERIFY(!cal.InLayout());
        // The rule works again from here, so the refused move can't be put down to another failing
        // layout. Column 0 of row 2 is 8 April, a real day, which leaves read-only as the reason.
        cal.fail = false;
        // A stuck flag would let the user's moves through a read-only control.
        QVERIFY(!cal.MoveCursor(0, 2));
        // An earlier failure must not stop a later layout from completing and clearing the flag as
        // usual.
        cal.RecalcLayout();
        QVERIFY(!cal.InLayout());
    }
};

// Generates main, which creates the application object and runs the tests. The moc output has to
// be included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestCalendarModel)
#include "tst_calendar_model.moc"

/*
 * Checks the date rules for diary lines and date arguments against tables of raw bytes and against
 * QDate. Qt Test runs a test once per row of the table its _data() twin fills, so the rules are
 * mostly stated as rows. LineDate is pinned by its own table first; the test of IsEventOfDate then
 * takes LineDate's answer as its reference for the same lines. Below that, the calendar functions
 * and the digit parser are tested by themselves. Enum kinds are passed as int, which Qt Test can
 * store and print without help.
 */
#include "EventLine.h"

#include <QDate>
#include <QTest>

#include <string_view>

namespace {

// Borrows the bytes, so the array must outlive the view. The size is passed along because a test
// line may hold NUL bytes, where a view built from the pointer alone would stop.
std::string_view View(const QByteArray& bytes)
{
    return {bytes.constData(), size_t(bytes.size())};
}

// "yyyy-mm-dd" as the store writes it, the year with leading zeros.
QByteArray DateText(int year, int month, int day)
{
    // rightJustified pads on the left and does not cut: (999, 5, 3) gives "0999-05-03", while a
    // year above 9999 would give more than ten bytes.
    return QByteArray::number(year).rightJustified(4, '0') + '-' +
           QByteArray::number(month).rightJustified(2, '0') + '-' +
           QByteArray::number(day).rightJustified(2, '0');
}

} // namespace

// Which date a line of Events.txt belongs to: the one rule that the store, the commands, the
// export and the quick `list DATE` all follow.
class TestEventLine : public QObject
{
    Q_OBJECT

private slots:
    void theFirstTenBytesDecideALinesDate_data();
    void theFirstTenBytesDecideALinesDate();
    void aLineIsAnEventOfExactlyTheDateItBelongsTo_data();
    void aLineIsAnEventOfExactlyTheDateItBelongsTo();
    void monthLengthsFollowTheGregorianLeapYears_data();
    void monthLengthsFollowTheGregorianLeapYears();
    void everyMonthOfTheYearsOneTo9999HasItsGregorianLength();
    void dateArgumentsAreADateTextOrADayWord_data();
    void dateArgumentsAreADateTextOrADayWord();
    void digitsAreOnlyDecimalDigits_data();
    void digitsAreOnlyDecimalDigits();
};

// The columns year, month and day matter only in rows of kind Dated or Yearly; the zeros in the
// Other rows are fillers that the test does not compare. yearlyPrefix is a separate answer from
// kind, and several rows below have the prefix without having a date.
void TestEventLine::theFirstTenBytesDecideALinesDate_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("yearlyPrefix");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    const int other = int(TLineKind::Other);
    const int dated = int(TLineKind::Dated);
    const int yearly = int(TLineKind::Yearly);
    QTest::newRow("dated") << QByteArray("2001-05-03 Dentist") << false << dated << 2001 << 5 << 3;
    // A yearly line names no year, and LineDate reports 2000 for it. That is a leap year, so 02-29
    // counts as a real month-day.
    QTest::newRow("yearly as written")
        << QByteArray("     05-03 *Birthday") << true << yearly << 2000 << 5 << 3;
    QTest::newRow("date text alone")
        << QByteArray("2001-05-03") << false << dated << 2001 << 5 << 3;
    QTest::newRow("no blank after the date")
        << QByteArray("2001-05-03X") << false << dated << 2001 << 5 << 3;
    QTest::newRow("yearly prefix alone")
        << QByteArray("     05-03") << true << yearly << 2000 << 5 << 3;
    QTest::newRow("tabs instead of blanks")
        << QByteArray("\t\t\t\t\t12-15 *x") << true << yearly << 2000 << 12 << 15;
    // The length is explicit because the literal starts with a NUL; without it QByteArray would
    // take the text as empty.
    QTest::newRow("NULs and controls instead of blanks")
        << QByteArray("\0\x01\x1f\r\n12-15 *x", 14) << true << yearly << 2000 << 12 << 15;
    QTest::newRow("a yearly line without its star")
        << QByteArray("     05-03 Birthday") << true << yearly << 2000 << 5 << 3;
    QTest::newRow("yearly on 29 February")
        << QByteArray("     02-29 *Leap") << true << yearly << 2000 << 2 << 29;
    QTest::newRow("first day") << QByteArray("0001-01-01 x") << false << dated << 1 << 1 << 1;
    QTest::newRow("last day") << QByteArray("9999-12-31 x") << false << dated << 9999 << 12 << 31;
    QTest::newRow("year below 1000")
        << QByteArray("0999-05-03 x") << false << dated << 999 << 5 << 3;
    QTest::newRow("29 February of a leap year")
        << QByteArray("2024-02-29 x") << false << dated << 2024 << 2 << 29;
    QTest::newRow("29 February of 2000")
        << QByteArray("2000-02-29 x") << false << dated << 2000 << 2 << 29;
    // Classified yearly, but there is no such month-day: a line of no date.
    QTest::newRow("yearly on 30 February")
        << QByteArray("     02-30 *x") << true << other << 0 << 0 << 0;
    QTest::newRow("yearly in month 13")
        << QByteArray("     13-01 *x") << true << other << 0 << 0 << 0;
    QTest::newRow("yearly on day 0") << QByteArray("     01-00 *x") << true << other << 0 << 0 << 0;
    QTest::newRow("yearly with a slash")
        << QByteArray("     05/03 *x") << true << other << 0 << 0 << 0;
    // The ten bytes "05-03     " trim to five, which is enough for the yearly prefix. The
    // month-day is read from the sixth to tenth byte, though, and those are blanks here, so the
    // line has no date.
    QTest::newRow("the five bytes first, not checked to be blanks")
        << QByteArray("05-03     x") << true << other << 0 << 0 << 0;
    // Five bytes in all also pass as a yearly prefix, but there is nothing in the place of the
    // month-day, so the kind is Other. The eight-byte row after it ends the same way.
    QTest::newRow("five bytes") << QByteArray("abcde") << true << other << 0 << 0 << 0;
    QTest::newRow("short yearly-looking") << QByteArray("   05-03") << true << other << 0 << 0 << 0;
    // Six blanks and "5-03" fill the ten bytes. Four are left after the trim, not five, so this is
    // not even a yearly prefix.
    QTest::newRow("four bytes after the trim")
        << QByteArray("      5-03 *x") << false << other << 0 << 0 << 0;
    // Where char is signed, 0xA0 is a negative number and a plain comparison with ' ' would take
    // it for a blank. The row demands that it is not one.
    QTest::newRow("a no-break space is no blank")
        << QByteArray("\xa0    05-03 *x") << false << other << 0 << 0 << 0;
    QTest::newRow("29 February of 2023")
        << QByteArray("2023-02-29 x") << false << other << 0 << 0 << 0;
    QTest::newRow("29 February of 1900")
        << QByteArray("1900-02-29 x") << false << other << 0 << 0 << 0;
    QTest::newRow("31 April") << QByteArray("2026-04-31 x") << false << other << 0 << 0 << 0;
    QTest::newRow("year 0") << QByteArray("0000-01-01 x") << false << other << 0 << 0 << 0;
    QTest::newRow("month 0") << QByteArray("2026-00-10 x") << false << other << 0 << 0 << 0;
    QTest::newRow("year without zeros")
        << QByteArray("999-05-03 x") << false << other << 0 << 0 << 0;
    QTest::newRow("month without zero")
        << QByteArray("2001-5-03 x") << false << other << 0 << 0 << 0;
    // A general number parser would read "+001" as 1; the year has to be four digits.
    QTest::newRow("a sign in the year")
        << QByteArray("+001-05-03 x") << false << other << 0 << 0 << 0;
    QTest::newRow("slashes") << QByteArray("2001/05/03 x") << false << other << 0 << 0 << 0;
    QTest::newRow("shorter than 10") << QByteArray("2001-05-0") << false << other << 0 << 0 << 0;
    // The blank shifts the date by one, so the first ten bytes are " 2001-05-0". The date is not
    // searched for further along the line.
    QTest::newRow("a blank before the date")
        << QByteArray(" 2001-05-03 x") << false << other << 0 << 0 << 0;
    QTest::newRow("empty") << QByteArray() << false << other << 0 << 0 << 0;
    QTest::newRow("word") << QByteArray("note to self") << false << other << 0 << 0 << 0;
}

// The kind is compared before it is used to choose a branch, and a failed QCOMPARE leaves the
// test. QTEST compares with the named column of the current row, which is why year, month and day
// are not fetched.
void TestEventLine::theFirstTenBytesDecideALinesDate()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, yearlyPrefix);
    QFETCH(int, kind);
    QCOMPARE(IsYearlyLine(View(line)), yearlyPrefix);
    const TLineDate date = LineDate(View(line));
    QCOMPARE(int(date.Kind), kind);
    if (date.Kind != TLineKind::Other) {
        QTEST(date.Year, "year");
        QTEST(date.Month, "month");
        QTEST(date.Day, "day");
    }
}

void TestEventLine::aLineIsAnEventOfExactlyTheDateItBelongsTo_data()
{
    // The same lines serve both tests, so a line added to the table is also matched against every
    // day below. The columns this test does not fetch are simply left unread.
    theFirstTenBytesDecideALinesDate_data();
}

// The match against one date, which the store's day queries and the quick scan use, says of
// every date what LineDate says of the line.
void TestEventLine::aLineIsAnEventOfExactlyTheDateItBelongsTo()
{
    QFETCH(QByteArray, line);
    const TLineDate of = LineDate(View(line));
    QList<QDate> days;
    // All 731 days of a leap year and a common year, so each month-day turns up at least once and
    // 02-29 is tried beside a year that lacks it.
    for (QDate day(2000, 1, 1); day.year() <= 2001; day = day.addDays(1))
        days.append(day);
    // From before the end of February 2023 to after the leap day of 2024, which covers the days
    // around the impossible 2023-02-29 and the real 2024-02-29.
    for (QDate day(2023, 2, 27); day <= QDate(2024, 3, 1); day = day.addDays(1))
        days.append(day);
    // Single days for the far ends of the range, for years with leading zeros, and for both
    // neighbours of 1900-02-29, a date that must match neither of them.
    days << QDate(1, 1, 1) << QDate(999, 5, 3) << QDate(1900, 2, 28) << QDate(1900, 3, 1)
         << QDate(2026, 12, 15) << QDate(9999, 12, 31);
    for (const QDate& day : days) {
        const QByteArray text = DateText(day.year(), day.month(), day.day());
        // Stays false for a line of kind Other: such a line must match no day at all.
        bool expected = false;
        // A dated line needs all three parts equal, a yearly one just month and day. "     02-29
        // *Leap" is thus expected on 2000-02-29 and 2024-02-29, and on no day of 2001.
        if (of.Kind == TLineKind::Dated)
            expected = of.Year == day.year() && of.Month == day.month() && of.Day == day.day();
        else if (of.Kind == TLineKind::Yearly)
            expected = of.Month == day.month() && of.Day == day.day();
        QVERIFY2(IsEventOfDate(View(line), View(text)) == expected, text.constData());
    }
}

// Divisible by 4 is a leap year, except for centuries not divisible by 400: 1900 and 2100 have 28
// days in February, 2000 and 2400 have 29.
void TestEventLine::monthLengthsFollowTheGregorianLeapYears_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("leap");
    QTest::addColumn<int>("february");
    QTest::newRow("year 1") << 1 << false << 28;
    QTest::newRow("year 4") << 4 << true << 29;
    QTest::newRow("1900, a century") << 1900 << false << 28;
    QTest::newRow("2000, every 400 years") << 2000 << true << 29;
    QTest::newRow("2023") << 2023 << false << 28;
    QTest::newRow("2024") << 2024 << true << 29;
    QTest::newRow("2100") << 2100 << false << 28;
    QTest::newRow("2400") << 2400 << true << 29;
    QTest::newRow("9996, the last leap year") << 9996 << true << 29;
    QTest::newRow("9999") << 9999 << false << 28;
}

void TestEventLine::monthLengthsFollowTheGregorianLeapYears()
{
    QFETCH(int, year);
    QFETCH(bool, leap);
    QFETCH(int, february);
    // The three functions have to agree: 29 February is a real date exactly when the year is leap
    // and the month has 29 days.
    QCOMPARE(IsLeapYear(year), leap);
    QCOMPARE(DaysInAMonth(year, 2), february);
    QCOMPARE(IsRealDate(year, 2, 29), leap);
    QVERIFY(IsRealDate(year, 2, 28));
    QVERIFY(!IsRealDate(year, 2, 30));
}

// Against Qt's own calendar, every month of every year the diary can hold, and the edges
// outside them.
void TestEventLine::everyMonthOfTheYearsOneTo9999HasItsGregorianLength()
{
    for (int year = 1; year <= 9999; ++year) {
        for (int month = 1; month <= 12; ++month) {
            // Day 1 exists in each month, so the QDate is valid and its length can serve as the
            // reference. For April it is 30: the check then wants 30 and 1 accepted, 31 and 0
            // refused.
            const int days = QDate(year, month, 1).daysInMonth();
            if (DaysInAMonth(year, month) != days || !IsRealDate(year, month, days) ||
                IsRealDate(year, month, days + 1) || !IsRealDate(year, month, 1) ||
                IsRealDate(year, month, 0))
                QFAIL(qPrintable(QStringLiteral("%1-%2").arg(year).arg(month)));
        }
    }
    // QDate has no year 0 to compare with, so the limits of year and month are stated outright.
    QVERIFY(!IsRealDate(0, 1, 1));
    QVERIFY(!IsRealDate(10000, 1, 1));
    QVERIFY(!IsRealDate(2026, 0, 1));
    QVERIFY(!IsRealDate(2026, 13, 1));
}

// Two kinds of failure are kept apart. Impossible has the shape yyyy-mm-dd in digits but names no
// real day, as 2024-02-30 does; NotADate does not have the shape.
void TestEventLine::dateArgumentsAreADateTextOrADayWord_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    const int date = int(TDateArgumentKind::Date);
    const int impossible = int(TDateArgumentKind::Impossible);
    const int notADate = int(TDateArgumentKind::NotADate);
    QTest::newRow("a date") << QByteArray("2026-12-15") << date << 2026 << 12 << 15;
    QTest::newRow("first day") << QByteArray("0001-01-01") << date << 1 << 1 << 1;
    QTest::newRow("last day") << QByteArray("9999-12-31") << date << 9999 << 12 << 31;
    QTest::newRow("year below 1000") << QByteArray("0999-05-03") << date << 999 << 5 << 3;
    QTest::newRow("leap day") << QByteArray("2024-02-29") << date << 2024 << 2 << 29;
    // A day word yields only its kind. The rows need no clock, and their zeros are not compared.
    QTest::newRow("today") << QByteArray("today") << int(TDateArgumentKind::Today) << 0 << 0 << 0;
    QTest::newRow("tomorrow") << QByteArray("tomorrow") << int(TDateArgumentKind::Tomorrow) << 0
                              << 0 << 0;
    QTest::newRow("yesterday") << QByteArray("yesterday") << int(TDateArgumentKind::Yesterday) << 0
                               << 0 << 0;
    QTest::newRow("29 February of 2023") << QByteArray("2023-02-29") << impossible << 0 << 0 << 0;
    QTest::newRow("30 February") << QByteArray("2024-02-30") << impossible << 0 << 0 << 0;
    QTest::newRow("year 0") << QByteArray("0000-01-01") << impossible << 0 << 0 << 0;
    QTest::newRow("month 13") << QByteArray("2026-13-01") << impossible << 0 << 0 << 0;
    QTest::newRow("day 0") << QByteArray("2026-12-00") << impossible << 0 << 0 << 0;
    QTest::newRow("day words are lower case") << QByteArray("Today") << notADate << 0 << 0 << 0;
    QTest::newRow("another order") << QByteArray("15.12.2026") << notADate << 0 << 0 << 0;
    // Ten bytes long, as a date is, but the second dash is the seventh byte instead of the eighth:
    // the length alone does not decide.
    QTest::newRow("a month without zero") << QByteArray("2026-1-150") << notADate << 0 << 0 << 0;
    QTest::newRow("a letter") << QByteArray("2026-12-1x") << notADate << 0 << 0 << 0;
    QTest::newRow("a sign") << QByteArray("+026-12-15") << notADate << 0 << 0 << 0;
    // An argument must be the date and nothing more, unlike a line, where whatever follows the
    // first ten bytes is ignored.
    QTest::newRow("a blank after") << QByteArray("2026-12-15 ") << notADate << 0 << 0 << 0;
    QTest::newRow("a line's yearly prefix") << QByteArray("     12-15") << notADate << 0 << 0 << 0;
    QTest::newRow("empty") << QByteArray() << notADate << 0 << 0 << 0;
}

void TestEventLine::dateArgumentsAreADateTextOrADayWord()
{
    QFETCH(QByteArray, text);
    QFETCH(int, kind);
    const TDateArgument argument = ParseDateArgument(View(text));
    QCOMPARE(int(argument.Kind), kind);
    if (argument.Kind == TDateArgumentKind::Date) {
        QTEST(argument.Year, "year");
        QTEST(argument.Month, "month");
        QTEST(argument.Day, "day");
    }
}

void TestEventLine::digitsAreOnlyDecimalDigits_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("digits");
    QTest::addColumn<int>("value");
    QTest::newRow("one digit") << QByteArray("7") << true << 7;
    QTest::newRow("leading zeros") << QByteArray("0999") << true << 999;
    // Zero is a valid value, so success can be told only from the returned bool.
    QTest::newRow("zero") << QByteArray("00") << true << 0;
    QTest::newRow("four nines") << QByteArray("9999") << true << 9999;
    QTest::newRow("empty") << QByteArray() << false << 0;
    QTest::newRow("a sign") << QByteArray("+1") << false << 0;
    QTest::newRow("a minus") << QByteArray("-1") << false << 0;
    QTest::newRow("a blank") << QByteArray(" 1") << false << 0;
    QTest::newRow("a letter after") << QByteArray("12a") << false << 0;
    // Unicode counts this character as a digit, but none of its three UTF-8 bytes lies between '0'
    // and '9'.
    QTest::newRow("a fullwidth digit") << QByteArray("\xef\xbc\x91") << false << 0;
}

void TestEventLine::digitsAreOnlyDecimalDigits()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, digits);
    QFETCH(int, value);
    // No run of digits can give -1, so finding it afterwards shows that a failed parse left the
    // output alone.
    int parsed = -1;
    QCOMPARE(ParseDigits(View(text), parsed), digits);
    QCOMPARE(parsed, digits ? value : -1);
}

// Runs the tests without creating an application object, which none of them needs.
QTEST_APPLESS_MAIN(TestEventLine)
#include "tst_eventline.moc"

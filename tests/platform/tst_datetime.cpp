/*
 * Checks the date functions on days numbered from 1899-12-30 as 0, with earlier days negative.
 * Table rows feed EncodeDate, whose result goes on to DecodeDate and DateText, so each row tests
 * both directions at once. The last test replaces the day that Date() returns through TClock, then
 * goes back to the system clock.
 */
#include "DateTime.h"
#include "Exceptions.h"
#include "StrUtils.h"

#include <QTest>

class TestDateTime : public QObject
{
    Q_OBJECT

private slots:
    void encodeRefusesImpossibleDates_data();
    void encodeRefusesImpossibleDates();
    void encodeAndDecodeRoundTrip_data();
    void encodeAndDecodeRoundTrip();
    void dayOfWeekCountsFromSunday_data();
    void dayOfWeekCountsFromSunday();
    void clockCanBeFixed();
};

void TestDateTime::encodeRefusesImpossibleDates_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::newRow("year 0") << 0 << 1 << 1;
    // Together with year 0 this marks the accepted range from outside: years 1 to 9999, whose
    // first and last days are encoded in the round trip table.
    QTest::newRow("year 10000") << 10000 << 1 << 1;
    QTest::newRow("month 0") << 2001 << 0 << 1;
    QTest::newRow("month 13") << 2001 << 13 << 1;
    QTest::newRow("day 0") << 2001 << 5 << 0;
    QTest::newRow("31 April") << 2001 << 4 << 31;
    QTest::newRow("29 February common year") << 2001 << 2 << 29;
    // 1900 is divisible by 100 but not by 400, so it has no 29 February. 2000 is divisible by 400
    // and has one, as the round trip table checks.
    QTest::newRow("29 February 1900") << 1900 << 2 << 29;
    QTest::newRow("negative year") << -1 << 1 << 1;
}

void TestDateTime::encodeRefusesImpossibleDates()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    try {
        EncodeDate(year, month, day);
        // Reached only if EncodeDate returned normally. An exception of another type is not caught
        // here and does not count as a refusal.
        QFAIL("no error raised");
    } catch (const EConvertError& error) {
        QCOMPARE(error.Message(), QStringLiteral("Invalid argument to date encode"));
    }
}

void TestDateTime::encodeAndDecodeRoundTrip_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<double>("serial");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("day zero") << 1899 << 12 << 30 << 0.0 << QByteArray("1899-12-30");
    // 2001-01-01 is day 36892; the 120 days of January to April and 2 more in May give 37014.
    QTest::newRow("2001-05-03") << 2001 << 5 << 3 << 37014.0 << QByteArray("2001-05-03");
    QTest::newRow("29 February 2000") << 2000 << 2 << 29 << 36585.0 << QByteArray("2000-02-29");
    QTest::newRow("first day") << 1 << 1 << 1 << -693593.0 << QByteArray("0001-01-01");
    QTest::newRow("last day") << 9999 << 12 << 31 << 2958465.0 << QByteArray("9999-12-31");
    QTest::newRow("year 999") << 999 << 5 << 3 << -328959.0 << QByteArray("0999-05-03");
}

void TestDateTime::encodeAndDecodeRoundTrip()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(double, serial);
    QFETCH(QByteArray, text);
    const TDateTime date = EncodeDate(year, month, day);
    QCOMPARE(date, serial);
    // Decoded into 16-bit fields, then widened below because QCOMPARE wants both sides to have the
    // same type.
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    QCOMPARE(int(y), year);
    QCOMPARE(int(m), month);
    QCOMPARE(int(d), day);
    // The year is padded to four digits, so year 999 must give "0999-05-03".
    QCOMPARE(DateText(date), text);
}

void TestDateTime::dayOfWeekCountsFromSunday_data()
{
    QTest::addColumn<double>("date");
    QTest::addColumn<int>("dayOfWeek");
    // The result follows from the serial modulo 7, with 0 standing for Saturday, 7. For
    // 2001-05-03, 37014 leaves 5, a Thursday.
    QTest::newRow("Saturday 1899-12-30") << 0.0 << 7;
    QTest::newRow("Thursday 2001-05-03") << EncodeDate(2001, 5, 3) << 5;
    QTest::newRow("Sunday 2001-05-06") << EncodeDate(2001, 5, 6) << 1;
    // The serial is -693593, for which the C++ % operator gives -5. The remainder has to be
    // brought up to 2 to reach Monday.
    QTest::newRow("Monday 0001-01-01") << EncodeDate(1, 1, 1) << 2;
    QTest::newRow("Friday 9999-12-31") << EncodeDate(9999, 12, 31) << 6;
}

void TestDateTime::dayOfWeekCountsFromSunday()
{
    QFETCH(double, date);
    QFETCH(int, dayOfWeek);
    QCOMPARE(DayOfWeek(date), dayOfWeek);
}

void TestDateTime::clockCanBeFixed()
{
    // The fixed day is set by a static call and outlasts this scope, which is why UseSystemClock
    // follows before the real date is read.
    TClock::SetToday(EncodeDate(2001, 5, 3));
    QCOMPARE(Date(), EncodeDate(2001, 5, 3));
    // 28 days lead from 3 May to 31 May and the 29th to 1 June, so the step crosses a month end.
    QCOMPARE(IncDay(Date(), 29), EncodeDate(2001, 6, 1));
    TClock::UseSystemClock();
    // Read between two looks at the system date, so that a run across midnight passes too.
    const QDate before = QDate::currentDate();
    const TDateTime today = Date();
    const QDate after = QDate::currentDate();
    QVERIFY2(today == EncodeDate(before.year(), before.month(), before.day()) ||
                 today == EncodeDate(after.year(), after.month(), after.day()),
             DateText(today).constData());
}

QTEST_APPLESS_MAIN(TestDateTime)
#include "tst_datetime.moc"

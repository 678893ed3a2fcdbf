/*
 * Feeds tables of byte strings to EventTimeOfText and EventTimeOfLine and compares the minute of
 * the day they return. The text table fixes the form of a time and what is left after it; the line
 * table adds the date column in front and checks that it is passed over. A final compile-time
 * check shows that the text rule also works in constant expressions.
 */
#include "EventTime.h"

#include <QTest>

// Which event texts are appointments, and at what time: the one rule the reminders and
// `dayleaf next` share.
class TestEventTime : public QObject
{
    Q_OBJECT

private slots:
    void aTimeCountsOnlyAtTheStartOfTheText_data();
    void aTimeCountsOnlyAtTheStartOfTheText();
    void aLineIsJudgedByItsText_data();
    void aLineIsJudgedByItsText();
};

void TestEventTime::aTimeCountsOnlyAtTheStartOfTheText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("minute"); // -1: no appointment
    QTest::addColumn<QByteArray>("rest");
    // Minutes since midnight: 9 * 60 + 30 = 570.
    QTest::newRow("two-digit hour") << QByteArray("09:30 Dentist") << 570 << QByteArray("Dentist");
    QTest::newRow("one-digit hour") << QByteArray("9:30 Dentist") << -1 << QByteArray();
    QTest::newRow("24:00") << QByteArray("24:00 Midnight") << -1 << QByteArray();
    QTest::newRow("minute 60") << QByteArray("10:60 x") << -1 << QByteArray();
    QTest::newRow("9:30am") << QByteArray("9:30am Dentist") << -1 << QByteArray();
    QTest::newRow("09:30am") << QByteArray("09:30am Dentist") << -1 << QByteArray();
    QTest::newRow("three-digit minute") << QByteArray("12:345 x") << -1 << QByteArray();
    QTest::newRow("after the first word") << QByteArray("Dentist 09:30") << -1 << QByteArray();
    QTest::newRow("after a leading blank") << QByteArray(" 09:30 x") << -1 << QByteArray();
    QTest::newRow("23:59") << QByteArray("23:59 Last") << 1439 << QByteArray("Last");
    QTest::newRow("00:00") << QByteArray("00:00 First") << 0 << QByteArray("First");
    // The end of the text closes a time as well as a blank does, and the rest is then empty.
    QTest::newRow("alone, no text") << QByteArray("09:30") << 570 << QByteArray();
    QTest::newRow("followed by blanks only") << QByteArray("09:30  ") << 570 << QByteArray();
    // Spaces and tabs before the rest are skipped, but the blank at its end is kept.
    QTest::newRow("several blanks, then text")
        << QByteArray("09:30 \t Dentist ") << 570 << QByteArray("Dentist ");
    // One star directly before the time is passed over: 18 * 60 = 1080.
    QTest::newRow("yearly mark, then the time")
        << QByteArray("*18:00 Carols") << 1080 << QByteArray("Carols");
    QTest::newRow("yearly mark, time alone") << QByteArray("*09:30") << 570 << QByteArray();
    QTest::newRow("yearly mark, a blank, the time")
        << QByteArray("* 09:30 x") << -1 << QByteArray();
    QTest::newRow("two stars") << QByteArray("**09:30 x") << -1 << QByteArray();
    QTest::newRow("dot for colon") << QByteArray("09.30 x") << -1 << QByteArray();
    // After the minutes comes a blank or the end; the hyphen is neither.
    QTest::newRow("a range stays no time") << QByteArray("09:30-10:00 x") << -1 << QByteArray();
    QTest::newRow("too short") << QByteArray("09:3") << -1 << QByteArray();
    QTest::newRow("empty") << QByteArray() << -1 << QByteArray();
    QTest::newRow("a lone star") << QByteArray("*") << -1 << QByteArray();
    // The two bytes are one UTF-8 letter, which must not pass for a blank.
    QTest::newRow("non-ASCII after the time") << QByteArray("09:30\xC3\xA9") << -1 << QByteArray();
}

void TestEventTime::aTimeCountsOnlyAtTheStartOfTheText()
{
    QFETCH(QByteArray, text);
    QFETCH(int, minute);
    QFETCH(QByteArray, rest);
    // The view borrows the bytes of text, which lives until the function ends.
    const auto time = EventTimeOfText(std::string_view(text.constData(), size_t(text.size())));
    QCOMPARE(time.has_value(), minute >= 0);
    // The rest column is not looked at in rows without an appointment.
    if (time) {
        QCOMPARE(time->Minute, minute);
        QCOMPARE(QByteArray(time->Rest.data(), qsizetype(time->Rest.size())), rest);
    }
}

void TestEventTime::aLineIsJudgedByItsText_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("minute");
    QTest::newRow("dated") << QByteArray("2026-12-17 09:30 Dentist") << 570;
    // Five blanks stand where "2026-" would be, so the date takes ten characters in both forms.
    QTest::newRow("yearly") << QByteArray("     12-24 *18:00 Carols") << 1080;
    // The date's own digits are no time.
    QTest::newRow("dated, no time") << QByteArray("2026-12-17 Dentist") << -1;
    QTest::newRow("date and blank alone") << QByteArray("2026-12-17 ") << -1;
    // One blank parts date and text. The second belongs to the text, which then starts with a
    // blank and so holds no time.
    QTest::newRow("two blanks before the time") << QByteArray("2026-12-17  09:30 x") << -1;
}

void TestEventTime::aLineIsJudgedByItsText()
{
    QFETCH(QByteArray, line);
    QFETCH(int, minute);
    const auto time = EventTimeOfLine(std::string_view(line.constData(), size_t(line.size())));
    QCOMPARE(time ? time->Minute : -1, minute);
}

// 7 * 60 + 5 = 425. Reading an empty result here would stop the build.
static_assert(EventTimeOfText("07:05 x")->Minute == 425, "usable where a constant is");

QTEST_GUILESS_MAIN(TestEventTime)
#include "tst_eventtime.moc"

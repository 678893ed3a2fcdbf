/*
 * Pins down which entries FeedEventsBetween lists for a range of days, how it refuses feeds past a
 * limit, how far it follows repeating rules, and what CountFeedEvents counts. Each test slot runs
 * once for every row of the _data slot of the same name. Feeds are read from the test data
 * directory or built in memory. Where the zone matters, a TZoneSetting must be in place before the
 * reader is called, because the reader takes the local zone from the process.
 */
#include "DateTime.h"
#include "Exceptions.h"
#include "FeedEvents.h"
#include "StrUtils.h"
#include "TestFiles.h"

#include <QtTest>

#include <ctime>

namespace {

// Sets TZ for one test and puts the one before back.
class TZoneSetting
{
public:
    // Both members are read before the body overwrites TZ. FHad is kept apart because qgetenv
    // gives an empty array for an unset variable as well as for an empty one.
    explicit TZoneSetting(const QByteArray& zone)
        : FHad(qEnvironmentVariableIsSet("TZ")), FBefore(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    // Also runs on the early return of a failed QCOMPARE, so the next row starts from the earlier
    // zone.
    ~TZoneSetting()
    {
        if (FHad)
            qputenv("TZ", FBefore);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool FHad;
    QByteArray FBefore;
};

// "yyyy-mm-dd HH:MM text", or "yyyy-mm-dd text" for an all-day one.
QStringList Shown(const std::vector<TFeedEvent>& events)
{
    QStringList lines;
    for (const TFeedEvent& e : events) {
        QString line = QString::fromLatin1(DateText(e.Date));
        if (e.Minute >= 0)
            line += QStringLiteral(" %1:%2")
                        .arg(e.Minute / 60, 2, 10, QChar('0'))
                        .arg(e.Minute % 60, 2, 10, QChar('0'));
        lines.append(line + ' ' + e.Text);
    }
    return lines;
}

QByteArray Feed(const QString& name)
{
    return ReadBytes(DAYLEAF_TEST_DATA "/feeds/" + name);
}

} // namespace

// The events of small feeds on the local days of a range, under a fixed zone.
class TestFeedEvents : public QObject
{
    Q_OBJECT

private slots:
    void eventsFallOnTheirLocalDays_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("expected");
        const QString march1 = "2026-03-01", march31 = "2026-03-31";
        const QByteArray berlin = "Europe/Berlin", newYork = "America/New_York";
        QTest::newRow("Windows zone name, Berlin")
            << "windows-zone.ics" << berlin << march1 << march31
            << QStringList{"2026-03-10 09:00 Standup"};
        // Berlin is only five hours ahead here: New York changed to summer time on 8 March, Berlin
        // does on the 29th. So 09:00 is 08:00 UTC and 04:00 in New York.
        QTest::newRow("Windows zone name, New York")
            << "windows-zone.ics" << newYork << march1 << march31
            << QStringList{"2026-03-10 04:00 Standup"};
        QTest::newRow("floating time stays as written")
            << "floating.ics" << newYork << march1 << march31
            << QStringList{"2026-03-10 09:00 Coffee"};
        // The event is at 23:30 UTC on 10 March: 00:30 the next day at UTC+1, 19:30 the same day
        // at UTC-4.
        QTest::newRow("UTC, the next day in Berlin")
            << "utc.ics" << berlin << march1 << march31 << QStringList{"2026-03-11 00:30 Launch"};
        QTest::newRow("UTC, the same day in New York")
            << "utc.ics" << newYork << march1 << march31 << QStringList{"2026-03-10 19:30 Launch"};
        // An event that runs past midnight gives an entry for each local day, and only the first
        // carries a time. In New York the same shift starts at 17:00 and ends the same day, which
        // leaves one entry.
        QTest::newRow("across midnight: the later day all-day")
            << "across-midnight.ics" << berlin << march1 << march31
            << QStringList{"2026-03-10 22:00 Night shift", "2026-03-11 Night shift"};
        QTest::newRow("across midnight there, not here")
            << "across-midnight.ics" << newYork << march1 << march31
            << QStringList{"2026-03-10 17:00 Night shift"};
        // The start lies before the range, yet the event must still be found for its later day.
        QTest::newRow("only the range's days")
            << "across-midnight.ics" << berlin << "2026-03-11"
            << "2026-03-11" << QStringList{"2026-03-11 Night shift"};
        QTest::newRow("weekly over a change to summer time, Berlin")
            << "dst-weekly.ics" << berlin << march1 << march31
            << QStringList{"2026-03-23 09:00 Weekly", "2026-03-30 09:00 Weekly"};
        // The series keeps 09:00 in Berlin, which is 08:00 UTC on the 23rd but 07:00 UTC on the
        // 30th, so New York sees it move from 04:00 to 03:00.
        QTest::newRow("weekly over a change to summer time, New York")
            << "dst-weekly.ics" << newYork << march1 << march31
            << QStringList{"2026-03-23 04:00 Weekly", "2026-03-30 03:00 Weekly"};
        QTest::newRow("moved, cancelled, excluded and added instances")
            << "weekly-exceptions.ics" << berlin << march1 << march31
            << QStringList{"2026-03-02 10:00 Team meeting", "2026-03-10 14:00 Team meeting (moved)",
                           "2026-03-26 10:00 Team meeting", "2026-03-30 10:00 Team meeting"};
        QTest::newRow("the file's own zone, seen from New York")
            << "weekly-exceptions.ics" << newYork << "2026-03-02"
            << "2026-03-02" << QStringList{"2026-03-02 04:00 Team meeting"};
        QTest::newRow("all-day: DTEND is the day after")
            << "all-day.ics" << berlin << march1 << march31
            << QStringList{"2026-03-10 Holiday", "2026-03-15 Birthday", "2026-03-30 Trip",
                           "2026-03-31 Trip"};
        // Trip covers 30 March to 2 April; this range cuts off its first day, the one above its
        // last two.
        QTest::newRow("all-day days are the same days anywhere")
            << "all-day.ics" << newYork << "2026-03-31"
            << "2026-04-05" << QStringList{"2026-03-31 Trip", "2026-04-01 Trip", "2026-04-02 Trip"};
        // This row and the next show the same instants: 20:00 on the 10th in New York is 01:00 on
        // the 11th in Berlin, and 19:00 on the 19th is 00:00 on the 20th.
        QTest::newRow("X-WR-TIMEZONE for floating times only")
            << "x-wr-timezone.ics" << berlin << march1 << march31
            << QStringList{"2026-03-11 01:00 Evening call", "2026-03-20 00:00 Tokyo breakfast"};
        QTest::newRow("X-WR-TIMEZONE is the zone here")
            << "x-wr-timezone.ics" << newYork << march1 << march31
            << QStringList{"2026-03-10 20:00 Evening call", "2026-03-19 19:00 Tokyo breakfast"};
        QTest::newRow("cancelled series, excluded last day of a month")
            << "cancelled-series.ics" << berlin << "2026-01-01"
            << "2026-05-31" << QStringList{"2026-01-31 Month end", "2026-05-31 Month end"};
        QTest::newRow("a VTIMEZONE of an endless rule gives way to the zone of its name")
            << "hostile-zone.ics" << newYork << march1 << march31
            << QStringList{"2026-03-10 04:00 Zone of its name"};
        QTest::newRow("hostile rules and dates cost little and hide nothing else")
            << "hostile.ics" << berlin << march1 << march31
            << QStringList{"2026-03-11 Still shown"};
    }
    void eventsFallOnTheirLocalDays()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, zone);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QStringList, expected);
        const TZoneSetting setting(zone);
        const QDate from = QDate::fromString(first, Qt::ISODate);
        const QDate to = QDate::fromString(last, Qt::ISODate);
        const auto events =
            FeedEventsBetween(Feed(file), EncodeDate(from.year(), from.month(), from.day()),
                              EncodeDate(to.year(), to.month(), to.day()));
        QCOMPARE(Shown(events), expected);
    }

    // A feed past a limit is refused with a message that says which.
    void limitsGiveAClearMessage_data()
    {
        QTest::addColumn<QByteArray>("ics");
        QTest::addColumn<int>("limit"); // 0 bytes, 1 events, 2 days listed, 3 none, 4 time
        QTest::addColumn<QString>("message");
        // The feed holds three events, one over the limit of 2, and lists four entries in March,
        // one over the limit of 3.
        const QByteArray twoEvents = Feed("all-day.ics");
        QTest::newRow("larger than allowed")
            << twoEvents << 0 << QStringLiteral("the calendar is larger than 100 bytes");
        QTest::newRow("more events than allowed")
            << twoEvents << 1 << QStringLiteral("the calendar holds more than 2 events");
        QTest::newRow("more days listed than allowed")
            << twoEvents << 2
            << QStringLiteral("the calendar lists more than 3 events on these days");
        QByteArray deep = "BEGIN:VCALENDAR\r\n";
        for (int i = 0; i < 100000; ++i)
            deep += "BEGIN:X-A\r\n";
        QTest::newRow("repeating events that take too long")
            << Feed("dst-weekly.ics") << 4
            << QStringLiteral("the calendar's repeating events take more than 0 seconds to read");
        QTest::newRow("nested too deep")
            << deep << 3 << QStringLiteral("line 65 opens a component nested more than 64 deep");
        QTest::newRow("no calendar") << QByteArray("SUMMARY:x\r\n") << 3
                                     << QStringLiteral("the data is no iCalendar calendar");
        QTest::newRow("empty") << QByteArray() << 3
                               << QStringLiteral("the data is no iCalendar calendar");
    }
    void limitsGiveAClearMessage()
    {
        QFETCH(QByteArray, ics);
        QFETCH(int, limit);
        QFETCH(QString, message);
        // Only the limit under test is changed; code 3 keeps the defaults, so those rows are
        // refused for their content.
        TFeedLimits limits;
        if (limit == 0)
            limits.Bytes = 100;
        else if (limit == 1)
            limits.Events = 2;
        else if (limit == 2)
            limits.Instances = 3;
        else if (limit == 4)
            limits.Milliseconds = 0;
        try {
            FeedEventsBetween(ics, EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 31), limits);
            QFAIL("read");
        } catch (const Exception& error) {
            QCOMPARE(error.Message(), message);
        }
    }

    // An endless rule costs its days in the range, and a limit of steps per event holds a
    // rule that lists many.
    void anEndlessRuleCostsTheRange_data()
    {
        QTest::addColumn<QByteArray>("rule");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<int>("perEvent");
        QTest::addColumn<int>("listed");
        // Year 1 lies over 700000 days before 2026, far more than the 20000 steps allowed, so the
        // 31 days of March appear only if the reader doesn't step through all the years between.
        QTest::newRow("daily since year 1")
            << QByteArray("FREQ=DAILY") << QByteArray("00010101T120000") << 20000 << 31;
        QTest::newRow("daily since year 1, every hour")
            << QByteArray("FREQ=DAILY;BYHOUR=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,"
                          "21,22,23")
            << QByteArray("00010101T000000") << 20000 << 31 * 24;
        // A count has to be followed from the start: 59 days lead up to March and 31 lie in it, 90
        // steps in all.
        QTest::newRow("a count followed from its start")
            << QByteArray("FREQ=DAILY;COUNT=100000") << QByteArray("20260101T120000") << 20000
            << 31;
        // From 1900 to March 2026 is about 46000 days, so the 20000 steps run out first and
        // nothing is listed, though the count itself reaches past 2026.
        QTest::newRow("a count past the steps allowed")
            << QByteArray("FREQ=DAILY;COUNT=100000") << QByteArray("19000101T120000") << 20000 << 0;
        // The one entry is the start itself, which lies on the first day of the range.
        QTest::newRow("every second is not followed")
            << QByteArray("FREQ=SECONDLY") << QByteArray("20260301T000000") << 20000 << 1;
        QByteArray sixty = "0";
        for (int i = 1; i < 60; ++i)
            sixty += "," + QByteArray::number(i);
        // The two lists name 60 * 60 = 3600 times a day. The start is in 2020, outside the range,
        // so here not even that is listed.
        QTest::newRow("every minute and second of a year is not followed")
            << "FREQ=YEARLY;BYMINUTE=" + sixty + ";BYSECOND=" + sixty
            << QByteArray("20200301T000000") << 20000 << 0;
        // 1 March 2020 is a Sunday, and March 2026 has five of them: the 1st, 8th, 15th, 22nd and
        // 29th.
        QTest::newRow("one minute is the start's time")
            << QByteArray("FREQ=WEEKLY;BYMINUTE=30") << QByteArray("20200301T103000") << 20000 << 5;
        // April and June have 30 days, so the rule never matches, and the search from year 1 must
        // still end.
        QTest::newRow("a day no month has") << QByteArray("FREQ=MONTHLY;BYMONTHDAY=31;BYMONTH=4,6")
                                            << QByteArray("00010101T000000") << 20000 << 0;
    }
    void anEndlessRuleCostsTheRange()
    {
        QFETCH(QByteArray, rule);
        QFETCH(QByteArray, start);
        QFETCH(int, perEvent);
        QFETCH(int, listed);
        // DTSTART below names no zone, so a fixed one keeps the result independent of the
        // machine's setting.
        const TZoneSetting setting("UTC");
        TFeedLimits limits;
        limits.InstancesPerEvent = perEvent;
        const QByteArray ics = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:e\r\nDTSTART:" + start +
                               "\r\nRRULE:" + rule +
                               "\r\nSUMMARY:x\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        const auto events =
            FeedEventsBetween(ics, EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 31), limits);
        QCOMPARE(int(events.size()), listed);
    }

    void countIsTheEventsNotTheirChanges_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("count");
        // Moved, cancelled and added occurrences still belong to one event. Likewise Trip in the
        // next row counts once, though it spans four days.
        QTest::newRow("changed occurrences") << "weekly-exceptions.ics" << 1;
        QTest::newRow("three") << "all-day.ics" << 3;
    }
    void countIsTheEventsNotTheirChanges()
    {
        QFETCH(QString, file);
        QFETCH(int, count);
        QCOMPARE(CountFeedEvents(Feed(file)), count);
    }
};

QTEST_GUILESS_MAIN(TestFeedEvents)
#include "tst_feedevents.moc"

/*
 * Checks what TReminderPlanner hands out for a given day and minute, which time it names for the
 * next look, and what one planner leaves on disk for another. Before each test and each data row,
 * init points XDG_STATE_HOME at a fresh folder, so a digest recorded in one cannot silence the
 * digest of the next. Events go in as bytes through TTexts, and reminders are flattened to
 * "summary|body" strings for comparing. Due changes what later calls return, so the order of calls
 * within a test is part of what is checked.
 */
#include "ReminderPlanner.h"

#include "Strings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// What the reminders tell and when: the clock is given to the planner, the state folder is
// a temporary one.
class TestReminderPlanner : public QObject
{
    Q_OBJECT

    QTemporaryDir* FState = nullptr;

    // A day's texts as GetEvents gives them: in the given order.
    struct TTexts : TStrings
    {
        // Bytes, not QString, so that a test can pass text in any encoding and leave the decoding
        // to the planner.
        QByteArrayList Lines;
        int Count() const override { return int(Lines.size()); }
        // The index must be from 0 to Count() - 1.
        QByteArray Get(int index) const override { return Lines[index]; }
        void Add(const QByteArray& line) override { Lines << line; }
        void Delete(int index) override { Lines.removeAt(index); }
        void Clear() override { Lines.clear(); }
    };
    static TTexts Texts(const QByteArrayList& texts)
    {
        TTexts list;
        list.Lines = texts;
        return list;
    }

    static TLocalNow At(int year, int month, int day, int hour, int minute)
    {
        // The second value is the minute of the day: 8:01 gives 481.
        return {EncodeDate(year, month, day), hour * 60 + minute};
    }

    static QStringList Summaries(const QList<TReminder>& due)
    {
        // Kind and Date are not in these strings, so tests that care compare them apart.
        QStringList summaries;
        for (const TReminder& reminder : due)
            summaries << reminder.Summary + u'|' + reminder.Body;
        return summaries;
    }

private slots:
    void init()
    {
        FState = new QTemporaryDir;
        // Set for the whole process and left set by cleanup; the next init replaces it before a
        // planner is made.
        qputenv("XDG_STATE_HOME", FState->path().toUtf8());
    }
    void cleanup()
    {
        // Deleting the object also removes the folder and what was written in it.
        delete FState;
        FState = nullptr;
    }

    void theDigestIsToldOncePerFolderAndDayAcrossRestarts()
    {
        const TTexts texts = Texts({"*Birthday", "09:30 Dentist", "Lunch"});
        const TLocalNow morning = At(2026, 12, 17, 8, 0);
        {
            // The block ends this planner before the next one is made, so the second can know of
            // the digest only from the disk.
            TReminderPlanner planner("/home/a/diary");
            const QList<TReminder> due = planner.Due(texts, morning);
            // The events keep their order, and the yearly one its asterisk. At 08:00 it is too
            // early to warn of 09:30, so the digest stands alone.
            QCOMPARE(
                Summaries(due),
                QStringList{"Today, Thursday 17 December 2026|*Birthday\n09:30 Dentist\nLunch"});
            QCOMPARE(due[0].Kind, TReminder::Digest);
            QVERIFY(planner.Due(texts, At(2026, 12, 17, 8, 1)).isEmpty());
            QVERIFY(planner.Problem().isEmpty());
        }
        // A second start the same day, later: nothing again.
        TReminderPlanner again("/home/a/diary");
        // At noon 09:30 is past and no warning can be due, so an empty answer means that the
        // digest itself was held back.
        QVERIFY(again.Due(texts, At(2026, 12, 17, 12, 0)).isEmpty());
        // Another folder has its own day.
        TReminderPlanner other("/home/a/other diary");
        QCOMPARE(other.Due(texts, At(2026, 12, 17, 12, 0)).size(), 1);
        // The day turns.
        const QList<TReminder> next = again.Due(texts, At(2026, 12, 18, 0, 0));
        // Minute 0 already counts as the new day, also for a planner that was running before.
        QCOMPARE(next.size(), 1);
        QCOMPARE(next[0].Summary, "Today, Friday 18 December 2026");

        const QString file =
            FState->path() + "/dayleaf/" + TReminderPlanner::ToldFileName("/home/a/diary");
        QFile told(file);
        QVERIFY(told.open(QIODevice::ReadOnly));
        // The file holds the last day told and the folder it belongs to. The new day replaces the
        // old: 2026-12-17 is gone.
        QCOMPARE(told.readAll(), QByteArray("2026-12-18\n/home/a/diary\n"));
        // The word struct is needed, as stat is also the name of a function.
        struct stat folder
        {
        };
        QCOMPARE(::stat(QFile::encodeName(FState->path() + "/dayleaf").constData(), &folder), 0);
        // The mask takes off the file type bits. Just the owner may enter the folder.
        QCOMPARE(folder.st_mode & 0777, 0700u);
    }

    void theDigestShowsTheFirstEightEventsAndCountsTheRest_data()
    {
        QTest::addColumn<int>("events");
        QTest::addColumn<QString>("lastLine"); // empty: no digest at all
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("one") << 1 << "event 10";
        QTest::newRow("eight") << 8 << "event 17";
        QTest::newRow("nine") << 9 << "and 1 more";
        QTest::newRow("twelve") << 12 << "and 4 more";
    }
    void theDigestShowsTheFirstEightEventsAndCountsTheRest()
    {
        QFETCH(int, events);
        QFETCH(QString, lastLine);
        QByteArrayList texts;
        // Numbered from 10, so the eighth event is "event 17", the last one shown in full.
        for (int i = 0; i < events; ++i)
            texts << "event " + QByteArray::number(10 + i);
        TReminderPlanner planner("/d");
        const QList<TReminder> due = planner.Due(Texts(texts), At(2026, 12, 17, 8, 0));
        if (lastLine.isEmpty()) {
            QVERIFY(due.isEmpty());
            return;
        }
        QCOMPARE(due.size(), 1);
        const QStringList lines = due[0].Body.split(u'\n');
        // Twelve events give 8 + 1 = 9 lines, the last being "and 4 more". Exactly eight give 8
        // lines and no count.
        QCOMPARE(lines.size(), std::min(events, 8) + (events > 8 ? 1 : 0));
        QCOMPARE(lines.first(), "event 10");
        QCOMPARE(lines.last(), lastLine);
    }

    void aDayWithoutEventsStaysToldWhenOneIsAddedLater()
    {
        TReminderPlanner planner("/d");
        // Nothing is returned, yet the day now counts as told. "Lunch" has no time, so no warning
        // can bring it up later that day either.
        QVERIFY(planner.Due(Texts({}), At(2026, 12, 17, 8, 0)).isEmpty());
        QVERIFY(planner.Due(Texts({"Lunch"}), At(2026, 12, 17, 11, 0)).isEmpty());
        QCOMPARE(planner.Due(Texts({"Lunch"}), At(2026, 12, 18, 0, 0)).size(), 1);
    }

    void aDigestInAnotherEncodingIsShownAsTheMemoShowsIt()
    {
        TReminderPlanner planner("/d");
        // A lone E9 byte is not valid UTF-8 and is read as a single-byte é, while C3 A9 is é in
        // UTF-8. Both stand in one digest, so the encoding is settled for each text and not for
        // the whole day.
        const QList<TReminder> due =
            planner.Due(Texts({"Caf\xE9", "Caf\xC3\xA9 2"}), At(2026, 12, 17, 8, 0));
        QCOMPARE(due.size(), 1);
        QCOMPARE(due[0].Body, QString::fromUtf8("Café\nCafé 2"));
    }

    // The digest told, what is due at a minute and when to look next.
    void warningsAreDueFromTheLeadTimeUntilTheAppointment_data()
    {
        QTest::addColumn<QByteArrayList>("texts");
        QTest::addColumn<int>("lead");
        QTest::addColumn<int>("now");
        QTest::addColumn<QStringList>("due");
        QTest::addColumn<int>("wake"); // a minute of today; -1: the next day's start
        const QByteArrayList dentist = {"09:30 Dentist", "Lunch"};
        // 09:30 less a lead of 10 is 09:20, the minute to wake at.
        QTest::newRow("early") << dentist << 10 << 9 * 60 << QStringList() << 9 * 60 + 20;
        QTest::newRow("at the lead time")
            << dentist << 10 << 9 * 60 + 20 << QStringList{"09:30 Dentist|In 10 minutes"} << -1;
        QTest::newRow("missed, still to come")
            << dentist << 10 << 9 * 60 + 29 << QStringList{"09:30 Dentist|In 1 minute"} << -1;
        // The appointment's own minute still counts: with a lead of 10 the warning can come from
        // 09:20 to 09:30, both included, and at 09:31 no more.
        QTest::newRow("at its minute")
            << dentist << 10 << 9 * 60 + 30 << QStringList{"09:30 Dentist|Now"} << -1;
        QTest::newRow("past") << dentist << 10 << 9 * 60 + 31 << QStringList() << -1;
        // At 11:55 three appointments are past and dropped. 12:00 has been due since 11:50, and
        // 15:00 less 10 minutes gives the wake at 14:50.
        QTest::newRow("old ones are no flood")
            << QByteArrayList{"08:00 a", "08:30 b", "09:00 c", "12:00 d", "15:00 e"} << 10
            << 11 * 60 + 55 << QStringList{"12:00 d|In 5 minutes"} << 14 * 60 + 50;
        QTest::newRow("a longer lead") << dentist << 60 << 8 * 60 << QStringList() << 8 * 60 + 30;
        QTest::newRow("no lead") << dentist << 0 << 9 * 60 + 29 << QStringList() << 9 * 60 + 30;
        // The lead time would begin at 23:55 the day before; the warning comes at the first minute
        // of its own day instead.
        QTest::newRow("just after midnight") << QByteArrayList{"00:05 Late train"} << 10 << 0
                                             << QStringList{"00:05 Late train|In 5 minutes"} << -1;
        // Giving one warning must not hide the next: 10:05 less 10 is 09:55, five minutes from
        // now.
        QTest::newRow("the next one") << QByteArrayList{"10:00 a", "10:05 b"} << 10 << 9 * 60 + 50
                                      << QStringList{"10:00 a|In 10 minutes"} << 9 * 60 + 55;
        // The asterisk is passed over to find the time and left out of the summary, unlike in the
        // digest.
        QTest::newRow("yearly") << QByteArrayList{"*18:00 Carols"} << 10 << 17 * 60 + 55
                                << QStringList{"18:00 Carols|In 5 minutes"} << -1;
        QTest::newRow("a time alone") << QByteArrayList{"07:00"} << 10 << 6 * 60 + 50
                                      << QStringList{"07:00|In 10 minutes"} << -1;
        // Events of the same minute come in the order given, not sorted.
        QTest::newRow("two at one minute")
            << QByteArrayList{"10:00 b", "10:00 A"} << 10 << 9 * 60 + 55
            << QStringList{"10:00 b|In 5 minutes", "10:00 A|In 5 minutes"} << -1;
        // Only a two-digit hour at the start of the text makes an appointment. Read as 09:30,
        // either text would be due at 09:25.
        QTest::newRow("no time, no wake but the next day")
            << QByteArrayList{"9:30 Dentist", "Dentist 09:30"} << 10 << 9 * 60 + 25 << QStringList()
            << -1;
    }
    void warningsAreDueFromTheLeadTimeUntilTheAppointment()
    {
        QFETCH(QByteArrayList, texts);
        QFETCH(int, lead);
        QFETCH(int, now);
        QFETCH(QStringList, due);
        QFETCH(int, wake);
        const TTexts list = Texts(texts);
        TReminderPlanner planner("/d", lead);
        const TDateTime today = EncodeDate(2026, 12, 17);
        QList<TReminder> given = planner.Due(list, {today, now});
        // The day's digest comes first, once.
        QCOMPARE(given.first().Kind, TReminder::Digest);
        // Each row has at least one event and a fresh state folder, so there is a digest to take
        // off.
        given.removeFirst();
        QCOMPARE(Summaries(given), due);
        for (const TReminder& reminder : given) {
            QCOMPARE(reminder.Kind, TReminder::Appointment);
            QCOMPARE(reminder.Date, today);
        }
        // In every row the wake lies after now, so a timer set from it does not come round to the
        // same minute again.
        const TLocalNow next = planner.NextWake(list, {today, now});
        if (wake < 0) {
            QCOMPARE(next.Date, IncDay(today, 1));
            QCOMPARE(next.Minute, 0);
        } else {
            QCOMPARE(next.Date, today);
            QCOMPARE(next.Minute, wake);
        }
        // What was given is not given again in that run.
        QVERIFY(planner.Due(list, {today, now}).isEmpty());
    }

    // A state folder that is refused (open to others) keeps nothing, says why, and the
    // digest still goes once in the run.
    void aRefusedStateFolderTellsOncePerRunAndSaysWhy()
    {
        // Made before the planner runs, so that the planner meets a folder it did not create.
        // 0x7777 gives read, write and execute to owner, group and others.
        QVERIFY(QDir(FState->path()).mkdir("dayleaf"));
        QVERIFY(
            QFile::setPermissions(FState->path() + "/dayleaf", QFileDevice::Permissions(0x7777)));
        TReminderPlanner planner("/d");
        const TTexts texts = Texts({"Lunch"});
        QCOMPARE(planner.Due(texts, At(2026, 12, 17, 8, 0)).size(), 1);
        QVERIFY(!planner.Problem().isEmpty());
        // Nothing was written, so only the planner's own memory holds the digest back here; a new
        // planner would tell it again.
        QVERIFY(planner.Due(texts, At(2026, 12, 17, 9, 0)).isEmpty());
        QVERIFY(QDir(FState->path() + "/dayleaf").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReminderPlanner)
#include "tst_planner.moc"

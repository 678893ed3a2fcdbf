#include "DateTime.h"
#include "Events.h"
#include "Exceptions.h"
#include "ICalendar.h"
#include "TestFiles.h"

#include <QtTest>

#include <ctime>

// The iCalendar import in one process: what it adds to the store, and what it refuses; and
// the export read back by it.
class TestICalendar : public QObject
{
    Q_OBJECT

private slots:
    // The lines each file gives, pinned byte for byte: folds of every kind, line ends, quoted
    // parameters, nested and unclosed components, a second calendar, an event with none.
    void importGivesTheLinesItAlwaysGave_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("diary");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QList<int>>("count"); // events, added, simplified, skipped
        const QString data = DAYLEAF_TEST_DATA "/cli/";
        const QString regressions = DAYLEAF_FUZZ_REGRESSIONS "/";
        QTest::newRow("calendar") << data + "calendar.ics" << QString()
                                  << data + "calendar.Events.txt" << QList<int>{8, 7, 2, 1};
        QTest::newRow("content lines")
            << data + "import/content-lines.ics" << QString()
            << data + "import/content-lines.Events.txt" << QList<int>{13, 13, 2, 0};
        QTest::newRow("content lines into a diary")
            << data + "import/content-lines.ics" << data + "import/diary.txt"
            << data + "import/content-lines-into-diary.Events.txt" << QList<int>{13, 11, 2, 0};
        // The text after the first that Windows-1252 cannot hold is written in UTF-8.
        QTest::newRow("into a Windows-1252 diary")
            << data + "import/encodings.ics" << data + "import/diary-cp1252.txt"
            << data + "import/encodings-into-cp1252-diary.Events.txt" << QList<int>{3, 3, 0, 0};
        // An earlier version's export, whose fold split the summary's CR LF.
        QTest::newRow("fold that splits a line end")
            << data + "import/fold-splits-a-line-end.ics" << QString()
            << data + "import/fold-splits-a-line-end.Events.txt" << QList<int>{1, 1, 0, 0};
        for (const char* name : {"icalendar-simplified-event-of-an-impossible-date",
                                 "icalendar-summary-with-a-control-character"}) {
            QTest::newRow(name) << regressions + name + ".ics" << QString()
                                << data + "import/" + name + ".Events.txt" << QList<int>();
        }
    }
    void importGivesTheLinesItAlwaysGave()
    {
        QFETCH(QString, file);
        QFETCH(QString, diary);
        QFETCH(QString, expected);
        QFETCH(QList<int>, count);
        TEvents events;
        if (!diary.isEmpty())
            events.LoadFromBytes(ReadBytes(diary));
        const TImportCount got = ImportICalendar(ReadBytes(file), events);
        QCOMPARE(events.SaveToBytes(), ReadBytes(expected));
        if (!count.isEmpty()) {
            QCOMPARE((QList<int>{got.Events, got.Added, got.Simplified, got.Skipped}), count);
        }
    }

    // The day an event's start falls on, for every year the diary holds, and an impossible
    // one skipped and counted. A moment in UTC takes the local date of the zone in TZ.
    void importTakesTheStartsDateOrSkipsAnImpossibleOne_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QByteArray>("line"); // empty: skipped
        QTest::newRow("the first day") << QByteArray("DTSTART;VALUE=DATE:00010101")
                                       << QByteArray("UTC") << QByteArray("0001-01-01 x");
        QTest::newRow("a date after 3000") << QByteArray("DTSTART;VALUE=DATE:40000229")
                                           << QByteArray("UTC") << QByteArray("4000-02-29 x");
        QTest::newRow("the last day") << QByteArray("DTSTART;VALUE=DATE:99991231")
                                      << QByteArray("UTC") << QByteArray("9999-12-31 x");
        QTest::newRow("a time in the last day") << QByteArray("DTSTART:99991231T235959")
                                                << QByteArray("UTC") << QByteArray("9999-12-31 x");
        QTest::newRow("UTC before 1902") << QByteArray("DTSTART:15000601T120000Z")
                                         << QByteArray("UTC") << QByteArray("1500-06-01 x");
        QTest::newRow("UTC, the next day here")
            << QByteArray("DTSTART:20261215T200000Z") << QByteArray("JST-9")
            << QByteArray("2026-12-16 x");
        QTest::newRow("UTC, the day before here")
            << QByteArray("DTSTART:17000101T010000Z") << QByteArray("EST5")
            << QByteArray("1699-12-31 x");
        // A time of a named zone falls on its local date here, as a feed shows it.
        QTest::newRow("IANA zone, the day before here")
            << QByteArray("DTSTART;TZID=Asia/Tokyo:20261216T080000") << QByteArray("EST5")
            << QByteArray("2026-12-15 x");
        QTest::newRow("Windows zone, the day before here")
            << QByteArray("DTSTART;TZID=W. Europe Standard Time:20261215T003000")
            << QByteArray("EST5") << QByteArray("2026-12-14 x");
        QTest::newRow("Windows zone, the same day here")
            << QByteArray("DTSTART;TZID=W. Europe Standard Time:20261215T003000")
            << QByteArray("Europe/Berlin") << QByteArray("2026-12-15 x");
        QTest::newRow("floating, as written") << QByteArray("DTSTART:20261215T233000")
                                              << QByteArray("JST-9") << QByteArray("2026-12-15 x");
        QTest::newRow("unknown zone, as written")
            << QByteArray("DTSTART;TZID=Nowhere/Else:20261215T233000") << QByteArray("JST-9")
            << QByteArray("2026-12-15 x");
        QTest::newRow("year 0") << QByteArray("DTSTART;VALUE=DATE:00000101") << QByteArray("UTC")
                                << QByteArray();
        QTest::newRow("year 0 in UTC")
            << QByteArray("DTSTART:00000101T000000Z") << QByteArray("UTC") << QByteArray();
        QTest::newRow("30 February")
            << QByteArray("DTSTART;VALUE=DATE:20260230") << QByteArray("UTC") << QByteArray();
        QTest::newRow("month 13 in UTC")
            << QByteArray("DTSTART:20261301T000000Z") << QByteArray("UTC") << QByteArray();
        QTest::newRow("hour 24 in UTC")
            << QByteArray("DTSTART:20261215T240000Z") << QByteArray("UTC") << QByteArray();
        QTest::newRow("UTC, a day before year 1 here")
            << QByteArray("DTSTART:00010101T010000Z") << QByteArray("EST5") << QByteArray();
        QTest::newRow("UTC, a day after 9999 here")
            << QByteArray("DTSTART:99991231T200000Z") << QByteArray("JST-9") << QByteArray();
    }
    void importTakesTheStartsDateOrSkipsAnImpossibleOne()
    {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, zone);
        QFETCH(QByteArray, line);
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        const QByteArray before = qgetenv("TZ");
        qputenv("TZ", zone);
        tzset();
        TEvents events;
        const TImportCount count =
            ImportICalendar("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:1\r\n" + start +
                                "\r\nSUMMARY:x\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                            events);
        if (hadZone)
            qputenv("TZ", before);
        else
            qunsetenv("TZ");
        tzset();
        QCOMPARE(count.Events, 1);
        QCOMPARE(count.Skipped, line.isEmpty() ? 1 : 0);
        QCOMPARE(count.Simplified, line.isEmpty() || start.contains("VALUE=DATE") ? 0 : 1);
        QCOMPARE(events.SaveToBytes(), line.isEmpty() ? QByteArray() : line + "\r\n");
    }

    // A text is written over as many lines as its length needs, split every 75 octets; read
    // back, it must be the same text, wherever the splits fall. Each text goes in after every
    // length of padding up to a whole line, so the splits land on each of its bytes in turn.
    void exportImportsBackWhereverTheFoldLands_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("back"); // the text as the import gives it back
        const QByteArray quotes(70, '"');
        QTest::newRow("words") << "the quick brown fox jumps over the lazy dog " +
                                      QByteArray("and on ").repeated(20) + "home"
                               << QByteArray();
        QTest::newRow("runs of blanks")
            << "x" + QByteArray(40, ' ') + "y" + QByteArray(80, ' ') + "z" << QByteArray();
        // The fuzzer's finding: no blank, colon or semicolon near the end of the line.
        QTest::newRow("quotes to the end") << quotes + "ENT" << QByteArray();
        QTest::newRow("semicolons, then blanks and quotes")
            << QByteArray(30, ';') + QByteArray(17, ' ') + quotes + "ENT" << QByteArray();
        QTest::newRow("escaped characters")
            << QByteArray("a\\b;c,d\"e:").repeated(20) << QByteArray();
        QTest::newRow("two-octet characters")
            << QByteArray("\xC3\xA9").repeated(60) << QByteArray();
        QTest::newRow("three-octet characters")
            << QByteArray("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E").repeated(20) << QByteArray();
        QTest::newRow("four-octet characters")
            << QByteArray("\xF0\x9F\x98\x80").repeated(30) << QByteArray();
        QTest::newRow("characters of every width and blanks")
            << QByteArray("a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80 ").repeated(15) << QByteArray();
        QTest::newRow("tabs") << QByteArray("a\tb\t\tc").repeated(20) << QByteArray();
        // Other control characters are written as blanks.
        QByteArray controls;
        for (char c = 1; c < 0x20; ++c) {
            if (c != '\t' && c != '\n' && c != '\r')
                controls += c;
        }
        controls += '\x7f';
        QTest::newRow("control characters")
            << ("a" + controls + "]0;b").repeated(4)
            << ("a" + QByteArray(controls.size(), ' ') + "]0;b").repeated(4);
    }
    void exportImportsBackWhereverTheFoldLands()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, back);
        if (back.isEmpty())
            back = text;
        const TDateTime date = EncodeDate(2026, 12, 15);
        TEvents store, expected;
        for (int padding = 0; padding < 80; ++padding) {
            store.AddEvent(QByteArray(padding, 'p') + text, date);
            expected.AddEvent(QByteArray(padding, 'p') + back, date);
        }
        const int events = store.Count();
        QCOMPARE(expected.Count(), events);

        TEvents once, twice;
        const QByteArray exported = ExportICalendar(store);
        const TImportCount count = ImportICalendar(exported, once);
        QCOMPARE(count.Events, events);
        QCOMPARE(count.Added, events);
        QCOMPARE(count.Skipped, 0);
        QCOMPARE(count.Simplified, 0);
        for (int i = 0; i < events; ++i)
            QCOMPARE(once.Get(i), expected.Get(i));

        const QByteArray again = ExportICalendar(once);
        const TImportCount second = ImportICalendar(again, twice);
        QCOMPARE(second.Simplified, 0);
        QCOMPARE(twice.SaveToBytes(), once.SaveToBytes());

        // Every line ends in CR LF and holds at most 75 octets; a split never parts a
        // character's octets.
        for (const QByteArray& file : {exported, again}) {
            QVERIFY(file.endsWith("\r\n"));
            const QList<QByteArray> lines = file.chopped(1).split('\n');
            for (const QByteArray& line : lines) {
                QVERIFY2(line.endsWith('\r'), line.constData());
                const QByteArray content = line.chopped(1);
                QVERIFY2(!content.contains('\r'), content.constData());
                QVERIFY2(content.size() <= 75, content.constData());
                if (content.startsWith(' ') && content.size() > 1)
                    QVERIFY2((static_cast<unsigned char>(content[1]) & 0xC0) != 0x80,
                             content.constData());
            }
        }
    }

    // libical frees nested components by recursion: a deep nesting is refused before libical
    // reads a line, however its BEGIN is written, and the store is left as it was.
    void nestingIsBounded_data()
    {
        QTest::addColumn<int>("depth"); // the calendar, the event and the X-As inside it
        QTest::addColumn<QByteArray>("begin");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("refusal"); // empty: imported
        const int limit = TImportLimits().Nesting;
        const QString tooDeep = QStringLiteral("line %1 opens a component nested more than %2 deep")
                                    .arg(limit + 3)
                                    .arg(limit);
        QTest::newRow("at the limit") << limit << QByteArray("BEGIN:X-A") << true << QString();
        QTest::newRow("at the limit, left open")
            << limit << QByteArray("BEGIN:X-A") << false
            << QStringLiteral("the file holds no iCalendar data");
        QTest::newRow("one over") << limit + 1 << QByteArray("BEGIN:X-A") << true << tooDeep;
        QTest::newRow("a million") << 1000000 << QByteArray("BEGIN:X-A") << true << tooDeep;
        QTest::newRow("a million, left open")
            << 1000000 << QByteArray("BEGIN:X-A") << false << tooDeep;
        QTest::newRow("a million, BEGIN as libical also reads it")
            << 1000000 << QByteArray("begin \t;X-P=\"a:b\":X-A") << true << tooDeep;
    }
    void nestingIsBounded()
    {
        QFETCH(int, depth);
        QFETCH(QByteArray, begin);
        QFETCH(bool, closed);
        QFETCH(QString, refusal);
        QByteArray data = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20260501\r\n"
                          "SUMMARY:Deep\r\n";
        for (int i = 2; i < depth; ++i)
            data += begin + "\r\n";
        for (int i = 2; closed && i < depth; ++i)
            data += "END:X-A\r\n";
        if (closed)
            data += "END:VEVENT\r\nEND:VCALENDAR\r\n";
        TEvents events;
        events.Add("2026-05-01 Already there");
        if (refusal.isEmpty()) {
            QCOMPARE(ImportICalendar(data, events).Added, 1);
            QCOMPARE(events.Get(1), QByteArray("2026-05-01 Deep"));
            return;
        }
        try {
            ImportICalendar(data, events);
            QFAIL("imported");
        } catch (const Exception& error) {
            QCOMPARE(error.Message(), refusal);
        }
        QCOMPARE(events.SaveToBytes(), QByteArray("2026-05-01 Already there\r\n"));
    }

    // One content line may hold the limit's bytes and no more, folded or not.
    void aPropertyOverTheLimitIsRefused_data()
    {
        QTest::addColumn<qsizetype>("size"); // of the unfolded SUMMARY line
        QTest::addColumn<bool>("folded");
        const qsizetype limit = TImportLimits().PropertyBytes;
        QTest::newRow("at the limit") << limit << false;
        QTest::newRow("at the limit, folded") << limit << true;
        QTest::newRow("one over") << limit + 1 << false;
        QTest::newRow("one over, folded") << limit + 1 << true;
    }
    void aPropertyOverTheLimitIsRefused()
    {
        QFETCH(qsizetype, size);
        QFETCH(bool, folded);
        const qsizetype limit = TImportLimits().PropertyBytes;
        const QByteArray unfolded = "SUMMARY:" + QByteArray(size - 8, 'x');
        QByteArray summary;
        for (qsizetype at = 0; at < unfolded.size(); at += folded ? 74 : unfolded.size())
            summary += (at > 0 ? "\r\n " : "") + unfolded.mid(at, folded ? 74 : -1);
        const QByteArray data =
            "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20260501\r\n" + summary +
            "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        TEvents events;
        if (size <= limit) {
            QCOMPARE(ImportICalendar(data, events).Added, 1);
            QCOMPARE(events.Get(0).size(), 11 + size - 8);
            return;
        }
        try {
            ImportICalendar(data, events);
            QFAIL("imported");
        } catch (const Exception& error) {
            QCOMPARE(error.Message(),
                     QStringLiteral("line 4 holds a property of more than %1 bytes").arg(limit));
        }
        QCOMPARE(events.Count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestICalendar)
#include "tst_icalendar.moc"

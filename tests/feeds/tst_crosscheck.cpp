/*
 * Runs an external expander and FeedEventsBetween over the same calendar file, days and zone, and
 * requires the same lines in the same order. Each data row names the file, the zone and the first
 * and last day. The expander gets the zone through its own environment, while this process changes
 * TZ around the call to the reader. A missing Python module skips the test instead of failing it.
 */
#include "DateTime.h"
#include "FeedEvents.h"
#include "StrUtils.h"
#include "TestFiles.h"

#include <QtTest>

#include <ctime>

// The feed reader's days against Python's icalendar, dateutil and zoneinfo reading the same
// file (tests/feeds/expand-ics): rules of every frequency and shape that calendars write, in
// several zones, over months that hold a change of summer time.
class TestCrossCheck : public QObject
{
    Q_OBJECT

private slots:
    void daysAgreeWithAnIndependentReader_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        for (const char* zone : {"Europe/Berlin", "America/New_York", "Asia/Kolkata"}) {
            // The March range holds New York's change on the 8th and Berlin's on the 29th, the
            // autumn range those of 25 October and 1 November, and the 2028 range the leap day.
            for (const auto& [first, last] : {std::pair{"2026-03-01", "2026-03-31"},
                                              {"2026-10-20", "2026-11-10"},
                                              {"2028-02-01", "2028-03-05"}}) {
                QTest::addRow("rules, %s, %s", zone, first)
                    << "rules.ics" << QByteArray(zone) << first << last;
            }
        }
        for (const char* file : {"utc.ics", "across-midnight.ics", "dst-weekly.ics", "all-day.ics",
                                 "cancelled-series.ics"}) {
            QTest::addRow("%s", file) << file << QByteArray("America/New_York") << "2026-01-01"
                                      << "2026-05-31";
        }
    }
    void daysAgreeWithAnIndependentReader()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, zone);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const QString path = DAYLEAF_TEST_DATA "/feeds/" + file;
        QProcess python;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TZ", QString::fromLatin1(zone));
        python.setProcessEnvironment(environment);
        python.start(DAYLEAF_EXPAND_ICS, {path, first, last});
        QVERIFY(python.waitForFinished(60000));
        if (python.exitCode() != 0) {
            const QByteArray error = python.readAllStandardError();
            if (error.contains("ModuleNotFoundError"))
                QSKIP("python3-icalendar is not installed");
            QFAIL(error.constData());
        }
        // Empty parts are skipped, so the line end after the last event adds no entry.
        const QStringList expected =
            QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);

        const QByteArray before = qgetenv("TZ");
        qputenv("TZ", zone);
        // The C library keeps its own zone settings, so tzset() has to follow the change of TZ and
        // come before the feed is read.
        tzset();
        const QDate from = QDate::fromString(first, Qt::ISODate);
        const QDate to = QDate::fromString(last, Qt::ISODate);
        const auto events =
            FeedEventsBetween(ReadBytes(path), EncodeDate(from.year(), from.month(), from.day()),
                              EncodeDate(to.year(), to.month(), to.day()));
        qputenv("TZ", before);
        tzset();
        QStringList got;
        for (const TFeedEvent& e : events) {
            QString line = QString::fromLatin1(DateText(e.Date));
            // Minute counts from midnight and is negative for an all-day event: 570 gives "
            // 09:30", while -1 adds no time.
            if (e.Minute >= 0)
                line += QStringLiteral(" %1:%2")
                            .arg(e.Minute / 60, 2, 10, QChar('0'))
                            .arg(e.Minute % 60, 2, 10, QChar('0'));
            got.append(line + ' ' + e.Text);
        }
        // Two empty lists would compare equal, so a row for which the expander lists nothing must
        // not pass.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(got, expected);
    }
};

QTEST_GUILESS_MAIN(TestCrossCheck)
#include "tst_crosscheck.moc"

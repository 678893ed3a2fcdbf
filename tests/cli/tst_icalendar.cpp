#include "Events.h"
#include "Exceptions.h"
#include "ICalendar.h"
#include "TestFiles.h"

#include <QtTest>

// The iCalendar import in one process: what it adds to the store, and what it refuses.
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
};

QTEST_GUILESS_MAIN(TestICalendar)
#include "tst_icalendar.moc"

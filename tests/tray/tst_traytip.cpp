#include "DateTime.h"
#include "TrayTip.h"

#include <QtTest>

// The tooltip's text for a day and its events.
class TestTrayTip : public QObject
{
    Q_OBJECT

private slots:
    void tipNamesTheDayAndItsFirstEvents_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("tip");
        const QString day = QStringLiteral("Wednesday, 16 December 2026\n");
        QTest::newRow("none") << QStringList() << day + "No events today";
        QTest::newRow("one") << QStringList{"Dentist 9:00"} << day + "Dentist 9:00";
        QTest::newRow("five, all shown")
            << QStringList{"a", "b", "c", "d", "e"} << day + "a\nb\nc\nd\ne";
        QTest::newRow("six") << QStringList{"a", "b", "c", "d", "e", "f"}
                             << day + "a\nb\nc\nd\ne\nand 1 more";
        QTest::newRow("nine") << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i"}
                              << day + "a\nb\nc\nd\ne\nand 4 more";
        QTest::newRow("long line shortened")
            << QStringList{QString(60, u'x'), QString(61, u'y')}
            << day + QString(60, u'x') + "\n" + QString(59, u'y') + QChar(0x2026);
    }

    void tipNamesTheDayAndItsFirstEvents()
    {
        QFETCH(QStringList, events);
        QFETCH(QString, tip);
        QCOMPARE(TrayTipText(EncodeDate(2026, 12, 16), events), tip);
    }

    void theDateIsInEnglishWhateverTheLocale()
    {
        QLocale::setDefault(QLocale(QLocale::German));
        QCOMPARE(TrayTipText(EncodeDate(1, 1, 1), {}), "Monday, 1 January 0001\nNo events today");
        QLocale::setDefault(QLocale::c());
    }
};

QTEST_GUILESS_MAIN(TestTrayTip)
#include "tst_traytip.moc"

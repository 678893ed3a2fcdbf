/*
 * Checks the text that TrayTipText builds from a date, the day's events and an optional list of
 * problems. The date comes first, then the events or a line saying there are none, then the
 * problems. The _data functions supply the rows, and the test of the same name runs once for each.
 * No window or tray is involved.
 */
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
        // Five events are shown and the rest are counted: six leave 6 - 5 = 1 more, and nine leave
        // 4.
        QTest::newRow("six") << QStringList{"a", "b", "c", "d", "e", "f"}
                             << day + "a\nb\nc\nd\ne\nand 1 more";
        QTest::newRow("nine") << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i"}
                              << day + "a\nb\nc\nd\ne\nand 4 more";
        // Sixty characters is the limit for a line. The 60 x's stay whole, while the 61 y's become
        // 59 and an ellipsis, again 60 characters.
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

    // A subscription that cannot be refreshed is told after the events, however many.
    void tipEndsWithEachProblem_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("problems");
        QTest::addColumn<QString>("tip");
        const QString day = QStringLiteral("Wednesday, 16 December 2026\n");
        QTest::newRow("no events") << QStringList() << QStringList{"Work: offline"}
                                   << day + "No events today\nWork: offline";
        // Problems neither use up the five event lines nor enter the count, which still says 1 for
        // six events.
        QTest::newRow("after the count of the rest")
            << QStringList{"a", "b", "c", "d", "e", "f"}
            << QStringList{"Work: offline", "Club: 404"}
            << day + "a\nb\nc\nd\ne\nand 1 more\nWork: offline\nClub: 404";
        QTest::newRow("long problem shortened")
            << QStringList{"a"} << QStringList{QString(61, u'p')}
            << day + "a\n" + QString(59, u'p') + QChar(0x2026);
    }

    void tipEndsWithEachProblem()
    {
        QFETCH(QStringList, events);
        QFETCH(QStringList, problems);
        QFETCH(QString, tip);
        QCOMPARE(TrayTipText(EncodeDate(2026, 12, 16), events, problems), tip);
    }

    // English and C keep the program's own form; another language writes its long date.
    void theDateFollowsTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<TDateTime>("date");
        QTest::addColumn<QString>("tip");
        // The year is padded to four digits, the day is not.
        QTest::newRow("C, year 1")
            << "C" << EncodeDate(1, 1, 1) << "Monday, 1 January 0001\nNo events today";
        // The day stays before the month, although the long date of this locale puts the month
        // first.
        QTest::newRow("American English")
            << "en_US" << EncodeDate(2026, 12, 17) << "Thursday, 17 December 2026\nNo events today";
        QTest::newRow("German") << "de_DE" << EncodeDate(2026, 12, 17)
                                << "Donnerstag, 17. Dezember 2026\nNo events today";
        QTest::newRow("French") << "fr_FR" << EncodeDate(2026, 12, 17)
                                << "jeudi 17 décembre 2026\nNo events today";
    }
    void theDateFollowsTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(TDateTime, date);
        QFETCH(QString, tip);
        QLocale::setDefault(QLocale(locale));
        const QString text = TrayTipText(date, {});
        // The default locale holds for the whole process. It is put back before the comparison,
        // because a failing QCOMPARE returns at once and would leave the row's locale to the tests
        // that follow.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(text, tip);
    }
};

QTEST_GUILESS_MAIN(TestTrayTip)
#include "tst_traytip.moc"

/*
 * Checks byte-level text helpers against tables of input and expected output. Qt Test runs a slot
 * once per row of the `_data` slot that shares its name, and `QFETCH` reads the columns by that
 * name, so slot and column names must stay in step. Inputs are raw bytes, because trimming and
 * cutting work on bytes and not on decoded characters.
 */
#include "DateTime.h"
#include "StrUtils.h"

#include <QTest>

class TestStrUtils : public QObject
{
    Q_OBJECT

private slots:
    void trimRemovesBlanksAndControlsOnly_data();
    void trimRemovesBlanksAndControlsOnly();
    void positionsCountBytes_data();
    void positionsCountBytes();
};

void TestStrUtils::trimRemovesBlanksAndControlsOnly_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("trimmed");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("only blanks and controls") << QByteArray(" \t\r\n\x01\x1f ") << QByteArray();
    // The explicit length 3 is needed: without it the constructor would stop at the leading NUL
    // and the row would test an empty array.
    QTest::newRow("NUL is trimmed") << QByteArray("\0a\0", 3) << QByteArray("a");
    QTest::newRow("inner bytes kept") << QByteArray("  a \t b  ") << QByteArray("a \t b");
    // Bytes from 0x7F up must survive, since 0xA0 can also be part of a multi-byte UTF-8
    // character.
    QTest::newRow("no-break space 0xA0 stays")
        << QByteArray("\xa0x\xa0") << QByteArray("\xa0x\xa0");
    QTest::newRow("DEL stays") << QByteArray("\x7f") << QByteArray("\x7f");
    QTest::newRow("UTF-8 lead bytes stay") << QByteArray(" \xc3\xa9 ") << QByteArray("\xc3\xa9");
}

void TestStrUtils::trimRemovesBlanksAndControlsOnly()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, trimmed);
    QCOMPARE(Trim(text).toByteArray(), trimmed);
}

void TestStrUtils::positionsCountBytes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("first10");
    QTest::addColumn<QByteArray>("chars6to10");
    QTest::addColumn<QByteArray>("after11");
    QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("5 chars") << QByteArray("12345") << QByteArray("12345") << QByteArray()
                             << QByteArray();
    QTest::newRow("7 chars") << QByteArray("1234567") << QByteArray("1234567") << QByteArray("67")
                             << QByteArray();
    QTest::newRow("date text") << QByteArray("2001-05-03") << QByteArray("2001-05-03")
                               << QByteArray("05-03") << QByteArray();
    QTest::newRow("11 chars") << QByteArray("2001-05-03 ") << QByteArray("2001-05-03")
                              << QByteArray("05-03") << QByteArray();
    // Counting from 0, bytes 0 to 9 are the date, 5 to 9 its month and day, byte 10 is skipped and
    // the rest starts at byte 11, here "x".
    QTest::newRow("12 chars") << QByteArray("2001-05-03 x") << QByteArray("2001-05-03")
                              << QByteArray("05-03") << QByteArray("x");
    // Six two-byte characters make 12 bytes. Byte 5 is the second half of the third character, so
    // the middle cut starts with a lone 0xA9, as does the tail at byte 11.
    QTest::newRow("multi-byte counts bytes")
        << QByteArray("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9")
        << QByteArray("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9")
        << QByteArray("\xa9\xc3\xa9\xc3\xa9") << QByteArray("\xa9");
}

void TestStrUtils::positionsCountBytes()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, first10);
    QFETCH(QByteArray, chars6to10);
    QFETCH(QByteArray, after11);
    QCOMPARE(DatePrefix(text).toByteArray(), first10);
    QCOMPARE(MonthDay(text).toByteArray(), chars6to10);
    QCOMPARE(EventText(text).toByteArray(), after11);
}

QTEST_APPLESS_MAIN(TestStrUtils)
#include "tst_strutils.moc"

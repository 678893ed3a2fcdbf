#include "KeptCopy.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The copy of a damaged data file: byte for byte, under a new name, never over another file.
class TestKeptCopy : public QObject
{
    Q_OBJECT

private slots:
    void copyTakesTheFirstFreeNameAndKeepsEveryByte()
    {
        QTemporaryDir dir;
        const QString events = dir.filePath("Events.txt");
        const QDateTime when(QDate(2026, 12, 16), QTime(15, 30, 59));
        const QByteArray bytes("2026-12-16 a\0b\r\n\xff", 17);

        const QString first = KeepDamagedCopy(events, bytes, when);
        QCOMPARE(first, dir.filePath("Events (damaged 2026-12-16 1530).txt"));
        QCOMPARE(ReadBytes(first), bytes);

        // A name already taken, by a file or by a link to nowhere, stays as it is.
        QVERIFY(QFile::link(dir.filePath("nowhere"),
                            dir.filePath("Events (damaged 2026-12-16 1530, 2).txt")));
        const QString third = KeepDamagedCopy(events, "other", when);
        QCOMPARE(third, dir.filePath("Events (damaged 2026-12-16 1530, 3).txt"));
        QCOMPARE(ReadBytes(third), QByteArray("other"));
        QCOMPARE(ReadBytes(first), bytes);
        QVERIFY(!QFile::exists(dir.filePath("nowhere")));
    }

    void relativeNameGivesARelativeCopy()
    {
        QTemporaryDir dir;
        const QString start = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        const QString copy =
            KeepDamagedCopy("Notes.txt", "x", QDateTime(QDate(2001, 5, 5), QTime(9, 5)));
        QDir::setCurrent(start);
        QCOMPARE(copy, QStringLiteral("Notes (damaged 2001-05-05 0905).txt"));
        QCOMPARE(ReadBytes(dir.filePath(copy)), QByteArray("x"));
    }
};

QTEST_APPLESS_MAIN(TestKeptCopy)
#include "tst_keptcopy.moc"

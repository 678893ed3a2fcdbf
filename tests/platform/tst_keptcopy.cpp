/*
 * Makes copies with KeepDamagedCopy and KeepConflictCopy in throwaway folders, then checks the
 * returned name, the bytes under it and its permissions. The time is passed in, so each expected
 * name can be written out in full.
 */
#include "KeptCopy.h"
#include "NotesConflict.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// The copy of a damaged data file: byte for byte, under a new name, never over another file.
class TestKeptCopy : public QObject
{
    Q_OBJECT

private slots:
    void copyTakesTheFirstFreeNameAndKeepsEveryByte()
    {
        QTemporaryDir dir;
        const QString events = dir.filePath("Events.txt");
        // The name carries hours and minutes only: 15:30:59 becomes 1530, cut and not rounded up.
        const QDateTime when(QDate(2026, 12, 16), QTime(15, 30, 59));
        // The length is given because a NUL stands inside: taken as a plain C string, the text
        // would end after "a". The 17 bytes count that NUL and the final \xff.
        const QByteArray bytes("2026-12-16 a\0b\r\n\xff", 17);

        const QString first = KeepDamagedCopy(events, bytes, when);
        QCOMPARE(first, dir.filePath("Events (damaged 2026-12-16 1530).txt"));
        QCOMPARE(ReadBytes(first), bytes);

        // A name already taken, by a file or by a link to nowhere, stays as it is.
        QVERIFY(QFile::link(dir.filePath("nowhere"),
                            dir.filePath("Events (damaged 2026-12-16 1530, 2).txt")));
        // The same minute gives the same base name. The first is a file and ", 2" a dangling link,
        // so ", 3" is the first one free.
        const QString third = KeepDamagedCopy(events, "other", when);
        QCOMPARE(third, dir.filePath("Events (damaged 2026-12-16 1530, 3).txt"));
        QCOMPARE(ReadBytes(third), QByteArray("other"));
        QCOMPARE(ReadBytes(first), bytes);
        // Had the copy been written through the link, its target would exist now.
        QVERIFY(!QFile::exists(dir.filePath("nowhere")));
    }

    void copyNeverShowsMoreThanTheOriginal_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("original"); // -1: no original file
        QTest::addColumn<int>("expected");
        // Both kinds of copy keep to the same rule: the original's mode exactly, or 0600 when
        // there is no original to go by.
        for (const QString kind : {"damaged", "conflict"}) {
            QTest::addRow("%s copy of a private file", qPrintable(kind)) << kind << 0600 << 0600;
            QTest::addRow("%s copy of a group file", qPrintable(kind)) << kind << 0660 << 0660;
            QTest::addRow("%s copy of a read-only file", qPrintable(kind)) << kind << 0444 << 0444;
            QTest::addRow("%s copy of no file", qPrintable(kind)) << kind << -1 << 0600;
        }
    }

    // umask 022 would make a new file readable by all: a private diary's copy stays private.
    void copyNeverShowsMoreThanTheOriginal()
    {
        QFETCH(QString, kind);
        QFETCH(int, original);
        QFETCH(int, expected);
        QTemporaryDir dir;
        const QString name = dir.filePath(kind == "damaged" ? "Events.txt" : "Notes.txt");
        if (original >= 0) {
            WriteBytes(name, "mine");
            QCOMPARE(::chmod(QFile::encodeName(name).constData(), mode_t(original)), 0);
        }
        // The mask belongs to the whole process, so it is put back before any check can leave the
        // function. It also tests the group row: a file created with 0660 under 022 ends as 0640,
        // so the full mode has to be set explicitly.
        const mode_t mask = ::umask(022);
        QString copy;
        const QDateTime when(QDate(2026, 12, 16), QTime(15, 30));
        try {
            copy = kind == "damaged" ? KeepDamagedCopy(name, "mine", when)
                                     : KeepConflictCopy(name, "theirs", when);
        } catch (...) {
        }
        ::umask(mask);
        // An exception swallowed above leaves the name empty and fails here.
        QVERIFY(!copy.isEmpty());
        struct stat st
        {
        };
        QCOMPARE(::lstat(QFile::encodeName(copy).constData(), &st), 0);
        // The mask drops the file type bits that st_mode also holds.
        QCOMPARE(int(st.st_mode & 07777), expected);
    }

    void relativeNameGivesARelativeCopy()
    {
        QTemporaryDir dir;
        const QString start = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        const QString copy =
            KeepDamagedCopy("Notes.txt", "x", QDateTime(QDate(2001, 5, 5), QTime(9, 5)));
        // Back before the checks, since a failed one returns at once and would leave the process
        // in a folder about to be deleted. The copy is then read through dir, its name being
        // relative.
        QDir::setCurrent(start);
        QCOMPARE(copy, QStringLiteral("Notes (damaged 2001-05-05 0905).txt"));
        QCOMPARE(ReadBytes(dir.filePath(copy)), QByteArray("x"));
    }
};

QTEST_APPLESS_MAIN(TestKeptCopy)
#include "tst_keptcopy.moc"

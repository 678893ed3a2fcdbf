/*
 * Makes copies of diary files in fresh temporary directories and checks their names, bytes and
 * permissions. The time is passed in, so the expected names are fixed, and a number is added when
 * a name is taken. The large table puts different things in the way of the first name and compares
 * the directory before and after the copy. The other tests cover the copy's mode against its
 * original and a file name given without a folder.
 */
#include "KeptCopy.h"
#include "NotesConflict.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
        // The name stops at the minute: 15:30:59 becomes 1530, cut and not rounded up.
        const QDateTime when(QDate(2026, 12, 16), QTime(15, 30, 59));
        // The length is given because the text holds a NUL, where a plain C string would end.
        const QByteArray bytes("2026-12-16 a\0b\r\n\xff", 17);

        const QString first = KeepDamagedCopy(events, bytes, when);
        QCOMPARE(first, dir.filePath("Events (damaged 2026-12-16 1530).txt"));
        QCOMPARE(ReadBytes(first), bytes);

        // A name already taken, by a file or by a link to nowhere, stays as it is.
        QVERIFY(QFile::link(dir.filePath("nowhere"),
                            dir.filePath("Events (damaged 2026-12-16 1530, 2).txt")));
        // The first copy holds the plain name and the link holds ", 2", so the search must go on
        // to ", 3".
        const QString third = KeepDamagedCopy(events, "other", when);
        QCOMPARE(third, dir.filePath("Events (damaged 2026-12-16 1530, 3).txt"));
        QCOMPARE(ReadBytes(third), QByteArray("other"));
        QCOMPARE(ReadBytes(first), bytes);
        // Writing through the link would have created this file.
        QVERIFY(!QFile::exists(dir.filePath("nowhere")));
    }

    // Every kind of copy under the name users are told of, and the next name wherever the
    // first is taken by anything at all; what took it stays as it was.
    void everyCopyTakesItsNameOrTheNextAndReplacesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");  // the file kept
        QTest::addColumn<QString>("taken"); // what stands at the first name
        QTest::addColumn<QString>("expected");
        // In the names %1 is the place of the number: empty when the first name is free, ", 2"
        // when it is taken. Six kinds times six states of the first name give 36 rows, and one
        // more row is added below.
        const QList<QList<const char*>> kinds = {
            {"damaged", "Events.txt", "Events (damaged 2026-12-16 1530%1).txt"},
            {"damaged", "Notes.txt", "Notes (damaged 2026-12-16 1530%1).txt"},
            {"interrupted", "Events.txt", "Events (before interrupted save 2026-12-16 1530%1).txt"},
            {"interrupted", "Notes.txt", "Notes (before interrupted save 2026-12-16 1530%1).txt"},
            {"conflict", "Notes.txt", "Notes (conflict 2026-12-16 1530%1).txt"},
            {"rescue", "", "Dayleaf (rescue 2026-12-16 1530%1).txt"},
        };
        for (const QList<const char*>& kind : kinds) {
            const QString name = QString::fromLatin1(kind[2]);
            for (const char* taken :
                 {"nothing", "file", "link to nowhere", "link to a file", "folder", "fifo"}) {
                QTest::addRow("%s %s, first name taken by %s", kind[0], kind[1], taken)
                    << kind[0] << kind[1] << taken
                    << name.arg(QString::fromLatin1(taken) == "nothing" ? "" : ", 2");
            }
        }
        // The first name is not made again after a copy beside it went.
        QTest::addRow("damaged Events.txt, second name taken by file")
            << "damaged"
            << "Events.txt"
            << "second"
            << "Events (damaged 2026-12-16 1530).txt";
    }

    void everyCopyTakesItsNameOrTheNextAndReplacesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QFETCH(QString, taken);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QDir folder(dir.path());
        // The name to block is the expected one without its number. Where nothing blocks it, there
        // is no ", 2" to remove and both names are the same.
        const QString first = folder.filePath(QString(expected).remove(", 2"));
        const QString target = folder.filePath("target");
        // For "file" the target is moved to the first name and leaves nothing behind; for the link
        // it stays as what the link points to. A link to nowhere gets no target at all.
        if (taken == "file" || taken == "link to a file")
            WriteBytes(target, "theirs");
        if (taken == "file")
            QVERIFY(QFile::rename(target, first));
        else if (taken.startsWith("link"))
            QVERIFY(QFile::link(target, first));
        else if (taken == "folder")
            QVERIFY(folder.mkdir(QFileInfo(first).fileName()));
        else if (taken == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(first).constData(), 0600), 0);
        else if (taken == "second")
            WriteBytes(QString(first).replace("1530)", "1530, 2)"), "theirs");
        // Taken after the obstacle is in place and before the copy is made, so the difference is
        // the copy's doing alone.
        const QStringList before = DirEntries(dir.path());

        const QDateTime when(QDate(2026, 12, 16), QTime(15, 30, 59));
        // No file is made under this name: the bytes to keep are handed over, and the original
        // serves to form the copy's name. The rescue kind has no original and does not use it.
        const QString original = folder.filePath(file);
        const QByteArray bytes("kept\0\xff\r\n", 7);
        QString copy;
        if (kind == "damaged")
            copy = KeepDamagedCopy(original, bytes, when);
        else if (kind == "interrupted")
            copy = KeepInterruptedCopy(original, bytes, when);
        else if (kind == "conflict")
            copy = KeepConflictCopy(original, bytes, when);
        else
            copy = WriteKeptCopy(dir.path(), "Dayleaf", "rescue 2026-12-16 1530", "txt", bytes, {});

        QCOMPARE(copy, folder.filePath(expected));
        QCOMPARE(ReadBytes(copy), bytes);
        // Exactly one entry may be new. A temporary file left behind would fail here, as would an
        // obstacle moved or removed.
        QStringList after = before;
        after << expected;
        after.sort();
        QStringList now = DirEntries(dir.path());
        now.sort();
        QCOMPARE(now, after);
        // Reading through the link reaches the target, so this also shows that the copy did not
        // write through it.
        if (taken == "file" || taken == "link to a file")
            QCOMPARE(ReadBytes(first), QByteArray("theirs"));
        if (taken == "link to nowhere")
            QVERIFY(!QFileInfo::exists(target));
        if (taken == "folder")
            QVERIFY(QDir(first).isEmpty());
    }

    void copyNeverShowsMoreThanTheOriginal_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("original"); // -1: no original file
        QTest::addColumn<int>("expected");
        for (const QString kind : {"damaged", "conflict"}) {
            QTest::addRow("%s copy of a private file", qPrintable(kind)) << kind << 0600 << 0600;
            QTest::addRow("%s copy of a group file", qPrintable(kind)) << kind << 0660 << 0660;
            QTest::addRow("%s copy of a read-only file", qPrintable(kind)) << kind << 0444 << 0444;
            // With no original to take the mode from, the copy is for its owner alone.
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
            // Set after writing, since a read-only mode would stop the write, and by chmod because
            // the umask does not affect it.
            QCOMPARE(::chmod(QFile::encodeName(name).constData(), mode_t(original)), 0);
        }
        // The umask belongs to the whole process. An exception from the copy is caught so that the
        // old mask is put back; the empty name then reports the failure.
        const mode_t mask = ::umask(022);
        QString copy;
        const QDateTime when(QDate(2026, 12, 16), QTime(15, 30));
        try {
            copy = kind == "damaged" ? KeepDamagedCopy(name, "mine", when)
                                     : KeepConflictCopy(name, "theirs", when);
        } catch (...) {
        }
        ::umask(mask);
        QVERIFY(!copy.isEmpty());
        struct stat st
        {
        };
        // lstat looks at the entry itself and does not follow a link.
        QCOMPARE(::lstat(QFile::encodeName(copy).constData(), &st), 0);
        // The mask drops the file type bits. The group row shows that the mode is set explicitly:
        // creating a file as 0660 under umask 022 would give 0640.
        QCOMPARE(int(st.st_mode & 07777), expected);
    }

    void relativeNameGivesARelativeCopy()
    {
        QTemporaryDir dir;
        const QString start = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        const QString copy =
            KeepDamagedCopy("Notes.txt", "x", QDateTime(QDate(2001, 5, 5), QTime(9, 5)));
        // Put back before the comparisons, as a failed one leaves the function and later tests
        // would then run in a removed directory. The copy is therefore read through the full path.
        QDir::setCurrent(start);
        QCOMPARE(copy, QStringLiteral("Notes (damaged 2001-05-05 0905).txt"));
        QCOMPARE(ReadBytes(dir.filePath(copy)), QByteArray("x"));
    }
};

QTEST_APPLESS_MAIN(TestKeptCopy)
#include "tst_keptcopy.moc"

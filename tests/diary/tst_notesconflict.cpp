#include "DayMerge.h"
#include "Exceptions.h"
#include "Files.h"
#include "NotesConflict.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QDateTime kWhen(QDate(2026, 12, 16), QTime(15, 30, 42), QTimeZone::utc());

} // namespace

// Telling another writer's change of the notes from ours, and keeping both texts.
class TestNotesConflict : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FDir;

private slots:
    void init()
    {
        FDir = std::make_unique<QTemporaryDir>();
        QVERIFY(FDir->isValid());
    }

    void baseSeesAnotherWritersTextButNotATouchOrItsOwnBytes()
    {
        const QString notes = FDir->filePath("Notes.txt");
        WriteBytes(notes, "ours\r\n");
        TNotesBase base;
        base.Set(notes, "ours\r\n");
        QVERIFY(!base.Look(notes).Changed);

        // The same bytes written again (a touch, a sync tool's copy) are no change.
        QFile::remove(notes);
        WriteBytes(notes, "ours\r\n");
        QVERIFY(!base.Look(notes).Changed);

        // Same size, other bytes: seen by content even when the times agree.
        WriteBytes(notes, "ouRs\r\n");
        TNotesBase::TDisk disk = base.Look(notes);
        QVERIFY(disk.Changed);
        QVERIFY(!disk.Missing);
        QCOMPARE(disk.Bytes, QByteArray("ouRs\r\n"));
        base.Accept(disk);
        QVERIFY(!base.Look(notes).Changed);

        QVERIFY(QFile::remove(notes));
        disk = base.Look(notes);
        QVERIFY(disk.Changed);
        QVERIFY(disk.Missing);
    }

    // Written again in the clock tick of the stamp the base was read under, same size, same
    // inode: the stat alone cannot tell, and the bytes must. (Here the kernel stamps the
    // second write apart after a stat, as a file system with coarse times would not: the
    // stamp is the second write's, seen in its own tick.)
    void sameSizeRewriteInTheTickOfTheBaseIsSeen()
    {
        const QString notes = FDir->filePath("Notes.txt");
        const QByteArray ours = "ours a\r\n";
        const QByteArray theirs = "ours A\r\n";
        WriteWholeFile(notes, ours);
        const int fd = ::open(QFile::encodeName(notes).constData(), O_WRONLY);
        QVERIFY(fd >= 0);
        QCOMPARE(::pwrite(fd, theirs.constData(), size_t(theirs.size()), 0),
                 ssize_t(theirs.size()));
        ::close(fd);
        TFileStamp stamp = TFileStamp::Of(notes);
        stamp.SeenNs = stamp.ChangedNs;
        TNotesBase base;
        base.Set(stamp, ours);
        TNotesBase::TDisk disk = base.Look(notes);
        QVERIFY(disk.Changed);
        QCOMPARE(disk.Bytes, theirs);

        // Taken in, theirs is the base: the same stamp and bytes are no change.
        base.Accept(disk);
        QVERIFY(!base.Look(notes).Changed);
    }

    void conflictNameStartsWithNotesAndSaysConflict_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("attempt");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first") << "Notes.txt" << 1 << "Notes (conflict 2026-12-16 1530).txt";
        QTest::newRow("taken") << "Notes.txt" << 2 << "Notes (conflict 2026-12-16 1530, 2).txt";
        QTest::newRow("in a folder")
            << "/a b/Notes.txt" << 1 << "/a b/Notes (conflict 2026-12-16 1530).txt";
    }

    void conflictNameStartsWithNotesAndSaysConflict()
    {
        QFETCH(QString, fileName);
        QFETCH(int, attempt);
        QFETCH(QString, expected);
        QCOMPARE(ConflictFileName(fileName, kWhen, attempt), expected);
    }

    void conflictCopyKeepsTheirBytesAndNeverOverwrites()
    {
        const QString notes = FDir->filePath("Notes.txt");
        // CR, NUL and bytes that are no UTF-8: kept as they came.
        const QByteArray first("theirs\r\nline\rtwo\0\xff\xfe", 18);
        const QString a = KeepConflictCopy(notes, first, kWhen);
        QCOMPARE(a, FDir->filePath("Notes (conflict 2026-12-16 1530).txt"));
        QCOMPARE(ReadBytes(a), first);

        const QString b = KeepConflictCopy(notes, "second", kWhen);
        QCOMPARE(b, FDir->filePath("Notes (conflict 2026-12-16 1530, 2).txt"));
        QCOMPARE(ReadBytes(b), QByteArray("second"));
        QCOMPARE(ReadBytes(a), first);
    }

    // A link to nowhere at the conflict copy's name takes the next name, not the save down
    // with it; the link and where it points stay as they were.
    void linkAtTheConflictNameIsPassedOver()
    {
        const QString notes = FDir->filePath("Notes.txt");
        const QString taken = FDir->filePath("Notes (conflict 2026-12-16 1530).txt");
        QVERIFY(QFile::link(FDir->filePath("nowhere"), taken));
        const QString copy = KeepConflictCopy(notes, "theirs", kWhen);
        QCOMPARE(copy, FDir->filePath("Notes (conflict 2026-12-16 1530, 2).txt"));
        QCOMPARE(ReadBytes(copy), QByteArray("theirs"));
        QVERIFY(QFileInfo(taken).isSymLink());
        QVERIFY(!QFileInfo::exists(FDir->filePath("nowhere")));
    }

    void conflictCopyInAFolderWeCannotWriteIsReported()
    {
        QVERIFY_THROWS_EXCEPTION(EFCreateError,
                                 KeepConflictCopy(FDir->filePath("gone/Notes.txt"), "x", kWhen));
        QVERIFY(QDir(FDir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    void typingIsMergedOverTheDayAsItIsNow_data()
    {
        QTest::addColumn<QStringList>("base");
        QTest::addColumn<QStringList>("ours");
        QTest::addColumn<QStringList>("theirs");
        QTest::addColumn<QStringList>("merged");
        using L = QStringList;
        QTest::newRow("both add") << L{"a"} << L{"a", "ours"} << L{"a", "theirs"}
                                  << L{"a", "theirs", "ours"};
        QTest::newRow("we remove, they add")
            << L{"a", "b"} << L{"b"} << L{"a", "b", "c"} << L{"b", "c"};
        QTest::newRow("they remove one we kept")
            << L{"a", "b"} << L{"a", "b", "new"} << L{"b"} << L{"b", "new"};
        QTest::newRow("we edit a line they kept")
            << L{"meet Ann"} << L{"meet Anna"} << L{"meet Ann", "call"} << L{"call", "meet Anna"};
        QTest::newRow("both add the same") << L{} << L{"x"} << L{"x"} << L{"x"};
        QTest::newRow("we empty the day, they add") << L{"a"} << L{} << L{"a", "b"} << L{"b"};
    }

    void typingIsMergedOverTheDayAsItIsNow()
    {
        QFETCH(QStringList, base);
        QFETCH(QStringList, ours);
        QFETCH(QStringList, theirs);
        QFETCH(QStringList, merged);
        QCOMPARE(MergeDayLines(base, ours, theirs), merged);
    }
};

QTEST_GUILESS_MAIN(TestNotesConflict)
#include "tst_notesconflict.moc"

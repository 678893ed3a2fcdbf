/*
 * Breaks in-place saves on purpose and checks what KeepInterruptedSaves makes of the remains. A
 * TInPlaceGuard that ends without Done() stands for a killed process: its leftover stays in the
 * state folder, while the test damages the file through the descriptor or leaves it whole. Each
 * test starts from a fresh state folder and two fresh data files, which init sets up.
 */
#include "InterruptedSave.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

// Which leftovers of in-place saves a start turns into kept copies, and which it leaves.
class TestInterruptedSave : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FState;
    std::unique_ptr<TCurrentFolder> FDir;
    const QDateTime FWhen{QDate(2026, 12, 16), QTime(15, 30)};

    QStringList Leftovers() const
    {
        // A folder that does not exist yet lists as empty, so this also works before the first
        // guard. Hidden is there so that a leftover whose name starts with a dot would count too.
        return QDir(FState->filePath("dayleaf")).entryList(QDir::Files | QDir::Hidden);
    }

private slots:
    void init()
    {
        FState = std::make_unique<QTemporaryDir>();
        qputenv("XDG_STATE_HOME", QFile::encodeName(FState->path()));
        FDir = std::make_unique<TCurrentFolder>();
        QVERIFY(FState->isValid() && FDir->IsValid());
        WriteBytes("Events.txt", "2026-12-16 old\r\n");
        WriteBytes("Notes.txt", "notes\r\n");
    }

    void cleanup()
    {
        FDir.reset();
        FState.reset();
    }

    // A write that was flushed leaves nothing; one that was not is found.
    void doneWriteLeavesNothingAndAnUndoneOneIsFound()
    {
        const int fd = ::open("Events.txt", O_WRONLY | O_CLOEXEC);
        {
            TInPlaceGuard guard(fd, "Events.txt");
            // The leftover exists as soon as the guard does, before a byte of the file changes;
            // otherwise an early kill would lose the old text.
            QCOMPARE(Leftovers().size(), 1);
            guard.Done();
            QVERIFY(Leftovers().isEmpty());
        }
        {
            TInPlaceGuard guard(fd, "Events.txt");
        }
        // The 16 old bytes shrink to the 7 of "2026-12", as if the save had stopped partway. The
        // copy checked below can only come from what the guard stored before.
        QCOMPARE(::pwrite(fd, "2026-12", 7, 0), 7);
        QCOMPARE(::ftruncate(fd, 7), 0);
        ::close(fd);
        const QList<TInterruptedSave> kept =
            KeepInterruptedSaves({"Events.txt", "Notes.txt"}, FWhen);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept[0].FileName, QString("Events.txt"));
        QCOMPARE(kept[0].Copy, QString("Events (before interrupted save 2026-12-16 1530).txt"));
        QCOMPARE(ReadBytes(kept[0].Copy), QByteArray("2026-12-16 old\r\n"));
        QCOMPARE(ReadBytes("Events.txt"), QByteArray("2026-12"));
        QVERIFY(Leftovers().isEmpty());
    }

    // Its writer still holds it: the save is in progress, not interrupted.
    void saveInProgressIsLeftAlone()
    {
        const int fd = ::open("Events.txt", O_WRONLY | O_CLOEXEC);
        {
            TInPlaceGuard guard(fd, "Events.txt");
            QCOMPARE(::ftruncate(fd, 0), 0);
            QVERIFY(KeepInterruptedSaves({"Events.txt"}, FWhen).isEmpty());
            QCOMPARE(Leftovers().size(), 1);
        }
        ::close(fd);
        // The same leftover counts once guard and descriptor are gone, so the call above must not
        // have used it up.
        QCOMPARE(KeepInterruptedSaves({"Events.txt"}, FWhen).size(), 1);
    }

    // Killed before the first byte went in: nothing to keep, nothing to say.
    void untouchedFileLosesItsLeftoverWithoutAWord()
    {
        const int fd = ::open("Notes.txt", O_WRONLY | O_CLOEXEC);
        {
            TInPlaceGuard guard(fd, "Notes.txt");
        }
        ::close(fd);
        QVERIFY(KeepInterruptedSaves({"Events.txt", "Notes.txt"}, FWhen).isEmpty());
        QVERIFY(Leftovers().isEmpty());
        // The exact list shows that no copy was made beside the two files.
        QCOMPARE(QDir().entryList(QDir::Files), (QStringList{"Events.txt", "Notes.txt"}));
    }

    // Another diary's file: its own start will find it.
    void leftoverOfAnotherFileStays()
    {
        const int fd = ::open("Notes.txt", O_WRONLY | O_CLOEXEC);
        {
            TInPlaceGuard guard(fd, "Notes.txt");
        }
        QCOMPARE(::ftruncate(fd, 0), 0);
        ::close(fd);
        QVERIFY(KeepInterruptedSaves({"Events.txt"}, FWhen).isEmpty());
        QCOMPARE(Leftovers().size(), 1);
        // Asked for by its own name, the leftover still yields its copy: the earlier call passed
        // it over unharmed.
        QCOMPARE(KeepInterruptedSaves({"Notes.txt"}, FWhen).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestInterruptedSave)
#include "tst_interruptedsave.moc"

// A save that runs out of space reports "Stream write error", leaves the old file whole and
// leaves no half-written file behind.
#include "DamageSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <unistd.h>

// Runs the helper's save command in a temporary directory under conditions that must make it fail:
// a file size limit, a tiny tmpfs, or a flush that returns EIO. Qt Test calls each slot once per
// row of the slot with the same name plus "_data", and three of the four tests share their rows
// through AddRows. A test writes the old file, lists the directory, runs the helper, then expects
// exit code 3, the error text and an unchanged directory. The listing has to be taken after the
// old file is in place and before the helper starts.
class FullDiskTest : public QObject
{
    Q_OBJECT

private slots:
    void saveBeyondFileSizeLimitKeepsOldFile_data();
    void saveBeyondFileSizeLimitKeepsOldFile();
    void saveOnFullFileSystemKeepsOldFile_data();
    void saveOnFullFileSystemKeepsOldFile();
    void saveWhoseFlushFailsKeepsOldFile_data();
    void saveWhoseFlushFailsKeepsOldFile();
    void inPlaceSaveOnFullFileSystemKeepsOldFile_data();
    void inPlaceSaveOnFullFileSystemKeepsOldFile();

private:
    void AddRows();
};

// Columns must be declared before the first row, and their names and types must match the QFETCH
// calls in the tests. The new content is asked for at 1 MiB, far above both the 65536-byte limit
// and the 256 KiB file system, so a row with much smaller content could save successfully and fail
// the test.
void FullDiskTest::AddRows()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("oldBytes"); // empty: no file before the save
    QTest::addColumn<QByteArray>("newBytes");

    const QByteArray events = MakeEventsFile(1024 * 1024, 7);
    const QByteArray notes = MakeNotesFile(1024 * 1024, 7);
    QTest::newRow("events over an old file")
        << "events"
        << "Events.txt" << QByteArray("2001-05-03 Dentist\r\n") << events;
    QTest::newRow("events, no file yet") << "events"
                                         << "Events.txt" << QByteArray() << events;
    QTest::newRow("notes over an old file")
        << "notes"
        << "Notes.txt" << QByteArray("buy milk\r\ncall Ann") << notes;
    QTest::newRow("notes, no file yet") << "notes"
                                        << "Notes.txt" << QByteArray() << notes;
}

// The listing comparison also covers rows without an old file: a target that the failed save had
// created would show up as an extra entry. QCOMPARE returns only from this function when it fails,
// so the calling test carries on, although Qt Test has recorded the failure.
static void CheckFailedSaveLeftNoTrace(const QString& dirPath, const QString& fileName,
                                       const QByteArray& oldBytes, const QStringList& before)
{
    QCOMPARE(DirEntries(dirPath), before);
    if (!oldBytes.isEmpty())
        QCOMPARE(ReadBytes(QDir(dirPath).filePath(fileName)), oldBytes);
}

void FullDiskTest::saveBeyondFileSizeLimitKeepsOldFile_data()
{
    AddRows();
}

void FullDiskTest::saveBeyondFileSizeLimitKeepsOldFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, oldBytes);
    QFETCH(QByteArray, newBytes);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The content lives outside the directory under test, so only the save's files are seen.
    QTemporaryDir inputs;
    WriteBytes(inputs.filePath("new.in"), newBytes);
    if (!oldBytes.isEmpty())
        WriteBytes(dir.filePath(fileName), oldBytes);
    const QStringList before = DirEntries(dir.path());

    const THelperRun run = RunHelper(
        dir.path(), {"save", kind, fileName, inputs.filePath("new.in"), "--fsize", "65536"});
    QVERIFY(run.Finished);
    // A write past a process's file size limit raises SIGXFSZ, which kills by default, so a crash
    // is told apart from a reported error before the output is compared.
    QVERIFY2(!run.Crashed, "the save crashed instead of reporting the error");
    QCOMPARE(run.Err, QString("Stream write error"));
    QCOMPARE(run.ExitCode, 3);
    CheckFailedSaveLeftNoTrace(dir.path(), fileName, oldBytes, before);

    // Once there is room again the same save goes through.
    const THelperRun retry =
        RunHelper(dir.path(), {"save", kind, fileName, inputs.filePath("new.in")});
    // The retry leaves out --fsize, which shows that the limit caused the failure and that the
    // failed save left nothing behind to block a later one.
    QCOMPARE(retry.ExitCode, 0);
    QCOMPARE(ReadBytes(dir.filePath(fileName)), newBytes);
}

void FullDiskTest::saveOnFullFileSystemKeepsOldFile_data()
{
    AddRows();
}

void FullDiskTest::saveOnFullFileSystemKeepsOldFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, oldBytes);
    QFETCH(QByteArray, newBytes);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    // A real ENOSPC needs a small file system of its own; without the right to mount, skip.
    if (::mount("dayleaf-full", mountPoint.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=256k,mode=0700") != 0)
        QSKIP("cannot mount a tmpfs here (needs root)");
    // QVERIFY and QCOMPARE return early on failure, so the unmount sits in a destructor. The guard
    // is declared after dir and therefore destroyed first; a directory that is still a mount point
    // could not be removed. MNT_DETACH detaches the mount even while something still uses it.
    struct Unmount
    {
        QByteArray Path;
        ~Unmount() { ::umount2(Path.constData(), MNT_DETACH); }
    } unmount{mountPoint};

    // The 1 MiB input would not fit on the 256 KiB mount, so it gets a directory of its own.
    QTemporaryDir inputs;
    WriteBytes(inputs.filePath("new.in"), newBytes);
    // This must come after the mount, which would otherwise hide the old file beneath it.
    if (!oldBytes.isEmpty())
        WriteBytes(dir.filePath(fileName), oldBytes);
    const QStringList before = DirEntries(dir.path());

    const THelperRun run =
        RunHelper(dir.path(), {"save", kind, fileName, inputs.filePath("new.in")});
    QVERIFY(run.Finished);
    QVERIFY2(!run.Crashed, "the save crashed instead of reporting the error");
    QCOMPARE(run.Err, QString("Stream write error"));
    QCOMPARE(run.ExitCode, 3);
    CheckFailedSaveLeftNoTrace(dir.path(), fileName, oldBytes, before);
}

void FullDiskTest::saveWhoseFlushFailsKeepsOldFile_data()
{
    AddRows();
}

// The new bytes may sit in memory only: when flushing them fails, the save has not happened,
// and replacing the old file then would swap a safe copy for one that may never reach the disk.
void FullDiskTest::saveWhoseFlushFailsKeepsOldFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, oldBytes);
    QFETCH(QByteArray, newBytes);

    QTemporaryDir dir;
    QTemporaryDir inputs;
    QVERIFY(dir.isValid() && inputs.isValid());
    WriteBytes(inputs.filePath("new.in"), newBytes);
    if (!oldBytes.isEmpty())
        WriteBytes(dir.filePath(fileName), oldBytes);
    const QStringList before = DirEntries(dir.path());

    // A sanitized helper would refuse a preload that comes before its runtime.
    const QStringList env{"LD_PRELOAD=" DAMAGE_FAILSYNC, "DAMAGE_FAIL_SYNC=1",
                          "ASAN_OPTIONS=" + qEnvironmentVariable("ASAN_OPTIONS") +
                              ":verify_asan_link_order=0"};
    // Nothing limits the space here, so the writes can succeed; the preloaded fsync and fdatasync
    // then return -1 with EIO for regular files.
    const THelperRun run =
        RunHelper(dir.path(), {"save", kind, fileName, inputs.filePath("new.in")}, 30000, env);
    QVERIFY(run.Finished);
    QVERIFY2(!run.Crashed, qPrintable(run.Err));
    QCOMPARE(run.Err, QString("Stream write error"));
    QCOMPARE(run.ExitCode, 3);
    CheckFailedSaveLeftNoTrace(dir.path(), fileName, oldBytes, before);
}

// There are no rows without an old file, because a hard link needs an existing one. The test
// builds the contents itself from the kind.
void FullDiskTest::inPlaceSaveOnFullFileSystemKeepsOldFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("events") << "events"
                            << "Events.txt";
    QTest::newRow("notes") << "notes"
                           << "Notes.txt";
}

// A file with a second hard link is rewritten in place; the disk must refuse before the old
// bytes are overwritten, under both names.
void FullDiskTest::inPlaceSaveOnFullFileSystemKeepsOldFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, fileName);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    if (::mount("dayleaf-full", mountPoint.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=256k,mode=0700") != 0)
        QSKIP("cannot mount a tmpfs here (needs root)");
    struct Unmount
    {
        QByteArray Path;
        ~Unmount() { ::umount2(Path.constData(), MNT_DETACH); }
    } unmount{mountPoint};

    QTemporaryDir inputs;
    const QByteArray newBytes =
        kind == "events" ? MakeEventsFile(1024 * 1024, 7) : MakeNotesFile(1024 * 1024, 7);
    WriteBytes(inputs.filePath("new.in"), newBytes);
    // At about 100 KiB the old file fits on the 256 KiB mount but leaves only some 156 KiB free,
    // too little for the 1 MiB to come.
    const QByteArray oldBytes =
        kind == "events" ? MakeEventsFile(100 * 1024, 3) : MakeNotesFile(100 * 1024, 3);
    WriteBytes(dir.filePath(fileName), oldBytes);
    // Hard links cannot cross file systems, so the second name is made inside the mount too, and
    // before the listing so that both names are expected afterwards.
    QCOMPARE(::link(QFile::encodeName(dir.filePath(fileName)).constData(),
                    QFile::encodeName(dir.filePath("Other name.txt")).constData()),
             0);
    const QStringList before = DirEntries(dir.path());

    const THelperRun run =
        RunHelper(dir.path(), {"save", kind, fileName, inputs.filePath("new.in")});
    QVERIFY(run.Finished);
    QVERIFY2(!run.Crashed, "the save crashed instead of reporting the error");
    QCOMPARE(run.Err, QString("Stream write error"));
    QCOMPARE(run.ExitCode, 3);
    CheckFailedSaveLeftNoTrace(dir.path(), fileName, oldBytes, before);
    // Both names refer to the same data, so an overwrite in place would show here as well as under
    // the first name.
    QCOMPARE(ReadBytes(dir.filePath("Other name.txt")), oldBytes);
}

QTEST_GUILESS_MAIN(FullDiskTest)
#include "FullDiskTest.moc"

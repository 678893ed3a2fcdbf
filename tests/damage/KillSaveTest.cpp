// A save killed at any moment leaves the whole old file or the whole new one: never a mix,
// never a truncation. A child saves two large contents in turn until it is SIGKILLed.
#include "DamageSupport.h"
#include "DiaryLock.h"
#include "Events.h"
#include "StrayTemporaries.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The kill moments come from one seeded generator; the seed is printed, and
// DAYLEAF_KILL_SEED=<seed> gives a run the same delays again.
QRandomGenerator& KillDelays()
{
    static QRandomGenerator random = [] {
        bool given = false;
        quint32 seed = qEnvironmentVariable("DAYLEAF_KILL_SEED").toUInt(&given);
        if (!given)
            seed = QRandomGenerator::system()->generate();
        qInfo("kill delays: seed %u (DAYLEAF_KILL_SEED=%u repeats them)", seed, seed);
        return QRandomGenerator(seed);
    }();
    return random;
}

} // namespace

class KillSaveTest : public QObject
{
    Q_OBJECT

private slots:
    void killedSaveLeavesOldOrNewFileWhole_data();
    void killedSaveLeavesOldOrNewFileWhole();
    void killedAddCommandLeavesOldOrNewFileWhole();
    void killedInPlaceSaveLeavesTheOldContentForTheNextStart_data();
    void killedInPlaceSaveLeavesTheOldContentForTheNextStart();
};

void KillSaveTest::killedSaveLeavesOldOrNewFileWhole_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("oldBytes");
    QTest::addColumn<QByteArray>("newBytes");

    // Large enough that one save spends real time writing, so kills land inside writes.
    constexpr qsizetype Size = 1024 * 1024;
    QTest::newRow("events") << "events"
                            << "Events.txt" << MakeEventsFile(Size, 1)
                            << MakeEventsFile(Size + 30000, 2);
    QTest::newRow("notes") << "notes"
                           << "Notes.txt" << MakeNotesFile(Size, 1)
                           << MakeNotesFile(Size + 30000, 2);
}

void KillSaveTest::killedSaveLeavesOldOrNewFileWhole()
{
    QFETCH(QString, kind);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, oldBytes);
    QFETCH(QByteArray, newBytes);
    QVERIFY(oldBytes != newBytes);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(fileName);
    WriteBytes(dir.filePath("old.in"), oldBytes);
    WriteBytes(dir.filePath("new.in"), newBytes);
    WriteBytes(file, oldBytes);

    // How long one save takes here: the kill moments spread over a few of them.
    QElapsedTimer clock;
    clock.start();
    const THelperRun once = RunHelper(dir.path(), {"save", kind, fileName, "old.in"});
    QVERIFY2(once.Finished && once.ExitCode == 0, qPrintable(once.Err));
    QCOMPARE(ReadBytes(file), oldBytes);
    const qint64 saveMs = qMax<qint64>(clock.elapsed(), 20);

    constexpr int Kills = 150;
    int sawOld = 0;
    int sawNew = 0;
    QStringList strays;
    for (int k = 0; k < Kills; ++k) {
        QProcess child;
        child.setWorkingDirectory(dir.path());
        child.start(QStringLiteral(DAMAGE_HELPER), {"cycle", kind, fileName, "old.in", "new.in"});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(60000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
        const auto delayUs = KillDelays().bounded(saveMs * 2000);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const QByteArray now = ReadBytes(file);
        if (now == oldBytes) {
            ++sawOld;
        } else if (now == newBytes) {
            ++sawNew;
        } else {
            QFAIL(qPrintable(QStringLiteral("kill %1 after %2 us left %3 bytes, neither the "
                                            "old %4 nor the new %5")
                                 .arg(k)
                                 .arg(delayUs)
                                 .arg(now.size())
                                 .arg(oldBytes.size())
                                 .arg(newBytes.size())));
        }
        // A killed save may leave its unfinished temporary behind; note it and clear it.
        for (const QString& name : DirEntries(dir.path())) {
            if (name != fileName && name != "old.in" && name != "new.in") {
                // The start-up clean-up must know a save's leftover for one.
                QVERIFY2(
                    name == TDiaryLock::kFileName ||
                        IsStrayTemporaryName(QFile::encodeName(name), QFile::encodeName(fileName)),
                    qPrintable(name));
                strays << name;
                QFile::remove(dir.filePath(name));
            }
        }
    }
    qInfo("%s: %d kills, %d left the old file, %d the new one, 0 damaged, %lld stray "
          "temporaries",
          qPrintable(fileName), Kills, sawOld, sawNew, static_cast<long long>(strays.size()));
    // Both outcomes seen: the kills did land while files were being replaced.
    QVERIFY(sawOld > 0);
    QVERIFY(sawNew > 0);

    // And what is left loads through the real loader.
    const THelperRun load = RunHelper(dir.path(), {"load", kind, fileName});
    QVERIFY2(load.Finished && load.ExitCode == 0, qPrintable(load.Err));
}

// The same for `dayleaf add`, killed anywhere between its start and its end.
void KillSaveTest::killedAddCommandLeavesOldOrNewFileWhole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("Events.txt");
    const QByteArray oldBytes = MakeEventsFile(1024 * 1024, 1);
    const QStringList add = {"add", "2026-12-15", "Killed while adding"};
    auto start = [&](QProcess& child) {
        child.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DAYLEAF_DIR"); // the add must go to this folder
        child.setProcessEnvironment(env);
        child.start(QStringLiteral(DAYLEAF_BINARY), add);
        return child.waitForStarted();
    };

    // What an undisturbed add writes, and how long it takes.
    WriteBytes(file, oldBytes);
    QElapsedTimer clock;
    clock.start();
    QProcess once;
    QVERIFY(start(once));
    QVERIFY(once.waitForFinished(60000));
    QCOMPARE(once.exitCode(), 0);
    const qint64 addMs = qMax<qint64>(clock.elapsed(), 20);
    const QByteArray newBytes = ReadBytes(file);
    QVERIFY(newBytes.contains("2026-12-15 Killed while adding\r\n"));

    constexpr int Kills = 60;
    int sawOld = 0;
    int sawNew = 0;
    for (int k = 0; k < Kills; ++k) {
        WriteBytes(file, oldBytes);
        QProcess child;
        QVERIFY(start(child));
        const auto delayUs = KillDelays().bounded(addMs * 1200);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(60000));
        const QByteArray now = ReadBytes(file);
        if (now == oldBytes)
            ++sawOld;
        else if (now == newBytes)
            ++sawNew;
        else
            QFAIL(qPrintable(QStringLiteral("kill %1 after %2 us left %3 bytes")
                                 .arg(k)
                                 .arg(delayUs)
                                 .arg(now.size())));
        for (const QString& name : DirEntries(dir.path())) {
            if (name != "Events.txt")
                QFile::remove(dir.filePath(name));
        }
    }
    qInfo("dayleaf add: %d kills, %d left the old file, %d the new one, 0 damaged", Kills, sawOld,
          sawNew);
    QVERIFY(sawOld > 0);
    QVERIFY(sawNew > 0);
}

void KillSaveTest::killedInPlaceSaveLeavesTheOldContentForTheNextStart_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("killAt");
    QTest::addColumn<QByteArray>("oldBytes");
    QTest::addColumn<QByteArray>("newBytes");

    constexpr qsizetype Size = 300000;
    // Half of the new bytes in: a line broken off. All in, the old tail not yet cut: the
    // tail twice.
    QTest::newRow("events, mid-write")
        << "events"
        << "Events.txt"
        << "pwrite" << MakeEventsFile(Size, 1) << MakeEventsFile(Size + 30000, 2);
    QTest::newRow("events, before the cut")
        << "events"
        << "Events.txt"
        << "ftruncate" << MakeEventsFile(Size + 30000, 1) << MakeEventsFile(Size, 2);
    QTest::newRow("notes, mid-write")
        << "notes"
        << "Notes.txt"
        << "pwrite" << MakeNotesFile(Size, 1) << MakeNotesFile(Size + 30000, 2);
    QTest::newRow("notes, before the cut")
        << "notes"
        << "Notes.txt"
        << "ftruncate" << MakeNotesFile(Size + 30000, 1) << MakeNotesFile(Size, 2);
}

// A second hard link makes the save rewrite the file in place; the kill at an exact point of
// that write tears it. The next start (a command here) keeps the old content beside it.
void KillSaveTest::killedInPlaceSaveLeavesTheOldContentForTheNextStart()
{
    QFETCH(QString, kind);
    QFETCH(QString, fileName);
    QFETCH(QString, killAt);
    QFETCH(QByteArray, oldBytes);
    QFETCH(QByteArray, newBytes);

    QTemporaryDir dir;
    QTemporaryDir inputs;
    QTemporaryDir state;
    QVERIFY(dir.isValid() && inputs.isValid() && state.isValid());
    const QString file = dir.filePath(fileName);
    WriteBytes(file, oldBytes);
    QCOMPARE(::link(QFile::encodeName(file).constData(),
                    QFile::encodeName(inputs.filePath("second name")).constData()),
             0);
    WriteBytes(inputs.filePath("new.in"), newBytes);

    // A sanitized helper would refuse a preload that comes before its runtime.
    const QStringList env{
        "LD_PRELOAD=" DAMAGE_KILLAT, "DAMAGE_KILL_AT=" + killAt, "XDG_STATE_HOME=" + state.path(),
        "ASAN_OPTIONS=" + qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0"};
    const THelperRun run =
        RunHelper(dir.path(), {"save", kind, fileName, inputs.filePath("new.in")}, 30000, env);
    QVERIFY(run.Finished);
    QVERIFY2(run.Crashed, qPrintable(run.Err));
    const QByteArray torn = ReadBytes(file);
    QVERIFY(torn != oldBytes && !torn.isEmpty());

    const auto start = [&](QByteArray& err) {
        QProcess command;
        command.setWorkingDirectory(dir.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DAYLEAF_DIR");
        environment.insert("XDG_STATE_HOME", state.path());
        command.setProcessEnvironment(environment);
        command.start(QStringLiteral(DAYLEAF_BINARY), {"search", "no such text"});
        if (!command.waitForFinished(60000))
            return -1;
        err = command.readAllStandardError();
        return command.exitCode();
    };
    QByteArray err;
    QCOMPARE(start(err), 0);
    const QString stem = QFileInfo(fileName).completeBaseName();
    const QStringList kept =
        QDir(dir.path()).entryList({stem + " (before interrupted save *).txt"});
    QCOMPARE(kept.size(), 1);
    QCOMPARE(ReadBytes(dir.filePath(kept[0])), oldBytes);
    QCOMPARE(QString::fromLocal8Bit(err),
             QStringLiteral("dayleaf: Dayleaf was stopped while it rewrote %1, which may have "
                            "lost its end. %1 as it was before is kept as \"%2\", beside it.\n")
                 .arg(fileName, kept[0]));
    // The file itself is left as the kill left it, and the next start says nothing more.
    QCOMPARE(ReadBytes(file), torn);
    QCOMPARE(DirEntries(state.filePath("dayleaf")), QStringList());
    QCOMPARE(start(err), 0);
    QCOMPARE(err, QByteArray());
    QCOMPARE(QDir(dir.path()).entryList({stem + " (*"}), kept);
}

QTEST_GUILESS_MAIN(KillSaveTest)
#include "KillSaveTest.moc"

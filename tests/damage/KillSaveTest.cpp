// A save killed at any moment leaves the whole old file or the whole new one: never a mix,
// never a truncation. A child saves two large contents in turn until it is SIGKILLed.
#include "DamageSupport.h"
#include "DiaryLock.h"
#include "Events.h"
#include "StrayTemporaries.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <thread>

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

QTEST_GUILESS_MAIN(KillSaveTest)
#include "KillSaveTest.moc"

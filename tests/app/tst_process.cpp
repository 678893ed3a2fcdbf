#include "AppTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// The program as started from a shell: its arguments, and the end of a session by signal.
class TestProcess : public QObject
{
    Q_OBJECT

    bool FOrdinaryUser = false;

    // Starts dayleaf in dir and waits until its window has created the data files.
    static bool StartIn(QProcess& process, const QString& dir,
                        QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
    {
        process.setWorkingDirectory(dir);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(DAYLEAF_BINARY), {});
        if (!process.waitForStarted())
            return false;
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(dir + "/Notes.txt") && waited.elapsed() < 20000)
            QTest::qWait(20);
        return QFileInfo::exists(dir + "/Notes.txt");
    }

    // Whether the process has a handler of its own for the signal.
    static bool Catches(const QProcess& process, int signal)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("SigCgt:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
        }
        return false;
    }

private slots:
    void initTestCase() { FOrdinaryUser = RunAsOrdinaryUser(); }

    void arguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: dayleaf [--minimized]" << "";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "Dayleaf 1.3\n" << "";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << ""
                                        << "dayleaf: unknown argument '--bogus'";
        QTest::newRow("a file name") << QStringList{"Events.txt"} << 2 << ""
                                     << "dayleaf: unknown argument 'Events.txt'";
        QTest::newRow("help wins over a bad one") << QStringList{"--help", "-x"} << 0 << "Usage:" << "";
    }
    void arguments()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir dir;
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(DAYLEAF_BINARY), args);
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        const QString stdOut = QString::fromLocal8Bit(process.readAllStandardOutput());
        const QString stdErr = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.startsWith(out), qPrintable(stdOut));
        QVERIFY2(err.isEmpty() ? stdErr.isEmpty() : stdErr.startsWith(err), qPrintable(stdErr));
        // Nothing was started: no data files appeared.
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void sessionEndSignalSavesBothFilesAndEnds_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void sessionEndSignalSavesBothFilesAndEnds()
    {
        QFETCH(int, signal);
        QTemporaryDir dir;
        // Out of order: only a save writes it sorted.
        WriteBytes(dir.filePath("Events.txt"), "2001-05-06 b\r\n2001-05-05 a\n");
        QProcess process;
        QVERIFY(StartIn(process, dir.path()));
        ::kill(static_cast<pid_t>(process.processId()), signal);
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(ReadBytes(dir.filePath("Events.txt")),
                 QByteArray("2001-05-05 a\r\n2001-05-06 b\r\n"));
        QCOMPARE(ReadBytes(dir.filePath("Notes.txt")), QByteArray());
    }

    // The user's own files in a folder that takes no new file: saved in place, no rescue.
    void sessionEndInAFolderThatRefusesNewFilesSavesTheFilesInPlace()
    {
        if (!FOrdinaryUser)
            QSKIP("cannot run as an ordinary user here");
        QTemporaryDir dir;
        WriteBytes(dir.filePath("Events.txt"), "2001-05-06 b\r\n2001-05-05 a\n");
        WriteBytes(dir.filePath("Notes.txt"), "notes\n");
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QProcess process;
        QVERIFY(StartIn(process, dir.path()));
        QTRY_VERIFY_WITH_TIMEOUT(Catches(process, SIGTERM), 20000);
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        const bool ended = process.waitForFinished(20000);
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        QVERIFY(ended);
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        const QByteArray err = process.readAllStandardError();
        QVERIFY2(!err.contains("dayleaf:"), err.constData());
        QCOMPARE(ReadBytes(dir.filePath("Events.txt")),
                 QByteArray("2001-05-05 a\r\n2001-05-06 b\r\n"));
        QCOMPARE(ReadBytes(dir.filePath("Notes.txt")), QByteArray("notes\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"Events.txt", "Notes.txt"}));
    }

    void failedSaveAtSessionEndKeepsTheTextInARescueFileAndEnds_data()
    {
        QTest::addColumn<bool>("notesReadOnly");
        QTest::addColumn<bool>("folderReadOnly");
        QTest::addColumn<QString>("rescueIn"); // here, state (XDG_STATE_HOME), home
        QTest::newRow("events file read-only") << false << false << "here";
        QTest::newRow("both files read-only") << true << false << "here";
        QTest::newRow("folder read-only: the state folder") << true << true << "state";
        QTest::newRow("folder read-only, no XDG_STATE_HOME: ~/.local/state")
            << false << true << "home";
    }
    void failedSaveAtSessionEndKeepsTheTextInARescueFileAndEnds()
    {
        QFETCH(bool, notesReadOnly);
        QFETCH(bool, folderReadOnly);
        QFETCH(QString, rescueIn);
        if (!FOrdinaryUser)
            QSKIP("cannot run as an ordinary user here");
        QTemporaryDir dir;
        QTemporaryDir state;
        QTemporaryDir home;
        const QDate today = QDate::currentDate();
        const QByteArray day = today.toString("yyyy-MM-dd").toLatin1();
        const QByteArray yearly = "     " + today.toString("MM-dd").toLatin1() + " *Birthday\r\n";
        const QByteArray dated = day + " Meeting\r\n";
        const QByteArray events =
            yearly + dated + today.addDays(1).toString("yyyy-MM-dd").toLatin1() + " Dentist\r\n";
        const QString eventsFile = dir.filePath("Events.txt");
        const QString notesFile = dir.filePath("Notes.txt");
        WriteBytes(eventsFile, events);
        WriteBytes(notesFile, "first\r\nsecond");
        QVERIFY(QFile::setPermissions(eventsFile, QFileDevice::ReadOwner));
        if (notesReadOnly)
            QVERIFY(QFile::setPermissions(notesFile, QFileDevice::ReadOwner));
        if (folderReadOnly)
            QVERIFY(
                QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        if (rescueIn == "home")
            env.remove("XDG_STATE_HOME");
        else
            env.insert("XDG_STATE_HOME", state.path());
        QProcess process;
        QVERIFY(StartIn(process, dir.path(), env));
        // The data files were there before it: wait for its handler instead.
        QTRY_VERIFY_WITH_TIMEOUT(Catches(process, SIGTERM), 20000);
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(20000));
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY(process.exitCode() != 0);

        const QString folder = rescueIn == "here"    ? dir.path()
                               : rescueIn == "state" ? state.filePath("dayleaf")
                                                     : home.filePath(".local/state/dayleaf");
        const QStringList rescues = QDir(folder).entryList({"Dayleaf (rescue *"}, QDir::Files);
        QCOMPARE(rescues.size(), 1);
        QVERIFY2(QRegularExpression(R"(^Dayleaf \(rescue \d{4}-\d\d-\d\d \d{4}\)\.txt$)")
                     .match(rescues[0])
                     .hasMatch(),
                 qPrintable(rescues[0]));
        QByteArray expected = "Dayleaf could not save this when the session ended. To keep it, "
                              "copy it back by hand.\r\n"
                              "\r\n"
                              "Events.txt: Cannot create file Events.txt.\r\n"
                              "The events of " +
                              day + " as lines of Events.txt (a day without lines has none):\r\n" +
                              yearly + dated;
        if (notesReadOnly)
            expected += "\r\n"
                        "Notes.txt: Cannot create file Notes.txt.\r\n"
                        "The notes, from the next line to the end of this file:\r\n"
                        "first\r\nsecond";
        const QString rescue = QDir(folder).filePath(rescues[0]);
        QCOMPARE(ReadBytes(rescue), expected);
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(err.contains("dayleaf: Cannot create file Events.txt.\n"), qPrintable(err));
        QVERIFY2(err.contains('"' + rescue + '"'), qPrintable(err));
        // Nothing else appeared, the data files are as they were.
        QStringList files;
        if (rescueIn == "here")
            files << rescues[0];
        files << "Events.txt" << "Notes.txt";
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), files);
        QCOMPARE(ReadBytes(eventsFile), events);
        QCOMPARE(ReadBytes(notesFile), QByteArray("first\r\nsecond"));
    }

    // The first request waits behind a start-up error box that no one answers.
    void secondSignalEndsAtOnceWhileTheFirstWaits()
    {
        if (!FOrdinaryUser)
            QSKIP("cannot run as an ordinary user here");
        QTemporaryDir dir;
        const QString events = dir.filePath("Events.txt");
        WriteBytes(events, "2001-05-05 a\r\n");
        WriteBytes(dir.filePath("Notes.txt"), "");
        QVERIFY(QFile::setPermissions(events, QFileDevice::WriteOwner));
        QProcess process;
        QVERIFY(StartIn(process, dir.path()));
        QTRY_VERIFY_WITH_TIMEOUT(Catches(process, SIGTERM), 20000);
        const auto pid = static_cast<pid_t>(process.processId());
        ::kill(pid, SIGTERM);
        QVERIFY(!process.waitForFinished(1000));
        ::kill(pid, SIGTERM);
        const bool ended = process.waitForFinished(3000);
        if (!ended) {
            process.kill();
            process.waitForFinished();
        }
        QVERIFY(ended);
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QFile::setPermissions(events, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(ReadBytes(events), QByteArray("2001-05-05 a\r\n"));
    }
};

QTEST_MAIN(TestProcess)
#include "tst_process.moc"

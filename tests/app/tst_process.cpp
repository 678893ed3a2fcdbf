#include "AppTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// The program as started from a shell: its arguments, and the end of a session by signal.
class TestProcess : public QObject
{
    Q_OBJECT

    bool FOrdinaryUser = false;

    // Starts dayleaf in dir and waits until its window has created the data files.
    static bool StartIn(QProcess& process, const QString& dir)
    {
        process.setWorkingDirectory(dir);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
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

    void failedSaveAtSessionEndKeepsItRunningAndTellsStandardError()
    {
        QTemporaryDir dir;
        const QString events = dir.filePath("Events.txt");
        WriteBytes(events, "2001-05-06 b\r\n2001-05-05 a\r\n");
        if (!FOrdinaryUser || !QFile::setPermissions(events, QFileDevice::ReadOwner))
            QSKIP("cannot run as an ordinary user here");
        QProcess process;
        QVERIFY(StartIn(process, dir.path()));
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        QByteArray err;
        QElapsedTimer waited;
        waited.start();
        while (!err.contains("\n") && waited.elapsed() < 20000) {
            process.waitForReadyRead(100);
            err += process.readAllStandardError();
        }
        QVERIFY2(err.contains("dayleaf: Cannot create file Events.txt.\n"), err.constData());
        // Still running, the file as it was.
        QVERIFY(!process.waitForFinished(500));
        QCOMPARE(ReadBytes(events), QByteArray("2001-05-06 b\r\n2001-05-05 a\r\n"));
        process.kill();
        process.waitForFinished();
    }
};

QTEST_MAIN(TestProcess)
#include "tst_process.moc"

#include "AppTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <thread>

// What the window's start does to the folder before the user types anything: it clears what
// a killed save left, creates the missing files, and takes over nothing else.
class TestStart : public QObject
{
    Q_OBJECT

    QTemporaryDir FState; // $XDG_STATE_HOME of every process here

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DAYLEAF_DIR");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_STATE_HOME", FState.path());
        return env;
    }

    void Start(QProcess& process, const QString& dir, const QStringList& args = {}) const
    {
        process.setWorkingDirectory(dir);
        process.setProcessEnvironment(Environment());
        process.start(QStringLiteral(DAYLEAF_BINARY), args);
    }

    // Ends the window as a session end does (it saves both files) and waits for it.
    static bool EndSession(QProcess& window)
    {
        if (!QTest::qWaitFor([&] { return Catches(window, SIGTERM); }, 20000))
            return false;
        ::kill(static_cast<pid_t>(window.processId()), SIGTERM);
        if (!window.waitForFinished(20000) || window.exitStatus() != QProcess::NormalExit) {
            qWarning("the window did not end normally:\n%s",
                     window.readAllStandardError().constData());
            return false;
        }
        return window.exitCode() == 0;
    }

private slots:
    void initTestCase() { QVERIFY(FState.isValid()); }

    // A user's files that only look like a save's leftover stay, byte for byte.
    void startLeavesTheUsersOwnFilesAlone()
    {
        QTemporaryDir dir;
        const QDir folder(dir.path());
        const QStringList own{"Events.txt.backup", "Notes.txt.oldold", "Notes.txt.before",
                              "Events.txt.ABCDEF", "Events.txt.qwerty"};
        for (const QString& name : own)
            WriteBytes(folder.filePath(name), name.toUtf8() + "\r\n");
        WriteBytes(folder.filePath("Events.txt"), "2001-05-05 a\r\n");
        const QString leftover = folder.filePath(".Events.txt.dayleaf-save-AbC9eF");
        WriteBytes(leftover, "2001-05");
        QProcess window;
        Start(window, dir.path());
        // The clean-up comes before the missing notes file is created.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.filePath("Notes.txt")), 20000);
        QVERIFY(EndSession(window));
        for (const QString& name : own)
            QCOMPARE(ReadBytes(folder.filePath(name)), name.toUtf8() + "\r\n");
        QCOMPARE(ReadBytes(folder.filePath("Events.txt")), QByteArray("2001-05-05 a\r\n"));
        QVERIFY(!QFile::exists(leftover));
    }

    // A script adds an event, and a sync tool brings the notes, while the window starts in an
    // empty folder: the window found both files missing when it read the folder, and must
    // not create them over what arrived since. The moments spread over the window's start.
    void startKeepsFilesThatArriveWhileItStarts()
    {
        QElapsedTimer clock;
        qint64 startMs = 0;
        {
            QTemporaryDir dir;
            QProcess window;
            clock.start();
            Start(window, dir.path());
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("Notes.txt")), 20000);
            startMs = clock.elapsed();
            QVERIFY(EndSession(window));
        }
        constexpr int Rounds = 16;
        const QByteArray notes = "from the other machine\r\n";
        QStringList lost;
        for (int round = 0; round < Rounds; ++round) {
            QTemporaryDir dir;
            QProcess window;
            Start(window, dir.path());
            QVERIFY(window.waitForStarted());
            const qint64 delayMs = 5 + startMs * round / Rounds;
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            QProcess add;
            Start(add, dir.path(), {"add", "2026-05-01", "added by script"});
            WriteBytes(dir.filePath("notes.part"), notes);
            QCOMPARE(::rename(QFile::encodeName(dir.filePath("notes.part")).constData(),
                              QFile::encodeName(dir.filePath("Notes.txt")).constData()),
                     0);
            QVERIFY(add.waitForFinished(20000));
            QCOMPARE(add.exitCode(), 0);
            QVERIFY(EndSession(window));
            const QByteArray events = ReadBytes(dir.filePath("Events.txt"));
            if (events != "2026-05-01 added by script\r\n")
                lost << QStringLiteral("after %1 ms: Events.txt holds \"%2\"")
                            .arg(delayMs)
                            .arg(QString::fromUtf8(events));
            if (ReadBytes(dir.filePath("Notes.txt")) != notes)
                lost << QStringLiteral("after %1 ms: Notes.txt holds \"%2\"")
                            .arg(delayMs)
                            .arg(QString::fromUtf8(ReadBytes(dir.filePath("Notes.txt"))));
        }
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join(u'\n')));
    }
};

QTEST_MAIN(TestStart)
#include "tst_start.moc"

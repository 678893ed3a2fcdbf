#include "AppTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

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

    // Whether the process has a handler of its own for the signal: the window is up to the
    // point where a session end waits for its loop.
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
};

QTEST_MAIN(TestStart)
#include "tst_start.moc"

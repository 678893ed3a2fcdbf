/*
 * Starts the real program as child processes and checks how copies on one folder deal with each
 * other: a later start ends with code 0, while the copy already there keeps running and comes to
 * the front unless the start was minimised. Launch keeps the processes in FProcesses, and cleanup
 * ends them even after a failed check. Windows are observed from outside, through xdotool and
 * xwininfo. The copies of one test share a runtime directory, and their working directory says
 * which diary they belong to.
 */
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Returns standard output only. A program that cannot start gives an empty string, the same as one
// that prints nothing.
QString Run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

bool IsViewable(const QString& window)
{
    // X reports a window as viewable only when it and its ancestors are mapped, so a hidden window
    // gives false.
    return Run("xwininfo", {"-id", window}).contains("IsViewable");
}

QString ActiveWindow()
{
    // Going through a number turns empty output into "0", which can match neither a real window
    // nor the empty string MainWindow returns when it finds none.
    return QString::number(Run("xdotool", {"getactivewindow"}).trimmed().toULongLong());
}

} // namespace

// A second start on a folder hands over to the copy that runs there: the real program, under
// a real X server with a window manager and a tray host.
class TestHandover : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FRuntime;
    std::unique_ptr<QTemporaryDir> FDir;
    // Owns the processes until cleanup. Launch hands out bare pointers, which stay valid while the
    // vector grows because only the unique_ptrs move.
    std::vector<std::unique_ptr<QProcess>> FProcesses;

    QProcess* Launch(const QString& dir, const QStringList& args = {})
    {
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(dir);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Shared by the copies of one test, but kept apart from the desktop session and from other
        // tests, since init makes a new directory each time.
        env.insert("XDG_RUNTIME_DIR", FRuntime->path());
        process->setProcessEnvironment(env);
        process->start(QStringLiteral(DAYLEAF_BINARY), args);
        process->waitForStarted();
        FProcesses.push_back(std::move(process));
        return FProcesses.back().get();
    }

    // The main window of a running copy, once it exists (mapped or not), waiting up to
    // timeout ms for it.
    static QString MainWindow(QProcess* process, int timeout = 20000)
    {
        QString window;
        (void)QTest::qWaitFor(
            [&] {
                // With --all a window must match both the process and the name; otherwise either
                // would do. Only the first match is kept.
                window =
                    Run("xdotool", {"search", "--all", "--pid",
                                    QString::number(process->processId()), "--name", "^Dayleaf "})
                        .section(u'\n', 0, 0)
                        .trimmed();
                return !window.isEmpty();
            },
            timeout);
        return window;
    }

    // Started minimised and settled: its files made, only its tray icon there.
    QProcess* StartInTheTray(const QString& dir)
    {
        QProcess* process = Launch(dir, {"--minimized"});
        (void)QTest::qWaitFor([&] { return QFileInfo::exists(dir + "/Notes.txt"); }, 20000);
        // The notes file shows that the start got far enough to make its files. The pause gives a
        // window that should not open the time to show itself.
        QTest::qWait(500);
        return process;
    }

    static bool ShowsNothing(QProcess* process)
    {
        // With a timeout of 0 this looks at what is there now and does not wait for a window to
        // appear.
        const QString window = MainWindow(process, 0);
        return process->state() == QProcess::Running && (window.isEmpty() || !IsViewable(window));
    }

    static bool EndsWith(QProcess* process, int code)
    {
        // waitForFinished answers false for a process already known to have ended, so this is
        // called straight after Launch, before the event loop can notice the end.
        return process->waitForFinished(20000) && process->exitStatus() == QProcess::NormalExit &&
               process->exitCode() == code;
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet("DAYLEAF_X_MISSING"))
            QSKIP(qPrintable(qEnvironmentVariable("DAYLEAF_X_MISSING")));
    }

    void init()
    {
        FRuntime = std::make_unique<QTemporaryDir>();
        FDir = std::make_unique<QTemporaryDir>();
        QVERIFY(FRuntime->isValid() && FDir->isValid());
    }

    void cleanup()
    {
        for (auto& process : FProcesses) {
            process->terminate();
            // Also false for a process that ended earlier; kill and the second wait then do
            // nothing. The processes go before the folders they work in.
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(5000);
        }
        FProcesses.clear();
        FDir.reset();
        FRuntime.reset();
    }

    void secondStartBringsTheWindowOutOfTheTrayAndEndsWithZero()
    {
        QProcess* first = StartInTheTray(FDir->path());
        QVERIFY(ShowsNothing(first));

        QVERIFY(EndsWith(Launch(FDir->path()), 0));
        const QString window = MainWindow(first);
        QVERIFY(!window.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(IsViewable(window), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(ActiveWindow(), window, 5000);
        QCOMPARE(first->state(), QProcess::Running);
    }

    void secondStartRaisesAWindowThatIsShownBehindAnother()
    {
        const QString window = MainWindow(Launch(FDir->path()));
        QVERIFY(!window.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(IsViewable(window), 5000);
        // Another copy on another folder takes the front.
        QTemporaryDir other;
        QProcess* elsewhere = Launch(other.path());
        const QString otherWindow = MainWindow(elsewhere);
        QTRY_COMPARE_WITH_TIMEOUT(ActiveWindow(), otherWindow, 5000);

        QVERIFY(EndsWith(Launch(FDir->path()), 0));
        QTRY_COMPARE_WITH_TIMEOUT(ActiveWindow(), window, 5000);
        // Both copies use the same runtime directory, so this shows that a hand-over concerns only
        // the copy on the same folder.
        QCOMPARE(elsewhere->state(), QProcess::Running);
    }

    void minimizedSecondStartEndsWithoutShowingAnything()
    {
        QProcess* first = StartInTheTray(FDir->path());
        QVERIFY(EndsWith(Launch(FDir->path(), {"--minimized"}), 0));
        // Without the pause the check could pass before a window opened by mistake had appeared.
        QTest::qWait(500);
        QVERIFY(ShowsNothing(first));
    }

    void killedCopyNeverBlocksTheNextStart()
    {
        QProcess* first = StartInTheTray(FDir->path());
        first->kill();
        QVERIFY(first->waitForFinished(5000));
        // StartInTheTray waits for this file, so one left by the killed copy would end the wait at
        // once and prove nothing about the next.
        QVERIFY(QFile::remove(FDir->filePath("Notes.txt")));

        QProcess* next = StartInTheTray(FDir->path());
        QVERIFY(QFileInfo::exists(FDir->filePath("Notes.txt")));
        QVERIFY(ShowsNothing(next));
        // And it took over the hand-over too.
        QVERIFY(EndsWith(Launch(FDir->path()), 0));
        QTRY_VERIFY_WITH_TIMEOUT(IsViewable(MainWindow(next)), 5000);
    }

    void simultaneousStartsLeaveExactlyOneWindow()
    {
        for (int i = 0; i < 4; ++i)
            Launch(FDir->path());
        int running = 0;
        (void)QTest::qWaitFor(
            [&] {
                // Counted afresh at each look, as the processes end one by one. Of four starts,
                // one must stay and three must end with code 0.
                running = 0;
                int endedWell = 0;
                for (auto& process : FProcesses) {
                    if (process->state() != QProcess::NotRunning)
                        ++running;
                    else if (process->exitStatus() == QProcess::NormalExit &&
                             process->exitCode() == 0)
                        ++endedWell;
                }
                return running == 1 && endedWell == 3;
            },
            20000);
        QCOMPARE(running, 1);
        // Counts again after a moment, in case the remaining copy was itself about to end.
        QTest::qWait(300);
        int stillRunning = 0;
        for (auto& process : FProcesses)
            stillRunning += process->state() != QProcess::NotRunning;
        QCOMPARE(stillRunning, 1);
    }
};

// The windows belong to the child processes, so the test itself needs no GUI application.
QTEST_GUILESS_MAIN(TestHandover)
#include "tst_handover.moc"

/*
 * Runs the helper as a child process under a time limit and gathers how it ended and what it
 * printed into one result, so a crash or hang there leaves the test running.
 */
#include "DamageSupport.h"

#include <QProcess>
#include <QTest>

THelperRun RunHelper(const QString& dir, const QStringList& args, int timeoutMs,
                     const QStringList& env)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the first '=' splits: "A=b=c" sets A to "b=c", replacing an inherited A.
    for (const QString& setting : env)
        environment.insert(setting.section(QLatin1Char('='), 0, 0),
                           setting.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(environment);
    p.start(QStringLiteral(DAMAGE_HELPER), args);
    THelperRun run;
    if (!p.waitForStarted()) {
        qWarning("damage_helper did not start: %s", qPrintable(p.errorString()));
        return run;
    }
    run.Finished = p.waitForFinished(timeoutMs);
    if (!run.Finished) {
        p.kill();
        p.waitForFinished();
    }
    // A helper killed above also reports CrashExit, so Finished keeps a hang from counting as a
    // crash.
    run.Crashed = run.Finished && p.exitStatus() == QProcess::CrashExit;
    run.ExitCode = p.exitCode();
    run.Out = p.readAllStandardOutput().trimmed();
    run.Err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return run;
}

#include "DamageSupport.h"

#include "Events.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

THelperRun RunHelper(const QString& dir, const QStringList& args, int timeoutMs,
                     const QStringList& env)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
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
    run.Crashed = run.Finished && p.exitStatus() == QProcess::CrashExit;
    run.ExitCode = p.exitCode();
    run.Out = p.readAllStandardOutput().trimmed();
    run.Err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return run;
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QStringList DirEntries(const QString& dir)
{
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

namespace {

QByteArray Format(const char* format, auto... args)
{
    return QString::asprintf(format, args...).toLatin1();
}

} // namespace

QByteArray MakeEventsFile(qsizetype approxBytes, int seed)
{
    QByteArray raw;
    for (int i = 0; raw.size() < approxBytes; ++i) {
        const int year = 1990 + (i * 7 + seed) % 40;
        const int month = 1 + (i + seed) % 12;
        const int day = 1 + (i * 3 + seed) % 28;
        raw += Format("%04d-%02d-%02d Event %d of run %d: some text to fill\r\n", year, month, day,
                      i, seed);
        if (i % 50 == 0)
            raw += Format("     %02d-%02d *Yearly %d/%d\r\n", month, day, i, seed);
    }
    // Through the store, so the bytes are exactly what a save of them writes.
    TEvents store;
    store.LoadFromBytes(raw);
    return store.SaveToBytes();
}

QByteArray MakeNotesFile(qsizetype approxBytes, int seed)
{
    QByteArray text;
    for (int i = 0; text.size() < approxBytes; ++i)
        text += Format("Note %d of run %d: call back, buy milk, fix the gate\r\n", i, seed);
    return text;
}

// A returned save survives a power cut: the new bytes reach the disk before they replace the
// old file, and the directory entry reaches it after. The order of the system calls of a real
// save is read from strace.
#include "DamageSupport.h"
#include "StrayTemporaries.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One traced system call, reduced to what the order check needs. A call with no readable result
// keeps the defaults: Ok true and Written 0.
struct TCall
{
    QString Name;
    QString Fd;   // first argument as strace -y shows it: number<path>
    QString Dest; // for rename and link calls: the destination name
    qint64 Written = 0;
    bool Ok = true;
};

// Turns the strace log into calls in log order, so an index in the list serves as a point in time.
// Lines of another shape, such as signal and exit notes, drop out. When strace splits a call in
// two, the first half is kept for its place and descriptor, and the "resumed" half is skipped so
// the call is not listed twice.
QList<TCall> ReadTrace(const QString& path)
{
    // 1234  name(args) = result
    static const QRegularExpression line(QStringLiteral("^\\d+\\s+(\\w+)\\((.*)$"));
    static const QRegularExpression result(QStringLiteral("\\)\\s+=\\s+(-?\\d+)"));
    // Anchored at the start, so a call whose first argument is a quoted name or AT_FDCWD gets an
    // empty Fd.
    static const QRegularExpression fd(QStringLiteral("^\\d+(<[^>]*>)?"));
    static const QRegularExpression quoted(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    QList<TCall> calls;
    const QList<QByteArray> lines = ReadBytes(path).split('\n');
    for (const QByteArray& raw : lines) {
        const QString text = QString::fromUtf8(raw);
        const auto m = line.match(text);
        if (!m.hasMatch() || text.contains(QLatin1String("resumed>")))
            continue;
        TCall call;
        call.Name = m.captured(1);
        const QString args = m.captured(2);
        call.Fd = fd.match(args).captured(0);
        const auto r = result.match(args);
        if (r.hasMatch()) {
            call.Ok = !r.captured(1).startsWith(QLatin1Char('-'));
            if (call.Name.startsWith(QLatin1String("write")) ||
                call.Name.startsWith(QLatin1String("pwrite")))
                call.Written = r.captured(1).toLongLong();
        }
        // The last quoted string is the destination in the plain forms as well as in the forms
        // with directory descriptors. Cutting it to the file name makes relative and absolute
        // names compare alike.
        if (call.Name.startsWith(QLatin1String("rename")) || call.Name == "linkat" ||
            call.Name == "link") {
            QStringList names;
            for (auto it = quoted.globalMatch(args); it.hasNext();)
                names << it.next().captured(1);
            if (!names.isEmpty())
                call.Dest = QFileInfo(names.last()).fileName();
        }
        calls << call;
    }
    return calls;
}

// fdatasync counts too: it writes the data and the metadata needed to read it back, such as the
// new size.
bool IsFlush(const TCall& c)
{
    return c.Name == "fsync" || c.Name == "fdatasync";
}

// The path part of "3</some/path>".
QString FdPath(const QString& fd)
{
    // "3</d/Events.txt>" gives "/d/Events.txt"; a bare "3" has no bracket and gives an empty
    // string.
    const qsizetype open = fd.indexOf(QLatin1Char('<'));
    const qsizetype close = fd.lastIndexOf(QLatin1Char('>'));
    return open < 0 || close < open ? QString() : fd.mid(open + 1, close - open - 1);
}

} // namespace

class SaveOrderTest : public QObject
{
    Q_OBJECT

private slots:
    void saveFlushesFileThenReplacesThenFlushesDirectory_data();
    void saveFlushesFileThenReplacesThenFlushesDirectory();
};

void SaveOrderTest::saveFlushesFileThenReplacesThenFlushesDirectory_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QByteArray>("newBytes");

    // Both kinds are saved with and without an old file: a first save replaces nothing, yet its
    // directory entry must reach the disk just the same.
    const QByteArray events = MakeEventsFile(200000, 3);
    const QByteArray notes = MakeNotesFile(200000, 3);
    QTest::newRow("events, replacing") << "events"
                                       << "Events.txt" << true << events;
    QTest::newRow("events, first save") << "events"
                                        << "Events.txt" << false << events;
    QTest::newRow("notes, replacing") << "notes"
                                      << "Notes.txt" << true << notes;
    QTest::newRow("notes, first save") << "notes"
                                       << "Notes.txt" << false << notes;
}

void SaveOrderTest::saveFlushesFileThenReplacesThenFlushesDirectory()
{
    QFETCH(QString, kind);
    QFETCH(QString, fileName);
    QFETCH(bool, fileExists);
    QFETCH(QByteArray, newBytes);

    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is not installed (scripts/install-deps installs it)");

    // The input and the trace live in a second directory, so the one being saved into holds just
    // what the save itself puts there.
    QTemporaryDir dir;
    QTemporaryDir inputs;
    QVERIFY(dir.isValid() && inputs.isValid());
    // strace shows paths with links resolved. Without the canonical form, a temporary directory
    // reached through a link would not match when the directory flush is looked for.
    const QString dirPath = QFileInfo(dir.path()).canonicalFilePath();
    WriteBytes(inputs.filePath("new.in"), newBytes);
    if (fileExists)
        WriteBytes(dir.filePath(fileName), "old\r\n");

    const QString log = inputs.filePath("trace");
    QProcess p;
    p.setWorkingDirectory(dirPath);
    // The leak checker of a sanitized helper cannot run under a tracer.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Added at the end because a later option overrides an earlier one.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
    p.setProcessEnvironment(env);
    // With -f and -o strace starts each line with the process id, which ReadTrace requires, and -y
    // adds the path to the descriptor. The helper gets the file name relative to its working
    // directory.
    p.start(strace,
            {"-f", "-y", "-o", log, "-e",
             "trace=openat,write,pwrite64,writev,fsync,fdatasync,sync_file_range,"
             "rename,renameat,renameat2,link,linkat,close",
             QStringLiteral(DAMAGE_HELPER), "save", kind, fileName, inputs.filePath("new.in")});
    QVERIFY(p.waitForFinished(120000));
    // strace passes on the exit code of the program it ran, so a failure counts as the helper's
    // own once a log exists.
    if (p.exitCode() != 0 && !QFile::exists(log))
        QSKIP("strace cannot trace here (no ptrace rights)");
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(ReadBytes(dir.filePath(fileName)), newBytes);

    const QList<TCall> calls = ReadTrace(log);
    // The file that received the new bytes: the one written most.
    QHash<QString, qint64> written;
    // Summed by number and path together, so a descriptor number used again for another file
    // starts a new sum.
    for (const TCall& c : calls)
        written[c.Fd] += c.Written;
    QString dataFd;
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        if (dataFd.isEmpty() || it.value() > written[dataFd])
            dataFd = it.key();
    // The new text must go through one descriptor exactly once; a second pass or a split over two
    // files changes the sum.
    QCOMPARE(written.value(dataFd), qint64(newBytes.size()));
    QVERIFY2(FdPath(dataFd) != QDir(dirPath).filePath(fileName),
             "the new bytes were written straight into the old file");

    // Any name the new file had before it replaced the old one is one the start-up clean-up
    // takes for a leftover, and no user would choose.
    for (const TCall& c : calls) {
        if (!c.Dest.isEmpty() && c.Dest != fileName)
            QVERIFY2(IsStrayTemporaryName(QFile::encodeName(c.Dest), QFile::encodeName(fileName)),
                     qPrintable(c.Name + " names the new file " + c.Dest));
    }

    // Each index is -1 until its step is seen. A good trace might have writes at 4 and 5, the file
    // flush at 6, the rename at 7 and the directory flush at 8. Just the first flush after a write
    // is noted, so a write that follows it fails the check even if another flush comes later.
    qsizetype lastWrite = -1, flush = -1, replace = -1, dirFlush = -1;
    for (qsizetype i = 0; i < calls.size(); ++i) {
        const TCall& c = calls[i];
        if (c.Fd == dataFd && c.Written > 0)
            lastWrite = i;
        else if (IsFlush(c) && c.Fd == dataFd && flush < 0 && lastWrite >= 0)
            flush = i;
        else if (c.Ok && c.Dest == fileName && replace < 0)
            replace = i;
        else if (IsFlush(c) && replace >= 0 && dirFlush < 0 && FdPath(c.Fd) == dirPath)
            dirFlush = i;
    }
    // A missing step stays at -1 and cannot be greater than the one before it, so these three
    // comparisons also prove that the steps took place.
    QVERIFY2(flush > lastWrite, "the new file is not flushed after its last write");
    QVERIFY2(replace > flush, "the old file is replaced before the new bytes are flushed");
    QVERIFY2(dirFlush > replace,
             "the directory is not flushed after the replacement: a power cut can lose the "
             "save");
}

QTEST_GUILESS_MAIN(SaveOrderTest)
#include "SaveOrderTest.moc"

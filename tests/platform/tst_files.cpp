#include "Exceptions.h"
#include "Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray Contents(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void Put(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Runs the check in a forked child and returns its exit code (0 = passed). Limits and user
// changes stay in the child.
int InChild(const std::function<int()>& check)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(check());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

template <class Error>
int Raises(const std::function<void()>& action, const QString& message)
{
    try {
        action();
    } catch (const Error& error) {
        return error.Message() == message ? 0 : 2;
    } catch (...) {
        return 3;
    }
    return 1;
}

} // namespace

class TestFiles : public QObject
{
    Q_OBJECT

private slots:
    void readRefusesWhatIsNotAReadableFile_data();
    void readRefusesWhatIsNotAReadableFile();
    void unreadableFileIsRefusedEvenForRoot();
    void writeRefusesBeforeTouchingAnything_data();
    void writeRefusesBeforeTouchingAnything();
    void fullDiskKeepsOldFile();
    void uncommittedWriteKeepsOldFile();
    void writeGoesThroughSymbolicLink();
    void writeKeepsPermissions();
    void largeWriteArrivesWhole();
};

void TestFiles::readRefusesWhatIsNotAReadableFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("directory") << "directory";
    QTest::newRow("FIFO without writer") << "fifo";
    QTest::newRow("dangling link") << "dangling";
}

void TestFiles::readRefusesWhatIsNotAReadableFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    if (kind == "directory")
        QVERIFY(QDir(dir.path()).mkdir("Events.txt"));
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0644), 0);
    else if (kind == "dangling")
        QVERIFY(QFile::link(dir.filePath("nowhere"), name));
    QCOMPARE(Raises<EFOpenError>([&] { ReadWholeFile(name); }, "Cannot open file " + name), 0);
}

// Root passes every permission check, so the reader drops to an unprivileged user.
void TestFiles::unreadableFileIsRefusedEvenForRoot()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Notes.txt");
    Put(name, "secret");
    QVERIFY(QFile::setPermissions(name, QFileDevice::WriteOwner));
    const int result = InChild([&] {
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
            if (!nobody || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
                return 10;
        }
        return Raises<EFOpenError>([&] { ReadWholeFile(name); }, "Cannot open file " + name);
    });
    QCOMPARE(result, 0);
}

void TestFiles::writeRefusesBeforeTouchingAnything_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("all write bits clear") << "readonly";
    QTest::newRow("directory in its place") << "directory";
    QTest::newRow("link to a read-only file") << "link-readonly";
    QTest::newRow("FIFO in its place") << "fifo";
}

void TestFiles::writeRefusesBeforeTouchingAnything()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    QString checked = name;
    if (kind == "readonly") {
        Put(name, "old\r\n");
        QVERIFY(QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    } else if (kind == "directory") {
        QVERIFY(QDir(dir.path()).mkdir("Events.txt"));
    } else if (kind == "link-readonly") {
        checked = dir.filePath("target.txt");
        Put(checked, "old\r\n");
        QVERIFY(QFile::setPermissions(checked, QFileDevice::ReadOwner));
        QVERIFY(QFile::link(checked, name));
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0644), 0);
    }
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
    QCOMPARE(Raises<EFCreateError>([&] { WriteWholeFile(name, "new\r\n"); },
                                   "Cannot create file " + name),
             0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
    if (kind == "readonly" || kind == "link-readonly")
        QCOMPARE(Contents(checked), QByteArray("old\r\n"));
}

// A file size limit makes the write fail part-way, as a full disk does.
void TestFiles::fullDiskKeepsOldFile()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    Put(name, "old\r\n");
    const QByteArray big(3 << 20, 'x');
    const int result = InChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100000, 100000};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 10;
        return Raises<EWriteError>(
            [&] {
                TSafeWriter writer(name);
                for (int i = 0; i < 3; ++i)
                    writer.Write(big);
                writer.Commit();
            },
            "Stream write error");
    });
    QCOMPARE(result, 0);
    QCOMPARE(Contents(name), QByteArray("old\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Events.txt"});
}

void TestFiles::uncommittedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    Put(name, "old\r\n");
    {
        TSafeWriter writer(name);
        writer.Write("new\r\n");
    }
    QCOMPARE(Contents(name), QByteArray("old\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Events.txt"});
}

void TestFiles::writeGoesThroughSymbolicLink()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("data"));
    const QString target = dir.filePath("data/real.txt");
    const QString name = dir.filePath("Events.txt");
    Put(target, "old\r\n");
    QVERIFY(QFile::link("data/real.txt", name));
    WriteWholeFile(name, "new\r\n");
    QVERIFY(QFileInfo(name).isSymLink());
    QCOMPARE(Contents(target), QByteArray("new\r\n"));
    // A dangling link gets its target created.
    QVERIFY(QFile::remove(target));
    WriteWholeFile(name, "again\r\n");
    QVERIFY(QFileInfo(name).isSymLink());
    QCOMPARE(Contents(target), QByteArray("again\r\n"));
}

void TestFiles::writeKeepsPermissions()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Notes.txt");
    WriteWholeFile(name, "a");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(name).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0666 & ~mask);
    QCOMPARE(::chmod(QFile::encodeName(name).constData(), 0604), 0);
    WriteWholeFile(name, "b");
    QCOMPARE(::stat(QFile::encodeName(name).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0604));
    QCOMPARE(Contents(name), QByteArray("b"));
}

void TestFiles::largeWriteArrivesWhole()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    QByteArray expected;
    TSafeWriter writer(name);
    for (int i = 0; i < 200000; ++i) {
        const QByteArray line = QByteArray::number(i) + "\r\n";
        writer.Write(line);
        expected += line;
    }
    writer.Write(QByteArray(3 << 20, 'z'));
    expected += QByteArray(3 << 20, 'z');
    writer.Commit();
    QCOMPARE(ReadWholeFile(name), expected);
}

QTEST_APPLESS_MAIN(TestFiles)
#include "tst_files.moc"

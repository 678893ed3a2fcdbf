#include "Rescue.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

// Runs the check in a forked child, as nobody when we are root (permission bits mean nothing
// to root), and returns its exit code (0 = passed).
int AsOrdinaryUser(const std::function<int()>& check)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(90);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

bool GiveToNobody(const QString& path)
{
    return ::geteuid() != 0 || ::chown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0;
}

const QDateTime kWhen(QDate(2026, 12, 16), QTime(15, 30));

} // namespace

// Where the rescue file of a session end goes, and who may read it.
class TestRescue : public QObject
{
    Q_OBJECT

private slots:
    // The rescue file has no original to take its permissions from: it is the user's alone,
    // and a second one in the same minute takes the next name.
    void rescueFileIsPrivateAndNeverReplacesAnother()
    {
        QTemporaryDir dir;
        const QString start = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        const mode_t mask = ::umask(022);
        const QString first = WriteRescueFile("one", kWhen);
        const QString second = WriteRescueFile("two", kWhen);
        ::umask(mask);
        QDir::setCurrent(start);
        QCOMPARE(first, dir.filePath("Dayleaf (rescue 2026-12-16 1530).txt"));
        QCOMPARE(second, dir.filePath("Dayleaf (rescue 2026-12-16 1530, 2).txt"));
        QCOMPARE(ReadBytes(first), QByteArray("one"));
        QCOMPARE(ReadBytes(second), QByteArray("two"));
        for (const QString& name : {first, second}) {
            struct stat st
            {
            };
            QCOMPARE(::stat(QFile::encodeName(name).constData(), &st), 0);
            QCOMPARE(st.st_mode & 07777, mode_t(0600));
        }
    }

    // Another user's link at the state folder's name would take the text to a folder of
    // theirs: no rescue file rather than one there.
    void stateFolderThatIsALinkTakesNoRescueFile()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("diary"));
        QVERIFY(QDir(dir.path()).mkpath("state"));
        QVERIFY(QDir(dir.path()).mkpath("theirs"));
        QVERIFY(QFile::link(dir.filePath("theirs"), dir.filePath("state/dayleaf")));
        for (const char* name : {"", "diary", "state", "theirs"})
            QVERIFY(GiveToNobody(dir.filePath(name)));
        ::lchown(QFile::encodeName(dir.filePath("state/dayleaf")).constData(), kNobody, kNobody);
        QVERIFY(QFile::setPermissions(dir.filePath("diary"),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const int result = AsOrdinaryUser([&] {
            if (!QDir::setCurrent(dir.filePath("diary")))
                return 10;
            qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath("state")));
            if (!WriteRescueFile("text", kWhen).isEmpty())
                return 11;
            return QDir(dir.filePath("theirs")).isEmpty() ? 0 : 12;
        });
        QCOMPARE(result, 0);
    }
};

QTEST_GUILESS_MAIN(TestRescue)
#include "tst_rescue.moc"

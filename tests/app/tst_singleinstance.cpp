#include "SingleInstance.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// One window per diary folder: which later starts count as the same folder.
class TestSingleInstance : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FRuntime;
    std::unique_ptr<QTemporaryDir> FRoot;

private slots:
    void init()
    {
        // A private runtime folder of the test's own, as the session gives one.
        FRuntime = std::make_unique<QTemporaryDir>();
        FRoot = std::make_unique<QTemporaryDir>();
        QVERIFY(FRuntime->isValid() && FRoot->isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(FRuntime->path()));
        QVERIFY(QDir(FRoot->path()).mkdir("diary"));
    }

    void cleanup()
    {
        FRoot.reset();
        FRuntime.reset();
    }

    void laterStartOnTheSameFolderIsHandedOver_data()
    {
        QTest::addColumn<QString>("second");
        QTest::newRow("same path") << "diary";
        QTest::newRow("through a link") << "link";
        QTest::newRow("path with dots") << "diary/../diary/.";
    }
    void laterStartOnTheSameFolderIsHandedOver()
    {
        QFETCH(QString, second);
        const QString diary = FRoot->filePath("diary");
        QVERIFY(QFile::link(diary, FRoot->filePath("link")));
        TSingleInstance first(diary);
        QCOMPARE(first.Claim(false), TSingleInstance::TClaim::First);
        // Without showing, a running copy is only found, not asked.
        TSingleInstance later(FRoot->filePath(second));
        QCOMPARE(later.LockPath(), first.LockPath());
        QCOMPARE(later.Claim(false), TSingleInstance::TClaim::HandedOver);
    }

    // The first copy serves the deleted folder, whose files are gone with it; a start on the
    // new folder under the same path is a diary of its own.
    void folderDeletedAndMadeAgainIsNotTheRunningCopys()
    {
        const QString diary = FRoot->filePath("diary");
        WriteBytes(diary + "/Events.txt", "2001-05-05 old\r\n");
        TSingleInstance first(diary);
        QCOMPARE(first.Claim(false), TSingleInstance::TClaim::First);
        QVERIFY(QDir(diary).removeRecursively());
        QVERIFY(QDir(FRoot->path()).mkdir("diary"));
        TSingleInstance later(diary);
        QVERIFY(later.LockPath() != first.LockPath());
        QCOMPARE(later.Claim(false), TSingleInstance::TClaim::First);
        // And a third start on the new folder finds the second.
        TSingleInstance third(diary);
        QCOMPARE(third.Claim(false), TSingleInstance::TClaim::HandedOver);
    }

    // Without XDG_RUNTIME_DIR the lock lies in /tmp/dayleaf-UID; another user who made that
    // folder first must not leave this user's windows unguarded. Run as daemon, with the
    // folder nobody's, since root passes every check.
    void tmpFolderOfAnotherUserGivesWayToTheStateFolder()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to act as two users");
        const uid_t daemon = 1, nobody = 65534;
        const QByteArray planted = "/tmp/dayleaf-" + QByteArray::number(daemon);
        struct stat st
        {
        };
        const bool made = ::lstat(planted.constData(), &st) != 0;
        if (made) {
            QCOMPARE(::mkdir(planted.constData(), 0777), 0);
            QCOMPARE(::chown(planted.constData(), nobody, nobody), 0);
            QCOMPARE(::chmod(planted.constData(), 0777), 0);
        } else if (st.st_uid == daemon) {
            QSKIP("daemon has its own /tmp folder here");
        }
        QTemporaryDir state;
        QCOMPARE(::chmod(QFile::encodeName(FRoot->path()).constData(), 0755), 0);
        QCOMPARE(::chown(QFile::encodeName(state.path()).constData(), daemon, daemon), 0);
        const QString diary = FRoot->filePath("diary");
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(daemon) != 0 || ::setuid(daemon) != 0)
                ::_exit(10);
            qunsetenv("XDG_RUNTIME_DIR");
            qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
            TSingleInstance first(diary);
            TSingleInstance later(diary);
            if (!first.LockPath().startsWith(state.path() + "/dayleaf/"))
                ::_exit(11);
            if (first.Claim(false) != TSingleInstance::TClaim::First)
                ::_exit(12);
            ::_exit(later.Claim(false) == TSingleInstance::TClaim::HandedOver ? 0 : 13);
        }
        int status = -1;
        ::waitpid(pid, &status, 0);
        if (made)
            ::rmdir(planted.constData());
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"

/*
 * Checks MakeFolders, which creates the missing folders of a path with a given mode, and
 * StateFolder, which finds or makes the program's folder under XDG_STATE_HOME or tells why it
 * refuses it. Every test that calls StateFolder first sets that variable to suit, as the
 * environment outlasts a single test. Where modes are compared, the umask is fixed at 022 during
 * the call, so the results do not depend on the user's settings.
 */
#include "Folders.h"
#include "StateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Looks at a link itself, not its target. For a missing path the struct stays zeroed and the
// result is 0, which matches none of the expected modes.
mode_t ModeOf(const QString& path)
{
    struct stat st
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

} // namespace

// The state folder keeps what only this user may see or change.
class TestStateFolder : public QObject
{
    Q_OBJECT

private slots:
    void foldersAreMadeOnTheWayWithTheirMode_data()
    {
        QTest::addColumn<QString>("there"); // made before, "file:" a file
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("made");
        QTest::addColumn<int>("error");
        QTest::newRow("all missing, private") << ""
                                              << "a/b/c" << 0700 << true << 0;
        // The umask still applies: 0777 under 022 gives 0755.
        QTest::newRow("all missing, open") << ""
                                           << "a/b" << 0777 << true << 0;
        QTest::newRow("parent there") << "a"
                                      << "a/b" << 0700 << true << 0;
        // Nothing to make is a success too.
        QTest::newRow("all there") << "a/b"
                                   << "a/b" << 0700 << true << 0;
        QTest::newRow("trailing slash") << ""
                                        << "a/b/" << 0700 << true << 0;
        QTest::newRow("a file on the way") << "file:a"
                                           << "a/b" << 0700 << false << ENOTDIR;
        // The chdir or open after it tells.
        QTest::newRow("a file at the end") << "file:a"
                                           << "a" << 0700 << true << 0;
    }

    void foldersAreMadeOnTheWayWithTheirMode()
    {
        QFETCH(QString, there);
        QFETCH(QString, folder);
        QFETCH(int, mode);
        QFETCH(bool, made);
        QFETCH(int, error);
        QTemporaryDir dir;
        if (there.startsWith("file:")) {
            QFile file(dir.filePath(there.mid(5)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (!there.isEmpty()) {
            QVERIFY(QDir(dir.path()).mkpath(there));
        }
        const mode_t old = ::umask(022);
        // Cleared before and read straight after the call, so that neither an older error nor one
        // from a later call is taken for its own.
        errno = 0;
        const bool result =
            MakeFolders(QFile::encodeName(dir.filePath(folder)).toStdString(), unsigned(mode));
        const int why = errno;
        ::umask(old);
        QCOMPARE(result, made);
        if (!made) {
            QCOMPARE(why, error);
            return;
        }
        // Only when nothing stood there before did MakeFolders create every part; folders from
        // mkpath have modes of their own.
        if (there.isEmpty()) {
            // Walks up from the deepest folder: "a/b/c", "a/b", "a", then "." ends it. cleanPath
            // first removes a trailing slash.
            for (QString part = QDir::cleanPath(folder); !part.isEmpty() && part != ".";
                 part = QFileInfo(part).path())
                QCOMPARE(ModeOf(dir.filePath(part)), mode_t(mode & ~022));
        }
    }

    void missingFolderIsMadePrivate()
    {
        QTemporaryDir dir;
        const mode_t old = ::umask(022);
        qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath("state")));
        QString why;
        const QString folder = StateFolder(&why);
        ::umask(old);
        QCOMPARE(folder, dir.filePath("state/dayleaf"));
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QCOMPARE(ModeOf(folder), mode_t(0700));
        // The missing parent is made as private as the folder itself, not with the usual 0755.
        QCOMPARE(ModeOf(dir.filePath("state")), mode_t(0700));
        // Found again as it is.
        QCOMPARE(StateFolder(), folder);
    }

    void relativeStateHomeFallsBackToHome()
    {
        QTemporaryDir dir;
        // Moved into the temporary folder so that the fallback does not touch the user's real
        // home.
        qputenv("HOME", QFile::encodeName(dir.path()));
        qputenv("XDG_STATE_HOME", "relative/state");
        QCOMPARE(StateFolder(), dir.filePath(".local/state/dayleaf"));
    }

    void folderThatIsNotPrivatelyOursIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // The reasons are the exact ends of the message StateFolder gives, so a change of wording
        // there has to be made here as well.
        QTest::newRow("link to a folder") << "link"
                                          << "it is a symbolic link";
        QTest::newRow("another user's") << "other"
                                        << "it belongs to another user (uid 65534)";
        QTest::newRow("group-writable") << "group"
                                        << "others may write to it";
        QTest::newRow("a file") << "file"
                                << "it is not a folder";
    }

    // Root owns its test folders, so "another user's" needs no switch of users here.
    void folderThatIsNotPrivatelyOursIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString folder = dir.filePath("dayleaf");
        const QByteArray path = QFile::encodeName(folder);
        if (kind == "link") {
            // The target is an ordinary folder, which leaves the link itself as the reason to
            // refuse.
            QVERIFY(QDir(dir.path()).mkdir("elsewhere"));
            QVERIFY(QFile::link(dir.filePath("elsewhere"), folder));
        } else if (kind == "file") {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            // Private at first, so that the one change made next is the only thing wrong. The
            // group case needs chmod because a umask of 022 would cut a mkdir with 0770 down to
            // 0750.
            QCOMPARE(::mkdir(path.constData(), 0700), 0);
            if (kind == "group")
                QCOMPARE(::chmod(path.constData(), 0770), 0);
            else
                QCOMPARE(::chown(path.constData(), ::geteuid() == 0 ? 65534 : 0, 0), 0);
        }
        // The parent is the state home, so the "dayleaf" prepared above is the very folder
        // StateFolder comes upon.
        qputenv("XDG_STATE_HOME", QFile::encodeName(dir.path()));
        QString why;
        // A refusal returns an empty name; the caller learns the cause only through why.
        QCOMPARE(StateFolder(&why), QString());
        QCOMPARE(why, QStringLiteral("The folder %1 is not used: %2").arg(folder, reason));
    }
};

QTEST_APPLESS_MAIN(TestStateFolder)
#include "tst_statefolder.moc"

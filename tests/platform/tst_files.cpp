/*
 * Exercises reading, safe writing and change detection of files on a real file system, each test
 * in a temporary folder of its own. A test sets up a name as a file, link, FIFO or folder with
 * chosen owners and modes, runs the operation, then checks the error, the bytes and what else is
 * left in the folder. Steps that need an unprivileged user or a size limit run in a forked child,
 * which reports through its exit code. The order matters there: owners and modes are set while the
 * process still has the rights to do so, and the parent examines the result after the child has
 * ended. The last test works on stamps made by hand instead of files.
 */
#include "Exceptions.h"
#include "FileStamp.h"
#include "Files.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the check in a forked child and returns its exit code (0 = passed). Limits and user
// changes stay in the child.
int InChild(const std::function<int()>& check)
{
    // The child has its own copy of the test's state, so a QCOMPARE in it would not reach the
    // parent; the check answers with a number instead. It leaves by _exit, which runs no
    // destructors, or the child's copy of QTemporaryDir would delete the folder the parent still
    // uses. The check must return rather than throw, since an exception would carry the child past
    // _exit.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(check());
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal gives 100 plus the signal number, 111 for signal 11, so a crash
    // is not taken for a pass.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Returns 0 when the action throws Error with exactly this message, 1 when it throws nothing, 2
// for another message and 3 for another exception. A class derived from Error also counts as
// Error. The result is a number so that a forked child can use it as its exit code.
template <class Error> int Raises(const std::function<void()>& action, const QString& message)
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

// Permission bits mean nothing to root: a child of root's becomes nobody, after the files
// have been given to nobody.
constexpr uid_t kNobody = 65534;

// Does nothing and reports success unless we are root, as the child then stays the user who
// already owns the files. chown follows a symbolic link, so a link itself needs lchown.
bool OwnToChild(const QString& name)
{
    return ::geteuid() != 0 || ::chown(QFile::encodeName(name).constData(), kNobody, kNobody) == 0;
}

bool BecomeOrdinaryUser()
{
    // The order is fixed: once setuid has given up root, the process may no longer change its
    // groups. && stops at the first step that fails, and the caller must then not go on with the
    // test.
    return ::geteuid() != 0 ||
           (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
}

// Follows symbolic links. The result of stat is not checked: the struct starts out as zeros, and
// that is what a caller gets when the name cannot be examined.
struct stat StatOf(const QString& name)
{
    struct stat st
    {
    };
    ::stat(QFile::encodeName(name).constData(), &st);
    return st;
}

} // namespace

// Some cases need several users and are skipped unless the tests run as root.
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
    void linkInASharedFolderIsFollowedOnlyWhenOursOrTheFolderOwners_data();
    void linkInASharedFolderIsFollowedOnlyWhenOursOrTheFolderOwners();
    void writeKeepsPermissions();
    void writeInPlaceWhereTheFileCannotBeReplaced_data();
    void writeInPlaceWhereTheFileCannotBeReplaced();
    void largeWriteArrivesWhole();
    void mayWriteOnlyARegularFileWithAWriteBitThatWeMayWrite_data();
    void mayWriteOnlyARegularFileWithAWriteBitThatWeMayWrite();
    void changeSinceTheBaseIsTheStampOrWhileItIsFreshTheBytes_data();
    void changeSinceTheBaseIsTheStampOrWhileItIsFreshTheBytes();
};

void TestFiles::readRefusesWhatIsNotAReadableFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("directory") << "directory";
    // Opening a FIFO for reading normally blocks until a writer comes. The reader has to refuse it
    // instead of waiting.
    QTest::newRow("FIFO without writer") << "fifo";
    QTest::newRow("dangling link") << "dangling";
}

void TestFiles::readRefusesWhatIsNotAReadableFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    // The name is left absent for the row "missing", which has no branch below.
    const QString name = dir.filePath("Events.txt");
    if (kind == "directory")
        QVERIFY(QDir(dir.path()).mkdir("Events.txt"));
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0644), 0);
    else if (kind == "dangling")
        QVERIFY(QFile::link(dir.filePath("nowhere"), name));
    // The message carries the name that was asked for, also when that name is a link whose target
    // is missing.
    QCOMPARE(Raises<EFOpenError>([&] { ReadWholeFile(name); }, "Cannot open file " + name), 0);
}

// Root passes every permission check, so the reader drops to an unprivileged user.
void TestFiles::unreadableFileIsRefusedEvenForRoot()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Notes.txt");
    WriteBytes(name, "secret");
    // Leaves the owner the write bit and nobody a read bit, so the file exists and the refusal
    // comes from the permissions alone.
    QVERIFY(QFile::setPermissions(name, QFileDevice::WriteOwner));
    const int result = InChild([&] {
        if (::geteuid() == 0) {
            // QTemporaryDir makes its folder for the owner alone. It is opened to others before
            // the user change, because otherwise nobody would be stopped at the folder and the
            // file's own mode would not be tested. The group goes first, while the process is
            // still root; exit code 10 means the switch failed.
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
    // The file whose bytes must survive: the name itself, or the target when the name is a link.
    QString checked = name;
    if (kind == "readonly") {
        WriteBytes(name, "old\r\n");
        // Root could write to this file regardless of its mode. For root the refusal must
        // therefore come from looking at the write bits, not from a failed open.
        QVERIFY(QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    } else if (kind == "directory") {
        QVERIFY(QDir(dir.path()).mkdir("Events.txt"));
    } else if (kind == "link-readonly") {
        checked = dir.filePath("target.txt");
        WriteBytes(checked, "old\r\n");
        QVERIFY(QFile::setPermissions(checked, QFileDevice::ReadOwner));
        QVERIFY(QFile::link(checked, name));
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0644), 0);
    }
    // Taken after the set-up and with hidden entries, so that a temporary file left behind by the
    // refused save would show as a difference.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
    QCOMPARE(Raises<EFCreateError>([&] { WriteWholeFile(name, "new\r\n"); },
                                   "Cannot create file " + name),
             0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
    // The other two kinds have no old bytes to compare, and reading the FIFO could block.
    if (kind == "readonly" || kind == "link-readonly")
        QCOMPARE(ReadBytes(checked), QByteArray("old\r\n"));
}

// A file size limit makes the write fail part-way, as a full disk does.
void TestFiles::fullDiskKeepsOldFile()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    WriteBytes(name, "old\r\n");
    // 3 << 20 is 3,145,728 bytes, far above the limit of 100,000 set below, so not even one of the
    // three blocks fits.
    const QByteArray big(3 << 20, 'x');
    const int result = InChild([&] {
        // By default SIGXFSZ kills the process when a write passes the limit. Ignored, it lets the
        // write fail with an error that the writer can turn into an exception.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100000, 100000};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 10;
        return Raises<EWriteError>(
            [&] {
                // The writer lives inside the action, so the exception destroys it before Raises
                // returns. Its clean-up has to happen there, because the child's _exit would skip
                // it.
                TSafeWriter writer(name);
                for (int i = 0; i < 3; ++i)
                    writer.Write(big);
                writer.Commit();
            },
            "Stream write error");
    });
    QCOMPARE(result, 0);
    QCOMPARE(ReadBytes(name), QByteArray("old\r\n"));
    // The unfinished new text must be gone too, hidden files included.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Events.txt"});
}

void TestFiles::uncommittedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    WriteBytes(name, "old\r\n");
    {
        // The block ends without Commit, so the destructor has to discard what was written and
        // leave the old file as it was.
        TSafeWriter writer(name);
        writer.Write("new\r\n");
    }
    QCOMPARE(ReadBytes(name), QByteArray("old\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Events.txt"});
}

void TestFiles::writeGoesThroughSymbolicLink()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("data"));
    const QString target = dir.filePath("data/real.txt");
    const QString name = dir.filePath("Events.txt");
    WriteBytes(target, "old\r\n");
    // The link text is relative and counts from the folder of the link, not from the working
    // directory of the process. A writer that resolves links itself has to join the two.
    QVERIFY(QFile::link("data/real.txt", name));
    WriteWholeFile(name, "new\r\n");
    // A save that renames a new file over the given name would replace the link by a plain file;
    // the link must stay and the target get the text.
    QVERIFY(QFileInfo(name).isSymLink());
    QCOMPARE(ReadBytes(target), QByteArray("new\r\n"));
    // A dangling link gets its target created.
    QVERIFY(QFile::remove(target));
    WriteWholeFile(name, "again\r\n");
    QVERIFY(QFileInfo(name).isSymLink());
    QCOMPARE(ReadBytes(target), QByteArray("again\r\n"));
}

// A link is refused only when everything comes together: the folder is sticky and writable by all,
// and the link belongs neither to us nor to the folder's owner. Each followed row breaks one of
// these conditions. In the modes, 01000 is the sticky bit and 0002 the write bit for others, so
// 01777 has both, 0777 lacks the first and 01775 the second.
void TestFiles::linkInASharedFolderIsFollowedOnlyWhenOursOrTheFolderOwners_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<uid_t>("folderOwner");
    QTest::addColumn<uid_t>("linkOwner");
    QTest::addColumn<bool>("dangling");
    QTest::addColumn<bool>("followed");
    // We run as nobody; daemon is the other user who planted the link.
    const uid_t root = 0, daemon = 1;
    QTest::newRow("another user's link, sticky world-writable folder")
        << 01777 << root << daemon << false << false;
    QTest::newRow("another user's link to nowhere") << 01777 << root << daemon << true << false;
    QTest::newRow("our own link") << 01777 << root << kNobody << false << true;
    QTest::newRow("our own link to nowhere") << 01777 << root << kNobody << true << true;
    QTest::newRow("the folder owner's link") << 01777 << daemon << daemon << false << true;
    QTest::newRow("another user's link, folder not sticky")
        << 0777 << root << daemon << false << true;
    QTest::newRow("another user's link, sticky folder not world-writable")
        << 01775 << kNobody << daemon << false << true;
}

// With the diary in a shared folder, another user can plant "Events.txt -> ~/.bashrc"; the
// kernel's fs.protected_symlinks may be off, and a path resolved by hand escapes it anyway.
void TestFiles::linkInASharedFolderIsFollowedOnlyWhenOursOrTheFolderOwners()
{
    QFETCH(int, folderMode);
    QFETCH(uid_t, folderOwner);
    QFETCH(uid_t, linkOwner);
    QFETCH(bool, dangling);
    QFETCH(bool, followed);
    if (::geteuid() != 0)
        QSKIP("needs root to act as three users");
    QTemporaryDir dir;
    // The child must be able to pass through the temporary folder to reach "home" and "shared".
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    QVERIFY(QDir(dir.path()).mkdir("home") && QDir(dir.path()).mkdir("shared"));
    const QString home = dir.filePath("home");
    const QString shared = dir.filePath("shared");
    // Lies outside the shared folder, in one that the child owns, and in the dangling case it does
    // not exist yet.
    const QString target = dir.filePath(dangling ? "home/new.txt" : "home/.bashrc");
    const QByteArray old = "export PATH\n";
    if (!dangling)
        WriteBytes(target, old);
    // Given to the child so that it could really change or create the target. Without that, a link
    // followed by mistake would fail on permissions and the target checks below would prove
    // nothing.
    QVERIFY(OwnToChild(home) && (dangling || OwnToChild(target)));
    const QString name = shared + "/Events.txt";
    QVERIFY(QFile::link(target, name));
    const QByteArray sharedPath = QFile::encodeName(shared);
    // lchown changes the owner of the link itself; chown would go through it to the target. The
    // folder is handed over and given its mode last, when everything in it is in place.
    QVERIFY(::lchown(QFile::encodeName(name).constData(), linkOwner, linkOwner) == 0);
    QVERIFY(::chown(sharedPath.constData(), folderOwner, folderOwner) == 0);
    QVERIFY(::chmod(sharedPath.constData(), mode_t(folderMode)) == 0);

    const QString refusal =
        name + " is a symbolic link that another user made in a shared folder; Dayleaf does not "
               "follow it";
    // Each step has its own exit code, so a failure shows where it happened: 10 the user change,
    // 11 a read not refused, 12 a write not refused, 13 wrong bytes read, 14 an exception where
    // the link should have been followed.
    const int result = InChild([&] {
        if (!BecomeOrdinaryUser())
            return 10;
        if (!followed) {
            if (Raises<ELinkRefusedError>([&] { ReadWholeFile(name); }, refusal) != 0)
                return 11;
            return Raises<ELinkRefusedError>([&] { WriteWholeFile(name, "new\r\n"); }, refusal) == 0
                       ? 0
                       : 12;
        }
        try {
            // A dangling link has nothing to read, so that row goes straight to the write, which
            // has to create the target.
            if (!dangling && ReadWholeFile(name) != old)
                return 13;
            WriteWholeFile(name, "new\r\n");
        } catch (const Exception&) {
            return 14;
        }
        return 0;
    });
    QCOMPARE(result, 0);
    // Refused or followed, the link itself stays. The target tells the two apart: new text when
    // followed, otherwise the old bytes or still no file.
    QVERIFY(QFileInfo(name).isSymLink());
    if (followed)
        QCOMPARE(ReadBytes(target), QByteArray("new\r\n"));
    else if (dangling)
        QVERIFY(!QFileInfo::exists(target));
    else
        QCOMPARE(ReadBytes(target), old);
}

void TestFiles::writeKeepsPermissions()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Notes.txt");
    WriteWholeFile(name, "a");
    // The umask can only be read by setting one, so it is set to 0 for a moment and put back at
    // once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st
    {
    };
    QCOMPARE(::stat(QFile::encodeName(name).constData(), &st), 0);
    // A new file gets the usual default mode: with a umask of 022 that is 0666 & ~022 = 0644.
    QCOMPARE(st.st_mode & 0777, 0666 & ~mask);
    // Differs from the 0644 that a new file gets under a umask of 022, so a save that creates a
    // replacement without copying the old mode is noticed.
    QCOMPARE(::chmod(QFile::encodeName(name).constData(), 0604), 0);
    WriteWholeFile(name, "b");
    QCOMPARE(::stat(QFile::encodeName(name).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0604));
    QCOMPARE(ReadBytes(name), QByteArray("b"));
}

// Rows with refused false expect the text to be written into the existing file; the others expect
// an error and an untouched file.
void TestFiles::writeInPlaceWhereTheFileCannotBeReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("refused");
    QTest::newRow("folder refuses new files") << "folder" << false;
    QTest::newRow("second hard link") << "link" << false;
    QTest::newRow("sticky folder, someone else's file") << "sticky" << false;
    QTest::newRow("folder refuses, file read-only") << "folder-readonly" << true;
    QTest::newRow("folder refuses, file not ours") << "folder-not-ours" << true;
}

// A user's own files in a folder that is not theirs, or a file with two names: the save
// lands in the file itself, not in a replacement the folder refuses or the other name misses.
void TestFiles::writeInPlaceWhereTheFileCannotBeReplaced()
{
    QFETCH(QString, kind);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    const QString other = dir.filePath("Other name.txt");
    // Longer than the five bytes of "new\r\n", so a write in place that forgets to shorten the
    // file would leave a tail of the old line.
    const QByteArray old = "2001-05-05 an old line, longer than the new text\r\n";
    WriteBytes(name, old);
    QVERIFY(::chmod(QFile::encodeName(name).constData(), 0640) == 0);
    if (kind == "sticky") {
        if (::geteuid() != 0)
            QSKIP("needs root to give the file to someone else");
        // The file stays root's but is writable by all. In a sticky folder the child may then
        // write into it, yet may not rename another file over it.
        QVERIFY(::chmod(QFile::encodeName(name).constData(), 0666) == 0);
    } else if (kind != "folder-not-ours") {
        QVERIFY(OwnToChild(name));
    }
    if (kind == "folder-readonly")
        QVERIFY(::chmod(QFile::encodeName(name).constData(), 0444) == 0);
    if (kind == "link") {
        // Here the folder is the child's own and would accept a replacement. The second name is
        // the sole reason to write in place: after a rename it would still lead to the old text.
        QVERIFY(::link(QFile::encodeName(name).constData(), QFile::encodeName(other).constData()) ==
                0);
        QVERIFY(OwnToChild(dir.path()));
    }
    // 0555 refuses new files even to the folder's owner, 01777 allows them but protects other
    // users' files, 0755 allows the owner everything. After the child has ended the mode becomes
    // 0700, since an ordinary user could not empty a 0555 folder and the temporary folder would
    // remain.
    const mode_t folderMode = kind == "sticky" ? 01777 : kind == "link" ? 0755 : 0555;
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), folderMode) == 0);
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
    // Kept to show afterwards that it is still the same file, with its owner and mode.
    const struct stat was = StatOf(name);

    const int result = InChild([&] {
        if (!BecomeOrdinaryUser())
            return 10;
        if (refused)
            return Raises<EFCreateError>([&] { WriteWholeFile(name, "new\r\n"); },
                                         "Cannot create file " + name);
        try {
            WriteWholeFile(name, "new\r\n");
        } catch (const Exception&) {
            return 1;
        }
        return 0;
    });
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    QCOMPARE(result, 0);
    QCOMPARE(ReadBytes(name), refused ? old : QByteArray("new\r\n"));
    if (kind == "link")
        QCOMPARE(ReadBytes(other), QByteArray("new\r\n"));
    const struct stat now = StatOf(name);
    // A replacement moved into place would have an inode number of its own; the same number means
    // the text went into the file itself.
    QCOMPARE(now.st_ino, was.st_ino);
    QCOMPARE(now.st_uid, was.st_uid);
    QCOMPARE(now.st_mode, was.st_mode);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
}

void TestFiles::largeWriteArrivesWhole()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    QByteArray expected;
    TSafeWriter writer(name);
    // Many small pieces, 1,488,890 bytes in all, and then one block of 3 MiB, so both ways of
    // filling the writer are joined in one file and a lost or swapped piece shows in the
    // comparison.
    for (int i = 0; i < 200000; ++i) {
        const QByteArray line = QByteArray::number(i) + "\r\n";
        writer.Write(line);
        expected += line;
    }
    writer.Write(QByteArray(3 << 20, 'z'));
    expected += QByteArray(3 << 20, 'z');
    // The file gets the text only with Commit, so the reading has to come after it.
    writer.Commit();
    QCOMPARE(ReadWholeFile(name), expected);
}

// The mode is applied only in the rows "file" and "link", and for a link it goes to the target.
// The other rows fail because of what the name is, whatever mode they list.
void TestFiles::mayWriteOnlyARegularFileWithAWriteBitThatWeMayWrite_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("mayWrite");
    QTest::newRow("private file") << "file" << 0600 << true;
    QTest::newRow("group file") << "file" << 0660 << true;
    QTest::newRow("read-only, even for root") << "file" << 0444 << false;
    QTest::newRow("link to a writable file") << "link" << 0600 << true;
    QTest::newRow("link to a read-only file") << "link" << 0444 << false;
    QTest::newRow("link to nowhere") << "dangling" << 0600 << false;
    QTest::newRow("folder") << "folder" << 0700 << false;
    QTest::newRow("missing") << "missing" << 0600 << false;
}

// The check a save makes before it writes over a file, and the one that tells the store a
// save of unchanged lines may write nothing.
void TestFiles::mayWriteOnlyARegularFileWithAWriteBitThatWeMayWrite()
{
    QFETCH(QString, kind);
    QFETCH(int, mode);
    QFETCH(bool, mayWrite);
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    // For "dangling" this path is used as the link's target but is not created.
    const QString target = kind == "file" ? name : dir.filePath("target");
    if (kind == "file" || kind == "link")
        WriteBytes(target, "x");
    if (kind == "folder")
        QVERIFY(QDir(dir.path()).mkdir("Events.txt"));
    if (kind == "link" || kind == "dangling")
        QVERIFY(QFile::link(target, name));
    if (kind == "file" || kind == "link")
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(mode)), 0);
    // False does not mean that a save must fail: a missing file or the target of a dangling link
    // can still be created by one. That is why the writer is tried below only for names that lead
    // to something.
    QCOMPARE(MayWriteFile(name), mayWrite);
    // The save refuses the same files, before it writes a byte.
    if (kind == "file" || kind == "link" || kind == "folder") {
        // The constructor itself has to throw, so the caller learns of the refusal before handing
        // over any text.
        if (!mayWrite)
            QVERIFY_THROWS_EXCEPTION(EFCreateError, TSafeWriter{name});
        if (kind != "folder")
            QCOMPARE(ReadBytes(target), QByteArray("x"));
    }
}

// A settled base was seen well after the file's last change, so an equal stamp proves equal bytes.
// A fresh base was seen in the same tick, and a second write could carry the same stamp, so the
// bytes have to be compared.
void TestFiles::changeSinceTheBaseIsTheStampOrWhileItIsFreshTheBytes_data()
{
    QTest::addColumn<QString>("now");  // the stamp now: "same", "later", "gone", "unknown"
    QTest::addColumn<bool>("fresh");   // the base seen in the clock tick of its change
    QTest::addColumn<QString>("base"); // the bytes behind the base; "-": not read
    QTest::addColumn<QString>("disk"); // the bytes now; "-": cannot be read
    QTest::addColumn<bool>("changed");
    // The bytes differ and the answer is still false: for a settled base the stamp decides and the
    // file is not read.
    QTest::newRow("settled, same stamp, other bytes") << "same" << false << "ours"
                                                      << "ouRs" << false;
    QTest::newRow("settled, later stamp, same bytes") << "later" << false << "ours"
                                                      << "ours" << true;
    QTest::newRow("fresh, same stamp, same bytes") << "same" << true << "ours"
                                                   << "ours" << false;
    QTest::newRow("fresh, same stamp, same size") << "same" << true << "ours"
                                                  << "ouRs" << true;
    // With no bytes kept there is nothing to compare, and the doubt counts as a change. So does a
    // read that fails, in the next row.
    QTest::newRow("fresh, same stamp, bytes not read") << "same" << true << "-"
                                                       << "ours" << true;
    QTest::newRow("fresh, same stamp, read fails") << "same" << true << "ours"
                                                   << "-" << true;
    QTest::newRow("fresh, later stamp") << "later" << true << "ours"
                                        << "ours" << true;
    QTest::newRow("settled, removed") << "gone" << false << "ours"
                                      << "-" << true;
    QTest::newRow("settled, stat fails") << "unknown" << false << "ours"
                                         << "-" << true;
}

// Stamps made by hand: on a file system with coarse times two writes in one tick carry one.
void TestFiles::changeSinceTheBaseIsTheStampOrWhileItIsFreshTheBytes()
{
    QFETCH(QString, now);
    QFETCH(bool, fresh);
    QFETCH(QString, base);
    QFETCH(QString, disk);
    QFETCH(bool, changed);
    // In nanoseconds, with digits down to the last place, so that a loss of precision or a
    // comparison in whole seconds would not pass the "later" rows.
    constexpr std::int64_t kChanged = 1'800'000'000'123'456'789;
    TFileStamp stamp;
    stamp.Exists = true;
    stamp.Device = 8;
    stamp.Inode = 42;
    stamp.Size = 4;
    stamp.ModifiedNs = stamp.ChangedNs = kChanged;
    // Freshness is not a field of its own but follows from the two times: seen at the moment of
    // the change is fresh, seen one second later is settled.
    stamp.SeenNs = fresh ? kChanged : kChanged + 1'000'000'000;
    TFileBase fileBase;
    if (base == "-")
        fileBase.SetUnread(stamp);
    else
        fileBase.Set(stamp, base.toLatin1());

    // Looked at again later with all else equal. The time of looking must not count as a change by
    // itself, as the "same" rows expecting false show.
    TFileStamp seen = stamp;
    seen.SeenNs = kChanged + 2'000'000'000;
    // One nanosecond is enough to make the stamp a different one.
    if (now == "later")
        seen.ModifiedNs = seen.ChangedNs = kChanged + 1;
    // Both start from an empty stamp; "unknown" also says that the stat gave no answer, which must
    // not pass for an unchanged file.
    if (now == "gone" || now == "unknown")
        seen = {};
    if (now == "unknown")
        seen.Known = false;
    // Differs gets the reading as a function and calls it only when it needs the bytes. An
    // exception from it has to be caught inside and counted as a change.
    const auto read = [&] {
        if (disk == "-")
            throw EReadError();
        return disk.toLatin1();
    };
    QCOMPARE(fileBase.Differs(seen, read), changed);
    // The bytes found alike, the base is settled: the stat alone answers from here on.
    if (!changed)
        QCOMPARE(fileBase.Differs(seen, []() -> QByteArray { throw EReadError(); }), false);
}

// The test class is defined in a source file, so the code that moc generates for it has to be
// included after the class.
QTEST_APPLESS_MAIN(TestFiles)
#include "tst_files.moc"

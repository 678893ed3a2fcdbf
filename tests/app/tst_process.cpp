/*
 * Runs the built dayleaf binary as a child process in temporary folders and judges it from
 * outside, by exit status, output streams and the files on disk. Helpers prepare folders and
 * variables, start the program and list what it wrote; table-driven slots combine them with
 * arguments, signals and file permissions. Where the program stays open, a test starts it, waits
 * until it is ready, sends a signal and then reads the results. The tests share one flag, set
 * before the first of them, and those that rely on refused reads or writes skip themselves when it
 * is false.
 */
#include "AppTestSupport.h"
#include "DayleafVersion.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// The program as started from a shell: its arguments, and the end of a session by signal.
class TestProcess : public QObject
{
    Q_OBJECT

    bool FOrdinaryUser = false;

    // Starts dayleaf in dir and waits until its window has created the data files in
    // filesDir (by default dir itself).
    static bool StartIn(QProcess& process, const QString& dir, const QStringList& args = {},
                        QProcessEnvironment env = QProcessEnvironment::systemEnvironment(),
                        QString filesDir = {})
    {
        // A default argument cannot refer to another parameter, so an empty string stands for dir.
        if (filesDir.isEmpty())
            filesDir = dir;
        process.setWorkingDirectory(dir);
        // Qt's offscreen platform needs no display. It is inserted after the caller's variables,
        // so it replaces a platform set there.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(DAYLEAF_BINARY), args);
        if (!process.waitForStarted())
            return false;
        (void)QTest::qWaitFor(
            [&] {
                // The wait ends on either condition, so a program that exits early does not cost
                // the full 20 seconds. If Notes.txt was there before the start, the condition
                // holds at once and says nothing about how far the program has come; such tests
                // also wait for Catches before they send a signal.
                return QFileInfo::exists(filesDir + "/Notes.txt") ||
                       process.state() != QProcess::Running;
            },
            20000);
        // The wait can end for two reasons, so the file is looked up again. A program that created
        // it and then exited still counts as started.
        return QFileInfo::exists(filesDir + "/Notes.txt");
    }

    // The arguments the menu entry starts dayleaf with.
    static QStringList DesktopEntryArgs()
    {
        QFile entry(QStringLiteral(DAYLEAF_DESKTOP_FILE));
        // Failures come back as a word starting with '<'. The folder test refuses such a first
        // argument before it starts anything.
        if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
            return {"<no desktop entry>"};
        while (!entry.atEnd()) {
            const QString line = QString::fromUtf8(entry.readLine()).trimmed();
            if (line.startsWith("Exec=")) {
                // Five characters are the length of "Exec=". A line "Exec=dayleaf --diary-folder"
                // gives the words "dayleaf" and "--diary-folder", and the second is returned. The
                // split is at blanks alone, so quoted arguments are not put together. An empty
                // command gives no words, and value(0) is then an empty string instead of an
                // access out of range.
                QStringList words = line.mid(5).split(' ', Qt::SkipEmptyParts);
                if (words.value(0) == "dayleaf")
                    return words.mid(1);
                return {"<Exec does not start dayleaf>"};
            }
        }
        return {"<no Exec line>"};
    }

    // A start folder "start", a home folder "home" and the folders "diary" and "other" in
    // root, with HOME set to "home" and no DAYLEAF_DIR or XDG_DATA_HOME but those given as
    // VAR=VALUE, where @ stands for root.
    static QProcessEnvironment FolderEnvironment(const QString& root, const QStringList& vars)
    {
        for (const char* folder : {"start", "home", "diary", "other"})
            QDir(root).mkdir(folder);
        // A plain file in the place of a folder: paths such as @/file/diary can neither be opened
        // nor created below it.
        WriteBytes(root + "/file", "");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The tester's own settings would otherwise decide which folder the program picks.
        env.remove("DAYLEAF_DIR");
        env.remove("XDG_DATA_HOME");
        env.insert("HOME", root + "/home");
        for (const QString& var : vars) {
            // Section 1 runs from the first '=' to the end, so a value may itself contain '='.
            // With root /tmp/t, "DAYLEAF_DIR=@/diary" becomes /tmp/t/diary.
            const QString value = var.section('=', 1).replace('@', root);
            // "HOME=" thus takes away the HOME inserted above, which is how a row asks for an
            // environment without a home folder.
            if (value.isEmpty())
                env.remove(var.section('=', 0, 0));
            else
                env.insert(var.section('=', 0, 0), value);
        }
        return env;
    }

    // Every data file under root, relative to it.
    static QStringList DataFilesUnder(const QString& root)
    {
        QStringList found;
        // Without QDir::Hidden the iterator would not enter home/.local, and files in the default
        // diary folder would be missed.
        QDirIterator it(root, {"Events.txt", "Notes.txt"}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(root).relativeFilePath(it.next());
        // Directory order is not defined. Sorted, Events.txt comes before Notes.txt in the same
        // folder, as the expected lists have it.
        found.sort();
        return found;
    }

    // Whether the process ended by itself. If not, its error output (a sanitizer's report,
    // say) goes to the test log: the reason is in there.
    static bool EndedNormally(QProcess& process)
    {
        // Standard error is left unread on this path, so a caller can still check its text
        // afterwards.
        if (process.exitStatus() == QProcess::NormalExit)
            return true;
        // After a crash on Unix, exitCode() holds the number of the signal, not an exit status.
        qWarning("the process ended by signal %d; its error output:\n%s", process.exitCode(),
                 process.readAllStandardError().constData());
        return false;
    }

private slots:
    // Qt Test calls this once before the other tests. The result is kept because permission bits
    // do not hold back root: a test that makes a file read-only would then see the save succeed.
    void initTestCase() { FOrdinaryUser = RunAsOrdinaryUser(); }

    // Qt Test pairs this slot with arguments() by its name and runs that test once per row. The
    // columns out and err hold the expected start of each stream; an empty one demands that the
    // stream is empty.
    void arguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("--help") << QStringList{"--help"} << 0
                                << "Usage: dayleaf [--dir DIR | --diary-folder] [--minimized]"
                                << "";
        QTest::newRow("--version")
            << QStringList{"--version"} << 0 << "Dayleaf " DAYLEAF_VERSION "\n"
            << "";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << ""
                                        << "dayleaf: unknown argument '--bogus'";
        QTest::newRow("a file name") << QStringList{"Events.txt"} << 2 << ""
                                     << "dayleaf: unknown argument 'Events.txt'";
        QTest::newRow("help wins over a bad one") << QStringList{"--help", "-x"} << 0 << "Usage:"
                                                  << "";
    }
    void arguments()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir dir;
        QProcess process;
        // The temporary folder is still empty here. A program that went on to open a diary would
        // leave its files in it, and the last check would find them.
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(DAYLEAF_BINARY), args);
        // This also returns false for a program that could not be started, so no separate wait for
        // the start is needed.
        QVERIFY(process.waitForFinished(20000));
        // Must come before the exit code is compared: a process ended by signal 2 reports code 2
        // as well, and would pass for a refused argument.
        QVERIFY(EndedNormally(process));
        QCOMPARE(process.exitCode(), exitCode);
        const QString stdOut = QString::fromLocal8Bit(process.readAllStandardOutput());
        const QString stdErr = QString::fromLocal8Bit(process.readAllStandardError());
        // Every string starts with an empty one, so an empty expectation needs its own test.
        QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.startsWith(out), qPrintable(stdOut));
        QVERIFY2(err.isEmpty() ? stdErr.isEmpty() : stdErr.startsWith(err), qPrintable(stdErr));
        // Nothing was started: no data files appeared.
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    // The column folder names where the data files must appear, relative to the test's root. An @
    // is expanded to that root in args and vars, but not in folder.
    void diaryFolderIsChosenByOptionsAndEnvironment_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("vars");
        QTest::addColumn<QString>("folder");
        // Read from the real desktop file, so these rows follow the menu entry when its arguments
        // change.
        const QStringList entry = DesktopEntryArgs();
        const QStringList none;
        QTest::newRow("shell start keeps the current folder") << none << none << "start";
        QTest::newRow("shell start takes DAYLEAF_DIR")
            << none << QStringList{"DAYLEAF_DIR=@/diary"} << "diary";
        // The program starts in root/start, so ../diary leads to root/diary.
        QTest::newRow("shell start takes a relative DAYLEAF_DIR")
            << none << QStringList{"DAYLEAF_DIR=../diary"} << "diary";
        QTest::newRow("shell start creates a missing DAYLEAF_DIR")
            << none << QStringList{"DAYLEAF_DIR=@/new/diary"} << "new/diary";
        QTest::newRow("an empty DAYLEAF_DIR is not set")
            << none << QStringList{"DAYLEAF_DIR="} << "start";
        QTest::newRow("desktop entry creates the default folder")
            << entry << none << "home/.local/share/dayleaf";
        QTest::newRow("desktop entry takes XDG_DATA_HOME")
            << entry << QStringList{"XDG_DATA_HOME=@/xdg"} << "xdg/dayleaf";
        // The XDG base directory standard accepts absolute paths alone, so the default below HOME
        // is expected here.
        QTest::newRow("desktop entry ignores a relative XDG_DATA_HOME")
            << entry << QStringList{"XDG_DATA_HOME=xdg"} << "home/.local/share/dayleaf";
        QTest::newRow("desktop entry takes DAYLEAF_DIR before XDG_DATA_HOME")
            << entry << QStringList{"DAYLEAF_DIR=@/diary", "XDG_DATA_HOME=@/xdg"} << "diary";
        QTest::newRow("desktop entry creates a missing DAYLEAF_DIR")
            << entry << QStringList{"DAYLEAF_DIR=@/new"} << "new";
        QTest::newRow("--dir before DAYLEAF_DIR")
            << QStringList{"--dir", "@/other"} << QStringList{"DAYLEAF_DIR=@/diary"} << "other";
        QTest::newRow("--dir= relative to the start folder")
            << QStringList{"--dir=../other", "--minimized"} << none << "other";
        QTest::newRow("the last of --diary-folder and --dir counts")
            << (entry + QStringList{"--dir", "@/other"}) << none << "other";
        // XDG_DATA_HOME makes the expected folder differ both from @/other and from the default
        // below HOME.
        QTest::newRow("the last of --dir and --diary-folder counts")
            << (QStringList{"--dir", "@/other"} + entry) << QStringList{"XDG_DATA_HOME=@/xdg"}
            << "xdg/dayleaf";
    }
    void diaryFolderIsChosenByOptionsAndEnvironment()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, vars);
        QFETCH(QString, folder);
        // contains(QString()) also finds empty arguments. A row without arguments passes, since
        // value(0) of an empty list is an empty string.
        QVERIFY(!args.contains(QString()) && !args.value(0).startsWith('<'));
        QTemporaryDir dir;
        const QString root = dir.path();
        const QProcessEnvironment env = FolderEnvironment(root, vars);
        args.replaceInStrings("@", root);
        // Folders the program will have to create. They are collected after FolderEnvironment has
        // made its own and before the start, since afterwards the two kinds look alike. The loop
        // at the end checks their permissions with the mask 0x7077, which keeps the owner, group
        // and other bits and drops Qt's separate bits for the current user.
        QStringList made;
        // Walks up from the diary folder by cutting off the last part until nothing is left.
        // "home/.local/share/dayleaf" puts three entries in the list, down to "home/.local";
        // "home" itself exists already and is left out.
        for (QString part = folder; !part.isEmpty(); part = part.section('/', 0, -2)) {
            if (!QFileInfo::exists(root + "/" + part))
                made << part;
        }
        QProcess process;
        const bool started = StartIn(process, root + "/start", args, env, root + "/" + folder);
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(20000));
        // Reading empties the buffer, so the text is taken once and used in both messages below.
        const QByteArray errors = process.readAllStandardError();
        QVERIFY2(started, errors.constData());
        // What the program said is what tells a sanitizer's report from a failed save.
        QVERIFY2(
            process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            qPrintable(QStringLiteral("status %1, %2: %3")
                           .arg(process.exitCode())
                           .arg(process.exitStatus() == QProcess::NormalExit ? "exited" : "crashed")
                           .arg(QString::fromLocal8Bit(errors.right(4000)))));
        // The whole tree is compared, so data files in a second folder fail the test too.
        QCOMPARE(DataFilesUnder(root),
                 QStringList({folder + "/Events.txt", folder + "/Notes.txt"}));
        // Folders made for the diary are private to its user.
        for (const QString& part : made)
            QCOMPARE(QFileInfo(root + "/" + part).permissions() & 0x7077,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Here err is the start of the expected message, with @ for the root. The test demands exit
    // status 2 for all rows.
    void unusableDiaryFolderEndsWithStatusTwoAndCreatesNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("vars");
        QTest::addColumn<QString>("err");
        const QStringList entry = DesktopEntryArgs();
        const QStringList none;
        QTest::newRow("--dir without a folder")
            << QStringList{"--dir"} << none << "dayleaf: --dir needs a folder\n";
        // The argument after it shows that an empty value is an error and that the next word is
        // not taken as the folder.
        QTest::newRow("--dir= with an empty folder")
            << QStringList{"--dir=", "--minimized"} << none << "dayleaf: --dir needs a folder\n";
        // A missing folder given with --dir is refused, while a missing DAYLEAF_DIR is created, as
        // the rows of the folder test above expect.
        QTest::newRow("--dir to a missing folder")
            << QStringList{"--dir", "@/missing"} << none
            << "dayleaf: cannot use the diary folder '@/missing': No such file or directory\n";
        QTest::newRow("--dir to a file")
            << QStringList{"--dir=@/file"} << none
            << "dayleaf: cannot use the diary folder '@/file': Not a directory\n";
        // The message names the variable when the path came from it. The default folder's message
        // further down has no such addition.
        QTest::newRow("DAYLEAF_DIR under a file, shell start")
            << none << QStringList{"DAYLEAF_DIR=@/file/diary"}
            << "dayleaf: cannot use the diary folder '@/file/diary' (DAYLEAF_DIR): Not a "
               "directory\n";
        QTest::newRow("DAYLEAF_DIR under a file, desktop entry")
            << entry << QStringList{"DAYLEAF_DIR=@/file/diary"}
            << "dayleaf: cannot use the diary folder '@/file/diary' (DAYLEAF_DIR): Not a "
               "directory\n";
        QTest::newRow("default folder under a file")
            << entry << QStringList{"XDG_DATA_HOME=@/file"}
            << "dayleaf: cannot use the diary folder '@/file/dayleaf': Not a directory\n";
        QTest::newRow("no home folder")
            << entry << QStringList{"HOME="} << "dayleaf: no diary folder: HOME is not set";
    }
    void unusableDiaryFolderEndsWithStatusTwoAndCreatesNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, vars);
        QFETCH(QString, err);
        QTemporaryDir dir;
        const QString root = dir.path();
        QProcess process;
        // StartIn would wait for data files, and this program has to end by itself without making
        // any. FolderEnvironment must run before the start, because it creates the start folder.
        process.setProcessEnvironment(FolderEnvironment(root, vars));
        process.setWorkingDirectory(root + "/start");
        process.start(QStringLiteral(DAYLEAF_BINARY), args.replaceInStrings("@", root));
        QVERIFY(process.waitForFinished(20000));
        QVERIFY(EndedNormally(process));
        QCOMPARE(process.exitCode(), 2);
        const QString stdErr = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(stdErr.startsWith(err.replace("@", root)), qPrintable(stdErr));
        QCOMPARE(DataFilesUnder(root), QStringList());
        // The list of data files does not show empty folders, so the first folder on the default
        // path is checked by itself.
        QVERIFY(!QFileInfo::exists(root + "/home/.local"));
    }

    void sessionEndSignalSavesBothFilesAndEnds_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void sessionEndSignalSavesBothFilesAndEnds()
    {
        QFETCH(int, signal);
        QTemporaryDir dir;
        // Out of order: only a save writes it sorted.
        WriteBytes(dir.filePath("Events.txt"), "2001-05-06 b\r\n2001-05-05 a\n");
        QProcess process;
        // Notes.txt does not exist yet, so its appearance shows that the program itself has got as
        // far as creating it.
        QVERIFY(StartIn(process, dir.path()));
        ::kill(static_cast<pid_t>(process.processId()), signal);
        QVERIFY(process.waitForFinished(20000));
        QVERIFY(EndedNormally(process));
        QCOMPARE(process.exitCode(), 0);
        // The save sorts the lines and also gives the second one, which ended in a bare \n, the
        // ending \r\n.
        QCOMPARE(ReadBytes(dir.filePath("Events.txt")),
                 QByteArray("2001-05-05 a\r\n2001-05-06 b\r\n"));
        QCOMPARE(ReadBytes(dir.filePath("Notes.txt")), QByteArray());
    }

    // The user's own files in a folder that takes no new file: saved in place, no rescue.
    void sessionEndInAFolderThatRefusesNewFilesSavesTheFilesInPlace()
    {
        if (!FOrdinaryUser)
            QSKIP("cannot run as an ordinary user here");
        QTemporaryDir dir;
        WriteBytes(dir.filePath("Events.txt"), "2001-05-06 b\r\n2001-05-05 a\n");
        WriteBytes(dir.filePath("Notes.txt"), "notes\n");
        // The files have to be written before this. Read and search rights still let the program
        // open existing files by name, but it can neither create nor rename anything in the
        // folder.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QProcess process;
        QVERIFY(StartIn(process, dir.path()));
        // Both files existed before the start, so StartIn may return very early. A SIGTERM that
        // arrives before the handler is installed would end the program by default action, without
        // a save.
        QTRY_VERIFY_WITH_TIMEOUT(Catches(process, SIGTERM), 20000);
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        const bool ended = process.waitForFinished(20000);
        // Restored before the checks, because a failing QVERIFY leaves the function at once and
        // QTemporaryDir cannot delete files from a folder without write permission.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        QVERIFY(ended);
        QVERIFY(EndedNormally(process));
        QCOMPARE(process.exitCode(), 0);
        const QByteArray err = process.readAllStandardError();
        QVERIFY2(!err.contains("dayleaf:"), err.constData());
        QCOMPARE(ReadBytes(dir.filePath("Events.txt")),
                 QByteArray("2001-05-05 a\r\n2001-05-06 b\r\n"));
        // The added \r shows that the notes were written again and not just left alone.
        QCOMPARE(ReadBytes(dir.filePath("Notes.txt")), QByteArray("notes\r\n"));
        // A leftover temporary file or a rescue file would show up here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"Events.txt", "Notes.txt"}));
    }

    // Events.txt is read-only in all rows. The columns vary whether Notes.txt and the folder are
    // too, and with that what has to be rescued and where it goes.
    void failedSaveAtSessionEndKeepsTheTextInARescueFileAndEnds_data()
    {
        QTest::addColumn<bool>("notesReadOnly");
        QTest::addColumn<bool>("folderReadOnly");
        QTest::addColumn<QString>("rescueIn"); // here, state (XDG_STATE_HOME), home
        QTest::newRow("events file read-only") << false << false << "here";
        QTest::newRow("both files read-only") << true << false << "here";
        QTest::newRow("folder read-only: the state folder") << true << true << "state";
        QTest::newRow("folder read-only, no XDG_STATE_HOME: ~/.local/state")
            << false << true << "home";
    }
    void failedSaveAtSessionEndKeepsTheTextInARescueFileAndEnds()
    {
        QFETCH(bool, notesReadOnly);
        QFETCH(bool, folderReadOnly);
        QFETCH(QString, rescueIn);
        if (!FOrdinaryUser)
            QSKIP("cannot run as an ordinary user here");
        QTemporaryDir dir;
        QTemporaryDir state;
        QTemporaryDir home;
        const QDate today = QDate::currentDate();
        const QByteArray day = today.toString("yyyy-MM-dd").toLatin1();
        // Five blanks take the place of the year and its hyphen. If today is 2001-05-06, the file
        // holds "     05-06 *Birthday", "2001-05-06 Meeting" and "2001-05-07 Dentist", each ended
        // by \r\n.
        const QByteArray yearly = "     " + today.toString("MM-dd").toLatin1() + " *Birthday\r\n";
        const QByteArray dated = day + " Meeting\r\n";
        const QByteArray nextDay = today.addDays(1).toString("yyyy-MM-dd").toLatin1();
        const QByteArray events = yearly + dated + nextDay + " Dentist\r\n";
        const QString eventsFile = dir.filePath("Events.txt");
        const QString notesFile = dir.filePath("Notes.txt");
        WriteBytes(eventsFile, events);
        // The last line has no line end. The text must come through like that in the rescue file,
        // and in Notes.txt whether or not it can be saved.
        WriteBytes(notesFile, "first\r\nsecond");
        QVERIFY(QFile::setPermissions(eventsFile, QFileDevice::ReadOwner));
        if (notesReadOnly)
            QVERIFY(QFile::setPermissions(notesFile, QFileDevice::ReadOwner));
        if (folderReadOnly)
            QVERIFY(
                QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Keeps a rescue file out of the tester's own home folder.
        env.insert("HOME", home.path());
        // A value inherited from the tester would hide the fallback to .local/state below HOME.
        if (rescueIn == "home")
            env.remove("XDG_STATE_HOME");
        else
            env.insert("XDG_STATE_HOME", state.path());
        QProcess process;
        QVERIFY(StartIn(process, dir.path(), {}, env));
        // The data files were there before it: wait for its handler instead.
        QTRY_VERIFY_WITH_TIMEOUT(Catches(process, SIGTERM), 20000);
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(20000));
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        QVERIFY(EndedNormally(process));
        QVERIFY(process.exitCode() != 0);

        const QString folder = rescueIn == "here"    ? dir.path()
                               : rescueIn == "state" ? state.filePath("dayleaf")
                                                     : home.filePath(".local/state/dayleaf");
        const QStringList rescues = QDir(folder).entryList({"Dayleaf (rescue *"}, QDir::Files);
        // Must hold before rescues[0] is used below, which would be out of range for an empty
        // list.
        QCOMPARE(rescues.size(), 1);
        // The name carries a date and four more digits, as in "Dayleaf (rescue 2001-05-06
        // 1430).txt".
        QVERIFY2(QRegularExpression(R"(^Dayleaf \(rescue \d{4}-\d\d-\d\d \d{4}\)\.txt$)")
                     .match(rescues[0])
                     .hasMatch(),
                 qPrintable(rescues[0]));
        const QString rescue = QDir(folder).filePath(rescues[0]);
        // The program reads its own clock: a run across midnight opens on the next day.
        const QByteArray rescued = ReadBytes(rescue);
        // Both conditions are needed: a rescue text without today's date is accepted as the next
        // day's only if the date has really changed since the test began. The expected text then
        // has just the Dentist line, because Birthday and Meeting belong to the day before.
        const bool openedNextDay =
            !rescued.contains("The events of " + day + ' ') && QDate::currentDate() != today;
        QByteArray expected = "Dayleaf could not save this when the session ended. To keep it, "
                              "copy it back by hand.\r\n"
                              "\r\n"
                              "Events.txt: Cannot create file Events.txt.\r\n"
                              "The events of " +
                              (openedNextDay ? nextDay : day) +
                              " as lines of Events.txt (a day without lines has none):\r\n" +
                              (openedNextDay ? nextDay + " Dentist\r\n" : yearly + dated);
        // The notes come last because they run to the end of the file with no closing mark, so
        // nothing may follow "second", not even a line end. When Notes.txt is writable this
        // section is absent.
        if (notesReadOnly)
            expected += "\r\n"
                        "Notes.txt: Cannot create file Notes.txt.\r\n"
                        "The notes, from the next line to the end of this file:\r\n"
                        "first\r\nsecond";
        QCOMPARE(rescued, expected);
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(err.contains("dayleaf: Cannot create file Events.txt.\n"), qPrintable(err));
        // The user must be able to find the rescue file, so its full path has to be in the error
        // output.
        QVERIFY2(err.contains('"' + rescue + '"'), qPrintable(err));
        // Nothing else appeared, the data files are as they were.
        QStringList files;
        // entryList sorts by name, which puts "Dayleaf (rescue" before "Events.txt". In the other
        // rows the rescue file lies elsewhere and the diary folder holds just the two data files.
        if (rescueIn == "here")
            files << rescues[0];
        files << "Events.txt"
              << "Notes.txt";
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), files);
        QCOMPARE(ReadBytes(eventsFile), events);
        // Holds for a read-only file, which stays untouched, and for a writable one, since saving
        // this text gives the same bytes.
        QCOMPARE(ReadBytes(notesFile), QByteArray("first\r\nsecond"));
    }

    // The first request waits behind a start-up error box that no one answers.
    void secondSignalEndsAtOnceWhileTheFirstWaits()
    {
        if (!FOrdinaryUser)
            QSKIP("cannot run as an ordinary user here");
        QTemporaryDir dir;
        const QString events = dir.filePath("Events.txt");
        WriteBytes(events, "2001-05-05 a\r\n");
        WriteBytes(dir.filePath("Notes.txt"), "");
        // Write permission alone makes the file unreadable to the program, which is what brings up
        // the error box.
        QVERIFY(QFile::setPermissions(events, QFileDevice::WriteOwner));
        QProcess process;
        QVERIFY(StartIn(process, dir.path()));
        // Without the handler the first signal would already end the process, and the second would
        // prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(Catches(process, SIGTERM), 20000);
        const auto pid = static_cast<pid_t>(process.processId());
        ::kill(pid, SIGTERM);
        // Still running after a second: the first request has been caught and is waiting.
        QVERIFY(!process.waitForFinished(1000));
        ::kill(pid, SIGTERM);
        const bool ended = process.waitForFinished(3000);
        // A process that ignored the second signal is killed and collected before the check below
        // can leave the function.
        if (!ended) {
            process.kill();
            process.waitForFinished();
        }
        // Comes before the exit status, because the forced kill above would also be reported as a
        // crash.
        QVERIFY(ended);
        // Qt reports death by signal as CrashExit, so this tells an immediate end from an ordinary
        // exit after a save.
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        // The test has to read the file itself now. Its unchanged content shows that the unread
        // events were not overwritten.
        QFile::setPermissions(events, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(ReadBytes(events), QByteArray("2001-05-05 a\r\n"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the code moc generates for it has to be
// included after the class.
QTEST_MAIN(TestProcess)
#include "tst_process.moc"

/*
 * Runs the built dayleaf program as a child process in a new temporary folder and compares its
 * exit code, its two outputs and the bytes left in Events.txt. WriteDiary lays the file down, Run
 * starts the command there, and ReadBytes fetches the result; both file helpers use "<missing>"
 * for a diary that does not exist. Each _data function fills the rows for the test of the same
 * name, which builds its own folder, so no row depends on another. The tests of `next`, of the
 * open window and of the exported calendar start further processes themselves. Exit code 2 stands
 * for wrong arguments, 1 for a file that cannot be used.
 */
#include "Collation.h"
#include "Encoding.h"
#include "Events.h"
#include "LoadLimit.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

// dayleaf with a command word: what it prints, what it writes to Events.txt, and that it
// needs no display.
class TestCommands : public QObject
{
    Q_OBJECT

    struct TRun
    {
        // Stays -1 when the child did not start, crashed or ran out of time; Out and Err are then
        // empty. A normal exit on Unix gives 0 to 255, so -1 cannot be mistaken for one.
        int ExitCode = -1;
        QByteArray Out;
        QByteArray Err;
    };

    // The command finds its diary through the working directory, so `dir` decides which Events.txt
    // it meets. The environment is taken by value, and changes to it here do not reach the caller.
    // With asNobody the child gives up root; when the tests do not run as root it simply keeps the
    // user it has.
    static TRun Run(const QString& dir, const QStringList& args,
                    QProcessEnvironment env = QProcessEnvironment::systemEnvironment(),
                    bool asNobody = false)
    {
        QProcess process;
        // Permission bits and link owners mean nothing to root.
        if (asNobody && ::geteuid() == 0)
            process.setChildProcessModifier([] {
                // This runs in the child between fork and exec. The groups go first and the user
                // last, because after setuid the process no longer has the right to change its
                // groups. If a step fails, exit code 90 shows up in the test instead of a command
                // that ran as root after all.
                if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(90);
            });
        process.setWorkingDirectory(dir);
        // A folder set in the tester's own environment must not reach the child, or the test might
        // touch a real diary.
        env.remove("DAYLEAF_DIR");
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(DAYLEAF_BINARY), args);
        TRun run;
        // After 30 seconds the wait gives up and the untouched result, with its -1, is returned.
        // The QProcess destructor then kills the child, so a command that hangs fails its row
        // without blocking the rows after it.
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
            return run;
        run.ExitCode = process.exitCode();
        run.Out = process.readAllStandardOutput();
        run.Err = process.readAllStandardError();
        return run;
    }

    static QByteArray ReadBytes(const QString& fileName)
    {
        // The marker is returned for whatever cannot be opened for reading, not just for an absent
        // file. Since WriteDiary takes the same marker, a row without a diary can compare the
        // result with its own `diary` column.
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        return file.readAll();
    }

    // A diary as the tests below expect it: <missing> for no file at all.
    static void WriteDiary(const QString& dir, const QByteArray& bytes)
    {
        if (bytes == "<missing>")
            return;
        QFile file(dir + "/Events.txt");
        // A QVERIFY that fails here returns from this helper only: the row counts as failed, but
        // the calling test goes on. The file is closed when the helper returns, so the bytes are
        // on their way to the system before a command starts.
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // A yearly birthday, two dated events on its day, one on 29 February of a leap year, a
    // hand-edited line of no date and one that is a date alone.
    static QByteArray Diary()
    {
        // A yearly line has five blanks where "2026-" would stand, so the month begins at offset 5
        // in both kinds of line. The tests compare whole files with this text, so a changed line
        // here also changes the expected output of list and search below.
        return "just a note\r\n"
               "     02-29 *Leap day\r\n"
               "     05-03 *Birthday\r\n"
               "2026-05-03\r\n"
               "2026-05-03 Dentist\r\n"
               "2026-05-03 dinner with Ana\r\n"
               "2027-01-10 Café\r\n";
    }

    // ROOT/diary, empty, beside ROOT/in/calendar.ics for the import to read; empty when
    // either cannot be made.
    static QString DiaryBesideCalendar(const QTemporaryDir& root)
    {
        // Commands run in ROOT/diary and name the calendar as "../in/calendar.ics". Keeping it out
        // of the diary folder lets a test demand that the folder holds Events.txt and nothing
        // else. The empty string for a failure has to be checked by the caller.
        if (!QDir(root.path()).mkdir("diary") || !QDir(root.path()).mkdir("in") ||
            !QFile::copy(DAYLEAF_TEST_DATA "/cli/calendar.ics", root.path() + "/in/calendar.ics"))
            return {};
        return root.path() + "/diary";
    }

private slots:
    // `list DATE` is answered from a scan of the file, not from the store: whatever the
    // file holds, it must print what the store's load and GetEvents give, in that order.
    void listOfADatePrintsWhatTheStoreShowsOnThatDay_data()
    {
        // The values of a row must follow in the order of these columns and with exactly these
        // types, since QFETCH checks the type by name. A bare string literal becomes a QString in
        // a row, which is why the byte columns are given as QByteArray.
        QTest::addColumn<QByteArray>("diary");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QByteArray>("locale");
        // Enough lines that the day's lines straddle the scan's block boundaries.
        QByteArray large;
        for (int i = 0; large.size() < 400000; ++i) {
            large += (i % 7 == 0 ? QByteArray("2026-12-15 ") : QByteArray("2026-12-16 ")) +
                     QByteArray(i % 53, 'x') + QByteArray::number(i) +
                     (i % 3 == 0 ? "\r\n" : (i % 3 == 1 ? "\n" : "\r"));
            if (i % 11 == 0)
                large += "     12-15 *Yearly " + QByteArray::number(i) + "\r\n";
        }
        // The four plain events are b, A, B and a, out of order and equal in pairs but for case.
        // The last line has a hyphen where a blank would follow the date, so a scan that compares
        // just the first ten bytes meets a doubtful case.
        const QByteArray unsorted = "2026-12-15 b\r\n2026-12-16 other day\r\n2026-12-15 A\r\n"
                                    "     12-15 *z yearly\r\n2026-12-15 B\r\n2026-12-15 a\r\n"
                                    "2026-12-15-x\r\n";
        // The order of the texts depends on the collation, so the same bytes are tried under three
        // locales. Each one is used twice in the test, for the store here and as LC_ALL of the
        // child.
        for (const QByteArray locale : {"C.UTF-8", "de_DE.UTF-8", "da_DK.UTF-8"}) {
            QTest::addRow("unsorted, duplicates in another case, %s", locale.constData())
                << unsorted << "2026-12-15" << locale;
            QTest::addRow("a large diary in three line ends, %s", locale.constData())
                << large << "2026-12-15" << locale;
        }
        QTest::newRow("no file") << QByteArray("<missing>") << "2026-12-15"
                                 << QByteArray("C.UTF-8");
        QTest::newRow("a yearly line with tabs for blanks")
            << QByteArray("\t\t\t\t\t12-15 *tabbed\r\n     12-15 *blanks\r\n") << "2026-12-15"
            << QByteArray("C.UTF-8");
        QTest::newRow("one line") << QByteArray("2026-12-14 x\r\n2026-12-15 only one\r\n")
                                  << "2026-12-15" << QByteArray("C.UTF-8");
        QTest::newRow("lone CR ends")
            << QByteArray("2026-12-15 x\r2026-12-15 a\r     12-15 *y\r\r2026-12-15 w")
            << "2026-12-15" << QByteArray("C.UTF-8");
        // The literal is split after the mark because a hex escape takes every hex digit that
        // follows: in one piece, \xBF would run on into 2026.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                       "2026-12-15 first\r\n2026-12-15 Another\r\n")
                                         << "2026-12-15" << QByteArray("C.UTF-8");
        // The explicit length carries the bytes behind the NUL into the array; built from the
        // pointer alone it would end at the NUL. The split keeps \0 from reading the digits of
        // 2026 as part of an octal escape.
        QTest::newRow("a NUL ends the data")
            << QByteArray("2026-12-15 kept\r\n2026-12-15 also\r\n\0"
                          "2026-12-15 lost\r\n",
                          51)
            << "2026-12-15" << QByteArray("C.UTF-8");
        // The first and the third line spell the same word, with é as one byte and as two. Whether
        // they count as duplicates, and where Cafe sorts between them, is taken from the store.
        QTest::newRow("Windows-1252 and UTF-8 lines")
            << QByteArray("2026-12-15 Caf\xE9\r\n2026-12-15 Cafe\r\n2026-12-15 Caf\xC3\xA9\r\n")
            << "2026-12-15" << QByteArray("C.UTF-8");
        QTest::newRow("one non-ASCII line")
            << QByteArray("2026-12-15 Caf\xE9\r\n") << "2026-12-15" << QByteArray("C.UTF-8");
        QTest::newRow("yearly on 29 February")
            << QByteArray("     02-29 *Leap\r\n2028-02-29 dated\r\n2028-02-28 not\r\n")
            << "2028-02-29" << QByteArray("C.UTF-8");
        // Five line ends take up as much room as the five blanks of a yearly line. In the last
        // case the five bytes before 12-15 are CR, LF and three blanks. A scan that finds the
        // month and day and looks back must therefore check that the bytes are blanks of the same
        // line.
        QTest::newRow("line ends where a yearly line's blanks would be")
            << QByteArray("\n\n\n\n\n12-15 no\r\r\r\r\r12-15 no\r\n \r\n   12-15 no\r\n")
            << "2026-12-15" << QByteArray("C.UTF-8");
        QTest::newRow("impossible dates and month-days")
            << QByteArray("     02-30 *no\r\n2026-02-30 no\r\n     12-15 *yes\r\n") << "2026-12-15"
            << QByteArray("C.UTF-8");
        QTest::newRow("a date alone, a date and a blank, the date later in a line")
            << QByteArray("2026-12-15\r\n2026-12-15 \r\nx 2026-12-15 no\r\n2026-12-150 on\r\n")
            << "2026-12-15" << QByteArray("C.UTF-8");
    }

    void listOfADatePrintsWhatTheStoreShowsOnThatDay()
    {
        QFETCH(QByteArray, diary);
        QFETCH(QString, date);
        QFETCH(QByteArray, locale);
        QTemporaryDir dir;
        WriteDiary(dir.path(), diary);

        // The expected text comes from the store itself, run in this process on the same bytes and
        // with the same locale as the child. The row needs no answer of its own, and a change in
        // the store's order or its handling of duplicates is at once demanded of the quick scan.
        const TCollation collation(locale);
        TEvents events(collation);
        // Without a file the store stays empty, and so does the expected output.
        if (diary != "<missing>")
            events.LoadFromBytes(diary);
        TStringList texts;
        const QDate day = QDate::fromString(date, Qt::ISODate);
        events.GetEvents(texts, EncodeDate(day.year(), day.month(), day.day()));
        QByteArray expected;
        for (int i = 0; i < texts.Count(); ++i) {
            // The command prints UTF-8 whatever the file holds, while the store returns the line's
            // own bytes. "Caf\xE9" is not valid UTF-8, so it is decoded and becomes "Caf\xC3\xA9";
            // a line that is valid already is compared as it stands.
            const QByteArray text = texts.Get(i);
            expected += (IsValidUtf8(text) ? text : DecodeLine(text).toUtf8()) + '\n';
        }

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LC_ALL outranks LANG and the other LC_ variables, so the tester's own settings cannot
        // give the child another order than the store had above.
        env.insert("LC_ALL", QString::fromLatin1(locale));
        const TRun run = Run(dir.path(), {"list", date}, env);
        // The warning about a NUL goes to the error output and leaves the exit code at 0. Scripts
        // that read the list get the lines before the NUL and nothing mixed in.
        QCOMPARE(run.Err, diary.contains('\0') ? QByteArray("dayleaf: Events.txt holds a NUL byte, "
                                                            "and Dayleaf reads it only up to "
                                                            "there.\n")
                                               : QByteArray());
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(run.Out, expected);
    }

    void addStoresTheLineAsTypingItIntoTheMemoWould_data()
    {
        // `before` and `after` are the whole file, not the added line alone, so a row also catches
        // a neighbour that was moved, converted or given another line end.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("dated, into a folder without a diary")
            << QByteArray("<missing>") << QStringList{"2026-12-15", "Dentist"}
            << QByteArray("2026-12-15 Dentist\r\n");
        QTest::newRow("the words joined by one blank")
            << QByteArray() << QStringList{"2026-12-15", "Buy", "milk"}
            << QByteArray("2026-12-15 Buy milk\r\n");
        // The star as the first character of the text makes the event yearly. The year given is
        // then dropped: 2001-05-03 is stored as five blanks and 05-03.
        QTest::newRow("a leading star is yearly")
            << QByteArray() << QStringList{"2001-05-03", "*Birthday"}
            << QByteArray("     05-03 *Birthday\r\n");
        QTest::newRow("yearly on 29 February") << QByteArray() << QStringList{"2028-02-29", "*Leap"}
                                               << QByteArray("     02-29 *Leap\r\n");
        // One blank is put between date and text, and the text brings two of its own, hence three
        // before the star. Since the text starts with a blank, not the star, the line keeps its
        // year. The blank at the end is kept as well.
        QTest::newRow("leading blanks kept; blank then star is dated")
            << QByteArray() << QStringList{"2026-12-15", "  *not yearly "}
            << QByteArray("2026-12-15   *not yearly \r\n");
        QTest::newRow("a text that begins with a hyphen")
            << QByteArray() << QStringList{"2026-12-15", "-5", "degrees"}
            << QByteArray("2026-12-15 -5 degrees\r\n");
        // "--" ends the options, before the date or before the text; within the text it is text.
        QTest::newRow("-- before a text that begins with a hyphen")
            << QByteArray() << QStringList{"2026-12-15", "--", "-x"}
            << QByteArray("2026-12-15 -x\r\n");
        // The first "--" is used up before the date. Options have ended by then, so the second one
        // is an ordinary word and becomes the start of the text.
        QTest::newRow("-- before the date")
            << QByteArray() << QStringList{"--", "2026-12-15", "--", "x"}
            << QByteArray("2026-12-15 -- x\r\n");
        QTest::newRow("-- within the text")
            << QByteArray() << QStringList{"2026-12-15", "a", "--", "b"}
            << QByteArray("2026-12-15 a -- b\r\n");
        // The year keeps its four digits, zero included; the month has to stay at offset 5 for the
        // line to be read as a date again.
        QTest::newRow("a year below 1000")
            << QByteArray() << QStringList{"0999-05-03", "x"} << QByteArray("0999-05-03 x\r\n");
        QTest::newRow("in its sorted place")
            << QByteArray("     05-03 *Birthday\r\n2026-01-01 New year\r\n2027-01-01 Later\r\n")
            << QStringList{"2026-06-01", "Summer"}
            << QByteArray("     05-03 *Birthday\r\n2026-01-01 New year\r\n2026-06-01 Summer\r\n"
                          "2027-01-01 Later\r\n");
        // Nothing is written, so the file keeps even its own order and line ends.
        QTest::newRow("a duplicate in another letter case adds nothing")
            << QByteArray("2026-12-15 Meeting\n2026-01-01 x\n")
            << QStringList{"2026-12-15", "meeting"}
            << QByteArray("2026-12-15 Meeting\n2026-01-01 x\n");
        // The argument reaches the program as UTF-8, but è is stored as the single byte \xe8, the
        // way the file already writes é. Converting the whole file to UTF-8 would change a line
        // the user did not touch.
        QTest::newRow("a Windows-1252 diary stays Windows-1252")
            << QByteArray("2026-12-15 Caf\xe9\r\n") << QStringList{"2026-12-15", "Crème"}
            << QByteArray("2026-12-15 Caf\xe9\r\n2026-12-15 Cr\xe8me\r\n");
        // The file then holds two encodings, one line each. That works because a line is judged
        // for itself when it is read, as the mixed row in the test of `list DATE` shows.
        QTest::newRow("a text Windows-1252 cannot hold is UTF-8, the other lines keep their bytes")
            << QByteArray("2026-12-15 Caf\xe9\r\n") << QStringList{"2026-12-15", "日記"}
            << QByteArray("2026-12-15 Caf\xe9\r\n2026-12-15 日記\r\n");
        // The dot is resolved against the working directory, so this names the same folder as no
        // option would. The row is about the place of the option, behind the command word.
        QTest::newRow("--dir after the command word")
            << QByteArray("<missing>") << QStringList{"--dir", ".", "2026-12-15", "x"}
            << QByteArray("2026-12-15 x\r\n");
    }
    void addStoresTheLineAsTypingItIntoTheMemoWould()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, args);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        WriteDiary(dir.path(), before);
        const TRun run = Run(dir.path(), QStringList{"add"} + args);
        // On failure the child's own error text is printed with the check, which tells more than
        // two unequal numbers.
        QVERIFY2(run.ExitCode == 0, run.Err.constData());
        QCOMPARE(run.Out, QByteArray());
        QCOMPARE(run.Err, QByteArray());
        QCOMPARE(ReadBytes(dir.path() + "/Events.txt"), after);
    }

    void wrongArgumentsAreRefusedAndWriteNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        // Just the beginning of the message. A second line may follow, such as the hint to try
        // --help, and the rows that end without \n leave room for the rest of the first line too.
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("empty text") << QStringList{"add", "2026-12-15", ""} << 2
                                    << QByteArray("dayleaf: the event text is empty\n");
        QTest::newRow("blank text") << QStringList{"add", "2026-12-15", " \t", " "} << 2
                                    << QByteArray("dayleaf: the event text is empty\n");
        QTest::newRow("no text") << QStringList{"add", "2026-12-15"} << 2
                                 << QByteArray("dayleaf: add needs a date and a text\n");
        // A diary line is one event, so a text with a line break would turn into a second line
        // with no date.
        QTest::newRow("a line break in the text")
            << QStringList{"add", "2026-12-15", "one\ntwo"} << 2
            << QByteArray("dayleaf: an event text is one line");
        QTest::newRow("impossible date") << QStringList{"add", "2026-02-30", "x"} << 2
                                         << QByteArray("dayleaf: impossible date '2026-02-30'\n");
        // Well formed but refused, as the first year of the diary is 0001. The next row fails
        // earlier, on the shape of the word, and so gets another message.
        QTest::newRow("year 0") << QStringList{"add", "0000-01-01", "x"} << 2
                                << QByteArray("dayleaf: impossible date '0000-01-01'\n");
        QTest::newRow("not a date") << QStringList{"add", "15.12.2026", "x"} << 2
                                    << QByteArray("dayleaf: '15.12.2026' is not a date");
        QTest::newRow("impossible date in a range")
            << QStringList{"list", "--from", "2026-01-01", "--to", "2026-13-01"} << 2
            << QByteArray("dayleaf: impossible date '2026-13-01'\n");
        // One end alone is refused, not taken as a range that is open on the other side.
        QTest::newRow("a range without its end")
            << QStringList{"list", "--from", "2026-01-01"} << 2
            << QByteArray("dayleaf: list needs both --from and --to\n");
        QTest::newRow("a range backwards")
            << QStringList{"list", "--from", "2026-02-01", "--to", "2026-01-01"} << 2
            << QByteArray("dayleaf: the range ends before it starts");
        QTest::newRow("unknown option") << QStringList{"list", "--bogus"} << 2
                                        << QByteArray("dayleaf: list: unknown option '--bogus'\n");
        QTest::newRow("search without a text")
            << QStringList{"search"} << 2 << QByteArray("dayleaf: search takes one text");
        QTest::newRow("a folder that is not there")
            << QStringList{"add", "--dir", "not-there", "2026-12-15", "x"} << 2
            << QByteArray("dayleaf: cannot use the diary folder 'not-there'");
        // A diary that cannot be read is not replaced by one holding only the new line.
        QTest::newRow("an unreadable diary")
            << QStringList{"add", "2026-12-15", "x"} << 1
            << QByteArray("dayleaf: Cannot open file Events.txt\n");
    }
    void wrongArgumentsAreRefusedAndWriteNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, err);
        QTemporaryDir dir;
        // The row is recognised by its tag, so the string here and the one in the data function
        // have to be changed together. If they differ, the row gets an ordinary diary and the
        // command succeeds.
        const bool unreadable = QString(QTest::currentDataTag()) == "an unreadable diary";
        // A directory in the file's place fails to be read for root as well; taking away the read
        // permission would not stop root.
        if (unreadable)
            QVERIFY(QDir(dir.path()).mkdir("Events.txt"));
        else
            WriteDiary(dir.path(), Diary());
        const TRun run = Run(dir.path(), args);
        QCOMPARE(run.ExitCode, exitCode);
        QVERIFY2(run.Err.startsWith(err), run.Err.constData());
        QCOMPARE(run.Out, QByteArray());
        if (unreadable)
            QVERIFY(QFileInfo(dir.path() + "/Events.txt").isDir());
        else
            QCOMPARE(ReadBytes(dir.path() + "/Events.txt"), Diary());
        // The whole folder is listed, hidden names included, so a temporary or backup file left
        // behind by a refused command fails the row.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"Events.txt"});
    }

    // What stands at the diary's name but is no file: every command refuses it at once (a
    // FIFO must not hang a read, a device must not pass for an empty diary) and writes nothing.
    void everyCommandRefusesADiaryThatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("args");
        // Eight commands against four kinds of object give 32 rows. `list` comes with a date, with
        // a day word and with a range, and `export` with and without a file, because these forms
        // need not take the same path to the diary.
        const QList<QStringList> commands = {
            {"list", "2026-05-03"},
            {"list", "today"},
            {"list", "--from", "2026-05-01", "--to", "2026-05-31"},
            {"search", "x"},
            {"add", "2026-05-03", "x"},
            {"import", "../in/calendar.ics"},
            {"export"},
            {"export", "../in/out.ics"},
        };
        for (const char* kind : {"FIFO", "directory", "link to /dev/zero", "link to /dev/null"}) {
            for (const QStringList& args : commands)
                QTest::addRow("%s, %s", kind, qPrintable(args.join(' '))) << kind << args;
        }
    }
    void everyCommandRefusesADiaryThatIsNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, args);
        QTemporaryDir root;
        const QString diary = DiaryBesideCalendar(root);
        QVERIFY(!diary.isEmpty());
        const QByteArray events = QFile::encodeName(diary + "/Events.txt");
        if (kind == "FIFO")
            QCOMPARE(::mkfifo(events.constData(), 0600), 0);
        else if (kind == "directory")
            QVERIFY(QDir(diary).mkdir("Events.txt"));
        else
            QVERIFY(QFile::link(kind.sliced(8), diary + "/Events.txt"));
        struct stat before
        {
        };
        // lstat looks at the link itself; stat would follow it and describe the device. An
        // unchanged inode number below shows that the object was not replaced by a new file of the
        // same name.
        QCOMPARE(::lstat(events.constData(), &before), 0);

        const TRun run = Run(diary, args);
        // A command waiting on the FIFO or reading /dev/zero without end runs into the time limit
        // of Run, which reports -1. This check comes first to give that case its own message.
        QVERIFY2(run.ExitCode != -1, "the command hung");
        QCOMPARE(run.ExitCode, 1);
        QCOMPARE(run.Err, QByteArray("dayleaf: Cannot open file Events.txt\n"));
        QCOMPARE(run.Out, QByteArray());
        struct stat after
        {
        };
        QCOMPARE(::lstat(events.constData(), &after), 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        // QDir::System is needed for the FIFO and the links to devices, which a plain listing of
        // files leaves out.
        QCOMPARE(QDir(diary).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot |
                                       QDir::Hidden),
                 QStringList{"Events.txt"});
        // `export` was told to write out.ics here, so its absence shows that the command stopped
        // before it opened its target.
        QCOMPARE(QDir(root.path() + "/in").entryList(QDir::Files), QStringList{"calendar.ics"});
        // A writer that puts a temporary file next to the final one could have chosen this
        // directory; it has to be empty still.
        if (kind == "directory")
            QVERIFY(QDir(diary + "/Events.txt").isEmpty());
    }

    // A file larger than the store loads is refused by its size, before it is read: no
    // command takes the gigabytes into memory, prints a part of it or writes over it.
    void everyCommandRefusesADiaryLargerThanTheStoreLoads_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("list DATE") << QStringList{"list", "2026-05-03"};
        QTest::newRow("list a range")
            << QStringList{"list", "--from", "2026-05-01", "--to", "2026-05-31"};
        QTest::newRow("search") << QStringList{"search", "x"};
        QTest::newRow("add") << QStringList{"add", "2026-05-03", "y"};
        QTest::newRow("import") << QStringList{"import", "../in/calendar.ics"};
        QTest::newRow("export") << QStringList{"export", "../in/out.ics"};
    }
    void everyCommandRefusesADiaryLargerThanTheStoreLoads()
    {
        QFETCH(QStringList, args);
        QTemporaryDir root;
        const QString diary = DiaryBesideCalendar(root);
        QVERIFY(!diary.isEmpty());
        const QByteArray head = "2026-05-03 x\r\n";
        {
            // One byte over, all but the first line a hole: nothing to allocate or write here.
            QFile file(diary + "/Events.txt");
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The first line is a valid event of the day that `list` asks for. A command that read
            // just the start of the file would print "x" and be found out by the check of its
            // output.
            QCOMPARE(file.write(head), head.size());
            // One byte past the limit is the smallest size that must be refused. The file is
            // closed at the end of this block, before its state is recorded.
            QVERIFY(file.resize(kMaxLoadBytes + 1));
        }
        const QByteArray events = QFile::encodeName(diary + "/Events.txt");
        struct stat before
        {
        };
        QCOMPARE(::stat(events.constData(), &before), 0);

        const TRun run = Run(diary, args);
        QCOMPARE(run.ExitCode, 1);
        QCOMPARE(run.Err, QByteArray("dayleaf: Cannot open file Events.txt: it is larger than "
                                     "2 GiB, the most Dayleaf reads\n"));
        QCOMPARE(run.Out, QByteArray());
        // Any write would have moved the change time; the size and the head stay too.
        struct stat after
        {
        };
        QCOMPARE(::stat(events.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_size, before.st_size);
        // Both parts of the change time are compared, as a write within the same second alters
        // just the nanoseconds. Programs can set the modification time back, but not this one.
        QCOMPARE(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
        QCOMPARE(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
        QFile file(diary + "/Events.txt");
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The head is 14 bytes long, so 15 are read and the last is the first zero of the hole.
        // Reading the whole file for the comparison would take the 2 GiB into memory here.
        QCOMPARE(file.read(head.size() + 1), head + '\0');
        QCOMPARE(QDir(diary).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot |
                                       QDir::Hidden),
                 QStringList{"Events.txt"});
        QCOMPARE(QDir(root.path() + "/in").entryList(QDir::Files), QStringList{"calendar.ics"});
    }

    // A NUL inside line 2 of 4: a command that writes keeps the whole file beside it first and
    // says where; one that reads says it read only up to the NUL, and writes nothing.
    void aDiaryCutShortByANulIsKeptWholeBeforeACommandWritesIt_data()
    {
        QTest::addColumn<QStringList>("args");
        // Says which of the two outcomes the test asks for: true for the commands that save the
        // diary, false for those that read it.
        QTest::addColumn<bool>("writes");
        QTest::newRow("add") << QStringList{"add", "2026-05-06", "y"} << true;
        QTest::newRow("import") << QStringList{"import", "../in/calendar.ics"} << true;
        QTest::newRow("list DATE") << QStringList{"list", "2026-05-03"} << false;
        QTest::newRow("list a range")
            << QStringList{"list", "--from", "2026-05-01", "--to", "2026-05-31"} << false;
        QTest::newRow("search") << QStringList{"search", "x"} << false;
        QTest::newRow("export") << QStringList{"export", "../in/out.ics"} << false;
    }
    void aDiaryCutShortByANulIsKeptWholeBeforeACommandWritesIt()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, writes);
        QTemporaryDir root;
        const QString diary = DiaryBesideCalendar(root);
        QVERIFY(!diary.isEmpty());
        // The NUL is at offset 29: 16 bytes for the first line and 13 for "2026-05-03 tw". The
        // length is given because the array would otherwise end there.
        const QByteArray damaged("2026-05-03 one\r\n2026-05-03 tw\0o\r\n2026-05-04 three\r\n"
                                 "2026-05-05 four\r\n",
                                 66);
        WriteDiary(diary, damaged);
        const TRun run = Run(diary, args);
        QVERIFY2(run.ExitCode == 0, run.Err.constData());
        const QByteArray told = "dayleaf: Events.txt holds a NUL byte, and Dayleaf reads it only "
                                "up to there.";
        // The middle of the name is left to a wildcard and the real name is taken from the folder,
        // then used to check both the copy and the message.
        const QStringList kept = QDir(diary).entryList({"Events (damaged *).txt"});
        if (!writes) {
            // For a command that reads, the sentence ends here and no copy is mentioned, since
            // none is made. The untouched file still has its NUL and all that follows it.
            QCOMPARE(run.Err, told + '\n');
            QCOMPARE(kept, QStringList());
            QCOMPARE(ReadBytes(diary + "/Events.txt"), damaged);
            return;
        }
        QCOMPARE(kept.size(), 1);
        QCOMPARE(ReadBytes(diary + "/" + kept[0]), damaged);
        // A part of the output is looked for, not the whole, because import adds its own summary
        // to the same stream.
        QVERIFY2(run.Err.contains(told + " The whole file is kept as \"" + kept[0].toUtf8() +
                                  "\", beside it.\n"),
                 run.Err.constData());
        // What was read before the NUL is saved as a complete line: "tw" gets a line end of its
        // own. The bytes from the NUL on are to be found in the kept copy, checked above to be
        // equal to the damaged file.
        const QByteArray saved = ReadBytes(diary + "/Events.txt");
        QVERIFY(saved.contains("2026-05-03 one\r\n2026-05-03 tw\r\n"));
        QVERIFY(!saved.contains('\0'));
    }

    void listAndSearchPrintTheDiary_data()
    {
        QTest::addColumn<QByteArray>("diary");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("out");
        // The line that is a date alone has an empty text and prints as an empty line, so the
        // number of lines printed still equals the number of events.
        QTest::newRow("a day: yearly first, a date alone as an empty text")
            << Diary() << QStringList{"list", "2026-05-03"}
            << QByteArray("*Birthday\n\nDentist\ndinner with Ana\n");
        QTest::newRow("a yearly event in another year")
            << Diary() << QStringList{"list", "1990-05-03"} << QByteArray("*Birthday\n");
        QTest::newRow("a day without events")
            << Diary() << QStringList{"list", "2026-05-04"} << QByteArray();
        QTest::newRow("no diary at all")
            << QByteArray("<missing>") << QStringList{"list", "2026-05-03"} << QByteArray();
        // The birthday appears in 2026 and 2027 but not in 2028, where 05-03 is past the end of
        // the range. The leap day appears once, on 2028-02-29, which also shows that the last day
        // belongs to the range.
        QTest::newRow("a range, yearly events under each of their dates")
            << Diary() << QStringList{"list", "--from", "2026-05-03", "--to", "2028-02-29"}
            << QByteArray("2026-05-03 *Birthday\n2026-05-03 \n2026-05-03 Dentist\n"
                          "2026-05-03 dinner with Ana\n2027-01-10 Café\n"
                          "2027-05-03 *Birthday\n2028-02-29 *Leap day\n");
        QTest::newRow("a range of one day, options as --from=")
            << Diary() << QStringList{"list", "--from=2027-01-10", "--to=2027-01-10"}
            << QByteArray("2027-01-10 Café\n");
        // The range covers both neighbours of the missing day, so the event would show if it were
        // moved to 28 February or 1 March.
        QTest::newRow("29 February only in leap years")
            << Diary() << QStringList{"list", "--from", "2027-02-28", "--to", "2027-03-01"}
            << QByteArray();
        QTest::newRow("search ignores case, yearly with month and day")
            << Diary() << QStringList{"search", "DIN"}
            << QByteArray("2026-05-03 dinner with Ana\n");
        // "just a note" has an a too, but no date, and is left out. A yearly line is printed with
        // month and day and without the five blanks of the file.
        QTest::newRow("search finds yearly lines, never notes of no date")
            << Diary() << QStringList{"search", "a"}
            << QByteArray("02-29 *Leap day\n05-03 *Birthday\n2026-05-03 dinner with Ana\n"
                          "2027-01-10 Café\n");
        QTest::newRow("search ignores the case of non-ASCII letters")
            << Diary() << QStringList{"search", "CAFÉ"} << QByteArray("2027-01-10 Café\n");
        QTest::newRow("a Windows-1252 diary prints as UTF-8")
            << QByteArray("2026-12-15 Caf\xe9\r\n") << QStringList{"list", "2026-12-15"}
            << QByteArray("Café\n");
        QTest::newRow("--dir before the command word")
            << Diary() << QStringList{"--dir", ".", "list", "2027-01-10"} << QByteArray("Café\n");
        QTest::newRow("-- before the date")
            << Diary() << QStringList{"list", "--", "2027-01-10"} << QByteArray("Café\n");
        // Without the "--" the word -X would be read as an option. The match is case-blind here as
        // well, since the diary has a small x.
        QTest::newRow("-- before the search text")
            << QByteArray("2026-12-15 -x\r\n") << QStringList{"search", "--", "-X"}
            << QByteArray("2026-12-15 -x\n");
    }
    void listAndSearchPrintTheDiary()
    {
        QFETCH(QByteArray, diary);
        QFETCH(QStringList, args);
        QFETCH(QByteArray, out);
        QTemporaryDir dir;
        WriteDiary(dir.path(), diary);
        const TRun run = Run(dir.path(), args);
        QVERIFY2(run.ExitCode == 0, run.Err.constData());
        QCOMPARE(run.Err, QByteArray());
        QCOMPARE(run.Out, out);
        // Reading writes nothing, not even an empty diary.
        QCOMPARE(ReadBytes(dir.path() + "/Events.txt"), diary);
    }

    // A text that holds control characters cannot drive the terminal: list and search show
    // them as cat -v does, and the quick `list DATE` of the dayleaf program prints what the
    // commands print (`list -- DATE` always goes to the commands).
    void listAndSearchShowControlCharactersAsCatVDoes_data()
    {
        QTest::addColumn<QByteArray>("diary");
        QTest::addColumn<QByteArray>("listed"); // list 2026-12-15
        QTest::addColumn<QByteArray>("found");  // search e
        QTest::newRow("an escape sequence that retitles the terminal")
            << QByteArray("2026-12-15 \x1b]0;owned\x07 title\r\n")
            << QByteArray("^[]0;owned^G title\n") << QByteArray("2026-12-15 ^[]0;owned^G title\n");
        QByteArray controls, shown;
        // The loop leaves out tab, LF and CR and keeps 28 of the 31 codes. Adding 0x40 gives the
        // letter of the caret form: 0x01 becomes ^A and 0x1b becomes ^[. DEL does not fit the sum
        // and is added by hand as ^?.
        for (char c = 1; c < 0x20; ++c) {
            if (c != '\t' && c != '\n' && c != '\r') {
                controls += c;
                shown += '^' + QByteArray(1, char(c + 0x40));
            }
        }
        QTest::newRow("every C0 control character but the tab, and DEL")
            << "2026-12-15 e" + controls + "\x7f\r\n"
            << "e" + shown + "^?\n"
            << "2026-12-15 e" + shown + "^?\n";
        QTest::newRow("a tab stays") << QByteArray("2026-12-15 a\tb e\r\n")
                                     << QByteArray("a\tb e\n") << QByteArray("2026-12-15 a\tb e\n");
        // U+009B is the two bytes C2 9B. Each high byte is shown as M- and the rest after taking
        // off 0x80: C2 leaves 0x42, which is B, and 9B leaves 0x1b, which is ^[. Together they
        // print as M-BM-^[. The literal is split so that the escape does not take in the digits of
        // 31m.
        QTest::newRow("C1 control characters in UTF-8")
            << QByteArray("2026-12-15 e\xC2\x9B"
                          "31m\xC2\x80\xC2\x9F\r\n")
            << QByteArray("eM-BM-^[31mM-BM-^@M-BM-^_\n")
            << QByteArray("2026-12-15 eM-BM-^[31mM-BM-^@M-BM-^_\n");
        // U+00A0 and U+00BF start with the same byte C2 as the C1 controls but lie above their
        // last code, U+009F. The first byte alone therefore cannot decide; the second has to be
        // looked at.
        QTest::newRow("other non-ASCII text stays")
            << QByteArray("2026-12-15 Caf\xC3\xA9 e\xC2\xA0\xC2\xBF\r\n")
            << QByteArray("Caf\xC3\xA9 e\xC2\xA0\xC2\xBF\n")
            << QByteArray("2026-12-15 Caf\xC3\xA9 e\xC2\xA0\xC2\xBF\n");
        // The line is not valid UTF-8, so two steps have to work together: é is converted to its
        // two bytes and the escape character is still shown as ^[.
        QTest::newRow("a Windows-1252 line")
            << QByteArray("2026-12-15 Caf\xE9 e\x1b\r\n") << QByteArray("Caf\xC3\xA9 e^[\n")
            << QByteArray("2026-12-15 Caf\xC3\xA9 e^[\n");
        QTest::newRow("two lines, in the store's order")
            << QByteArray("2026-12-15 b\x1b e\r\n2026-12-15 a\x01 e\r\n2026-12-16 x\r\n")
            << QByteArray("a^A e\nb^[ e\n") << QByteArray("2026-12-15 a^A e\n2026-12-15 b^[ e\n");
        QTest::newRow("a yearly line") << QByteArray("     12-15 *e\x1b[2J\r\n")
                                       << QByteArray("*e^[[2J\n") << QByteArray("12-15 *e^[[2J\n");
    }
    void listAndSearchShowControlCharactersAsCatVDoes()
    {
        QFETCH(QByteArray, diary);
        QFETCH(QByteArray, listed);
        QFETCH(QByteArray, found);
        QTemporaryDir dir;
        WriteDiary(dir.path(), diary);
        // The two forms must print the same bytes although they take different paths through the
        // program, so a change to one of them has to be made in the other.
        for (const QStringList& args :
             {QStringList{"list", "2026-12-15"}, QStringList{"list", "--", "2026-12-15"}}) {
            const TRun run = Run(dir.path(), args);
            QCOMPARE(run.ExitCode, 0);
            QCOMPARE(run.Out, listed);
        }
        // The range output is derived from `listed` by putting the date before each line. The
        // split leaves an empty piece after the last \n, which is skipped; a row whose event has
        // an empty text would lose its line here and needs another way.
        QByteArray ranged;
        for (const QByteArray& text : listed.split('\n'))
            ranged += text.isEmpty() ? QByteArray() : "2026-12-15 " + text + '\n';
        QCOMPARE(Run(dir.path(), {"list", "--from", "2026-12-15", "--to", "2026-12-15"}).Out,
                 ranged);
        // Every event text in the rows has an e in it, added for this search. A new row needs one
        // too.
        QCOMPARE(Run(dir.path(), {"search", "e"}).Out, found);
    }

    void relativeDayWordsAreTheLocalDate_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("offset");
        QTest::newRow("today") << "today" << 0;
        QTest::newRow("tomorrow") << "tomorrow" << 1;
        QTest::newRow("yesterday") << "yesterday" << -1;
    }
    void relativeDayWordsAreTheLocalDate()
    {
        QFETCH(QString, word);
        QFETCH(int, offset);
        QTemporaryDir dir;
        QDate before;
        TRun run;
        do { // again if the run straddled midnight
            before = QDate::currentDate();
            // The line of an earlier pass has to go, or a repeated run would leave two dates in
            // the file and fail the comparison below.
            QFile::remove(dir.path() + "/Events.txt");
            run = Run(dir.path(), {"add", word, "x"});
        } while (QDate::currentDate() != before);
        QCOMPARE(run.ExitCode, 0);
        // The expected date is counted from the day noted before the run, which the loop has shown
        // to be the same day after it.
        const QByteArray date = before.addDays(offset).toString(Qt::ISODate).toLatin1();
        QCOMPARE(ReadBytes(dir.path() + "/Events.txt"), date + " x\r\n");
        QCOMPARE(Run(dir.path(), {"list", word}).Out, QByteArray("x\n"));
    }

    // `next` under a frozen wall clock (faketime -f): today's appointments from the current
    // minute on and all of tomorrow's, in time order, by the same rule as the reminders.
    void nextPrintsTheComingAppointmentsOfTodayAndTomorrow_data()
    {
        QTest::addColumn<QByteArray>("diary");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QByteArray>("expected");
        // Times count when they open the text as two digits, a colon and two digits. "Lunch 12:00"
        // has its time at the end and "9:30" lacks a digit, so neither is printed. The lines of
        // the 16th and the 19th lie just outside the two days.
        const QByteArray diary = "     12-17 *07:00 Early yearly\r\n"
                                 "     12-18 *08:00 Breakfast\r\n"
                                 "2026-12-16 10:00 Yesterday\r\n"
                                 "2026-12-17 09:44 Just past\r\n"
                                 "2026-12-17 09:45 Now\r\n"
                                 "2026-12-17 10:00 b\r\n"
                                 "2026-12-17 10:00 A\r\n"
                                 "2026-12-17 11:00 bell\x07\r\n"
                                 "2026-12-17 14:00 Dentist\r\n"
                                 "2026-12-17 23:59\r\n"
                                 "2026-12-17 Lunch 12:00\r\n"
                                 "2026-12-17 9:30 not a time\r\n"
                                 "2026-12-18 00:00 Midnight\r\n"
                                 "2026-12-18 07:30 Train\r\n"
                                 "2026-12-19 09:00 Too late\r\n";
        // At 09:45:30 the appointment of 09:45 is still printed: the current minute counts as a
        // whole, and 09:44 is past. The yearly 07:00 of the 17th is past too, while the yearly
        // 08:00 of the 18th appears with its year and without the star. At 10:00 the two entries
        // follow in order of their texts.
        QTest::newRow("morning") << diary << "2026-12-17 09:45:30"
                                 << QByteArray("2026-12-17 09:45 Now\n"
                                               "2026-12-17 10:00 A\n"
                                               "2026-12-17 10:00 b\n"
                                               "2026-12-17 11:00 bell^G\n"
                                               "2026-12-17 14:00 Dentist\n"
                                               "2026-12-17 23:59\n"
                                               "2026-12-18 00:00 Midnight\n"
                                               "2026-12-18 07:30 Train\n"
                                               "2026-12-18 08:00 Breakfast\n");
        // In the last second of the day the minute 23:59 has not ended, so today's appointment
        // without a text is printed as well, before those of tomorrow.
        QTest::newRow("late evening: tomorrow only")
            << diary << "2026-12-17 23:59:59"
            << QByteArray("2026-12-17 23:59\n2026-12-18 00:00 Midnight\n"
                          "2026-12-18 07:30 Train\n2026-12-18 08:00 Breakfast\n");
        // Tomorrow lies in the next year, and the yearly 01-01 has to be given as 2027. It comes
        // after the dated 00:10, because the lines are in order of time and not yearly first as in
        // `list`.
        QTest::newRow("the year turns")
            << QByteArray("     01-01 *09:00 New year's walk\r\n2027-01-01 00:10 Fireworks\r\n"
                          "2026-12-31 20:00 Party\r\n")
            << "2026-12-31 22:00:00"
            << QByteArray("2027-01-01 00:10 Fireworks\n2027-01-01 09:00 New year's walk\n");
        QTest::newRow("no appointments")
            << QByteArray("2026-12-17 Lunch\r\n") << "2026-12-17 09:00:00" << QByteArray();
        QTest::newRow("no file") << QByteArray("<missing>") << "2026-12-17 09:00:00"
                                 << QByteArray();
    }
    void nextPrintsTheComingAppointmentsOfTodayAndTomorrow()
    {
        QFETCH(QByteArray, diary);
        QFETCH(QString, now);
        QFETCH(QByteArray, expected);
        // The clock can be replaced just from outside the program, so without the tool the row is
        // skipped and not counted as a failure.
        const QString faketime = QStandardPaths::findExecutable("faketime");
        if (faketime.isEmpty())
            QSKIP("faketime is not installed");
        QTemporaryDir dir;
        WriteDiary(dir.path(), diary);
        QProcess process;
        process.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DAYLEAF_DIR");
        // faketime preloads its library ahead of the sanitizer's runtime.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        process.setProcessEnvironment(env);
        // Frozen, not started at `now`: a clock that runs turns 23:59:59 into tomorrow.
        process.start(faketime, {"-f", now, QStringLiteral(DAYLEAF_BINARY), "next"});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.readAllStandardError(), QByteArray());
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput(), expected);
        QCOMPARE(ReadBytes(dir.path() + "/Events.txt"), diary);
    }

    // `next` has a fixed span, so a day word after it is refused as a wrong argument instead of
    // being ignored. The empty folder at the end shows that no diary was created on the way.
    void nextTakesNoArguments()
    {
        QTemporaryDir dir;
        const TRun run = Run(dir.path(), {"next", "tomorrow"});
        QCOMPARE(run.ExitCode, 2);
        QVERIFY(run.Err.contains("next takes no arguments"));
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void commandsNeedNoDisplayAndMapNoWidgetLibrary()
    {
        QTemporaryDir dir;
        WriteDiary(dir.path(), Diary());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        // A widget or GUI application would stop at once on a platform plugin that does not exist,
        // so the success of `add` shows that none was created.
        env.insert("QT_QPA_PLATFORM", "no-such-platform");
        env.insert("LD_DEBUG", "files"); // the loader names every library it maps
        const TRun run = Run(dir.path(), {"add", "2026-05-03", "Dentist again"}, env);
        QCOMPARE(run.ExitCode, 0);
        // The loader's report goes to the error output. Finding QtCore in it proves that the
        // report is there at all; without this line the next check would pass on an empty text.
        QVERIFY(run.Err.contains("libQt6Core"));
        QVERIFY2(!run.Err.contains("libQt6Gui") && !run.Err.contains("libQt6Widgets"),
                 "a command mapped a widget library");
        QVERIFY(ReadBytes(dir.path() + "/Events.txt").contains("2026-05-03 Dentist again\r\n"));
    }

    void importTakesEveryEventAsTheDiaryCanHoldIt()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkdir("start"));
        QVERIFY(QDir(root.path()).mkdir("diary"));
        QVERIFY(QFile::copy(DAYLEAF_TEST_DATA "/cli/calendar.ics",
                            root.path() + "/start/calendar.ics"));
        const QByteArray expected = ReadBytes(DAYLEAF_TEST_DATA "/cli/calendar.Events.txt");
        // Eight events are read and one is skipped, which leaves seven to add. The two simplified
        // ones are among those that were taken. The %1 is filled in for each pass of the loop
        // below.
        const QByteArray summary = "dayleaf: 8 events read, %1 added; 2 simplified (timed ones as "
                                   "all-day, other repeat rules than every year at their first "
                                   "date only, line breaks and control characters in a text as "
                                   "blanks); 1 without a date or a text skipped\n";
        // The file is named from where the command runs, the diary is elsewhere.
        for (const char* added : {"7", "0"}) {
            const TRun run =
                Run(root.path() + "/start", {"import", "--dir", "../diary", "calendar.ics"});
            QCOMPARE(run.ExitCode, 0);
            QCOMPARE(run.Out, QByteArray());
            QCOMPARE(run.Err, QByteArray(summary).replace("%1", added));
            QCOMPARE(ReadBytes(root.path() + "/diary/Events.txt"), expected);
        }
    }

    void importRefusesWhatItCannotRead_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("err");
        // The end of the message, where a row knows it. An empty value fits any ending, so those
        // rows check the beginning and the file's name alone.
        QTest::addColumn<QByteArray>("says");
        QTest::newRow("missing") << QByteArray("<missing>") << QByteArray("dayleaf: cannot read ")
                                 << QByteArray();
        QTest::newRow("not iCalendar") << QByteArray("Dear diary,\r\nnothing here.\r\n")
                                       << QByteArray("dayleaf: ") << QByteArray();
        QTest::newRow("not UTF-8")
            << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20261201\r\n"
                          "SUMMARY:Caf\xe9\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
            << QByteArray("dayleaf: ") << QByteArray();
        // libical frees nested components by recursion: this overflowed the stack.
        QTest::newRow("nested a million deep")
            << "BEGIN:VCALENDAR\r\n" + QByteArray("BEGIN:X-A\r\n").repeated(1000000) +
                   QByteArray("END:X-A\r\n").repeated(1000000) + "END:VCALENDAR\r\n"
            << QByteArray("dayleaf: ")
            << QByteArray(": line 65 opens a component nested more than 64 deep\n");
        QTest::newRow("a property over the limit")
            << "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20261201\r\nSUMMARY:" +
                   QByteArray(17 << 20, 'x') + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"
            << QByteArray("dayleaf: ")
            << QByteArray(": line 4 holds a property of more than 16777216 bytes\n");
    }
    void importRefusesWhatItCannotRead()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, err);
        QFETCH(QByteArray, says);
        QTemporaryDir dir;
        WriteDiary(dir.path(), Diary());
        // For the marker no file is made, and the command meets a name that does not exist.
        // Otherwise the file is closed at the end of the block, before the import opens it.
        if (file != "<missing>") {
            QFile ics(dir.path() + "/in.ics");
            QVERIFY(ics.open(QIODevice::WriteOnly));
            ics.write(file);
        }
        const TRun run = Run(dir.path(), {"import", "in.ics"});
        QCOMPARE(run.ExitCode, 1);
        // The name must appear in each refusal, as it tells the user which file was meant.
        QVERIFY2(run.Err.startsWith(err) && run.Err.contains("in.ics") && run.Err.endsWith(says),
                 run.Err.constData());
        QCOMPARE(ReadBytes(dir.path() + "/Events.txt"), Diary());
    }

    void exportIsReadByAnotherReaderAndImportsBackByteForByte()
    {
        QTemporaryDir root;
        for (const char* folder : {"diary", "empty"})
            QVERIFY(QDir(root.path()).mkdir(folder));
        const QString diary = root.path() + "/diary";
        const QList<QStringList> adds = {
            {"2026-02-28", "*Leap day"}, // stored under 02-28, entered in a non-leap year
            {"2028-02-29", "*Leap day"},
            {"2001-05-03", "*Birthday, with; a \\ backslash"},
            {"2026-05-03", "  indented "},
            {"2026-05-03", " *not yearly"},
            {"0999-01-01", "Long ago"},
            {"2027-01-10", "Café Müller – a text long enough that the writer has to fold it "
                           "over lines, 日本語で"},
        };
        for (const QStringList& add : adds)
            QCOMPARE(Run(diary, QStringList{"add"} + add).ExitCode, 0);
        // The diary as the program itself wrote it is the reference for the way back, so the test
        // holds no second opinion about its order or line ends.
        const QByteArray original = ReadBytes(diary + "/Events.txt");

        const TRun toFile = Run(diary, {"export", "../out.ics"});
        QCOMPARE(toFile.ExitCode, 0);
        QCOMPARE(toFile.Err, QByteArray());
        const TRun toOutput = Run(diary, {"export"});
        QCOMPARE(toOutput.ExitCode, 0);
        // What the command printed is stored unchanged, so that the same reader can be used on
        // both forms of the export.
        QFile second(root.path() + "/second.ics");
        QVERIFY(second.open(QIODevice::WriteOnly));
        second.write(toOutput.Out);
        second.close();

        QStringList seen[2];
        for (int i = 0; i < 2; ++i) {
            QProcess reader;
            // A separate program reads the files, so an error that dayleaf makes alike in writing
            // and reading does not cancel out. It prints one event a line as date, kind, repeat
            // rule, text and UID with | between them.
            reader.start(QStringLiteral(DAYLEAF_READ_ICS),
                         {root.path() + (i == 0 ? "/out.ics" : "/second.ics")});
            QVERIFY(reader.waitForFinished(30000));
            QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
            seen[i] =
                QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        }
        // The same line has the same UID in every export.
        QCOMPARE(seen[0], seen[1]);
        QStringList events;
        for (const QString& event : seen[0]) {
            // Section 4 runs to the end of the line and holds the UID; sections 0 to 3 are
            // compared with the list below. A | in an event text would shift the fields, so the
            // texts above have none.
            const QString uid = event.section('|', 4);
            QVERIFY2(QRegularExpression("^[0-9a-f]{40}@dayleaf$").match(uid).hasMatch(),
                     qPrintable(event));
            events << event.section('|', 0, 3);
        }
        // A yearly event is exported with 2000 as its first year, since the diary does not keep
        // the year it was entered with. 2000 is a leap year, so 02-29 has a real first date. The
        // yearly events come first, then the dated ones from 0999 on, as in the file.
        QCOMPARE(events, QStringList({"2000-02-28|date|FREQ=YEARLY|Leap day",
                                      "2000-02-29|date|FREQ=YEARLY|Leap day",
                                      "2000-05-03|date|FREQ=YEARLY|Birthday, with; a \\ backslash",
                                      "0999-01-01|date|-|Long ago", "2026-05-03|date|-|  indented ",
                                      "2026-05-03|date|-| *not yearly",
                                      "2027-01-10|date|-|Café Müller – a text long enough that the "
                                      "writer has to fold it over lines, 日本語で"}));

        // The import goes into an empty folder, so all seven have to be new. Equal bytes mean that
        // stars, the blanks around texts and the folded long line came through both ways.
        const TRun back = Run(root.path() + "/empty", {"import", "../out.ics"});
        QCOMPARE(back.ExitCode, 0);
        QCOMPARE(back.Err, QByteArray("dayleaf: 7 events read, 7 added\n"));
        QCOMPARE(ReadBytes(root.path() + "/empty/Events.txt"), original);
    }

    // Every year the diary can hold, those before 1902 and after 3000 too, which libical's
    // own date checks and time_t conversions refuse.
    void everyYearExportsAndImportsBack()
    {
        QTemporaryDir root;
        for (const char* folder : {"diary", "empty"})
            QVERIFY(QDir(root.path()).mkdir(folder));
        const QString diary = root.path() + "/diary";
        // The days stand at the limits of common calendars: the first and last year of the diary,
        // the day before and after 1970 began, and 1901-12-13 and 2038-01-19, where a signed
        // 32-bit count of seconds ends. 4000-02-29 exists because 4000 is divisible by 400. They
        // are in ascending order, as the export is compared without sorting.
        const QStringList dates = {"0001-01-01", "0999-12-31", "1901-12-13", "1969-12-31",
                                   "1970-01-01", "2038-01-19", "2038-01-20", "3000-12-31",
                                   "3001-01-01", "4000-02-29", "9999-12-31"};
        QStringList expected;
        for (const QString& date : dates) {
            // The text repeats the date, so a day that changes on the way no longer agrees with
            // its own text.
            QCOMPARE(Run(diary, {"add", date, "On " + date}).ExitCode, 0);
            expected << date + "|date|-|On " + date;
        }
        QCOMPARE(Run(diary, {"export", "../out.ics"}).ExitCode, 0);

        QProcess reader;
        reader.start(QStringLiteral(DAYLEAF_READ_ICS), {root.path() + "/out.ics"});
        QVERIFY(reader.waitForFinished(30000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        QStringList seen;
        for (const QString& event :
             QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
            seen << event.section('|', 0, 3);
        QCOMPARE(seen, expected);

        const TRun back = Run(root.path() + "/empty", {"import", "../out.ics"});
        QCOMPARE(back.Err, QByteArray("dayleaf: 11 events read, 11 added\n"));
        // The other side is the file that `add` built up, so a date that shifts in both export and
        // import by the same amount would still be caught by the reader above.
        QCOMPARE(ReadBytes(root.path() + "/empty/Events.txt"), ReadBytes(diary + "/Events.txt"));
    }

    void aCommandWhileTheWindowIsOpenLosesNothing()
    {
        QTemporaryDir dir;
        WriteDiary(dir.path(), "2026-05-03 Dentist\r\n");
        // The window has to stay open while a command runs, so it gets its own process object; Run
        // would wait for its end.
        QProcess window;
        window.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DAYLEAF_DIR");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        window.setProcessEnvironment(env);
        window.start(QStringLiteral(DAYLEAF_BINARY), {});
        QVERIFY(window.waitForStarted());
        // The window has read the diary once it has created the notes file.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dir.path() + "/Notes.txt"), 20000);

        // The window holds the diary as it was before this line was added, and knows nothing of
        // the change from its own editing.
        QCOMPARE(Run(dir.path(), {"add", "2026-05-04", "Added from a shell"}).ExitCode, 0);
        // Ending the session saves the window's events over the file it read at start.
        window.terminate();
        QVERIFY(window.waitForFinished(20000));
        // Both lines have to be there: the one the window read at the start and the one that came
        // later. A plain save of what the window had in memory would drop the second.
        QCOMPARE(ReadBytes(dir.path() + "/Events.txt"),
                 QByteArray("2026-05-03 Dentist\r\n2026-05-04 Added from a shell\r\n"));
    }

    void linkInASharedFolderIsFollowedOnlyWhenOursOrTheFolderOwners_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<uid_t>("linkOwner");
        QTest::addColumn<QByteArray>("out");
        // 65534 is the user Run switches to, so a link with this owner is the command's own. User
        // 1 stands for somebody else; the folder itself stays with root.
        const uid_t nobody = 65534, daemon = 1;
        const QByteArray target = "2026-05-01 in the other file\r\n";
        QTest::newRow("add, another user's link")
            << QStringList{"add", "2026-05-01", "x"} << daemon << QByteArray();
        QTest::newRow("list DATE, another user's link")
            << QStringList{"list", "2026-05-01"} << daemon << QByteArray();
        QTest::newRow("search, another user's link")
            << QStringList{"search", "other"} << daemon << QByteArray();
        QTest::newRow("add, our own link")
            << QStringList{"add", "2026-05-01", "x"} << nobody << QByteArray();
        QTest::newRow("list DATE, our own link")
            << QStringList{"list", "2026-05-01"} << nobody << QByteArray("in the other file\n");
    }

    // "Events.txt -> ~/.bashrc", planted by another user in a sticky folder that everyone
    // may write: the commands neither read nor write through it (the kernel's own guard,
    // fs.protected_symlinks, may be off). A link of our own is followed.
    void linkInASharedFolderIsFollowedOnlyWhenOursOrTheFolderOwners()
    {
        QFETCH(QStringList, args);
        QFETCH(uid_t, linkOwner);
        QFETCH(QByteArray, out);
        // Giving files to other users and switching to one both need root, so the test is skipped
        // for anyone else.
        if (::geteuid() != 0)
            QSKIP("needs root to act as two users");
        QTemporaryDir dir;
        const QByteArray old = "2026-05-01 in the other file\r\n";
        QVERIFY(QDir(dir.path()).mkdir("home") && QDir(dir.path()).mkdir("shared"));
        const QString target = dir.path() + "/home/.bashrc";
        const QString link = dir.path() + "/shared/Events.txt";
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
        file.close();
        QVERIFY(QFile::link(target, link));
        // The target and its folder belong to the user the command runs as, so file permissions
        // would allow both reading and writing. A refusal can then come just from the check of the
        // link.
        for (const QString& path : {dir.path() + "/home", target})
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        // lchown changes the owner of the link; chown would follow it and change the target.
        QCOMPARE(::lchown(QFile::encodeName(link).constData(), linkOwner, linkOwner), 0);
        // QTemporaryDir creates its folder for the owner alone. Without this the command, no
        // longer root, could not get to the shared folder inside and would fail for the wrong
        // reason.
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        // The leading 1 is the sticky bit, and 777 lets everyone write: the two together make the
        // shared folder that the rule is about.
        QCOMPARE(::chmod(QFile::encodeName(dir.path() + "/shared").constData(), 01777), 0);

        const TRun run =
            Run(dir.path() + "/shared", args, QProcessEnvironment::systemEnvironment(), true);
        // Holds for both outcomes: `add` writes to the file behind the link and does not put a new
        // file in the link's place.
        QVERIFY(QFileInfo(link).isSymLink());
        if (linkOwner == 65534) {
            QCOMPARE(run.ExitCode, 0);
            QCOMPARE(run.Out, out);
            if (args[0] == "add")
                QCOMPARE(ReadBytes(target), old + "2026-05-01 x\r\n");
            return;
        }
        // The refusal counts as a diary that cannot be used, so it is 1 and not the 2 of wrong
        // arguments. Nothing of the target may show in the output.
        QCOMPARE(run.ExitCode, 1);
        QCOMPARE(run.Out, QByteArray());
        QCOMPARE(run.Err, QByteArray("dayleaf: Events.txt is a symbolic link that another user "
                                     "made in a shared folder; Dayleaf does not follow it\n"));
        QCOMPARE(ReadBytes(target), old);
    }

    // The messages and the help in the user's language; the output never changes with it.
    void messagesFollowTheLanguageAndOutputDoesNot_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("err");
        // Compared with the start of the output, so an empty value fits any. The help rows use it
        // to tell the languages apart by their first words.
        QTest::addColumn<QByteArray>("outStart");
        const QStringList wrongDate{"list", "2026-13-01"};
        const QStringList help{"--help"};
        QTest::newRow("C") << "C.UTF-8" << wrongDate << 2
                           << QByteArray("dayleaf: impossible date '2026-13-01'\n"
                                         "Try 'dayleaf --help' for the commands.\n")
                           << QByteArray();
        QTest::newRow("English") << "en_GB.UTF-8" << wrongDate << 2
                                 << QByteArray("dayleaf: impossible date '2026-13-01'\n"
                                               "Try 'dayleaf --help' for the commands.\n")
                                 << QByteArray();
        QTest::newRow("German") << "de_DE.UTF-8" << wrongDate << 2
                                << QByteArray("dayleaf: »2026-13-01« ist kein mögliches Datum\n"
                                              "»dayleaf --help« zeigt die Befehle.\n")
                                << QByteArray();
        QTest::newRow("French") << "fr_FR.UTF-8" << wrongDate << 2
                                << QByteArray(
                                       "dayleaf: date impossible\u00a0: «\u00a02026-13-01\u00a0»\n"
                                       "«\u00a0dayleaf --help\u00a0» présente les commandes.\n")
                                << QByteArray();
        // A language without a translation falls back to English, the same text as in the first
        // two rows.
        QTest::newRow("no translation") << "ja_JP.UTF-8" << wrongDate << 2
                                        << QByteArray("dayleaf: impossible date '2026-13-01'\n"
                                                      "Try 'dayleaf --help' for the commands.\n")
                                        << QByteArray();
        // The dayleaf program answers --help itself, through the commands module.
        QTest::newRow("German help") << "de_DE.UTF-8" << help << 0 << QByteArray()
                                     << QByteArray("Aufruf: dayleaf [--dir ORDNER");
        // Here --help stands behind a command word; the rows beside it give it alone.
        QTest::newRow("French help") << "fr_FR.UTF-8" << QStringList{"list", "--help"} << 0
                                     << QByteArray() << QByteArray("Usage\u00a0: dayleaf");
        QTest::newRow("English help") << "en_US.UTF-8" << help << 0 << QByteArray()
                                      << QByteArray("Usage: dayleaf [--dir DIR");
    }
    void messagesFollowTheLanguageAndOutputDoesNot()
    {
        QFETCH(QString, lang);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, err);
        QFETCH(QByteArray, outStart);
        QTemporaryDir dir;
        const QByteArray diary =
            "2026-12-17 09:30 Dentist\r\n2026-12-18 Zoé\r\n     12-24 *Carols\r\n";
        WriteDiary(dir.path(), diary);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // These outrank LANG, so one of them left over from the tester's environment would choose
        // the language for all rows.
        for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LC_TIME", "LANGUAGE"})
            env.remove(variable);
        env.insert("LANG", lang);
        const TRun run = Run(dir.path(), args, env);
        QCOMPARE(run.ExitCode, exitCode);
        QCOMPARE(run.Err, err);
        QVERIFY2(run.Out.startsWith(outStart), run.Out.left(80).constData());
        // The same lines and the same calendar in every language.
        const TRun list =
            Run(dir.path(), {"list", "--from", "2026-12-01", "--to", "2026-12-31"}, env);
        // Compared in full for each language. The yearly line appears with the year of the range,
        // in its place by date.
        QCOMPARE(list.Out,
                 QByteArray("2026-12-17 09:30 Dentist\n2026-12-18 Zoé\n2026-12-24 *Carols\n"));
        const TRun exported = Run(dir.path(), {"export"}, env);
        QCOMPARE(exported.ExitCode, 0);
        QVERIFY(exported.Out.contains("SUMMARY:Zoé\r\n"));
        QVERIFY(exported.Out.contains("DTSTART;VALUE=DATE:20261217\r\n"));
        // DTSTAMP is the moment of the export.
        const auto stamped = [](QByteArray ics) {
            // The split at \n leaves each \r in place, so the line ends of the export are still
            // compared. Just the lines that begin with DTSTAMP: are dropped, as two exports may
            // fall into different seconds.
            QByteArrayList lines = ics.split('\n');
            lines.removeIf([](const QByteArray& line) { return line.startsWith("DTSTAMP:"); });
            return lines.join('\n');
        };
        // The second export runs in the tester's own environment, whatever its language, and has
        // to be the same file.
        QCOMPARE(
            stamped(exported.Out),
            stamped(Run(dir.path(), {"export"}, QProcessEnvironment::systemEnvironment()).Out));
        QCOMPARE(ReadBytes(dir.filePath("Events.txt")), diary);
    }

    void helpListsTheCommands()
    {
        QTemporaryDir dir;
        for (const QStringList& args : {QStringList{"--help"}, QStringList{"list", "--help"}}) {
            const TRun run = Run(dir.path(), args);
            QCOMPARE(run.ExitCode, 0);
            // The parts are looked for one by one and a missing one is named in the failure. A new
            // command or option needs its entry here to be covered.
            for (const char* part :
                 {"--dir DIR", "--diary-folder", "--minimized", "list [DATE]",
                  "list --from DATE --to DATE", "next", "add DATE TEXT...", "search TEXT",
                  "export [FILE]", "import FILE", "today, tomorrow or yesterday"})
                QVERIFY2(run.Out.contains(part), part);
        }
        // Asking for help must not create a diary or notes in the folder it was asked from.
        QVERIFY(QDir(dir.path()).isEmpty());
    }
};

// This sets up a QCoreApplication without any GUI part, enough for QProcess and the timed waits,
// so the tests themselves run without a display.
QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"

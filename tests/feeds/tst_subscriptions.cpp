#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// The subscription commands of the dayleaf program against a local calendar server: what
// they print, what they keep in Subscriptions.txt and in the cache, and that a failure keeps
// the last good copy.
class TestSubscriptions : public QObject
{
    Q_OBJECT

    struct TRun
    {
        int ExitCode = -1;
        QByteArray Out;
        QByteArray Err;
    };

    QProcess FServer;
    QTemporaryDir FServed;
    int FPort = 0;
    int FTestNumber = 0;
    // Per test: ROOT/diary (the current folder), ROOT/in (local calendars), ROOT/cache,
    // ROOT/config, ROOT/home; and the server's folder of this test.
    std::unique_ptr<QTemporaryDir> FRoot;
    QString FFeeds;
    QString FUrl;

    QString Root() const { return FRoot->path(); }
    QString Diary() const { return Root() + "/diary"; }
    QString CacheFolder() const { return Root() + "/cache/dayleaf"; }

    TRun Run(const QStringList& args)
    {
        QProcess process;
        process.setWorkingDirectory(Diary());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DAYLEAF_DIR");
        env.insert("HOME", Root() + "/home");
        env.insert("XDG_CACHE_HOME", Root() + "/cache");
        env.insert("XDG_CONFIG_HOME", Root() + "/config");
        env.insert("XDG_STATE_HOME", Root() + "/state");
        env.insert("TZ", "UTC");
        env.insert("LC_ALL", "C.UTF-8");
        env.insert("no_proxy", "127.0.0.1");
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(DAYLEAF_BINARY), args);
        TRun run;
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
            return run;
        run.ExitCode = process.exitCode();
        run.Out = process.readAllStandardOutput();
        run.Err = process.readAllStandardError();
        return run;
    }

    // %URL% is this test's folder on the server, %ROOT% its temporary folder.
    QString Fill(QString text) const
    {
        return text.replace("%URL%", FUrl).replace("%ROOT%", Root());
    }
    QByteArray Fill(const QByteArray& text) const { return Fill(QString::fromUtf8(text)).toUtf8(); }
    QStringList Fill(QStringList args) const
    {
        for (QString& arg : args)
            arg = Fill(arg);
        return args;
    }

    static QByteArray Read(const QString& fileName)
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        return file.readAll();
    }

    static bool Write(const QString& fileName, const QByteArray& bytes)
    {
        QFile::remove(fileName);
        QFile file(fileName);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    static QByteArray Fixture(const QString& name)
    {
        return Read(DAYLEAF_TEST_DATA "/feeds/" + name);
    }

    // The server's answer for a feed of this test: a fixture's bytes, and how it answers.
    void Serve(const QString& name, const QString& fixture, const QString& mode = {})
    {
        if (!fixture.isEmpty())
            QVERIFY(Write(FFeeds + '/' + name, Fixture(fixture)));
        QFile::remove(FFeeds + '/' + name + ".mode");
        if (!mode.isEmpty())
            QVERIFY(Write(FFeeds + '/' + name + ".mode", Fill(mode).toUtf8()));
    }

    // The If-None-Match of each request for this test's feed name, in order.
    QStringList Requests(const QString& name) const
    {
        QStringList matches;
        const QString path = FUrl.mid(FUrl.indexOf("/feeds/")) + '/' + name;
        for (const QByteArray& line : Read(FServed.path() + "/requests.log").split('\n')) {
            if (line.startsWith(path.toUtf8() + ' '))
                matches.append(QString::fromUtf8(line.mid(path.size() + 1)));
        }
        return matches;
    }

    QStringList CacheEntries() const
    {
        return QDir(CacheFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    void SetTimeout(int seconds)
    {
        QVERIFY(QDir().mkpath(Root() + "/config/dayleaf"));
        QVERIFY(Write(Root() + "/config/dayleaf/dayleaf.conf",
                      "[subscriptions]\ntimeout-seconds=" + QByteArray::number(seconds) + "\n"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FServed.isValid());
        FServer.setProgram("python3");
        FServer.setArguments({QStringLiteral(DAYLEAF_FEED_SERVER), FServed.path()});
        FServer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FServer.start();
        QVERIFY(FServer.waitForStarted());
        while (!FServer.canReadLine())
            QVERIFY2(FServer.waitForReadyRead(30000), "the calendar server told no port");
        FPort = FServer.readLine().trimmed().toInt();
        QVERIFY(FPort > 0);
    }

    void cleanupTestCase()
    {
        FServer.kill();
        FServer.waitForFinished();
    }

    void init()
    {
        FRoot = std::make_unique<QTemporaryDir>();
        QVERIFY(FRoot->isValid());
        QVERIFY(QDir(Root()).mkdir("diary") && QDir(Root()).mkdir("in") &&
                QDir(Root()).mkdir("home"));
        const QString test = QStringLiteral("t%1").arg(++FTestNumber);
        QVERIFY(QDir(FServed.path()).mkdir(test));
        FFeeds = FServed.path() + '/' + test;
        FUrl = QStringLiteral("http://127.0.0.1:%1/feeds/%2").arg(FPort).arg(test);
    }

    void subscribeFetchesAtOnceAndAddsALine_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("an address, named after its file")
            << QByteArray("<missing>") << QStringList{"subscribe", "%URL%/work.ics"}
            << QByteArray("work: subscribed, 2 events\n") << QByteArray("work\t%URL%/work.ics\r\n");
        QTest::newRow("a name of its own, after the address")
            << QByteArray("<missing>")
            << QStringList{"subscribe", "%URL%/work.ics", "--name", "Büro Kalender"}
            << QByteArray("Büro Kalender: subscribed, 2 events\n")
            << QByteArray("Büro Kalender\t%URL%/work.ics\r\n");
        QTest::newRow("a local file, named from where the command was typed")
            << QByteArray("<missing>") << QStringList{"subscribe", "../in/holidays.ics"}
            << QByteArray("holidays: subscribed, 1 event\n")
            << QByteArray("holidays\t%ROOT%/in/holidays.ics\r\n");
        QTest::newRow("lines of the user's own kept, a taken name numbered")
            << QByteArray("# my calendars\r\nno tab here\r\n\r\nWORK\thttp://example.org/a.ics")
            << QStringList{"subscribe", "--name=", "%URL%/work.ics"}
            << QByteArray("work 2: subscribed, 2 events\n")
            << QByteArray("# my calendars\r\nno tab here\r\n\r\nWORK\thttp://example.org/a.ics\r\n"
                          "work 2\t%URL%/work.ics\r\n");
        QTest::newRow("an address that needs encoding is kept encoded")
            << QByteArray("<missing>") << QStringList{"subscribe", "%URL%/work.ics?a=b c"}
            << QByteArray("work: subscribed, 2 events\n")
            << QByteArray("work\t%URL%/work.ics?a=b%20c\r\n");
    }

    void subscribeFetchesAtOnceAndAddsALine()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, args);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, after);
        Serve("work.ics", "work.ics");
        QVERIFY(QFile::copy(DAYLEAF_TEST_DATA "/feeds/holidays.ics", Root() + "/in/holidays.ics"));
        if (before != "<missing>")
            QVERIFY(Write(Diary() + "/Subscriptions.txt", before));

        const TRun run = Run(Fill(args));
        QCOMPARE(run.Err, QByteArray());
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(run.Out, out);
        QCOMPARE(Read(Diary() + "/Subscriptions.txt"), Fill(after));
        // A copy and its state, named by a hash: nothing of the feed or the name.
        const QStringList cached = CacheEntries();
        QCOMPARE(cached.size(), 2);
        for (const QString& entry : cached)
            QVERIFY2(QRegularExpression("^[0-9a-f]{32}\\.(ics|state)$").match(entry).hasMatch(),
                     qPrintable(entry));
        struct stat folder
        {
        };
        QCOMPARE(::stat(QFile::encodeName(CacheFolder()).constData(), &folder), 0);
        QCOMPARE(folder.st_mode & 0777, 0700u);
    }

    void subscribeRefusesAndAddsNothing_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("err"); // its start, when it ends in "..."
        const QByteArray tryHelp = "Try 'dayleaf --help' for the commands.\n";
        QTest::newRow("an address with a password")
            << QByteArray("<missing>")
            << QStringList{"subscribe", "http://ann:s3cret@127.0.0.1:1/feeds/x/work.ics"} << 2
            << "dayleaf: the address http://ann@127.0.0.1:1/feeds/x/work.ics holds a password, "
               "and Dayleaf keeps no password in Subscriptions.txt, which is synced with the "
               "diary as plain text; give the address without it (a calendar's secret address "
               "needs no password)\n" +
                   tryHelp;
        QTest::newRow("another kind of address")
            << QByteArray("<missing>") << QStringList{"subscribe", "ftp://example.org/a.ics"} << 2
            << "dayleaf: 'ftp://example.org/a.ics' is no https://, http:// or webcal:// "
               "address\n" +
                   tryHelp;
        QTest::newRow("a name that would start a comment")
            << QByteArray("<missing>") << QStringList{"subscribe", "%URL%/work.ics", "--name", "#x"}
            << 2 << "dayleaf: '#x' cannot be a name: a name cannot begin with '#'\n" + tryHelp;
        QTest::newRow("no source") << QByteArray("<missing>") << QStringList{"subscribe"} << 2
                                   << "dayleaf: subscribe takes one file or address\n" + tryHelp;
        QTest::newRow("a missing feed")
            << QByteArray("<missing>") << QStringList{"subscribe", "%URL%/missing.ics"} << 1
            << QByteArray("dayleaf: cannot subscribe to %URL%/missing.ics: the server answered "
                          "404 Not Found\n");
        QTest::newRow("a page that is no calendar")
            << QByteArray("<missing>") << QStringList{"subscribe", "%URL%/broken.ics"} << 1
            << QByteArray("dayleaf: cannot subscribe to %URL%/broken.ics: it is no calendar "
                          "Dayleaf can read: ...");
        QTest::newRow("a missing local file")
            << QByteArray("<missing>") << QStringList{"subscribe", "../in/none.ics"} << 1
            << QByteArray("dayleaf: cannot subscribe to %ROOT%/in/none.ics: ...");
        QTest::newRow("a name taken, in another letter case")
            << QByteArray("Work\thttp://example.org/a.ics\r\n")
            << QStringList{"subscribe", "%URL%/work.ics", "--name", "WORK"} << 1
            << QByteArray("dayleaf: there is a subscription named Work already\n");
        QTest::newRow("the same source twice")
            << QByteArray("mine\t%URL%/work.ics\r\n")
            << QStringList{"subscribe", "%URL%/work.ics", "--name", "other"} << 1
            << QByteArray("dayleaf: %URL%/work.ics is subscribed to already, as mine\n");
        QTest::newRow("a list that cannot be written")
            << QByteArray("<read-only>") << QStringList{"subscribe", "%URL%/work.ics"} << 1
            << QByteArray("dayleaf: Cannot create file ...");
    }

    void subscribeRefusesAndAddsNothing()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QByteArray, err);
        Serve("work.ics", "work.ics");
        Serve("broken.ics", "broken.ics");
        const QString list = Diary() + "/Subscriptions.txt";
        if (before == "<read-only>") {
            before = "# kept\r\n";
            QVERIFY(Write(list, before));
            QVERIFY(QFile::setPermissions(list, QFile::ReadOwner | QFile::ReadGroup));
        } else if (before != "<missing>") {
            before = Fill(before);
            QVERIFY(Write(list, before));
        }

        const TRun run = Run(Fill(args));
        QCOMPARE(run.ExitCode, status);
        QCOMPARE(run.Out, QByteArray());
        if (err.endsWith("..."))
            QVERIFY2(run.Err.startsWith(Fill(err.chopped(3))), run.Err.constData());
        else
            QCOMPARE(run.Err, Fill(err));
        QVERIFY(!run.Err.contains("s3cret"));
        QCOMPARE(Read(list), before);
        QCOMPARE(CacheEntries(), QStringList());
    }

    void refreshReplacesTheCopyOrKeepsTheLastGoodOne_data()
    {
        QTest::addColumn<QString>("fixture"); // the feed's new file, "" for unchanged
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err"); // its start, when it ends in "..."
        QTest::addColumn<QByteArray>("listed");
        const QByteArray before = "2026-12-17 Dentist\n2026-12-17 [work] 09:30 Standup\n";
        const QByteArray after = "2026-12-17 Dentist\n2026-12-17 [work] 10:00 Standup moved\n"
                                 "2026-12-17 [work] 18:00 Team party\n";
        const QByteArray kept = "; the copy of ...";
        QTest::newRow("changed") << "work-changed.ics"
                                 << "" << 0 << QByteArray("work: updated, 3 events\n")
                                 << QByteArray() << after;
        QTest::newRow("unchanged, answered 304")
            << ""
            << "" << 0 << QByteArray("work: unchanged, 2 events\n") << QByteArray() << before;
        // Whole every time, with nothing to ask a 304 with: the bytes say whether it changed.
        QTest::newRow("changed, no validators")
            << "work-changed.ics"
            << "plain" << 0 << QByteArray("work: updated, 3 events\n") << QByteArray() << after;
        QTest::newRow("unchanged, no validators")
            << ""
            << "plain" << 0 << QByteArray("work: unchanged, 2 events\n") << QByteArray() << before;
        QTest::newRow("moved, three redirects")
            << "work-changed.ics"
            << "redirect:/feeds/%T/hop1" << 0 << QByteArray("work: updated, 3 events\n")
            << QByteArray() << after;
        QTest::newRow("404") << ""
                             << "404" << 1 << QByteArray()
                             << "dayleaf: work: the server answered 404 Not Found" + kept << before;
        QTest::newRow("500") << ""
                             << "500" << 1 << QByteArray()
                             << "dayleaf: work: the server answered 500 Internal Server Error" +
                                    kept
                             << before;
        QTest::newRow("a broken file")
            << "broken.ics"
            << "" << 1 << QByteArray()
            << QByteArray("dayleaf: work: it is no calendar Dayleaf can read: ...") << before;
        QTest::newRow("a redirect loop")
            << ""
            << "loop" << 1 << QByteArray()
            << "dayleaf: work: it was redirected more than 5 times" + kept << before;
        QTest::newRow("a redirect to a local file")
            << ""
            << "redirect:file:///etc/passwd" << 1 << QByteArray()
            << "dayleaf: work: it was redirected to file:///etc/passwd, which Dayleaf does not "
               "follow" +
                   kept
            << before;
        QTest::newRow("a server that stalls")
            << ""
            << "stall" << 1 << QByteArray()
            << "dayleaf: work: no answer came within 2 seconds" + kept << before;
        QTest::newRow("grown past the limit")
            << ""
            << "grow" << 1 << QByteArray()
            << "dayleaf: work: the calendar is larger than 50 MB, the most Dayleaf takes" + kept
            << before;
        QTest::newRow("grown past the limit, as its length says")
            << ""
            << "grow-declared" << 1 << QByteArray()
            << "dayleaf: work: the calendar is larger than 50 MB, the most Dayleaf takes" + kept
            << before;
    }

    void refreshReplacesTheCopyOrKeepsTheLastGoodOne()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, mode);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(QByteArray, listed);
        SetTimeout(2);
        Serve("work.ics", "work.ics");
        QVERIFY(Write(Diary() + "/Events.txt", "2026-12-17 Dentist\r\n"));
        QCOMPARE(Run({"subscribe", FUrl + "/work.ics"}).ExitCode, 0);
        const QByteArray list = Read(Diary() + "/Subscriptions.txt");

        const QString test = FFeeds.section('/', -1);
        mode.replace("%T", test);
        if (mode.startsWith("redirect:/")) {
            // work.ics -> hop1 -> hop2 -> moved.ics
            Serve("hop1", {}, "redirect:/feeds/" + test + "/hop2");
            Serve("hop2", {}, "redirect:/feeds/" + test + "/moved.ics");
            Serve("moved.ics", fixture);
            Serve("work.ics", {}, mode);
        } else {
            Serve("work.ics", fixture, mode);
        }
        const TRun run = Run({"refresh"});
        QCOMPARE(run.ExitCode, status);
        QCOMPARE(run.Out, out);
        if (err.endsWith("..."))
            QVERIFY2(run.Err.startsWith(Fill(err.chopped(3))), run.Err.constData());
        else
            QCOMPARE(run.Err, Fill(err));
        const TRun shown = Run({"list", "--all", "--from", "2026-12-17", "--to", "2026-12-17"});
        QCOMPARE(shown.Err, QByteArray());
        QCOMPARE(shown.Out, listed);
        QCOMPARE(Read(Diary() + "/Subscriptions.txt"), list);

        // The outcome stays in the subscriptions' list until the next refresh.
        const TRun states = Run({"subscriptions"});
        QCOMPARE(states.ExitCode, 0);
        const QRegularExpression line(
            QRegularExpression::escape(Fill(QString("work\t%URL%/work.ics\t"))) +
            "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d\t(.*)\n");
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(states.Out));
        QVERIFY2(match.hasMatch() && match.capturedLength() == states.Out.size(),
                 states.Out.constData());
        if (status == 0)
            QCOMPARE(match.captured(1), QString("ok"));
        else
            QVERIFY2(match.captured(1).contains("; the copy of "), states.Out.constData());
    }

    void refreshAsksForTheCopyHeldOnly()
    {
        Serve("work.ics", "work.ics");
        QCOMPARE(Run({"subscribe", FUrl + "/work.ics"}).ExitCode, 0);
        QCOMPARE(Run({"refresh"}).Out, QByteArray("work: unchanged, 2 events\n"));
        // The cached copy lost: the whole file again, not a 304 that leaves nothing to show.
        for (const QString& entry : CacheEntries()) {
            if (entry.endsWith(".ics"))
                QVERIFY(QFile::remove(CacheFolder() + '/' + entry));
        }
        QCOMPARE(Run({"refresh"}).Out, QByteArray("work: updated, 2 events\n"));
        const QStringList requests = Requests("work.ics");
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests[0], QString("-"));
        QVERIFY(requests[1].startsWith('"'));
        QCOMPARE(requests[2], QString("-"));
    }

    // A local file is read whole each time: it is "updated" only when its bytes changed.
    void refreshOfALocalFileSaysWhetherItChanged()
    {
        const QString file = Root() + "/in/work.ics";
        QVERIFY(QFile::copy(DAYLEAF_TEST_DATA "/feeds/work.ics", file));
        QCOMPARE(Run({"subscribe", file}).Out, QByteArray("work: subscribed, 2 events\n"));
        QCOMPARE(Run({"refresh"}).Out, QByteArray("work: unchanged, 2 events\n"));
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::copy(DAYLEAF_TEST_DATA "/feeds/work-changed.ics", file));
        QCOMPARE(Run({"refresh"}).Out, QByteArray("work: updated, 3 events\n"));
        QCOMPARE(Run({"list", "--all", "--from", "2026-12-17", "--to", "2026-12-17"}).Out,
                 QByteArray("2026-12-17 [work] 10:00 Standup moved\n"
                            "2026-12-17 [work] 18:00 Team party\n"));
        QCOMPARE(Run({"refresh"}).Out, QByteArray("work: unchanged, 3 events\n"));
    }

    void listAllPrintsTheSubscribedEventsAfterEachDaysOwn()
    {
        Serve("work.ics", "work.ics");
        QVERIFY(QFile::copy(DAYLEAF_TEST_DATA "/feeds/holidays.ics", Root() + "/in/holidays.ics"));
        QVERIFY(Write(Diary() + "/Events.txt",
                      "     12-18 *Birthday\r\n2026-12-17 Dentist\r\n2026-12-19 Cinema\r\n"));
        QCOMPARE(Run({"subscribe", FUrl + "/work.ics"}).ExitCode, 0);
        QCOMPARE(Run({"subscribe", "../in/holidays.ics", "--name", "Holidays"}).ExitCode, 0);
        // The copies alone are read: the server may be gone.
        Serve("work.ics", {}, "500");

        TRun run = Run({"list", "--all", "2026-12-17"});
        QCOMPARE(run.Err, QByteArray());
        QCOMPARE(run.Out, QByteArray("Dentist\n[Holidays] Winter fair\n[work] 09:30 Standup\n"));
        run =
            Run({"--dir", Diary(), "list", "--from", "2026-12-16", "--to", "2026-12-19", "--all"});
        QCOMPARE(run.Err, QByteArray());
        QCOMPARE(run.Out, QByteArray("2026-12-17 Dentist\n"
                                     "2026-12-17 [Holidays] Winter fair\n"
                                     "2026-12-17 [work] 09:30 Standup\n"
                                     "2026-12-18 *Birthday\n"
                                     "2026-12-18 [work] Review week ends\n"
                                     "2026-12-19 Cinema\n"));
        // The diary's own commands stay its own.
        QCOMPARE(Run({"list", "2026-12-17"}).Out, QByteArray("Dentist\n"));
        QCOMPARE(Run({"search", "Standup"}).Out, QByteArray());
        QVERIFY(!Run({"export"}).Out.contains("Standup"));
    }

    void unsubscribeDropsTheLineAndTheCopy()
    {
        Serve("work.ics", "work.ics");
        QVERIFY(QFile::copy(DAYLEAF_TEST_DATA "/feeds/holidays.ics", Root() + "/in/holidays.ics"));
        QVERIFY(Write(Diary() + "/Subscriptions.txt", "# mine\r\n"));
        QCOMPARE(Run({"subscribe", FUrl + "/work.ics"}).ExitCode, 0);
        QCOMPARE(Run({"subscribe", "../in/holidays.ics"}).ExitCode, 0);
        const QStringList bothCached = CacheEntries();
        QCOMPARE(bothCached.size(), 4);

        TRun run = Run({"unsubscribe", "WORK"});
        QCOMPARE(run.Err, QByteArray());
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(Read(Diary() + "/Subscriptions.txt"),
                 Fill(QByteArray("# mine\r\nholidays\t%ROOT%/in/holidays.ics\r\n")));
        const QStringList left = CacheEntries();
        QCOMPARE(left.size(), 2);
        for (const QString& entry : left)
            QVERIFY(bothCached.contains(entry));
        QCOMPARE(Run({"list", "--all", "2026-12-17"}).Out, QByteArray("[holidays] Winter fair\n"));

        run = Run({"unsubscribe", "work"});
        QCOMPARE(run.ExitCode, 1);
        QCOMPARE(run.Err, QByteArray("dayleaf: there is no subscription named work\n"));
        QCOMPARE(Read(Diary() + "/Subscriptions.txt"),
                 Fill(QByteArray("# mine\r\nholidays\t%ROOT%/in/holidays.ics\r\n")));
    }

    // Typed into the list by hand, a password is used but never shown.
    void aPasswordInTheListIsNeverShown()
    {
        Serve("private.ics", "work.ics", "404");
        const QByteArray list =
            "Private\thttp://ann:s3cret@127.0.0.1:" + QByteArray::number(FPort) + "/feeds/" +
            FFeeds.section('/', -1).toUtf8() + "/private.ics\r\n";
        QVERIFY(Write(Diary() + "/Subscriptions.txt", list));
        const QByteArray shown =
            Fill(QByteArray("%URL%/private.ics")).replace("http://", "http://ann@");

        TRun run = Run({"refresh"});
        QCOMPARE(run.ExitCode, 1);
        QCOMPARE(run.Out, QByteArray());
        QCOMPARE(run.Err, QByteArray("dayleaf: Private: the server answered 404 Not Found; there "
                                     "is no copy yet\n"));
        Serve("private.ics", {}, "redirect:ftp://ann:s3cret@127.0.0.1/x.ics");
        run = Run({"refresh"});
        QCOMPARE(run.Err,
                 QByteArray("dayleaf: Private: it was redirected to ftp://127.0.0.1/x.ics, "
                            "which Dayleaf does not follow; there is no copy yet\n"));
        run = Run({"subscriptions"});
        QCOMPARE(run.ExitCode, 0);
        QVERIFY2(run.Out.startsWith("Private\t" + shown + '\t'), run.Out.constData());
        QVERIFY(!run.Out.contains("s3cret"));
        QCOMPARE(Read(Diary() + "/Subscriptions.txt"), list);
    }

    void subscriptionsSaysNeverForACalendarNotYetFetched()
    {
        QVERIFY(Write(Diary() + "/Subscriptions.txt",
                      "a\thttp://127.0.0.1:1/a.ics\r\nb\t/nowhere/b.ics\r\n"));
        const TRun run = Run({"subscriptions"});
        QCOMPARE(run.Err, QByteArray());
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(run.Out, QByteArray("a\thttp://127.0.0.1:1/a.ics\tnever\tnot fetched yet\n"
                                     "b\t/nowhere/b.ics\tnever\tnot fetched yet\n"));
        QCOMPARE(Run({"list", "--all", "2026-12-17"}).Out, QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestSubscriptions)
#include "tst_subscriptions.moc"

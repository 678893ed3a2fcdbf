#include "Exceptions.h"
#include "FeedCache.h"
#include "Subscriptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Subscriptions.txt read and written back, and where the cache keeps a subscription.
class TestSubscriptionList : public QObject
{
    Q_OBJECT

    static QString EntriesText(const TSubscriptionList& list)
    {
        QStringList entries;
        for (const TSubscription& entry : list.Entries())
            entries.append(entry.Name + '=' + entry.Source);
        return entries.join('|');
    }

private slots:
    void readingFindsTheSubscriptionsAndKeepsEveryLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("entries");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("empty") << QByteArray() << "" << QByteArray();
        QTest::newRow("two, blanks around the parts trimmed")
            << QByteArray("Work\thttps://example.org/w.ics\r\n Home \t /home/ann/h.ics \r\n")
            << "Work=https://example.org/w.ics|Home=/home/ann/h.ics"
            << QByteArray("Work\thttps://example.org/w.ics\r\n Home \t /home/ann/h.ics \r\n");
        QTest::newRow("comments, empty lines, no tab, no source, kept as they are")
            << QByteArray("# Work\thttps://example.org/w.ics\r\n\r\njust words\r\nName\t\r\n"
                          "\thttps://example.org/n.ics\r\n")
            << ""
            << QByteArray("# Work\thttps://example.org/w.ics\r\n\r\njust words\r\nName\t\r\n"
                          "\thttps://example.org/n.ics\r\n");
        QTest::newRow("a name used again, in another case, is no subscription")
            << QByteArray("Work\ta.ics\r\nWORK\tb.ics\r\nwork 2\tc.ics\r\n")
            << "Work=a.ics|work 2=c.ics"
            << QByteArray("Work\ta.ics\r\nWORK\tb.ics\r\nwork 2\tc.ics\r\n");
        QTest::newRow("line ends of every kind, the last one missing")
            << QByteArray("a\t1.ics\rb\t2.ics\nc\t3.ics") << "a=1.ics|b=2.ics|c=3.ics"
            << QByteArray("a\t1.ics\r\nb\t2.ics\r\nc\t3.ics\r\n");
        QTest::newRow("a byte-order mark")
            << QByteArray("\xEF\xBB\xBFWork\ta.ics\r\n") << "Work=a.ics"
            << QByteArray("\xEF\xBB\xBFWork\ta.ics\r\n");
        QTest::newRow("a line that is no UTF-8 is kept, not read")
            << QByteArray("Caf\xE9\ta.ics\r\nCafé\tb.ics\r\n") << "Café=b.ics"
            << QByteArray("Caf\xE9\ta.ics\r\nCafé\tb.ics\r\n");
    }

    void readingFindsTheSubscriptionsAndKeepsEveryLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, entries);
        QFETCH(QByteArray, written);
        const TSubscriptionList list = TSubscriptionList::FromBytes(bytes);
        QCOMPARE(EntriesText(list), entries);
        QCOMPARE(list.ToBytes(), written);
    }

    void addingAndRemovingTouchOnlyTheirLine()
    {
        TSubscriptionList list =
            TSubscriptionList::FromBytes("# mine\r\nWork\ta.ics\r\nodd line\r\nHome\tb.ics\r\n");
        QVERIFY(!list.NameFree("work"));
        QCOMPARE(list.FreeName("WORK"), QString("WORK 2"));
        QCOMPARE(list.FreeName("Club"), QString("Club"));
        list.Add({"Club", "https://example.org/c.ics"});
        QVERIFY(list.Remove("HOME"));
        QVERIFY(!list.Remove("home"));
        QCOMPARE(
            list.ToBytes(),
            QByteArray("# mine\r\nWork\ta.ics\r\nodd line\r\nClub\thttps://example.org/c.ics\r\n"));
        QCOMPARE(list.FindSource("a.ics")->Name, QString("Work"));
        QVERIFY(!list.FindSource("b.ics"));
    }

    void aNameMustReadBackAsItself_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fine");
        QTest::newRow("words") << "Public holidays 2027" << true;
        QTest::newRow("non-ASCII") << "Büro" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks only") << "   " << false;
        QTest::newRow("a leading blank") << " Work" << false;
        QTest::newRow("a trailing blank") << "Work " << false;
        QTest::newRow("a comment's mark") << "#Work" << false;
        QTest::newRow("a tab") << "Wo\trk" << false;
        QTest::newRow("a line break") << "Wo\nrk" << false;
    }

    void aNameMustReadBackAsItself()
    {
        QFETCH(QString, name);
        QFETCH(bool, fine);
        QCOMPARE(NameProblem(name).isEmpty(), fine);
        if (fine) {
            TSubscriptionList list;
            list.Add({name, "a.ics"});
            QCOMPARE(EntriesText(TSubscriptionList::FromBytes(list.ToBytes())), name + "=a.ics");
        }
    }

    void aPasswordIsNeverShown_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shown");
        QTest::newRow("user and password") << "https://ann:s3cret@example.org/c.ics"
                                           << "https://ann@example.org/c.ics";
        QTest::newRow("user only") << "https://ann@example.org/c.ics"
                                   << "https://ann@example.org/c.ics";
        QTest::newRow("webcal") << "webcal://ann:s3cret@example.org/c.ics"
                                << "webcal://ann@example.org/c.ics";
        QTest::newRow("a file's name is its own") << "/home/ann/a:b@c.ics"
                                                  << "/home/ann/a:b@c.ics";
    }

    void aPasswordIsNeverShown()
    {
        QFETCH(QString, source);
        QFETCH(QString, shown);
        QCOMPARE(ShownSource(source), shown);
    }

    void theCacheNamesByFolderAndSourceAlone()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(root.path() + "/cache"));
        QVERIFY(QDir(root.path()).mkdir("diary") && QDir(root.path()).mkdir("other"));
        QVERIFY(QFile::link(root.path() + "/diary", root.path() + "/link"));
        const QString diary = root.path() + "/diary";
        const TFeedCache cache(diary, "https://example.org/a.ics");

        QVERIFY(cache.CopyPath().startsWith(root.path() + "/cache/dayleaf/"));
        QCOMPARE(TFeedCache(diary + '/', "https://example.org/a.ics").CopyPath(), cache.CopyPath());
        QCOMPARE(TFeedCache(root.path() + "/link", "https://example.org/a.ics").CopyPath(),
                 cache.CopyPath());
        QVERIFY(TFeedCache(root.path() + "/other", "https://example.org/a.ics").CopyPath() !=
                cache.CopyPath());
        QVERIFY(TFeedCache(diary, "https://example.org/b.ics").CopyPath() != cache.CopyPath());

        TFeedState state;
        state.ETag = "\"abc\"";
        state.LastModified = "Thu, 17 Dec 2026 10:00:00 GMT";
        state.LastAttempt = QDateTime(QDate(2026, 12, 17), QTime(10, 0, 1));
        state.LastSuccess = QDateTime(QDate(2026, 12, 16), QTime(9, 0));
        state.Problem = "the server answered 500\r\nInjected: line";
        cache.WriteCopy("BEGIN:VCALENDAR\r\n");
        cache.WriteState(state);
        struct stat folder
        {
        };
        QCOMPARE(::stat(QFile::encodeName(root.path() + "/cache/dayleaf").constData(), &folder), 0);
        QCOMPARE(folder.st_mode & 0777, 0700u);
        const TFeedState back = cache.ReadState();
        QCOMPARE(back.ETag, state.ETag);
        QCOMPARE(back.LastModified, state.LastModified);
        QCOMPARE(back.LastAttempt, state.LastAttempt);
        QCOMPARE(back.LastSuccess, state.LastSuccess);
        QCOMPARE(back.Problem, QString("the server answered 500  Injected: line"));
        QCOMPARE(cache.ReadCopy(1024), QByteArray("BEGIN:VCALENDAR\r\n"));
        QVERIFY_THROWS_EXCEPTION(Exception, cache.ReadCopy(4));

        cache.Remove();
        QVERIFY(!cache.HasCopy());
        QCOMPARE(cache.ReadState().LastAttempt, QDateTime());
        QCOMPARE(QDir(root.path() + "/cache/dayleaf").entryList(QDir::Files | QDir::Hidden),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(TestSubscriptionList)
#include "tst_subscriptionlist.moc"

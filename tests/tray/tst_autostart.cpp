#include "Autostart.h"
#include "Exceptions.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray Entry(const QByteArray& exec)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Dayleaf\n"
           "Comment=Desk calendar and diary, started in the notification area\n"
           "Exec=" +
           exec +
           "\n"
           "Icon=org.dayleaf.Dayleaf\n"
           "Terminal=false\n";
}

// An entry as versions before the application ID wrote it, under autostart/dayleaf.desktop.
const QByteArray OldEntry = "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=Dayleaf\n"
                            "Comment=Desk calendar and diary, started in the notification area\n"
                            "Exec=\"/usr/bin/dayleaf\" --dir \"/home/u/My Diary\" --minimized\n"
                            "Icon=dayleaf\n"
                            "Terminal=false\n";

} // namespace

// The login autostart entry, in a private config folder.
class TestAutostart : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FConfig;

private slots:
    void init()
    {
        FConfig = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", FConfig->path().toUtf8());
    }

    void cleanup()
    {
        qunsetenv("XDG_CONFIG_HOME");
        FConfig.reset();
    }

    void execQuotesEveryFolderSoThatItRunsUnchanged_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("exec");
        const QByteArray start = R"("/usr/bin/dayleaf" --dir )";
        QTest::newRow("plain") << "/home/u/diary" << start + R"("/home/u/diary" --minimized)";
        QTest::newRow("spaces") << "/home/u/My Diary"
                                << start + R"("/home/u/My Diary" --minimized)";
        // Inside quotes a backslash escapes ", `, $ and \; the value's own escapes then
        // double every backslash.
        QTest::newRow("double quotes")
            << "/d/say \"hi\"" << start + R"("/d/say \\"hi\\"" --minimized)";
        QTest::newRow("dollar") << "/d/$HOME" << start + R"("/d/\\$HOME" --minimized)";
        QTest::newRow("backtick") << "/d/`id`" << start + R"("/d/\\`id\\`" --minimized)";
        QTest::newRow("backslash") << "/d/a\\b" << start + R"("/d/a\\\\b" --minimized)";
        QTest::newRow("percent") << "/d/100% %f" << start + R"("/d/100%% %%f" --minimized)";
        // Not a raw string: moc takes a ' inside one for a character literal and drops every
        // slot after it.
        QTest::newRow("single quote and semicolon")
            << "/d/it's;rm" << start + "\"/d/it's;rm\" --minimized";
        QTest::newRow("newline") << "/d/a\nb" << start + R"("/d/a\nb" --minimized)";
        QTest::newRow("not ASCII") << QString::fromUtf8("/d/Tagebuch \xc3\xbc")
                                   << start + "\"/d/Tagebuch \xc3\xbc\" --minimized";
    }

    void execQuotesEveryFolderSoThatItRunsUnchanged()
    {
        QFETCH(QString, folder);
        QFETCH(QByteArray, exec);
        TAutostart::Enable(QStringLiteral("/usr/bin/dayleaf"), folder);
        QCOMPARE(ReadAll(FConfig->path() + "/autostart/org.dayleaf.Dayleaf.desktop"), Entry(exec));
    }

    void theProgramPathIsQuotedToo()
    {
        QCOMPARE(
            TAutostart::EntryText(QStringLiteral("/opt/my apps/day$leaf"), QStringLiteral("/d")),
            Entry(R"("/opt/my apps/day\\$leaf" --dir "/d" --minimized)"));
    }

    void enablingWritesTheEntryAndDisablingRemovesIt()
    {
        const QString path = FConfig->path() + "/autostart/org.dayleaf.Dayleaf.desktop";
        QCOMPARE(TAutostart::EntryPath(), path);
        QVERIFY(!TAutostart::IsEnabled());
        // The autostart folder does not exist yet: it is made.
        TAutostart::Enable(QStringLiteral("/usr/bin/dayleaf"), QStringLiteral("/d"));
        QVERIFY(TAutostart::IsEnabled());
        QVERIFY(QFile::exists(path));
        // Enabling again replaces the entry, for the folder of this run.
        TAutostart::Enable(QStringLiteral("/usr/bin/dayleaf"), QStringLiteral("/e"));
        QCOMPARE(ReadAll(path), Entry(R"("/usr/bin/dayleaf" --dir "/e" --minimized)"));
        TAutostart::Disable();
        QVERIFY(!TAutostart::IsEnabled());
        QVERIFY(!QFile::exists(path));
        // Nothing to remove is no error.
        TAutostart::Disable();
        QVERIFY(QDir(FConfig->path() + "/autostart").isEmpty());
    }

    void withoutXdgConfigHomeTheEntryGoesUnderTheHomeConfigFolder_data()
    {
        QTest::addColumn<QByteArray>("configHome");
        QTest::newRow("unset") << QByteArray();
        QTest::newRow("relative, so ignored") << QByteArray("relative/config");
    }

    void withoutXdgConfigHomeTheEntryGoesUnderTheHomeConfigFolder()
    {
        QFETCH(QByteArray, configHome);
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", FConfig->path().toUtf8());
        if (configHome.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configHome);
        QCOMPARE(TAutostart::EntryPath(),
                 FConfig->path() + "/.config/autostart/org.dayleaf.Dayleaf.desktop");
        qputenv("HOME", oldHome);
    }

    void aConfigFolderThatCannotBeMadeGivesAClearMessage()
    {
        // A file where the autostart folder should be.
        QFile blocker(FConfig->path() + "/autostart");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        try {
            TAutostart::Enable(QStringLiteral("/usr/bin/dayleaf"), QStringLiteral("/d"));
            QFAIL("no error");
        } catch (const Exception& error) {
            QCOMPARE(error.Message(), "Cannot create folder " + FConfig->path() + "/autostart");
        }
        QVERIFY(!TAutostart::IsEnabled());
    }

    void anEntryThatCannotBeRemovedGivesAClearMessage()
    {
        // A folder in the entry's place cannot be removed as a file.
        QVERIFY(QDir().mkpath(FConfig->path() + "/autostart/org.dayleaf.Dayleaf.desktop/x"));
        try {
            TAutostart::Disable();
            QFAIL("no error");
        } catch (const Exception& error) {
            QCOMPARE(error.Message(), "Cannot delete file " + FConfig->path() +
                                          "/autostart/org.dayleaf.Dayleaf.desktop");
        }
    }

    // An older version wrote autostart/dayleaf.desktop: one entry starts Dayleaf at login,
    // under the new name, never two.
    void anEntryUnderTheOldNameIsMovedNotDuplicated_data()
    {
        QTest::addColumn<QByteArray>("newBefore"); // empty for none
        QTest::addColumn<QByteArray>("newAfter");
        // Its folder and anything else in it stay; the icon gets its new name.
        QByteArray moved = OldEntry;
        moved.replace("Icon=dayleaf\n", "Icon=org.dayleaf.Dayleaf\n");
        QTest::newRow("old name alone") << QByteArray() << moved;
        // The newer version's entry is the one its menu shows and changes.
        const QByteArray current = Entry(R"("/usr/bin/dayleaf" --dir "/e" --minimized)");
        QTest::newRow("both names") << current << current;
    }

    void anEntryUnderTheOldNameIsMovedNotDuplicated()
    {
        QFETCH(QByteArray, newBefore);
        QFETCH(QByteArray, newAfter);
        const QString dir = FConfig->path() + "/autostart";
        QVERIFY(QDir().mkpath(dir));
        WriteBytes(dir + "/dayleaf.desktop", OldEntry);
        if (!newBefore.isEmpty())
            WriteBytes(dir + "/org.dayleaf.Dayleaf.desktop", newBefore);
        QVERIFY(TAutostart::IsEnabled());

        TAutostart::MoveOldEntry();
        QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{"org.dayleaf.Dayleaf.desktop"});
        QCOMPARE(ReadAll(dir + "/org.dayleaf.Dayleaf.desktop"), newAfter);
        QVERIFY(TAutostart::IsEnabled());
        // Nothing is left to move.
        TAutostart::MoveOldEntry();
        QCOMPARE(ReadAll(dir + "/org.dayleaf.Dayleaf.desktop"), newAfter);
    }

    // Where the move could not be made, the menu still sees the old entry and acts on it.
    void theMenuSeesAndReplacesAnEntryUnderTheOldName()
    {
        const QString dir = FConfig->path() + "/autostart";
        QVERIFY(QDir().mkpath(dir));
        WriteBytes(dir + "/dayleaf.desktop", OldEntry);
        QVERIFY(TAutostart::IsEnabled());
        TAutostart::Disable();
        QVERIFY(!TAutostart::IsEnabled());
        QVERIFY(QDir(dir).isEmpty());

        WriteBytes(dir + "/dayleaf.desktop", OldEntry);
        TAutostart::Enable(QStringLiteral("/usr/bin/dayleaf"), QStringLiteral("/e"));
        QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{"org.dayleaf.Dayleaf.desktop"});
        QCOMPARE(ReadAll(dir + "/org.dayleaf.Dayleaf.desktop"),
                 Entry(R"("/usr/bin/dayleaf" --dir "/e" --minimized)"));
    }

    void anOldEntryThatCannotBeReadStaysAndSaysSo()
    {
        // A folder in the old entry's place cannot be read as a file.
        const QString old = FConfig->path() + "/autostart/dayleaf.desktop";
        QVERIFY(QDir().mkpath(old + "/x"));
        try {
            TAutostart::MoveOldEntry();
            QFAIL("no error");
        } catch (const Exception& error) {
            QCOMPARE(error.Message(), "Cannot open file " + old);
        }
        QVERIFY(QFileInfo(old).isDir());
        QVERIFY(!QFile::exists(TAutostart::EntryPath()));
    }
};

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"

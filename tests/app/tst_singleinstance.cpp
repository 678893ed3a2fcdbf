#include "SingleInstance.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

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
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"

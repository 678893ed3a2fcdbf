// Damaged and hostile data files: each gives a clear error or a correct result, never a crash,
// a hang or a damaged file.
#include "DamageSupport.h"
#include "Events.h"
#include "Exceptions.h"
#include "NotesFile.h"
#include "NotesFileIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Fixture(const QString& name)
{
    return QStringLiteral(DAYLEAF_TEST_DATA "/damage/") + name;
}

// What stands at a path, without following a link.
QString NodeKind(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("link");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("directory");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("fifo");
    return QStringLiteral("file");
}

// A file of the given size whose first bytes are head and the rest a hole (reads as NULs).
void MakeSparseFile(const QString& path, const QByteArray& head, qint64 size)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(head), head.size());
    QVERIFY(f.resize(size));
}

} // namespace

class DamagedInputTest : public QObject
{
    Q_OBJECT

private slots:
    void damagedEventsFileLoadsAndSavesClean_data();
    void damagedEventsFileLoadsAndSavesClean();
    void damagedNotesFileLoadsAndSavesClean_data();
    void damagedNotesFileLoadsAndSavesClean();
    void hundredMegabyteLine();
    void gigabyteFile();
    void oddFileInPlaceOfDataFile_data();
    void oddFileInPlaceOfDataFile();

private:
    QTemporaryDir FDir;
};

void DamagedInputTest::damagedEventsFileLoadsAndSavesClean_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("saved");
    // Loading stops at the NUL; the line before it keeps its bytes up to the NUL.
    QTest::newRow("NUL bytes") << "events-nul.txt"
                               << "events-nul.saved";
    // Lone CR, CR CR LF, LF CR and a missing last line end: sorted, one empty line, CR LF.
    QTest::newRow("lone CRs") << "events-lone-cr.txt"
                              << "events-lone-cr.saved";
    // Not UTF-8, and bytes Windows-1252 leaves undefined: saved back byte for byte.
    QTest::newRow("invalid UTF-8") << "events-bad-utf8.txt"
                                   << "events-bad-utf8.saved";
}

void DamagedInputTest::damagedEventsFileLoadsAndSavesClean()
{
    QFETCH(QString, input);
    QFETCH(QString, saved);
    const QString file = FDir.filePath("Events.txt");
    WriteBytes(file, ReadBytes(Fixture(input)));

    TEvents store;
    store.LoadFromFile(file);
    store.SaveToFile(file);
    QCOMPARE(ReadBytes(file), ReadBytes(Fixture(saved)));
}

void DamagedInputTest::damagedNotesFileLoadsAndSavesClean_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("saved");
    QTest::newRow("lone CRs") << "notes-lone-cr.txt"
                              << "notes-lone-cr.saved";
    QTest::newRow("invalid UTF-8") << "notes-bad-utf8.txt"
                                   << "notes-bad-utf8.saved";
    // The pad holds the NUL as a character; nothing after it is lost.
    QTest::newRow("NUL byte") << "notes-nul.txt"
                              << "notes-nul.txt";
}

void DamagedInputTest::damagedNotesFileLoadsAndSavesClean()
{
    QFETCH(QString, input);
    QFETCH(QString, saved);
    const QString file = FDir.filePath("Notes.txt");
    WriteBytes(file, ReadBytes(Fixture(input)));

    TNotesText notes = LoadNotesFile(file);
    SaveNotesFile(file, notes.Text, notes.Encoding);
    QCOMPARE(ReadBytes(file), ReadBytes(Fixture(saved)));
}

void DamagedInputTest::hundredMegabyteLine()
{
    const QByteArray line = "2001-05-03 " + QByteArray(100 * 1024 * 1024, 'x');

    // The store sets no limit: the line loads, counts for its day and saves back whole.
    const QString events = FDir.filePath("Events.txt");
    WriteBytes(events, line);
    {
        TEvents store;
        store.LoadFromFile(events);
        QCOMPARE(store.Count(), 1);
        QCOMPARE(store.EventKind(EncodeDate(2001, 5, 3)), 1u);
        store.SaveToFile(events);
    }
    const QByteArray saved = ReadBytes(events);
    QCOMPARE(saved.size(), line.size() + 2);
    QVERIFY(saved == line + "\r\n");

    // The notes pad refuses a text beyond its capacity, with its message, and the file stays.
    const QString notes = FDir.filePath("Notes.txt");
    WriteBytes(notes, line);
    QVERIFY(line.size() > kNotesCapacity);
    try {
        LoadNotesFile(notes);
        QFAIL("a notes file beyond the pad's capacity loaded");
    } catch (const EMemoCapacityError& e) {
        QCOMPARE(e.Message(), QString("Text exceeds memo capacity"));
    }
    QCOMPARE(QFileInfo(notes).size(), line.size());
}

void DamagedInputTest::gigabyteFile()
{
    constexpr qint64 Size = qint64(1) << 30;
    const QByteArray head = "2001-05-03 Dentist\r\n     05-03 *Birthday\r\n";

    // A gigabyte of which all but the head is NUL bytes: loading stops at the first of them.
    const QString events = FDir.filePath("Events.txt");
    MakeSparseFile(events, head, Size);
    {
        TEvents store;
        store.LoadFromFile(events);
        QCOMPARE(store.Count(), 2);
        QCOMPARE(store.EventKind(EncodeDate(2001, 5, 3)), 2u);
        QCOMPARE(QFileInfo(events).size(), Size); // loading writes nothing
        store.SaveToFile(events);
    }
    QCOMPARE(ReadBytes(events), QByteArray("     05-03 *Birthday\r\n2001-05-03 Dentist\r\n"));

    const QString notes = FDir.filePath("Notes.txt");
    MakeSparseFile(notes, head, Size);
    QVERIFY_THROWS_EXCEPTION(EMemoCapacityError, LoadNotesFile(notes));
    QCOMPARE(QFileInfo(notes).size(), Size);
    QFile::remove(events);
    QFile::remove(notes);
}

void DamagedInputTest::oddFileInPlaceOfDataFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("loadError"); // empty: the load succeeds
    QTest::addColumn<QString>("saveError"); // empty: the save succeeds
    QTest::addColumn<QString>("nodeAfter"); // what stands at the name after the save

    for (const QString kind : {"events", "notes"}) {
        const QString name = kind == "events" ? "Events.txt" : "Notes.txt";
        const QString open = "Cannot open file " + name;
        const QString create = "Cannot create file " + name;
        auto row = [&](const char* setup) -> QTestData& {
            return QTest::addRow("%s: %s", qPrintable(kind), setup) << kind << QString(setup);
        };
        row("directory") << open << create << "directory";
        // Opening a FIFO for reading waits for a writer: the load must refuse it instead.
        row("fifo") << open << create << "fifo";
        row("symlink loop") << open << create << "link";
        row("unreadable") << open << create << "file";
        row("read-only") << QString() << create << "file";
        // A link to a file elsewhere is written through; the link stays a link.
        row("symlink to a file") << QString() << QString() << "link";
        row("dangling symlink") << open << QString() << "link";
    }
}

void DamagedInputTest::oddFileInPlaceOfDataFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, setup);
    QFETCH(QString, loadError);
    QFETCH(QString, saveError);
    QFETCH(QString, nodeAfter);

    QTemporaryDir dir;
    QTemporaryDir inputs;
    QVERIFY(dir.isValid() && inputs.isValid());
    const QString name = kind == "events" ? "Events.txt" : "Notes.txt";
    const QString path = dir.filePath(name);
    const QByteArray oldBytes = kind == "events" ? "2001-05-03 Dentist\r\n" : "old notes";
    const QByteArray newBytes = kind == "events" ? "2001-06-12 Meeting\r\n" : "new notes";
    const QString other = dir.filePath("elsewhere.txt");
    WriteBytes(inputs.filePath("new.in"), newBytes);

    QStringList asUser;
    if (setup == "directory") {
        QVERIFY(QDir(dir.path()).mkdir(name));
    } else if (setup == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else if (setup == "symlink loop") {
        QVERIFY(QFile::link("loop.txt", path));
        QVERIFY(QFile::link(name, dir.filePath("loop.txt")));
    } else if (setup == "unreadable" || setup == "read-only") {
        WriteBytes(path, oldBytes);
        QVERIFY(QFile::setPermissions(
            path, setup == "unreadable" ? QFile::Permissions()
                                        : QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // Root reads and writes past the permission bits: the helper gives up those rights,
        // so it needs to reach the folders.
        if (::geteuid() == 0) {
            asUser << "--as-nobody";
            QFile::setPermissions(dir.path(), QFile::Permissions(0x7777));
            QFile::setPermissions(inputs.path(), QFile::Permissions(0x7777));
        }
    } else if (setup == "symlink to a file") {
        WriteBytes(other, oldBytes);
        QVERIFY(QFile::link("elsewhere.txt", path));
    } else if (setup == "dangling symlink") {
        QVERIFY(QFile::link("elsewhere.txt", path));
    }

    const THelperRun load = RunHelper(dir.path(), QStringList{"load", kind, name} + asUser, 20000);
    QVERIFY2(load.Finished, "the load hung");
    QVERIFY2(!load.Crashed, qPrintable(load.Err));
    QCOMPARE(load.Err, loadError);
    QCOMPARE(load.ExitCode, loadError.isEmpty() ? 0 : 3);

    const THelperRun save = RunHelper(
        dir.path(), QStringList{"save", kind, name, inputs.filePath("new.in")} + asUser, 20000);
    QVERIFY2(save.Finished, "the save hung");
    QVERIFY2(!save.Crashed, qPrintable(save.Err));
    QCOMPARE(save.Err, saveError);
    QCOMPARE(save.ExitCode, saveError.isEmpty() ? 0 : 3);

    QCOMPARE(NodeKind(path), nodeAfter);
    if (setup == "unreadable" || setup == "read-only") {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(ReadBytes(path), oldBytes);
    }
    if (setup.startsWith("symlink to") || setup == "dangling symlink")
        QCOMPARE(ReadBytes(other), newBytes);
    if (setup == "directory")
        QVERIFY(QDir(path).isEmpty());
    // Nothing half-written left beside it.
    QStringList expected{name};
    if (setup == "symlink loop")
        expected << "loop.txt";
    if (setup.contains("symlink to") || setup == "dangling symlink")
        expected << "elsewhere.txt";
    expected.sort();
    QCOMPARE(DirEntries(dir.path()), expected);
}

QTEST_GUILESS_MAIN(DamagedInputTest)
#include "DamagedInputTest.moc"

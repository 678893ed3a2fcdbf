/*
 * Changes a diary file behind a store's back, then checks that a save or a refresh brings both
 * sides together. The usual order is load, change the store, rewrite the file, save or refresh:
 * the load sets the base from which the store's own changes are counted. Results are read from the
 * file's bytes and, where nothing may be written, from the times and inode of file and folder.
 * Later tests hold the diary lock through a descriptor of their own and look at which leftover
 * temporary files are removed.
 */
#include "DiaryLock.h"
#include "Events.h"
#include "Exceptions.h"
#include "Files.h"
#include "LoadLimit.h"
#include "StrayTemporaries.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

// Builds what a save writes, each line ended by CR LF. An empty list gives zero bytes, not an
// empty line.
QByteArray Bytes(const QByteArrayList& lines)
{
    QByteArray data;
    for (const QByteArray& line : lines)
        data += line + "\r\n";
    return data;
}

// Holds the diary lock as another process would: its own open file, its own flock.
class TOtherHolder
{
public:
    // An flock belongs to the open file, not to the process, so a lock taken through this separate
    // open shuts out the code under test just as another program's would. The file is made if it
    // is missing.
    explicit TOtherHolder(const QString& folder)
        : FFd(::open(QFile::encodeName(QDir(folder).filePath(TDiaryLock::kFileName)).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
        // Without the lock the tests that use this class would prove nothing, so the program ends
        // here.
        if (FFd < 0 || ::flock(FFd, LOCK_EX) != 0)
            qFatal("cannot hold the lock");
    }
    // Closing drops the lock but leaves the file in the folder, which is also how a killed process
    // leaves things.
    ~TOtherHolder() { ::close(FFd); }

private:
    int FFd;
};

// Sets a time long past on the file's folder, so that a temporary file, a rename or a lock
// file made and removed there shows in the stamps below, however quick. (The file's own
// times cannot be set back: that would change it for the store as another writer would.)
void AgeFolder(const QString& name)
{
    // The first entry is the access time, the second the modification time. Anything made, renamed
    // or removed in the folder later moves the second one to the present.
    const struct timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    const QByteArray folder = QFile::encodeName(QFileInfo(name).absolutePath());
    QVERIFY(::utimensat(AT_FDCWD, folder.constData(), past, 0) == 0);
}

// The file's inode and times, and its folder's modification time.
QList<qint64> Stamps(const QString& name)
{
    // Both start zeroed. The word struct is needed because stat is also the name of the function
    // called below.
    struct stat file
    {
    }, folder{};
    // A failure gives an empty list. Two failures would compare as equal, so a test should first
    // know that the file is there.
    if (::stat(QFile::encodeName(name).constData(), &file) != 0 ||
        ::stat(QFile::encodeName(QFileInfo(name).absolutePath()).constData(), &folder) != 0)
        return {};
    // The first five values belong to the file and the last two to the folder; a test that allows
    // changes in the folder takes just the first five. A rename over the file shows in the inode,
    // a write in the times. Access times are left out, since reading may move them.
    return {qint64(file.st_ino),  file.st_mtim.tv_sec,   file.st_mtim.tv_nsec,  file.st_ctim.tv_sec,
            file.st_ctim.tv_nsec, folder.st_mtim.tv_sec, folder.st_mtim.tv_nsec};
}

// The memo as the window fills it for a day, and leaves it with nothing typed.
void LeaveDayUnchanged(TEvents& events, TDateTime date)
{
    // The lines take the full way out of the store and back in, so the day really is replaced,
    // though by the same texts.
    TStringList memo;
    events.GetEvents(memo, date);
    events.SetEvents(memo, date);
}

} // namespace

// The tests share no fields. Each has its own temporary folder, so files, locks and changed
// permissions do not reach the next one.
class TestMerge : public QObject
{
    Q_OBJECT

private slots:
    void saveAppliesOurChangesOnTheirs_data();
    void saveAppliesOurChangesOnTheirs();
    void saveOfAnUnchangedFileWritesOurLines();
    void newStoreMergesIntoAFileMadeMeanwhile();
    void refreshTakesTheirLinesKeepsOursAndWritesNothing();
    void ownSaveIsNoChangeButAnySameSizeRewriteIs();
    void storeLoadedFromBytesOverwrites();
    void saveOfUnchangedLinesWritesNothing_data();
    void saveOfUnchangedLinesWritesNothing();
    void unchangedSaveStillReportsAFileItCouldNotWrite();
    void firstSaveRewritesAHandEditedFile_data();
    void firstSaveRewritesAHandEditedFile();
    void unreadableChangedFileFailsTheSaveAndKeepsTheStore();
    void changedFileLargerThanALoadTakesIsNeitherReadNorWrittenOver();
    void saveLeavesNoLockFileAndTakesOverAKilledOnesFile();
    void lockHeldElsewhereWaitsThenFailsClearly();
    void readOnlyFolderIsLockedItself();
    void strayTemporariesGoOthersStay();
    void temporaryNamesAreTheOnesTheCleanUpTakes();
    void strayTemporariesStayWhileTheLockIsHeld();
};

// Lines are event lines; "ours" is what this store did after loading the base, "theirs"
// what the file holds at the save ("<missing>": deleted outside).
void TestMerge::saveAppliesOurChangesOnTheirs_data()
{
    // A step in "ours" starts with "+" for a line to add or "-" for one to remove, and the steps
    // are carried out in order.
    QTest::addColumn<QByteArrayList>("base");
    QTest::addColumn<QByteArrayList>("ours");
    QTest::addColumn<QByteArray>("theirs");
    QTest::addColumn<QByteArrayList>("result");
    const QByteArray a = "2026-12-01 Dentist", b = "2026-12-02 Meeting", c = "2026-12-03 Concert",
                     y = "     12-24 *Eve";
    QTest::newRow("their new line stays, ours comes")
        << QByteArrayList{a} << QByteArrayList{"+" + b} << Bytes({a, c}) << QByteArrayList{a, b, c};
    // Starting from a and b, we drop a while they add c. Their file still has a, but our removal
    // is applied to it, which leaves b and c.
    QTest::newRow("our removal goes, their addition stays")
        << QByteArrayList{a, b} << QByteArrayList{"-" + a} << Bytes({a, b, c})
        << QByteArrayList{b, c};
    // The store still holds a, but we never touched it, so its absence from their file counts as
    // their removal and it does not come back.
    QTest::newRow("their removal stays")
        << QByteArrayList{a, b} << QByteArrayList{"+" + c} << Bytes({b}) << QByteArrayList{b, c};
    QTest::newRow("both removed the same line")
        << QByteArrayList{a, b} << QByteArrayList{"-" + a} << Bytes({b}) << QByteArrayList{b};
    // Our line equals theirs apart from letter case. It is a repeat when it is added to their
    // lines, and a repeat does not replace the line already there.
    QTest::newRow("both added it, theirs keeps its case")
        << QByteArrayList{} << QByteArrayList{"+" + b} << Bytes({"2026-12-02 meeting"})
        << QByteArrayList{"2026-12-02 meeting"};
    const QByteArray upper = "2026-12-02 MEETING", lower = "2026-12-02 meeting";
    // A removal followed by an addition that differs in case alone is an edit. It must not be
    // dropped as a repeat of their line, as a plain addition is in the row above.
    QTest::newRow("an edit in letter case only is put over theirs")
        << QByteArrayList{b} << QByteArrayList{"-" + b, "+" + upper} << Bytes({b, c})
        << QByteArrayList{upper, c};
    QTest::newRow("our edit in letter case over theirs in another case")
        << QByteArrayList{b} << QByteArrayList{"-" + b, "+" + upper} << Bytes({lower, c})
        << QByteArrayList{upper, c};
    QTest::newRow("edited in letter case twice: the last edit")
        << QByteArrayList{b} << QByteArrayList{"-" + b, "+" + upper, "-" + upper, "+" + lower}
        << Bytes({b, c}) << QByteArrayList{lower, c};
    // What counts is the difference from the base at the end, not the steps. The line is back as
    // it was loaded, so their spelling stands.
    QTest::newRow("edited in letter case and back is no change")
        << QByteArrayList{b} << QByteArrayList{"-" + b, "+" + upper, "-" + upper, "+" + b}
        << Bytes({lower, c}) << QByteArrayList{lower, c};
    QTest::newRow("removed and added again alike is no change")
        << QByteArrayList{b} << QByteArrayList{"-" + b, "+" + b} << Bytes({lower, c})
        << QByteArrayList{lower, c};
    QTest::newRow("added then removed is no change")
        << QByteArrayList{a} << QByteArrayList{"+" + c, "-" + c} << Bytes({a, b})
        << QByteArrayList{a, b};
    // Their edited line is no longer the one we removed, so the removal finds nothing to take out
    // and their text survives.
    QTest::newRow("they edited the line we removed")
        << QByteArrayList{a} << QByteArrayList{"-" + a} << Bytes({"2026-12-01 Dentist at nine"})
        << QByteArrayList{"2026-12-01 Dentist at nine"};
    // A missing file counts as one with no lines: b, which we left alone, is gone with it, and
    // just the line we added is written.
    QTest::newRow("deleted outside: only our additions")
        << QByteArrayList{a, b} << QByteArrayList{"+" + c, "-" + a} << QByteArray("<missing>")
        << QByteArrayList{c};
    QTest::newRow("emptied outside")
        << QByteArrayList{a, b} << QByteArrayList{} << QByteArray() << QByteArrayList{};
    // Their lines pass through the same sorting and removal of repeats as a load: the second
    // "Concert" goes, and the yearly line moves to the front.
    QTest::newRow("theirs unsorted, repeated, lone LF: the store's rules")
        << QByteArrayList{a} << QByteArrayList{"+" + y}
        << QByteArray("2026-12-03 Concert\n2026-12-01 Dentist\n2026-12-03 CONCERT\n")
        << QByteArrayList{y, a, c};
}

void TestMerge::saveAppliesOurChangesOnTheirs()
{
    QFETCH(QByteArrayList, base);
    QFETCH(QByteArrayList, ours);
    QFETCH(QByteArray, theirs);
    QFETCH(QByteArrayList, result);
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    WriteBytes(name, Bytes(base));
    TEvents events;
    events.LoadFromFile(name);
    for (const QByteArray& op : ours) {
        // Cuts off the sign, leaving the line as the store holds it.
        const QByteArray line = op.mid(1);
        int index = 0;
        if (op.startsWith('+'))
            events.Add(line);
        else if (events.Find(line, index))
            events.Delete(index);
    }
    if (theirs == "<missing>")
        QVERIFY(QFile::remove(name));
    else
        WriteBytes(name, theirs);
    // The change has to be noticed before the save, since the merge depends on it. This also
    // covers the rows where the file is gone or empty.
    QVERIFY(events.FileChanged(name));
    events.SaveToFile(name);
    QCOMPARE(ReadBytes(name), Bytes(result));
    // After the save the store holds the merged lines too, not just the file, and the check below
    // shows that it takes its own save as the new known state.
    QCOMPARE(events.SaveToBytes(), Bytes(result));
    QVERIFY(!events.FileChanged(name));
}

void TestMerge::saveOfAnUnchangedFileWritesOurLines()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    // Unsorted, so that writing our lines differs from keeping the file's bytes.
    WriteBytes(name, "2026-12-03 Concert\n2026-12-01 Dentist\n");
    TEvents events;
    events.LoadFromFile(name);
    QVERIFY(!events.FileChanged(name));
    TStringList memo;
    memo.Add("Dentist");
    memo.Add("Late dentist");
    events.SetEvents(memo, EncodeDate(2026, 12, 1));
    events.SaveToFile(name);
    // The line of 3 December came from the file unsorted and ended by LF alone. It is written in
    // its place and with CR LF, together with the day that was changed.
    QCOMPARE(ReadBytes(name),
             Bytes({"2026-12-01 Dentist", "2026-12-01 Late dentist", "2026-12-03 Concert"}));
}

void TestMerge::newStoreMergesIntoAFileMadeMeanwhile()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    TEvents events; // started on a folder without the file
    // No file when the store started and none now is no change.
    QVERIFY(!events.FileChanged(name));
    events.AddEvent("Ours", EncodeDate(2026, 12, 2));
    WriteBytes(name, Bytes({"2026-12-01 Theirs"}));
    // The file's appearance counts as a change, so the save merges into it and does not write over
    // it.
    QVERIFY(events.FileChanged(name));
    events.SaveToFile(name);
    QCOMPARE(ReadBytes(name), Bytes({"2026-12-01 Theirs", "2026-12-02 Ours"}));
}

void TestMerge::refreshTakesTheirLinesKeepsOursAndWritesNothing()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    WriteBytes(name, Bytes({"2026-12-01 Dentist", "2026-12-02 Meeting"}));
    TEvents events;
    events.LoadFromFile(name);
    // Nothing changed: not even the lock's file comes and goes, which a watch of the folder
    // would take for another change.
    AgeFolder(name);
    const QList<qint64> stamps = Stamps(name);
    // False means that no line in the store changed, so a caller has nothing to show anew.
    QVERIFY(!events.Refresh(name));
    QCOMPARE(Stamps(name), stamps);
    events.AddEvent("Ours, unsaved", EncodeDate(2026, 12, 5));
    // A sync tool replaces the file: a new file renamed over it.
    WriteWholeFile(name, Bytes({"2026-12-02 Meeting", "2026-12-04 From the laptop"}));
    // Read after the outside change, to prove later that the refresh did not write our unsaved
    // line into the file.
    const QByteArray theirs = ReadBytes(name);
    QVERIFY(events.FileChanged(name));
    QVERIFY(events.Refresh(name));
    // "Dentist" was not ours and is gone from their file, so it goes here too. Their new line
    // comes in, and the unsaved one stays beside it.
    QCOMPARE(events.SaveToBytes(), Bytes({"2026-12-02 Meeting", "2026-12-04 From the laptop",
                                          "2026-12-05 Ours, unsaved"}));
    // The answers for single days must follow the merge as well, both for the line that went and
    // for the one that came.
    QCOMPARE(events.EventKind(EncodeDate(2026, 12, 1)), 0u);
    QCOMPARE(events.EventKind(EncodeDate(2026, 12, 4)), 1u);
    QCOMPARE(ReadBytes(name), theirs);
    QVERIFY(!events.FileChanged(name));
    QVERIFY(!events.Refresh(name));
    // The unsaved line is still a change of ours: a later outside change keeps it.
    WriteWholeFile(name, Bytes({"2026-12-02 Meeting"}));
    QVERIFY(events.Refresh(name));
    QCOMPARE(events.SaveToBytes(), Bytes({"2026-12-02 Meeting", "2026-12-05 Ours, unsaved"}));
    // A change that leaves the lines as they are is read, but changes nothing.
    WriteWholeFile(name, Bytes({"2026-12-02 Meeting", "2026-12-05 Ours, unsaved"}));
    // FileChanged goes by the file, Refresh by the lines: the file is a new one, but what it holds
    // equals what the store already has.
    QVERIFY(events.FileChanged(name));
    QVERIFY(!events.Refresh(name));
}

void TestMerge::ownSaveIsNoChangeButAnySameSizeRewriteIs()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    TEvents events;
    events.AddEvent("Dentist", EncodeDate(2026, 12, 1));
    // Many quick rounds give a save and the rewrite after it the chance to fall within one tick of
    // the file system's clock.
    for (int round = 0; round < 20; ++round) {
        events.SaveToFile(name);
        QVERIFY(!events.FileChanged(name));
        // Rewritten in place at once, same size, same inode: only the times or the bytes
        // can tell.
        const char last = ReadBytes(name).at(17) == 't' ? 'u' : 't';
        // Opened without truncating, so inode and size stay as they are and a single byte is
        // changed in place.
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY);
        QVERIFY(fd >= 0);
        // Ten characters of date and a blank come before the text, so "Dentist" takes the places
        // 11 to 17 and byte 17 is its last letter. It changes between t and u, so it differs from
        // the saved one in each round.
        QCOMPARE(::pwrite(fd, &last, 1, 17), ssize_t(1));
        ::close(fd);
        QVERIFY(events.FileChanged(name));
        // Takes the changed letter into the store, so the next round saves and compares from
        // there.
        QVERIFY(events.Refresh(name));
    }
}

void TestMerge::storeLoadedFromBytesOverwrites()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    WriteBytes(name, Bytes({"2026-12-01 Dentist"}));
    TEvents events;
    events.LoadFromBytes(Bytes({"2026-12-02 Meeting"}));
    // Lines loaded from bytes have no file as their base, so there is nothing a file could have
    // changed from, although this one holds other lines.
    QVERIFY(!events.FileChanged(name));
    QVERIFY(!events.Refresh(name));
    events.SaveToFile(name);
    // Their line is gone: this store replaces the file as a whole, unlike one that was started
    // empty and finds a file at its first save.
    QCOMPARE(ReadBytes(name), Bytes({"2026-12-02 Meeting"}));
}

void TestMerge::saveOfUnchangedLinesWritesNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("savedFirst");
    // Sorted, free of repeats and ended by CR LF, which is the form a save writes. Any other form
    // would rightly be rewritten.
    const QByteArray clean = Bytes(
        {"     12-01 *Birthday", "2026-12-01 Dentist", "2026-12-01 Meeting", "2026-12-02 Concert"});
    QTest::newRow("as loaded") << clean << false;
    QTest::newRow("after a save of a change") << clean << true;
    QTest::newRow("zero bytes") << QByteArray() << false;
    QTest::newRow("byte-order mark") << "\xef\xbb\xbf" + clean << false;
    // This file is not in saved form, so one real save has to come first before an unchanged one
    // can leave it alone.
    QTest::newRow("hand-edited, once saved")
        << QByteArray("2026-12-02 b\n2026-12-01 a\r\n") << true;
}

// Clicking through the days with nothing typed costs no disk work: no temporary file, no
// rename, no lock file, no write.
void TestMerge::saveOfUnchangedLinesWritesNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, savedFirst);
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    WriteBytes(name, file);
    TEvents events;
    events.LoadFromFile(name);
    const TDateTime day = EncodeDate(2026, 12, 1);
    // Makes a real change and writes it, so what follows tests the state the store keeps after its
    // own save and not the one after a load.
    if (savedFirst) {
        TStringList memo;
        memo.Add("Changed");
        events.SetEvents(memo, day);
        events.SaveToFile(name);
    }
    const QByteArray before = ReadBytes(name);
    // The folder is aged before the stamps are taken, since ageing itself changes one of them.
    AgeFolder(name);
    const QList<qint64> stamps = Stamps(name);
    // An empty list would mean that the file could not be examined, and the comparisons below
    // would then pass without proving anything.
    QVERIFY(!stamps.isEmpty());
    // A day with events, the day after it, a day without any, and 1 December of the next year,
    // where a yearly event shows on a day with no dated lines.
    for (TDateTime date : {day, day + 1, day + 2, day + 365}) {
        LeaveDayUnchanged(events, date);
        events.SaveToFile(name);
        QCOMPARE(Stamps(name), stamps);
    }
    QCOMPARE(ReadBytes(name), before);
    // Setting a day to its own lines must leave the store as it was, the byte-order mark included.
    QCOMPARE(events.SaveToBytes(), before);
}

// Nothing would be lost, but the user still learns that the diary cannot be saved.
void TestMerge::unchangedSaveStillReportsAFileItCouldNotWrite()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    const QByteArray clean = Bytes({"2026-12-01 Dentist"});
    WriteBytes(name, clean);
    QVERIFY(QFile::setPermissions(name, QFileDevice::ReadOwner));
    TEvents events;
    events.LoadFromFile(name);
    // Leaves nothing to write, so the error below has to come from a check of the file and not
    // from a write that failed.
    LeaveDayUnchanged(events, EncodeDate(2026, 12, 1));
    try {
        events.SaveToFile(name);
        QFAIL("no error raised");
    } catch (const EFCreateError& error) {
        QCOMPARE(error.Message(), "Cannot create file " + name);
    }
    QCOMPARE(ReadBytes(name), clean);
}

void TestMerge::firstSaveRewritesAHandEditedFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");
    const QByteArray clean = Bytes({"2026-12-01 Dentist", "2026-12-02 Concert"});
    QTest::newRow("out of order") << Bytes({"2026-12-02 Concert", "2026-12-01 Dentist"}) << clean;
    // Of two lines equal but for letter case the first in the file stays, so the capitals are
    // dropped.
    QTest::newRow("repeated in other case")
        << Bytes({"2026-12-01 Dentist", "2026-12-01 DENTIST", "2026-12-02 Concert"}) << clean;
    QTest::newRow("lone CR") << QByteArray("2026-12-01 Dentist\r2026-12-02 Concert\r") << clean;
    QTest::newRow("lone LF") << QByteArray("2026-12-01 Dentist\n2026-12-02 Concert\n") << clean;
    // The first CR ends the line, and the CR LF after it ends an empty one. The empty line is kept
    // and sorts to the front.
    QTest::newRow("CR CR LF") << QByteArray("2026-12-01 Dentist\r\r\n2026-12-02 Concert\r\n")
                              << Bytes({"", "2026-12-01 Dentist", "2026-12-02 Concert"});
    QTest::newRow("last line without end")
        << QByteArray("2026-12-01 Dentist\r\n2026-12-02 Concert") << clean;
    // A load stops at the NUL, so the bytes behind it are not in the store and the first save
    // leaves them out. The length 7 counts the NUL, the four letters and the CR LF.
    QTest::newRow("bytes after a NUL") << clean + QByteArray("\0junk\r\n", 7) << clean;
    // The file is in saved form here; what makes the save write is the memo, which has the same
    // text with a capital letter.
    QTest::newRow("a day's line edited in letter case only")
        << Bytes({"2026-12-01 dentist", "2026-12-02 Concert"}) << clean;
}

// A file that is not as a save writes it is cleaned at the first save, even when the memo
// left changes nothing; after that, saves of unchanged lines write nothing again.
void TestMerge::firstSaveRewritesAHandEditedFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    WriteBytes(name, file);
    TEvents events;
    events.LoadFromFile(name);
    AgeFolder(name);
    const QList<qint64> aged = Stamps(name);
    const TDateTime day = EncodeDate(2026, 12, 1);
    // This row needs a typed change. In the others the memo goes back as it was, so the state of
    // the file alone is the reason to write.
    if (QTest::currentDataTag() == QByteArray("a day's line edited in letter case only")) {
        TStringList memo;
        memo.Add("Dentist");
        events.SetEvents(memo, day);
    } else {
        LeaveDayUnchanged(events, day);
    }
    events.SaveToFile(name);
    QCOMPARE(ReadBytes(name), saved);
    // Either a new inode or new times will do: the test asks that the file was written, not by
    // what means.
    QVERIFY(Stamps(name) != aged);
    // Aged again because the first save touched the folder; the second one must not.
    AgeFolder(name);
    const QList<qint64> stamps = Stamps(name);
    LeaveDayUnchanged(events, day);
    events.SaveToFile(name);
    QCOMPARE(Stamps(name), stamps);
}

void TestMerge::unreadableChangedFileFailsTheSaveAndKeepsTheStore()
{
    if (::geteuid() == 0)
        QSKIP("root reads any file");
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    WriteBytes(name, Bytes({"2026-12-01 Dentist"}));
    TEvents events;
    events.LoadFromFile(name);
    events.AddEvent("Ours", EncodeDate(2026, 12, 2));
    WriteBytes(name, Bytes({"2026-12-01 Dentist", "2026-12-03 Theirs"}));
    // Write permission alone lets the save replace the file but not read it, so it cannot know
    // what to merge. It has to fail, or their line would be lost.
    QVERIFY(QFile::setPermissions(name, QFileDevice::WriteOwner));
    QVERIFY_THROWS_EXCEPTION(EFOpenError, events.SaveToFile(name));
    QVERIFY(QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(ReadBytes(name), Bytes({"2026-12-01 Dentist", "2026-12-03 Theirs"}));
    // The same save works once the file can be read again, which shows that our added line was
    // still pending after the error.
    events.SaveToFile(name);
    QCOMPARE(ReadBytes(name),
             Bytes({"2026-12-01 Dentist", "2026-12-02 Ours", "2026-12-03 Theirs"}));
}

// Replaced meanwhile by a file larger than a load takes: neither the refresh nor the save
// reads it, so nothing is cut, copied or written over; the store keeps its lines.
void TestMerge::changedFileLargerThanALoadTakesIsNeitherReadNorWrittenOver()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    WriteBytes(name, Bytes({"2026-12-01 Dentist"}));
    TEvents events;
    events.LoadFromFile(name);
    events.AddEvent("Ours", EncodeDate(2026, 12, 2));
    WriteBytes(name, Bytes({"2026-12-03 Theirs"}));
    // One byte over the limit is the smallest size to be refused. Growing the file by resize
    // spares the test from writing that much data.
    QVERIFY(QFile::resize(name, kMaxLoadBytes + 1));
    // The file's own stamps: the lock comes and goes in the folder.
    const QList<qint64> stamps = Stamps(name).first(5);
    QVERIFY_THROWS_EXCEPTION(EFileTooLarge, events.Refresh(name));
    QVERIFY_THROWS_EXCEPTION(EFileTooLarge, events.SaveToFile(name));
    QCOMPARE(Stamps(name).first(5), stamps);
    QCOMPARE(QFileInfo(name).size(), kMaxLoadBytes + 1);
    // Neither a temporary file nor the lock's file may be left behind by the two failed calls.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"Events.txt"});
    // The store still holds its loaded line and the unsaved one, and nothing of the file that was
    // refused.
    QCOMPARE(events.SaveToBytes(), Bytes({"2026-12-01 Dentist", "2026-12-02 Ours"}));
}

void TestMerge::saveLeavesNoLockFileAndTakesOverAKilledOnesFile()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    const QString lockName = dir.filePath(TDiaryLock::kFileName);
    TEvents events;
    events.AddEvent("Dentist", EncodeDate(2026, 12, 1));
    events.SaveToFile(name);
    QVERIFY(!QFile::exists(lockName));
    // A holder that was killed leaves its file; the kernel has dropped its lock.
    {
        // Made and destroyed at once: the lock goes with the descriptor, and the file stays
        // behind.
        TOtherHolder killed(dir.path());
    }
    QVERIFY(QFile::exists(lockName));
    events.AddEvent("Meeting", EncodeDate(2026, 12, 2));
    // A lock file that exists says nothing about whether the lock is held. The save takes the lock
    // on the file it finds and removes that file afterwards.
    events.SaveToFile(name);
    QCOMPARE(ReadBytes(name), Bytes({"2026-12-01 Dentist", "2026-12-02 Meeting"}));
    QVERIFY(!QFile::exists(lockName));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"Events.txt"});
}

void TestMerge::lockHeldElsewhereWaitsThenFailsClearly()
{
    QTemporaryDir dir;
    const QString lockName = dir.filePath(TDiaryLock::kFileName);
    // Held through a pointer so that the lock can be released in the middle of the test.
    auto holder = std::make_unique<TOtherHolder>(dir.path());
    try {
        TDiaryLock lock(dir.path(), 300);
        // Reached only if the constructor returned, which would mean that two holders have the
        // lock at once.
        QFAIL("locked while another process holds the lock");
    } catch (const EDiaryLockError& error) {
        // The message names the folder by its canonical path, which can differ from dir.path()
        // when a link leads to the temporary folder.
        QCOMPARE(error.Message(),
                 QStringLiteral("Cannot lock the diary folder %1: another Dayleaf is still "
                                "saving there")
                     .arg(QDir(dir.path()).canonicalPath()));
    }
    holder.reset();
    {
        // The failed attempt above must leave nothing behind that keeps this one from getting the
        // lock.
        TDiaryLock lock(dir.path(), 300);
        TDiaryLock nested(dir.path(), 0); // the same process may nest
    }
    // Both locks are gone at the end of the block, and with them the file that the other holder
    // had created.
    QVERIFY(!QFile::exists(lockName));
}

void TestMerge::readOnlyFolderIsLockedItself()
{
    if (::geteuid() == 0)
        QSKIP("root writes into any folder");
    QTemporaryDir dir;
    // The right to execute a folder is what allows names in it to be looked up; what is missing is
    // the right to create a file there.
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    QVERIFY(QFile::setPermissions(dir.path(), readOnly));
    {
        // No lock file can be made here, so the folder takes its place, which the second
        // descriptor below can then test.
        TDiaryLock lock(dir.path(), 300);
        // Another process, falling back the same way, has to wait.
        const int other =
            ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(other >= 0);
        // With LOCK_NB the call returns at once with -1 where it would otherwise wait, so the test
        // cannot hang on the lock it holds itself.
        QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), -1);
        ::close(other);
    }
    QVERIFY(QFile::setPermissions(dir.path(), readOnly | QFileDevice::WriteOwner));
    QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestMerge::strayTemporariesGoOthersStay()
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    // A name is taken when it is a dot, then Events.txt or Notes.txt, then ".dayleaf-save-" and
    // exactly six letters or digits. Each name in the list below breaks one or more parts of that.
    const QStringList strays{".Events.txt.dayleaf-save-AbC9Ef", ".Notes.txt.dayleaf-save-xyzXYZ",
                             ".Events.txt.dayleaf-save-012345"};
    // The user's own files, however much they look like a temporary; and what an older
    // version left, which is harmless.
    const QStringList kept{"Events.txt",
                           "Notes.txt",
                           "Events.txt.backup",
                           "Notes.txt.oldold",
                           "Notes.txt.before",
                           "Events.txt.ABCDEF",
                           "Events.txt.AbCdEf",
                           ".Events.txt.AbCdEf",
                           ".Events.txt.dayleaf-save-AbCdE",
                           ".Events.txt.dayleaf-save-AbCdEfG",
                           ".Events.txt.dayleaf-save-AbC-Ef",
                           ".Events.txt.dayleaf-save-AbCdEf.bak",
                           "Events.txt.dayleaf-save-AbCdEf",
                           ".Other.txt.dayleaf-save-AbCdEf",
                           ".events.txt.dayleaf-save-AbCdEf",
                           ".Events.txt.Dayleaf-save-AbCdEf"};
    for (const QString& name : strays + kept)
        WriteBytes(folder.filePath(name), "x\r\n");
    // This name and the next fit the pattern, but one is a folder and the other a symbolic link. A
    // match by name is not enough; just plain files are removed.
    QVERIFY(folder.mkdir(".Notes.txt.dayleaf-save-Folder"));
    QVERIFY(QFile::link(folder.filePath("Events.txt"),
                        folder.filePath(".Events.txt.dayleaf-save-Linked")));
    QCOMPARE(RemoveStrayTemporaries(dir.path()), int(strays.size()));
    QStringList left =
        kept + QStringList{".Notes.txt.dayleaf-save-Folder", ".Events.txt.dayleaf-save-Linked"};
    left.sort();
    // Hidden and system entries have to be asked for, or names with a leading dot and special
    // files would be missing from the list. It is compared whole, so a file too many shows as well
    // as one too few.
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                              QDir::Name),
             left);
    // The link pointed to this file, so its content is checked too: nothing may act through the
    // link.
    QCOMPARE(ReadBytes(folder.filePath("Events.txt")), QByteArray("x\r\n"));
}

// What a save names its new file is what the clean-up takes, beside the file or in a folder.
void TestMerge::temporaryNamesAreTheOnesTheCleanUpTakes()
{
    // The dot goes in front of the file's name, not of the path, so the temporary file lies in the
    // same folder as the file it is to replace.
    QCOMPARE(TemporaryName("Events.txt", "aB3dE6"), QString(".Events.txt.dayleaf-save-aB3dE6"));
    QCOMPARE(TemporaryName("/a b/Notes.txt", "zzzzzz"),
             QString("/a b/.Notes.txt.dayleaf-save-zzzzzz"));
    // The check takes the encoded name without its folder. It must also be asked about the right
    // file, since a temporary of Events.txt is not one of Notes.txt.
    QVERIFY(IsStrayTemporaryName(QFile::encodeName(TemporaryName("Events.txt", "aB3dE6")),
                                 "Events.txt"));
    QVERIFY(!IsStrayTemporaryName(QFile::encodeName(TemporaryName("Events.txt", "aB3dE6")),
                                  "Notes.txt"));
}

void TestMerge::strayTemporariesStayWhileTheLockIsHeld()
{
    QTemporaryDir dir;
    const QString stray = QDir(dir.path()).filePath(".Events.txt.dayleaf-save-AbCdEf");
    WriteBytes(stray, "x\r\n");
    // From here the lock is held by someone else, so the clean-up has to do without it and remove
    // nothing.
    auto holder = std::make_unique<TOtherHolder>(dir.path());
    // Another Dayleaf is saving: the file may be its save in progress.
    QCOMPARE(RemoveStrayTemporaries(dir.path()), 0);
    QVERIFY(QFile::exists(stray));
    holder.reset();
    // With the lock free the very same file is removed, so it was the lock and not the name that
    // kept it before.
    QCOMPARE(RemoveStrayTemporaries(dir.path()), 1);
    QVERIFY(!QFile::exists(stray));
}

// Makes a core application without any window system, so the tests also run where there is no
// display.
QTEST_GUILESS_MAIN(TestMerge)
#include "tst_merge.moc"

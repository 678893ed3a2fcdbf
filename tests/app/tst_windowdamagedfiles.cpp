// Files the window cannot read, or reads only in part: told once, kept whole, never written over.
#include "LoadLimit.h"
#include "NotesFile.h"
#include "WindowTests.h"

#include <QDir>
#include <QtTest>

#include <functional>

#include <sys/stat.h>

namespace {

// What leaving a memo with typing for a file that was never read tells.
const QString kNotRead = QStringLiteral("Events.txt could not be read");

} // namespace

class TestWindowDamagedFiles : public QObject, protected TWindowTest
{
    Q_OBJECT

private slots:
    void initTestCase() { InitWindowTestCase(); }
    void init() { QVERIFY(InitWindow()); }
    void cleanup() { CleanupWindow(); }

    // What the loading thread could not read, or read only in part, is told in the window's
    // box, once, and the file is not lost.
    void loadingThreadFailuresAreToldOnceAndLoseNothing_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QByteArray>("afterClose");
        const QByteArray precious = Dated("2001-05-05", "Precious");
        QTest::newRow("unreadable events")
            << "Events.txt" << precious << true << "Cannot open file Events.txt." << precious;
        QTest::newRow("unreadable notes")
            << "Notes.txt" << QByteArray("precious notes") << true << "Cannot open file Notes.txt."
            << QByteArray("precious notes");
        QTest::newRow("events cut short by a NUL")
            << "Events.txt" << Fixture("events-nul.txt") << false << "Events.txt holds a NUL byte"
            << Fixture("events-nul.saved");
    }

    void loadingThreadFailuresAreToldOnceAndLoseNothing()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, unreadable);
        QFETCH(QString, told);
        QFETCH(QByteArray, afterClose);
        WriteBytes(fileName, bytes);
        if (unreadable && (!MakeUnreadable(fileName)))
            QSKIP("cannot run as an ordinary user here");
        const TBoxSeen atStart = StartTold(true);
        QVERIFY(atStart.Seen);
        QVERIFY2(atStart.Text.startsWith(told), qPrintable(atStart.Text));

        {
            TBoxAnswer again;
            QVERIFY(PostedEventsDelivered());
            QVERIFY(!again->Seen);
        }
        // The rest of the start-up ran.
        QCOMPARE(FForm->MonthComboBox->currentText(), QStringLiteral("May"));
        {
            // An unreadable file makes the close ask; it is answered yes.
            TBoxAnswer box(QMessageBox::Yes);
            QVERIFY(FForm->close());
            QCOMPARE(box->Seen, unreadable);
        }
        QVERIFY(MakeReadableAgain(fileName));
        QCOMPARE(ReadBytes(fileName), afterClose);
        const QStringList kept = QDir().entryList({QStringLiteral("* (damaged *")});
        QCOMPARE(kept.size(), unreadable ? 0 : 1);
        if (!unreadable)
            QCOMPARE(ReadBytes(kept[0]), bytes);
    }

    // Loading stops at the NUL; the whole file is kept beside it before anything is saved.
    void eventsFileCutShortByANulIsKeptWholeUnderANewName()
    {
        WriteBytes("Events.txt", Fixture("events-nul.txt"));
        const TBoxSeen atStart = StartTold();
        QVERIFY(atStart.Seen);
        QVERIFY(atStart.Text.contains(QStringLiteral("\"Events (damaged 2001-05-05 ")));

        const QStringList kept =
            QDir().entryList({QStringLiteral("Events (damaged 2001-05-05 ???\?).txt")});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(ReadBytes(kept[0]), Fixture("events-nul.txt"));
        QCOMPARE(FForm->EventsMemo->toPlainText(), QStringLiteral("Dentist\n"));
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Events.txt"), Fixture("events-nul.saved"));
        QCOMPARE(ReadBytes(kept[0]), Fixture("events-nul.txt"));
        QCOMPARE(QDir().entryList({QStringLiteral("Events (*")}).size(), 1);
    }

    // Without its copy the file is never written over, so the bytes after the NUL survive.
    void eventsFileCutShortByANulIsNotOverwrittenWhenItsCopyCannotBeMade()
    {
        WriteBytes("Events.txt", Fixture("events-nul.txt"));
        const QFileDevice::Permissions folder = QFile::permissions(FDir->Path());
        if (!FOrdinaryUser ||
            !QFile::setPermissions(FDir->Path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner))
            QSKIP("cannot run as an ordinary user here");
        const TBoxSeen atStart = StartTold();
        QVERIFY(atStart.Seen);
        QVERIFY(atStart.Text.startsWith(QStringLiteral("Cannot create file Events (damaged")));

        TypeEvents("typed");
        QVERIFY(Told([&] { ClickDay(6); }).Text.startsWith(kNotRead));
        QVERIFY(QFile::setPermissions(FDir->Path(), folder));
        QCOMPARE(ReadBytes("Events.txt"), Fixture("events-nul.txt"));
        QCOMPARE(QDir().entryList({QStringLiteral("Events (*")}).size(), 0);
    }

    void notesThePadCannotHoldAsTheyStandAreKeptWhole()
    {
        WriteBytes("Notes.txt", Fixture("notes-frame-mark.txt"));
        const TBoxSeen atStart = StartTold();
        QVERIFY(atStart.Seen);
        QVERIFY(atStart.Text.contains(QStringLiteral("\"Notes (damaged 2001-05-05 ")));

        const QStringList kept =
            QDir().entryList({QStringLiteral("Notes (damaged 2001-05-05 ???\?).txt")});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(ReadBytes(kept[0]), Fixture("notes-frame-mark.txt"));
        QVERIFY(FForm->close());
        QVERIFY(QDir().entryList({QStringLiteral("Events (*")}).isEmpty());
    }

    // Lone CRs or LFs save as CR LF: a file within the pad's capacity whose next save would
    // pass it is refused as a larger file is, and never overwritten.
    void notesThatWouldSaveLargerThanThePadTakesAreToldAndKept_data()
    {
        QTest::addColumn<char>("lineEnd");
        QTest::addColumn<bool>("threaded");
        QTest::newRow("lone CR") << '\r' << false;
        QTest::newRow("lone LF, on the loading thread") << '\n' << true;
    }

    void notesThatWouldSaveLargerThanThePadTakesAreToldAndKept()
    {
        QFETCH(char, lineEnd);
        QFETCH(bool, threaded);
        // Exactly the capacity, in lines of a kilobyte: the save would add one byte a line.
        const QByteArray line = QByteArray(1023, 'x') + lineEnd;
        const QByteArray notes = line.repeated(kNotesCapacity / line.size());
        QCOMPARE(notes.size(), kNotesCapacity);
        WriteBytes("Notes.txt", notes);
        const TBoxSeen atStart = StartTold(threaded);
        QVERIFY(atStart.Seen);
        QCOMPARE(atStart.Text, QStringLiteral("Text exceeds memo capacity."));

        QVERIFY(FForm->NotesMemo->toPlainText().isEmpty());
        {
            TBoxAnswer box(QMessageBox::Yes);
            QVERIFY(FForm->close());
            QVERIFY(box->Seen);
        }
        QVERIFY(ReadBytes("Notes.txt") == notes);
    }

    // The "not overwritten" report comes once, then only for typing that cannot be saved.
    // A FIFO, a folder or a device at a file's name, and a file larger than its reader takes
    // (refused by its size, never read), are told at the start, as an unreadable file is, and
    // never written: neither at the close nor as a rescue file at the session end.
    void aFileThatCannotBeReadIsToldAtTheStartAndNeverWritten_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told");
        for (const char* fileName : {"Events.txt", "Notes.txt"}) {
            for (const char* kind : {"FIFO", "directory", "link to /dev/zero", "link to /dev/null"})
                QTest::addRow("%s: %s", fileName, kind)
                    << fileName << kind << QStringLiteral("Cannot open file %1.").arg(fileName);
        }
        QTest::newRow("Events.txt: larger than the store loads")
            << "Events.txt"
            << "too large"
            << "Cannot open file Events.txt: it is larger than 2 GiB, the most Dayleaf reads.";
        QTest::newRow("Notes.txt: larger than the pad holds") << "Notes.txt"
                                                              << "too large"
                                                              << "Text exceeds memo capacity.";
    }

    void aFileThatCannotBeReadIsToldAtTheStartAndNeverWritten()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, kind);
        QFETCH(QString, told);
        const QByteArray path = QFile::encodeName(fileName);
        if (kind == "FIFO") {
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        } else if (kind == "directory") {
            QVERIFY(QDir().mkdir(fileName));
        } else if (kind == "too large") {
            // A line, then a hole up to one byte over the limit: nothing is allocated here.
            WriteBytes(fileName, Dated("2001-05-05", "Dentist"));
            QVERIFY(QFile::resize(fileName, fileName == "Events.txt" ? kMaxLoadBytes + 1
                                                                     : kNotesCapacity + 1));
        } else {
            QVERIFY(QFile::link(kind.sliced(8), fileName));
        }
        struct stat before
        {
        };
        QCOMPARE(::lstat(path.constData(), &before), 0);
        const TBoxSeen atStart = StartTold(true);
        QVERIFY(atStart.Seen);
        QCOMPARE(atStart.Text, told);

        int rescueCount = -1;
        QVERIFY(Quiet([&] { rescueCount = FForm->SaveForSessionEnd(); }));
        QCOMPARE(rescueCount, 0);
        {
            TBoxAnswer box(QMessageBox::Yes);
            QVERIFY(FForm->close());
            QVERIFY(box->Text.contains(fileName));
        }
        struct stat after
        {
        };
        QCOMPARE(::lstat(path.constData(), &after), 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_size, before.st_size);
        // Any write would have moved the change time.
        QCOMPARE(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
        QCOMPARE(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
        if (kind == "directory")
            QVERIFY(QDir(fileName).isEmpty());
        QCOMPARE(QDir().entryList({"* (*"}, QDir::AllEntries | QDir::System | QDir::Hidden),
                 QStringList());
    }

    void unreadableEventsFileIsToldOnceThenOnlyAboutNewTyping()
    {
        WriteBytes("Events.txt", Dated("2001-05-05", "Precious"));
        if (!MakeUnreadable("Events.txt"))
            QSKIP("cannot run as an ordinary user here");
        const TBoxSeen atStart = StartTold();
        QCOMPARE(atStart.Text, QStringLiteral("Cannot open file Events.txt."));

        const auto backInTheWindow = [this] {
            FForm->activateWindow();
            return QTest::qWaitForWindowActive(FForm.get());
        };
        QVERIFY(Told([&] { ClickDay(6); }).Text.startsWith(kNotRead));
        QVERIFY(backInTheWindow());
        // Nothing typed: leaving the memo, stepping the month and leaving again are quiet.
        QVERIFY(Quiet([&] { ClickDay(7); }));
        QVERIFY(
            Quiet([&] { QTest::mouseClick(FForm->SpinButton1->DownButton(), Qt::LeftButton); }));
        QCOMPARE(Selected(), EncodeDate(2001, 6, 7));
        QVERIFY(Quiet([&] {
            QTest::mouseClick(FForm->EventsMemo->viewport(), Qt::LeftButton);
            QTest::mouseClick(FForm->NotesMemo->viewport(), Qt::LeftButton);
        }));
        {
            TBoxAnswer box;
            TypeEvents("typed");
            ClickDay(8);
            QTRY_VERIFY(box->Seen);
            QVERIFY(box->Text.startsWith(kNotRead));
        }
        QVERIFY(MakeReadableAgain("Events.txt"));
        QCOMPARE(ReadBytes("Events.txt"), Dated("2001-05-05", "Precious"));
    }

    void unreadableNotesFileIsToldOnceThenOnlyAboutNewTyping()
    {
        WriteBytes("Notes.txt", "precious notes");
        if (!MakeUnreadable("Notes.txt"))
            QSKIP("cannot run as an ordinary user here");
        const TBoxSeen atStart = StartTold();
        QCOMPARE(atStart.Text, QStringLiteral("Cannot open file Notes.txt."));

        const auto leaveNotes = [this] {
            TBoxAnswer box;
            FForm->NotesMemo->setFocus(Qt::MouseFocusReason);
            QTest::mouseClick(FForm->EventsMemo->viewport(), Qt::LeftButton);
            const bool seen = PostedEventsDelivered() && box->Seen;
            FForm->activateWindow();
            return seen && QTest::qWaitForWindowActive(FForm.get());
        };
        QVERIFY(leaveNotes());
        QVERIFY(!leaveNotes());
        FForm->NotesMemo->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(FForm->NotesMemo, "typed");
        QVERIFY(leaveNotes());
        QVERIFY(MakeReadableAgain("Notes.txt"));
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray("precious notes"));
    }

    void unreadableEventsFileIsReportedAndNeverOverwritten()
    {
        WriteBytes("Events.txt", Dated("2001-05-05", "Precious"));
        WriteBytes("Notes.txt", "my notes");
        if (!MakeUnreadable("Events.txt"))
            QSKIP("cannot run as an ordinary user here");
        const TBoxSeen atStart = StartTold();
        QCOMPARE(atStart.Text, QStringLiteral("Cannot open file Events.txt."));

        // The rest of the start-up ran: the notes loaded, the refresh showed the month.
        QCOMPARE(FForm->NotesMemo->toPlainText(), QStringLiteral("my notes"));
        QCOMPARE(FForm->MonthComboBox->currentText(), QStringLiteral("May"));
        QCOMPARE(FForm->YearSpinEdit->text(), QStringLiteral("2001"));

        TypeEvents("typed");
        QVERIFY(Told([&] { ClickDay(6); }).Text.startsWith(kNotRead));
        // Closing asks, in a real box whose default is "No": Return keeps the window open.
        {
            TRealBoxAnswer box(TRealBoxAnswer::Key(Qt::Key_Return));
            QVERIFY(!FForm->close());
            QVERIFY(box->Text.contains(QStringLiteral("Events.txt")));
            QCOMPARE(box->Icon, QMessageBox::Warning);
            QCOMPARE(box->ButtonCount, 2);
            QCOMPARE(box->DefaultButton, QMessageBox::No);
        }
        {
            TBoxAnswer box(QMessageBox::Yes);
            QVERIFY(FForm->close());
        }
        QVERIFY(MakeReadableAgain("Events.txt"));
        QCOMPARE(ReadBytes("Events.txt"), Dated("2001-05-05", "Precious"));
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray("my notes"));
    }

    // The session's end keeps what was typed for a file that was never read, and only that.
    void sessionEndKeepsTypingForAnUnreadableEventsFileInARescueFile()
    {
        WriteBytes("Events.txt", Dated("2001-05-05", "Precious"));
        WriteBytes("Notes.txt", "my notes");
        if (!MakeUnreadable("Events.txt"))
            QSKIP("cannot run as an ordinary user here");
        QVERIFY(StartTold().Seen);

        const QStringList rescueName{"Dayleaf (rescue *"};
        int rescueCount = -1;
        QVERIFY(Quiet([&] { rescueCount = FForm->SaveForSessionEnd(); }));
        QCOMPARE(rescueCount, 0);
        QCOMPARE(QDir().entryList(rescueName, QDir::Files), QStringList());

        TypeEvents("typed");
        QVERIFY(Told([&] { ClickDay(6); }).Seen);
        TypeEvents("more");
        rescueCount = -1;
        QVERIFY(Quiet([&] { rescueCount = FForm->SaveForSessionEnd(); }));
        QCOMPARE(rescueCount, 1);
        const QStringList rescues = QDir().entryList(rescueName, QDir::Files);
        QCOMPARE(rescues.size(), 1);
        QCOMPARE(ReadBytes(rescues[0]),
                 QByteArray("Dayleaf could not save this when the session ended. To keep it, copy "
                            "it back by hand.\r\n"
                            "\r\n"
                            "Events.txt: Events.txt could not be read when Dayleaf started, so it "
                            "is not overwritten: changes to it are not saved.\r\n"
                            "The events of 2001-05-05, 2001-05-06 as lines of Events.txt (a day "
                            "without lines has none):\r\n") +
                     Dated("2001-05-05", "typed") + Dated("2001-05-06", "more"));
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray("my notes"));
        QVERIFY(MakeReadableAgain("Events.txt"));
        QCOMPARE(ReadBytes("Events.txt"), Dated("2001-05-05", "Precious"));
    }

    // The box about an unreadable file is shown once; typing it already told about must
    // still reach the rescue file when nothing was typed since.
    void sessionEndRescuesTypingAlreadyToldAboutForUnreadableFiles_data()
    {
        QTest::addColumn<QString>("unreadable");
        QTest::addColumn<QByteArray>("rescued");
        QTest::newRow("events") << "Events.txt" << Dated("2001-05-05", "typed");
        QTest::newRow("notes") << "Notes.txt"
                               << QByteArray(
                                      "notes, from the next line to the end of this file:\r\nnew ");
    }

    void sessionEndRescuesTypingAlreadyToldAboutForUnreadableFiles()
    {
        QFETCH(QString, unreadable);
        QFETCH(QByteArray, rescued);
        WriteBytes("Events.txt", Dated("2001-05-05", "Precious"));
        WriteBytes("Notes.txt", "my notes");
        if (!MakeUnreadable(unreadable))
            QSKIP("cannot run as an ordinary user here");
        QVERIFY(StartTold().Seen);

        if (unreadable == "Events.txt") {
            TypeEvents("typed");
            TBoxAnswer box;
            ClickDay(6);
            QTRY_VERIFY(box->Seen);
        } else {
            QTest::mouseClick(FForm->NotesMemo->viewport(), Qt::LeftButton);
            QTest::keyClicks(FForm->NotesMemo, "new ");
            TBoxAnswer box;
            QTest::mouseClick(FForm->EventsMemo->viewport(), Qt::LeftButton);
            QTRY_VERIFY(box->Seen);
        }
        int rescueCount = -1;
        QVERIFY(Quiet([&] { rescueCount = FForm->SaveForSessionEnd(); }));
        QCOMPARE(rescueCount, 1);
        const QStringList rescues = QDir().entryList({"Dayleaf (rescue *"}, QDir::Files);
        QCOMPARE(rescues.size(), 1);
        const QByteArray rescue = ReadBytes(rescues[0]);
        QVERIFY2(rescue.contains(rescued), rescue.constData());
        QVERIFY(MakeReadableAgain(unreadable));
    }
};

QTEST_MAIN(TestWindowDamagedFiles)
#include "tst_windowdamagedfiles.moc"

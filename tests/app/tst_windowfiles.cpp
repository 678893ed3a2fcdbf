// The window's start and its files: what it creates, the encodings and line ends it keeps, the
// loading thread.
#include "DayleafVersion.h"
#include "InterruptedSave.h"
#include "WindowTests.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

// Most tests follow one path: write the files, start the window on 5 May 2001, perhaps type
// something, close, and compare the bytes on disk. Comparing bytes and not text is what shows a
// changed encoding or line end.
class TestWindowFiles : public QObject, protected TWindowTest
{
    Q_OBJECT

private slots:
    void initTestCase() { InitWindowTestCase(); }
    void init() { QVERIFY(InitWindow()); }
    void cleanup() { CleanupWindow(); }

    void firstStartCreatesBothFilesEmptyAndCloseKeepsThemEmpty()
    {
        QVERIFY(Start(2001, 5, 5));
        QCOMPARE(ReadBytes("Events.txt"), QByteArray());
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray());
        QVERIFY(QFileInfo("Events.txt").isFile());
        QVERIFY(QFileInfo("Notes.txt").isFile());
        QVERIFY(FForm->EventsMemo->toPlainText().isEmpty());
        QVERIFY(FForm->NotesMemo->toPlainText().isEmpty());
        // Written again on close, still empty.
        QFile::remove("Events.txt");
        QFile::remove("Notes.txt");
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Events.txt"), QByteArray());
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray());
    }

    void startShowsTodayWideWithTheFocusInTheEventsMemo()
    {
        WriteBytes("Events.txt", Fixture("events-may2001.txt"));
        QVERIFY(Start(2001, 5, 5));
        QCOMPARE(FForm->windowTitle(),
                 QStringLiteral("Dayleaf " DAYLEAF_VERSION " \u2013 by its authors"));
        QCOMPARE(FForm->width(), TMainForm::WideClientWidth);
        QCOMPARE(FForm->FlipButton->text(), QStringLiteral("-"));
        QCOMPARE(Focus(), FForm->EventsMemo);
        QCOMPARE(FForm->EventsMemo->toPlainText(), QStringLiteral("Dentist\n"));
        // The cursor starts before the text, so tests that add a line have to move it to the end
        // first.
        QCOMPARE(FForm->EventsMemo->textCursor().position(), 0);
        QCOMPARE(FForm->MonthComboBox->currentText(), QStringLiteral("May"));
        QCOMPARE(FForm->YearSpinEdit->text(), QStringLiteral("2001"));
        QCOMPARE(Selected(), EncodeDate(2001, 5, 5));
        // Today is the selected day: the selection colours, not red.
        QVERIFY(CellColor(5) != kRed);
        // Both columns show whole in the wide layout.
        QVERIFY(FForm->NotesMemo->geometry().right() < FForm->width());
    }

    void closeSavesBothFiles()
    {
        QVERIFY(Start(2001, 5, 5));
        // Five lines go in and three come out: the empty line and the one of two spaces are
        // dropped, while the space before b is kept. In the saved file the yearly line comes
        // first, with five spaces for the year, and " b" comes before "a", which is their order by
        // bytes.
        TypeEvents("a\n b\n\n  \n*c\n");
        FForm->NotesMemo->setPlainText("notes\n");
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Events.txt"), QByteArray("     05-05 *c\r\n") +
                                              Dated("2001-05-05", " b") + Dated("2001-05-05", "a"));
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray("notes\r\n"));
    }

    void notesLineEndsBecomeCrLfAndNoFinalBreakIsAdded_data()
    {
        // file is what lies on disk, shown the memo's text with plain line feeds, and saved the
        // bytes after the close.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("lone LF") << Fixture("notes-lf.txt") << "first\nsecond\n\nthird"
                                 << QByteArray("first\r\nsecond\r\n\r\nthird");
        // Each lone CR counts as a line end, and the final one is kept as CR LF; the row above has
        // no final break and must not gain one.
        QTest::newRow("lone CR and a final break") << QByteArray("a\rb\r") << "a\nb\n"
                                                   << QByteArray("a\r\nb\r\n");
        QTest::newRow("CR LF unchanged") << QByteArray("x\r\ny") << "x\ny" << QByteArray("x\r\ny");
    }

    void notesLineEndsBecomeCrLfAndNoFinalBreakIsAdded()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        QFETCH(QByteArray, saved);
        WriteBytes("Notes.txt", file);
        QVERIFY(Start(2001, 5, 5));
        QCOMPARE(FForm->NotesMemo->toPlainText(), shown);
        // Nothing was typed, yet the close writes the notes with CR LF ends.
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Notes.txt"), saved);
    }

    // The é is one byte, E9, in Windows-1252 and two, C3 A9, in UTF-8. Saving the decoded text as
    // UTF-8 would therefore change a line nobody touched.
    void eventsFileInAnotherEncodingKeepsItsBytes()
    {
        WriteBytes("Events.txt", Fixture("events-cp1252.txt"));
        QVERIFY(Start(2001, 5, 5));
        QCOMPARE(FForm->EventsMemo->toPlainText(), QString::fromUtf8("Café\n"));
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Events.txt"), Fixture("events-cp1252.txt"));
    }

    // The typed line goes in UTF-8; the line that was there keeps its Windows-1252 bytes.
    void characterWindows1252LacksIsWrittenInUtf8AndTheOtherLineKeepsItsBytes()
    {
        WriteBytes("Events.txt", Fixture("events-cp1252.txt"));
        QVERIFY(Start(2001, 5, 5));
        // Typing goes in at the cursor, which the start leaves at the top. The memo already ends
        // with a break, so the typed one leaves an empty line between Café and the new text.
        QTextCursor end = FForm->EventsMemo->textCursor();
        end.movePosition(QTextCursor::End);
        FForm->EventsMemo->setTextCursor(end);
        TypeText(FForm->EventsMemo, QString::fromUtf8("\n日本"));
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Events.txt"), Fixture("events-cp1252-after-cjk.txt"));
    }

    void mixedEncodingsShowDecodedAndUntouchedDaysKeepTheirBytes()
    {
        WriteBytes("Events.txt", Fixture("events-mixed.txt"));
        QVERIFY(Start(2001, 5, 5));
        QCOMPARE(FForm->EventsMemo->toPlainText(),
                 QString::fromUtf8("Café with Anna\nZoë's naïve plan\n"));
        ClickDay(6);
        // Windows-1252 has the euro sign but not the two characters before it, so this line cannot
        // be saved in that encoding.
        TypeEvents(QString::fromUtf8("日本 €"));
        // Leaves the 6th, which hands over the typed text. The 7th and 8th are only looked at, and
        // being shown must not change their bytes.
        ClickDay(7);
        QCOMPARE(FForm->EventsMemo->toPlainText(), QString::fromUtf8("Café again\n"));
        ClickDay(8);
        QCOMPARE(FForm->EventsMemo->toPlainText(), QString::fromUtf8("Zoë again\n"));
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Events.txt"), Fixture("events-mixed-after-typing.txt"));
    }

    void filesReadOnTheLoadingThreadShowAndSaveAsFilesReadInPlace_data()
    {
        // Both rows are held to the same expected texts and bytes; that is how the two ways of
        // reading are shown to agree.
        QTest::addColumn<bool>("threaded");
        QTest::newRow("in place") << false;
        QTest::newRow("on the loading thread") << true;
    }

    void filesReadOnTheLoadingThreadShowAndSaveAsFilesReadInPlace()
    {
        QFETCH(bool, threaded);
        WriteBytes("Events.txt", Fixture("events-mixed.txt"));
        WriteBytes("Notes.txt", Fixture("notes-lf.txt"));
        QVERIFY(Start(2001, 5, 5, threaded));
        QCOMPARE(FForm->EventsMemo->toPlainText(),
                 QString::fromUtf8("Café with Anna\nZoë's naïve plan\n"));
        QCOMPARE(FForm->NotesMemo->toPlainText(), QStringLiteral("first\nsecond\n\nthird"));
        // The grid has to know the events as well as the memo: the 7th has a dated event and gets
        // its colour without being visited.
        QCOMPARE(CellColor(7), kAqua);
        ClickDay(6);
        TypeEvents(QString::fromUtf8("日本 €"));
        ClickDay(7);
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Events.txt"), Fixture("events-mixed-after-typing.txt"));
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray("first\r\nsecond\r\n\r\nthird"));
    }

    void byteOrderMarkIsKeptAndTheFirstEventShowsUnderItsDay()
    {
        // A byte order mark stands directly before the first date. Read as part of that line it
        // would hide the date, and First would be missing from the 5th.
        WriteBytes("Events.txt", Fixture("events-bom.txt"));
        QVERIFY(Start(2001, 5, 5));
        QCOMPARE(FForm->EventsMemo->toPlainText(), QStringLiteral("First\nSecond\n"));
        QTextCursor end = FForm->EventsMemo->textCursor();
        end.movePosition(QTextCursor::End);
        FForm->EventsMemo->setTextCursor(end);
        // Needs no leading break, because the memo's text already ends with one.
        TypeText(FForm->EventsMemo, QStringLiteral("Third"));
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Events.txt"), Fixture("events-bom-after-typing.txt"));
    }

    // A save killed while it rewrote the file in place left the old content in the state
    // folder: the start keeps it beside the file and says so.
    void startKeepsTheContentBeforeAnInterruptedSaveBesideTheFile()
    {
        // A state folder of its own, so that the last check finds only what this test left there.
        QTemporaryDir state;
        QVERIFY(state.isValid());
        const QByteArray stateHome = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
        // Runs on every way out, including a failed check, which returns from the test at once;
        // later tests get the earlier folder back.
        const auto restore = qScopeGuard([&] { qputenv("XDG_STATE_HOME", stateHome); });
        const QByteArray old = "2001-05-05 Dentist\r\n2001-05-06 Meeting\r\n";
        WriteBytes("Events.txt", old);
        {
            // The save's first bytes, then the kill: its guard is never done.
            const int fd = ::open("Events.txt", O_WRONLY | O_CLOEXEC);
            // Opened without O_TRUNC, so the old content is still in the file when the guard is
            // made.
            QVERIFY(fd >= 0);
            // Has to come before the first write, as it keeps the content to be restored. Leaving
            // the block without marking it done stands for the kill.
            TInPlaceGuard guard(fd, "Events.txt");
            QCOMPARE(::pwrite(fd, "2001-05-05 Dent", 15, 0), 15);
            // The 15 bytes written equal the old beginning, so this cut does the damage: of 40
            // bytes the file keeps "2001-05-05 Dent".
            QCOMPARE(::ftruncate(fd, 15), 0);
            ::close(fd);
        }
        const TBoxSeen atStart = StartTold();
        QVERIFY(atStart.Seen);
        // Only the beginning is compared, since the kept file's name goes on after the date with a
        // part the test does not fix.
        QVERIFY2(atStart.Text.startsWith(QStringLiteral(
                     "Dayleaf was stopped while it rewrote Events.txt, which may have lost "
                     "its end. Events.txt as it was before is kept as \"Events (before "
                     "interrupted save 2001-05-05 ")),
                 qPrintable(atStart.Text));

        // Found by pattern for the same reason. The count is checked before kept[0] is used, and
        // also shows that only one copy was made.
        const QStringList kept = QDir().entryList({QStringLiteral("Events (*")});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(ReadBytes(kept[0]), old);
        // Hidden files are counted too: once the old content lies beside the diary, nothing may
        // stay behind in the state folder.
        QCOMPARE(QDir(state.filePath("dayleaf")).entryList(QDir::Files | QDir::Hidden),
                 QStringList());
    }
};

QTEST_MAIN(TestWindowFiles)
#include "tst_windowfiles.moc"

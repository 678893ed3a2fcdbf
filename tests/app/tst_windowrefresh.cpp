// Another program changes the files while the window runs: what the window shows, and what its
// saves keep.
#include "DiaryWatcher.h"
#include "WindowTests.h"

#include <QDir>
#include <QtTest>

namespace {

void AppendBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(bytes);
}

} // namespace

class TestWindowRefresh : public QObject, protected TWindowTest
{
    Q_OBJECT

private slots:
    void initTestCase() { InitWindowTestCase(); }
    void init() { QVERIFY(InitWindow()); }
    void cleanup() { CleanupWindow(); }

    void outsideChangeRefreshesTheColoursAndTheEventsMemo()
    {
        QVERIFY(Start(2001, 5, 5));
        ReplaceFile("Events.txt", Dated("2001-05-05", "Outside") + Dated("2001-05-09", "Nine"));
        QTRY_COMPARE_WITH_TIMEOUT(FForm->EventsMemo->toPlainText(), QString("Outside\n"),
                                  kRefreshMs);
        QCOMPARE(CellColor(9), kAqua);
        // Written in place after the rename: the new file is watched too.
        AppendBytes("Events.txt", Dated("2001-05-05", "Zebra"));
        QTRY_COMPARE_WITH_TIMEOUT(FForm->EventsMemo->toPlainText(), QString("Outside\nZebra\n"),
                                  kRefreshMs);
        QCOMPARE(Focus(), FForm->EventsMemo);
    }

    void outsideChangeLeavesTypingAloneAndTheSaveKeepsBoth()
    {
        QVERIFY(Start(2001, 5, 5));
        TypeEvents("Mine");
        ReplaceFile("Events.txt", Dated("2001-05-05", "Theirs") + Dated("2001-05-09", "Nine"));
        QTRY_COMPARE_WITH_TIMEOUT(CellColor(9), kAqua, kRefreshMs);
        QCOMPARE(FForm->EventsMemo->toPlainText(), QString("Mine"));
        QCOMPARE(FForm->EventsMemo->textCursor().position(), 4);
        ClickDay(6);
        QCOMPARE(ReadBytes("Events.txt"), Dated("2001-05-05", "Mine") +
                                              Dated("2001-05-05", "Theirs") +
                                              Dated("2001-05-09", "Nine"));
        ClickDay(5);
        QCOMPARE(FForm->EventsMemo->toPlainText(), QString("Mine\nTheirs\n"));
    }

    // Another writer adds a line to the day shown after the memo was filled, and the memo is
    // left before any refresh: that leave's save takes the line in, the memo shows it, and
    // only the user's removal of it, once shown, takes it away.
    void lineAddedOutsideBeforeTheMemosLeaveIsShownAndKept_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("ours");
        QTest::newRow("nothing typed") << QString() << QByteArray();
        QTest::newRow("typing") << QString("Mine") << Dated("2001-05-05", "Mine");
    }

    void lineAddedOutsideBeforeTheMemosLeaveIsShownAndKept()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, ours);
        WriteBytes("Events.txt", Dated("2001-05-05", "Dentist"));
        QVERIFY(Start(2001, 5, 5));
        QPlainTextEdit* memo = FForm->EventsMemo;
        QCOMPARE(Focus(), memo);
        if (!typed.isEmpty()) {
            memo->moveCursor(QTextCursor::End);
            TypeText(memo, typed);
        }
        // No event is delivered between this write and the Tab: the window cannot have
        // refreshed.
        ReplaceFile("Events.txt",
                    Dated("2001-05-05", "Added by cron") + Dated("2001-05-05", "Dentist"));
        QTest::keyClick(memo, Qt::Key_Tab);
        QCOMPARE(Focus(), Calendar());
        const QByteArray all =
            Dated("2001-05-05", "Added by cron") + Dated("2001-05-05", "Dentist") + ours;
        QCOMPARE(ReadBytes("Events.txt"), all);
        QCOMPARE(memo->toPlainText(), QString("Added by cron\nDentist\n" +
                                              (typed.isEmpty() ? QString() : typed + "\n")));
        // Left again with nothing typed, before and after the refresh had its turn.
        QTest::keyClick(Calendar(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(Focus(), memo);
        QTest::keyClick(memo, Qt::Key_Tab);
        QCOMPARE(ReadBytes("Events.txt"), all);
        QVERIFY(PostedEventsDelivered());
        QTest::keyClick(Calendar(), Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClick(memo, Qt::Key_Tab);
        QCOMPARE(ReadBytes("Events.txt"), all);
        // Shown, it is the user's to remove.
        QTest::keyClick(Calendar(), Qt::Key_Tab, Qt::ShiftModifier);
        memo->moveCursor(QTextCursor::Start);
        memo->moveCursor(QTextCursor::Down, QTextCursor::KeepAnchor);
        QTest::keyClick(memo, Qt::Key_Delete);
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Events.txt"), Dated("2001-05-05", "Dentist") + ours);
    }

    // Lines differing only in letter case are one line in the diary, but the user's edit of a
    // line's case is still an edit: another writer's change meanwhile does not undo it.
    void editInLetterCaseOnlyOutlivesAnOutsideChange_data()
    {
        QTest::addColumn<bool>("refreshedFirst");
        QTest::newRow("before the refresh") << false;
        QTest::newRow("after the refresh") << true;
    }

    void editInLetterCaseOnlyOutlivesAnOutsideChange()
    {
        QFETCH(bool, refreshedFirst);
        WriteBytes("Events.txt", Dated("2001-05-05", "dentist"));
        QVERIFY(Start(2001, 5, 5));
        QPlainTextEdit* memo = FForm->EventsMemo;
        memo->moveCursor(QTextCursor::Start);
        memo->moveCursor(QTextCursor::Right, QTextCursor::KeepAnchor);
        TypeText(memo, "D");
        ReplaceFile("Events.txt", Dated("2001-05-05", "dentist") + Dated("2001-05-09", "Nine"));
        if (refreshedFirst)
            QTRY_COMPARE_WITH_TIMEOUT(CellColor(9), kAqua, kRefreshMs);
        QTest::keyClick(memo, Qt::Key_Tab);
        QCOMPARE(ReadBytes("Events.txt"),
                 Dated("2001-05-05", "Dentist") + Dated("2001-05-09", "Nine"));
        QCOMPARE(memo->toPlainText(), QString("Dentist\n"));
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Events.txt"),
                 Dated("2001-05-05", "Dentist") + Dated("2001-05-09", "Nine"));
    }

    void notesChangedOutsideReloadThePadWhenNothingIsTyped()
    {
        WriteBytes("Notes.txt", "old");
        QVERIFY(Start(2001, 5, 5));
        ReplaceFile("Notes.txt", "from\r\nthe phone");
        QTRY_COMPARE_WITH_TIMEOUT(FForm->NotesMemo->toPlainText(), QString("from\nthe phone"),
                                  kRefreshMs);
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray("from\r\nthe phone"));
        QVERIFY(QDir().entryList({"*conflict*"}).isEmpty());
    }

    void notesChangedOnBothSidesKeepBothTextsAndTellOnce()
    {
        QVERIFY(Start(2001, 5, 5));
        QTest::mouseClick(FForm->NotesMemo->viewport(), Qt::LeftButton);
        QTest::keyClicks(FForm->NotesMemo, "mine");
        // Not valid UTF-8, a lone CR, no final break: kept exactly as they are.
        const QByteArray theirs("caf\xe9\r\nsecond\rthird");
        QSignalSpy changed(FForm->findChild<TDiaryWatcher*>(), &TDiaryWatcher::Changed);
        ReplaceFile("Notes.txt", theirs);
        QVERIFY(changed.wait(kRefreshMs));
        QVERIFY(PostedEventsDelivered());
        QCOMPARE(FForm->NotesMemo->toPlainText(), QString("mine"));

        // The real box, as the user sees the message.
        TRealBoxAnswer box;
        QTest::mouseClick(FForm->EventsMemo->viewport(), Qt::LeftButton);
        QTRY_VERIFY(box->Seen);
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray("mine"));
        const QStringList copies = QDir().entryList({"Notes (conflict *).txt"});
        QCOMPARE(copies.size(), 1);
        QCOMPARE(ReadBytes(copies[0]), theirs);
        QVERIFY(box->Text.contains(copies[0]));
        QCOMPARE(box->Icon, QMessageBox::Information);

        // Saved again with no new outside change: no second copy, no second box.
        TBoxAnswer none;
        QTest::mouseClick(FForm->NotesMemo->viewport(), Qt::LeftButton);
        QTest::keyClicks(FForm->NotesMemo, "!");
        QVERIFY(FForm->close());
        QVERIFY(PostedEventsDelivered());
        QVERIFY(!none->Seen);
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray("mine!"));
        QCOMPARE(QDir().entryList({"Notes*"}).size(), 2);
    }

    // Replaced by a file cut short by a NUL while the window runs: whether the refresh or
    // the merge of the save reads it, the save keeps it whole beside it first and says where.
    void eventsFileDamagedWhileTheWindowRunsIsKeptWholeBeforeASaveCutsIt_data()
    {
        QTest::addColumn<bool>("refreshFirst");
        QTest::addColumn<bool>("sessionEnd");
        QTest::newRow("taken in by the refresh, then closed") << true << false;
        QTest::newRow("read by the merge of the save at the close") << false << false;
        QTest::newRow("taken in by the refresh, then the session ends") << true << true;
    }

    void eventsFileDamagedWhileTheWindowRunsIsKeptWholeBeforeASaveCutsIt()
    {
        QFETCH(bool, refreshFirst);
        QFETCH(bool, sessionEnd);
        WriteBytes("Events.txt", Dated("2001-05-05", "Before"));
        QVERIFY(Start(2001, 5, 5));
        ReplaceFile("Events.txt", Fixture("events-nul.txt"));
        if (refreshFirst)
            QTRY_COMPARE_WITH_TIMEOUT(FForm->EventsMemo->toPlainText(), QString("Dentist\n"),
                                      kRefreshMs);
        else
            TypeEvents("Mine\n");
        {
            TBoxAnswer box;
            if (sessionEnd) {
                QCOMPARE(FForm->SaveForSessionEnd(), 0);
                QVERIFY(PostedEventsDelivered());
                QVERIFY(!box->Seen);
            } else {
                QVERIFY(FForm->close());
                QVERIFY(box->Seen);
                QVERIFY2(box->Text.contains("\"Events (damaged 2001-05-05 "),
                         qPrintable(box->Text));
            }
        }
        const QStringList kept =
            QDir().entryList({QStringLiteral("Events (damaged 2001-05-05 ???\?).txt")});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(ReadBytes(kept[0]), Fixture("events-nul.txt"));
        QVERIFY(!ReadBytes("Events.txt").contains('\0'));
        QVERIFY(ReadBytes("Events.txt").contains(Dated("2001-05-05", "Dentist")));
    }
};

QTEST_MAIN(TestWindowRefresh)
#include "tst_windowrefresh.moc"

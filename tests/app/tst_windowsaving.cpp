// The memos and when they are saved: leaving a memo, closing, minimising, other windows, a
// read-only file, undo.
#include "SpinButton.h"
#include "WindowTests.h"

#include <QComboBox>
#include <QtTest>

#include <QtTest/qtestspontaneevent.h>

class TestWindowSaving : public QObject, protected TWindowTest
{
    Q_OBJECT

    // Starts on 5 May 2001, types into the events memo, then makes another window active.
    bool TypeThenSwitchTo(QWidget& other, const QString& text)
    {
        if (!Start(2001, 5, 5))
            return false;
        TypeEvents(text);
        other.show();
        other.activateWindow();
        return QTest::qWaitForWindowActive(&other);
    }

private slots:
    void initTestCase() { InitWindowTestCase(); }
    void init() { QVERIFY(InitWindow()); }
    void cleanup() { CleanupWindow(); }

    void typingThenClickingAnotherDayStoresTheEventUnderTheOldDay()
    {
        WriteBytes("Events.txt", Dated("2001-05-06", "Lunch"));
        QVERIFY(Start(2001, 5, 4));
        ClickDay(5);
        QCOMPARE(Focus(), FForm->EventsMemo);
        TypeEvents("Meeting");
        ClickDay(6);
        QCOMPARE(ReadBytes("Events.txt"),
                 Dated("2001-05-05", "Meeting") + Dated("2001-05-06", "Lunch"));
        QCOMPARE(Selected(), EncodeDate(2001, 5, 6));
        QCOMPARE(FForm->EventsMemo->toPlainText(), QStringLiteral("Lunch\n"));
        QCOMPARE(Focus(), FForm->EventsMemo);
        QCOMPARE(CellColor(5), kAqua);
    }

    void eachMemoIsSavedWhenTheOtherOneIsClicked()
    {
        QVERIFY(Start(2001, 5, 5));
        TypeEvents("Dentist");
        QTest::mouseClick(FForm->NotesMemo->viewport(), Qt::LeftButton);
        QCOMPARE(Focus(), FForm->NotesMemo);
        QCOMPARE(ReadBytes("Events.txt"), Dated("2001-05-05", "Dentist"));
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray());
        QTest::keyClicks(FForm->NotesMemo, "line one");
        QTest::keyClick(FForm->NotesMemo, Qt::Key_Return);
        QTest::keyClicks(FForm->NotesMemo, "two");
        QTest::mouseClick(FForm->EventsMemo->viewport(), Qt::LeftButton);
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray("line one\r\ntwo"));
    }

    void minimisingWhileEditingDoesNotSave()
    {
        QVERIFY(Start(2001, 5, 5));
        TypeEvents("unsaved yet");
        FForm->showMinimized();
        QTRY_VERIFY(FForm->isMinimized());
        // The window reacts to a minimise with a queued call; it has run by now.
        QVERIFY(PostedEventsDelivered());
        QCOMPARE(ReadBytes("Events.txt"), QByteArray());
        // Without a notification area the window stays a normal minimised window.
        QVERIFY(FForm->isVisible());
        FForm->showNormal();
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Events.txt"), Dated("2001-05-05", "unsaved yet"));
    }

    void switchingToAnotherWindowDoesNotSave()
    {
        QWidget other;
        QVERIFY(TypeThenSwitchTo(other, "half typed"));
        QCOMPARE(ReadBytes("Events.txt"), QByteArray());
        // Back in the window, the memo still has the focus; leaving it saves.
        FForm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
        QCOMPARE(Focus(), FForm->EventsMemo);
        ClickDay(6);
        QCOMPARE(ReadBytes("Events.txt"), Dated("2001-05-05", "half typed"));
    }

    // Focus moves inside an inactive window send no focus-out, so the memo's exit handler
    // never runs; the typing must still be stored under the day it was typed for.
    void wheelOverMonthListOfInactiveWindowKeepsTheTypedEvents()
    {
        QWidget other;
        QVERIFY(TypeThenSwitchTo(other, "half typed"));
        const QPointF pos = QRectF(FForm->MonthComboBox->rect()).center();
        QWheelEvent wheel(pos, FForm->MonthComboBox->mapToGlobal(pos), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        QApplication::sendEvent(FForm->MonthComboBox, &wheel);
        QCOMPARE(FForm->Calendar1->Month(), 6);
        QCOMPARE(ReadBytes("Events.txt"), Dated("2001-05-05", "half typed"));
        // Back on the day, the memo shows what was typed.
        FForm->Calendar1->SetMonth(5);
        QCOMPARE(FForm->EventsMemo->toPlainText(), QStringLiteral("half typed\n"));
    }

    void readOnlyEventsFileReportsOnLeavingTheMemoAndKeepsTheTypedEvents()
    {
        WriteBytes("Events.txt", Dated("2001-05-06", "Lunch"));
        if (!MakeReadOnly("Events.txt"))
            QSKIP("cannot run as an ordinary user here");
        QVERIFY(Start(2001, 5, 5));
        TypeEvents("Meeting");
        TBoxAnswer box;
        ClickDay(6);
        // The click still takes effect; the report follows it.
        QCOMPARE(Selected(), EncodeDate(2001, 5, 6));
        QTRY_VERIFY(box->Seen);
        QCOMPARE(box->Text, QStringLiteral("Cannot create file Events.txt."));
        QCOMPARE(box->Icon, QMessageBox::Critical);
        QCOMPARE(ReadBytes("Events.txt"), Dated("2001-05-06", "Lunch"));
        // The desktop gives the window back its activation when the box goes.
        FForm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
        QCOMPARE(Focus(), FForm->EventsMemo);
        // The typed event is still in the store: going back shows it, and once the file
        // can be written the next save writes it.
        TBoxAnswer second;
        ClickDay(5);
        QCOMPARE(FForm->EventsMemo->toPlainText(), QStringLiteral("Meeting\n"));
        QTRY_VERIFY(second->Seen);
        QVERIFY(MakeReadableAgain("Events.txt"));
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Events.txt"),
                 Dated("2001-05-05", "Meeting") + Dated("2001-05-06", "Lunch"));
    }

    void closeWithAReadOnlyEventsFileStaysOpenAndLeavesTheNotes()
    {
        WriteBytes("Notes.txt", "old notes");
        WriteBytes("Events.txt", {});
        if (!MakeReadOnly("Events.txt"))
            QSKIP("cannot run as an ordinary user here");
        QVERIFY(Start(2001, 5, 5));
        FForm->NotesMemo->setPlainText("new notes");
        TypeEvents("Meeting");
        {
            TBoxAnswer box;
            QVERIFY(!FForm->close());
            QCOMPARE(box->Text, QStringLiteral("Cannot create file Events.txt."));
        }
        QVERIFY(FForm->isVisible());
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray("old notes"));
        // Once the cause is gone, closing works.
        QVERIFY(MakeReadableAgain("Events.txt"));
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Events.txt"), Dated("2001-05-05", "Meeting"));
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray("new notes"));
    }

    // Filling a memo is not the user's typing: undo takes back only what was typed since.
    void undoNeverTakesAwayTheLoadedText_data()
    {
        QTest::addColumn<bool>("eventsMemo");
        QTest::newRow("events memo after the day refresh") << true;
        QTest::newRow("notes pad after the start") << false;
    }

    void undoNeverTakesAwayTheLoadedText()
    {
        QFETCH(bool, eventsMemo);
        const QByteArray events = QByteArray("     05-05 *Birthday\r\n") +
                                  Dated("2001-05-05", "Dentist") + Dated("2001-05-05", "Lunch");
        const QByteArray notes("first\r\nsecond");
        WriteBytes("Events.txt", events);
        WriteBytes("Notes.txt", notes);
        QVERIFY(Start(2001, 5, 5));
        QPlainTextEdit* memo = eventsMemo ? FForm->EventsMemo : FForm->NotesMemo;
        const QString loaded = memo->toPlainText();
        QVERIFY(!loaded.isEmpty());
        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        QCOMPARE(Focus(), memo);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo->toPlainText(), loaded);
        // The user's own typing still comes undone, back to the loaded text.
        TypeText(memo, QStringLiteral("x"));
        QVERIFY(memo->toPlainText() != loaded);
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo->toPlainText(), loaded);
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Events.txt"), events);
        QCOMPARE(ReadBytes("Notes.txt"), notes);
    }

    void undoAfterChangingTheDayKeepsThatDaysEvents()
    {
        const QByteArray events = Dated("2001-05-05", "Dentist") + Dated("2001-05-06", "Lunch");
        WriteBytes("Events.txt", events);
        QVERIFY(Start(2001, 5, 5));
        ClickDay(6);
        QCOMPARE(Focus(), FForm->EventsMemo);
        QTest::keyClick(FForm->EventsMemo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(FForm->EventsMemo->toPlainText(), QStringLiteral("Lunch\n"));
        ClickDay(5);
        QCOMPARE(ReadBytes("Events.txt"), events);
    }
};

QTEST_MAIN(TestWindowSaving)
#include "tst_windowsaving.moc"

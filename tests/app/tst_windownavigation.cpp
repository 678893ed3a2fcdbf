// Moving through the days: clicks, keys, the month list, the year field and the steppers, the tab
// order.
#include "SpinButton.h"
#include "SpinEdit.h"
#include "WindowTests.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

// Moves the selected date by each route the window offers and checks what goes with it: the date,
// the focus, the saved text and any message box. The routes treat an impossible date differently:
// the month list and the year field refuse it with a message, while the month stepper clamps the
// day.
class TestWindowNavigation : public QObject, protected TWindowTest
{
    Q_OBJECT

private slots:
    void initTestCase() { InitWindowTestCase(); }
    void init() { QVERIFY(InitWindow()); }
    void cleanup() { CleanupWindow(); }

    void clickingTheSelectedDayOrAnEmptyCellSavesAndChangesNothingElse()
    {
        QVERIFY(Start(2001, 4, 5)); // April 2001 starts on a Sunday: empty cells before it
        TypeEvents("Call");
        // With Monday in column 0, Sunday 1 April stands in column 6, so the cell at column 0 of
        // the first week is empty.
        QTest::mouseClick(Calendar(), Qt::LeftButton, {}, Calendar()->CellRect(0, 1).center());
        // The click takes the focus from the memo and the text is saved, although the date does
        // not change.
        QCOMPARE(ReadBytes("Events.txt"), Dated("2001-04-05", "Call"));
        QCOMPARE(Selected(), EncodeDate(2001, 4, 5));
        QCOMPARE(Focus(), Calendar());
        ClickDay(5);
        QCOMPARE(Selected(), EncodeDate(2001, 4, 5));
        QCOMPARE(Focus(), Calendar());
        // Choosing the day that is already selected must leave the memo's text in place.
        QCOMPARE(FForm->EventsMemo->toPlainText(), QStringLiteral("Call"));
    }

    void arrowKeyInTheCalendarMovesOneDayThenTheMemoHasTheFocus()
    {
        QVERIFY(Start(2001, 5, 5));
        ClickDay(5);
        QCOMPARE(Focus(), Calendar());
        QTest::keyClick(Calendar(), Qt::Key_Right);
        QCOMPARE(Selected(), EncodeDate(2001, 5, 6));
        // One arrow key changes the day and hands the focus to the memo, ready for typing.
        QCOMPARE(Focus(), FForm->EventsMemo);
        QTest::keyClick(FForm->EventsMemo, Qt::Key_Right);
        // The second arrow reached the memo, where it moves the text cursor and not the date.
        QCOMPARE(Selected(), EncodeDate(2001, 5, 6));
    }

    void monthListRefusesAMonthWithoutTheSelectedDay()
    {
        QVERIFY(Start(2001, 1, 31));
        FForm->MonthComboBox->setFocus(Qt::TabFocusReason);
        // Set up before the key press that brings the box up, so that its title, icon and text can
        // be read afterwards.
        TBoxAnswer box;
        QTest::keyClick(FForm->MonthComboBox, Qt::Key_Down);
        QVERIFY(box->Seen);
        QCOMPARE(box->Title, QStringLiteral("Dayleaf"));
        QCOMPARE(box->Icon, QMessageBox::Critical);
        QCOMPARE(box->Text, QStringLiteral("Invalid argument to date encode."));
        QCOMPARE(box->ButtonCount, 1);
        // There is no 31 February, so the date stays in January.
        QCOMPARE(Selected(), EncodeDate(2001, 1, 31));
        // The list keeps the refused month and is out of step with the date for now. That is why
        // the next Down goes on to March.
        QCOMPARE(FForm->MonthComboBox->currentText(), QStringLiteral("February"));
        // A month that has the day is taken, and the refresh puts the list in step.
        QTest::keyClick(FForm->MonthComboBox, Qt::Key_Down);
        QCOMPARE(Selected(), EncodeDate(2001, 3, 31));
        QCOMPARE(FForm->MonthComboBox->currentText(), QStringLiteral("March"));
    }

    void yearSpinnerStepsAndIgnoresYearsBelowOne_data()
    {
        QTest::addColumn<int>("startYear");
        QTest::addColumn<bool>("up");
        // The field's text and the calendar's year are separate columns because they can differ:
        // see the last row.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("calendarYear");
        QTest::newRow("up at 2001") << 2001 << true << "2000" << 2000;
        QTest::newRow("down at 2001") << 2001 << false << "2002" << 2002;
        // Up counts down, so year 1 leads to 0. The field shows 0 while the calendar stays in year
        // 1.
        QTest::newRow("up at year 1") << 1 << true << "0" << 1;
    }

    void yearSpinnerStepsAndIgnoresYearsBelowOne()
    {
        QFETCH(int, startYear);
        QFETCH(bool, up);
        QFETCH(QString, shown);
        QFETCH(int, calendarYear);
        QVERIFY(Start(startYear, 5, 5));
        TSpinButton* arrows = FForm->YearSpinEdit->Button();
        QTest::mouseClick(up ? arrows->UpButton() : arrows->DownButton(), Qt::LeftButton);
        QCOMPARE(FForm->YearSpinEdit->text(), shown);
        QCOMPARE(Selected(), EncodeDate(calendarYear, 5, 5));
        // A year below 1 is passed over silently, without the message box that an impossible date
        // brings.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void yearFieldShowsTheYearAfterTheRangeWhole()
    {
        QVERIFY(Start(9999, 12, 1));
        TSpinEdit* year = FForm->YearSpinEdit;
        QCOMPARE(year->font(), FForm->font());
        // The window's start place lies on the screen.
        QVERIFY(FForm->screen()->availableGeometry().contains(FForm->frameGeometry()));
        year->setFocus(Qt::TabFocusReason);
        // The second pass steps from the refused 10000 to 10001, which shows that the field counts
        // on from its own text and not from the calendar's year, still 9999.
        for (const QString& shown : {QStringLiteral("10000"), QStringLiteral("10001")}) {
            // A new answer for each pass, since each key press brings up its own box.
            TBoxAnswer box;
            QTest::keyClick(year, Qt::Key_Down);
            QCOMPARE(box->Text, QStringLiteral("Invalid argument to date encode."));
            QCOMPARE(year->text(), shown);
            const int y = year->height() / 2;
            year->end(false);
            // With the cursor at the end, a text too wide for the field would scroll and the left
            // edge would show a later position. Position 0 there means that nothing scrolled.
            QCOMPARE(year->cursorPositionAt(QPoint(year->contentsRect().left() + 1, y)), 0);
            year->home(false);
            // From the start of the text, the last pixel before the arrows must belong to position
            // 5, after all five digits, so the button covers none of them.
            QCOMPARE(year->cursorPositionAt(QPoint(year->Button()->geometry().left() - 1, y)), 5);
        }
        QCOMPARE(Selected(), EncodeDate(9999, 12, 1));
    }

    void yearSpinnerRefusesTheTwentyNinthOfFebruaryInACommonYear()
    {
        QVERIFY(Start(2004, 2, 29));
        FForm->YearSpinEdit->setFocus(Qt::TabFocusReason);
        TBoxAnswer box;
        // Down steps to the later year, 2005, which has no 29 February.
        QTest::keyClick(FForm->YearSpinEdit, Qt::Key_Down);
        QCOMPARE(box->Text, QStringLiteral("Invalid argument to date encode."));
        QCOMPARE(Selected(), EncodeDate(2004, 2, 29));
        // As with the month list, the control keeps the refused value while the date stays where
        // it was.
        QCOMPARE(FForm->YearSpinEdit->text(), QStringLiteral("2005"));
    }

    void monthStepperSavesThenStepsWithTheDayClamped_data()
    {
        QTest::addColumn<TDateTime>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<TDateTime>("expected");
        // February 2001 has 28 days, so the 31st is clamped to the 28th. The leap year in the next
        // row gives the 29th.
        QTest::newRow("up from 31 March")
            << EncodeDate(2001, 3, 31) << true << EncodeDate(2001, 2, 28);
        QTest::newRow("up from 31 March, leap year")
            << EncodeDate(2004, 3, 31) << true << EncodeDate(2004, 2, 29);
        // Stepping up from January also takes the year back by one.
        QTest::newRow("up from January")
            << EncodeDate(2001, 1, 15) << true << EncodeDate(2000, 12, 15);
        QTest::newRow("down from 31 January")
            << EncodeDate(2001, 1, 31) << false << EncodeDate(2001, 2, 28);
        QTest::newRow("down from December")
            << EncodeDate(2000, 12, 15) << false << EncodeDate(2001, 1, 15);
    }

    void monthStepperSavesThenStepsWithTheDayClamped()
    {
        QFETCH(TDateTime, start);
        QFETCH(bool, up);
        QFETCH(TDateTime, expected);
        std::uint16_t y = 0, m = 0, d = 0;
        // Start() takes year, month and day apart, and the same three numbers build the expected
        // file line below.
        DecodeDate(start, y, m, d);
        QVERIFY(Start(y, m, d));
        TypeEvents("Typed");
        QTest::mouseClick(up ? FForm->SpinButton1->UpButton() : FForm->SpinButton1->DownButton(),
                          Qt::LeftButton);
        // Padded with zeros to the file's form: 2001, 3, 31 gives 2001-03-31.
        const QByteArray dateText = QStringLiteral("%1-%2-%3")
                                        .arg(y, 4, 10, QLatin1Char('0'))
                                        .arg(m, 2, 10, QLatin1Char('0'))
                                        .arg(d, 2, 10, QLatin1Char('0'))
                                        .toLatin1();
        // The text must be filed under the day left behind, so the save has to come before the
        // step. The other order would put it on the new date.
        QCOMPARE(ReadBytes("Events.txt"), Dated(dateText, "Typed"));
        QCOMPARE(Selected(), expected);
        QCOMPARE(Focus(), FForm->EventsMemo);
        // The new day has no events, so the typed text must not be carried over to it.
        QVERIFY(FForm->EventsMemo->toPlainText().isEmpty());
    }

    void monthStepperAtTheStartOfTheRangeSavesThenReportsTheStep()
    {
        // One month before January of year 1 lies outside the range of dates.
        QVERIFY(Start(1, 1, 10));
        TypeEvents("Early");
        TBoxAnswer box;
        QTest::mouseClick(FForm->SpinButton1->UpButton(), Qt::LeftButton);
        QCOMPARE(box->Text, QStringLiteral("Invalid argument to date encode."));
        // The save comes first, so a step that fails does not cost the user the typed text.
        QCOMPARE(ReadBytes("Events.txt"), Dated("0001-01-10", "Early"));
        QCOMPARE(Selected(), EncodeDate(1, 1, 10));
    }

    void tabReachesTheHiddenNotesMemoInTheNarrowLayout()
    {
        QVERIFY(Start(2001, 5, 5));
        QTest::mouseClick(FForm->FlipButton, Qt::LeftButton);
        // Puts the focus on the calendar, the stop just before the notes memo in the tab order.
        ClickDay(5);
        QCOMPARE(Focus(), Calendar());
        QTest::keyClick(Calendar(), Qt::Key_Tab);
        // The narrow window leaves the notes memo outside its edge but still in the tab order, so
        // it can take focus and text unseen.
        QCOMPARE(Focus(), FForm->NotesMemo);
        QTest::keyClicks(FForm->NotesMemo, "hidden");
        QTest::keyClick(FForm->NotesMemo, Qt::Key_Tab);
        // Tab leaves the memo instead of typing a tab character, and leaving it saves the notes.
        QCOMPARE(Focus(), FForm->FlipButton);
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray("hidden"));
    }

    void tabOrderFollowsTheWindow()
    {
        QVERIFY(Start(2001, 5, 5));
        FForm->MonthComboBox->setFocus(Qt::TabFocusReason);
        // The month box stands last to show that the order closes into a circle. The month stepper
        // is missing because Tab passes it by.
        const QList<QWidget*> order = {FForm->YearSpinEdit, FForm->EventsMemo,
                                       Calendar(),          FForm->NotesMemo,
                                       FForm->FlipButton,   FForm->MonthComboBox};
        for (QWidget* next : order) {
            // Each Tab goes to whichever widget has the focus at that moment, so each step builds
            // on the one checked before it.
            QTest::keyClick(Focus(), Qt::Key_Tab);
            QCOMPARE(Focus(), next);
        }
    }
};

QTEST_MAIN(TestWindowNavigation)
#include "tst_windownavigation.moc"

/*
 * Drives a real TMainForm with simulated mouse and keys, then compares its widgets, its pixels and
 * the bytes of Events.txt and Notes.txt. Each test gets a new current folder from init(), writes
 * the files it needs, and calls Start(), which fixes today's date and shows the window that reads
 * them. Helpers such as ClickDay() and TypeEvents() then act on it, and cleanup() takes it all
 * down. A box answer object has to exist before the action that raises its box, since a modal box
 * would otherwise hold up the test.
 */
#include "AppTestSupport.h"
#include "Colors.h"
#include "DateTime.h"
#include "DayWatch.h"
#include "DayleafVersion.h"
#include "DiaryWatcher.h"
#include "InterruptedSave.h"
#include "LoadLimit.h"
#include "Main.h"
#include "MyCalendar.h"
#include "NotesFile.h"
#include "Preload.h"
#include "SpinButton.h"
#include "SpinEdit.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Colours of a day cell that is not selected: red for today, aqua for a day with dated events,
// lime for one with a yearly event. Red wins over the other two, and lime wins over aqua.
const QColor kRed(255, 0, 0);
const QColor kAqua(0, 255, 255);
const QColor kLime(0, 255, 0);

QByteArray Dated(const char* date, const char* text)
{
    // Starting with a QByteArray makes each + join bytes; a plain char pointer plus ' ' would move
    // the pointer instead. Dated("2001-05-06", "Lunch") gives "2001-05-06 Lunch" and CR LF, one
    // line as the events file stores it.
    return QByteArray(date) + ' ' + text + "\r\n";
}

// A dark desktop: light text on dark backgrounds.
QPalette DarkPalette()
{
    // The two colours are the button's and the window's, from which Qt works out the other roles.
    // Base and the text roles are then set by hand, because the tests compare cells with exactly
    // these values.
    QPalette palette(QColor(53, 53, 53), QColor(40, 40, 40));
    palette.setColor(QPalette::Base, QColor(25, 25, 25));
    palette.setColor(QPalette::Text, QColor(235, 235, 235));
    palette.setColor(QPalette::WindowText, QColor(235, 235, 235));
    palette.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    return palette;
}

// Another program replacing a file as sync tools do: a new file renamed over the old one.
void ReplaceFile(const QString& fileName, const QByteArray& bytes)
{
    // The new content is complete before it gets the real name, so a reader finds either the whole
    // old file or the whole new one. The name then stands for a different file, and a watch on the
    // old one no longer covers it.
    WriteBytes(fileName + ".sync", bytes);
    ::rename(QFile::encodeName(fileName + ".sync").constData(),
             QFile::encodeName(fileName).constData());
}

// Writes into the existing file, unlike ReplaceFile(), which puts another file in its place. A
// failed open is silent, so it would show up as a refresh that does not come.
void AppendBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(bytes);
}

// Counts the paint events a widget gets.
class TPaintCounter : public QObject
{
public:
    // Qt drops an event filter when the filter object is destroyed, so a counter may live on the
    // stack of a test while the widget lives on.
    explicit TPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Count;
        // Returning true would swallow the event, and the widget being counted would no longer
        // paint.
        return false;
    }
};

// A change on disk is taken in within a second; the margin is for a loaded machine.
constexpr int kRefreshMs = 2000;

} // namespace

// The main window driven as a user drives it, in a fresh directory each time.
class TestMainForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<TCurrentFolder> FDir;
    // The form is given a plain pointer to the preload, so the preload has to outlive it. Declared
    // first it is destroyed last, and cleanup() keeps the same order.
    std::unique_ptr<TPreload> FPreload;
    std::unique_ptr<TMainForm> FForm;
    // Set once for the whole run. While it is false the tests that depend on permission bits are
    // skipped, because root could read and write the files anyway.
    bool FOrdinaryUser = false;

    // Threaded, the files are read on a thread of their own, as the program reads them.
    bool Start(int year, int month, int day, bool threaded = false)
    {
        // The date is fixed before the form is built, because the form opens on today and selects
        // it.
        TClock::SetToday(EncodeDate(year, month, day));
        if (threaded)
            FPreload = std::make_unique<TPreload>(true);
        // Without threading FPreload is empty and the form gets null, which makes it read the
        // files itself.
        FForm = std::make_unique<TMainForm>(nullptr, FPreload.get());
        FForm->show();
        // Keys and focus changes depend on the window being active, so a test that went on without
        // this wait could lose its first keys.
        return QTest::qWaitForWindowActive(FForm.get());
    }

    TMyCalendar* Calendar() const { return FForm->Calendar1; }

    TDateTime Selected() const { return Calendar()->SelectedDate(); }

    QRect DayRect(int day) const
    {
        // The day cells are in rows 1 to 6. The search goes by the number shown, so it finds the
        // right cell whichever weekday the month starts on. A day the month does not have gives an
        // empty rectangle.
        for (int row = 1; row < 7; ++row) {
            for (int col = 0; col < 7; ++col) {
                if (Calendar()->CellDay(col, row) == day)
                    return Calendar()->CellRect(col, row);
            }
        }
        return {};
    }

    void ClickDay(int day)
    {
        QTest::mouseClick(Calendar(), Qt::LeftButton, {}, DayRect(day).center());
    }

    QColor CellColor(int day) const
    {
        const QImage image = Calendar()->grab().toImage();
        const QRect cell = DayRect(day);
        // Two pixels in from the corner lies inside the cell's border and clear of the number, so
        // this reads the background.
        return image.pixelColor(cell.left() + 2, cell.top() + 2);
    }

    // The pixel of a cell that stands out most from its background: a stroke of the number.
    QColor DigitColor(int day) const
    {
        const QImage image = Calendar()->grab().toImage();
        const QRect cell = DayRect(day);
        const QColor background = image.pixelColor(cell.left() + 2, cell.top() + 2);
        QColor digit = background;
        int most = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The distance is the sum of the differences in red, green and blue. On a red cell
                // a white pixel scores 0 + 255 + 255 = 510 and a black one 255. The blended pixels
                // at a stroke's edge score less than its middle, so the solid colour of the digit
                // wins. A cell without a number gives back its background.
                const int distance = std::abs(c.red() - background.red()) +
                                     std::abs(c.green() - background.green()) +
                                     std::abs(c.blue() - background.blue());
                if (distance > most) {
                    most = distance;
                    digit = c;
                }
            }
        }
        return digit;
    }

    void TypeEvents(const QString& text)
    {
        // The text goes in at the memo's cursor. After a start that is position 0, so with events
        // already loaded a test has to move the cursor first if it wants to add at the end.
        FForm->EventsMemo->setFocus(Qt::MouseFocusReason);
        TypeText(FForm->EventsMemo, text);
    }

    QWidget* Focus() const { return QApplication::focusWidget(); }

    // Starts on 5 May 2001, types into the events memo, then makes another window active.
    bool TypeThenSwitchTo(QWidget& other, const QString& text)
    {
        // The typing has to happen while this window is still active. Only then is the other one
        // shown, so the memo holds unsaved text at the moment the window loses its activation.
        if (!Start(2001, 5, 5))
            return false;
        TypeEvents(text);
        other.show();
        other.activateWindow();
        return QTest::qWaitForWindowActive(&other);
    }

    // A file this process cannot write, as a read-only file is to its user.
    bool MakeReadOnly(const QString& fileName)
    {
        // The chmod is not tried when the process may still be root. Callers treat false as a
        // reason to skip the test, not as a failure.
        return FOrdinaryUser && QFile::setPermissions(fileName, QFileDevice::ReadOwner);
    }

private slots:
    void initTestCase()
    {
        QApplication::setApplicationName(QStringLiteral("Dayleaf"));
        // This changes the user of the whole process for good. It runs before the first init(), so
        // the test folders are created by, and belong to, the user who works in them.
        FOrdinaryUser = RunAsOrdinaryUser();
    }

    void init()
    {
        // The current folder becomes a new one, which is why the tests can use bare names such as
        // "Events.txt" and do not see each other's files.
        FDir = std::make_unique<TCurrentFolder>();
        QVERIFY(FDir->IsValid());
    }

    void cleanup()
    {
        // A test that fails before Start() has no form, and cleanup() runs for it all the same.
        if (FForm) {
            // Leave without the close query's saves: a test closes on purpose when it
            // checks them.
            FForm->hide();
            FForm.reset();
        }
        FPreload.reset();
        FDir.reset();
        // Start() replaced the clock for the whole process; without this the fixed date would
        // reach into the next test.
        TClock::UseSystemClock();
    }

    void firstStartCreatesBothFilesEmptyAndCloseKeepsThemEmpty()
    {
        QVERIFY(Start(2001, 5, 5));
        QCOMPARE(ReadBytes("Events.txt"), QByteArray());
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray());
        // Empty content alone does not show that a file is there, so its existence is checked
        // separately.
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
        // The memo shows each stored event with a line break after it, so one event reads
        // "Dentist" plus a break. That break tells a memo filled from the store from one that
        // still holds raw typing.
        QCOMPARE(FForm->EventsMemo->toPlainText(), QStringLiteral("Dentist\n"));
        QCOMPARE(FForm->EventsMemo->textCursor().position(), 0);
        QCOMPARE(FForm->MonthComboBox->currentText(), QStringLiteral("May"));
        QCOMPARE(FForm->YearSpinEdit->text(), QStringLiteral("2001"));
        QCOMPARE(Selected(), EncodeDate(2001, 5, 5));
        // Today is the selected day: the selection colours, not red.
        QVERIFY(CellColor(5) != kRed);
        // Both columns show whole in the wide layout.
        QVERIFY(FForm->NotesMemo->geometry().right() < FForm->width());
    }

    void typingThenClickingAnotherDayStoresTheEventUnderTheOldDay()
    {
        WriteBytes("Events.txt", Dated("2001-05-06", "Lunch"));
        QVERIFY(Start(2001, 5, 4));
        ClickDay(5);
        QCOMPARE(Focus(), FForm->EventsMemo);
        TypeEvents("Meeting");
        // The click first takes the focus from the memo, which stores "Meeting" while the 5th is
        // still selected. Only after that does the selection move to the 6th. In the other order
        // the text would land under the wrong day.
        ClickDay(6);
        QCOMPARE(ReadBytes("Events.txt"),
                 Dated("2001-05-05", "Meeting") + Dated("2001-05-06", "Lunch"));
        QCOMPARE(Selected(), EncodeDate(2001, 5, 6));
        QCOMPARE(FForm->EventsMemo->toPlainText(), QStringLiteral("Lunch\n"));
        QCOMPARE(Focus(), FForm->EventsMemo);
        QCOMPARE(CellColor(5), kAqua);
    }

    void yearlyEventIsLimeInEveryYearEvenBesideADatedOne()
    {
        WriteBytes("Events.txt", Dated("2001-05-05", "Dentist"));
        QVERIFY(Start(2001, 5, 1));
        ClickDay(5);
        TypeEvents("*Birthday\n");
        ClickDay(6);
        // The leading star makes the event yearly, so its line is written with blanks for the
        // year. The file is kept sorted and a blank sorts before a digit, which puts yearly lines
        // ahead of dated ones.
        QCOMPARE(ReadBytes("Events.txt"),
                 QByteArray("     05-05 *Birthday\r\n") + Dated("2001-05-05", "Dentist"));
        QCOMPARE(CellColor(5), kLime);
        // A year earlier through the spinner's up arrow: the same day is lime.
        QTest::mouseClick(FForm->YearSpinEdit->Button()->UpButton(), Qt::LeftButton);
        // The year goes back by one while month and day stay. The file has no line for 2000, so
        // the lime on the 5th can only come from the yearly event.
        QCOMPARE(Selected(), EncodeDate(2000, 5, 6));
        QCOMPARE(CellColor(5), kLime);
        QCOMPARE(CellColor(4), Calendar()->palette().color(QPalette::Base));
    }

    void todayWithEventsIsRedWhenNotSelected()
    {
        // The 5th has a yearly event, a dated one and is today, so three colours compete for one
        // cell. It has to be red once the selection has left it.
        WriteBytes("Events.txt", QByteArray("     05-05 *Birthday\r\n") +
                                     Dated("2001-05-05", "Dentist") + Dated("2001-05-07", "Lunch"));
        QVERIFY(Start(2001, 5, 5));
        ClickDay(6);
        QCOMPARE(CellColor(5), kRed);
        QCOMPARE(CellColor(7), kAqua);
    }

    void dayNumbersOnColouredCellsStayLegibleUnderADarkPalette()
    {
        WriteBytes("Events.txt", Dated("2001-05-06", "Lunch") + Dated("2001-05-05", "Dentist") +
                                     QByteArray("     05-07 *Birthday\r\n"));
        QVERIFY(Start(2001, 5, 5));
        FForm->setPalette(DarkPalette());
        // Selecting the 8th leaves the 5th, 6th and 7th in their own colours instead of the
        // selection's.
        ClickDay(8);
        QCOMPARE(CellColor(5), kRed);
        QCOMPARE(CellColor(6), kAqua);
        QCOMPARE(CellColor(7), kLime);
        // qGray runs from 0 for black to 255 for white. The number has to be light on red and dark
        // on aqua and lime, whatever the desktop's text colour. With the dark palette's own 235 on
        // every cell, the checks for the 6th and 7th would fail.
        QVERIFY2(qGray(DigitColor(5).rgb()) > 200, qPrintable(DigitColor(5).name()));
        QVERIFY2(qGray(DigitColor(6).rgb()) < 60, qPrintable(DigitColor(6).name()));
        QVERIFY2(qGray(DigitColor(7).rgb()) < 60, qPrintable(DigitColor(7).name()));
        // A day without events keeps the desktop's own colours.
        QVERIFY(qGray(DigitColor(9).rgb()) > 200);
        QCOMPARE(CellColor(9), QColor(25, 25, 25));
    }

    void clickingTheSelectedDayOrAnEmptyCellSavesAndChangesNothingElse()
    {
        QVERIFY(Start(2001, 4, 5)); // April 2001 starts on a Sunday: empty cells before it
        TypeEvents("Call");
        // Column 0 of the first week is blank in this month. Clicking it selects nothing, but the
        // calendar still takes the focus, and leaving the memo is what saves.
        QTest::mouseClick(Calendar(), Qt::LeftButton, {}, Calendar()->CellRect(0, 1).center());
        QCOMPARE(ReadBytes("Events.txt"), Dated("2001-04-05", "Call"));
        QCOMPARE(Selected(), EncodeDate(2001, 4, 5));
        QCOMPARE(Focus(), Calendar());
        ClickDay(5);
        QCOMPARE(Selected(), EncodeDate(2001, 4, 5));
        QCOMPARE(Focus(), Calendar());
        // No break follows "Call", so the memo was not refilled from the store; a refill would
        // show "Call" with a break after it. The save alone leaves the user's text as typed.
        QCOMPARE(FForm->EventsMemo->toPlainText(), QStringLiteral("Call"));
    }

    void arrowKeyInTheCalendarMovesOneDayThenTheMemoHasTheFocus()
    {
        QVERIFY(Start(2001, 5, 5));
        ClickDay(5);
        QCOMPARE(Focus(), Calendar());
        // The first arrow key moves the selection and hands the focus to the memo. The second
        // therefore moves the memo's cursor, and the date stays on the 6th.
        QTest::keyClick(Calendar(), Qt::Key_Right);
        QCOMPARE(Selected(), EncodeDate(2001, 5, 6));
        QCOMPARE(Focus(), FForm->EventsMemo);
        QTest::keyClick(FForm->EventsMemo, Qt::Key_Right);
        QCOMPARE(Selected(), EncodeDate(2001, 5, 6));
    }

    void monthListRefusesAMonthWithoutTheSelectedDay()
    {
        QVERIFY(Start(2001, 1, 31));
        FForm->MonthComboBox->setFocus(Qt::TabFocusReason);
        TBoxAnswer box;
        // Down picks February, and 31 February does not exist. The date stays on 31 January, yet
        // the list goes on showing February, so the next Down moves from there to March, which has
        // a 31st. The box is modal, so this call returns only after it has been answered.
        QTest::keyClick(FForm->MonthComboBox, Qt::Key_Down);
        QVERIFY(box->Seen);
        QCOMPARE(box->Title, QStringLiteral("Dayleaf"));
        QCOMPARE(box->Icon, QMessageBox::Critical);
        QCOMPARE(box->Text, QStringLiteral("Invalid argument to date encode."));
        QCOMPARE(box->ButtonCount, 1);
        QCOMPARE(Selected(), EncodeDate(2001, 1, 31));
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
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("calendarYear");
        QTest::newRow("up at 2001") << 2001 << true << "2000" << 2000;
        QTest::newRow("down at 2001") << 2001 << false << "2002" << 2002;
        // The field itself may go below 1 and then shows 0, but the calendar stays in year 1. No
        // box is raised here, unlike at the upper end of the range.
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
        // 9999 is the last year the calendar takes. Each Down raises a box and leaves the date
        // alone, but the field keeps counting, so the second pass starts from 10000 and shows
        // 10001.
        for (const QString& shown : {QStringLiteral("10000"), QStringLiteral("10001")}) {
            TBoxAnswer box;
            QTest::keyClick(year, Qt::Key_Down);
            QCOMPARE(box->Text, QStringLiteral("Invalid argument to date encode."));
            QCOMPARE(year->text(), shown);
            const int y = year->height() / 2;
            // With the cursor at the end, a field too narrow for its text would scroll and hide
            // the first digit. Finding position 0 at the left edge shows it did not. With the
            // cursor at the start, position 5 beside the arrows shows that all five digits fit.
            year->end(false);
            QCOMPARE(year->cursorPositionAt(QPoint(year->contentsRect().left() + 1, y)), 0);
            year->home(false);
            QCOMPARE(year->cursorPositionAt(QPoint(year->Button()->geometry().left() - 1, y)), 5);
        }
        QCOMPARE(Selected(), EncodeDate(9999, 12, 1));
    }

    void yearSpinnerRefusesTheTwentyNinthOfFebruaryInACommonYear()
    {
        QVERIFY(Start(2004, 2, 29));
        FForm->YearSpinEdit->setFocus(Qt::TabFocusReason);
        TBoxAnswer box;
        // 2004 is a leap year and 2005 is not, so 29 February has no counterpart. The year field
        // refuses the step and keeps the date, while its text already reads 2005; it does not fall
        // back to the 28th.
        QTest::keyClick(FForm->YearSpinEdit, Qt::Key_Down);
        QCOMPARE(box->Text, QStringLiteral("Invalid argument to date encode."));
        QCOMPARE(Selected(), EncodeDate(2004, 2, 29));
        QCOMPARE(FForm->YearSpinEdit->text(), QStringLiteral("2005"));
    }

    void monthStepperSavesThenStepsWithTheDayClamped_data()
    {
        QTest::addColumn<TDateTime>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<TDateTime>("expected");
        // Stepping clamps the day to the length of the new month: 31 March goes back to 28
        // February, or to the 29th in 2004. The month list refuses the same kind of move. The
        // January and December rows carry the step into the next or previous year.
        QTest::newRow("up from 31 March")
            << EncodeDate(2001, 3, 31) << true << EncodeDate(2001, 2, 28);
        QTest::newRow("up from 31 March, leap year")
            << EncodeDate(2004, 3, 31) << true << EncodeDate(2004, 2, 29);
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
        DecodeDate(start, y, m, d);
        QVERIFY(Start(y, m, d));
        TypeEvents("Typed");
        QTest::mouseClick(up ? FForm->SpinButton1->UpButton() : FForm->SpinButton1->DownButton(),
                          Qt::LeftButton);
        // The numbers are padded with zeros to the widths of the file: 31 March 2001 gives
        // "2001-03-31". Unpadded months and days would not match a stored line.
        const QByteArray dateText = QStringLiteral("%1-%2-%3")
                                        .arg(y, 4, 10, QLatin1Char('0'))
                                        .arg(m, 2, 10, QLatin1Char('0'))
                                        .arg(d, 2, 10, QLatin1Char('0'))
                                        .toLatin1();
        QCOMPARE(ReadBytes("Events.txt"), Dated(dateText, "Typed"));
        QCOMPARE(Selected(), expected);
        QCOMPARE(Focus(), FForm->EventsMemo);
        // The memo has been refilled for the new day, which has no events, so the typed text did
        // not travel along with the step.
        QVERIFY(FForm->EventsMemo->toPlainText().isEmpty());
    }

    void monthStepperAtTheStartOfTheRangeSavesThenReportsTheStep()
    {
        QVERIFY(Start(1, 1, 10));
        TypeEvents("Early");
        TBoxAnswer box;
        // One month before January of year 1 lies outside the range, so the step is refused. The
        // typing is on disk all the same, because the save comes before the step and does not
        // depend on it.
        QTest::mouseClick(FForm->SpinButton1->UpButton(), Qt::LeftButton);
        QCOMPARE(box->Text, QStringLiteral("Invalid argument to date encode."));
        QCOMPARE(ReadBytes("Events.txt"), Dated("0001-01-10", "Early"));
        QCOMPARE(Selected(), EncodeDate(1, 1, 10));
    }

    void flipNarrowsAndWidensAndMovesTheFocus()
    {
        QVERIFY(Start(2001, 5, 5));
        FForm->NotesMemo->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(FForm->NotesMemo, "idea");
        QTest::mouseClick(FForm->FlipButton, Qt::LeftButton);
        QCOMPARE(FForm->FlipButton->text(), QStringLiteral("+"));
        QCOMPARE(FForm->width(), TMainForm::NarrowClientWidth);
        QCOMPARE(Focus(), FForm->EventsMemo);
        // Leaving the notes memo by that click saved it.
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray("idea"));
        // The left column shows whole, nothing of the notes memo does.
        QVERIFY(FForm->EventsMemo->geometry().right() < FForm->width());
        // The narrow layout does not hide the memo, it leaves it beyond the window's right edge.
        // That is why the Tab key can still reach it there.
        QVERIFY(FForm->NotesMemo->geometry().left() >= FForm->width());

        QTest::mouseClick(FForm->FlipButton, Qt::LeftButton);
        QCOMPARE(FForm->FlipButton->text(), QStringLiteral("-"));
        QCOMPARE(FForm->width(), TMainForm::WideClientWidth);
        // Widening gives the focus to the notes, just as narrowing took it away from them, so the
        // user can go on typing there.
        QCOMPARE(Focus(), FForm->NotesMemo);
    }

    void tabReachesTheHiddenNotesMemoInTheNarrowLayout()
    {
        QVERIFY(Start(2001, 5, 5));
        QTest::mouseClick(FForm->FlipButton, Qt::LeftButton);
        // Clicking the day that is already selected changes no date, so the focus stays in the
        // calendar, which the Tab below needs as its starting point.
        ClickDay(5);
        QCOMPARE(Focus(), Calendar());
        QTest::keyClick(Calendar(), Qt::Key_Tab);
        QCOMPARE(Focus(), FForm->NotesMemo);
        QTest::keyClicks(FForm->NotesMemo, "hidden");
        QTest::keyClick(FForm->NotesMemo, Qt::Key_Tab);
        QCOMPARE(Focus(), FForm->FlipButton);
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray("hidden"));
    }

    void tabOrderFollowsTheWindow()
    {
        QVERIFY(Start(2001, 5, 5));
        FForm->MonthComboBox->setFocus(Qt::TabFocusReason);
        // The walk starts in the month list and ends there again, so the whole ring is checked.
        // Neither the steppers nor their arrows are in it; a new control that accepts Tab would
        // break this list.
        const QList<QWidget*> order = {FForm->YearSpinEdit, FForm->EventsMemo,
                                       Calendar(),          FForm->NotesMemo,
                                       FForm->FlipButton,   FForm->MonthComboBox};
        for (QWidget* next : order) {
            QTest::keyClick(Focus(), Qt::Key_Tab);
            QCOMPARE(Focus(), next);
        }
    }

    void eachMemoIsSavedWhenTheOtherOneIsClicked()
    {
        QVERIFY(Start(2001, 5, 5));
        TypeEvents("Dentist");
        // Mouse events of a text edit arrive at its viewport, not at the frame widget around it,
        // so the click is sent there.
        QTest::mouseClick(FForm->NotesMemo->viewport(), Qt::LeftButton);
        QCOMPARE(Focus(), FForm->NotesMemo);
        QCOMPARE(ReadBytes("Events.txt"), Dated("2001-05-05", "Dentist"));
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray());
        QTest::keyClicks(FForm->NotesMemo, "line one");
        QTest::keyClick(FForm->NotesMemo, Qt::Key_Return);
        QTest::keyClicks(FForm->NotesMemo, "two");
        QTest::mouseClick(FForm->EventsMemo->viewport(), Qt::LeftButton);
        // The Return key is stored as CR LF. Nothing follows "two", because the notes get no
        // closing break of their own.
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray("line one\r\ntwo"));
    }

    void closeSavesBothFiles()
    {
        QVERIFY(Start(2001, 5, 5));
        // Five cases in one text: a plain line, one with a leading blank, an empty one, one of
        // blanks only, and a yearly one. The empty and the blank lines are dropped. The leading
        // blank is kept, so " b" sorts before "a", and the yearly line comes first of all.
        TypeEvents("a\n b\n\n  \n*c\n");
        FForm->NotesMemo->setPlainText("notes\n");
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Events.txt"), QByteArray("     05-05 *c\r\n") +
                                              Dated("2001-05-05", " b") + Dated("2001-05-05", "a"));
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray("notes\r\n"));
    }

    void notesLineEndsBecomeCrLfAndNoFinalBreakIsAdded_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("saved");
        // A lone LF or a lone CR each counts as one break and is saved as CR LF; existing CR LF
        // pairs are not doubled. A break at the end stays if it was there, and none is added if it
        // was not.
        QTest::newRow("lone LF") << Fixture("notes-lf.txt") << "first\nsecond\n\nthird"
                                 << QByteArray("first\r\nsecond\r\n\r\nthird");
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
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Notes.txt"), saved);
    }

    void eventsFileInAnotherEncodingKeepsItsBytes()
    {
        WriteBytes("Events.txt", Fixture("events-cp1252.txt"));
        QVERIFY(Start(2001, 5, 5));
        QCOMPARE(FForm->EventsMemo->toPlainText(), QString::fromUtf8("Café\n"));
        QVERIFY(FForm->close());
        // The memo shows decoded text, but a line nobody edited goes back with its original bytes.
        // A save that turned everything into UTF-8 would fail here.
        QCOMPARE(ReadBytes("Events.txt"), Fixture("events-cp1252.txt"));
    }

    // The typed line goes in UTF-8; the line that was there keeps its Windows-1252 bytes.
    void characterWindows1252LacksIsWrittenInUtf8AndTheOtherLineKeepsItsBytes()
    {
        WriteBytes("Events.txt", Fixture("events-cp1252.txt"));
        QVERIFY(Start(2001, 5, 5));
        QTextCursor end = FForm->EventsMemo->textCursor();
        // The cursor starts at 0, so it is moved behind the loaded text. That text already ends
        // with a break, so the break typed first leaves an empty line, and empty lines are not
        // stored.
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
        // Only the 6th is typed into. The other days are opened and left, which runs the same
        // save, and their lines still have to come out byte for byte as they were.
        TypeEvents(QString::fromUtf8("日本 €"));
        ClickDay(7);
        QCOMPARE(FForm->EventsMemo->toPlainText(), QString::fromUtf8("Café again\n"));
        ClickDay(8);
        QCOMPARE(FForm->EventsMemo->toPlainText(), QString::fromUtf8("Zoë again\n"));
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Events.txt"), Fixture("events-mixed-after-typing.txt"));
    }

    void filesReadOnTheLoadingThreadShowAndSaveAsFilesReadInPlace_data()
    {
        QTest::addColumn<bool>("threaded");
        QTest::newRow("in place") << false;
        QTest::newRow("on the loading thread") << true;
    }
    void filesReadOnTheLoadingThreadShowAndSaveAsFilesReadInPlace()
    {
        QFETCH(bool, threaded);
        WriteBytes("Events.txt", Fixture("events-mixed.txt"));
        WriteBytes("Notes.txt", Fixture("notes-lf.txt"));
        // Both rows share all the checks, so reading on the thread has to end in the same text,
        // the same colours and the same saved bytes as reading in the window.
        QVERIFY(Start(2001, 5, 5, threaded));
        QCOMPARE(FForm->EventsMemo->toPlainText(),
                 QString::fromUtf8("Café with Anna\nZoë's naïve plan\n"));
        QCOMPARE(FForm->NotesMemo->toPlainText(), QStringLiteral("first\nsecond\n\nthird"));
        QCOMPARE(CellColor(7), kAqua);
        ClickDay(6);
        TypeEvents(QString::fromUtf8("日本 €"));
        ClickDay(7);
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Events.txt"), Fixture("events-mixed-after-typing.txt"));
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray("first\r\nsecond\r\n\r\nthird"));
    }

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
        // An unreadable file stays where it is and is not written. One cut short by a NUL was read
        // up to there, so the save may write that part, and the full original goes into a
        // "(damaged" copy.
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
        // Write permission without read permission makes opening for reading fail, while the owner
        // could still overwrite the file. Its survival therefore depends on the program holding
        // back.
        if (unreadable &&
            (!FOrdinaryUser || !QFile::setPermissions(fileName, QFileDevice::WriteOwner)))
            QSKIP("cannot run as an ordinary user here");
        {
            TBoxAnswer box;
            QVERIFY(Start(2001, 5, 5, true));
            QVERIFY(box->Seen);
            QVERIFY2(box->Text.startsWith(told), qPrintable(box->Text));
        }
        {
            TBoxAnswer again;
            // The events still queued are delivered first, so a second box on its way would have
            // come before the check that there is none.
            QVERIFY(PostedEventsDelivered());
            QVERIFY(!again->Seen);
        }
        // The rest of the start-up ran.
        QCOMPARE(FForm->MonthComboBox->currentText(), QStringLiteral("May"));
        {
            // An unreadable file makes the close ask; it is answered yes.
            TBoxAnswer box(QMessageBox::Yes);
            QVERIFY(FForm->close());
            // Only the unreadable file makes the close ask, since its changes cannot be saved. The
            // damaged one has its copy by now, so the window closes without a question.
            QCOMPARE(box->Seen, unreadable);
        }
        // Reading is allowed again so that the test itself can look at the content.
        QVERIFY(QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(ReadBytes(fileName), afterClose);
        const QStringList kept = QDir().entryList({QStringLiteral("* (damaged *")});
        QCOMPARE(kept.size(), unreadable ? 0 : 1);
        if (!unreadable)
            QCOMPARE(ReadBytes(kept[0]), bytes);
    }

    void byteOrderMarkIsKeptAndTheFirstEventShowsUnderItsDay()
    {
        WriteBytes("Events.txt", Fixture("events-bom.txt"));
        QVERIFY(Start(2001, 5, 5));
        // The mark stands before the first date in the file. Were it taken as part of the line,
        // "First" would not be found under the 5th.
        QCOMPARE(FForm->EventsMemo->toPlainText(), QStringLiteral("First\nSecond\n"));
        QTextCursor end = FForm->EventsMemo->textCursor();
        end.movePosition(QTextCursor::End);
        FForm->EventsMemo->setTextCursor(end);
        TypeText(FForm->EventsMemo, QStringLiteral("Third"));
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Events.txt"), Fixture("events-bom-after-typing.txt"));
    }

    // Loading stops at the NUL; the whole file is kept beside it before anything is saved.
    void eventsFileCutShortByANulIsKeptWholeUnderANewName()
    {
        WriteBytes("Events.txt", Fixture("events-nul.txt"));
        {
            TBoxAnswer box;
            QVERIFY(Start(2001, 5, 5));
            QVERIFY(box->Seen);
            QVERIFY(box->Text.contains(QStringLiteral("\"Events (damaged 2001-05-05 ")));
        }
        // Each question mark stands for one character of the time in the name. The backslash
        // breaks up two question marks followed by a bracket, which C++ may read as a trigraph;
        // the string itself holds four plain question marks.
        const QStringList kept =
            QDir().entryList({QStringLiteral("Events (damaged 2001-05-05 ???\?).txt")});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(ReadBytes(kept[0]), Fixture("events-nul.txt"));
        QCOMPARE(FForm->EventsMemo->toPlainText(), QStringLiteral("Dentist\n"));
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Events.txt"), Fixture("events-nul.saved"));
        QCOMPARE(ReadBytes(kept[0]), Fixture("events-nul.txt"));
        // The copy is made once, at the start. The save at the close adds no second one.
        QCOMPARE(QDir().entryList({QStringLiteral("Events (*")}).size(), 1);
    }

    // A save killed while it rewrote the file in place left the old content in the state
    // folder: the start keeps it beside the file and says so.
    void startKeepsTheContentBeforeAnInterruptedSaveBesideTheFile()
    {
        QTemporaryDir state;
        QVERIFY(state.isValid());
        const QByteArray stateHome = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
        // The guard puts the variable back even when a check fails and leaves the test early.
        // Otherwise later tests would use a state folder that has been deleted.
        const auto restore = qScopeGuard([&] { qputenv("XDG_STATE_HOME", stateHome); });
        const QByteArray old = "2001-05-05 Dentist\r\n2001-05-06 Meeting\r\n";
        WriteBytes("Events.txt", old);
        {
            // The save's first bytes, then the kill: its guard is never done.
            const int fd = ::open("Events.txt", O_WRONLY | O_CLOEXEC);
            QVERIFY(fd >= 0);
            // The guard is built before the file is touched, because it has to put the old content
            // aside while that is still whole.
            TInPlaceGuard guard(fd, "Events.txt");
            // The 15 bytes are "2001-05-05 Dent". After the truncation they are all that is left
            // of 40, as if the process had died between its first write and the rest.
            QCOMPARE(::pwrite(fd, "2001-05-05 Dent", 15, 0), 15);
            QCOMPARE(::ftruncate(fd, 15), 0);
            ::close(fd);
        }
        {
            TBoxAnswer box;
            QVERIFY(Start(2001, 5, 5));
            QVERIFY(box->Seen);
            QVERIFY2(box->Text.startsWith(QStringLiteral(
                         "Dayleaf was stopped while it rewrote Events.txt, which may have lost "
                         "its end. Events.txt as it was before is kept as \"Events (before "
                         "interrupted save 2001-05-05 ")),
                     qPrintable(box->Text));
        }
        const QStringList kept = QDir().entryList({QStringLiteral("Events (*")});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(ReadBytes(kept[0]), old);
        // The state folder is empty again once the copy lies beside the file, so the next start
        // has nothing left to tell.
        QCOMPARE(QDir(state.filePath("dayleaf")).entryList(QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // Without its copy the file is never written over, so the bytes after the NUL survive.
    void eventsFileCutShortByANulIsNotOverwrittenWhenItsCopyCannotBeMade()
    {
        WriteBytes("Events.txt", Fixture("events-nul.txt"));
        const QFileDevice::Permissions folder = QFile::permissions(FDir->Path());
        // Without write permission on the folder no new file can be made in it, but Events.txt
        // itself can still be written. That it stays whole is therefore the program's decision and
        // not the file system's.
        if (!FOrdinaryUser ||
            !QFile::setPermissions(FDir->Path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner))
            QSKIP("cannot run as an ordinary user here");
        {
            TBoxAnswer box;
            QVERIFY(Start(2001, 5, 5));
            QVERIFY(box->Seen);
            QVERIFY(box->Text.startsWith(QStringLiteral("Cannot create file Events (damaged")));
        }
        TypeEvents("typed");
        {
            TBoxAnswer box;
            ClickDay(6);
            // The report comes after the click has been handled, so it is waited for. A plain
            // check here could run before the box is up.
            QTRY_VERIFY(box->Seen);
            QVERIFY(box->Text.startsWith(QStringLiteral("Events.txt could not be read")));
        }
        // The folder gets its permissions back before cleanup(), which could not remove its files
        // otherwise.
        QVERIFY(QFile::setPermissions(FDir->Path(), folder));
        QCOMPARE(ReadBytes("Events.txt"), Fixture("events-nul.txt"));
        QCOMPARE(QDir().entryList({QStringLiteral("Events (*")}).size(), 0);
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
        // Waiting for "Dentist" makes the refresh the first to read the damaged file. Typing at
        // once instead leaves that to the save, which has to merge the file with the new line.
        // Both ways must end in the same copy.
        if (refreshFirst)
            QTRY_COMPARE_WITH_TIMEOUT(FForm->EventsMemo->toPlainText(), QString("Dentist\n"),
                                      kRefreshMs);
        else
            TypeEvents("Mine\n");
        {
            TBoxAnswer box;
            if (sessionEnd) {
                // The return value is 0 because no rescue file was needed: the save itself went
                // through. The end of a session has nobody to answer a box, so none may appear,
                // although the copy is made all the same.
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
        // The part of the new file before the NUL has been taken in, so the save writes it back
        // instead of the older "Before" alone.
        QVERIFY(ReadBytes("Events.txt").contains(Dated("2001-05-05", "Dentist")));
    }

    void notesThePadCannotHoldAsTheyStandAreKeptWhole()
    {
        WriteBytes("Notes.txt", Fixture("notes-frame-mark.txt"));
        {
            TBoxAnswer box;
            QVERIFY(Start(2001, 5, 5));
            QVERIFY(box->Seen);
            QVERIFY(box->Text.contains(QStringLiteral("\"Notes (damaged 2001-05-05 ")));
        }
        const QStringList kept =
            QDir().entryList({QStringLiteral("Notes (damaged 2001-05-05 ???\?).txt")});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(ReadBytes(kept[0]), Fixture("notes-frame-mark.txt"));
        QVERIFY(FForm->close());
        // The notes were the file in trouble, so no copy of the events may have been made.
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
        // Each line is 1023 letters and one break, 1024 bytes. The comparison below fails if the
        // capacity is not a multiple of that, since the division would round down.
        const QByteArray notes = line.repeated(kNotesCapacity / line.size());
        QCOMPARE(notes.size(), kNotesCapacity);
        WriteBytes("Notes.txt", notes);
        {
            TBoxAnswer box;
            QVERIFY(Start(2001, 5, 5, threaded));
            QVERIFY(box->Seen);
            QCOMPARE(box->Text, QStringLiteral("Text exceeds memo capacity."));
        }
        QVERIFY(FForm->NotesMemo->toPlainText().isEmpty());
        {
            // The pad is empty because its file was refused, so closing asks first. Even after Yes
            // the file keeps its bytes; saving the empty pad would have wiped it.
            TBoxAnswer box(QMessageBox::Yes);
            QVERIFY(FForm->close());
            QVERIFY(box->Seen);
        }
        QVERIFY(ReadBytes("Notes.txt") == notes);
    }

    void minimisingWhileEditingDoesNotSave()
    {
        QVERIFY(Start(2001, 5, 5));
        TypeEvents("unsaved yet");
        FForm->showMinimized();
        // The desktop may carry out a minimise some time after the request, so the state is waited
        // for.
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
        // Losing the window's activation takes the focus from the memo as well, but it does not
        // count as leaving it. The file is still empty, as the start created it.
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
        // An angle of -120 is one notch of a common wheel turned down, which moves the list one
        // entry on, from May to June. The event carries both the position within the list and the
        // one on the screen.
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
        // The write fails, yet the day changes and the typing stays in the store. Refusing the
        // click would trap the user on a day that cannot be saved.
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
        // "Meeting" is still waiting to be written, so leaving the memo tries the save again, and
        // the same cause brings a second box.
        ClickDay(5);
        QCOMPARE(FForm->EventsMemo->toPlainText(), QStringLiteral("Meeting\n"));
        QTRY_VERIFY(second->Seen);
        QVERIFY(
            QFile::setPermissions("Events.txt", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(FForm->close());
        QCOMPARE(ReadBytes("Events.txt"),
                 Dated("2001-05-05", "Meeting") + Dated("2001-05-06", "Lunch"));
    }

    void closeWithAReadOnlyEventsFileStaysOpenAndLeavesTheNotes()
    {
        WriteBytes("Notes.txt", "old notes");
        // The file has to exist before it can be made read-only.
        WriteBytes("Events.txt", {});
        if (!MakeReadOnly("Events.txt"))
            QSKIP("cannot run as an ordinary user here");
        QVERIFY(Start(2001, 5, 5));
        FForm->NotesMemo->setPlainText("new notes");
        TypeEvents("Meeting");
        {
            TBoxAnswer box;
            // A failed save cancels the close, so the window with the unsaved text stays. The
            // events are saved first, and their failure ends the attempt before the notes are
            // written, which is why Notes.txt still has its old text.
            QVERIFY(!FForm->close());
            QCOMPARE(box->Text, QStringLiteral("Cannot create file Events.txt."));
        }
        QVERIFY(FForm->isVisible());
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray("old notes"));
        // Once the cause is gone, closing works.
        QVERIFY(
            QFile::setPermissions("Events.txt", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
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
        // One undo might only take back part of a fill made in several steps, so three are sent.
        // If the fill could be undone, the memo would come out empty or shortened, and the next
        // save would delete events.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo->toPlainText(), loaded);
        // The user's own typing still comes undone, back to the loaded text.
        TypeText(memo, QStringLiteral("x"));
        QVERIFY(memo->toPlainText() != loaded);
        // The first undo takes back the typed letter. The second has nothing left to undo and must
        // stop at the loaded text.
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
        // If the fill for the 6th could be undone, "Dentist" from the 5th would come back into the
        // memo, and leaving it would store that under the 6th.
        QTest::keyClick(FForm->EventsMemo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(FForm->EventsMemo->toPlainText(), QStringLiteral("Lunch\n"));
        ClickDay(5);
        QCOMPARE(ReadBytes("Events.txt"), events);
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
        // Two files and four kinds make eight rows, and the two rows for files that are too large
        // follow.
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
            // Opening a FIFO for reading normally waits until somebody writes to it, so a start
            // that simply opened it would hang.
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        } else if (kind == "directory") {
            QVERIFY(QDir().mkdir(fileName));
        } else if (kind == "too large") {
            // A line, then a hole up to one byte over the limit: nothing is allocated here.
            WriteBytes(fileName, Dated("2001-05-05", "Dentist"));
            QVERIFY(QFile::resize(fileName, fileName == "Events.txt" ? kMaxLoadBytes + 1
                                                                     : kNotesCapacity + 1));
        } else {
            // The eight characters of "link to " are cut off, which leaves the device's path as
            // the target of the link.
            QVERIFY(QFile::link(kind.sliced(8), fileName));
        }
        struct stat before
        {
        };
        // lstat describes the link itself, where stat would follow it to the device.
        QCOMPARE(::lstat(path.constData(), &before), 0);
        {
            TBoxAnswer box;
            QVERIFY(Start(2001, 5, 5, true));
            QVERIFY(box->Seen);
            QCOMPARE(box->Text, told);
        }
        {
            TBoxAnswer box;
            // Nothing was typed, so there is nothing to rescue, and 0 means that no rescue file
            // was written.
            QCOMPARE(FForm->SaveForSessionEnd(), 0);
            QVERIFY(!box->Seen);
        }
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
        // The same inode shows that no new file was moved into this place, and the same size that
        // nothing was cut off or added.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_size, before.st_size);
        // Any write would have moved the change time.
        QCOMPARE(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
        QCOMPARE(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
        if (kind == "directory")
            QVERIFY(QDir(fileName).isEmpty());
        // The pattern matches damaged copies, conflict copies and rescue files alike. The filters
        // also let through hidden entries and special files, so a stray one cannot hide.
        QCOMPARE(QDir().entryList({"* (*"}, QDir::AllEntries | QDir::System | QDir::Hidden),
                 QStringList());
    }

    void unreadableEventsFileIsToldOnceThenOnlyAboutNewTyping()
    {
        WriteBytes("Events.txt", Dated("2001-05-05", "Precious"));
        if (!FOrdinaryUser || !QFile::setPermissions("Events.txt", QFileDevice::WriteOwner))
            QSKIP("cannot run as an ordinary user here");
        {
            TBoxAnswer box;
            QVERIFY(Start(2001, 5, 5));
            QCOMPARE(box->Text, QStringLiteral("Cannot open file Events.txt."));
        }
        // A box takes the activation from the window. It is fetched back before the next step,
        // because the memo's leaving is noticed only in an active window.
        const auto backInTheWindow = [this] {
            FForm->activateWindow();
            return QTest::qWaitForWindowActive(FForm.get());
        };
        {
            // This first leave is reported although nothing was typed; after that, only new typing
            // brings the box back.
            TBoxAnswer box;
            ClickDay(6);
            QTRY_VERIFY(box->Seen);
            QVERIFY(box->Text.startsWith(QStringLiteral("Events.txt could not be read")));
        }
        QVERIFY(backInTheWindow());
        // Nothing typed: leaving the memo, stepping the month and leaving again are quiet.
        const auto quiet = [](const std::function<void()>& action) {
            TBoxAnswer box;
            action();
            return PostedEventsDelivered() && !box->Seen;
        };
        QVERIFY(quiet([&] { ClickDay(7); }));
        QVERIFY(
            quiet([&] { QTest::mouseClick(FForm->SpinButton1->DownButton(), Qt::LeftButton); }));
        // The month did step, from 7 May to 7 June, so the silence does not come from a click that
        // missed.
        QCOMPARE(Selected(), EncodeDate(2001, 6, 7));
        QVERIFY(quiet([&] {
            QTest::mouseClick(FForm->EventsMemo->viewport(), Qt::LeftButton);
            QTest::mouseClick(FForm->NotesMemo->viewport(), Qt::LeftButton);
        }));
        {
            TBoxAnswer box;
            TypeEvents("typed");
            ClickDay(8);
            QTRY_VERIFY(box->Seen);
            QVERIFY(box->Text.startsWith(QStringLiteral("Events.txt could not be read")));
        }
        QVERIFY(
            QFile::setPermissions("Events.txt", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(ReadBytes("Events.txt"), Dated("2001-05-05", "Precious"));
    }

    void unreadableNotesFileIsToldOnceThenOnlyAboutNewTyping()
    {
        WriteBytes("Notes.txt", "precious notes");
        if (!FOrdinaryUser || !QFile::setPermissions("Notes.txt", QFileDevice::WriteOwner))
            QSKIP("cannot run as an ordinary user here");
        {
            TBoxAnswer box;
            QVERIFY(Start(2001, 5, 5));
            QCOMPARE(box->Text, QStringLiteral("Cannot open file Notes.txt."));
        }
        // Enters the notes, leaves them by a click into the events memo, and returns whether a box
        // came. The result is taken before the window is activated again, since that may deliver
        // further events.
        const auto leaveNotes = [this] {
            TBoxAnswer box;
            FForm->NotesMemo->setFocus(Qt::MouseFocusReason);
            QTest::mouseClick(FForm->EventsMemo->viewport(), Qt::LeftButton);
            const bool seen = PostedEventsDelivered() && box->Seen;
            FForm->activateWindow();
            return seen && QTest::qWaitForWindowActive(FForm.get());
        };
        // The first leave is told, the second, with nothing new typed, is not, and typing brings
        // the report back.
        QVERIFY(leaveNotes());
        QVERIFY(!leaveNotes());
        FForm->NotesMemo->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(FForm->NotesMemo, "typed");
        QVERIFY(leaveNotes());
        QVERIFY(
            QFile::setPermissions("Notes.txt", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray("precious notes"));
    }

    void unreadableEventsFileIsReportedAndNeverOverwritten()
    {
        WriteBytes("Events.txt", Dated("2001-05-05", "Precious"));
        WriteBytes("Notes.txt", "my notes");
        if (!FOrdinaryUser || !QFile::setPermissions("Events.txt", QFileDevice::WriteOwner))
            QSKIP("cannot run as an ordinary user here");
        {
            TBoxAnswer box;
            QVERIFY(Start(2001, 5, 5));
            QCOMPARE(box->Text, QStringLiteral("Cannot open file Events.txt."));
        }
        // The rest of the start-up ran: the notes loaded, the refresh showed the month.
        QCOMPARE(FForm->NotesMemo->toPlainText(), QStringLiteral("my notes"));
        QCOMPARE(FForm->MonthComboBox->currentText(), QStringLiteral("May"));
        QCOMPARE(FForm->YearSpinEdit->text(), QStringLiteral("2001"));

        TypeEvents("typed");
        {
            TBoxAnswer box;
            ClickDay(6);
            QTRY_VERIFY(box->Seen);
            QVERIFY(box->Text.startsWith(QStringLiteral("Events.txt could not be read")));
        }
        // Closing asks, in a real box whose default is "No": Return keeps the window open.
        {
            // Return presses whatever button is the default. That is No, so close() gives false
            // and the window stays; a default of Yes would throw the typing away on a careless
            // key.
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
        QVERIFY(
            QFile::setPermissions("Events.txt", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        // The user agreed to close, and still the file keeps its content. Yes gives up the typing,
        // it does not allow the overwrite.
        QCOMPARE(ReadBytes("Events.txt"), Dated("2001-05-05", "Precious"));
        QCOMPARE(ReadBytes("Notes.txt"), QByteArray("my notes"));
    }

    // The session's end keeps what was typed for a file that was never read, and only that.
    void sessionEndKeepsTypingForAnUnreadableEventsFileInARescueFile()
    {
        WriteBytes("Events.txt", Dated("2001-05-05", "Precious"));
        WriteBytes("Notes.txt", "my notes");
        if (!FOrdinaryUser || !QFile::setPermissions("Events.txt", QFileDevice::WriteOwner))
            QSKIP("cannot run as an ordinary user here");
        {
            TBoxAnswer box;
            QVERIFY(Start(2001, 5, 5));
        }
        const QStringList rescueName{"Dayleaf (rescue *"};
        {
            TBoxAnswer box;
            // Without typing there is nothing to rescue: the call gives 0 and no file appears.
            QCOMPARE(FForm->SaveForSessionEnd(), 0);
            QVERIFY(!box->Seen);
        }
        QCOMPARE(QDir().entryList(rescueName, QDir::Files), QStringList());

        TypeEvents("typed");
        {
            TBoxAnswer box;
            ClickDay(6);
            QTRY_VERIFY(box->Seen);
        }
        // The second text is typed under the 6th and not left, so it exists only in the memo when
        // the session ends. The rescue has to collect it from there along with the stored text of
        // the 5th.
        TypeEvents("more");
        {
            TBoxAnswer box;
            QCOMPARE(FForm->SaveForSessionEnd(), 1);
            QVERIFY(!box->Seen);
        }
        const QStringList rescues = QDir().entryList(rescueName, QDir::Files);
        QCOMPARE(rescues.size(), 1);
        // The rescue file names the two changed days and lists their lines. "Precious" is not
        // among them, because it was never read and still lies in Events.txt.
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
        QVERIFY(
            QFile::setPermissions("Events.txt", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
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
        if (!FOrdinaryUser || !QFile::setPermissions(unreadable, QFileDevice::WriteOwner))
            QSKIP("cannot run as an ordinary user here");
        {
            TBoxAnswer box;
            QVERIFY(Start(2001, 5, 5));
        }
        // Each row types into the memo whose file cannot be read and leaves it, so the report has
        // been shown and nothing new is typed after it.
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
        {
            TBoxAnswer box;
            // Having been told is not the same as having been saved. If the report cleared the
            // mark of unsaved typing, this would give 0 and the text would be lost.
            QCOMPARE(FForm->SaveForSessionEnd(), 1);
            QVERIFY(!box->Seen);
        }
        const QStringList rescues = QDir().entryList({"Dayleaf (rescue *"}, QDir::Files);
        QCOMPARE(rescues.size(), 1);
        const QByteArray rescue = ReadBytes(rescues[0]);
        QVERIFY2(rescue.contains(rescued), rescue.constData());
        QVERIFY(
            QFile::setPermissions(unreadable, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    void outsideChangeRefreshesTheColoursAndTheEventsMemo()
    {
        QVERIFY(Start(2001, 5, 5));
        ReplaceFile("Events.txt", Dated("2001-05-05", "Outside") + Dated("2001-05-09", "Nine"));
        QTRY_COMPARE_WITH_TIMEOUT(FForm->EventsMemo->toPlainText(), QString("Outside\n"),
                                  kRefreshMs);
        // The memo was seen to change first; the colour of another day shows that the calendar was
        // repainted by the same refresh.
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
        // The aqua cell is the sign that the refresh has run. Without this wait the next checks
        // could pass simply because nothing had happened yet.
        QTRY_COMPARE_WITH_TIMEOUT(CellColor(9), kAqua, kRefreshMs);
        QCOMPARE(FForm->EventsMemo->toPlainText(), QString("Mine"));
        // Position 4 is just behind "Mine": a memo filled anew would have put the cursor
        // elsewhere.
        QCOMPARE(FForm->EventsMemo->textCursor().position(), 4);
        ClickDay(6);
        // The save joins both sides and sorts them, so neither writer's line for the 5th is lost,
        // and the 9th is kept too.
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
            // The loaded text ends with a break, so typing at its end makes a new line instead of
            // lengthening "Dentist".
            memo->moveCursor(QTextCursor::End);
            TypeText(memo, typed);
        }
        // No event is delivered between this write and the Tab: the window cannot have
        // refreshed.
        ReplaceFile("Events.txt",
                    Dated("2001-05-05", "Added by cron") + Dated("2001-05-05", "Dentist"));
        // Leaving by Tab does not change the day, so the memo still shows the 5th, and the line
        // found during the save has to appear in it.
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
        // The memo now holds the outside line as well. If the save compared it with the text of
        // the first fill, that line could be added twice or taken for a removal.
        QTest::keyClick(memo, Qt::Key_Tab);
        QCOMPARE(ReadBytes("Events.txt"), all);
        QVERIFY(PostedEventsDelivered());
        QTest::keyClick(Calendar(), Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClick(memo, Qt::Key_Tab);
        QCOMPARE(ReadBytes("Events.txt"), all);
        // Shown, it is the user's to remove.
        QTest::keyClick(Calendar(), Qt::Key_Tab, Qt::ShiftModifier);
        memo->moveCursor(QTextCursor::Start);
        // From the start, Down with the anchor kept selects the first line with its break, so
        // Delete removes "Added by cron" and leaves no empty line.
        memo->moveCursor(QTextCursor::Down, QTextCursor::KeepAnchor);
        QTest::keyClick(memo, Qt::Key_Delete);
        QVERIFY(FForm->close());
        // The same line that had to survive while unseen is now gone, because the user removed it
        // after it was shown.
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
        // One letter is selected, so typing "D" replaces the "d" and the line differs from the
        // file in case alone.
        memo->moveCursor(QTextCursor::Right, QTextCursor::KeepAnchor);
        TypeText(memo, "D");
        ReplaceFile("Events.txt", Dated("2001-05-05", "dentist") + Dated("2001-05-09", "Nine"));
        if (refreshedFirst)
            QTRY_COMPARE_WITH_TIMEOUT(CellColor(9), kAqua, kRefreshMs);
        QTest::keyClick(memo, Qt::Key_Tab);
        // One line has to remain, in the user's spelling. A plain merge would keep both spellings,
        // or take the unchanged "dentist" of the other writer.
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
        // Nothing was typed, so the outside text simply replaces the pad's, and no conflict copy
        // is due.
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
        // Changed tells that the outside write was noticed, and the queued reactions are then let
        // run. Only then does "mine" in the pad show that typing held back the reload.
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
        // The copy is taken from the bytes on disk. Text that had passed through the pad would
        // have lost the invalid byte and the lone CR.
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
        // The two files are Notes.txt and the one conflict copy.
        QCOMPARE(QDir().entryList({"Notes*"}).size(), 2);
    }

    void todayMarkMovesAtMidnightWithoutAnyOtherRepaint()
    {
        QVERIFY(Start(2001, 5, 5));
        // With the 10th selected, today's cell shows its red instead of the selection's colours.
        ClickDay(10);
        QCOMPARE(CellColor(5), kRed);
        auto* dayWatch = FForm->findChild<TDayWatch*>();
        QVERIFY(dayWatch);
        // Paints still due from the click are finished before counting starts; one of them would
        // otherwise be charged to Check().
        PaintsDone();
        TPaintCounter paints(Calendar());
        // The date has not changed, so a check must not repaint anything.
        dayWatch->Check();
        PaintsDone();
        QCOMPARE(paints.Count, 0);

        TClock::SetToday(EncodeDate(2001, 5, 6));
        dayWatch->Check();
        // The count is checked before any colour, because reading a cell's colour grabs the
        // calendar, and that paints it too.
        QTRY_VERIFY(paints.Count > 0);
        QCOMPARE(CellColor(6), kRed);
        QVERIFY(CellColor(5) != kRed);
    }

    void dayWatchWakesAtTheNextLocalMidnight_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<qint64>("msecs");
        const QTimeZone berlin("Europe/Berlin");
        QTest::newRow("half a second before")
            << QDateTime(QDate(2026, 12, 15), QTime(23, 59, 59, 500), QTimeZone::utc()) << 500LL;
        QTest::newRow("at midnight: the next one")
            << QDateTime(QDate(2026, 12, 16), QTime(0, 0), QTimeZone::utc()) << 86400000LL;
        QTest::newRow("last day of a year")
            << QDateTime(QDate(2026, 12, 31), QTime(12, 0), QTimeZone::utc()) << 43200000LL;
        // On this day Berlin skips an hour, so midnight is 23 hours away, 82800000 ms. In October
        // an hour comes twice and makes it 25, 90000000 ms. Adding a fixed 24 hours would wake an
        // hour late in spring and an hour early in autumn.
        QTest::newRow("clocks go forward: 23 hours")
            << QDateTime(QDate(2026, 3, 29), QTime(0, 0), berlin) << 23 * 3600000LL;
        QTest::newRow("clocks go back: 25 hours")
            << QDateTime(QDate(2026, 10, 25), QTime(0, 0), berlin) << 25 * 3600000LL;
    }

    void dayWatchWakesAtTheNextLocalMidnight()
    {
        QFETCH(QDateTime, now);
        QFETCH(qint64, msecs);
        // The time is passed in instead of read from a clock, so nights with a clock change can be
        // tested on any day.
        QCOMPARE(TDayWatch::MsecsToNextMidnight(now), msecs);
    }
};

// Supplies main(), which creates the application and runs the private slots. The moc file is
// included below because a class with Q_OBJECT declared in a .cpp file needs its generated code in
// the same unit.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"

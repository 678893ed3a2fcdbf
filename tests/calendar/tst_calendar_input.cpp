// The calendar as the user drives it: mouse, keys, focus, painting, size and accessibility.
#include "AccessibleEvents.h"
#include "BoxAnswer.h"
#include "CalendarProbe.h"
#include "Exceptions.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A line edit that reports losing the focus, standing in for the window's events memo.
class TExitEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // Empty until the window sets it, so losing the focus before then reports nothing.
    std::function<void()> onExit;

protected:
    // The callback runs before the line edit handles the event, so it sees the calendar as it was
    // when the focus left, before a press has moved the cursor or the date.
    void focusOutEvent(QFocusEvent* event) override
    {
        if (onExit)
            onExit();
        // The base class still has to see the event, or the line edit would go on behaving as if
        // it had the focus.
        QLineEdit::focusOutEvent(event);
    }
};

// A window with an edit before the calendar and one after it in the tab order, the calendar at
// the main window's size (241 x 113), and every notification logged with the day it saw.
struct Window
{
    QStringList log; // outlives the window, whose closing still moves the focus
    QWidget window;
    // The three widgets are children of window, which deletes them; these pointers own nothing.
    TExitEdit* before = nullptr;
    TProbeCalendar* cal = nullptr;
    QLineEdit* after = nullptr;

    // The default week start of 1 puts Monday in column 0, which the column numbers in the tests
    // count on. The handlers below capture this, so a Window must stay where it was built and not
    // be copied or moved.
    explicit Window(TDateTime today, TDayOfWeek weekStart = 1)
    {
        // The clock is set before the calendar is built, because the calendar takes its first date
        // from it: no test passes a starting date in any other way.
        TClock::SetToday(today);
        // Qt's default tab order is the order of creation, so the edit, the calendar and the
        // second edit must be created in this order for the Tab tests to hold.
        before = new TExitEdit(&window);
        cal = new TProbeCalendar(&window);
        after = new QLineEdit(&window);
        cal->SetStartOfWeek(weekStart);
        before->setGeometry(10, 10, 100, 22);
        cal->setGeometry(10, 40, 241, 113);
        after->setGeometry(10, 160, 100, 22);
        window.resize(270, 200);

        // Logs the selected day and then the cursor's day. The two differ during a drag, so
        // "exit:15:15" proves that neither had moved when the edit lost the focus.
        before->onExit = [this] {
            log << QStringLiteral("exit:%1:%2").arg(cal->Day()).arg(CursorDay());
        };
        // Each handler logs the day the calendar reports at that moment, which shows whether a
        // notification comes before or after the date moves. A failed QCOMPARE in here marks the
        // test as failed but leaves just the handler.
        QObject::connect(cal, &TMyCalendar::OnClick, cal, [this](QObject* sender) {
            QCOMPARE(sender, cal);
            log << QStringLiteral("click:%1").arg(cal->Day());
        });
        QObject::connect(cal, &TMyCalendar::OnChange, cal, [this](QObject* sender) {
            QCOMPARE(sender, cal);
            log << QStringLiteral("change:%1").arg(cal->Day());
        });
        QObject::connect(cal, &TMyCalendar::OnDblClick, cal, [this](QObject* sender) {
            QCOMPARE(sender, cal);
            log << QStringLiteral("dbl:%1").arg(cal->Day());
        });
    }

    // Returns false when the window cannot be made active, and the caller must then give up. The
    // focus starts in the edit, so the first press or Tab into the calendar adds an exit entry to
    // the log.
    bool Show()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        before->setFocus();
        return before->hasFocus();
    }

    // The day in the cursor's cell, as opposed to cal->Day(), the selected day. A mouse press
    // moves the first at once and the second not until the release.
    int CursorDay() const { return cal->CellDay(cal->Col(), cal->Row()); }
    QPoint Center(int col, int row) const { return cal->CellRect(col, row).center(); }
    // A point inside the cell clear of its text, edges and focus rectangle.
    QPoint Corner(int col, int row) const
    {
        return cal->CellRect(col, row).topLeft() + QPoint(2, 2);
    }
};

struct TCell
{
    int col;
    int row;
};

} // namespace

// QTest keeps column values as variants, so an enum used as a column, as the mouse button is
// below, has to be a known metatype.
Q_DECLARE_METATYPE(Qt::MouseButton)
Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

class TestCalendarInput : public QObject
{
    Q_OBJECT

private slots:
    void init() { QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false); }
    // Every Window fixes today's date for the whole process. Undoing it here also covers a test
    // that returned early from a failed check.
    void cleanup() { TClock::UseSystemClock(); }

    // April 2001, Monday first: the 1st in column 6 of row 1, the 15th in column 6 of row 3.
    void pressingACell_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("day");
        QTest::addColumn<QStringList>("events");

        // Taking the focus comes before anything the press does to the calendar, so every row
        // begins with the edit's exit, seen with day and cursor still on the 15th.
        const QString exit = QStringLiteral("exit:15:15");
        // The click is announced while the old day is still selected, the change once the new one
        // is: hence click:15 and then change:4. The 4th is at 6 + 4 - 1 = 9 cells from the first,
        // which is column 2 of row 2.
        QTest::newRow("another day")
            << Qt::LeftButton << 2 << 2 << 4 << QStringList{exit, "click:15", "change:4"};
        // The 30th is 6 + 30 - 1 = 35 cells in, so it stands alone in column 0 of the sixth week
        // row.
        QTest::newRow("last day") << Qt::LeftButton << 0 << 6 << 30
                                  << QStringList{exit, "click:15", "change:30"};
        // Pressing the day already selected is still a click, but there is no change to report.
        QTest::newRow("the selected day")
            << Qt::LeftButton << 6 << 3 << 15 << QStringList{exit, "click:15"};
        // An empty cell counts as a click too, yet the cursor does not enter it and the date
        // stays.
        QTest::newRow("empty cell before the 1st")
            << Qt::LeftButton << 0 << 1 << 15 << QStringList{exit, "click:15"};
        QTest::newRow("empty cell after the 30th")
            << Qt::LeftButton << 4 << 6 << 15 << QStringList{exit, "click:15"};
        // The header row takes the focus and does nothing more: not even a click is reported.
        QTest::newRow("header") << Qt::LeftButton << 2 << 0 << 15 << QStringList{exit};
        // Buttons other than the left one give the calendar the focus but neither click nor move.
        QTest::newRow("right button on a day")
            << Qt::RightButton << 2 << 2 << 15 << QStringList{exit};
        QTest::newRow("middle button on a day")
            << Qt::MiddleButton << 2 << 2 << 15 << QStringList{exit};
    }

    void pressingACell()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(int, day);
        QFETCH(QStringList, events);

        Window w(EncodeDate(2001, 4, 15));
        QVERIFY(w.Show());
        QTest::mouseClick(w.cal, button, {}, w.Center(col, row));
        QVERIFY(w.cal->hasFocus());
        QCOMPARE(w.log, events);
        QCOMPARE(w.cal->Day(), day);
        QCOMPARE(w.cal->Month(), 4);
        QCOMPARE(w.CursorDay(), day);
        // The calendar counts as following the current date as long as the 15th, today by the
        // test's clock, stays selected. Choosing the 4th or the 30th ends that.
        QCOMPARE(w.cal->UseCurrentDate(), day == 15);
    }

    void pressOnAGridLineTakesTheCellBefore()
    {
        Window w(EncodeDate(2001, 4, 15));
        QVERIFY(w.Show());
        const QRect day4 = w.cal->CellRect(2, 2);
        // A QRect ends at left + width - 1, so left + width is the first pixel past the 4th: the
        // grid line between it and the 5th.
        QTest::mouseClick(w.cal, Qt::LeftButton, {},
                          QPoint(day4.left() + day4.width(), day4.center().y()));
        QCOMPARE(w.cal->Day(), 4);
    }

    void draggingMovesTheCursorAndTheReleaseSetsTheDay()
    {
        Window w(EncodeDate(2001, 4, 15));
        QVERIFY(w.Show());
        // Each question as a pair of the day and the colour offered before the handler answers.
        QList<QPair<int, TColor>> asked;
        w.cal->OnCellColor = [&](QObject*, TDateTime date, TColor& color) {
            std::uint16_t y = 0, m = 0, d = 0;
            DecodeDate(date, y, m, d);
            asked.append({d, color});
        };

        // The press moves the cursor at once; the selected day waits for the release.
        QTest::mousePress(w.cal, Qt::LeftButton, {}, w.Center(2, 2)); // the 4th
        QCOMPARE(w.CursorDay(), 4);
        QTest::mouseMove(w.cal, w.Center(4, 2)); // the 6th
        QCOMPARE(w.CursorDay(), 6);
        QTest::mouseMove(w.cal, w.Center(4, 0)); // header: the cursor stays
        QCOMPARE(w.CursorDay(), 6);
        QTest::mouseMove(w.cal, w.Center(1, 1)); // empty: refused
        QCOMPARE(w.CursorDay(), 6);
        QCOMPARE(w.cal->Day(), 15); // nothing changes before the release

        // While the cursor is away from the selected day its cell is asked in highlight colours.
        asked.clear();
        // Grabbing paints the calendar within the call, so the list is complete when it returns.
        w.cal->grab();
        QVERIFY(asked.contains(QPair<int, TColor>(6, clHighlight)));
        // The 4th, where the drag began, has gone back to the plain window colour.
        QVERIFY(asked.contains(QPair<int, TColor>(4, clWindow)));
        // The selected day is not asked about even while the cursor is on another cell.
        QVERIFY(
            std::none_of(asked.begin(), asked.end(), [](const auto& a) { return a.first == 15; }));

        QTest::mouseMove(w.cal, w.Center(5, 2)); // the 7th
        QTest::mouseRelease(w.cal, Qt::LeftButton, {}, w.Center(5, 2));
        // The whole drag gives one click, seen with the old day, and one change. The 4th and the
        // 6th, which the cursor passed on its way, are never reported as selected.
        QCOMPARE(w.log, (QStringList{"exit:15:15", "click:15", "change:7"}));
        QCOMPARE(w.cal->Day(), 7);
        QCOMPARE(w.CursorDay(), 7);
    }

    void releaseOnAnotherCellMovesThereFirst()
    {
        Window w(EncodeDate(2001, 4, 15));
        QVERIFY(w.Show());
        QTest::mousePress(w.cal, Qt::LeftButton, {}, w.Center(2, 2));
        // No move event comes between press and release, so the release has to take the cursor
        // along itself. Column 3 of row 4 is cell 3 * 7 + 3 = 24, and 24 - 6 + 1 = 19.
        QTest::mouseRelease(w.cal, Qt::LeftButton, {}, w.Center(3, 4)); // the 19th
        QCOMPARE(w.cal->Day(), 19);
    }

    void secondPressOfADoubleClickMovesNothing()
    {
        Window w(EncodeDate(2001, 4, 15));
        QVERIFY(w.Show());
        QTest::mouseClick(w.cal, Qt::LeftButton, {}, w.Center(2, 2)); // the 4th
        // The second press lands elsewhere on purpose: it must not move the cursor.
        QTest::mouseDClick(w.cal, Qt::LeftButton, {}, w.Center(3, 4));
        // The release that ends a double click must not move to the 19th either, although a
        // release after a plain press would.
        QTest::mouseRelease(w.cal, Qt::LeftButton, {}, w.Center(3, 4));
        // The double click sees the 4th because the first click had already selected it, and it
        // adds no click or change of its own.
        QCOMPARE(w.log, (QStringList{"exit:15:15", "click:15", "change:4", "dbl:4"}));
        QCOMPARE(w.CursorDay(), 4);
        QCOMPARE(w.cal->Day(), 4);
    }

    void rightDoubleClickIsNoDoubleClick()
    {
        Window w(EncodeDate(2001, 4, 15));
        QVERIFY(w.Show());
        QTest::mouseDClick(w.cal, Qt::RightButton, {}, w.Center(2, 2));
        QTest::mouseRelease(w.cal, Qt::RightButton, {}, w.Center(2, 2));
        QCOMPARE(w.log, QStringList{"exit:15:15"});
    }

    void navigationKeys_data()
    {
        QTest::addColumn<TDateTime>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("day");
        // How many clicks the key reports. A key that aims at another cell gives one, even if that
        // cell is empty and refused; a key that has no other cell to go to gives none.
        QTest::addColumn<int>("clicks");

        // January 2001, Monday first: the 1st in column 0 of row 1, so day d sits in column
        // (d - 1) mod 7 of row (d - 1) div 7 + 1.
        const TDateTime jan20 = EncodeDate(2001, 1, 20);
        // The key and modifier columns are plain ints, turned back into Qt's types when the key is
        // sent.
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        // The 20th is in column 5 of row 3, so a step down or up is seven days: 27 or 13.
        QTest::newRow("down") << jan20 << int(Qt::Key_Down) << none << 27 << 1;
        QTest::newRow("up") << jan20 << int(Qt::Key_Up) << none << 13 << 1;
        QTest::newRow("left") << jan20 << int(Qt::Key_Left) << none << 19 << 1;
        QTest::newRow("right") << jan20 << int(Qt::Key_Right) << none << 21 << 1;
        QTest::newRow("shift+right")
            << jan20 << int(Qt::Key_Right) << int(Qt::ShiftModifier) << 21 << 1;
        // Home and End stay in the week row: row 3 runs from the 15th in column 0 to the 21st in
        // column 6.
        QTest::newRow("home") << jan20 << int(Qt::Key_Home) << none << 15 << 1;
        QTest::newRow("end") << jan20 << int(Qt::Key_End) << none << 21 << 1;
        // Page Up goes from row 3 to the first week row in the same column: 20 - 14 = 6. Page Down
        // goes to row 6, where column 5 would be day 41, so the cursor stays.
        QTest::newRow("page up") << jan20 << int(Qt::Key_PageUp) << none << 6 << 1;
        QTest::newRow("page down onto an empty cell")
            << jan20 << int(Qt::Key_PageDown) << none << 20 << 1;
        // With Ctrl, Home and End aim at the corners of the whole grid. The top left one is the
        // 1st here; the bottom right one is empty, so Ctrl+End is refused after its click.
        QTest::newRow("ctrl+home") << jan20 << int(Qt::Key_Home) << ctrl << 1 << 1;
        QTest::newRow("ctrl+end onto an empty cell")
            << jan20 << int(Qt::Key_End) << ctrl << 20 << 1;
        // One row below the 25th would be day 32.
        QTest::newRow("down onto an empty cell")
            << EncodeDate(2001, 1, 25) << int(Qt::Key_Down) << none << 25 << 1;
        // The cursor does not wrap into the next week, so at an edge of the grid there is no
        // target cell and hence no click.
        QTest::newRow("right in the last column")
            << EncodeDate(2001, 1, 21) << int(Qt::Key_Right) << none << 21 << 0;
        QTest::newRow("left in the first column")
            << EncodeDate(2001, 1, 15) << int(Qt::Key_Left) << none << 15 << 0;
        QTest::newRow("up in the first week row")
            << EncodeDate(2001, 1, 3) << int(Qt::Key_Up) << none << 3 << 0;
        QTest::newRow("home in the first column")
            << EncodeDate(2001, 1, 8) << int(Qt::Key_Home) << none << 8 << 0;
        QTest::newRow("page up in the first week row")
            << EncodeDate(2001, 1, 3) << int(Qt::Key_PageUp) << none << 3 << 0;
        QTest::newRow("ctrl+right scrolls nothing")
            << jan20 << int(Qt::Key_Right) << ctrl << 20 << 0;

        // April 2001, Monday first: six empty cells before the 1st, six after the 30th.
        QTest::newRow("left from the 1st onto an empty cell")
            << EncodeDate(2001, 4, 1) << int(Qt::Key_Left) << none << 1 << 1;
        QTest::newRow("right from the 30th onto an empty cell")
            << EncodeDate(2001, 4, 30) << int(Qt::Key_Right) << none << 30 << 1;
        // The same key that reaches the 1st in January is refused here, since the top left cell
        // lies before 1 April.
        QTest::newRow("ctrl+home onto an empty cell")
            << EncodeDate(2001, 4, 15) << int(Qt::Key_Home) << ctrl << 15 << 1;
        QTest::newRow("up from the 5th onto an empty cell")
            << EncodeDate(2001, 4, 5) << int(Qt::Key_Up) << none << 5 << 1;
        // The 2nd is in column 0, and in row 6 that column holds the 30th, so here Page Down finds
        // a day.
        QTest::newRow("page down")
            << EncodeDate(2001, 4, 2) << int(Qt::Key_PageDown) << none << 30 << 1;
        QTest::newRow("down from the 23rd onto the 30th")
            << EncodeDate(2001, 4, 23) << int(Qt::Key_Down) << none << 30 << 1;
    }

    void navigationKeys()
    {
        QFETCH(TDateTime, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, day);
        QFETCH(int, clicks);

        std::uint16_t y = 0, m = 0, d = 0;
        DecodeDate(from, y, m, d);
        Window w(from);
        QVERIFY(w.Show());
        w.cal->setFocus();
        QTest::keyClick(w.cal, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QCOMPARE(w.cal->Day(), day);
        QCOMPARE(w.cal->Month(), int(m));
        QCOMPARE(w.CursorDay(), day);
        // As with the mouse, the click is announced with the day the key started from.
        QCOMPARE(w.log.count(QStringLiteral("click:%1").arg(d)), clicks);
        // Counting the whole log rules out stray notifications. Down from 20 January gives 1 click
        // + 1 change + 1 exit = 3 entries; a key stopped at the edge leaves just the exit.
        QCOMPARE(w.log.size(), clicks + (day != d ? 1 : 0) + 1); // + the edit's exit
        if (day != d)
            QCOMPARE(w.log.last(), QStringLiteral("change:%1").arg(day));
        // A key that has nowhere to go must not pass the focus on to a neighbouring widget.
        QVERIFY(w.cal->hasFocus());
    }

    void tabLeavesTheCalendar()
    {
        Window w(EncodeDate(2001, 4, 15));
        QVERIFY(w.Show());
        w.cal->setFocus();
        QTest::keyClick(w.cal, Qt::Key_Tab);
        QVERIFY(w.after->hasFocus());
        w.cal->setFocus();
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier still set.
        QTest::keyClick(w.cal, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(w.before->hasFocus());
        QCOMPARE(w.cal->Day(), 15);
        QCOMPARE(w.CursorDay(), 15);
    }

    void readOnlyRefusesTheUsersMoves()
    {
        Window w(EncodeDate(2001, 4, 15));
        // Read-only stops the user's input, not calls from the program.
        w.cal->SetReadOnly(true);
        QVERIFY(w.Show());
        QTest::mouseClick(w.cal, Qt::LeftButton, {}, w.Center(2, 2));
        QTest::mousePress(w.cal, Qt::LeftButton, {}, w.Center(3, 3));
        QTest::mouseMove(w.cal, w.Center(3, 4));
        QTest::mouseRelease(w.cal, Qt::LeftButton, {}, w.Center(3, 4));
        // Left, Up and Home aim at real days, the 14th, the 8th and the 9th, so it is the
        // read-only state that stops them and not an empty cell.
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Home, Qt::Key_PageDown})
            QTest::keyClick(w.cal, key);
        QCOMPARE(w.cal->Day(), 15);
        QCOMPARE(w.CursorDay(), 15);
        // Clicks may still be in the log; what must not appear is a change.
        QVERIFY(!w.log.join(' ').contains("change"));

        w.cal->NextMonth(); // the program still moves it
        QCOMPARE(w.cal->Month(), 5);
        QCOMPARE(w.CursorDay(), 15);
    }

    void sizeDividesTheClientAreaIntoSevenBySeven_data()
    {
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<int>("lineWidth");
        QTest::addColumn<int>("colWidth");
        // Expected sizes are the client size less the six lines between the cells, divided by
        // seven and rounded down. For 241 x 113 the client is 239 x 111, giving (239 - 6) / 7 = 33
        // and (111 - 6) / 7 = 15.
        QTest::addColumn<int>("rowHeight");
        // The single border takes one pixel on each side.
        QTest::newRow("main window size") << QSize(241, 113) << 1 << 33 << 15;
        QTest::newRow("client 237 x 109") << QSize(239, 111) << 1 << 33 << 14;
        QTest::newRow("client width 12") << QSize(14, 60) << 1 << 0 << 7;
        // Here the six lines take 12 pixels: (98 - 12) / 7 = 12 and (58 - 12) / 7 = 6.
        QTest::newRow("thick lines") << QSize(100, 60) << 2 << 12 << 6;
        // A client of 3 pixels is less than its 6 pixels of lines; the cells must then come out as
        // zero, not negative.
        QTest::newRow("smaller than the lines") << QSize(5, 5) << 1 << 0 << 0;
        QTest::newRow("no lines") << QSize(72, 37) << 0 << 10 << 5;
    }

    void sizeDividesTheClientAreaIntoSevenBySeven()
    {
        QFETCH(QSize, outer);
        QFETCH(int, lineWidth);
        QFETCH(int, colWidth);
        QFETCH(int, rowHeight);
        Window w(EncodeDate(2001, 4, 15));
        // The line width has to be set before the resize: the cells are measured when the size
        // changes, not when the lines do.
        w.cal->SetGridLineWidth(lineWidth);
        w.cal->resize(outer);
        QVERIFY(w.Show());
        QCOMPARE(w.cal->DefaultColWidth(), colWidth);
        QCOMPARE(w.cal->DefaultRowHeight(), rowHeight);
        // The last cell stays inside the client area.
        const QRect client = w.cal->ClientRect();
        // A cell of zero width or height has no pixel that could lie inside, and the bottom right
        // corner QRect gives for it falls before its own top left, so such sizes are let through.
        QVERIFY(client.contains(w.cal->CellRect(6, 6).bottomRight()) || colWidth == 0 ||
                rowHeight == 0);
    }

    void lineWidthAloneDoesNotResizeTheCells()
    {
        Window w(EncodeDate(2001, 4, 15));
        QVERIFY(w.Show());
        QCOMPARE(w.cal->DefaultColWidth(), 33);
        w.cal->SetGridLineWidth(3);
        QCOMPARE(w.cal->DefaultColWidth(), 33);
        // One pixel more in height is enough to have the cells measured again; resizing to the
        // size it already has would send no resize event.
        w.cal->resize(241, 114);
        QCOMPARE(w.cal->DefaultColWidth(), 31);  // (239 - 18) / 7
        QCOMPARE(w.cal->DefaultRowHeight(), 13); // (112 - 18) / 7
    }

    void cellColourIsAskedForEveryOtherDayOnEveryPaint()
    {
        Window w(EncodeDate(2001, 4, 15));
        QVERIFY(w.Show());
        QList<TDateTime> dates;
        w.cal->OnCellColor = [&](QObject* sender, TDateTime date, TColor& color) {
            QCOMPARE(sender, w.cal);
            // The colour is passed in and out: it arrives as the window colour, and a handler that
            // leaves it alone accepts that.
            QCOMPARE(color, clWindow);
            dates.append(date);
        };
        w.cal->grab();
        // April's 30 days less the selected one. Header and empty cells are not asked about.
        QCOMPARE(dates.size(), 29);
        for (int day = 1; day <= 30; ++day)
            QCOMPARE(dates.count(EncodeDate(2001, 4, day)), day == 15 ? 0 : 1);
        dates.clear();
        w.cal->grab(); // nothing is cached
        QCOMPARE(dates.size(), 29);

        dates.clear();
        // February has 28 days, and the 28th is now the selected one, which leaves 27 questions.
        w.cal->SetSelectedDate(EncodeDate(2001, 2, 28));
        w.cal->grab();
        QCOMPARE(dates.size(), 27);
        QCOMPARE(dates.count(EncodeDate(2001, 2, 1)), 1);
    }

    void cellColourAnswerPaintsTheCell()
    {
        Window w(EncodeDate(2001, 4, 15));
        QPalette palette = w.window.palette();
        // Unusual palette colours, so that a cell painted with a fixed colour instead of the
        // window's palette would be noticed. The calendar inherits them as a child of the window.
        palette.setColor(QPalette::Base, QColor(250, 250, 240));
        palette.setColor(QPalette::Button, QColor(200, 190, 180));
        palette.setColor(QPalette::Highlight, QColor(10, 20, 200));
        palette.setColor(QPalette::HighlightedText, Qt::white);
        w.window.setPalette(palette);
        w.cal->OnCellColor = [](QObject*, TDateTime date, TColor& color) {
            if (date == EncodeDate(2001, 4, 10))
                color = clRed;
            else if (date == EncodeDate(2001, 4, 11))
                color = clAqua;
            else if (date == EncodeDate(2001, 4, 12))
                color = clBtnFace;
            else if (date == EncodeDate(2001, 4, 15))
                color = clLime; // never asked: the selected day
        };
        QVERIFY(w.Show());
        w.cal->setFocus(); // the selected day keeps its highlight while focused

        const QImage image = w.cal->grab().toImage();
        auto pixel = [&](int col, int row) { return QColor(image.pixel(w.Corner(col, row))); };
        QCOMPARE(pixel(1, 3), QColor(Qt::red));       // the 10th
        QCOMPARE(pixel(2, 3), QColor(0, 255, 255));   // the 11th, aqua
        QCOMPARE(pixel(3, 3), QColor(200, 190, 180)); // the 12th, button face
        QCOMPARE(pixel(4, 3), QColor(250, 250, 240)); // the 13th, left alone
        // Still the highlight although the handler would answer lime for this date, so the
        // selected day was painted without asking.
        QCOMPARE(pixel(6, 3), QColor(10, 20, 200));   // the 15th, selected
        QCOMPARE(pixel(0, 1), QColor(250, 250, 240)); // an empty cell
        QCOMPARE(pixel(3, 0), QColor(200, 190, 180)); // the header
    }

    void accessibilityReportsATableOfDays()
    {
        Window w(EncodeDate(2001, 4, 15));
        QVERIFY(w.Show());
        // The interface belongs to Qt's accessibility cache and must not be deleted here.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w.cal);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Table);
        QAccessibleTableInterface* table = iface->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 7);
        QCOMPARE(table->columnCount(), 7);
        // All 7 x 7 cells are children, header and empty ones included, numbered row by row: row *
        // 7 + column.
        QCOMPARE(iface->childCount(), 49);
        QCOMPARE(table->columnDescription(0), QStringLiteral("mo"));
        // cellAt takes the row first, while the calendar's own CellRect takes the column first.
        QCOMPARE(table->cellAt(0, 6)->text(QAccessible::Name), QStringLiteral("su"));
        QCOMPARE(table->cellAt(0, 6)->role(), QAccessible::ColumnHeader);
        QCOMPARE(table->cellAt(1, 6)->text(QAccessible::Name),
                 QStringLiteral("Sunday 1 April 2001"));
        QCOMPARE(table->cellAt(1, 6)->text(QAccessible::Value), QStringLiteral("1"));
        // An empty cell exists as a cell but has no name, whereas a row outside the table gives a
        // null pointer.
        QCOMPARE(table->cellAt(1, 5)->text(QAccessible::Name), QString());
        QCOMPARE(table->cellAt(6, 0)->role(), QAccessible::Cell);
        QVERIFY(!table->cellAt(7, 0));

        QCOMPARE(table->selectedCells().size(), 1);
        QCOMPARE(table->selectedCells().first()->text(QAccessible::Name),
                 QStringLiteral("Sunday 15 April 2001"));
        // The selected day is reported as selected, but no cell has the focus while the edit holds
        // it.
        QVERIFY(!iface->focusChild());

        QTest::mouseClick(w.cal, Qt::LeftButton, {}, w.Center(2, 2));
        QAccessibleInterface* current = table->selectedCells().first();
        QCOMPARE(current->text(QAccessible::Name), QStringLiteral("Wednesday 4 April 2001"));
        QVERIFY(current->state().selected);
        QVERIFY(current->state().focused);
        // Compared as pointers: the selected cell, the focused child and the child at index 16
        // must be one and the same interface object.
        QCOMPARE(iface->focusChild(), current);
        QCOMPARE(iface->indexOfChild(current), 2 * 7 + 2);
        QCOMPARE(iface->child(2 * 7 + 2), current);
        QAccessibleTableCellInterface* cell = current->tableCellInterface();
        QVERIFY(cell);
        QCOMPARE(cell->rowIndex(), 2);
        QCOMPARE(cell->columnIndex(), 2);
        QCOMPARE(cell->columnHeaderCells().first()->text(QAccessible::Name), QStringLiteral("we"));

        // childAt expects screen coordinates, so the cell's centre is mapped from the calendar
        // first.
        const QPoint global = w.cal->mapToGlobal(w.Center(0, 6));
        QCOMPARE(iface->childAt(global.x(), global.y())->text(QAccessible::Name),
                 QStringLiteral("Monday 30 April 2001"));

        w.cal->NextMonth(); // the cells follow the layout: May 2001 starts on a Tuesday
        QCOMPARE(table->cellAt(1, 1)->text(QAccessible::Name),
                 QStringLiteral("Tuesday 1 May 2001"));
    }

    void dayCellsAreDescribedByTheOwnersMark_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("description");
        QTest::newRow("today") << 10 << QStringLiteral("today");
        QTest::newRow("dated event") << 11 << QStringLiteral("has events");
        QTest::newRow("yearly event") << 12 << QStringLiteral("yearly event");
        QTest::newRow("plain day") << 13 << QString();
        // Unlike the colour, the mark is asked for the selected day as well, so a screen reader
        // hears of its events too.
        QTest::newRow("the selected day is described too") << 15 << QStringLiteral("has events");
    }

    void dayCellsAreDescribedByTheOwnersMark()
    {
        QFETCH(int, day);
        QFETCH(QString, description);
        Window w(EncodeDate(2001, 4, 15));
        QList<TDateTime> asked;
        w.cal->OnCellMark = [&](QObject* sender, TDateTime date) {
            // QCOMPARE cannot be used in a function that returns a value. A wrong sender is left
            // out of the list instead, and the comparison at the end then fails.
            if (sender != w.cal)
                return TDayMark::None;
            asked << date;
            std::uint16_t y = 0;
            std::uint16_t m = 0;
            std::uint16_t d = 0;
            DecodeDate(date, y, m, d);
            switch (d) {
            case 10:
                return TDayMark::Today;
            case 11:
            case 15:
                return TDayMark::Dated;
            case 12:
                return TDayMark::Yearly;
            default:
                return TDayMark::None;
            }
        };
        // The window is never shown: the cells can be described from the layout alone.
        QAccessibleTableInterface* table =
            QAccessible::queryAccessibleInterface(w.cal)->tableInterface();
        // For the 10th, 6 + 10 - 1 = 15 gives column 1 of row 3. The pair is then passed to cellAt
        // with the row first.
        const TCellPos pos = DayCell(6, day); // April 2001 starts on a Sunday
        QAccessibleInterface* cell = table->cellAt(pos.row, pos.col);
        QCOMPARE(cell->text(QAccessible::Description), description);
        // One question, for this day alone: describing a cell does not ask about the rest of the
        // month. Reading the description a second time above would break this count.
        QCOMPARE(asked, QList<TDateTime>{EncodeDate(2001, 4, day)});
    }

    void onlyDayCellsCanTakeTheFocus()
    {
        Window w(EncodeDate(2001, 4, 15));
        QAccessibleTableInterface* table =
            QAccessible::queryAccessibleInterface(w.cal)->tableInterface();
        // One cell of each kind: a weekday heading, the empty cell below it before the 1st, and 1
        // April itself.
        const QAccessible::State header = table->cellAt(0, 0)->state();
        const QAccessible::State empty = table->cellAt(1, 0)->state();
        const QAccessible::State day = table->cellAt(1, 6)->state();
        QVERIFY(!header.focusable && !header.selectable);
        QVERIFY(!empty.focusable && !empty.selectable);
        QVERIFY(day.focusable && day.selectable);
        // Without an owner to ask, a day is described by nothing.
        QCOMPARE(table->cellAt(1, 6)->text(QAccessible::Description), QString());
    }

    void tabbingIntoTheGridAnnouncesTheTableThenTheCursorCell()
    {
        Window w(EncodeDate(2001, 4, 15));
        QVERIFY(w.Show());
        if (!ActivateAccessibility())
            QSKIP("this platform has no accessibility");
        w.cal->setAccessibleName(QStringLiteral("Calendar"));
        // Created after the window is shown and the calendar named, so the log starts with the Tab
        // and not with the focus events of the start.
        TAccessibleEventLog log;
        QTest::keyClick(w.before, Qt::Key_Tab);
        QVERIFY(w.cal->hasFocus());
        // The cell last: what a screen reader says last is what the user hears.
        QTRY_COMPARE(log.Seen(), (QStringList{QStringLiteral("focus Calendar"),
                                              QStringLiteral("focus Sunday 15 April 2001")}));
    }

    void errorInAChangeHandlerIsReportedAndTheDateStays()
    {
        Window w(EncodeDate(2001, 4, 15));
        QVERIFY(w.Show());
        // Connected after the window's own logging handler, and it throws out of the signal, so
        // the calendar has to catch the error itself.
        QObject::connect(w.cal, &TMyCalendar::OnChange, w.cal,
                         [] { throw EFCreateError(QStringLiteral("Events.txt")); });
        // Must exist before the click: the message box is modal and would otherwise hold up the
        // test with nobody to answer it.
        TBoxAnswer answer;
        QTest::mouseClick(w.cal, Qt::LeftButton, {}, w.Center(2, 2));
        QCOMPARE(answer->Text, QStringLiteral("Cannot create file Events.txt."));
        QCOMPARE(w.cal->Day(), 4); // what happened before the error stays done
        QCOMPARE(w.CursorDay(), 4);
    }

    void errorInACellColourHandlerIsReportedAfterThePaint()
    {
        Window w(EncodeDate(2001, 4, 15));
        QVERIFY(w.Show());
        int calls = 0;
        w.cal->OnCellColor = [&](QObject*, TDateTime, TColor&) {
            ++calls;
            throw EConvertError(QStringLiteral("Invalid argument to date encode"));
        };
        TBoxAnswer answer;
        w.cal->grab();
        w.cal->grab(); // a second failing paint while the first report waits: one box only
        // One call for each paint: the first error ends the questions of that paint, which would
        // otherwise be 29.
        QCOMPARE(calls, 2);
        // The report waits until the event loop runs, since a box must not open in the middle of a
        // paint. The full stop is not in the thrown message; it is added for display.
        QTRY_COMPARE(answer->Text, QStringLiteral("Invalid argument to date encode."));
        // Removed before more events are handled, or the next repaint would throw again and bring
        // up a box of its own.
        w.cal->OnCellColor = nullptr;
        QCoreApplication::processEvents();
        // Had the second failing paint queued its own report, its box would be open by now.
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestCalendarInput)
#include "tst_calendar_input.moc"

#pragma once

#include "Colors.h"
#include "DateTime.h"
#include "DayMark.h"
#include "Grid.h"

#include <functional>

// Asked for the background of each painted day cell; color comes in holding the cell's
// colour and whatever it holds on return is used.
using TOnCellColor = std::function<void(QObject* sender, TDateTime date, TColor& color)>;
// Asked what sets a day apart, for what a screen reader says of its cell.
using TOnCellMark = std::function<TDayMark(QObject* sender, TDateTime date)>;
// Asked how many events of other calendars a day has: a day with any gets a small corner
// mark, which leaves the cell's colour to the diary's own events.
using TOnCellSubscribed = std::function<int(QObject* sender, TDateTime date)>;

// A month grid: a header row of day labels over six week rows of day numbers. It always shows
// the month of its selected date and keeps the cursor cell on the selected day.
class TMyCalendar : public TCustomGrid
{
    Q_OBJECT

public:
    explicit TMyCalendar(QWidget* parent = nullptr);

    int Year() const { return GetDatePart(1); }
    void SetYear(int value) { SetDatePart(1, value); }
    int Month() const { return GetDatePart(2); }
    void SetMonth(int value) { SetDatePart(2, value); }
    int Day() const { return GetDatePart(3); }
    void SetDay(int value) { SetDatePart(3, value); }

    // 1 year, 2 month, 3 day; any other index reads -1 and writes nothing.
    int GetDatePart(int index) const;
    // Ignores a value below 1, out of range for the part, or equal to the current one; throws
    // EConvertError when the new parts form no date, changing nothing.
    void SetDatePart(int index, int value);

    TDateTime SelectedDate() const { return FSelectedDate; }
    // Always re-lays out and notifies, also for the date already held.
    void SetSelectedDate(TDateTime value);
    TDayOfWeek StartOfWeek() const { return FWeekStart; }
    void SetStartOfWeek(TDayOfWeek value);
    bool UseCurrentDate() const { return FUseToday; }
    void SetUseCurrentDate(bool value);
    bool ReadOnly() const { return FIsReadOnly; }
    void SetReadOnly(bool value) { FIsReadOnly = value; }

    void PrevMonth();
    void NextMonth();

    virtual int DaysInMonth(int year, int month) const;
    virtual int DaysInShownMonth() const;
    virtual bool YearIsLeap(int year) const;
    virtual void RecalcLayout();

    QString CellText(int col, int row) const override;
    virtual int CellDay(int col, int row) const;
    // The ISO 8601 week of week row 1 ... 6: the week of the row's Monday, whichever day the
    // row starts on; 0 for a row that shows no day of the month.
    int RowWeekNumber(int row) const;
    // A day cell is named by its full date and described by its mark; empty cells cannot
    // take the cursor.
    QString CellAccessibleName(int col, int row) const override;
    QString CellAccessibleDescription(int col, int row) const override;
    bool CellFocusable(int col, int row) const override;

    TOnCellColor OnCellColor;
    TOnCellMark OnCellMark;
    TOnCellSubscribed OnCellSubscribed;

signals:
    // After every change of the selected date or of the first day of the week.
    void OnChange(QObject* sender);

protected:
    void StepMonth(int delta);
    virtual void NotifyChange();
    void DayClick();

    void DrawCell(int col, int row, const QRect& rect, TGridDrawState state) override;
    bool SelectCell(int col, int row) override;
    void Click() override;
    void SizeChanged(int clientWidth, int clientHeight) override;

    TDateTime FSelectedDate = 0;
    int FFirstCellDay = 1; // the day number column 0 of week row 1 stands for, -5 to 1
    bool FIsReadOnly = false;
    TDayOfWeek FWeekStart = 0;
    bool FInLayout = false;
    bool FUseToday = false;

private:
    int DayNumber(int col, int row) const;
    int SubscribedCount(int day) const;
};

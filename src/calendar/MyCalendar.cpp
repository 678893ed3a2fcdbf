/*
 * Lays out one month as a grid and keeps the selected date, the cursor and the day numbers in
 * step. The date setters change FSelectedDate and then call RecalcLayout, which derives
 * FFirstCellDay; cell texts, names, week numbers and clicks all come from that one offset.
 * Colours, marks and counts of subscribed events come from optional callbacks, asked day by day. A
 * new date must be followed by RecalcLayout before cells are read, or the old month's offset is
 * applied to the new month.
 */
#include "MyCalendar.h"

#include "Canvas.h"
#include "DateText.h"
#include "Exceptions.h"

#include <QCoreApplication>
#include <QDate>
#include <QPainter>
#include <QPolygon>
#include <QRect>
#include <QScopedValueRollback>
#include <QStringList>

#include <algorithm>
#include <cmath>

TMyCalendar::TMyCalendar(QWidget* parent) : TCustomGrid(parent)
{
    FUseToday = true;
    SetFixedCols(0);
    SetFixedRows(1);
    SetColCount(7);
    // A header and six weeks: at the lowest offset, -5, day 31 is the 37th cell, which falls in
    // the sixth week.
    SetRowCount(7);
    SetDrawFocusSelected(true);
    FSelectedDate = Date();
    // Virtual calls from here reach this class's rules; a descendant with its own rules
    // re-lays out from its constructor.
    RecalcLayout();
}

int TMyCalendar::GetDatePart(int index) const
{
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    DecodeDate(FSelectedDate, year, month, day);
    switch (index) {
    case 1:
        return year;
    case 2:
        return month;
    case 3:
        return day;
    default:
        return -1;
    }
}

void TMyCalendar::SetDatePart(int index, int value)
{
    if (value < 1)
        return;
    std::uint16_t y = 0;
    std::uint16_t m = 0;
    std::uint16_t d = 0;
    DecodeDate(FSelectedDate, y, m, d);
    int year = y;
    int month = m;
    int day = d;
    switch (index) {
    case 1:
        if (value == year)
            return;
        year = value;
        break;
    case 2:
        if (value > 12 || value == month)
            return;
        month = value;
        break;
    case 3:
        if (value > DaysInShownMonth() || value == day)
            return;
        day = value;
        break;
    default:
        return;
    }
    // The day is kept as it is: a day the new month lacks is an encode error.
    FSelectedDate = EncodeDate(year, month, day);
    // Reached only when the encode succeeds: asking for month 2 on 31 January throws above and
    // leaves both the date and this flag as they were.
    FUseToday = false;
    RecalcLayout();
    NotifyChange();
}

void TMyCalendar::SetSelectedDate(TDateTime value)
{
    // Whole days of years 1 to 9999 only; anything else would decode to a wrapped year.
    if (!std::isfinite(value) || value < EncodeDate(1, 1, 1) ||
        value >= EncodeDate(9999, 12, 31) + 1)
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    // Drops the time of day. The upper bound above is one day past 31 December 9999, so that times
    // within that last day pass too.
    FSelectedDate = std::floor(value);
    RecalcLayout();
    NotifyChange();
}

void TMyCalendar::SetStartOfWeek(TDayOfWeek value)
{
    if (value > 6 || value == FWeekStart)
        return;
    FWeekStart = value;
    RecalcLayout();
}

void TMyCalendar::SetUseCurrentDate(bool value)
{
    if (value == FUseToday)
        return;
    FUseToday = value;
    if (value) {
        FSelectedDate = Date();
        RecalcLayout();
    }
}

void TMyCalendar::PrevMonth()
{
    StepMonth(-1);
}

void TMyCalendar::NextMonth()
{
    StepMonth(1);
}

void TMyCalendar::StepMonth(int delta)
{
    std::uint16_t y = 0;
    std::uint16_t m = 0;
    std::uint16_t d = 0;
    DecodeDate(FSelectedDate, y, m, d);
    const int wanted = d;
    // One day beyond the month's edge lies in the neighbouring month, across a year's end as well:
    // 31 December plus one day is 1 January.
    const int edgeDay = delta > 0 ? DaysInMonth(y, m) : 1;
    const TDateTime beside = IncDay(EncodeDate(y, m, edgeDay), delta);
    // Outside years 1 to 9999 the encode below fails, as it should.
    DecodeDate(beside, y, m, d);
    const int length = DaysInMonth(y, m);
    // 31 January steps to 28 February, or 29 in a leap year. The shortened day is then the
    // selected one, so the next step gives 28 March, not 31.
    SetSelectedDate(EncodeDate(y, m, std::min(wanted, length)));
}

int TMyCalendar::DaysInMonth(int year, int month) const
{
    if (month < 1 || month > 12)
        return 0;
    // February asks YearIsLeap, so that a descendant's leap rule counts.
    if (month == 2)
        return YearIsLeap(year) ? 29 : 28;
    return DaysInAMonth(year, month);
}

int TMyCalendar::DaysInShownMonth() const
{
    return DaysInMonth(Year(), Month());
}

bool TMyCalendar::YearIsLeap(int year) const
{
    return IsLeapYear(year);
}

void TMyCalendar::RecalcLayout()
{
    // Cleared again however the layout ends, a failing month-length rule included.
    const QScopedValueRollback inLayout(FInLayout, true);

    std::uint16_t y = 0;
    std::uint16_t m = 0;
    std::uint16_t d = 0;
    DecodeDate(FSelectedDate, y, m, d);
    const int firstWeekday = DayOfWeek(EncodeDate(y, m, 1)); // 1 = Sunday
    // w is one more than the column of day 1, with 0 standing for the last column. In weeks from
    // Monday (1), a month beginning on a Wednesday (4) gives w = 3 and FFirstCellDay = -1, so
    // columns 0, 1 and 2 stand for -1, 0 and 1.
    const int w = (firstWeekday - FWeekStart + 7) % 7;
    FFirstCellDay = w == 0 ? -5 : 2 - w;
    // The cell's index from the start of week row 1. With an offset of -1, day 15 gives k = 16:
    // column 2, week row 3, the added 1 stepping over the header.
    const int k = d - FFirstCellDay;
    MoveCursor(k % 7, k / 7 + 1);
    InvalidateGrid();
}

void TMyCalendar::NotifyChange()
{
    emit OnChange(this);
}

// Returns 0 for a cell before day 1 or past the month's end, so callers must test for a number
// above 0 before encoding a date from it.
int TMyCalendar::DayNumber(int col, int row) const
{
    const int n = FFirstCellDay + col + 7 * (row - 1);
    return n < 1 || n > DaysInShownMonth() ? 0 : n;
}

QString TMyCalendar::CellText(int col, int row) const
{
    if (row == 0) {
        const int day = (FWeekStart + col) % 7; // 0 = Sunday; DayLabel counts Sunday as 7
        return DayLabel(day == 0 ? 7 : day);
    }
    const int n = DayNumber(col, row);
    return n == 0 ? QString() : QString::number(n);
}

int TMyCalendar::CellDay(int col, int row) const
{
    return row == 0 ? 0 : DayNumber(col, row);
}

int TMyCalendar::RowWeekNumber(int row) const
{
    bool shown = false;
    // A row outside 1 to 6 never enters the loop and so counts as showing nothing.
    for (int col = 0; col < 7 && row >= 1 && row <= 6; ++col)
        shown = shown || DayNumber(col, row) > 0;
    if (!shown)
        return 0;
    // Monday is column 1 in weeks from Sunday (0) and column 2 in weeks from Saturday (6).
    const int mondayCol = (1 - FWeekStart + 7) % 7;
    // Counted as a day of this month: -1 means two days before the 1st, which is what the addDays
    // below makes of it.
    const int monday = FFirstCellDay + mondayCol + 7 * (row - 1); // may lie outside the month
    // QDate reaches past years 1 to 9999, where a row's Monday may fall.
    return QDate(Year(), Month(), 1).addDays(monday - 1).weekNumber();
}

QString TMyCalendar::CellAccessibleName(int col, int row) const
{
    const int day = CellDay(col, row);
    return day > 0 ? LongDateText(EncodeDate(Year(), Month(), day)) : CellText(col, row);
}

QString TMyCalendar::CellAccessibleDescription(int col, int row) const
{
    const int day = CellDay(col, row);
    if (day == 0)
        return {};
    QStringList parts;
    if (OnCellMark) {
        // The callback takes a mutable sender, hence the cast in this const method.
        const QString mark = DayMarkDescription(
            OnCellMark(const_cast<TMyCalendar*>(this), EncodeDate(Year(), Month(), day)));
        if (!mark.isEmpty())
            parts << mark;
    }
    // Added whether or not the day has a mark, so a day with both reads "has events, 2 subscribed
    // events".
    if (const int subscribed = SubscribedCount(day); subscribed > 0)
        parts << (subscribed == 1
                      ? QCoreApplication::translate("TMyCalendar", "1 subscribed event")
                      : QCoreApplication::translate("TMyCalendar", "%1 subscribed events")
                            .arg(subscribed));
    return parts.join(QStringLiteral(", "));
}

int TMyCalendar::SubscribedCount(int day) const
{
    if (!OnCellSubscribed)
        return 0;
    return OnCellSubscribed(const_cast<TMyCalendar*>(this), EncodeDate(Year(), Month(), day));
}

bool TMyCalendar::CellFocusable(int col, int row) const
{
    return CellDay(col, row) > 0;
}

void TMyCalendar::DrawCell(int col, int row, const QRect& rect, TGridDrawState /*state*/)
{
    TCanvas& canvas = Canvas();
    const QString text = CellText(col, row);
    const int day = CellDay(col, row);
    // The selected day is left out and keeps the colours already on the canvas, whatever its mark.
    if (day > 0 && day != Day() && OnCellColor) {
        // Kept for the comparison below: when the handler leaves the colour alone, the text colour
        // stays too.
        const TColor given = canvas.BrushColor();
        TColor color = given;
        OnCellColor(this, EncodeDate(Year(), Month(), day), color);
        canvas.SetBrushColor(color);
        // The desktop's text colour suits its own backgrounds, not ours: a light text on
        // aqua under a dark palette is all but invisible.
        if (color != given)
            canvas.SetFontColor(ContrastingTextColor(color, canvas.Palette()));
    }
    const int x = rect.left() + (rect.width() - canvas.TextWidth(text)) / 2;
    const int y = rect.top() + (rect.height() - canvas.TextHeight(text)) / 2;
    canvas.TextRect(rect, x, y, text);
    if (day > 0 && SubscribedCount(day) > 0) {
        // In the text's colour, which reads on every background the cell may have.
        const int size = std::max(3, rect.height() / 3);
        // The legs run left and down from this corner: 10 pixels in a cell 30 high, and 3 in any
        // cell lower than 12.
        const QPoint corner = rect.topRight();
        const QPolygon triangle{corner, corner - QPoint(size, 0), corner + QPoint(0, size)};
        QPainter& painter = canvas.Painter();
        // The painter belongs to the canvas, so its pen and brush are put back for whatever is
        // drawn next.
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(ColorToQColor(canvas.FontColor(), canvas.Palette()));
        painter.drawPolygon(triangle);
        painter.restore();
    }
}

bool TMyCalendar::SelectCell(int col, int row)
{
    // Read-only stops the cursor from being moved by hand, while FInLayout still lets RecalcLayout
    // put it on the selected day.
    if (FIsReadOnly && !FInLayout)
        return false;
    if (CellText(col, row).isEmpty())
        return false;
    return TCustomGrid::SelectCell(col, row);
}

void TMyCalendar::Click()
{
    DayClick();
}

void TMyCalendar::DayClick()
{
    TCustomGrid::Click();
    const QString text = CellText(Col(), Row());
    // A text that is no number converts to 0, which SetDatePart ignores, as it does the day
    // already selected; neither notifies.
    if (!text.isEmpty())
        SetDay(text.toInt());
}

void TMyCalendar::SizeChanged(int clientWidth, int clientHeight)
{
    // The size arrives as unsigned 16-bit values.
    const int w = std::clamp(clientWidth, 0, 0xFFFF);
    const int h = std::clamp(clientHeight, 0, 0xFFFF);
    const int g = GridLineWidth();
    // Seven cells have six lines between them: 710 pixels with 1-pixel lines give 704 / 7 = 100,
    // and the 4 pixels left over belong to no cell.
    SetDefaultColWidth((w - 6 * g) / 7);
    SetDefaultRowHeight((h - 6 * g) / 7);
}

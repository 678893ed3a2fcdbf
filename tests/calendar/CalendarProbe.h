#pragma once

#include "DateTime.h"
#include "MyCalendar.h"

// Opens the calendar's layout state to the tests.
class TProbeCalendar : public TMyCalendar
{
public:
    using TMyCalendar::TMyCalendar;
    int FirstCellDay() const { return FFirstCellDay; }
    bool InLayout() const { return FInLayout; }
    using TMyCalendar::NotifyChange;
    using TMyCalendar::StepMonth;
};

// The cell a day of the shown month stands in, from the column of the 1st.
struct TCellPos
{
    int col;
    int row;
};

inline TCellPos DayCell(int firstColumn, int day)
{
    const int k = firstColumn + day - 1;
    return {k % 7, k / 7 + 1};
}

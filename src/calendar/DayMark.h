#pragma once

#include "Colors.h"
#include "EventKind.h"

#include <QString>

// What sets a day cell apart from a plain day. The owner decides the mark of a date; the
// cell's colour and what a screen reader hears of it both follow from that one answer.
enum class TDayMark
{
    None,   // a plain day
    Today,  // today's date, whatever its events
    Dated,  // the day's first event is dated
    Yearly, // the day's first event is yearly
};

// The mark of a day other than today, by the kind of its events.
TDayMark DayMarkOfKind(TEventKind kind);
// The background for a marked day; a plain day keeps the colour it had.
TColor DayMarkColor(TDayMark mark, TColor plain);
// "today", "has events", "yearly event", or empty for a plain day.
QString DayMarkDescription(TDayMark mark);

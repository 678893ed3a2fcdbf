#pragma once

#include "DateTime.h"

#include <QString>

class QLocale;

// Dates as the user reads them, in the default locale's language (the user's, unless a test
// sets another). English and C keep the program's own English forms below; another language
// takes its own long date, month and day names from Qt's locale data.

// Whether the locale keeps the English forms.
bool EnglishDates(const QLocale& locale);
// "Thursday 17 December 2026": the date as a screen reader should say it.
QString LongDateText(TDateTime date);
// "Thursday, 17 December 2026": the tray's first line.
QString TipDateText(TDateTime date);
// "December 2026".
QString MonthYearText(int year, int month);
// 1 = January ... 12 = December: "December", the name standing alone; empty outside that range.
QString MonthName(int month);
// 1 = Monday ... 7 = Sunday (Qt's count): "mo", the grid's label of the day.
QString DayLabel(int dayOfWeek);

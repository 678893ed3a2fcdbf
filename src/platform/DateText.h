#pragma once

#include "DateTime.h"

#include <QString>

// English names whatever the locale, as every other text of the window is English.

// 1 = Sunday ... 7 = Saturday, as DayOfWeek counts; empty outside that range.
QString LongDayName(int dayOfWeek);
// 1 = January ... 12 = December; empty outside that range.
QString LongMonthName(int month);
// "Thursday 17 December 2026": the date as a screen reader should say it.
QString LongDateText(TDateTime date);
// "December 2026".
QString MonthYearText(int year, int month);

#pragma once

#include "DateTime.h"

#include <QString>
#include <QStringList>

#include <optional>

class QLocale;

// The calendar's settings, in the settings file of the reminders
// (TWindowReminders::SettingsFileName), kept by hand as well:
//   [calendar]
//   first-day-of-week=monday   ; monday ... sunday; without it, the locale's
//   week-numbers=false         ; the ISO 8601 week numbers left of the grid
struct TCalendarSettings
{
    TDayOfWeek FirstDay = 1; // 0 = Sunday ... 6 = Saturday, as the grid counts
    bool WeekNumbers = false;
    // What could not be used, one sentence each, for standard error.
    QStringList Problems;
};

// A hand-edited yes or no of the settings file; nullopt for anything else.
std::optional<bool> ParseSwitch(const QString& text);

// The first day of the week where the user set none: the locale's (Monday under C).
TDayOfWeek LocaleFirstDay(const QLocale& locale);

TCalendarSettings ReadCalendarSettings(const QString& fileName, const QLocale& locale);

// Keeps the week numbers' switch; false when the file could not take it.
bool SaveWeekNumbers(const QString& fileName, bool on);

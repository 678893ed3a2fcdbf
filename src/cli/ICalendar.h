#pragma once

#include "ICalendarReader.h"

#include <QByteArray>

class TEvents;

// The diary as iCalendar (RFC 5545), through libical.

// Every event of the store as an all-day VEVENT; a yearly one with RRULE:FREQ=YEARLY. The
// summary is the text without a yearly event's "*". The UID is made from the line, so the
// same line keeps it across exports.
QByteArray ExportICalendar(const TEvents& events);

struct TImportCount
{
    int Added = 0;      // new lines in the store
    int Events = 0;     // events read from the file
    int Simplified = 0; // timed, or repeating by another rule than every year
    int Skipped = 0;    // without a date or a text
};

// What one file may hold: the guard the feeds use too.
using TImportLimits = TICalendarLimits;

// Adds the file's events to the store: all-day events at their date, a timed one at its
// local date (its zone read as the feeds read it), a yearly rule as a yearly event, anything
// else at its first date. Throws Exception when the data is no
// iCalendar at all, or goes past the limits (and then adds nothing).
TImportCount ImportICalendar(const QByteArray& data, TEvents& events,
                             const TImportLimits& limits = {});

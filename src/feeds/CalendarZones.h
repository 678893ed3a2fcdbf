#pragma once

#include <QByteArray>
#include <QHash>
#include <QTimeZone>

#include <libical/ical.h>

// The times of one calendar file on the local clock (QTimeZone::systemTimeZone()).

// A moment as seconds from 1970-01-01 00:00.
struct TLocalMoment
{
    qint64 Local = 0;    // on the local clock
    qint64 Utc = 0;      // in UTC; for a date or a floating time, the same as Local
    bool AllDay = false; // a DATE value: a day, not a moment, in no zone
};

// The zone a time is written in.
struct TZone
{
    enum TKind
    {
        Floating,
        Utc,
        Qt,
        Libical
    } Kind = Floating;
    QTimeZone QtZone;
    icaltimezone* IcalZone = nullptr;
};

// Resolves the zones of one VCALENDAR: a TZID names the file's VTIMEZONE, else an IANA zone,
// else a Windows zone (as Outlook writes them); a time of no zone (or of a zone not found) is
// read in the calendar's X-WR-TIMEZONE, else as local time.
class TCalendarZones
{
public:
    // The calendar may be null (an event alone). A VTIMEZONE whose rules would cost libical
    // more than a real zone's (any rule but a plain yearly one) is removed from it first.
    explicit TCalendarZones(icalcomponent* calendar);

    // The zone of a DATE-TIME value of the property (DTSTART, DTEND, EXDATE...).
    TZone ZoneOf(icalproperty* property, const icaltimetype& value);

    // A wall time of that zone on the local clock; false when it is no real date and time,
    // or falls outside the years 1 to 9999 here.
    bool Moment(const icaltimetype& wall, const TZone& zone, TLocalMoment& moment);

    // A moment in UTC as the zone's wall time (a recurrence's UNTIL in its start's zone).
    icaltimetype WallTime(qint64 utc, const TZone& zone);

    qint64 LocalFromUtc(qint64 utc) const;

private:
    TZone Named(const QByteArray& name);

    icalcomponent* FCalendar;
    QTimeZone FSystem;
    TZone FFloating;
    QHash<QByteArray, TZone> FNamed;
};

// Seconds of a wall time from 1970-01-01 00:00 of its own clock; false when it is no real
// date (years 1 to 9999) and time of day.
bool WallSeconds(const icaltimetype& time, qint64& seconds);

// A count of seconds from 1970-01-01 00:00 as a date and time of no zone, held to the years
// 1 to 9999.
icaltimetype TimeOfSeconds(qint64 seconds);

// The day (TDateTime) of a count of seconds from 1970-01-01 00:00.
double DayOfSeconds(qint64 seconds);

/*
 * Converts iCalendar times to seconds since 1970, both in UTC and on the system's clock, and
 * converts UTC seconds back to the wall time of a zone. The constructor drops zones too costly to
 * expand and then settles the calendar's default zone, FFloating, so later lookups rest on both
 * steps. ZoneOf picks the zone for a property's value and goes through Named, which caches by
 * name, when there is a TZID. Moment then applies that zone, and WallTime goes the other way. Both
 * work through whole-second counts, where a day is the floor of seconds over 86400.
 */
#include "CalendarZones.h"

#include "DateTime.h"

#include <QDateTime>

#include <cmath>

namespace {

constexpr qint64 kDay = 86400;
// 1970-01-01 as a day number (TDateTime).
constexpr qint64 kUnixDay = 25569;

// Rounds down where C++ division rounds toward zero, so times before 1970 fall on the right day:
// -1 over 86400 gives 0 less 1, which is -1. b must not be 0.
qint64 FloorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

bool IsPlainYearly(const icalrecurrencetype& rule)
{
    // libical ends a by-list with ICAL_RECURRENCE_ARRAY_MAX unless the list is full, so the size
    // check has to come before the read.
    auto count = [](const short* by, int size) {
        int n = 0;
        while (n < size && by[n] != ICAL_RECURRENCE_ARRAY_MAX)
            ++n;
        return n;
    };
    // Up to seven month days are let through because a rule such as "the second Sunday" may be
    // written as Sunday with month days 8 to 14, which still gives one change a year.
    return rule.freq == ICAL_YEARLY_RECURRENCE && rule.interval <= 1 &&
           count(rule.by_second, ICAL_BY_SECOND_SIZE) == 0 &&
           count(rule.by_minute, ICAL_BY_MINUTE_SIZE) == 0 &&
           count(rule.by_hour, ICAL_BY_HOUR_SIZE) == 0 &&
           count(rule.by_year_day, ICAL_BY_YEARDAY_SIZE) == 0 &&
           count(rule.by_week_no, ICAL_BY_WEEKNO_SIZE) == 0 &&
           count(rule.by_set_pos, ICAL_BY_SETPOS_SIZE) == 0 &&
           count(rule.by_month, ICAL_BY_MONTH_SIZE) <= 1 &&
           count(rule.by_day, ICAL_BY_DAY_SIZE) <= 1 &&
           count(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE) <= 7;
}

// libical expands a VTIMEZONE's rules from their start to its last year of cover: a zone
// of other rules (every second, many days a year) or of thousands of parts would cost it
// minutes. Real zones change a few times a year by plain yearly rules.
bool IsPlausibleZone(icalcomponent* zone)
{
    int parts = 0;
    for (icalcomponent* part = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT); part;
         part = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
        // The 1000th part still passes; the 1001st rejects the zone without looking further.
        if (++parts > 1000)
            return false;
        for (icalproperty* p = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY)) {
            if (!IsPlainYearly(icalproperty_get_rrule(p)))
                return false;
        }
    }
    return true;
}

QTimeZone QtZoneNamed(const QByteArray& name)
{
    if (name.isEmpty())
        return {};
    if (QTimeZone::isTimeZoneIdAvailable(name))
        return QTimeZone(name);
    const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(name);
    if (!iana.isEmpty())
        return QTimeZone(iana);
    // A globally unique TZID ("/example.org/Tzfile/Europe/Berlin") ends with the zone's name.
    if (name.startsWith('/')) {
        // Tries the longest tail first, so a name of three parts is matched whole. A tail without
        // a slash is not accepted, so a last word alone never picks a zone.
        for (qsizetype slash = name.indexOf('/', 1); slash > 0;
             slash = name.indexOf('/', slash + 1)) {
            const QByteArray tail = name.mid(slash + 1);
            if (tail.contains('/') && QTimeZone::isTimeZoneIdAvailable(tail))
                return QTimeZone(tail);
        }
    }
    return {};
}

} // namespace

// Counts the wall time as if it were UTC: 1970-01-02 01:00 gives 86400 + 3600 = 90000. A date
// gives its midnight. On false, seconds may already hold that midnight, so callers must not use
// it.
bool WallSeconds(const icaltimetype& time, qint64& seconds)
{
    TDateTime day;
    if (!TryEncodeDate(time.year, time.month, time.day, day))
        return false;
    seconds = (qint64(day) - kUnixDay) * kDay;
    if (time.is_date)
        return true;
    if (time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 || time.second < 0 ||
        time.second > 60)
        return false;
    // A leap second, 60, is accepted but counted as 59, which keeps it within its own minute and
    // day.
    seconds += time.hour * 3600 + time.minute * 60 + qMin(time.second, 59);
    return true;
}

double DayOfSeconds(qint64 seconds)
{
    return double(FloorDiv(seconds, kDay) + kUnixDay);
}

TCalendarZones::TCalendarZones(icalcomponent* calendar)
    : FCalendar(calendar), FSystem(QTimeZone::systemTimeZone())
{
    if (!FCalendar)
        return;
    // Gathered first and removed afterwards, because removing a component during the walk would
    // upset the calendar's own iterator.
    QList<icalcomponent*> implausible;
    for (icalcomponent* zone =
             icalcomponent_get_first_component(FCalendar, ICAL_VTIMEZONE_COMPONENT);
         zone; zone = icalcomponent_get_next_component(FCalendar, ICAL_VTIMEZONE_COMPONENT)) {
        if (!IsPlausibleZone(zone))
            implausible.append(zone);
    }
    for (icalcomponent* zone : implausible) {
        icalcomponent_remove_component(FCalendar, zone);
        // Removal only detaches the component, so it has to be freed here.
        icalcomponent_free(zone);
    }
    for (icalproperty* p = icalcomponent_get_first_property(FCalendar, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(FCalendar, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(p);
        const char* value = icalproperty_get_x(p);
        if (name && value && qstricmp(name, "X-WR-TIMEZONE") == 0) {
            // The first such property decides. FFloating is still at its default here, so an
            // unknown name leaves it unchanged.
            FFloating = Named(QByteArray(value).trimmed());
            break;
        }
    }
}

// The calendar's own VTIMEZONE wins over a Qt zone of the same name, and an unknown name takes
// FFloating. Misses are cached too. IcalZone points into the calendar, so a zone of that kind must
// not outlive it.
TZone TCalendarZones::Named(const QByteArray& name)
{
    const auto known = FNamed.constFind(name);
    if (known != FNamed.constEnd())
        return *known;
    TZone zone;
    icaltimezone* own =
        FCalendar ? icalcomponent_get_timezone(FCalendar, name.constData()) : nullptr;
    if (own) {
        zone.Kind = TZone::Libical;
        zone.IcalZone = own;
    } else if (const QTimeZone qt = QtZoneNamed(name); qt.isValid()) {
        zone.Kind = TZone::Qt;
        zone.QtZone = qt;
    } else {
        zone = FFloating;
    }
    FNamed.insert(name, zone);
    return zone;
}

TZone TCalendarZones::ZoneOf(icalproperty* property, const icaltimetype& value)
{
    if (icaltime_is_utc(value))
        return {TZone::Utc, {}, nullptr};
    if (value.is_date)
        return {};
    icalparameter* tzid =
        property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
    const char* name = tzid ? icalparameter_get_tzid(tzid) : nullptr;
    if (!name)
        return FFloating;
    return Named(QByteArray(name));
}

qint64 TCalendarZones::LocalFromUtc(qint64 utc) const
{
    // The offset is looked up at this very instant, so summer and winter times each get their own.
    return utc + FSystem.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utc, QTimeZone::utc()));
}

bool TCalendarZones::Moment(const icaltimetype& wall, const TZone& zone, TLocalMoment& moment)
{
    qint64 seconds = 0;
    if (!WallSeconds(wall, seconds))
        return false;
    moment.AllDay = wall.is_date;
    if (wall.is_date) {
        // Dates and floating times belong to no zone: both fields get the plain wall seconds, and
        // Utc is then no real instant.
        moment.Local = moment.Utc = seconds;
        return true;
    }
    switch (zone.Kind) {
    case TZone::Floating:
        moment.Local = moment.Utc = seconds;
        return true;
    case TZone::Utc:
        moment.Utc = seconds;
        break;
    case TZone::Qt: {
        const QDateTime at(QDate(wall.year, wall.month, wall.day),
                           QTime(wall.hour, wall.minute, qMin(wall.second, 59)), zone.QtZone);
        if (!at.isValid())
            return false;
        moment.Utc = at.toSecsSinceEpoch();
        break;
    }
    case TZone::Libical: {
        icaltimetype utc = wall;
        utc.zone = nullptr;
        utc.second = qMin(utc.second, 59);
        icaltimezone_convert_time(&utc, zone.IcalZone, icaltimezone_get_utc_timezone());
        // The conversion may leave the years 1 to 9999.
        TDateTime day;
        if (!TryEncodeDate(utc.year, utc.month, utc.day, day))
            return false;
        moment.Utc =
            (qint64(day) - kUnixDay) * kDay + utc.hour * 3600 + utc.minute * 60 + utc.second;
        break;
    }
    }
    moment.Local = LocalFromUtc(moment.Utc);
    // The shift to local time can cross the last year: 9999-12-31 23:30 UTC is already in year
    // 10000 one hour east.
    const double day = DayOfSeconds(moment.Local);
    return day >= EncodeDate(1, 1, 1) && day <= EncodeDate(9999, 12, 31);
}

icaltimetype TCalendarZones::WallTime(qint64 utc, const TZone& zone)
{
    qint64 wall = utc;
    switch (zone.Kind) {
    case TZone::Utc:
        break;
    case TZone::Floating:
        wall = LocalFromUtc(utc);
        break;
    case TZone::Qt:
        wall =
            utc + zone.QtZone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utc, QTimeZone::utc()));
        break;
    case TZone::Libical: {
        icaltimetype at = TimeOfSeconds(utc);
        // The offset is asked for by UTC time, which stays unambiguous when clocks go back and a
        // wall hour occurs twice.
        at.zone = icaltimezone_get_utc_timezone();
        int daylight = 0;
        wall += icaltimezone_get_utc_offset_of_utc_time(zone.IcalZone, &at, &daylight);
        break;
    }
    }
    return TimeOfSeconds(wall);
}

icaltimetype TimeOfSeconds(qint64 seconds)
{
    const qint64 first = (qint64(EncodeDate(1, 1, 1)) - kUnixDay) * kDay;
    // The last second of 9999-12-31: the start of the day after, less one. Seconds outside the
    // range are clamped, not refused.
    const qint64 last = (qint64(EncodeDate(9999, 12, 31)) - kUnixDay + 1) * kDay - 1;
    seconds = qBound(first, seconds, last);
    const qint64 days = FloorDiv(seconds, kDay);
    std::uint16_t y, m, d;
    DecodeDate(TDateTime(days + kUnixDay), y, m, d);
    icaltimetype result = icaltime_null_time();
    result.year = y;
    result.month = m;
    result.day = d;
    // As days was rounded down, rest lies in 0 to 86399 even before 1970: -1 gives day -1 and rest
    // 86399, which is 23:59:59.
    const qint64 rest = seconds - days * kDay;
    result.hour = int(rest / 3600);
    result.minute = int(rest / 60 % 60);
    result.second = int(rest % 60);
    return result;
}

/*
 * Turns the bytes of an iCalendar feed into a sorted list of day entries. ParsedFeed checks and
 * parses the data, CalendarEvents groups the events by calendar so that each group gets its own
 * zones, and one TExpansion takes the groups in turn, with one list and one deadline for them all,
 * until Take sorts the result. Within a calendar the changed occurrences must be handled before
 * the series they belong to, because they add to what a series leaves out. The component pointers
 * are borrowed from the parsed tree, which has to outlive the expansion.
 */
#include "FeedEvents.h"

#include "CalendarZones.h"
#include "Exceptions.h"
#include "ICalendarReader.h"
#include "Translations.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QSet>

#include <memory>

#include <algorithm>

namespace {

constexpr qint64 kDay = 86400;

QString SizeText(qsizetype bytes)
{
    // A whole number of MiB is shown as such: 52428800 gives 50 MiB, while 1000 stays 1000 bytes.
    return bytes % (1 << 20) == 0 ? TranslatedText("Feeds", "%1 MiB").arg(bytes >> 20)
                                  : TranslatedText("Feeds", "%1 bytes").arg(bytes);
}

// The feed's tree, refused whole when it passes a limit.
TComponent ParsedFeed(const QByteArray& ics, const TFeedLimits& limits)
{
    if (ics.size() > limits.Bytes)
        throw Exception(
            TranslatedText("Feeds", "the calendar is larger than %1").arg(SizeText(limits.Bytes)));
    TICalendarLimits parse;
    parse.Nesting = limits.Nesting;
    parse.PropertyBytes = limits.PropertyBytes;
    TComponent root = ParseICalendar(ics, parse);
    // A null tree counts as no component and is refused below with the other kinds. XROOT is the
    // node libical puts around several top-level components.
    const icalcomponent_kind kind = root ? icalcomponent_isa(root.get()) : ICAL_NO_COMPONENT;
    if (kind != ICAL_VCALENDAR_COMPONENT && kind != ICAL_XROOT_COMPONENT &&
        kind != ICAL_VEVENT_COMPONENT)
        throw Exception(TranslatedText("Feeds", "the data is no iCalendar calendar"));
    return root;
}

// Borrowed pointers into the parsed tree; nothing here is freed.
struct TCalendarEvents
{
    icalcomponent* Calendar = nullptr; // null for an event alone
    QList<icalcomponent*> Events;
};

// The VEVENTs of each calendar in the tree: a calendar, several, or an event alone.
QList<TCalendarEvents> CalendarEvents(icalcomponent* root, const TFeedLimits& limits)
{
    QList<TCalendarEvents> result;
    // Counted over all calendars, so splitting a feed into many VCALENDARs does not raise the
    // limit.
    qsizetype count = 0;
    auto take = [&](icalcomponent* calendar) {
        TCalendarEvents events{calendar, {}};
        // libical keeps the position of a first/next walk in the component itself, so the body
        // must not start another such walk on the same calendar.
        for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
             e; e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            if (++count > limits.Events)
                throw Exception(TranslatedText("Feeds", "the calendar holds more than %1 events")
                                    .arg(limits.Events));
            events.Events.append(e);
        }
        result.append(events);
    };
    switch (icalcomponent_isa(root)) {
    case ICAL_VEVENT_COMPONENT:
        result.append({nullptr, {root}});
        break;
    case ICAL_VCALENDAR_COMPONENT:
        take(root);
        break;
    default:
        for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT);
             c; c = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT))
            take(c);
        break;
    }
    return result;
}

QString OneLine(const char* summary)
{
    QByteArray text(summary ? summary : "");
    // Done before the single characters are blanked, so that a CRLF leaves one blank and not two.
    // A null summary ends as empty text, which Series does not list.
    text.replace("\r\n", " ");
    BlankControls(text);
    return QString::fromUtf8(text).trimmed();
}

bool IsCancelled(icalcomponent* event)
{
    return icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED;
}

// Rules libical would follow second by second, or that never match: an instance a minute
// is no calendar's, and libical's search for a day that does not exist has no end in sight.
bool IsFollowed(const icalrecurrencetype& rule)
{
    if (rule.freq != ICAL_DAILY_RECURRENCE && rule.freq != ICAL_WEEKLY_RECURRENCE &&
        rule.freq != ICAL_MONTHLY_RECURRENCE && rule.freq != ICAL_YEARLY_RECURRENCE)
        return false;
    // More than one minute or second in the rule lists hundreds of times a day: libical
    // takes seconds to reach the range through them.
    if (rule.by_second[0] != ICAL_RECURRENCE_ARRAY_MAX &&
        rule.by_second[1] != ICAL_RECURRENCE_ARRAY_MAX)
        return false;
    // The list ends at the MAX marker, so a filled second slot means two minutes or more:
    // BYMINUTE=30 passes, BYMINUTE=0,30 does not.
    if (rule.by_minute[0] != ICAL_RECURRENCE_ARRAY_MAX &&
        rule.by_minute[1] != ICAL_RECURRENCE_ARRAY_MAX)
        return false;
    if (rule.by_month_day[0] == ICAL_RECURRENCE_ARRAY_MAX)
        return true;
    // February has 29 here, so a rule for leap days is followed.
    static constexpr int kLongest[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m) {
        // A rule without BYMONTH applies to each month.
        bool inMonth = rule.by_month[0] == ICAL_RECURRENCE_ARRAY_MAX;
        for (int i = 0; i < ICAL_BY_MONTH_SIZE && rule.by_month[i] != ICAL_RECURRENCE_ARRAY_MAX;
             ++i)
            inMonth = inMonth || rule.by_month[i] == m;
        if (!inMonth)
            continue;
        for (int i = 0;
             i < ICAL_BY_MONTHDAY_SIZE && rule.by_month_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
            // A negative day counts from the month's end and needs as long a month as its positive
            // twin. BYMONTH=2 with BYMONTHDAY=30 fails, since 30 > 29; BYMONTH=4,5 with
            // BYMONTHDAY=31 passes through May. One day that exists is enough.
            const int day = rule.by_month_day[i];
            if (day != 0 && qAbs(day) <= kLongest[m - 1])
                return true;
        }
    }
    return false;
}

// Call Calendar for each calendar, then Take once. The deadline starts running at construction and
// covers them all.
class TExpansion
{
public:
    // 25569 is the TDateTime day of 1970-01-01, so a first of 25570 gives FFrom 86400. The day
    // added to last makes FTo the midnight after it.
    TExpansion(TDateTime first, TDateTime last, const TFeedLimits& limits)
        : FFirst(first), FLast(last), FLimits(limits), FFrom((qint64(first) - 25569) * kDay),
          FTo((qint64(last) - 25569 + 1) * kDay), FDeadline(limits.Milliseconds)
    {
    }

    void Calendar(const TCalendarEvents& calendar);
    std::vector<TFeedEvent> Take();

private:
    // An event with the instances it must leave out. A moment matches whatever zone it was written
    // in; a day takes out each instance that falls on it by the event's own clock.
    struct TSeries
    {
        icalcomponent* Master = nullptr;
        QSet<qint64> Moments; // the UTC seconds of instances not to list
        QSet<qint64> Days;    // the wall days of instances not to list
    };

    // How long each instance lasts: seconds, or days for an all-day event.
    qint64 Duration(icalcomponent* event, const TLocalMoment& start, TCalendarZones& zones);
    void Exclude(TSeries& series, icalproperty* property, const icaltimetype& value,
                 TCalendarZones& zones, bool allDay);
    bool Excluded(const TSeries& series, const TLocalMoment& moment,
                  const icaltimetype& wall) const;
    void Series(TSeries& series, TCalendarZones& zones);
    void List(const QString& text, const TLocalMoment& start, qint64 duration,
              TCalendarZones& zones, int& listed);

    TDateTime FFirst;
    TDateTime FLast;
    // A reference: the caller's limits must outlive this object.
    const TFeedLimits& FLimits;
    qint64 FFrom; // the range on the local clock, seconds, end exclusive
    qint64 FTo;
    QDeadlineTimer FDeadline;
    std::vector<TFeedEvent> FEvents;
};

qint64 TExpansion::Duration(icalcomponent* event, const TLocalMoment& start, TCalendarZones& zones)
{
    // Stands for no usable length. The clamps below turn it, like an end before the start, into
    // one day or into no time at all.
    qint64 length = -1;
    if (icalproperty* end = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        const icaltimetype value = icalproperty_get_dtend(end);
        TLocalMoment moment;
        // An all-day DTEND is the day after the last: 1 May to 3 May gives 172800 / 86400 = 2
        // days. A timed length is taken in UTC, so a clock change between start and end does not
        // alter it.
        if (zones.Moment(value, zones.ZoneOf(end, value), moment))
            length = start.AllDay ? (moment.Local - start.Local) / kDay : moment.Utc - start.Utc;
    } else if (icalproperty* d = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        const int seconds = icaldurationtype_as_int(icalproperty_get_duration(d));
        // Part of a day counts as a whole one: 25 hours are 90000 seconds, and (90000 + 86399) /
        // 86400 gives 2.
        length = start.AllDay ? (seconds + kDay - 1) / kDay : seconds;
    }
    if (start.AllDay)
        return std::clamp<qint64>(length, 1, 3660); // an all-day event is at least its day
    return std::clamp<qint64>(length, 0, 3660 * kDay);
}

// Adds one entry for each day the instance touches within the range. The duration is in days for
// an all-day start and in seconds otherwise, as Duration returns it; listed runs on over all
// instances of one event.
void TExpansion::List(const QString& text, const TLocalMoment& start, qint64 duration,
                      TCalendarZones& zones, int& listed)
{
    const qint64 firstDay = qint64(DayOfSeconds(start.Local));
    qint64 lastDay = firstDay;
    int minute = -1;
    if (start.AllDay) {
        lastDay = firstDay + duration - 1;
    } else {
        // Seconds since that day's midnight, in whole minutes: 09:30 is 34200 / 60 = 570.
        minute = int((start.Local - (firstDay - 25569) * kDay) / 60);
        if (duration > 0) {
            // A floating start has Utc equal to Local and runs on the local clock. Others add the
            // length in UTC and convert the end, so that it is right across a clock change.
            const qint64 end = start.Utc == start.Local ? start.Local + duration
                                                        : zones.LocalFromUtc(start.Utc + duration);
            // The last second counts, not the end: 22:00 plus two hours ends at midnight and stays
            // on its first day. qMax keeps that day even if a clock set back puts the end before
            // it.
            lastDay = qMax(firstDay, qint64(DayOfSeconds(end - 1)));
        }
    }
    for (qint64 day = qMax(firstDay, qint64(FFirst)); day <= qMin(lastDay, qint64(FLast)); ++day) {
        // Passing the event's limit ends its listing quietly, and later calls for it stop here
        // too; passing the feed's limit below throws.
        if (++listed > FLimits.InstancesPerEvent)
            return;
        if (qsizetype(FEvents.size()) >= FLimits.Instances) {
            throw Exception(
                TranslatedText("Feeds", "the calendar lists more than %1 events on these days")
                    .arg(FLimits.Instances));
        }
        // A later day of a timed event shows it as all-day: it started before that day.
        FEvents.push_back({TDateTime(day), day == firstDay ? minute : -1, text});
    }
}

void TExpansion::Exclude(TSeries& series, icalproperty* property, const icaltimetype& value,
                         TCalendarZones& zones, bool allDay)
{
    TLocalMoment moment;
    qint64 wall = 0;
    // A date, or any value for an all-day series, names a day by its written digits, with no zone
    // applied. An EXDATE of 1 May therefore drops a 09:00 instance of that day as well.
    if (value.is_date || allDay) {
        if (WallSeconds(value, wall))
            series.Days.insert(qint64(DayOfSeconds(wall)));
    } else if (zones.Moment(value, zones.ZoneOf(property, value), moment)) {
        series.Moments.insert(moment.Utc);
    }
}

bool TExpansion::Excluded(const TSeries& series, const TLocalMoment& moment,
                          const icaltimetype& wall) const
{
    if (series.Moments.contains(moment.Utc))
        return true;
    qint64 seconds = 0;
    // The wall time is the instance's own, not the local one, because the days were stored from
    // written dates. The empty check spares most series the conversion.
    return !series.Days.isEmpty() && WallSeconds(wall, seconds) &&
           series.Days.contains(qint64(DayOfSeconds(seconds)));
}

// Lists the event's start, then what its rules give, then its RDATEs, each checked against the
// series' exclusions. Exclusions from changed occurrences must be in place before the call; the
// event's own EXDATEs are added here.
void TExpansion::Series(TSeries& series, TCalendarZones& zones)
{
    icalcomponent* event = series.Master;
    const QString text = OneLine(icalcomponent_get_summary(event));
    icalproperty* dtstart = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (text.isEmpty() || !dtstart)
        return;
    icaltimetype start = icalproperty_get_dtstart(dtstart);
    const TZone zone = zones.ZoneOf(dtstart, start);
    TLocalMoment first;
    // With no start that can be placed there is nothing to count a rule from, so the whole event
    // is left out.
    if (!zones.Moment(start, zone, first))
        return;
    const qint64 duration = Duration(event, first, zones);
    const bool allDay = first.AllDay;
    // The position of this walk is kept in the event, so the body must not ask the event for
    // another property by first/next.
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
        Exclude(series, p, icalproperty_get_exdate(p), zones, allDay);

    // The start is listed here and skipped in the rules' loop, so it appears once, whether or not
    // a rule matches it.
    int listed = 0;
    if (!Excluded(series, first, start))
        List(text, first, duration, zones, listed);

    // The rule is followed in the start's own zone, over the range widened by the
    // instance's length and the most two zones' clocks can differ.
    const qint64 slack = 2 * kDay + (allDay ? duration * kDay : duration);
    qint64 startWall = 0;
    WallSeconds(start, startWall);
    icaltimetype from = TimeOfSeconds(FFrom - slack);
    icaltimetype to = TimeOfSeconds(FTo + 2 * kDay);
    from.is_date = to.is_date = start.is_date;
    qint64 toWall = 0;
    WallSeconds(to, toWall);
    // Shared by all rules and RDATEs of the event, so many rules together get no more steps than
    // one.
    int steps = 0;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
        icalrecurrencetype rule = icalproperty_get_rrule(p);
        if (!IsFollowed(rule))
            continue;
        // libical's search for the range's first instance costs up to a second for some
        // rules: a feed of many such is stopped as a whole.
        if (FDeadline.hasExpired()) {
            throw Exception(
                TranslatedText("Feeds",
                               "the calendar's repeating events take more than %1 seconds to read")
                    .arg(FLimits.Milliseconds / 1000.0));
        }
        // With a start in a zone two hours ahead of UTC, an UNTIL of 07:00 UTC becomes 09:00, and
        // the last instance at 09:00 is kept.
        if (!icaltime_is_null_time(rule.until) && icaltime_is_utc(rule.until) &&
            zone.Kind != TZone::Utc && !allDay) {
            // UNTIL in UTC bounds wall times of the start's zone.
            qint64 until = 0;
            if (WallSeconds(rule.until, until))
                rule.until = zones.WallTime(until, zone);
        }
        if (!icaltime_is_null_time(rule.until) && rule.until.is_date && !start.is_date) {
            // A date bounds the whole of its day.
            rule.until.is_date = 0;
            rule.until.hour = 23;
            rule.until.minute = 59;
            rule.until.second = 59;
        }
        // libical's iterator is dear to make (a calendar of ICU's): none for a rule that
        // ends before the range, or an event that starts after it.
        if (qint64 ends = 0;
            startWall > toWall || (rule.count == 0 && !icaltime_is_null_time(rule.until) &&
                                   WallSeconds(rule.until, ends) && ends < FFrom - slack))
            continue;
        // Without COUNT only the part near the range matters: the end is drawn in here and the
        // beginning skipped below. A COUNT has to be counted from the start, so such a rule is
        // left as it is and stops by its count, the steps or the range's end.
        if (rule.count == 0) {
            qint64 until = 0;
            if (icaltime_is_null_time(rule.until) || !WallSeconds(rule.until, until) ||
                until > toWall) {
                rule.until = to;
            }
            // libical compares UNTIL with the instances, so it must be of the same zone and kind
            // as the start.
            rule.until.zone = start.zone;
            rule.until.is_date = start.is_date;
        }
        // Owned, so that a limit's exception while listing does not leak it.
        const std::unique_ptr<icalrecur_iterator, decltype(&icalrecur_iterator_free)> owner(
            icalrecur_iterator_new(rule, start), &icalrecur_iterator_free);
        icalrecur_iterator* iterator = owner.get();
        if (!iterator)
            continue;
        qint64 fromWall = 0;
        // Only a jump forward: when the range begins before the event, the iterator stays at the
        // start.
        if (rule.count == 0 && WallSeconds(from, fromWall) && fromWall > startWall)
            icalrecur_iterator_set_start(iterator, from);
        for (;;) {
            const icaltimetype wall = icalrecur_iterator_next(iterator);
            qint64 seconds = 0;
            // A null time is the rule's own end. Instances come in rising order, so the first one
            // past the range ends the loop; steps count even where the instance is then skipped.
            if (icaltime_is_null_time(wall) || ++steps > FLimits.InstancesPerEvent ||
                !WallSeconds(wall, seconds) || seconds > toWall)
                break;
            TLocalMoment moment;
            // A wall time that cannot be converted loses only that instance, and the rule goes on.
            if (seconds == startWall || !zones.Moment(wall, zone, moment) ||
                Excluded(series, moment, wall))
                continue;
            List(text, moment, duration, zones, listed);
        }
    }
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
        // An RDATE holds a time or a period; a null time tells the second, whose start is then the
        // instance.
        const icaltimetype wall =
            icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
        TLocalMoment moment;
        if (++steps > FLimits.InstancesPerEvent)
            break;
        // An RDATE may carry a zone of its own, unlike a rule's instances. They come in no set
        // order, so one outside the range is left for List to drop and does not end the loop.
        if (!zones.Moment(wall, zones.ZoneOf(p, wall), moment) || Excluded(series, moment, wall))
            continue;
        List(text, moment, duration, zones, listed);
    }
}

// Sorts the events into series, loose ones and changed occurrences, applies the changes, and only
// then lists the series. UIDs are matched within this calendar alone.
void TExpansion::Calendar(const TCalendarEvents& calendar)
{
    TCalendarZones zones(calendar.Calendar);
    QHash<QByteArray, TSeries> series;
    QList<TSeries> loose; // events of no UID, each a series of its own
    QList<icalcomponent*> changed;
    for (icalcomponent* event : calendar.Events) {
        if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
            changed.append(event);
            continue;
        }
        const char* uid = icalcomponent_get_uid(event);
        if (!uid || !*uid) {
            loose.append({event, {}, {}});
            continue;
        }
        TSeries& one = series[QByteArray(uid)];
        // The first event of a UID is the one that changed occurrences refer to.
        if (!one.Master)
            one.Master = event;
        else
            loose.append({event, {}, {}}); // a second event of the same UID: listed as it is
    }
    // A changed occurrence takes the place of the one it names, or cancels it.
    for (icalcomponent* event : changed) {
        const char* uid = icalcomponent_get_uid(event);
        // Looked up with find, because operator[] would add a series with a null Master for the
        // loop below to trip over. A change whose series is absent is still listed by itself.
        const auto master = uid ? series.find(QByteArray(uid)) : series.end();
        if (master != series.end() && master->Master) {
            icalproperty* id = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
            icalproperty* start =
                icalcomponent_get_first_property(master->Master, ICAL_DTSTART_PROPERTY);
            // The series decides how the occurrence is named: for an all-day one even a
            // RECURRENCE-ID with a time is matched by day.
            const bool allDay = start && icalproperty_get_dtstart(start).is_date;
            Exclude(*master, id, icalproperty_get_recurrenceid(id), zones, allDay);
        }
        // The old occurrence is already excluded by now, so a cancelled one needs nothing more.
        if (!IsCancelled(event)) {
            TSeries alone{event, {}, {}};
            // A copy, because removing the rules from the event itself would alter the parsed
            // tree.
            icalcomponent* copy = icalcomponent_new_clone(event);
            // Listed at its own start, once: its master's rules are not its own.
            for (auto kind : {ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY}) {
                // Asks for the first one each time, since removing a property would upset a
                // running walk. Removal only detaches it, hence the free.
                while (icalproperty* p = icalcomponent_get_first_property(copy, kind)) {
                    icalcomponent_remove_property(copy, p);
                    icalproperty_free(p);
                }
            }
            alone.Master = copy;
            Series(alone, zones);
            icalcomponent_free(copy);
        }
    }
    // The hash gives its series in no fixed order; the sort in Take makes up for that.
    for (TSeries& one : series) {
        if (!IsCancelled(one.Master))
            Series(one, zones);
    }
    for (TSeries& one : loose) {
        if (!IsCancelled(one.Master))
            Series(one, zones);
    }
}

std::vector<TFeedEvent> TExpansion::Take()
{
    // All-day entries have minute -1 and so come first on their day. Comparing the text last keeps
    // the order the same from run to run.
    std::sort(FEvents.begin(), FEvents.end(), [](const TFeedEvent& a, const TFeedEvent& b) {
        if (a.Date != b.Date)
            return a.Date < b.Date;
        if (a.Minute != b.Minute)
            return a.Minute < b.Minute;
        return a.Text < b.Text;
    });
    // A member is not moved by a plain return, so without std::move the whole list would be
    // copied. The list is given away, which is why Take comes last.
    return std::move(FEvents);
}

} // namespace

std::vector<TFeedEvent> FeedEventsBetween(const QByteArray& ics, TDateTime first, TDateTime last,
                                          const TFeedLimits& limits)
{
    const TComponent root = ParsedFeed(ics, limits);
    TExpansion expansion(first, last, limits);
    for (const TCalendarEvents& calendar : CalendarEvents(root.get(), limits))
        expansion.Calendar(calendar);
    return expansion.Take();
}

int CountFeedEvents(const QByteArray& ics, const TFeedLimits& limits)
{
    // Nothing is expanded, so of the limits only those on size, parsing and the number of events
    // apply. Cancelled events and those without a summary are counted too.
    const TComponent root = ParsedFeed(ics, limits);
    int count = 0;
    for (const TCalendarEvents& calendar : CalendarEvents(root.get(), limits)) {
        for (icalcomponent* event : calendar.Events) {
            if (!icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY))
                ++count;
        }
    }
    return count;
}

#include "ICalendar.h"

#include "CalendarZones.h"
#include "DayleafVersion.h"
#include "Encoding.h"
#include "EventLine.h"
#include "Events.h"
#include "Exceptions.h"
#include "ICalendarReader.h"
#include "StrUtils.h"

#include <QCryptographicHash>

#include <libical/ical.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

// A diary text in UTF-8, as the export writes it.
QByteArray Utf8Text(QByteArrayView text)
{
    return IsValidUtf8(text) ? text.toByteArray() : DecodeLine(text).toUtf8();
}

// libical folds a line together with its CR LF: where the last piece is 73 octets and holds
// no blank, colon or semicolon, it splits the pair ("...ENT\r", CR LF, " \n"), which reads
// back as a CR at the end of the text. Its folds are undone and made again here: every 75
// octets, never inside a character.
QByteArray Refolded(const QByteArray& text)
{
    constexpr qsizetype kWidth = 75;
    const QByteArray unfolded = QByteArray(text).replace("\r\n ", "");
    QByteArray result;
    result.reserve(unfolded.size() + unfolded.size() / (kWidth - 1) * 3);
    const QByteArrayView all(unfolded);
    for (qsizetype from = 0; from < all.size();) {
        qsizetype stop = all.indexOf("\r\n", from);
        if (stop < 0)
            stop = all.size();
        QByteArrayView line = all.sliced(from, stop - from);
        from = stop + 2;
        for (qsizetype width = kWidth; line.size() > width; width = kWidth - 1) {
            qsizetype cut = width;
            while (cut > 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
                --cut; // a UTF-8 continuation octet stays with the octets before it
            result += line.first(cut);
            result += "\r\n ";
            line = line.sliced(cut);
        }
        result += line;
        result += "\r\n";
    }
    return result;
}

QByteArray ComponentText(icalcomponent* component)
{
    char* text = icalcomponent_as_ical_string_r(component);
    QByteArray result(text);
    icalmemory_free_buffer(text);
    return Refolded(result);
}

} // namespace

QByteArray ExportICalendar(const TEvents& events)
{
    TComponent calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(
        calendar.get(), icalproperty_new_prodid("-//Dayleaf//Dayleaf " DAYLEAF_VERSION "//EN"));
    // Each event is written out and freed on its own, between the calendar's lines as
    // libical writes them: one tree of a million events costs libical far more in memory
    // and time than the same events one by one.
    const QByteArray empty = ComponentText(calendar.get());
    const QByteArray end = "END:VCALENDAR\r\n";
    if (!empty.endsWith(end))
        throw Exception(QStringLiteral("libical wrote an unexpected calendar"));
    QByteArray result = empty.chopped(end.size());
    const icaltimetype now = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
    for (int i = 0; i < events.Count(); ++i) {
        const QByteArray line = events.Get(i);
        const TLineDate date = LineDate(StdView(line));
        if (date.Kind == TLineKind::Other)
            continue; // a note of no date: the window never shows it either
        const bool yearly = date.Kind == TLineKind::Yearly;
        QByteArrayView text = EventText(line);
        if (yearly && text.startsWith('*'))
            text = text.sliced(1);
        QByteArray summary = Utf8Text(text);
        BlankControls(summary);
        const QByteArray uid =
            QCryptographicHash::hash(Utf8Text(line), QCryptographicHash::Sha1).toHex() + "@dayleaf";

        TComponent event(icalcomponent_new_vevent());
        icalcomponent_add_property(event.get(), icalproperty_new_uid(uid.constData()));
        icalcomponent_add_property(event.get(), icalproperty_new_dtstamp(now));
        // The date as text: libical's date values refuse the years after 3000.
        char start[16];
        std::snprintf(start, sizeof start, "%04d%02d%02d", date.Year, date.Month, date.Day);
        icalproperty* dtstart = icalproperty_new(ICAL_DTSTART_PROPERTY);
        icalproperty_set_value(dtstart, icalvalue_new_from_string(ICAL_DATE_VALUE, start));
        icalcomponent_add_property(event.get(), dtstart);
        if (yearly) {
            icalrecurrencetype rule;
            icalrecurrencetype_clear(&rule);
            rule.freq = ICAL_YEARLY_RECURRENCE;
            icalcomponent_add_property(event.get(), icalproperty_new_rrule(rule));
        }
        icalcomponent_add_property(event.get(), icalproperty_new_summary(summary.constData()));
        result += ComponentText(event.get());
    }
    result += end;
    return result;
}

namespace {

// True when the rule is "every year on the start's month and day", nothing more.
bool PlainYearly(const icalrecurrencetype& rule, const icaltimetype& start)
{
    if (rule.freq != ICAL_YEARLY_RECURRENCE || rule.interval > 1 || rule.count != 0 ||
        !icaltime_is_null_time(rule.until))
        return false;
    auto none = [](const short* by) { return by[0] == ICAL_RECURRENCE_ARRAY_MAX; };
    auto only = [](const short* by, int value) {
        return by[0] == ICAL_RECURRENCE_ARRAY_MAX ||
               (by[0] == value && by[1] == ICAL_RECURRENCE_ARRAY_MAX);
    };
    return none(rule.by_second) && none(rule.by_minute) && none(rule.by_hour) &&
           none(rule.by_day) && none(rule.by_year_day) && none(rule.by_week_no) &&
           none(rule.by_set_pos) && only(rule.by_month, start.month) &&
           only(rule.by_month_day, start.day);
}

// The SUMMARY values of the file's VEVENTs in file order, unescaped, blanks and all: libical
// trims a value's leading and trailing blanks, which are part of a diary text. Only used
// where libical read the same text apart from those blanks. Throws Exception where the file
// goes past the limits.
QList<QByteArray> RawSummaries(const QByteArray& data, const TImportLimits& limits)
{
    QList<QByteArray> summaries;
    QList<bool> open; // the components the line is in: whether each is a VEVENT
    TContentLines lines(data, limits.PropertyBytes);
    QByteArray unfolded;
    while (lines.Next(unfolded)) {
        const QByteArrayView line(unfolded);
        const qsizetype firstColon = line.indexOf(':');
        const QByteArrayView name = firstColon < 0 ? QByteArrayView() : line.first(firstColon);
        const QByteArrayView value = line.sliced(firstColon + 1).trimmed();
        if (SameName(name, "BEGIN")) {
            open.append(SameName(value, "VEVENT"));
            if (open.last())
                summaries.append(QByteArray());
        } else if (SameName(name, "END")) {
            if (!open.isEmpty())
                open.removeLast();
        } else if (!open.isEmpty() && open.last() && !summaries.isEmpty() &&
                   (SameName(line.first(qMin<qsizetype>(8, line.size())), "SUMMARY:") ||
                    SameName(line.first(qMin<qsizetype>(8, line.size())), "SUMMARY;"))) {
            // The value follows the first colon outside a quoted parameter.
            bool quoted = false;
            qsizetype colon = -1;
            for (qsizetype i = 7; i < line.size() && colon < 0; ++i) {
                if (line[i] == '"')
                    quoted = !quoted;
                else if (line[i] == ':' && !quoted)
                    colon = i;
            }
            QByteArray text;
            for (qsizetype i = colon + 1; colon >= 0 && i < line.size(); ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    const char next = line[++i];
                    text += next == 'n' || next == 'N' ? '\n' : next;
                } else {
                    text += line[i];
                }
            }
            summaries.last() = text;
        }
    }
    return summaries;
}

struct TImport
{
    TEvents& Events;
    TImportCount Count;
    QList<QByteArray> RawSummaries;
    qsizetype Seen = 0;
    // Events to add, all at once: one at a time shifts the store's tail for each.
    QList<std::pair<QByteArray, TDateTime>> Pending;
    // The encoding a new line takes, as the store's would be after adding the pending ones.
    TTextEncoding Encoding;

    void AddPending()
    {
        const int before = Events.Count();
        Events.AddEvents(Pending);
        Pending.clear();
        Count.Added += Events.Count() - before;
        Encoding = Events.Encoding();
    }
};

void ImportEvent(icalcomponent* event, TImport& import, TCalendarZones& zones)
{
    TImportCount& count = import.Count;
    ++count.Events;
    icalproperty* dtstart = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    icaltimetype start = dtstart ? icalproperty_get_dtstart(dtstart) : icaltime_null_time();
    const char* summaryText = icalcomponent_get_summary(event);
    QByteArray summary = summaryText ? QByteArray(summaryText) : QByteArray();
    const qsizetype index = import.Seen++;
    if (index < import.RawSummaries.size() && Trim(import.RawSummaries[index]) == Trim(summary) &&
        !Trim(summary).isEmpty())
        summary = import.RawSummaries[index];
    // An impossible date (year 0, 30 February) is skipped; libical takes it as it stands.
    TDateTime date;
    if (icaltime_is_null_time(start) || !TryEncodeDate(start.year, start.month, start.day, date) ||
        Trim(summary).isEmpty()) {
        ++count.Skipped;
        return;
    }
    bool simplified = false;
    if (!start.is_date) {
        simplified = true;
        // A timed event falls on its local date here, as the feeds show it.
        TLocalMoment moment;
        if (!zones.Moment(start, zones.ZoneOf(dtstart, start), moment)) {
            ++count.Skipped;
            return;
        }
        date = DayOfSeconds(moment.Local);
        std::uint16_t year, month, day;
        DecodeDate(date, year, month, day);
        start.year = year;
        start.month = month;
        start.day = day;
    }
    bool yearly = false;
    int rules = 0;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
        ++rules;
        yearly = PlainYearly(icalproperty_get_rrule(p), start);
    }
    if (rules > 1 || (rules == 1 && !yearly) ||
        icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY) ||
        icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY)) {
        simplified = true;
        yearly = yearly && rules == 1;
    }
    // A line break would end the line in the store: the text is one line.
    if (summary.contains('\n') || summary.contains('\r')) {
        summary.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
        simplified = true;
    }
    if (BlankControls(summary))
        simplified = true;
    if (yearly)
        summary.prepend('*');
    else if (summary.startsWith('*'))
        summary.prepend(' '); // stays an event of its one date
    // Only an event that is added can have been simplified.
    if (simplified)
        ++count.Simplified;
    summary = EncodeTypedLine(QString::fromUtf8(summary), import.Encoding);
    // A line of non-ASCII UTF-8 may end the store's Windows-1252 for the lines after it.
    const bool mayChangeEncoding = TypedEncodingWith(import.Encoding, summary) != import.Encoding;
    import.Pending.append({summary, date});
    if (mayChangeEncoding)
        import.AddPending();
}

} // namespace

TImportCount ImportICalendar(const QByteArray& data, TEvents& events, const TImportLimits& limits)
{
    if (!IsValidUtf8(data))
        throw Exception(QStringLiteral("the file is not UTF-8 text"));
    // The limits are checked on the whole file before libical sees a line of it.
    TImport import{events, {}, RawSummaries(data, limits), 0, {}, events.Encoding()};
    const TComponent root = ParseICalendar(data, limits);
    if (!root)
        throw Exception(QStringLiteral("the file holds no iCalendar data"));
    if (icalcomponent_isa(root.get()) == ICAL_VEVENT_COMPONENT) {
        TCalendarZones zones(nullptr);
        ImportEvent(root.get(), import, zones);
        import.AddPending();
        return import.Count;
    }
    if (icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT &&
        icalcomponent_isa(root.get()) != ICAL_XROOT_COMPONENT)
        throw Exception(QStringLiteral("the file holds no iCalendar data"));
    TCalendarZones rootZones(icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT ? root.get()
                                                                                       : nullptr);
    for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(root.get(), ICAL_ANY_COMPONENT)) {
        if (icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT) {
            ImportEvent(c, import, rootZones);
        } else if (icalcomponent_isa(c) == ICAL_VCALENDAR_COMPONENT) {
            TCalendarZones zones(c);
            for (icalcomponent* e = icalcomponent_get_first_component(c, ICAL_VEVENT_COMPONENT); e;
                 e = icalcomponent_get_next_component(c, ICAL_VEVENT_COMPONENT))
                ImportEvent(e, import, zones);
        }
    }
    import.AddPending();
    return import.Count;
}

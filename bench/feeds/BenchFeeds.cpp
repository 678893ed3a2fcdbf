/*
 * Times two ways of reading one generated iCalendar text: libical's bare parse, and
 * FeedEventsBetween listing a single month. Both take the text from Feed() before their timed loop
 * starts, so building it is not measured and the two times rest on the same bytes.
 */
#include "DateTime.h"
#include "FeedEvents.h"

#include <QByteArray>

#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include <map>

namespace {

// A feed as calendar servers publish them: weekly, monthly and yearly rules, changed and
// cancelled occurrences, excluded dates, single events, in several zones (the file's own
// VTIMEZONE, IANA and Windows names, UTC, floating, all-day).
const QByteArray& Feed(int events)
{
    // Map nodes never move, so a returned reference stays good when another size is added. Empty
    // means not built yet, as a built feed has at least its header.
    static std::map<int, QByteArray> feeds;
    QByteArray& data = feeds[events];
    if (!data.isEmpty())
        return data;
    data = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//Bench//EN\r\n"
           "X-WR-TIMEZONE:Europe/Paris\r\n"
           "BEGIN:VTIMEZONE\r\nTZID:Office\r\n"
           "BEGIN:STANDARD\r\nDTSTART:16011028T030000\r\nTZOFFSETFROM:+0200\r\n"
           "TZOFFSETTO:+0100\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n"
           "BEGIN:DAYLIGHT\r\nDTSTART:16010325T020000\r\nTZOFFSETFROM:+0100\r\n"
           "TZOFFSETTO:+0200\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
           "END:VTIMEZONE\r\n";
    // The fixed seed gives the same feed in each run. Adding, dropping or reordering a call of
    // next changes all events after it.
    quint64 seed = 1;
    const auto next = [&seed](quint64 bound) {
        // The product wraps modulo 2^64. The shift keeps the top 31 bits, which fit an int and
        // vary better than the low ones.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((seed >> 33) % bound);
    };
    static const char* const zones[] = {";TZID=Office",
                                        ";TZID=America/New_York",
                                        ";TZID=W. Europe Standard Time",
                                        ";TZID=Asia/Tokyo",
                                        "",
                                        "Z"};
    static const char* const days[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
    for (int i = 0; i < events; ++i) {
        const QByteArray uid = QByteArray::number(i) + "@bench";
        const int year = 2015 + next(12);
        const int month = 1 + next(12);
        // Stops at 28, so the date exists in every month.
        const int day = 1 + next(28);
        char date[16];
        std::snprintf(date, sizeof date, "%04d%02d%02d", year, month, day);
        char time[16];
        std::snprintf(time, sizeof time, "T%02d%02d00", 7 + next(12), next(4) * 15);
        // Out of ten: 0 to 3 weekly, 4 and 5 monthly, 6 yearly, 7 and 8 single, 9 all-day and
        // yearly.
        const int kind = next(10);
        const int zone = next(6);
        const bool allDay = kind == 9;
        // Holds parameters, colon and value, ready to follow a property name:
        // ";TZID=Asia/Tokyo:20200305T091500", or ":20200305T091500Z" for UTC, whose Z is a suffix
        // and not a parameter.
        QByteArray start = allDay ? QByteArray(";VALUE=DATE:") + date
                                  : QByteArray(zones[zone] == QByteArray("Z") ? "" : zones[zone]) +
                                        ":" + date + time + (zone == 5 ? "Z" : "");
        data += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART" + start +
                "\r\n";
        data += allDay ? "DURATION:P1D\r\n" : "DURATION:PT1H\r\n";
        if (kind < 4)
            data += QByteArray("RRULE:FREQ=WEEKLY;BYDAY=") + days[next(7)] + "\r\n";
        else if (kind < 6)
            data += "RRULE:FREQ=MONTHLY;BYMONTHDAY=" + QByteArray::number(day) + "\r\n";
        else if (kind < 7 || allDay)
            data += "RRULE:FREQ=YEARLY\r\n";
        // Excludes the series' own start, in the same zone and form as DTSTART.
        if (kind < 4 && next(3) == 0)
            data += "EXDATE" + start + "\r\n";
        data += "SUMMARY:Event " + QByteArray::number(i) +
                " with some words of text\r\n"
                "END:VEVENT\r\n";
        // The shared UID and a RECURRENCE-ID equal to the start tie this second VEVENT to the
        // series above.
        if (kind < 4 && next(4) == 0) {
            // A changed occurrence of the series, or a cancelled one.
            data += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\n" +
                    "RECURRENCE-ID" + start + "\r\nDTSTART" + start + "\r\n" +
                    (next(2) ? "STATUS:CANCELLED\r\n" : "SUMMARY:Moved\r\n") + "END:VEVENT\r\n";
        }
    }
    data += "END:VCALENDAR\r\n";
    return data;
}

// What libical alone does with the feed: parse it into a tree and free the tree.
void BM_BareParse(benchmark::State& state)
{
    const QByteArray& data = Feed(int(state.range(0)));
    for (auto _ : state) {
        icalcomponent* root = icalparser_parse_string(data.constData());
        benchmark::DoNotOptimize(root);
        // Freed inside the loop, so the time includes it and memory does not grow with the
        // iterations.
        icalcomponent_free(root);
    }
}

// The feed read for one month's days.
void BM_FeedMonth(benchmark::State& state)
{
    const QByteArray& data = Feed(int(state.range(0)));
    for (auto _ : state) {
        const auto events =
            FeedEventsBetween(data, EncodeDate(2026, 12, 1), EncodeDate(2026, 12, 31));
        benchmark::DoNotOptimize(events.data());
        // Guards against timing a read that skips the recurrences. With 10000 events, some 4000
        // weekly rules alone give over 17000 entries in December; a smaller Arg needs a lower
        // bound here.
        if (events.size() < 10000)
            state.SkipWithError("the month lists too few events");
    }
}

} // namespace

BENCHMARK(BM_BareParse)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeedMonth)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

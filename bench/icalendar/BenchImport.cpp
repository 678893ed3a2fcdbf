#include "Events.h"
#include "ICalendar.h"

#include <QByteArray>

#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include <map>

namespace {

// A calendar of all-day events as another program writes one: dates and texts in no order
// the store keeps, a few properties the import does not read.
const QByteArray& Calendar(int events)
{
    static std::map<int, QByteArray> files;
    QByteArray& data = files[events];
    if (!data.isEmpty())
        return data;
    data = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//Bench//EN\r\n";
    quint64 seed = 1;
    const auto next = [&seed](quint64 bound) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return (seed >> 33) % bound;
    };
    for (int i = 0; i < events; ++i) {
        data +=
            QByteArray("BEGIN:VEVENT\r\nUID:") + QByteArray::number(i) +
            "@bench\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:" +
            QByteArray::number(19900000 + next(40) * 10000 + (1 + next(12)) * 100 + 1 + next(28)) +
            "\r\nSUMMARY:Event " + QByteArray::number(next(1000000000)) +
            " with some words of text\r\nEND:VEVENT\r\n";
    }
    data += "END:VCALENDAR\r\n";
    return data;
}

// What libical alone does with the file: parse it into a tree and free the tree.
void BM_BareParse(benchmark::State& state)
{
    const QByteArray& data = Calendar(int(state.range(0)));
    for (auto _ : state) {
        icalcomponent* root = icalparser_parse_string(data.constData());
        benchmark::DoNotOptimize(root);
        icalcomponent_free(root);
    }
}

// The import into an empty diary, and the bytes a save writes.
void BM_Import(benchmark::State& state)
{
    const QByteArray& data = Calendar(int(state.range(0)));
    for (auto _ : state) {
        TEvents events;
        const TImportCount count = ImportICalendar(data, events);
        benchmark::DoNotOptimize(events.SaveToBytes());
        if (count.Events != state.range(0))
            state.SkipWithError("not every event was read");
    }
}

} // namespace

BENCHMARK(BM_BareParse)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Import)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();

#include "Events.h"
#include "EventsGenerator.h"
#include "StrUtils.h"

#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

const QByteArray& File(int lines)
{
    static std::map<int, QByteArray> files;
    auto& data = files[lines];
    if (data.isEmpty())
        data = GenerateEventsFile(lines);
    return data;
}

void BM_Load(benchmark::State& state)
{
    const QByteArray& data = File(int(state.range(0)));
    for (auto _ : state) {
        TEvents events;
        events.LoadFromBytes(data);
        benchmark::DoNotOptimize(events.Count());
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}

void BM_LoadFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    {
        QSaveFile file(name);
        file.open(QIODevice::WriteOnly);
        file.write(File(int(state.range(0))));
        file.commit();
    }
    for (auto _ : state) {
        TEvents events;
        events.LoadFromFile(name);
        benchmark::DoNotOptimize(events.Count());
    }
}

// The 42 cells of one month's grid.
void BM_EventKindMonth(benchmark::State& state)
{
    TEvents events;
    events.LoadFromBytes(File(int(state.range(0))));
    const TDateTime first = EncodeDate(2010, 4, 1) - 3;
    for (auto _ : state) {
        unsigned sum = 0;
        for (int cell = 0; cell < 42; ++cell)
            sum += events.EventKind(first + cell);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_SetEventsAndSave(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    TEvents events;
    events.LoadFromBytes(File(int(state.range(0))));
    TStringList memo;
    memo.Add("Dentist at nine");
    memo.Add("*Birthday of Anna");
    const TDateTime date = EncodeDate(2010, 4, 14);
    for (auto _ : state) {
        events.SetEvents(memo, date);
        events.SaveToFile(name);
    }
}

// The same bytes written by QSaveFile alone: the floor for a save.
void BM_QSaveFileSameBytes(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    TEvents events;
    events.LoadFromBytes(File(int(state.range(0))));
    const QByteArray bytes = events.SaveToBytes();
    for (auto _ : state) {
        QSaveFile file(name);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.commit();
    }
}

void BM_GetEvents(benchmark::State& state)
{
    TEvents events;
    events.LoadFromBytes(File(int(state.range(0))));
    const TDateTime date = EncodeDate(2010, 4, 14);
    for (auto _ : state) {
        TStringList memo;
        events.GetEvents(memo, date);
        benchmark::DoNotOptimize(memo.Count());
    }
}

} // namespace

BENCHMARK(BM_Load)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFile)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventKindMonth)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetEventsAndSave)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QSaveFileSameBytes)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetEvents)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

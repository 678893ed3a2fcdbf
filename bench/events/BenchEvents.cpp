#include "Events.h"
#include "EventsGenerator.h"
#include "Files.h"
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

// Another writer has saved since this store's last save: the save locks, finds the file
// changed, reads it again, applies this store's change on top and writes. Set against
// BM_SetEventsAndSave, where the file is as the store left it.
void BM_SaveFindsFileChanged(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    const QByteArray& data = File(int(state.range(0)));
    WriteWholeFile(name, data);
    TEvents events;
    events.LoadFromFile(name);
    const TDateTime date = EncodeDate(2010, 4, 14);
    // Theirs: as another Dayleaf saves it, with one more line, a different one each time,
    // so that each save has something to merge.
    QByteArrayList theirs;
    for (const char* text : {"Theirs one", "Theirs two"}) {
        TEvents other;
        other.LoadFromBytes(data);
        other.AddEvent(text, EncodeDate(2010, 4, 15));
        theirs << other.SaveToBytes();
    }
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        WriteWholeFile(name, theirs[turn++ % 2]);
        state.ResumeTiming();
        // Ours: the day's events changed, as typing in the memo changes them.
        TStringList memo;
        memo.Add(turn % 2 ? "Dentist at nine" : "Dentist at ten");
        memo.Add("*Birthday of Anna");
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
BENCHMARK(BM_SaveFindsFileChanged)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QSaveFileSameBytes)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetEvents)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

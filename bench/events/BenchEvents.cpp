#include "Events.h"
#include "EventsGenerator.h"
#include "Files.h"
#include "StrUtils.h"

#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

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

// A realistic day to leave: hundreds of events, a few of them yearly, on a diary of the
// given size (the day's lines included). Two versions of the memo: as stored, and with one
// line typed differently, so that leaving it in turn changes the day each time.
constexpr int kDayEvents = 400;

TDateTime Day()
{
    return EncodeDate(2010, 4, 14);
}

struct TDiary
{
    TEvents Store;
    QTemporaryDir Dir;
    QString Name;
    QByteArray Bytes; // what a save of the store writes
    TStringList Memo[2];
};

// One per size, loaded once: a 3,000,000-line diary takes seconds to make.
TDiary& DiaryWithBusyDay(int lines)
{
    static std::map<int, std::unique_ptr<TDiary>> diaries;
    std::unique_ptr<TDiary>& diary = diaries[lines];
    if (diary)
        return *diary;
    diary = std::make_unique<TDiary>();
    QByteArray data = GenerateEventsFile(lines - kDayEvents);
    for (int i = 0; i < kDayEvents; ++i) {
        QByteArray text =
            (i % 20 == 0 ? "*Yearly " : "Event ") + QByteArray::number(i) + " of a busy day";
        diary->Memo[0].Add(text);
        diary->Memo[1].Add(i == kDayEvents / 2 ? text + " (moved)" : text);
    }
    TEvents day;
    day.AddEvents(diary->Memo[0], Day());
    data += day.SaveToBytes();
    diary->Name = diary->Dir.filePath("Events.txt");
    diary->Store.LoadFromBytes(data);
    WriteWholeFile(diary->Name, diary->Store.SaveToBytes());
    diary->Store.LoadFromFile(diary->Name);
    diary->Bytes = diary->Store.SaveToBytes();
    return *diary;
}

// Replacing the day's events in the store, the memo changed by one line.
void BM_SetEvents(benchmark::State& state)
{
    TDiary& diary = DiaryWithBusyDay(int(state.range(0)));
    int turn = 0;
    for (auto _ : state)
        diary.Store.SetEvents(diary.Memo[++turn % 2], Day());
    diary.Store.SetEvents(diary.Memo[0], Day());
}

// Leaving the events memo after changing one line: SetEvents and the save of the file, as
// the window freezes for them. Set against BM_WriteSameBytes.
void BM_LeaveMemo(benchmark::State& state)
{
    TDiary& diary = DiaryWithBusyDay(int(state.range(0)));
    int turn = 0;
    for (auto _ : state) {
        diary.Store.SetEvents(diary.Memo[++turn % 2], Day());
        diary.Store.SaveToFile(diary.Name);
    }
    diary.Store.SetEvents(diary.Memo[0], Day());
    diary.Store.SaveToFile(diary.Name);
}

// Leaving it with nothing typed, as clicking through the days does.
void BM_LeaveMemoUnchanged(benchmark::State& state)
{
    TDiary& diary = DiaryWithBusyDay(int(state.range(0)));
    for (auto _ : state) {
        diary.Store.SetEvents(diary.Memo[0], Day());
        diary.Store.SaveToFile(diary.Name);
    }
}

// The floor for a save: the same bytes written, flushed to disk and renamed into place by
// QSaveFile, with nothing else around it. Each write replaces the file, as each save does:
// a first write into an empty folder has no old file to free, which costs the larger sizes
// as much as the flush (and they run only a few iterations).
void BM_WriteSameBytes(benchmark::State& state)
{
    TDiary& diary = DiaryWithBusyDay(int(state.range(0)));
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    const auto write = [&] {
        QSaveFile file(name);
        file.open(QIODevice::WriteOnly);
        file.write(diary.Bytes);
        return file.commit();
    };
    if (!write())
        state.SkipWithError("write failed");
    for (auto _ : state) {
        if (!write())
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * diary.Bytes.size());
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
// The growth series: 3x the lines should cost at most 3x the time. MinTime keeps the
// large sizes to a few iterations; each size's diary is made once for all of them.
void Growth(benchmark::internal::Benchmark* b)
{
    for (int lines : {10000, 100000, 1000000, 3000000})
        b->Arg(lines);
    b->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
}

BENCHMARK(BM_SetEvents)->Apply(Growth);
BENCHMARK(BM_WriteSameBytes)->Apply(Growth);
BENCHMARK(BM_LeaveMemo)->Apply(Growth);
BENCHMARK(BM_LeaveMemoUnchanged)->Apply(Growth);
BENCHMARK(BM_SaveFindsFileChanged)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetEvents)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

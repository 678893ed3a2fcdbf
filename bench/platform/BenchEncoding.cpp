#include "Encoding.h"
#include "EventsGenerator.h"

#include <QByteArrayList>

#include <benchmark/benchmark.h>

namespace {

// About 40 MB: the generated diary with an accented word in every tenth line, as a
// diary kept in a language other than English has.
const QByteArray& Diary()
{
    static const QByteArray data = [] {
        static const char* const kAccented[] = {
            "Müller", "café", "Zoë", "Geburtstag Jürgen", "5 €", "rendez-vous à la gare"};
        QByteArray out;
        int n = 0;
        for (const QByteArray& line : GenerateEventsFile(950000).split('\n')) {
            if (line.isEmpty())
                continue;
            QByteArray l = line;
            if (++n % 10 == 0)
                l.insert(l.size() - 1, QByteArray(" ") + kAccented[n % 6]);
            out += l + '\n';
        }
        return out;
    }();
    return data;
}

const QByteArrayList& DiaryLines()
{
    static const QByteArrayList lines = Diary().split('\n');
    return lines;
}

void BM_WholeFile(benchmark::State& state)
{
    const QByteArray& data = Diary();
    for (auto _ : state)
        benchmark::DoNotOptimize(IsValidUtf8(data));
    state.SetBytesProcessed(state.iterations() * data.size());
}

// The line-by-line check of a file that mixes encodings, and of the sort's comparisons.
void BM_EachLine(benchmark::State& state)
{
    const QByteArrayList& lines = DiaryLines();
    for (auto _ : state) {
        int valid = 0;
        for (const QByteArray& line : lines)
            valid += IsValidUtf8(line);
        benchmark::DoNotOptimize(valid);
    }
    state.SetBytesProcessed(state.iterations() * Diary().size());
}

} // namespace

BENCHMARK(BM_WholeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EachLine)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

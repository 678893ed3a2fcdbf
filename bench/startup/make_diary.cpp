// Writes a diary of the given number of events as Dayleaf itself writes "Events.txt":
// through the event store, so the file is in the store's order. With --shuffle the same lines
// are written in a fixed random order instead, as a hand-made file may hold them.
// With --mixed the diary has the shape of a real one: 90% dated lines over 30 years, 10%
// yearly, texts of a common word and a tail of mixed-case letters and blanks; otherwise every
// text is "Event <n> with some words of text".
// Usage: startup_make_diary [--mixed] [--shuffle] <lines> <file>
#include "DateTime.h"
#include "Events.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace {

// A line list holding one memo line.
class TOneLine : public TStrings
{
public:
    QByteArray Line;
    int Count() const override { return 1; }
    QByteArray Get(int) const override { return Line; }
    void Add(const QByteArray& line) override { Line = line; }
    void Delete(int) override {}
    void Clear() override {}
};

bool Shuffle(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // A fixed seed: every run measures the same file.
    std::mt19937 random(20261216);
    std::shuffle(lines.begin(), lines.end(), random);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const QByteArray& line : lines) {
        if (file.write(line + '\n') != line.size() + 1)
            return false;
    }
    return file.flush();
}

// Texts of a common word and up to 40 random letters and blanks, 90% of them dated between
// 1996 and 2026, the rest yearly; a fixed seed. Repeats (in any letter case) are left to the
// store, which drops them, so this adds until the store holds the count.
void AddMixed(TEvents& events, int count)
{
    static const char* const kWords[] = {
        "Meeting",  "Dentist",         "Birthday",    "call mom", "Pay rent",
        "Gym",      "Dinner with Ana", "Review",      "Doctor",   "Trip to Lyon",
        "Zahnarzt", "project sync",    "Anniversary", "Standup",  "Haircut"};
    static const char kTail[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ";
    std::mt19937 random(11);
    const auto below = [&](int n) { return int(random() % unsigned(n)); };
    while (events.Count() < count) {
        QList<std::pair<QByteArray, TDateTime>> batch;
        for (int i = events.Count(); i < count; ++i) {
            QByteArray tail;
            for (int k = below(41); k > 0; --k)
                tail += kTail[below(int(sizeof kTail) - 1)];
            QByteArray text =
                (QByteArray(kWords[below(int(std::size(kWords)))]) + ' ' + tail).trimmed();
            const bool yearly = below(10) == 0;
            if (yearly)
                text.prepend('*');
            const TDateTime date = EncodeDate(1996 + below(31), 1 + below(12), 1 + below(28));
            batch.append({text, date});
        }
        events.AddEvents(batch);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    bool mixed = false, shuffle = false;
    int arg = 1;
    for (; arg < argc && argv[arg][0] == '-'; ++arg) {
        if (std::strcmp(argv[arg], "--mixed") == 0)
            mixed = true;
        else if (std::strcmp(argv[arg], "--shuffle") == 0)
            shuffle = true;
        else
            break;
    }
    if (argc - arg != 2) {
        std::fprintf(stderr, "usage: %s [--mixed] [--shuffle] <lines> <file>\n", argv[0]);
        return 2;
    }
    const int lines = std::atoi(argv[arg]);
    const QString fileName = QString::fromLocal8Bit(argv[arg + 1]);
    TEvents events;
    if (mixed) {
        AddMixed(events, lines);
    } else {
        TOneLine line;
        const TDateTime first = EncodeDate(1990, 1, 1);
        for (int i = 0; i < lines; ++i) {
            // Several events a day over the years, a few of them yearly.
            const TDateTime date = first + i / 4;
            line.Line = (i % 97 == 0 ? QByteArray("*Anniversary ") : QByteArray("Event ")) +
                        QByteArray::number(i) + " with some words of text";
            events.AddEvents(line, date);
        }
    }
    events.SaveToFile(fileName);
    if (shuffle && !Shuffle(fileName)) {
        std::fprintf(stderr, "%s: cannot shuffle %s\n", argv[0], argv[arg + 1]);
        return 1;
    }
    std::printf("%d lines%s%s\n", events.Count(), mixed ? ", mixed" : "",
                shuffle ? ", shuffled" : "");
    return 0;
}

// Writes a diary of the given number of events as Dayleaf itself writes "Events.txt":
// through the event store, so the file is in the store's order. With --shuffle the same lines
// are written in a fixed random order instead, as a hand-made file may hold them.
// Usage: startup_make_diary [--shuffle] <lines> <file>
#include "DateTime.h"
#include "Events.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const bool shuffle = argc == 4 && std::strcmp(argv[1], "--shuffle") == 0;
    if (argc != 3 + int(shuffle)) {
        std::fprintf(stderr, "usage: %s [--shuffle] <lines> <file>\n", argv[0]);
        return 2;
    }
    const int lines = std::atoi(argv[1 + int(shuffle)]);
    const QString fileName = QString::fromLocal8Bit(argv[2 + int(shuffle)]);
    TEvents events;
    TOneLine line;
    const TDateTime first = EncodeDate(1990, 1, 1);
    for (int i = 0; i < lines; ++i) {
        // Several events a day over the years, a few of them yearly.
        const TDateTime date = first + i / 4;
        line.Line = (i % 97 == 0 ? QByteArray("*Anniversary ") : QByteArray("Event ")) +
                    QByteArray::number(i) + " with some words of text";
        events.AddEvents(line, date);
    }
    events.SaveToFile(fileName);
    if (shuffle && !Shuffle(fileName)) {
        std::fprintf(stderr, "%s: cannot shuffle %s\n", argv[0], argv[2 + int(shuffle)]);
        return 1;
    }
    std::printf("%d lines%s\n", events.Count(), shuffle ? ", shuffled" : "");
    return 0;
}

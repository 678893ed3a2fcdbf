// Writes a diary of the given number of events as Dayleaf itself writes "Events.txt":
// through the event store, so the file is in the store's order.
// Usage: startup_make_diary <lines> <file>
#include "DateTime.h"
#include "Events.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <lines> <file>\n", argv[0]);
        return 2;
    }
    const int lines = std::atoi(argv[1]);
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
    events.SaveToFile(QString::fromLocal8Bit(argv[2]));
    std::printf("%d lines\n", events.Count());
    return 0;
}

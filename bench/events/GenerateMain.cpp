#include "Events.h"
#include "EventsGenerator.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Writes a generated Events.txt; with "sorted", as the store saves it (in order, no repeats),
// else in random order as a hand-made file may be.
int main(int argc, char** argv)
{
    const bool sorted = argc == 4 && std::strcmp(argv[3], "sorted") == 0;
    if (argc != 3 && !sorted) {
        std::fprintf(stderr, "usage: %s <lines> <file> [sorted]\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    QByteArray data = GenerateEventsFile(std::atoi(argv[1]));
    if (sorted) {
        TEvents events;
        events.LoadFromBytes(data);
        data = events.SaveToBytes();
    }
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return 1;
    return 0;
}

#include "EventsGenerator.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <lines> <file>\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    const QByteArray data = GenerateEventsFile(std::atoi(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return 1;
    return 0;
}

#include "Events.h"

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

// Peak resident memory of a process that loads one Events.txt; with --baseline it loads
// nothing, so the difference is what the store costs.
int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    TEvents events;
    if (argc < 3 || std::strcmp(argv[2], "--baseline") != 0)
        events.LoadFromFile(QString::fromLocal8Bit(argv[1]));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld %d\n", usage.ru_maxrss, events.Count());
    return 0;
}

#include "Events.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

// Peak resident memory of a process that loads one Events.txt, and the load's own time in
// seconds; with --baseline it loads nothing, so the difference is what the store costs.
int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    TEvents events;
    const auto start = std::chrono::steady_clock::now();
    if (argc < 3 || std::strcmp(argv[2], "--baseline") != 0)
        events.LoadFromFile(QString::fromLocal8Bit(argv[1]));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld %d %.6f\n", usage.ru_maxrss, events.Count(), took.count());
    return 0;
}

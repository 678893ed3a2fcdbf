#pragma once

#include "DateTime.h"

// The local date and the minute of the day, from one reading of the system clock, so that
// the two agree also across midnight.
struct TLocalNow
{
    TDateTime Date = 0;
    int Minute = 0; // 0 to 1439
};

TLocalNow LocalNow();

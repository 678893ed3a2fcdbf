/*
 * Splits one clock reading into a date and minute: 14:05 gives 845.
 */
#include "LocalNow.h"

#include <ctime>

TLocalNow LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
            local.tm_hour * 60 + local.tm_min};
}

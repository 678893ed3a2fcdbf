#pragma once

#include "EventLine.h"

#include <cstdint>

// Whole days counted from 30 December 1899 (day 0), valid from 0001-01-01 to 9999-12-31.
using TDateTime = double;

// 0 = Sunday, 1 = Monday ... 6 = Saturday.
using TDayOfWeek = std::uint8_t;

// Throws EConvertError("Invalid argument to date encode") for an impossible date.
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& date);
void DecodeDate(TDateTime date, std::uint16_t& year, std::uint16_t& month, std::uint16_t& day);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime date);
TDateTime IncDay(TDateTime date, int days);

// Today's local date, from the clock below.
TDateTime Date();

// The source of "today". Tests fix it; the program leaves it on the system clock.
class TClock
{
public:
    static TDateTime Today();
    static void SetToday(TDateTime date);
    static void UseSystemClock();
};

#pragma once

#include "EventLine.h"

#include <optional>
#include <string_view>

// When an event is an appointment. The time is part of the event's text, as typed; nothing
// in the line or the file marks it. The rule, on the text (the line past its date and blank):
//
// - an optional "*" (a yearly event's mark), directly followed by
// - two digits of the hour, 00 to 23, a colon and two digits of the minute, 00 to 59,
// - then the end of the text or a blank or control byte (0x00 to 0x20).
//
// So "09:30 Dentist", "*18:00 Carols" and "09:30" alone are appointments; "9:30", "24:00",
// "9:30am", "12:345", "* 09:30", " 09:30" and "Dentist 09:30" are not. The text after the
// time, its leading blanks dropped, is what the appointment is (possibly empty).
struct TEventTime
{
    int Minute = 0;        // minutes after midnight, 0 to 1439
    std::string_view Rest; // the text after the time, without its leading blanks
};

constexpr std::optional<TEventTime> EventTimeOfText(std::string_view text)
{
    if (!text.empty() && text.front() == '*')
        text.remove_prefix(1);
    int hour = 0, minute = 0;
    if (text.size() < 5 || text[2] != ':' || !ParseDigits(text.substr(0, 2), hour) ||
        !ParseDigits(text.substr(3, 2), minute) || hour > 23 || minute > 59)
        return std::nullopt;
    if (text.size() > 5 && static_cast<unsigned char>(text[5]) > 0x20)
        return std::nullopt;
    std::string_view rest = text.substr(5);
    while (!rest.empty() && static_cast<unsigned char>(rest.front()) <= 0x20)
        rest.remove_prefix(1);
    return TEventTime{hour * 60 + minute, rest};
}

// The same on a whole store line ("yyyy-mm-dd text" or "     mm-dd *text"): its text starts
// after the 10-character date part and its blank.
constexpr std::optional<TEventTime> EventTimeOfLine(std::string_view line)
{
    if (line.size() <= 11)
        return std::nullopt;
    return EventTimeOfText(line.substr(11));
}

#pragma once

#include <chrono>
#include <string_view>

// Which date a line of Events.txt belongs to, for every reader of the file: the store, the
// commands, the iCalendar export and the dayleaf program's quick `list DATE`, which links
// no Qt. A dated line is "yyyy-mm-dd text", a yearly one "     mm-dd *text"; only the first
// 10 bytes decide, and nothing beyond them checks what the yearly line's first 5 bytes are.

// The calendar's own rules: Gregorian leap years, dates of the years 1 to 9999.
constexpr bool IsLeapYear(int year)
{
    return std::chrono::year(year).is_leap();
}

// month is 1 to 12.
constexpr int DaysInAMonth(int year, int month)
{
    return int(unsigned(
        (std::chrono::year(year) / std::chrono::month(unsigned(month)) / std::chrono::last).day()));
}

constexpr bool IsRealDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInAMonth(year, month);
}

// Yearly lines have no year of their own; a leap year, so that 29 February is a day.
constexpr int kYearlyYear = 2000;

enum class TLineKind
{
    Other, // an event of no date: a note, a short line, an impossible date
    Dated,
    Yearly,
};

// The day a line is an event of; a yearly line's in kYearlyYear.
struct TLineDate
{
    TLineKind Kind = TLineKind::Other;
    int Year = 0;
    int Month = 0;
    int Day = 0;
};

// The value of a run of decimal digits; false when the text is empty or holds anything else.
// The runs are those of a date, so they never overflow.
constexpr bool ParseDigits(std::string_view text, int& value)
{
    if (text.empty())
        return false;
    int number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    value = number;
    return true;
}

// "yyyy-mm-dd" of a real date, the year with leading zeros.
constexpr bool ParseDateText(std::string_view text, int& year, int& month, int& day)
{
    int y = 0, m = 0, d = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
        !ParseDigits(text.substr(0, 4), y) || !ParseDigits(text.substr(5, 2), m) ||
        !ParseDigits(text.substr(8, 2), d) || !IsRealDate(y, m, d))
        return false;
    year = y;
    month = m;
    day = d;
    return true;
}

// "mm-dd" of a day of some year, 29 February included.
constexpr bool ParseMonthDay(std::string_view text, int& month, int& day)
{
    int m = 0, d = 0;
    if (text.size() != 5 || text[2] != '-' || !ParseDigits(text.substr(0, 2), m) ||
        !ParseDigits(text.substr(3, 2), d) || !IsRealDate(kYearlyYear, m, d))
        return false;
    month = m;
    day = d;
    return true;
}

// One number a month-day: month * 100 + day.
constexpr int MonthDayKey(int month, int day)
{
    return month * 100 + day;
}

// The bytes that the date's rule trims: the blank and every control character, 0x00 to 0x20.
constexpr bool IsBlankByte(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

// The first 10 bytes of a line, or the whole of a shorter one.
constexpr std::string_view LinePrefix(std::string_view line)
{
    return line.substr(0, 10);
}

// A yearly prefix: 5 bytes left when the blank bytes at both ends are trimmed. A dated one
// leaves its 10.
constexpr bool IsYearlyPrefix(std::string_view prefix)
{
    std::size_t first = 0;
    std::size_t last = prefix.size();
    while (first < last && IsBlankByte(prefix[first]))
        ++first;
    while (last > first && IsBlankByte(prefix[last - 1]))
        --last;
    return last - first == 5;
}

// Yearly by the classification alone, whether or not its month-day is a real one.
constexpr bool IsYearlyLine(std::string_view line)
{
    return IsYearlyPrefix(LinePrefix(line));
}

constexpr TLineDate LineDate(std::string_view line)
{
    const std::string_view prefix = LinePrefix(line);
    TLineDate date;
    if (IsYearlyPrefix(prefix)) {
        if (prefix.size() == 10 && ParseMonthDay(prefix.substr(5), date.Month, date.Day)) {
            date.Kind = TLineKind::Yearly;
            date.Year = kYearlyYear;
        }
    } else if (ParseDateText(prefix, date.Year, date.Month, date.Day)) {
        date.Kind = TLineKind::Dated;
    }
    return date;
}

// Whether the line is an event of the date whose "yyyy-mm-dd" is dateText: its prefix is
// that text, or a yearly prefix of the same month and day. The text after the prefix plays
// no part, so a line of a date text alone is an event of that date.
constexpr bool IsEventOfDate(std::string_view line, std::string_view dateText)
{
    // Either way bytes 6 to 10 must be the date text's: most lines fail there.
    if (line.size() < 10 || line.substr(5, 5) != dateText.substr(5, 5))
        return false;
    const std::string_view prefix = LinePrefix(line);
    return IsYearlyPrefix(prefix) || prefix == dateText;
}

// A date as the commands take it.
enum class TDateArgumentKind
{
    Date, // yyyy-mm-dd of a real date
    Today,
    Tomorrow,
    Yesterday,
    Impossible, // yyyy-mm-dd in form, but no date
    NotADate,
};

struct TDateArgument
{
    TDateArgumentKind Kind = TDateArgumentKind::NotADate;
    int Year = 0;
    int Month = 0;
    int Day = 0;
};

constexpr TDateArgument ParseDateArgument(std::string_view text)
{
    TDateArgument argument;
    if (text == "today") {
        argument.Kind = TDateArgumentKind::Today;
    } else if (text == "tomorrow") {
        argument.Kind = TDateArgumentKind::Tomorrow;
    } else if (text == "yesterday") {
        argument.Kind = TDateArgumentKind::Yesterday;
    } else if (ParseDateText(text, argument.Year, argument.Month, argument.Day)) {
        argument.Kind = TDateArgumentKind::Date;
    } else {
        int digits = 0;
        const bool formed = text.size() == 10 && text[4] == '-' && text[7] == '-' &&
                            ParseDigits(text.substr(0, 4), digits) &&
                            ParseDigits(text.substr(5, 2), digits) &&
                            ParseDigits(text.substr(8, 2), digits);
        argument.Kind = formed ? TDateArgumentKind::Impossible : TDateArgumentKind::NotADate;
    }
    return argument;
}

#include "DateText.h"

namespace {

constexpr const char* DayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

constexpr const char* MonthNames[12] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};

} // namespace

QString LongDayName(int dayOfWeek)
{
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return {};
    return QString::fromLatin1(DayNames[dayOfWeek - 1]);
}

QString LongMonthName(int month)
{
    if (month < 1 || month > 12)
        return {};
    return QString::fromLatin1(MonthNames[month - 1]);
}

QString LongDateText(TDateTime date)
{
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    DecodeDate(date, year, month, day);
    return QStringLiteral("%1 %2 %3 %4")
        .arg(LongDayName(DayOfWeek(date)))
        .arg(day)
        .arg(LongMonthName(month))
        .arg(year);
}

QString MonthYearText(int year, int month)
{
    return QStringLiteral("%1 %2").arg(LongMonthName(month)).arg(year);
}

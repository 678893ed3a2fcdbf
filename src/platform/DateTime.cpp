/*
 * Converts between day numbers and calendar dates through std::chrono's sys_days, with one epoch
 * as the offset both ways. Encoding checks the date first, while decoding and the weekday take the
 * number as it comes. Today is the fixed date if one is set, else the system's local date.
 */
#include "DateTime.h"

#include "Exceptions.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>

using namespace std::chrono;

namespace {

constexpr sys_days kEpoch = sys_days{year{1899} / December / 30};

std::optional<TDateTime> gFixedToday;

sys_days ToSysDays(TDateTime date)
{
    // Rounds down, so a fraction stays within its day before the epoch too: -1.25 gives -2, where
    // a plain cast would give -1.
    return kEpoch + days{static_cast<int>(std::floor(date))};
}

TDateTime FromSysDays(sys_days d)
{
    return static_cast<TDateTime>((d - kEpoch).count());
}

} // namespace

bool TryEncodeDate(int y, int m, int d, TDateTime& date)
{
    // Checked before anything is written, so date keeps its old value on failure.
    if (!IsRealDate(y, m, d))
        return false;
    date = FromSysDays(
        sys_days{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}});
    return true;
}

TDateTime EncodeDate(int y, int m, int d)
{
    TDateTime date = 0;
    if (!TryEncodeDate(y, m, d, date))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return date;
}

void DecodeDate(TDateTime date, std::uint16_t& y, std::uint16_t& m, std::uint16_t& d)
{
    const year_month_day ymd{ToSysDays(date)};
    y = static_cast<std::uint16_t>(static_cast<int>(ymd.year()));
    m = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.month()));
    d = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.day()));
}

int DayOfWeek(TDateTime date)
{
    // c_encoding has Sunday as 0: day 0, a Saturday, gives 6 + 1 = 7.
    return static_cast<int>(weekday{ToSysDays(date)}.c_encoding()) + 1;
}

TDateTime IncDay(TDateTime date, int days)
{
    return date + days;
}

TDateTime Date()
{
    return TClock::Today();
}

TDateTime TClock::Today()
{
    if (gFixedToday)
        return *gFixedToday;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void TClock::SetToday(TDateTime date)
{
    gFixedToday = date;
}

void TClock::UseSystemClock()
{
    gFixedToday.reset();
}

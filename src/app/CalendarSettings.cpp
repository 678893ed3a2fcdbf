/*
 * Reads the calendar's two settings from an INI file and writes one of them back. A read starts
 * from usable defaults, the locale's first day and hidden week numbers, and a value in the file
 * replaces its default only when it is recognised. Otherwise the default stays and a sentence goes
 * into Problems.
 */
#include "CalendarSettings.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>

#include <array>

namespace {

const QString kFirstDayKey = QStringLiteral("calendar/first-day-of-week");
const QString kWeekNumbersKey = QStringLiteral("calendar/week-numbers");

// The grid's count: 0 = Sunday.
constexpr std::array<const char16_t*, 7> kDayWords = {
    u"sunday", u"monday", u"tuesday", u"wednesday", u"thursday", u"friday", u"saturday"};

} // namespace

// Case and outer blanks do not count, so " Yes " gives true; an empty text gives nullopt, not
// false.
std::optional<bool> ParseSwitch(const QString& text)
{
    const QString word = text.trimmed().toLower();
    if (word == u"true" || word == u"yes" || word == u"on" || word == u"1")
        return true;
    if (word == u"false" || word == u"no" || word == u"off" || word == u"0")
        return false;
    return std::nullopt;
}

// The remainder turns Sunday's 7 into 0 and leaves Monday's 1 to Saturday's 6 as they are.
TDayOfWeek LocaleFirstDay(const QLocale& locale)
{
    // Qt counts Monday 1 ... Sunday 7.
    return TDayOfWeek(locale.firstDayOfWeek() % 7);
}

TCalendarSettings ReadCalendarSettings(const QString& fileName, const QLocale& locale)
{
    TCalendarSettings result;
    // Set before the file is looked at, so an unknown word leaves this day standing and the
    // message below can name it.
    result.FirstDay = LocaleFirstDay(locale);
    const QSettings settings(fileName, QSettings::IniFormat);
    if (settings.contains(kFirstDayKey)) {
        const QString text = settings.value(kFirstDayKey).toString();
        const QString word = text.trimmed().toLower();
        bool known = false;
        for (size_t day = 0; day < kDayWords.size(); ++day) {
            if (word == QStringView(kDayWords[day])) {
                result.FirstDay = TDayOfWeek(day);
                known = true;
            }
        }
        if (!known)
            result.Problems << QCoreApplication::translate(
                                   "TMainForm", "%1: [calendar] first-day-of-week=%2 is not a day "
                                                "from monday to sunday; the week starts on %3")
                                   .arg(fileName, text,
                                        QString::fromUtf16(kDayWords[result.FirstDay]));
    }
    if (settings.contains(kWeekNumbersKey)) {
        const QString text = settings.value(kWeekNumbersKey).toString();
        if (const std::optional<bool> on = ParseSwitch(text))
            result.WeekNumbers = *on;
        else
            result.Problems << QCoreApplication::translate(
                                   "TMainForm", "%1: [calendar] week-numbers=%2 is neither true "
                                                "nor false; the week numbers stay hidden")
                                   .arg(fileName, text);
    }
    return result;
}

bool SaveWeekNumbers(const QString& fileName, bool on)
{
    QSettings settings(fileName, QSettings::IniFormat);
    settings.setValue(kWeekNumbersKey, on);
    // setValue alone only changes the value in memory; the write has to happen here for status()
    // to tell whether it failed.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

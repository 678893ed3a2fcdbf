#include "DateText.h"

#include <QDate>
#include <QLocale>

namespace {

QDate ToQDate(TDateTime date)
{
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    DecodeDate(date, year, month, day);
    return QDate(year, month, day);
}

// For the English forms, whatever Qt's English locale of the moment would write.
const QLocale& English()
{
    static const QLocale english = QLocale::c();
    return english;
}

} // namespace

bool EnglishDates(const QLocale& locale)
{
    return locale.language() == QLocale::English || locale.language() == QLocale::C;
}

QString LongDateText(TDateTime date)
{
    const QLocale locale;
    if (!EnglishDates(locale))
        return locale.toString(ToQDate(date), QLocale::LongFormat);
    const QDate day = ToQDate(date);
    return QStringLiteral("%1 %2 %3 %4")
        .arg(English().dayName(day.dayOfWeek()))
        .arg(day.day())
        .arg(English().monthName(day.month()))
        .arg(day.year());
}

QString TipDateText(TDateTime date)
{
    const QLocale locale;
    if (!EnglishDates(locale))
        return locale.toString(ToQDate(date), QLocale::LongFormat);
    return English().toString(ToQDate(date), QStringLiteral("dddd, d MMMM yyyy"));
}

QString MonthYearText(int year, int month)
{
    return QStringLiteral("%1 %2").arg(MonthName(month)).arg(year);
}

QString MonthName(int month)
{
    if (month < 1 || month > 12)
        return {};
    const QLocale locale;
    return (EnglishDates(locale) ? English() : locale).standaloneMonthName(month);
}

QString DayLabel(int dayOfWeek)
{
    const QLocale locale;
    if (EnglishDates(locale))
        return English().dayName(dayOfWeek, QLocale::ShortFormat).left(2).toLower();
    QString label = locale.standaloneDayName(dayOfWeek, QLocale::ShortFormat);
    if (label.endsWith(u'.'))
        label.chop(1);
    // A short form of two characters is the locale's own ("Mo", "пн", "月"). A longer one
    // is cut to its first two letters where those begin the word ("lun" - "lu"); in a script
    // written right to left, or a form of several words, the first two would be an article
    // or a common word, so the narrow form stands.
    if (label.size() > 2) {
        if (locale.textDirection() == Qt::RightToLeft || label.contains(u' '))
            label = locale.standaloneDayName(dayOfWeek, QLocale::NarrowFormat);
        else
            label = label.left(2);
    }
    return locale.toLower(label);
}

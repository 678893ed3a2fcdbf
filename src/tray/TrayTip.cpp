/*
 * Builds the tooltip as plain text: a date line, shortened event lines with a count of those left
 * out, then the problems, joined by line breaks.
 */
#include "TrayTip.h"

#include "DateText.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace {

constexpr int kShownEvents = 5;
// Hosts show the tip as it is; a long line would make it as wide as the screen.
constexpr int kLineLength = 60;

QString Shortened(const QString& line)
{
    if (line.size() <= kLineLength)
        return line;
    // One place goes to the ellipsis, so a line of 61 characters becomes 59 plus the ellipsis, 60
    // in all.
    return line.left(kLineLength - 1) + QChar(0x2026);
}

} // namespace

QString TrayTipText(TDateTime today, const QStringList& events, const QStringList& problems)
{
    QStringList lines{TipDateText(today)};
    if (events.isEmpty())
        lines << QCoreApplication::translate("TTray", "No events today");
    for (qsizetype i = 0; i < events.size() && i < kShownEvents; ++i)
        lines << Shortened(events[i]);
    // Seven events give five lines and "and 2 more"; exactly five give no such line.
    if (events.size() > kShownEvents)
        lines << QCoreApplication::translate("TTray", "and %1 more")
                     .arg(events.size() - kShownEvents);
    for (const QString& problem : problems)
        lines << Shortened(problem);
    return lines.join(u'\n');
}

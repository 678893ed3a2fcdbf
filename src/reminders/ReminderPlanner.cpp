/*
 * Works out from a day's event texts and the local time which reminders to give and when to look
 * again. Due returns the day's digest and a warning for each appointment whose window is open, and
 * records them as given. NextWake applies the same window and the same key but records nothing, so
 * both agree on what is left. The day last told is kept in memory and in a file, the warnings
 * given in memory alone.
 */
#include "ReminderPlanner.h"

#include "Appointments.h"
#include "DateText.h"
#include "Encoding.h"
#include "Exceptions.h"
#include "Files.h"
#include "StateFolder.h"
#include "StrUtils.h"
#include "Strings.h"

#include <QCoreApplication>
#include <QCryptographicHash>

#include <algorithm>

namespace {

constexpr int kDigestEvents = 8;
constexpr int kMinutesADay = 24 * 60;

QString TimeText(int minute)
{
    // Both parts are padded to two digits: minute 545 gives 09:05.
    return QStringLiteral("%1:%2")
        .arg(minute / 60, 2, 10, QLatin1Char('0'))
        .arg(minute % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// The lead is held between 0 and 1439 minutes: -5 becomes 0, and 2000 becomes 1439.
TReminderPlanner::TReminderPlanner(const QString& folder, int leadMinutes)
    : FFolder(folder), FLeadMinutes(std::clamp(leadMinutes, 0, kMinutesADay - 1))
{
}

void TReminderPlanner::SetLeadMinutes(int minutes)
{
    FLeadMinutes = std::clamp(minutes, 0, kMinutesADay - 1);
}

// Sixteen hex digits of the hash give a name of fixed length with no slashes in it. The path is
// hashed as written, so another spelling of the same folder gets another file.
QString TReminderPlanner::ToldFileName(const QString& folder)
{
    // One small file per folder, so two windows of two folders never rewrite each other's.
    const QByteArray hash =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("told-") + QString::fromLatin1(hash);
}

bool TReminderPlanner::Told(TDateTime date)
{
    if (FToldInRun == date)
        return true;
    QString why;
    const QString state = StateFolder(&why);
    if (state.isEmpty()) {
        FProblem = why;
        return false;
    }
    try {
        const QByteArray bytes = ReadWholeFile(state + u'/' + ToldFileName(FFolder), 4096);
        // The line break belongs to the match: the date must be the whole first line.
        return bytes.startsWith(DateText(date) + '\n');
    } catch (const Exception&) {
        return false; // missing (never told) or unreadable: telling again is the lesser harm
    }
}

void TReminderPlanner::MarkTold(TDateTime date)
{
    // Set before the steps that can fail, or Due would repeat the digest at each call while the
    // state folder is refused.
    FToldInRun = date;
    QString why;
    const QString state = StateFolder(&why);
    if (state.isEmpty()) {
        FProblem = why;
        return;
    }
    try {
        // The folder follows for whoever looks into the file; only the date is read back.
        WriteWholeFile(state + u'/' + ToldFileName(FFolder),
                       DateText(date) + '\n' + FFolder.toUtf8() + '\n');
        FProblem.clear();
    } catch (const Exception& error) {
        FProblem = error.Message();
    }
}

int TReminderPlanner::WarnFrom(int minute) const
{
    // Held at midnight: with a lead of 10, an appointment at 00:05 warns from minute 0 and one at
    // 09:00 (540) from 530.
    return std::max(0, minute - FLeadMinutes);
}

QList<TReminder> TReminderPlanner::Due(const TStrings& todayTexts, TLocalNow now)
{
    QList<TReminder> due;
    // A day with no events tells nothing, and counts as told: an event typed later that
    // day brings no digest out of the blue at the next warning.
    if (!Told(now.Date)) {
        if (todayTexts.Count() > 0) {
            TReminder digest;
            digest.Kind = TReminder::Digest;
            digest.Date = now.Date;
            digest.Summary = QCoreApplication::translate("TReminderPlanner", "Today, %1")
                                 .arg(LongDateText(now.Date));
            QStringList lines;
            // With 11 events the digest lists eight and ends with "and 3 more".
            for (int i = 0; i < todayTexts.Count() && i < kDigestEvents; ++i)
                lines << DecodeLine(todayTexts.Get(i));
            if (todayTexts.Count() > kDigestEvents)
                lines << QCoreApplication::translate("TReminderPlanner", "and %1 more")
                             .arg(todayTexts.Count() - kDigestEvents);
            digest.Body = lines.join(u'\n');
            due << digest;
        }
        MarkTold(now.Date);
    }
    const QByteArray day = DateText(now.Date);
    for (const TAppointment& appointment : DayAppointments(todayTexts)) {
        // Both ends belong to the window: with a lead of 10, an appointment at 540 is due from 530
        // to 540, but not at 529 or 541.
        if (now.Minute < WarnFrom(appointment.Minute) || now.Minute > appointment.Minute)
            continue;
        // The key is built from date and text, so two identical lines share one warning, and a
        // text edited after its warning counts as new. NextWake must build it the same way.
        const QString key = QString::fromLatin1(day) + u' ' + DecodeLine(appointment.Text);
        if (FWarned.contains(key))
            continue;
        FWarned.insert(key);
        TReminder warning;
        warning.Kind = TReminder::Appointment;
        warning.Date = now.Date;
        warning.Minute = appointment.Minute;
        const QString rest = DecodeLine(appointment.Rest);
        warning.Summary = TimeText(appointment.Minute) + (rest.isEmpty() ? QString() : u' ' + rest);
        // Not negative, since the window check has passed: 540 at minute 533 leaves 7.
        const int left = appointment.Minute - now.Minute;
        // "In 1 minute" on its own: without a translation a plural form reads "1 minutes".
        warning.Body = left == 0   ? QCoreApplication::translate("TReminderPlanner", "Now")
                       : left == 1 ? QCoreApplication::translate("TReminderPlanner", "In 1 minute")
                                   : QCoreApplication::translate("TReminderPlanner",
                                                                 "In %n minutes", nullptr, left);
        due << warning;
    }
    return due;
}

// Ask after Due: a warning that is due but not yet recorded gives the current minute again, and a
// digest still to be told is not considered.
TLocalNow TReminderPlanner::NextWake(const TStrings& todayTexts, TLocalNow now) const
{
    const QByteArray day = DateText(now.Date);
    // One past the day's last minute, so it can stand for nothing left today.
    int next = kMinutesADay;
    for (const TAppointment& appointment : DayAppointments(todayTexts)) {
        if (appointment.Minute < now.Minute)
            continue; // past
        const QString key = QString::fromLatin1(day) + u' ' + DecodeLine(appointment.Text);
        if (FWarned.contains(key))
            continue;
        // An open window gives the current minute, never a past one: 540 with a lead of 10 at
        // minute 535 gives 535, not 530.
        next = std::min(next, std::max(now.Minute, WarnFrom(appointment.Minute)));
    }
    if (next < kMinutesADay)
        return {now.Date, next};
    // Midnight, even when the next day has no appointments, because its digest may be due then.
    return {IncDay(now.Date, 1), 0};
}

/*
 * Turns a day's event texts into reminders sent as they fall due, with one timer between rounds.
 * Everything leads to Check: Start, a change of day or store, the tray's switch, the timer, and a
 * late wake-up noticed by ClockChecked. A pass that finds reminders started and enabled sends what
 * the planner calls due, then replaces the pending wait with one for the planner's next wake-up.
 * Before Start, Check arms nothing, so the other entry points may be called early.
 */
#include "WindowReminders.h"

#include "CalendarSettings.h"
#include "Main.h"
#include "MyCalendar.h"
#include "Notifier.h"
#include "ReminderPlanner.h"
#include "StateFolder.h"
#include "StringList.h"
#include "Tray.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

const QString kEnabledKey = QStringLiteral("reminders/enabled");
const QString kLeadKey = QStringLiteral("reminders/lead-minutes");
// Used in the warning text alone. The lead in force is the initial value of FLeadMinutes in the
// header, so the two must change together.
constexpr int kDefaultLead = 10;
constexpr int kMinutesADay = 24 * 60;
// The timer may fire a little early; a check just before the minute would find nothing due.
constexpr int kPastMinuteMs = 200;
// 25 hours is the longest local day, when the clocks go back. In milliseconds it is 90,000,000,
// which still fits the timer's int.
constexpr qint64 kLongestWaitMs = 25LL * 3600 * 1000;

// Minute counts from midnight, 0 to 1439: 570 becomes 09:30. Keep msecs below 60000, so that the
// result stays within that minute.
QDateTime LocalTime(TDateTime date, int minute, int msecs = 0)
{
    std::uint16_t year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    return QDateTime(QDate(year, month, day), QTime(minute / 60, minute % 60).addMSecs(msecs));
}

bool Before(TLocalNow a, TLocalNow b)
{
    return a.Date < b.Date || (a.Date == b.Date && a.Minute < b.Minute);
}

} // namespace

TWindowReminders::TWindowReminders(TMainForm* form, TDayTexts dayTexts)
    : QObject(form), FForm(form), FDayTexts(std::move(dayTexts)), FNow(&LocalNow),
      FTimer(new QTimer(this))
{
    FTimer->setSingleShot(true);
    // Qt's default coarse timer may be off by 5 percent, three minutes in an hour's wait.
    FTimer->setTimerType(Qt::PreciseTimer);
    connect(FTimer, &QTimer::timeout, this, &TWindowReminders::Check);
    connect(FForm->Tray1, &TTray::RemindMeChanged, this, &TWindowReminders::SetEnabled);
}

// Defined here, where TReminderPlanner is a complete type, as the unique_ptr needs to delete it.
TWindowReminders::~TWindowReminders() = default;

QString TWindowReminders::SettingsFileName()
{
    return SettingsFilePath();
}

void TWindowReminders::SetClock(std::function<TLocalNow()> now)
{
    FNow = std::move(now);
}

void TWindowReminders::Start()
{
    if (FStarted)
        return;
    FStarted = true;
    ReadSettings();
    FForm->Tray1->SetRemindMe(FEnabled);
    // Built after ReadSettings, so that it gets the lead from the file, and before Check, which
    // dereferences it.
    FPlanner = std::make_unique<TReminderPlanner>(QDir::currentPath(), FLeadMinutes);
    Check();
}

void TWindowReminders::ReadSettings()
{
    const QSettings settings(SettingsFileName(), QSettings::IniFormat);
    if (settings.contains(kEnabledKey)) {
        const QString text = settings.value(kEnabledKey).toString();
        if (const std::optional<bool> on = ParseSwitch(text))
            FEnabled = *on;
        else
            Warn(QStringLiteral("dayleaf: ") +
                 tr("%1: [reminders] enabled=%2 is neither true nor false; reminders stay on")
                     .arg(SettingsFileName(), text));
    }
    if (settings.contains(kLeadKey)) {
        const QString text = settings.value(kLeadKey).toString();
        bool ok = false;
        const int minutes = text.trimmed().toInt(&ok);
        // Text that is no number, or is out of range such as 1440, leaves the lead as it was.
        if (ok && minutes >= 0 && minutes < kMinutesADay)
            FLeadMinutes = minutes;
        else
            Warn(QStringLiteral("dayleaf: ") +
                 tr("%1: [reminders] lead-minutes=%2 is not a number of minutes from 0 to 1439; "
                    "the warning comes %3 minutes before")
                     .arg(SettingsFileName(), text)
                     .arg(kDefaultLead));
    }
}

void TWindowReminders::SetEnabled(bool on)
{
    FForm->Tray1->SetRemindMe(on);
    if (FEnabled != on) {
        FEnabled = on;
        QSettings settings(SettingsFileName(), QSettings::IniFormat);
        settings.setValue(kEnabledKey, on);
        // Writes the file now, so that status can report a failure; the new choice holds for this
        // run either way.
        settings.sync();
        if (settings.status() != QSettings::NoError)
            Warn(QStringLiteral("dayleaf: ") +
                 tr("the setting of the reminders cannot be saved in %1").arg(SettingsFileName()));
    }
    Check();
}

void TWindowReminders::TodayChanged()
{
    Check();
}

void TWindowReminders::StoreChanged()
{
    Check();
}

void TWindowReminders::ClockChecked()
{
    // A wake-up due in this very minute counts as reached. FStarted is tested first because
    // FNextWake means nothing until Check has set it.
    if (FStarted && FEnabled && !Before(FNow(), FNextWake))
        Check();
}

void TWindowReminders::Check()
{
    FTimer->stop();
    if (!FStarted || !FEnabled)
        return;
    // Read once, so that the texts, the reminders and the next wake-up all go by the same minute.
    const TLocalNow now = FNow();
    TStringList today;
    FDayTexts(now.Date, today);
    for (const TReminder& reminder : FPlanner->Due(today, now))
        TheNotifier()->Send(reminder);
    if (!FPlanner->Problem().isEmpty())
        Warn(QStringLiteral("dayleaf: ") +
             tr("the day told of cannot be remembered (%1); the next start tells it again")
                 .arg(FPlanner->Problem()));
    FNextWake = FPlanner->NextWake(today, now);
    // Local times: a day the clocks change has its hour more or less. The seconds come from
    // the system clock, whatever clock the minute came from.
    const int msecs = QTime::currentTime().msecsSinceStartOfDay() % 60000;
    // At 20 seconds past 09:30 with the next wake-up at 09:50, this is 1,200,000 - 20,000 + 200 =
    // 1,180,200 ms. A wake-up already past gives a negative wait, which the clamp raises to 200
    // ms.
    const qint64 wait = LocalTime(now.Date, now.Minute, msecs)
                            .msecsTo(LocalTime(FNextWake.Date, FNextWake.Minute)) +
                        kPastMinuteMs;
    FTimer->start(int(std::clamp<qint64>(wait, kPastMinuteMs, kLongestWaitMs)));
}

TNotifier* TWindowReminders::TheNotifier()
{
    if (!FNotifier) {
        FNotifier = new TNotifier(this);
        connect(FNotifier, &TNotifier::DayRequested, this, &TWindowReminders::ShowDay);
    }
    return FNotifier;
}

void TWindowReminders::ShowDay(TDateTime date)
{
    // As the tray's restore does, from the notification area too.
    FForm->Tray1->RestoreApplication();
    FForm->Calendar1->SetSelectedDate(date);
}

void TWindowReminders::Warn(const QString& text)
{
    if (FWarned.contains(text))
        return;
    FWarned << text;
    qWarning().noquote() << text;
}

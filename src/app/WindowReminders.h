#pragma once

#include "DateTime.h"
#include "LocalNow.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QTimer;
class TMainForm;
class TNotifier;
class TReminderPlanner;
class TStrings;

// The window's reminders: at the start, at each turn of the day and after a change of the
// store it asks the planner what is due, hands that to the notifier, and sleeps on one
// single-shot timer until the planner's next wake-up. Nothing here runs before Start, which
// comes after the window is shown: the first map never waits on the session bus.
//
// The settings live in $XDG_CONFIG_HOME/dayleaf/dayleaf.conf, kept by hand as well:
//   [reminders]
//   enabled=true
//   lead-minutes=10
class TWindowReminders : public QObject
{
    Q_OBJECT

public:
    // Fills in a day's event texts, as the memo shows them.
    using TDayTexts = std::function<void(TDateTime, TStrings&)>;

    TWindowReminders(TMainForm* form, TDayTexts dayTexts);
    ~TWindowReminders() override;

    // Reads the settings, tells what is due and arms the timer. Later calls do nothing.
    void Start();
    bool Started() const { return FStarted; }
    // The day turned: midnight, a resume, a change of the clock.
    void TodayChanged();
    // The store changed: an appointment may have been typed or come from another writer.
    void StoreChanged();
    // The day watch's minute check. The timer counts no time the machine sleeps: a wake-up
    // that a suspend or a clock change held back is taken here, within the minute.
    void ClockChecked();

    bool Enabled() const { return FEnabled; }
    // "Remind me": both kinds on or off, kept in the settings.
    void SetEnabled(bool on);

    // The clock the reminders go by: the system's unless a test gives its own.
    void SetClock(std::function<TLocalNow()> now);
    // None until something was sent.
    TNotifier* Notifier() const { return FNotifier; }

    // $XDG_CONFIG_HOME/dayleaf/dayleaf.conf.
    static QString SettingsFileName();

private:
    void ReadSettings();
    void Check();
    void ShowDay(TDateTime date);
    TNotifier* TheNotifier();
    // Once per run on stderr.
    void Warn(const QString& text);

    TMainForm* FForm;
    TDayTexts FDayTexts;
    std::function<TLocalNow()> FNow;
    std::unique_ptr<TReminderPlanner> FPlanner;
    TNotifier* FNotifier = nullptr;
    QTimer* FTimer;
    TLocalNow FNextWake;
    bool FStarted = false;
    bool FEnabled = true;
    int FLeadMinutes = 10;
    QStringList FWarned;
};

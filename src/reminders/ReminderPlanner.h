#pragma once

#include "DateTime.h"
#include "LocalNow.h"

#include <QList>
#include <QSet>
#include <QString>

class TStrings;

// One notification to send.
struct TReminder
{
    enum TKind
    {
        Digest,      // the day's events, once a day
        Appointment, // a warning before a timed event
    };
    TKind Kind = Digest;
    TDateTime Date = 0;
    int Minute = -1; // an appointment's time; -1 for a digest
    QString Summary;
    QString Body;
};

// Decides what to tell and when, from the day's texts (as GetEvents gives them) and the
// clock; sends nothing itself. The digest goes out at most once per diary folder and day,
// also across restarts: the last day told is kept in the state folder. A warning is due
// from leadMinutes before its appointment up to the appointment's own minute, once per
// run: so one missed while the program was not running or the machine slept is shown when
// it comes back, if it is not yet past, and older ones never.
class TReminderPlanner
{
public:
    // folder: the diary folder, by its absolute path (it names the file of the last day).
    explicit TReminderPlanner(const QString& folder, int leadMinutes = 10);

    void SetLeadMinutes(int minutes);
    int LeadMinutes() const { return FLeadMinutes; }

    // What is due now. A digest returned counts as told; a warning as given.
    QList<TReminder> Due(const TStrings& todayTexts, TLocalNow now);
    // When Due has something next: a warning's minute today, else the next day's start.
    TLocalNow NextWake(const TStrings& todayTexts, TLocalNow now) const;

    // Why the last day told cannot be kept (the state folder refused); empty when it can.
    // The digest is then remembered for this run only.
    QString Problem() const { return FProblem; }

    // The file that keeps the last day told of the folder, inside the state folder.
    static QString ToldFileName(const QString& folder);

private:
    bool Told(TDateTime date);
    void MarkTold(TDateTime date);
    // Minute from which the warning of an appointment at minute is due.
    int WarnFrom(int minute) const;

    QString FFolder;
    int FLeadMinutes;
    TDateTime FToldInRun = -1;
    QSet<QString> FWarned; // "yyyy-mm-dd HH:MM text" of the warnings given
    QString FProblem;
};

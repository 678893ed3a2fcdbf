#pragma once

#include "DateTime.h"

#include <QObject>

class QDateTime;
class QTimer;

// Tells when today's date has changed: at local midnight, and within a minute after a
// suspend or a change of the clock, which a timer to midnight alone would miss.
class TDayWatch : public QObject
{
    Q_OBJECT

public:
    explicit TDayWatch(QObject* parent);

    // Emits DayChanged when today is no longer the day of the last check.
    void Check();

    // Until the next local midnight; 23 or 25 hours on a day the clocks change.
    static qint64 MsecsToNextMidnight(const QDateTime& now);

signals:
    void DayChanged();
    // After every check, once a minute and at midnight.
    void Checked();

private:
    void ArmMidnight();

    TDateTime FToday;
    QTimer* FMidnight;
    QTimer* FMinute;
};

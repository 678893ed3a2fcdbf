#include "DayWatch.h"

#include <QDateTime>
#include <QTimeZone>
#include <QTimer>

namespace {

constexpr int kCheckMs = 60 * 1000;
// The timer may fire a little early; a check just before midnight would find the old day.
constexpr int kPastMidnightMs = 200;

} // namespace

TDayWatch::TDayWatch(QObject* parent)
    : QObject(parent), FToday(TClock::Today()), FMidnight(new QTimer(this)),
      FMinute(new QTimer(this))
{
    FMidnight->setSingleShot(true);
    FMidnight->setTimerType(Qt::PreciseTimer);
    connect(FMidnight, &QTimer::timeout, this, &TDayWatch::Check);
    FMinute->setInterval(kCheckMs);
    connect(FMinute, &QTimer::timeout, this, &TDayWatch::Check);
    FMinute->start();
    ArmMidnight();
}

void TDayWatch::Check()
{
    // Re-armed each time: after a suspend or a clock change the old interval is wrong.
    ArmMidnight();
    const TDateTime today = TClock::Today();
    if (today != FToday) {
        FToday = today;
        emit DayChanged();
    }
    emit Checked();
}

qint64 TDayWatch::MsecsToNextMidnight(const QDateTime& now)
{
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0), now.timeZone());
    return now.msecsTo(midnight);
}

void TDayWatch::ArmMidnight()
{
    const qint64 wait = MsecsToNextMidnight(QDateTime::currentDateTime()) + kPastMidnightMs;
    FMidnight->start(int(std::min<qint64>(wait, 25 * 3600 * 1000)));
}

#pragma once

#include "DateTime.h"

#include <QString>
#include <QStringList>

// The notification-area tooltip: the date, then that day's events, the first few of them
// and a count of the rest, then each problem (a subscription that cannot be refreshed).
QString TrayTipText(TDateTime today, const QStringList& events, const QStringList& problems = {});

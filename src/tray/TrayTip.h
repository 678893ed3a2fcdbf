#pragma once

#include "DateTime.h"

#include <QString>
#include <QStringList>

// The notification-area tooltip: the date, then that day's events, the first few of them
// and a count of the rest.
QString TrayTipText(TDateTime today, const QStringList& events);

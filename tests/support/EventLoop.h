#pragma once

#include <QCoreApplication>
#include <QtTest>

#include <memory>

// Returns once every event and queued call posted before it has been delivered: a marker
// posted now comes after them. A negative check made then has seen all that a queued reaction
// could do, where a fixed wait only guesses how long that takes.
inline bool PostedEventsDelivered()
{
    auto done = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        qApp, [done] { *done = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([done] { return *done; });
}

// Delivers every posted event, the repaints that wait at low priority among them: on return a
// widget has painted what the changes so far call for.
inline void PaintsDone()
{
    QCoreApplication::sendPostedEvents();
}

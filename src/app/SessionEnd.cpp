#include "SessionEnd.h"

#include "EndSignals.h"

#include <QSocketNotifier>

TSessionEnd::TSessionEnd(QObject* parent) : QObject(parent)
{
    const int fd = CatchEndSignals();
    if (fd < 0)
        return;
    FNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    // A start-up error box runs its own loop: a signal then must wait for Start().
    FNotifier->setEnabled(false);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] {
        DrainEndSignals();
        emit Requested();
    });
}

void TSessionEnd::Start()
{
    if (FNotifier)
        FNotifier->setEnabled(true);
}

TSessionEnd::~TSessionEnd()
{
    StopCatchingEndSignals();
    delete FNotifier;
    CloseEndSignals();
}

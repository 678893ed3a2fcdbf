#include "Tray.h"

#include <QSystemTrayIcon>
#include <QWidget>

TTray::TTray(QWidget* owner)
    : QObject(owner), FOwner(owner), FIcon(new QSystemTrayIcon(this))
{
    setObjectName(QStringLiteral("Tray1"));
    // Qt reports a Trigger before every DoubleClick; only the double click acts.
    connect(FIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick)
                    RestoreApplication();
            });
    // Shown from the event loop's first turn, before any input is handled: adding it to the
    // notification area takes several X round trips that would delay the window's first map.
    QMetaObject::invokeMethod(
        FIcon,
        [this] {
            FIcon->setIcon(FOwner->windowIcon());
            FIcon->show();
        },
        Qt::QueuedConnection);
}

TTray::~TTray()
{
    FIcon->hide();
}

void TTray::HideApplication()
{
    // Without a notification area the window stays a normal minimised window, so it can
    // always be found again.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        FOwner->hide();
}

void TTray::RestoreApplication()
{
    FOwner->show();
    FOwner->setWindowState(FOwner->windowState() & ~Qt::WindowMinimized);
    FOwner->raise();
    FOwner->activateWindow();
}

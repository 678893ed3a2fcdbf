#include "Tray.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QWidget>

TTray::TTray(QWidget* owner)
    : QObject(owner), FOwner(owner), FIcon(new QSystemTrayIcon(this))
{
    setObjectName(QStringLiteral("Tray1"));
    FIcon->setIcon(QGuiApplication::windowIcon());
    // Qt reports a Trigger before every DoubleClick; only the double click acts.
    connect(FIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick)
                    RestoreApplication();
            });
    FIcon->show();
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

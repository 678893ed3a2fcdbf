#include "Tray.h"

#include "Autostart.h"
#include "ErrorReport.h"
#include "Exceptions.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDir>
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

TTray::TTray(QWidget* owner) : QObject(owner), FOwner(owner)
{
    setObjectName(QStringLiteral("Tray1"));
    // An entry that an older version wrote under its old name is taken over before the menu
    // shows it. Where that fails the old entry stays and still starts Dayleaf; the menu
    // shows it and removes it.
    try {
        TAutostart::MoveOldEntry();
    } catch (const Exception&) {
    }
    BuildMenu();
    FOwner->installEventFilter(this);
    // Made from the event loop's first turn, before any input is handled: the icon asks the
    // session bus for a notification host, and adding it to the notification area takes
    // several X round trips; either would delay the window's first map.
    QMetaObject::invokeMethod(this, &TTray::CreateIcon, Qt::QueuedConnection);
}

void TTray::CreateIcon()
{
    FIcon = new QSystemTrayIcon(this);
    const bool primaryClickRestores = OnDBusHost();
    // An XEmbed tray reports a Trigger before every DoubleClick, so there only the double
    // click acts; a D-Bus host's primary click is a lone Trigger.
    connect(FIcon, &QSystemTrayIcon::activated, this,
            [this, primaryClickRestores](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick ||
                    (primaryClickRestores && reason == QSystemTrayIcon::Trigger))
                    RestoreApplication();
            });
    FIcon->setContextMenu(FMenu.get());
    FIcon->setToolTip(FToolTip);
    FIcon->setIcon(FOwner->windowIcon());
    FIcon->show();
}

TTray::~TTray()
{
    FOwner->removeEventFilter(this);
    if (FIcon)
        FIcon->hide();
    // Before its menu, which a D-Bus icon exports until it goes.
    delete FIcon;
    // A menu's platform items go with its actions only: a menu deleted with its actions in
    // it leaves them behind.
    FMenu->clear();
}

bool TTray::OnDBusHost()
{
    // Qt asks the watcher once per process, when the first icon is made; so does this.
    static const bool onDBus = [] {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return false;
        const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
        QDBusInterface host(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher, bus);
        return host.isValid() && host.property("IsStatusNotifierHostRegistered").toBool();
    }();
    return onDBus;
}

void TTray::BuildMenu()
{
    FMenu = std::make_unique<QMenu>();
    FMenu->setObjectName(QStringLiteral("TrayMenu"));
    FShowHideAction = FMenu->addAction(QString(), this, &TTray::ShowHideClick);
    FAutostartAction = FMenu->addAction(tr("Start at login"));
    FAutostartAction->setCheckable(true);
    connect(FAutostartAction, &QAction::triggered, this, &TTray::AutostartClick);
    FRemindAction = FMenu->addAction(tr("Remind me"));
    FRemindAction->setCheckable(true);
    FRemindAction->setChecked(true);
    connect(FRemindAction, &QAction::triggered, this, &TTray::RemindMeChanged);
    FWeekNumbersAction = FMenu->addAction(tr("Week numbers"));
    FWeekNumbersAction->setCheckable(true);
    connect(FWeekNumbersAction, &QAction::triggered, this, &TTray::WeekNumbersChanged);
    FMenu->addSeparator();
    // Closing the window: the same close query, and a failed save keeps the program open.
    FMenu->addAction(tr("Quit"), FOwner, &QWidget::close);
    // The entry may have been removed or added outside the program meanwhile.
    connect(FMenu.get(), &QMenu::aboutToShow, this, &TTray::UpdateMenu);
    UpdateMenu();
}

void TTray::UpdateMenu()
{
    const bool shown = FOwner->isVisible() && !FOwner->isMinimized();
    FShowHideAction->setText(shown ? tr("Hide Dayleaf") : tr("Show Dayleaf"));
    FAutostartAction->setChecked(TAutostart::IsEnabled());
}

bool TTray::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FOwner && (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
                              event->type() == QEvent::WindowStateChange))
        UpdateMenu();
    return QObject::eventFilter(watched, event);
}

void TTray::ShowHideClick()
{
    if (FOwner->isVisible() && !FOwner->isMinimized()) {
        // Hiding an active window passes its focus on; it comes back where it was.
        FFocusOnHide = FOwner->focusWidget();
        FOwner->hide();
    } else {
        RestoreApplication();
    }
}

void TTray::AutostartClick(bool checked)
{
    // The dayleaf program runs the window in its own process: the entry starts that program.
    RunHandler([&] {
        if (checked)
            TAutostart::Enable(QCoreApplication::applicationFilePath(), QDir::currentPath());
        else
            TAutostart::Disable();
    });
    FAutostartAction->setChecked(TAutostart::IsEnabled());
}

void TTray::SetToolTip(const QString& text)
{
    FToolTip = text;
    if (FIcon)
        FIcon->setToolTip(text);
}

void TTray::SetRemindMe(bool on)
{
    FRemindAction->setChecked(on);
}

void TTray::SetWeekNumbers(bool on)
{
    FWeekNumbersAction->setChecked(on);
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
    if (FFocusOnHide)
        FFocusOnHide->setFocus(Qt::ActiveWindowFocusReason);
    FFocusOnHide.clear();
}

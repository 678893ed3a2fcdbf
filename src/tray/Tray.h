#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

// The notification-area icon of the program, present for the owner window's whole life.
// On an XEmbed tray a double click brings the window back; a D-Bus (StatusNotifierItem)
// host sends no double click, so there its primary click does. HideApplication takes the
// minimised window off the taskbar, but only where a notification area exists to bring it
// back from. A right click opens a menu: show or hide, start at login, remind me, week numbers,
// quit.
class TTray : public QObject
{
    Q_OBJECT

public:
    explicit TTray(QWidget* owner);
    ~TTray() override;

    void HideApplication();
    // Shows, restores, raises and activates the owner window.
    void RestoreApplication();
    void SetToolTip(const QString& text);
    QString ToolTip() const { return FToolTip; }
    // Ticks "Remind me" without telling anyone; the owner keeps the setting.
    void SetRemindMe(bool on);
    // Ticks "Week numbers" without telling anyone; the owner keeps the setting.
    void SetWeekNumbers(bool on);

    // Whether the icon goes to a StatusNotifierItem host over D-Bus, as Qt decides it.
    static bool OnDBusHost();

    // None until the event loop's first turn.
    QSystemTrayIcon* Icon() const { return FIcon; }
    QMenu* Menu() const { return FMenu.get(); }

signals:
    // The user ticked or unticked "Remind me".
    void RemindMeChanged(bool on);
    // The user ticked or unticked "Week numbers".
    void WeekNumbersChanged(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateIcon();
    void BuildMenu();
    void UpdateMenu();
    void ShowHideClick();
    void AutostartClick(bool checked);

    QWidget* FOwner;
    QSystemTrayIcon* FIcon = nullptr;
    QString FToolTip;
    std::unique_ptr<QMenu> FMenu;
    QAction* FShowHideAction = nullptr;
    QAction* FAutostartAction = nullptr;
    QAction* FRemindAction = nullptr;
    QAction* FWeekNumbersAction = nullptr;
    // The control that had the focus when the menu hid the window.
    QPointer<QWidget> FFocusOnHide;
};

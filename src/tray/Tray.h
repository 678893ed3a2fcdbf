#pragma once

#include <QObject>

class QSystemTrayIcon;
class QWidget;

// The notification-area icon of the program, present for the owner window's whole life.
// A double click on it brings the window back; HideApplication takes the minimised window
// off the taskbar, but only where a notification area exists to bring it back from.
class TTray : public QObject
{
    Q_OBJECT

public:
    explicit TTray(QWidget* owner);
    ~TTray() override;

    void HideApplication();
    // Shows, restores, raises and activates the owner window.
    void RestoreApplication();

    QSystemTrayIcon* Icon() const { return FIcon; }

private:
    QWidget* FOwner;
    QSystemTrayIcon* FIcon;
};

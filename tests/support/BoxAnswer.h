#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

// What an answered message box showed.
struct TBoxSeen
{
    bool Seen = false;
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    int ButtonCount = 0;
};

// Answers the next message box from the event loop: records what it showed, then clicks
// the given button, at once or once the box has been open holdMs. The boxes are modal, so a
// test makes one before the action. The polling timer belongs to the answer, so an answer
// whose box never opened stops with it and touches nothing in a later test.
class TBoxAnswer
{
public:
    explicit TBoxAnswer(QMessageBox::StandardButton button = QMessageBox::Ok, int holdMs = 0)
        : FButton(button), FHoldMs(holdMs)
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start(10);
    }
    TBoxAnswer(const TBoxAnswer&) = delete;
    TBoxAnswer& operator=(const TBoxAnswer&) = delete;

    const TBoxSeen& operator*() const { return FBox; }
    const TBoxSeen* operator->() const { return &FBox; }

private:
    void Poll()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible()) {
                if (!FOpen.isValid())
                    FOpen.start();
                if (FOpen.elapsed() < FHoldMs)
                    return;
                FTimer.stop();
                FBox = {true, box->windowTitle(), box->text(), box->icon(),
                        static_cast<int>(box->buttons().size())};
                box->button(FButton)->click();
                return;
            }
        }
    }

    QMessageBox::StandardButton FButton;
    int FHoldMs;
    QElapsedTimer FOpen;
    TBoxSeen FBox;
    QTimer FTimer;
};

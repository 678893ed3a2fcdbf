#pragma once

#include <QWidget>

class QAbstractButton;

// Two stacked arrow buttons: up in the top half, down in the bottom half. They never take
// the keyboard focus; a held arrow repeats after 400 ms, then every 100 ms, and the
// release over the arrow gives one more step.
class TSpinButton : public QWidget
{
    Q_OBJECT

public:
    explicit TSpinButton(QWidget* parent = nullptr);

    QAbstractButton* UpButton() const { return FUp; }
    QAbstractButton* DownButton() const { return FDown; }

    static constexpr int RepeatDelay = 400;
    static constexpr int RepeatInterval = 100;

signals:
    // A click on the up or the down arrow, and every repeat of a held one.
    void OnUpClick(QObject* sender);
    void OnDownClick(QObject* sender);
    // A press on either arrow, before any step (the year spinner takes the focus then).
    void ArrowPressed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Whether a click of the arrow steps now.
    bool MayStep(QAbstractButton* button);

    QAbstractButton* FUp;
    QAbstractButton* FDown;
};

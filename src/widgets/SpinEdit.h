#pragma once

#include <QLineEdit>

class TSpinButton;

// A one-line number field with a pair of arrows at its right end. The value changes only
// through the arrows and the Up and Down keys: typing is refused with a beep, and deleting,
// cutting and pasting do nothing. The up arrow and the Up key add Increment, the down
// arrow and the Down key subtract it; there are no limits. A value too long for the field
// is shown whole in a smaller font rather than clipped.
class TSpinEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    // The text as a decimal integer; 0 when it is not one.
    int Value() const;
    void SetValue(int value);

    int Increment() const { return FIncrement; }
    void SetIncrement(int increment) { FIncrement = increment; }

    TSpinButton* Button() const { return FButton; }

signals:
    // Every change of the text.
    void OnChange(QObject* sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Step(int direction);
    void FitText();
    int TextRoom() const;

    TSpinButton* FButton;
    int FIncrement = 1;
};

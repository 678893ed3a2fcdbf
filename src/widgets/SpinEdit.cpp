#include "SpinEdit.h"

#include "SpinButton.h"
#include "SpinEditAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int kButtonWidth = 15;

} // namespace

TSpinEdit::TSpinEdit(QWidget* parent) : QLineEdit(parent), FButton(new TSpinButton(this))
{
    InstallSpinEditAccessibility();
    // Read-only keeps typing, deleting, cutting, pasting, dropping and the middle-button
    // paste out; the arrows and the Up and Down keys below still step.
    setReadOnly(true);
    setText(QStringLiteral("0"));
    FButton->setCursor(Qt::ArrowCursor);
    connect(FButton, &TSpinButton::OnUpClick, this, [this] { Step(+1); });
    connect(FButton, &TSpinButton::OnDownClick, this, [this] { Step(-1); });
    connect(FButton, &TSpinButton::ArrowPressed, this, [this] { setFocus(Qt::MouseFocusReason); });
    connect(this, &QLineEdit::textChanged, this, [this] {
        FitText();
        if (QAccessible::isActive()) {
            QAccessibleValueChangeEvent event(this, Value());
            QAccessible::updateAccessibility(&event);
        }
        emit OnChange(this);
    });
}

int TSpinEdit::Value() const
{
    bool ok = false;
    const int value = text().toInt(&ok);
    return ok ? value : 0;
}

void TSpinEdit::SetValue(int value)
{
    setText(QString::number(value));
}

void TSpinEdit::Step(int direction)
{
    const long long next = static_cast<long long>(Value()) + direction * FIncrement;
    SetValue(static_cast<int>(std::clamp<long long>(next, INT_MIN, INT_MAX)));
}

int TSpinEdit::TextRoom() const
{
    // As the line edit lays out its text: the contents rectangle less the text margins, a
    // 2-pixel margin on each side, and one pixel for the caret.
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    return contents.marginsRemoved(textMargins()).width() - 2 * 2 - 1;
}

void TSpinEdit::FitText()
{
    // Back to the inherited font first, so a short value reads at the window's size.
    if (testAttribute(Qt::WA_SetFont))
        setFont(QFont());
    const int room = TextRoom();
    QFont fitted = font();
    const bool pixels = fitted.pixelSize() > 0;
    qreal size = pixels ? fitted.pixelSize() : fitted.pointSizeF();
    while (size > 1 && std::ceil(QFontMetricsF(fitted).horizontalAdvance(text())) > room) {
        size -= pixels ? 1 : 0.5;
        if (pixels)
            fitted.setPixelSize(static_cast<int>(size));
        else
            fitted.setPointSizeF(size);
    }
    if (fitted != font())
        setFont(fitted);
}

void TSpinEdit::keyPressEvent(QKeyEvent* event)
{
    const bool plain =
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && event->key() == Qt::Key_Up) {
        Step(+1);
        return;
    }
    if (plain && event->key() == Qt::Key_Down) {
        Step(-1);
        return;
    }
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint();
    // Read-only already refuses the edit; the beep is ours.
    if (event->key() == Qt::Key_Backspace || (plain && printable)) {
        QApplication::beep();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TSpinEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    const int frame = 2;
    FButton->setGeometry(width() - frame - kButtonWidth, frame, kButtonWidth, height() - 2 * frame);
    setTextMargins(0, 0, kButtonWidth, 0);
    FitText();
}

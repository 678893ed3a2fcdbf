/*
 * Presents the number field to assistive technology as a spin box with both a value and a readable
 * text. Values go through the edit's own Value() and SetValue(), so a change made by a tool raises
 * the same signals as a step. The text part maps offsets, selection and caret onto the line edit,
 * which has at most one selection, numbered 0.
 */
#include "SpinEditAccessible.h"

#include "SpinEdit.h"

#include <climits>
#include <cstdlib>

namespace {

QAccessibleInterface* SpinEditFactory(const QString& /*className*/, QObject* object)
{
    if (auto* edit = qobject_cast<TSpinEdit*>(object))
        return new TSpinEditAccessible(edit);
    return nullptr;
}

} // namespace

void InstallSpinEditAccessibility()
{
    // The static's initialiser runs once, so making many fields still installs a single factory.
    static const bool installed = [] {
        QAccessible::installFactory(SpinEditFactory);
        return true;
    }();
    (void)installed;
}

TSpinEditAccessible::TSpinEditAccessible(TSpinEdit* edit)
    : QAccessibleWidget(edit, QAccessible::SpinBox)
{
}

TSpinEdit* TSpinEditAccessible::Edit() const
{
    // The constructor takes only a TSpinEdit, so the widget behind this interface is of that type.
    return static_cast<TSpinEdit*>(widget());
}

void* TSpinEditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The casts matter: each base has its own address within the object, and the caller treats the
    // void pointer as that base.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TSpinEditAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return Edit()->text();
    return QAccessibleWidget::text(type);
}

QVariant TSpinEditAccessible::currentValue() const
{
    return Edit()->Value();
}

void TSpinEditAccessible::setCurrentValue(const QVariant& value)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    // A value that does not convert to an int leaves the field as it was.
    if (ok)
        Edit()->SetValue(number);
}

// The field has no limits of its own.
QVariant TSpinEditAccessible::maximumValue() const
{
    return INT_MAX;
}

QVariant TSpinEditAccessible::minimumValue() const
{
    return INT_MIN;
}

QVariant TSpinEditAccessible::minimumStepSize() const
{
    // The increment may be negative, which reverses the arrows, but a step size is reported as a
    // magnitude.
    return std::abs(Edit()->Increment());
}

void TSpinEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
    // Both offsets are already 0 here, so an unknown index or no selection reads as an empty
    // range.
    if (selectionIndex != 0 || !Edit()->hasSelectedText())
        return;
    *startOffset = Edit()->selectionStart();
    *endOffset = *startOffset + static_cast<int>(Edit()->selectedText().size());
}

int TSpinEditAccessible::selectionCount() const
{
    return Edit()->hasSelectedText() ? 1 : 0;
}

void TSpinEditAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TSpinEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        Edit()->deselect();
}

void TSpinEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // The line edit wants a start and a length: offsets 2 to 5 become start 2, length 3.
    if (selectionIndex == 0)
        Edit()->setSelection(startOffset, endOffset - startOffset);
}

int TSpinEditAccessible::cursorPosition() const
{
    return Edit()->cursorPosition();
}

void TSpinEditAccessible::setCursorPosition(int position)
{
    Edit()->setCursorPosition(position);
}

QString TSpinEditAccessible::text(int startOffset, int endOffset) const
{
    const QString all = Edit()->text();
    // The end offset is exclusive, so 1 to 3 of "1234" gives "23"; an end past the text is cut off
    // by mid().
    if (startOffset < 0 || endOffset < startOffset || startOffset > all.size())
        return {};
    return all.mid(startOffset, endOffset - startOffset);
}

int TSpinEditAccessible::characterCount() const
{
    return static_cast<int>(Edit()->text().size());
}

// The offset is ignored: every character gets the caret's rectangle, in screen coordinates.
QRect TSpinEditAccessible::characterRect(int /*offset*/) const
{
    // Only the caret's place is known; it stands for the characters beside it.
    const QRect caret = Edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    return QRect(Edit()->mapToGlobal(caret.topLeft()), caret.size());
}

int TSpinEditAccessible::offsetAtPoint(const QPoint& point) const
{
    return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
}

// No attributes are reported, and the range returned is empty, with both ends at the offset asked
// for.
QString TSpinEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

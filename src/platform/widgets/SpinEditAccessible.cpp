/*
 * Presents a TSpinEdit to Qt's accessibility layer as a spin box with a numeric value. The factory
 * wraps the widget, and interface_cast hands out the value interface, whose calls read and write
 * the widget directly, so no second copy of the value can drift.
 */
#include "SpinEditAccessible.h"

#include "SpinEdit.h"

#include <climits>
#include <cstdlib>

namespace {

QAccessibleInterface* SpinEditFactory(const QString& /*className*/, QObject* object)
{
    // Null for other objects lets Qt go on to the next factory.
    if (auto* edit = qobject_cast<TSpinEdit*>(object))
        return new TSpinEditAccessible(edit);
    return nullptr;
}

} // namespace

void InstallSpinEditAccessibility()
{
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
    return static_cast<TSpinEdit*>(widget());
}

void* TSpinEditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast must come before the conversion to void*, since the value interface is a second
    // base at its own address.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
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
    // A value that does not convert to int leaves the field unchanged.
    bool ok = false;
    const int number = value.toInt(&ok);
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
    // An increment of -5 reports a step of 5.
    return std::abs(Edit()->Increment());
}

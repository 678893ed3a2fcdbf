#pragma once

#include <QAccessibleWidget>

class TSpinEdit;

// Registers the factory that describes every TSpinEdit to assistive technology; idempotent.
void InstallSpinEditAccessibility();

// The year field as a spin button: its value is the number it shows, the arrows are its
// children, and its text is not offered for editing since no key can edit it.
class TSpinEditAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit TSpinEditAccessible(TSpinEdit* edit);

    TSpinEdit* Edit() const;

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;
};

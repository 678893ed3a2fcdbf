#pragma once

#include <QPlainTextEdit>

#include <functional>

// A plain-text memo that can refuse typing, pasting and dropping that would take its text
// past a capacity, with the "Text exceeds memo capacity" report. Text set from code is not
// checked; undo and redo only go back to texts it held before.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);

    // The size of a whole text ('\n' between lines), in the capacity's unit.
    using TMeasure = std::function<qint64(const QString& text)>;
    // No text may measure more than capacity. maxUnitCost bounds what one UTF-16 unit can
    // add to the size, so a text far below the capacity is let through without measuring.
    void SetCapacity(qint64 capacity, int maxUnitCost, TMeasure measure);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Whether the text with the selection replaced by `inserted` keeps within the capacity;
    // reports when it does not.
    bool Takes(const QString& inserted);

    qint64 FCapacity = -1;
    int FMaxUnitCost = 1;
    TMeasure FMeasure;
};

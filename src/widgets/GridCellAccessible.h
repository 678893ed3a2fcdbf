/*
 * Declares a leaf of the accessibility tree that stands for a single grid cell and is at once a
 * general interface and a table cell. It has no children and ignores attempts to set its text.
 */
#pragma once

#include <QAccessible>
#include <QPointer>

class TCustomGrid;

// One cell of a grid, as a table cell: named and described by the grid, its value the cell's
// text.
class TGridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    TGridCellAccessible(TCustomGrid* grid, int row, int column);

    bool isValid() const override;
    // A cell has no QObject of its own, so Qt can't find it by object; it is reached through its
    // table.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override { return FColumn; }
    int rowIndex() const override { return FRow; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // Guarded, because an assistive tool may still hold the cell after the grid is destroyed.
    QPointer<TCustomGrid> FGrid;
    // Zero-based and counted with the fixed rows and columns included; neither index changes after
    // construction.
    int FRow;
    int FColumn;
};

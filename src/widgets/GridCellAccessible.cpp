/*
 * Answers assistive technology's questions about one cell by asking the grid at the moment of the
 * call. A cell holds only a guarded grid pointer and a fixed row and column, so it can outlive
 * both its place in the grid and the grid itself. For that reason isValid() comes before most
 * reads of the grid. Header cells are fetched through the parent table, which also keeps the cells
 * it makes.
 */
#include "GridCellAccessible.h"

#include "Grid.h"

#include <QWidget>

TGridCellAccessible::TGridCellAccessible(TCustomGrid* grid, int row, int column)
    : FGrid(grid), FRow(row), FColumn(column)
{
}

bool TGridCellAccessible::isValid() const
{
    // FGrid turns null when the grid is destroyed; the other two tests catch a grid that has
    // shrunk. The cell becomes valid again if the grid grows back.
    return FGrid && FRow < FGrid->RowCount() && FColumn < FGrid->ColCount();
}

QWindow* TGridCellAccessible::window() const
{
    return FGrid ? FGrid->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TGridCellAccessible::parent() const
{
    return FGrid ? QAccessible::queryAccessibleInterface(FGrid.data()) : nullptr;
}

QString TGridCellAccessible::text(QAccessible::Text type) const
{
    if (!isValid())
        return {};
    switch (type) {
    case QAccessible::Name:
        return FGrid->CellAccessibleName(FColumn, FRow);
    case QAccessible::Value:
        return FGrid->CellText(FColumn, FRow);
    case QAccessible::Description:
        return FGrid->CellAccessibleDescription(FColumn, FRow);
    default:
        return {};
    }
}

QRect TGridCellAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect cell = FGrid->CellRect(FColumn, FRow);
    // CellRect() is in the grid's coordinates while accessibility expects screen coordinates, so
    // the corner is mapped and the size kept.
    return QRect(FGrid->mapToGlobal(cell.topLeft()), cell.size());
}

QAccessible::Role TGridCellAccessible::role() const
{
    // Rows are tested first, so with one fixed row and one fixed column the corner cell is a
    // column header.
    if (isValid() && FRow < FGrid->FixedRows())
        return QAccessible::ColumnHeader;
    if (isValid() && FColumn < FGrid->FixedCols())
        return QAccessible::RowHeader;
    return QAccessible::Cell;
}

QAccessible::State TGridCellAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const bool header = FRow < FGrid->FixedRows() || FColumn < FGrid->FixedCols();
    // Fixed cells are neither selectable nor focusable, whatever CellFocusable() says.
    state.selectable = !header && FGrid->CellFocusable(FColumn, FRow);
    state.focusable = state.selectable;
    state.selected = isSelected();
    // Selected follows the grid's cursor alone; focused also needs the grid to have the keyboard
    // focus.
    state.focused = state.selected && FGrid->hasFocus();
    state.readOnly = true;
    return state;
}

void* TGridCellAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
}

bool TGridCellAccessible::isSelected() const
{
    return isValid() && FGrid->Row() == FRow && FGrid->Col() == FColumn;
}

QList<QAccessibleInterface*> TGridCellAccessible::columnHeaderCells() const
{
    QList<QAccessibleInterface*> cells;
    auto* table = parent() ? parent()->tableInterface() : nullptr;
    if (!table || !isValid())
        return cells;
    // With two fixed rows, a cell in column 3 gets the cells (0, 3) and (1, 3), top to bottom.
    for (int row = 0; row < FGrid->FixedRows(); ++row)
        cells.append(table->cellAt(row, FColumn));
    return cells;
}

QList<QAccessibleInterface*> TGridCellAccessible::rowHeaderCells() const
{
    QList<QAccessibleInterface*> cells;
    auto* table = parent() ? parent()->tableInterface() : nullptr;
    if (!table || !isValid())
        return cells;
    for (int column = 0; column < FGrid->FixedCols(); ++column)
        cells.append(table->cellAt(FRow, column));
    return cells;
}

/*
 * Presents a grid to assistive technology as a table whose cells are made only when asked for. The
 * factory wraps a grid, and child(), focusChild(), childAt() and selectedCells() turn an index,
 * the cursor or a screen point into a row and column for cellAt(). That method checks the bounds
 * and keeps the ids of the cells it has made in FCells, so a repeated request can find the same
 * cell. Sizes and texts are read from the grid at each call, so nothing here needs updating when
 * the grid changes.
 */
#include "GridAccessible.h"

#include "Grid.h"
#include "GridCellAccessible.h"

namespace {

QAccessibleInterface* GridFactory(const QString& /*className*/, QObject* object)
{
    // qobject_cast also accepts classes derived from TCustomGrid; null for other objects lets Qt
    // go on to the next factory.
    if (auto* grid = qobject_cast<TCustomGrid*>(object))
        return new TGridAccessible(grid);
    return nullptr;
}

} // namespace

void InstallGridAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(GridFactory);
        return true;
    }();
    (void)installed;
}

TGridAccessible::TGridAccessible(TCustomGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

TGridAccessible::~TGridAccessible()
{
    // The cells have no QObject whose destruction would make Qt drop them, so the table deletes
    // the ones it registered.
    for (QAccessible::Id id : std::as_const(FCells))
        QAccessible::deleteAccessibleInterface(id);
}

TCustomGrid* TGridAccessible::Grid() const
{
    return static_cast<TCustomGrid*>(widget());
}

void* TGridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

int TGridAccessible::childCount() const
{
    return rowCount() * columnCount();
}

QAccessibleInterface* TGridAccessible::child(int index) const
{
    const int columns = columnCount();
    if (index < 0 || index >= childCount() || columns == 0)
        return nullptr;
    // Inverse of indexOfChild(): with 4 columns, index 6 is row 1, column 2, and that cell gives 1
    // * 4 + 2 = 6 back.
    return cellAt(index / columns, index % columns);
}

int TGridAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child || child->role() == QAccessible::Table)
        return -1;
    auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    // A cell of another grid has a row and column too, so its table is compared before they are
    // used.
    if (!cell || cell->table() != this)
        return -1;
    return cell->rowIndex() * columnCount() + cell->columnIndex();
}

QAccessibleInterface* TGridAccessible::focusChild() const
{
    const TCustomGrid* grid = Grid();
    if (!grid->hasFocus())
        return nullptr;
    return cellAt(grid->Row(), grid->Col());
}

QAccessibleInterface* TGridAccessible::childAt(int x, int y) const
{
    int col = 0;
    int row = 0;
    const TCustomGrid* grid = Grid();
    if (!grid->MouseToCell(grid->mapFromGlobal(QPoint(x, y)), col, row))
        return nullptr;
    return cellAt(row, col);
}

QAccessibleInterface* TGridAccessible::cellAt(int row, int column) const
{
    // Checked before the lookup, so a cell made before the grid shrank is not handed out while its
    // row or column is gone.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    const int key = row * 65536 + column;
    auto found = FCells.constFind(key);
    if (found != FCells.constEnd())
        return QAccessible::accessibleInterface(*found);
    auto* cell = new TGridCellAccessible(Grid(), row, column);
    // Registering hands the cell to Qt's accessibility cache; callers must not delete it.
    FCells.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int TGridAccessible::selectedCellCount() const
{
    return 1;
}

QList<QAccessibleInterface*> TGridAccessible::selectedCells() const
{
    return {cellAt(Grid()->Row(), Grid()->Col())};
}

QString TGridAccessible::columnDescription(int column) const
{
    const TCustomGrid* grid = Grid();
    // CellText() takes the column first, unlike cellAt(); only the first fixed row supplies the
    // description.
    return grid->FixedRows() > 0 ? grid->CellText(column, 0) : QString();
}

QString TGridAccessible::rowDescription(int row) const
{
    const TCustomGrid* grid = Grid();
    return grid->FixedCols() > 0 ? grid->CellText(0, row) : QString();
}

int TGridAccessible::columnCount() const
{
    return Grid()->ColCount();
}

int TGridAccessible::rowCount() const
{
    return Grid()->RowCount();
}

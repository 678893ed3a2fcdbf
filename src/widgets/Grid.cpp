/*
 * Paints a table of equal cells and moves one cursor cell over it by mouse and keyboard. Positions
 * are computed on demand: CellRect maps a cell to pixels for painting, and MouseToCell maps a
 * point back for the mouse handlers. Mouse and key events are turned into a target cell for
 * MoveCursor, which asks SelectCell before it changes anything. The setters for counts also pull
 * the cursor back into range. Input handlers call the overridable hooks inside RunHandler, while
 * an error during painting is queued and reported afterwards.
 */
#include "Grid.h"

#include "Canvas.h"
#include "ErrorReport.h"
#include "GridAccessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <stdexcept>

TCustomGrid::TCustomGrid(QWidget* parent) : QWidget(parent)
{
    InstallGridAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before a paint, so PaintGrid has to cover the area
    // itself: it fills the client area and draws the border around it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TCustomGrid::~TCustomGrid() = default;

void TCustomGrid::SetColCount(int value)
{
    value = std::max(value, 1);
    if (value == FColCount)
        return;
    FColCount = value;
    // At least one column stays outside the header, so the cursor has somewhere to stand: three
    // fixed columns in a grid cut to two become one. This must precede ClampCursor, which uses
    // both values as its bounds.
    FFixedCols = std::min(FFixedCols, FColCount - 1);
    ClampCursor();
    InvalidateGrid();
}

void TCustomGrid::SetRowCount(int value)
{
    value = std::max(value, 1);
    if (value == FRowCount)
        return;
    FRowCount = value;
    FFixedRows = std::min(FFixedRows, FRowCount - 1);
    ClampCursor();
    InvalidateGrid();
}

void TCustomGrid::SetFixedCols(int value)
{
    // The upper limit leaves one ordinary column: with five columns, a request for seven fixed
    // ones gives four.
    value = std::clamp(value, 0, FColCount - 1);
    if (value == FFixedCols)
        return;
    FFixedCols = value;
    ClampCursor();
    InvalidateGrid();
}

void TCustomGrid::SetFixedRows(int value)
{
    value = std::clamp(value, 0, FRowCount - 1);
    if (value == FFixedRows)
        return;
    FFixedRows = value;
    ClampCursor();
    InvalidateGrid();
}

void TCustomGrid::SetDefaultColWidth(int value)
{
    value = std::max(value, 0);
    if (value == FDefaultColWidth)
        return;
    FDefaultColWidth = value;
    InvalidateGrid();
}

void TCustomGrid::SetDefaultRowHeight(int value)
{
    value = std::max(value, 0);
    if (value == FDefaultRowHeight)
        return;
    FDefaultRowHeight = value;
    InvalidateGrid();
}

void TCustomGrid::SetGridLineWidth(int value)
{
    value = std::max(value, 0);
    if (value == FGridLineWidth)
        return;
    FGridLineWidth = value;
    InvalidateGrid();
}

void TCustomGrid::SetColor(TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    InvalidateGrid();
}

void TCustomGrid::SetDrawFocusSelected(bool value)
{
    if (value == FDrawFocusSelected)
        return;
    FDrawFocusSelected = value;
    InvalidateGrid();
}

void TCustomGrid::SetBorderStyle(TBorderStyle value)
{
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    // The border takes a pixel from each side, so the client size changes without a resize event,
    // and the hook has to be told from here.
    const QRect client = ClientRect();
    SizeChanged(client.width(), client.height());
    InvalidateGrid();
}

bool TCustomGrid::MoveCursor(int col, int row)
{
    // Header cells and cells outside the grid are refused before SelectCell is asked, so an
    // override called from here gets an ordinary, existing cell. Asking for the cell the cursor is
    // already on still consults SelectCell and can return true, but repaints and announces
    // nothing.
    if (col < FFixedCols || col >= FColCount || row < FFixedRows || row >= FRowCount)
        return false;
    if (!SelectCell(col, row))
        return false;
    if (col != FCol || row != FRow) {
        FCol = col;
        FRow = row;
        InvalidateGrid();
        NotifyAccessibleCursor();
    }
    return true;
}

QRect TCustomGrid::ClientRect() const
{
    const int border = FBorderStyle == TBorderStyle::Single ? 1 : 0;
    return QRect(border, border, std::max(width() - 2 * border, 0),
                 std::max(height() - 2 * border, 0));
}

QRect TCustomGrid::CellRect(int col, int row) const
{
    const QRect client = ClientRect();
    // With the default sizes, column 2 starts 2 * (64 + 1) = 130 pixels from the leading edge.
    // Right to left, in a client area 325 wide that begins at x = 1, its left edge is 1 + 325 -
    // 130 - 64 = 132.
    const int offset = col * (FDefaultColWidth + FGridLineWidth);
    // Right to left, the first column stands at the right edge.
    const int x = isRightToLeft() ? client.left() + client.width() - offset - FDefaultColWidth
                                  : client.left() + offset;
    return QRect(x, client.top() + row * (FDefaultRowHeight + FGridLineWidth), FDefaultColWidth,
                 FDefaultRowHeight);
}

bool TCustomGrid::MouseToCell(const QPoint& pos, int& col, int& row) const
{
    const QRect client = ClientRect();
    // Dividing by cell plus line gives the line to the cell before it: with 64 and 1, x = 64 still
    // falls in column 0 and x = 65 is the first pixel of column 1.
    const int strideX = FDefaultColWidth + FGridLineWidth;
    const int strideY = FDefaultRowHeight + FGridLineWidth;
    // The distance from the leading edge. Right to left it is counted from the rightmost pixel,
    // which the - 1 makes distance zero.
    const int x =
        isRightToLeft() ? client.left() + client.width() - 1 - pos.x() : pos.x() - client.left();
    const int y = pos.y() - client.top();
    // A stride is zero when cell size and line width are both zero, and the divisions below would
    // then fail.
    if (strideX <= 0 || strideY <= 0 || x < 0 || y < 0 || !client.contains(pos))
        return false;
    // Both outputs are written even when the point lies past the last column or row and the result
    // is false, so callers must test the result before using them.
    col = x / strideX;
    row = y / strideY;
    return col < FColCount && row < FRowCount;
}

QString TCustomGrid::CellText(int /*col*/, int /*row*/) const
{
    return {};
}

QString TCustomGrid::CellAccessibleName(int col, int row) const
{
    return CellText(col, row);
}

QString TCustomGrid::CellAccessibleDescription(int /*col*/, int /*row*/) const
{
    return {};
}

bool TCustomGrid::CellFocusable(int /*col*/, int /*row*/) const
{
    return true;
}

void TCustomGrid::InvalidateGrid()
{
    update();
    // The event covers the whole table, header cells included, because the caller does not say
    // which cells changed. It is built only while assistive technology is listening.
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::DataChanged);
        event.setFirstRow(0);
        event.setFirstColumn(0);
        event.setLastRow(FRowCount - 1);
        event.setLastColumn(FColCount - 1);
        QAccessible::updateAccessibility(&event);
    }
}

void TCustomGrid::DrawCell(int /*col*/, int /*row*/, const QRect& /*rect*/,
                           TGridDrawState /*state*/)
{
}

bool TCustomGrid::SelectCell(int /*col*/, int /*row*/)
{
    return true;
}

void TCustomGrid::Click()
{
    emit OnClick(this);
}

void TCustomGrid::DblClick()
{
    emit OnDblClick(this);
}

void TCustomGrid::SizeChanged(int /*clientWidth*/, int /*clientHeight*/) {}

TCanvas& TCustomGrid::Canvas()
{
    // The pointer is set only while paintEvent runs, since it refers to a local object there. A
    // call at another time gets an exception instead of a null reference.
    if (!FCanvas)
        throw std::logic_error("TCustomGrid::Canvas used outside painting");
    return *FCanvas;
}

bool TCustomGrid::IsFixed(int col, int row) const
{
    // A cell in either header band counts, so the corner where both meet is fixed too.
    return col < FFixedCols || row < FFixedRows;
}

void TCustomGrid::ClampCursor()
{
    // The cursor is moved here without asking SelectCell, because its old cell may no longer exist
    // or may have become a header. The fixed counts must already be below the totals, as
    // std::clamp needs its lower bound not to exceed the upper one.
    FCol = std::clamp(FCol, FFixedCols, FColCount - 1);
    FRow = std::clamp(FRow, FFixedRows, FRowCount - 1);
}

// --- painting ---

void TCustomGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    TCanvas canvas(painter, palette());
    // Lends the local canvas to DrawCell overrides through Canvas(). Because the handler below
    // catches everything, the reset at the end is reached after a failure too, and no pointer to a
    // dead canvas stays behind.
    FCanvas = &canvas;
    try {
        PaintGrid(canvas, event->rect());
    } catch (...) {
        // A box opened from inside a paint would nest event loops under an active painter.
        ReportLater(std::current_exception());
    }
    FCanvas = nullptr;
}

void TCustomGrid::PaintGrid(TCanvas& canvas, const QRect& area)
{
    QPainter& painter = canvas.Painter();
    const QRect client = ClientRect();
    // This also colours the space past the last column and row, which no cell covers.
    painter.fillRect(client, ColorToQColor(FColor, palette()));

    for (int row = 0; row < FRowCount; ++row)
        for (int col = 0; col < FColCount; ++col)
            if (CellRect(col, row).intersects(area))
                PaintCell(canvas, col, row);

    // Lines between the cells, header cells included.
    if (FGridLineWidth > 0) {
        const QColor lineColor = palette().color(QPalette::Mid);
        // Lines stand between cells and not after the last one: five columns of 64 with one-pixel
        // lines make 5 * 64 + 4 = 324.
        const int gridWidth = FColCount * FDefaultColWidth + (FColCount - 1) * FGridLineWidth;
        const int gridHeight = FRowCount * FDefaultRowHeight + (FRowCount - 1) * FGridLineWidth;
        // The line after a column: on its left, right to left.
        const bool mirrored = isRightToLeft();
        for (int col = 0; col + 1 < FColCount; ++col) {
            const QRect cell = CellRect(col, 0);
            const int x = mirrored ? cell.left() - FGridLineWidth : cell.left() + FDefaultColWidth;
            painter.fillRect(QRect(x, client.top(), FGridLineWidth, gridHeight), lineColor);
        }
        // Right to left, the last column is the leftmost, so the horizontal lines start at its
        // edge.
        const int left = CellRect(mirrored ? FColCount - 1 : 0, 0).left();
        for (int row = 0; row + 1 < FRowCount; ++row) {
            const int y = CellRect(0, row).top() + FDefaultRowHeight;
            painter.fillRect(QRect(left, y, gridWidth, FGridLineWidth), lineColor);
        }
    }

    if (FBorderStyle == TBorderStyle::Single) {
        painter.setPen(palette().color(QPalette::Dark));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past the rectangle's width and height; shrinking
        // it keeps the right and bottom sides inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TCustomGrid::PaintCell(TCanvas& canvas, int col, int row)
{
    QPainter& painter = canvas.Painter();
    const QRect rect = CellRect(col, row);
    TGridDrawState state;
    state.Fixed = IsFixed(col, row);
    state.Selected = !state.Fixed && col == FCol && row == FRow;
    state.Focused = state.Selected && hasFocus();
    // Without the focus the cursor cell is highlighted. With it, the dotted frame below marks the
    // cell, and the highlight stays only if FDrawFocusSelected is set.
    const bool highlight = state.Selected && (!state.Focused || FDrawFocusSelected);

    // Font and colours are set anew for each cell, because DrawCell may change them on the canvas
    // and the painter's restore does not bring the canvas colours back.
    canvas.SetFont(font());
    canvas.SetFontColor(highlight ? clHighlightText : clWindowText);
    // Header cells look like buttons: their face colour here, raised edges below.
    canvas.SetBrushColor(highlight ? clHighlight : state.Fixed ? clBtnFace : FColor);
    canvas.FillRect(rect);

    {
        // Restored also when the hook throws.
        struct SavedState
        {
            QPainter& painter;
            ~SavedState() { painter.restore(); }
        } saved{painter};
        // An override may change the painter's pen, clip or transformation; the edges and the
        // focus frame below must not inherit that.
        painter.save();
        DrawCell(col, row, rect, state);
    }

    if (state.Fixed && rect.width() > 1 && rect.height() > 1) {
        // Light above and on the left, dark below and on the right, makes the cell look raised.
        // The dark lines come last and so take the two corners they share with the light ones.
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.drawLine(rect.topRight(), rect.bottomRight());
    }
    if (state.Focused && rect.width() > 1 && rect.height() > 1) {
        QPen pen(ColorToQColor(highlight ? clHighlightText : clWindowText, palette()));
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

void TCustomGrid::ReportLater(std::exception_ptr error)
{
    // One report at a time: every repaint behind the open box would fail the same way.
    if (FErrorPending)
        return;
    FErrorPending = true;
    // The call is queued on this object, so Qt drops it if the grid is destroyed first. Rethrowing
    // inside RunHandler brings the stored error to its catch clause, which shows the box; the flag
    // is cleared after that box has closed.
    QMetaObject::invokeMethod(
        this,
        [this, error] {
            RunHandler([&] { std::rethrow_exception(error); });
            FErrorPending = false;
        },
        Qt::QueuedConnection);
}

// --- input ---

void TCustomGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect client = ClientRect();
    // The hook can throw, and the exception must not travel back through Qt's event delivery.
    RunHandler([&] { SizeChanged(client.width(), client.height()); });
}

bool TCustomGrid::TakeFocus()
{
    // Nothing needs to change when the grid already has the focus or does not take it by clicking;
    // the press simply goes on.
    if (hasFocus() || !(focusPolicy() & Qt::ClickFocus))
        return true;
    // The focus widget's exit handler runs inside setFocus, before the cursor moves.
    setFocus(Qt::MouseFocusReason);
    // An exit handler that sent the focus elsewhere cancels the press.
    return !isActiveWindow() || hasFocus();
}

void TCustomGrid::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    RunHandler([&] {
        // Any button brings the focus here, but only the left one goes on to move the cursor.
        if (!TakeFocus() || event->button() != Qt::LeftButton)
            return;
        int col = 0;
        int row = 0;
        if (!MouseToCell(event->position().toPoint(), col, row) || IsFixed(col, row))
            return;
        // Marks a drag that began on an ordinary cell; moves and releases are ignored without it.
        // MoveCursor's result is not used, so a press on a cell that SelectCell refuses starts a
        // drag as well.
        FSelecting = true;
        MoveCursor(col, row);
    });
}

void TCustomGrid::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!FSelecting || !(event->buttons() & Qt::LeftButton))
        return;
    RunHandler([&] {
        int col = 0;
        int row = 0;
        // While the pointer stays on the cursor cell, SelectCell is not asked again for each small
        // movement.
        if (MouseToCell(event->position().toPoint(), col, row) && !IsFixed(col, row) &&
            (col != FCol || row != FRow))
            MoveCursor(col, row);
    });
}

void TCustomGrid::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !FSelecting)
        return;
    // Cleared before the hooks run, so the drag is over even if one of them throws or opens a box.
    FSelecting = false;
    RunHandler([&] {
        int col = 0;
        int row = 0;
        if (MouseToCell(event->position().toPoint(), col, row) && !IsFixed(col, row) &&
            (col != FCol || row != FRow))
            MoveCursor(col, row);
        // Click follows even when the release falls outside the cells or SelectCell refused the
        // move; the cursor then stays where it was, so an override should read Col() and Row().
        Click();
    });
}

void TCustomGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click: focus and the notification, no cursor move.
    event->accept();
    // The release that ends a double click then finds no drag and sends no second Click. The whole
    // sequence gives one Click, from the first release, and one DblClick.
    FSelecting = false;
    RunHandler([&] {
        if (TakeFocus() && event->button() == Qt::LeftButton)
            DblClick();
    });
}

void TCustomGrid::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    int col = FCol;
    int row = FRow;
    // The arrows move the way they point: right to left, Left goes to the next column.
    int key = event->key();
    if (isRightToLeft() && (key == Qt::Key_Left || key == Qt::Key_Right))
        key = key == Qt::Key_Left ? Qt::Key_Right : Qt::Key_Left;
    switch (key) {
    case Qt::Key_Left:
        // The fixed counts are the lower limits, so the arrows stop at the header and do not wrap.
        col = std::max(col - 1, FFixedCols);
        break;
    case Qt::Key_Right:
        col = std::min(col + 1, FColCount - 1);
        break;
    case Qt::Key_Up:
        row = std::max(row - 1, FFixedRows);
        break;
    case Qt::Key_Down:
        row = std::min(row + 1, FRowCount - 1);
        break;
    case Qt::Key_Home:
        col = FFixedCols;
        if (ctrl)
            row = FFixedRows;
        break;
    case Qt::Key_End:
        col = FColCount - 1;
        if (ctrl)
            row = FRowCount - 1;
        break;
    case Qt::Key_PageUp:
        // With all rows in view there is no page to turn, so the page keys go straight to the
        // first or last ordinary row.
        row = FFixedRows;
        break;
    case Qt::Key_PageDown:
        row = FRowCount - 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // The target worked out above is dropped here: with Ctrl, only Home and End move the cursor,
    // and the other keys go to the base class.
    if (ctrl && event->key() != Qt::Key_Home && event->key() != Qt::Key_End) {
        // Ctrl with arrows and pages scrolls in a scrolling grid; all cells show here.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // At an edge the key is used up but nothing is notified: Up in the first ordinary row gives
    // neither a move nor a Click.
    if (col == FCol && row == FRow)
        return;
    RunHandler([&] {
        MoveCursor(col, row);
        // Sent even if SelectCell refused the move, as after a mouse release; if SelectCell
        // throws, Click is skipped.
        Click();
    });
}

void TCustomGrid::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The cursor cell looks different with the focus, so it has to be drawn again.
    update();
    // The grid itself is announced as focused after this handler returns; the cursor cell is
    // announced after it, or a screen reader would end on the table and not on the day.
    if (QAccessible::isActive()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The focus may have moved on before this queued call runs.
                if (hasFocus())
                    NotifyAccessibleCursor();
            },
            Qt::QueuedConnection);
    }
}

void TCustomGrid::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Losing the focus in the middle of a drag ends it, so the later release neither moves the
    // cursor nor sends a Click.
    FSelecting = false;
    update();
}

void TCustomGrid::NotifyAccessibleCursor()
{
    if (!QAccessible::isActive())
        return;
    // Cells are numbered row by row with the headers counted: in a grid of five columns, row 2,
    // column 3 is 2 * 5 + 3 = 13.
    const int child = FRow * FColCount + FCol;
    QAccessibleEvent selection(this, QAccessible::Selection);
    selection.setChild(child);
    QAccessible::updateAccessibility(&selection);
    // A cursor moved by code while the focus is elsewhere is announced as a selection only; a
    // focus event would claim a focus the grid does not have.
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(child);
        QAccessible::updateAccessibility(&focus);
    }
}

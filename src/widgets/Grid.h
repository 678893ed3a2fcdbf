#pragma once

#include "Colors.h"

#include <QWidget>

#include <exception>

class TCanvas;
class QRect;

// What the cell hook is told about the cell it draws.
struct TGridDrawState
{
    bool Selected = false; // the cursor cell
    bool Focused = false;  // the cursor cell while the grid has the input focus
    bool Fixed = false;    // a header cell
};

enum class TBorderStyle
{
    None,
    Single
};

// A grid of equal cells that paints itself and moves a single cursor cell by mouse and keys.
// Fixed (header) rows and columns come first; all cells are always visible (no scrolling), and
// the selection is the cursor cell alone. Descendants draw cell contents in DrawCell, refuse
// cursor moves in SelectCell and react in Click.
class TCustomGrid : public QWidget
{
    Q_OBJECT

public:
    explicit TCustomGrid(QWidget* parent = nullptr);
    ~TCustomGrid() override;

    int ColCount() const { return FColCount; }
    void SetColCount(int value);
    int RowCount() const { return FRowCount; }
    void SetRowCount(int value);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int value);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int value);

    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int value);
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int value);

    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    // Whether the cursor cell keeps the highlight colours while the grid has the focus.
    bool DrawFocusSelected() const { return FDrawFocusSelected; }
    void SetDrawFocusSelected(bool value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);

    // The cursor cell.
    int Col() const { return FCol; }
    int Row() const { return FRow; }
    // Moves the cursor after asking SelectCell; returns false and leaves it on a refusal.
    bool MoveCursor(int col, int row);

    // The area inside the border, and a cell's rectangle in widget coordinates.
    QRect ClientRect() const;
    QRect CellRect(int col, int row) const;
    // The cell under a point in widget coordinates; a grid line belongs to the cell before it.
    bool MouseToCell(const QPoint& pos, int& col, int& row) const;

    // The text a cell shows.
    virtual QString CellText(int col, int row) const;
    // What assistive technology is told of a cell: its name (by default the text it shows), a
    // description of what its look conveys, and whether the cursor can ever go there.
    virtual QString CellAccessibleName(int col, int row) const;
    virtual QString CellAccessibleDescription(int col, int row) const;
    virtual bool CellFocusable(int col, int row) const;

    // Asks for a repaint of the whole grid.
    void InvalidateGrid();

signals:
    // After a mouse release and after every navigation key.
    void OnClick(QObject* sender);
    void OnDblClick(QObject* sender);

protected:
    // Called for every painted cell after the base filled it; Canvas() is valid meanwhile.
    virtual void DrawCell(int col, int row, const QRect& rect, TGridDrawState state);
    // Asked before every cursor move; the base allows all.
    virtual bool SelectCell(int col, int row);
    // The click notification: after a mouse release and after every navigation key.
    virtual void Click();
    virtual void DblClick();
    // The client size (inside the border), on every resize.
    virtual void SizeChanged(int clientWidth, int clientHeight);

    TCanvas& Canvas();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool IsFixed(int col, int row) const;
    bool TakeFocus();
    void ClampCursor();
    void PaintGrid(TCanvas& canvas, const QRect& area);
    void PaintCell(TCanvas& canvas, int col, int row);
    void ReportLater(std::exception_ptr error);
    void NotifyAccessibleCursor();

    int FColCount = 5;
    int FRowCount = 5;
    int FFixedCols = 1;
    int FFixedRows = 1;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    int FGridLineWidth = 1;
    TColor FColor = clWindow;
    bool FDrawFocusSelected = false;
    TBorderStyle FBorderStyle = TBorderStyle::Single;
    int FCol = 1;
    int FRow = 1;
    bool FSelecting = false;
    bool FErrorPending = false;
    TCanvas* FCanvas = nullptr;
};

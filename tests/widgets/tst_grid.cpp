// The grid base: colours, cell geometry, painting order, the cursor's moves by mouse and keys.
#include "Canvas.h"
#include "Colors.h"
#include "Grid.h"

#include <QApplication>
#include <QPainter>
#include <QSet>
#include <QtTest>

namespace {

// What one DrawCell call found: the cell, the canvas colours already set on entry and the state.
// The values are copied so that they can be compared after the painting has ended.
struct TDrawn
{
    int col;
    int row;
    TColor brush;
    TColor font;
    TGridDrawState state;
};

// A 5 x 5 grid with one fixed row and column, cells of 20 x 10, that refuses the cells in
// `refused` and records what it is asked.
class TTestGrid : public TCustomGrid
{
public:
    // Pairs of column and row, in that order. Empty at first, so SelectCell accepts every cell
    // until a test inserts one.
    QSet<QPair<int, int>> refused;
    // Grows with each paint. A test that paints more than once clears it in between, or Find would
    // return the entry of the earlier paint.
    QList<TDrawn> drawn;
    // Initialised after the base class is constructed, so the spy connects to a finished
    // TCustomGrid.
    QSignalSpy clicks{this, &TCustomGrid::OnClick};

    TTestGrid()
    {
        SetDefaultColWidth(20);
        SetDefaultRowHeight(10);
        // Five cells, the four one-pixel lines between them and a one-pixel border on both sides:
        // 100 + 4 + 2 = 106 wide and 50 + 4 + 2 = 56 high, so all 25 cells are in view.
        resize(5 * 20 + 4 + 2, 5 * 10 + 4 + 2);
    }

    using TCustomGrid::Canvas;

protected:
    // Draws nothing itself, so the pixels of a grabbed image show just what the base painted.
    void DrawCell(int col, int row, const QRect&, TGridDrawState state) override
    {
        drawn.append({col, row, Canvas().BrushColor(), Canvas().FontColor(), state});
    }
    bool SelectCell(int col, int row) override { return !refused.contains({col, row}); }
};

// Gives the first entry for the cell, or null when it was not painted. The pointer leads into the
// list and goes stale once the list is cleared or grows.
const TDrawn* Find(const QList<TDrawn>& drawn, int col, int row)
{
    for (const TDrawn& d : drawn)
        if (d.col == col && d.row == row)
            return &d;
    return nullptr;
}

// The grid painted with lines and empty cells in colours of their own.
const QColor kLine(90, 0, 90);
const QColor kEmpty(0, 90, 0);

// Lines are expected in the palette's Mid colour and empty cells in its Base colour; two colours
// that differ let a single pixel tell them apart. The grid keeps the changed palette afterwards.
QImage PaintedInColours(TTestGrid& grid)
{
    QPalette palette = grid.palette();
    palette.setColor(QPalette::Mid, kLine);
    palette.setColor(QPalette::Base, kEmpty);
    grid.setPalette(palette);
    return grid.grab().toImage();
}

} // namespace

class TestGrid : public QObject
{
    Q_OBJECT

private slots:
    void colorsResolve_data()
    {
        QTest::addColumn<uint>("color");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("red") << uint(clRed) << QColor(255, 0, 0);
        QTest::newRow("aqua") << uint(clAqua) << QColor(0, 255, 255);
        QTest::newRow("lime") << uint(clLime) << QColor(0, 255, 0);
        // The lowest byte is red: 0x123456 gives red 0x56, green 0x34 and blue 0x12.
        QTest::newRow("bytes are BGR") << 0x123456u << QColor(0x56, 0x34, 0x12);
        // From here on the colours are looked up in the palette; the expected values are those
        // that colorsResolve puts there.
        QTest::newRow("window") << uint(clWindow) << QColor(1, 2, 3);
        QTest::newRow("button face") << uint(clBtnFace) << QColor(4, 5, 6);
        QTest::newRow("highlight") << uint(clHighlight) << QColor(7, 8, 9);
        QTest::newRow("highlight text") << uint(clHighlightText) << QColor(10, 11, 12);
        QTest::newRow("window text") << uint(clWindowText) << QColor(13, 14, 15);
    }

    void colorsResolve()
    {
        QFETCH(uint, color);
        QFETCH(QColor, expected);
        // Each role gets a colour of its own, so a lookup in the wrong role can't pass by chance.
        QPalette palette;
        palette.setColor(QPalette::Base, QColor(1, 2, 3));
        palette.setColor(QPalette::Button, QColor(4, 5, 6));
        palette.setColor(QPalette::Highlight, QColor(7, 8, 9));
        palette.setColor(QPalette::HighlightedText, QColor(10, 11, 12));
        palette.setColor(QPalette::Text, QColor(13, 14, 15));
        QCOMPARE(ColorToQColor(color, palette), expected);
        // Only a plain colour can be turned back into the same value; a system colour resolves to
        // an ordinary RGB colour that no longer tells which role it came from.
        if (!(color & clSystemColor))
            QCOMPARE(QColorToColor(expected), TColor(color));
    }

    void cellGeometryCountsBorderAndLines()
    {
        TTestGrid grid;
        // Lines of 2 make the step from cell to cell 22 across and 12 down, different from the
        // default 21 and 11.
        grid.SetGridLineWidth(2);
        QCOMPARE(grid.ClientRect(), QRect(1, 1, grid.width() - 2, grid.height() - 2));
        // The border shifts everything by 1: column 2 starts at 1 + 44 = 45 and row 3 at 1 + 36 =
        // 37. The size stays 20 x 10, because the lines are not part of the cell.
        QCOMPARE(grid.CellRect(2, 3), QRect(1 + 2 * 22, 1 + 3 * 12, 20, 10));

        int col = -1;
        int row = -1;
        // The point is (28, 18); column 1 starts at x = 23 and row 1 at y = 13.
        QVERIFY(grid.MouseToCell(QPoint(1 + 22 + 5, 1 + 12 + 5), col, row));
        QCOMPARE(col, 1);
        QCOMPARE(row, 1);
        // A point on the line after column 1 belongs to column 1.
        QVERIFY(grid.MouseToCell(QPoint(1 + 22 + 20 + 1, 1 + 5), col, row));
        QCOMPARE(col, 1);
        QVERIFY(!grid.MouseToCell(QPoint(0, 5), col, row)); // the border
        // Widened so that there is client area beyond the columns, which end before x = 111; the
        // point tried is at x = 394.
        grid.resize(400, 300);
        QVERIFY(!grid.MouseToCell(QPoint(399 - 5, 5), col, row)); // right of the last column

        grid.SetDefaultColWidth(0);
        grid.SetGridLineWidth(0);
        // Without width and lines the step between columns is 0, which a hit test must not divide
        // by.
        QVERIFY(!grid.MouseToCell(QPoint(5, 5), col, row)); // zero-width cells: nothing hit
        grid.SetDefaultColWidth(-4);
        // A negative width is stored as 0.
        QCOMPARE(grid.DefaultColWidth(), 0);
    }

    void borderStyleNoneGivesTheWholeWidget()
    {
        TTestGrid grid;
        grid.SetBorderStyle(TBorderStyle::None);
        QCOMPARE(grid.ClientRect(), grid.rect());
        // Without the border the cells start at 0, so one cell and one line of 1 lead to 20 + 1 =
        // 21 and 10 + 1 = 11.
        QCOMPARE(grid.CellRect(1, 1).topLeft(), QPoint(21, 11));
    }

    void paintFillsEachCellBeforeTheHook()
    {
        TTestGrid grid;
        grid.SetColor(clAqua);
        grid.grab();
        // One call for each of the 5 x 5 cells, the fixed ones included.
        QCOMPARE(grid.drawn.size(), 25);
        const TDrawn* header = Find(grid.drawn, 2, 0);
        QVERIFY(header && header->state.Fixed);
        QCOMPARE(header->brush, clBtnFace);
        const TDrawn* side = Find(grid.drawn, 0, 3);
        QVERIFY(side && side->state.Fixed);
        QCOMPARE(side->brush, clBtnFace);
        // A new grid has its cursor on (1, 1), the first cell that is not fixed.
        const TDrawn* cursor = Find(grid.drawn, 1, 1);
        // The grid is never shown here and so has no focus; the cursor cell is then selected, not
        // focused, and gets the highlight colours.
        QVERIFY(cursor && cursor->state.Selected && !cursor->state.Focused);
        QCOMPARE(cursor->brush, clHighlight);
        QCOMPARE(cursor->font, clHighlightText);
        const TDrawn* plain = Find(grid.drawn, 3, 3);
        QVERIFY(plain && !plain->state.Selected && !plain->state.Fixed);
        QCOMPARE(plain->brush, clAqua);
        QCOMPARE(plain->font, clWindowText);
    }

    void focusedCursorCellIsHighlightedOnlyWhenAskedFor()
    {
        QWidget window;
        auto* grid = new TTestGrid;
        // The window now owns the grid and deletes it at the end of the test.
        grid->setParent(&window);
        window.show();
        window.activateWindow();
        // A widget reports the focus only in an active window, so this wait has to come before
        // hasFocus is checked.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        QVERIFY(grid->hasFocus());

        // Showing the window may already have painted the grid, perhaps before it had the focus;
        // those entries must go.
        grid->drawn.clear();
        grid->grab();
        const TDrawn* cursor = Find(grid->drawn, 1, 1);
        QVERIFY(cursor && cursor->state.Focused);
        // With the focus the cursor cell has the plain background, unlike the unfocused one, until
        // SetDrawFocusSelected asks for the highlight.
        QCOMPARE(cursor->brush, clWindow);

        grid->SetDrawFocusSelected(true);
        grid->drawn.clear();
        grid->grab();
        // Looked up again, since clearing the list left the earlier pointer without its entry.
        cursor = Find(grid->drawn, 1, 1);
        QCOMPARE(cursor->brush, clHighlight);
    }

    void linesAreDrawnBetweenCells()
    {
        TTestGrid grid;
        const QImage image = PaintedInColours(grid);
        const QRect cell = grid.CellRect(2, 2);
        // left + width is the first pixel after the cell, which is the one-pixel line; the next
        // check does the same below the cell.
        QCOMPARE(QColor(image.pixel(cell.left() + cell.width(), cell.center().y())), kLine);
        QCOMPARE(QColor(image.pixel(cell.center().x(), cell.top() + cell.height())), kLine);
        QCOMPARE(QColor(image.pixel(cell.center())), kEmpty);
    }

    // Right to left the columns run from the right edge; the mouse, the lines and the
    // arrows follow them.
    void rightToLeftMirrorsTheColumns()
    {
        TTestGrid grid;
        grid.SetGridLineWidth(2);
        // The client area is 198 wide and the columns need 5 * 20 + 4 * 2 = 108, so 90 pixels stay
        // free at the left for the checks beyond the last column.
        grid.resize(200, 80);
        grid.setLayoutDirection(Qt::RightToLeft);
        const QRect client = grid.ClientRect();
        // Column 0 ends on the last client pixel: right - 19 to right is 20 pixels. Column 2 lies
        // two steps of 22 further left, and the rows are not mirrored.
        QCOMPARE(grid.CellRect(0, 3), QRect(client.right() - 19, 1 + 3 * 12, 20, 10));
        QCOMPARE(grid.CellRect(2, 3), QRect(client.right() - 19 - 2 * 22, 1 + 3 * 12, 20, 10));
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 5; ++col) {
                const QRect cell = grid.CellRect(col, row);
                // QRect's bottomRight is the last pixel inside the cell, so the corners catch a
                // mirroring that is off by one.
                for (const QPoint& at : {cell.topLeft(), cell.center(), cell.bottomRight()}) {
                    int hitCol = -1;
                    int hitRow = -1;
                    QVERIFY(grid.MouseToCell(at, hitCol, hitRow));
                    QCOMPARE(QPoint(hitCol, hitRow), QPoint(col, row));
                }
            }
        }
        int col = -1;
        int row = -1;
        // Left of the last column: no cell.
        QVERIFY(!grid.MouseToCell(QPoint(grid.CellRect(4, 0).left() - 5, 5), col, row));

        const QImage image = PaintedInColours(grid);
        const QRect cell = grid.CellRect(2, 2);
        // A cell in the middle has a line on both sides, whichever way the columns run.
        QCOMPARE(QColor(image.pixel(cell.left() - 1, cell.center().y())), kLine);
        QCOMPARE(QColor(image.pixel(cell.right() + 1, cell.center().y())), kLine);
        QCOMPARE(QColor(image.pixel(cell.center().x(), cell.bottom() + 1)), kLine);
        QCOMPARE(QColor(image.pixel(cell.center())), kEmpty);
        // Left of the last column there is no line: the grid ends there.
        QCOMPARE(QColor(image.pixel(grid.CellRect(4, 2).left() - 3, cell.center().y())), kEmpty);

        // Left goes towards higher columns here: 2 to 3, then two steps right lead back to 1.
        QVERIFY(grid.MoveCursor(2, 2));
        QTest::keyClick(&grid, Qt::Key_Left);
        QCOMPARE(grid.Col(), 3);
        QTest::keyClick(&grid, Qt::Key_Right);
        QTest::keyClick(&grid, Qt::Key_Right);
        QCOMPARE(grid.Col(), 1);
        QTest::keyClick(&grid, Qt::Key_Right); // the fixed column stops it
        QCOMPARE(grid.Col(), 1);
    }

    void canvasTextRectFillsAndClips()
    {
        QImage image(60, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner scope ends the painter before the image's pixels are read.
            QPainter painter(&image);
            TCanvas canvas(painter, QPalette());
            canvas.SetBrushColor(clLime);
            canvas.SetFontColor(clRed);
            // Covers x from 10 to 29 and y from 5 to 19. The text starts at x = 12 and is wider
            // than the rectangle, so without clipping it would leave marks on the white around it.
            const QRect rect(10, 5, 20, 15);
            canvas.TextRect(rect, 12, 5, QStringLiteral("WWWWWWWWWW"));
            QVERIFY(canvas.TextWidth(QStringLiteral("WWWWWWWWWW")) > rect.width());
            QVERIFY(canvas.TextHeight(QStringLiteral("W")) > 0);
        }
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!QRect(10, 5, 20, 15).contains(x, y))
                    QCOMPARE(QColor(image.pixel(x, y)), QColor(Qt::white));
            }
        }
        // Two pixels left of where the text starts, so the fill is seen and not a letter;
        // Qt::green is the same full green as clLime.
        QCOMPARE(QColor(image.pixel(10, 5)), QColor(Qt::green)); // filled behind the text
    }

    // `to` is where the cursor ends and `clicks` how often OnClick came. The test refuses the cell
    // (2, 3) in every row of this table.
    void keysMoveThroughTheSelectionCheck_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("clicks");
        const int none = Qt::NoModifier;
        QTest::newRow("right") << QPoint(2, 2) << int(Qt::Key_Right) << none << QPoint(3, 2) << 1;
        // Down aims at (2, 3), which is refused: the cursor stays but OnClick still comes.
        QTest::newRow("into a refused cell")
            << QPoint(2, 2) << int(Qt::Key_Down) << none << QPoint(2, 2) << 1;
        // The refused (2, 3) lies on the way and does not matter; just the target (2, 4) has to be
        // accepted.
        QTest::newRow("page down aims at the last row")
            << QPoint(2, 2) << int(Qt::Key_PageDown) << none << QPoint(2, 4) << 1;
        // The target is the cell the cursor is already on, so there is no OnClick either.
        QTest::newRow("left stops at the fixed column")
            << QPoint(1, 2) << int(Qt::Key_Left) << none << QPoint(1, 2) << 0;
        QTest::newRow("up stops at the fixed row")
            << QPoint(2, 1) << int(Qt::Key_Up) << none << QPoint(2, 1) << 0;
        QTest::newRow("home") << QPoint(3, 2) << int(Qt::Key_Home) << none << QPoint(1, 2) << 1;
        QTest::newRow("end") << QPoint(1, 2) << int(Qt::Key_End) << none << QPoint(4, 2) << 1;
        QTest::newRow("page up") << QPoint(2, 4) << int(Qt::Key_PageUp) << none << QPoint(2, 1)
                                 << 1;
        // With Ctrl, Home and End change the row too, to the first or last one that is not fixed.
        QTest::newRow("ctrl+home")
            << QPoint(3, 4) << int(Qt::Key_Home) << int(Qt::ControlModifier) << QPoint(1, 1) << 1;
        QTest::newRow("ctrl+end") << QPoint(1, 1) << int(Qt::Key_End) << int(Qt::ControlModifier)
                                  << QPoint(4, 4) << 1;
        QTest::newRow("a letter") << QPoint(2, 2) << int(Qt::Key_A) << none << QPoint(2, 2) << 0;
    }

    void keysMoveThroughTheSelectionCheck()
    {
        QFETCH(QPoint, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QPoint, to);
        QFETCH(int, clicks);
        TTestGrid grid;
        // Placed before the cell is refused. Moving the cursor by code adds no click, or the rows
        // that expect 0 would fail.
        QVERIFY(grid.MoveCursor(from.x(), from.y()));
        grid.refused.insert({2, 3});
        QTest::keyClick(&grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(QPoint(grid.Col(), grid.Row()), to);
        QCOMPARE(grid.clicks.count(), clicks);
    }

    void cursorNeverEntersFixedCells()
    {
        TTestGrid grid;
        // Column 0 and row 0 are fixed, and column 5 is one past the last; all three calls return
        // false and leave the cursor on (1, 1).
        QVERIFY(!grid.MoveCursor(0, 2));
        QVERIFY(!grid.MoveCursor(2, 0));
        QVERIFY(!grid.MoveCursor(5, 2));
        QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.CellRect(0, 3).center());
        QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.CellRect(3, 0).center());
        QCOMPARE(QPoint(grid.Col(), grid.Row()), QPoint(1, 1));
        // A click on a fixed cell gives no OnClick, unlike one on a refused cell.
        QCOMPARE(grid.clicks.count(), 0);

        QVERIFY(grid.MoveCursor(4, 4));
        // Rows 0 to 2 remain, so the cursor goes from row 4 to row 2.
        grid.SetRowCount(3); // the cursor follows into the remaining rows
        QCOMPARE(grid.Row(), 2);
        // Row 2 is now the only row left for the cursor.
        grid.SetFixedRows(2);
        QCOMPARE(grid.Row(), 2);
        grid.SetFixedRows(5); // at most all rows but one are fixed
        QCOMPARE(grid.FixedRows(), 2);
    }

    void refusedClickStillNotifies()
    {
        TTestGrid grid;
        grid.refused.insert({3, 3});
        QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.CellRect(3, 3).center());
        QCOMPARE(QPoint(grid.Col(), grid.Row()), QPoint(1, 1));
        QCOMPARE(grid.clicks.count(), 1);
        // The signal's argument is the grid that sent it, so one slot can serve several grids.
        QCOMPARE(grid.clicks.first().first().value<QObject*>(), &grid);
    }
};

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"

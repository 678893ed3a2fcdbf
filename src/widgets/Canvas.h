#pragma once

#include "Colors.h"

#include <QPalette>

class QPainter;
class QRect;
class QString;
class QFont;

// The drawing surface handed to a grid's cell hook: a brush and a font colour as TColor
// values, text measuring and clipped text output.
class TCanvas
{
public:
    TCanvas(QPainter& painter, const QPalette& palette);

    TColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(TColor color) { FBrushColor = color; }
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor color) { FFontColor = color; }
    void SetFont(const QFont& font);

    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;

    void FillRect(const QRect& rect);
    // Fills rect with the brush, then draws text with its top left corner at (x, y),
    // clipped to rect.
    void TextRect(const QRect& rect, int x, int y, const QString& text);

    QPainter& Painter() { return FPainter; }
    const QPalette& Palette() const { return FPalette; }

private:
    QPainter& FPainter;
    QPalette FPalette;
    TColor FBrushColor = clWindow;
    TColor FFontColor = clWindowText;
};

/*
 * Draws through a borrowed QPainter. The brush and font colours are kept as TColor values and
 * resolved against the palette when FillRect or TextRect runs, so setting one does not touch the
 * painter.
 */
#include "Canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QString>

TCanvas::TCanvas(QPainter& painter, const QPalette& palette) : FPainter(painter), FPalette(palette)
{
}

void TCanvas::SetFont(const QFont& font)
{
    FPainter.setFont(font);
}

int TCanvas::TextWidth(const QString& text) const
{
    return FPainter.fontMetrics().horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString& /*text*/) const
{
    // One line of text: the font's full line height, as for any text.
    return FPainter.fontMetrics().height();
}

void TCanvas::FillRect(const QRect& rect)
{
    FPainter.fillRect(rect, ColorToQColor(FBrushColor, FPalette));
}

void TCanvas::TextRect(const QRect& rect, int x, int y, const QString& text)
{
    FillRect(rect);
    if (text.isEmpty())
        return;
    // The clip and pen set here end with restore; IntersectClip keeps a clip the caller already
    // set in force.
    FPainter.save();
    FPainter.setClipRect(rect, Qt::IntersectClip);
    FPainter.setPen(ColorToQColor(FFontColor, FPalette));
    // drawText expects the baseline, so the ascent is added to the top edge y.
    FPainter.drawText(QPoint(x, y + FPainter.fontMetrics().ascent()), text);
    FPainter.restore();
}

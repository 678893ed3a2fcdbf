/*
 * Converts between TColor and Qt colours. The top bit picks the path: when set, SystemRole maps
 * the value to a palette role; when clear, the three low bytes are the colour itself.
 */
#include "Colors.h"

#include <QColor>
#include <QPalette>

namespace {

QPalette::ColorRole SystemRole(TColor color)
{
    switch (color) {
    case clWindow:
        return QPalette::Base;
    case clWindowText:
        return QPalette::Text;
    case clHighlight:
        return QPalette::Highlight;
    case clHighlightText:
        return QPalette::HighlightedText;
    case clBtnFace:
        return QPalette::Button;
    case clBtnText:
        return QPalette::ButtonText;
    default:
        return QPalette::Base;
    }
}

} // namespace

QColor ColorToQColor(TColor color, const QPalette& palette)
{
    if (color & clSystemColor)
        return palette.color(SystemRole(color));
    // Red is the lowest byte: clAqua, 0xFFFF00, gives red 0, green 255 and blue 255.
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

TColor ContrastingTextColor(TColor background, const QPalette& palette)
{
    const QColor c = ColorToQColor(background, palette);
    // Perceived brightness, 0 to 255, with the usual weights of the three primaries.
    const int brightness = (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000;
    // clRed gives 299 * 255 / 1000 = 76 and so white; clLime gives 149 and so black.
    return brightness >= 128 ? clBlack : clWhite;
}

TColor QColorToColor(const QColor& color)
{
    // The top byte stays zero, so the result is never taken for a system colour.
    return static_cast<TColor>(color.red()) | (static_cast<TColor>(color.green()) << 8) |
           (static_cast<TColor>(color.blue()) << 16);
}

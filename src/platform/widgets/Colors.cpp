/*
 * Converts between QColor and TColor, which holds red in its lowest byte, then green, then blue;
 * one marked clSystemColor is looked up in the palette instead.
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
    // A system colour not listed above is painted as clWindow is.
    default:
        return QPalette::Base;
    }
}

} // namespace

QColor ColorToQColor(TColor color, const QPalette& palette)
{
    if (color & clSystemColor)
        return palette.color(SystemRole(color));
    // 0xFF8040 gives red 64, green 128 and blue 255.
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

// Alpha is lost, and a system colour comes back as plain red, green and blue.
TColor QColorToColor(const QColor& color)
{
    return static_cast<TColor>(color.red()) | (static_cast<TColor>(color.green()) << 8) |
           (static_cast<TColor>(color.blue()) << 16);
}

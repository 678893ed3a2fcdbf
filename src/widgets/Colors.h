#pragma once

#include <cstdint>

class QColor;
class QPalette;

// 0x00BBGGRR for an RGB colour, or 0x80000000 plus the index of a system colour.
using TColor = std::uint32_t;

constexpr TColor clSystemColor = 0x80000000u;

constexpr TColor clBlack = 0x000000u;
constexpr TColor clWhite = 0xFFFFFFu;
constexpr TColor clRed = 0x0000FFu;
constexpr TColor clLime = 0x00FF00u;
constexpr TColor clAqua = 0xFFFF00u;

constexpr TColor clWindow = clSystemColor | 5u;
constexpr TColor clWindowText = clSystemColor | 8u;
constexpr TColor clHighlight = clSystemColor | 13u;
constexpr TColor clHighlightText = clSystemColor | 14u;
constexpr TColor clBtnFace = clSystemColor | 15u;
constexpr TColor clBtnText = clSystemColor | 18u;

// System colours resolve through the palette so that the widgets follow the desktop's theme;
// an unknown system index gives the palette's window colour.
QColor ColorToQColor(TColor color, const QPalette& palette);

// The RGB form of a Qt colour (alpha dropped).
TColor QColorToColor(const QColor& color);

// Black or white, whichever reads better on the background: black on aqua and lime,
// white on red, whatever the desktop's text colour.
TColor ContrastingTextColor(TColor background, const QPalette& palette);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Places and sizes are designed in twips (1/1440 inch) and shown in pixels
// at the screen's logical DPI (15 twips per pixel at 96 DPI).

#include <QFont>
#include <QRect>

namespace ui::twips {

[[nodiscard]] double TwipsPerPixelX();
[[nodiscard]] double TwipsPerPixelY();

[[nodiscard]] int ToPixelsX(int twips);
[[nodiscard]] int ToPixelsY(int twips);
[[nodiscard]] int FromPixelsX(int pixels);

// A rectangle given as left, top, width, height in twips.
[[nodiscard]] QRect Rect(int left, int top, int width, int height);

// The font the twips layout was designed for: an 8-point sans serif narrow
// enough that every caption fits its control (a condensed face where one is
// installed).
[[nodiscard]] QFont DesignFont();

}  // namespace ui::twips

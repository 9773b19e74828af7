// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Twips.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace ui::twips {

namespace {
constexpr double kTwipsPerInch = 1440.0;

double Dpi(bool horizontal) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 96.0;
  const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
  return dpi > 0 ? dpi : 96.0;
}
}  // namespace

double TwipsPerPixelX() {
  return kTwipsPerInch / Dpi(true);
}
double TwipsPerPixelY() {
  return kTwipsPerInch / Dpi(false);
}

int ToPixelsX(int twips) {
  return static_cast<int>(std::lround(twips / TwipsPerPixelX()));
}
int ToPixelsY(int twips) {
  return static_cast<int>(std::lround(twips / TwipsPerPixelY()));
}
int FromPixelsX(int pixels) {
  return static_cast<int>(std::lround(pixels * TwipsPerPixelX()));
}

QRect Rect(int left, int top, int width, int height) {
  return {ToPixelsX(left), ToPixelsY(top), ToPixelsX(width), ToPixelsY(height)};
}

QFont DesignFont() {
  static const QFont font = [] {
    const QStringList installed = QFontDatabase::families();
    QFont f = QGuiApplication::font();
    // The condensed face of the fonts every Debian desktop has (fonts-dejavu-core);
    // without it the desktop's own font, and the panel makes room for it.
    const QString condensed = QStringLiteral("DejaVu Sans Condensed");
    if (installed.contains(condensed)) f = QFont(condensed);
    f.setPointSizeF(8.25);
    return f;
  }();
  return font;
}

}  // namespace ui::twips

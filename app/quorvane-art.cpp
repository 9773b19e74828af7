// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the application icon in the usual sizes into a folder. (The splash
// window draws its picture itself.)
//   quorvane-art OUTPUT_FOLDER

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cstdio>

namespace {

QImage DrawIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 256.0, size / 256.0);

  QLinearGradient tile(0, 0, 256, 256);
  tile.setColorAt(0, QColor(0x0d, 0x1f, 0x3c));
  tile.setColorAt(1, QColor(0x17, 0x5e, 0x7a));
  p.setPen(Qt::NoPen);
  p.setBrush(tile);
  p.drawRoundedRect(QRectF(8, 8, 240, 240), 48, 48);

  // A waveform overview: the loop the acid chunk describes.
  const double heights[] = {0.38, 0.62, 0.92, 0.7, 0.48, 0.8, 0.42};
  p.setBrush(QColor(0xe8, 0xf7, 0xfa));
  for (int i = 0; i < 7; ++i) {
    const double h = 120 * heights[i];
    p.drawRoundedRect(QRectF(50 + i * 22, 112 - h / 2, 14, h), 7, 7);
  }
  // The accented first beat.
  p.setBrush(QColor(0xf2, 0xa5, 0x41));
  p.drawRoundedRect(QRectF(50, 192, 156, 18), 9, 9);
  p.end();
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorvane-art OUTPUT_FOLDER\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  bool ok = true;
  for (int size : {16, 32, 48, 64, 128, 256}) {
    ok = DrawIcon(size).save(out.filePath(QStringLiteral("icons/quorvane-%1.png").arg(size))) && ok;
  }
  return ok ? 0 : 1;
}

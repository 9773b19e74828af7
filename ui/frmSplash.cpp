// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/frmSplash.h"

#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <cmath>

#include "platform/AppInfo.h"
#include "platform/trap.h"
#include "ui/Twips.h"

namespace ui {

namespace {

// Shows a small borderless start-up window and then hands over to the main window. The constructor
// builds the picture and labels, fills in the texts and starts the timer. A timer tick, a mouse
// press and a key press all lead to one handler, which calls the showMainWindow seam and then
// closes and deletes the splash. Two flags guard that path: one keeps the handler from being
// entered again while it runs, the other marks the splash as going away and is what lets a close
// request succeed.
constexpr const char* kModule = "splash";

QFont LabelFont(double points) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  font.setBold(true);
  return font;
}

QLabel* MakeLabel(QWidget* parent, const QRect& place, double points) {
  auto* label = new QLabel(QStringLiteral("Label1"), parent);
  label->setGeometry(place);
  label->setAlignment(Qt::AlignRight | Qt::AlignTop);
  label->setFont(LabelFont(points));
  // The two labels overlap by 135 twips (2040 + 375 reaches past 2280) and both lie on the
  // picture, so neither may paint a background.
  label->setAutoFillBackground(false);
  // The picture is light under the labels; a dark desktop theme must not
  // turn their text light as well.
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(palette);
  return label;
}

}  // namespace

frmSplash::frmSplash(Seams seams)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      Image1(new QLabel(this)),
      lblVersion(nullptr),
      lblcompany(nullptr),
      Timer1(new QTimer(this)),
      seams_(std::move(seams)) {
  // Filled before use: Form_Load calls companyName at the end of this constructor, and the tick
  // calls showMainWindow.
  if (!seams_.companyName) seams_.companyName = &platform::app::CompanyName;
  if (!seams_.showMainWindow) seams_.showMainWindow = [] {};

  setObjectName(QStringLiteral("frmSplash"));
  setWindowTitle(QString::fromUtf8(platform::app::kTitle));
  const QRect window = twips::Rect(0, 0, 6000, 3000);
  setFixedSize(window.size());

  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(window);
  // Drawn in device pixels for a sharp result. At a ratio of 2, a 400 by 200 window gets an 800 by
  // 400 image, and setting the ratio on it makes it take up 400 by 200 again.
  QImage picture = DrawPicture(window.size() * devicePixelRatioF());
  picture.setDevicePixelRatio(devicePixelRatioF());
  Image1->setPixmap(QPixmap::fromImage(picture));

  // Created after Image1, so the labels stack above the picture.
  lblVersion = MakeLabel(this, twips::Rect(2640, 2040, 2895, 375), 9.75);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  lblcompany = MakeLabel(this, twips::Rect(2640, 2280, 2895, 375), 8.25);
  lblcompany->setObjectName(QStringLiteral("lblcompany"));

  // Precise, so the tick never comes before the full interval.
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setTimerType(Qt::PreciseTimer);
  Timer1->setInterval(kTimerIntervalMs);
  connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
  Timer1->start();

  Form_Load();
}

frmSplash::~frmSplash() = default;

void frmSplash::Form_Load() {
  platform::trap::Traced(kModule, "Sub Form_Load", [&] {
    lblVersion->setText(
        QStringLiteral("Version %1.%2").arg(platform::app::kMajor).arg(platform::app::kMinor));
    lblcompany->setText(QString::fromStdString(seams_.companyName()));
  });
}

void frmSplash::Show() {
  if (const QScreen* screen = this->screen()) {
    // On a 1920 by 1080 screen a 400 by 200 splash goes to (959 - 199, 539 - 99), that is (760,
    // 440).
    move(screen->geometry().center() - rect().center());
  }
  show();
  // Keys reach the splash: any of them goes on to the main window.
  activateWindow();
}

void frmSplash::Timer1_Timer() {
  // The main window's start-up may run a local event loop (the usage ping);
  // a tick arriving meanwhile must not start a second main window.
  if (inTimer_ || unloading_) return;
  inTimer_ = true;
  platform::trap::Traced(kModule, "Sub Timer1_Timer", [&] {
    // The main window comes first: by default Qt quits when the last visible window closes.
    seams_.showMainWindow();
    Unload();
  });
  inTimer_ = false;
}

void frmSplash::Unload() {
  // Must be set before close(), since closeEvent refuses a close without it.
  unloading_ = true;
  Timer1->stop();
  close();
  // Deferred, because this runs inside one of the splash's own event handlers or its timer's
  // signal.
  deleteLater();
}

void frmSplash::mousePressEvent(QMouseEvent* event) {
  event->accept();
  Timer1_Timer();
}

void frmSplash::keyPressEvent(QKeyEvent* event) {
  event->accept();
  Timer1_Timer();
}

void frmSplash::closeEvent(QCloseEvent* event) {
  if (unloading_) {
    event->accept();
  } else {
    event->ignore();
  }
}

QImage frmSplash::DrawPicture(const QSize& pixels) {
  constexpr double kWidth = 400;
  constexpr double kHeight = 200;
  constexpr double kBand = 128;  // dark band above, light strip for the labels below
  constexpr double kMid = 62;

  QImage image(pixels, QImage::Format_RGB888);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // All drawing below uses a 400 by 200 grid, whatever the size in pixels.
  p.scale(pixels.width() / kWidth, pixels.height() / kHeight);

  QLinearGradient band(0, 0, kWidth, kBand);
  band.setColorAt(0, QColor(0x0d, 0x1f, 0x3c));
  band.setColorAt(1, QColor(0x17, 0x5e, 0x7a));
  p.fillRect(QRectF(0, 0, kWidth, kBand), band);

  QLinearGradient strip(0, kBand, 0, kHeight);
  strip.setColorAt(0, QColor(0xf7, 0xf9, 0xfb));
  strip.setColorAt(1, QColor(0xdf, 0xe8, 0xf0));
  p.fillRect(QRectF(0, kBand, kWidth, kHeight - kBand), strip);

  // A four-beat loop drawn as a waveform overview behind the name.
  p.setPen(QPen(QColor(0x6f, 0xd6, 0xe8, 60), 1.6, Qt::SolidLine, Qt::RoundCap));
  for (double x = 2; x < kWidth; x += 3) {
    // Position within a beat 100 units wide: x = 101 gives 1, so the envelope jumps back to nearly
    // full height at each beat and decays to about 0.04 by its end.
    const double inBeat = std::fmod(x, kWidth / 4);
    const double envelope = std::exp(-inBeat / 30.0);
    const double texture = 0.45 + 0.55 * std::fabs(std::sin(x * 0.37) * std::cos(x * 0.113));
    // Texture stays between 0.45 and 1, so h is at most 54 and the lines keep within 8 to 116,
    // inside the dark band.
    const double h = 4 + 50 * envelope * texture;
    p.drawLine(QPointF(x, kMid - h), QPointF(x, kMid + h));
  }

  p.fillRect(QRectF(0, kBand - 3, kWidth, 3), QColor(0xf2, 0xa5, 0x41));

  QFont name(QStringLiteral("DejaVu Sans"));
  name.setStyleHint(QFont::SansSerif);
  name.setPixelSize(48);
  name.setBold(true);
  name.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
  p.setFont(name);
  p.setPen(Qt::white);
  p.drawText(QRectF(22, 18, 370, 64), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quorvane"));

  QFont tagline = name;
  tagline.setPixelSize(13);
  tagline.setBold(false);
  tagline.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
  p.setFont(tagline);
  p.setPen(QColor(0xa8, 0xdd, 0xe8));
  p.drawText(QRectF(25, 84, 370, 22), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("acid chunk tagger for WAVE files"));

  // Beat marks: the first beat accented, as a loop counts in.
  for (int i = 0; i < 4; ++i) {
    const QColor colour = i == 0 ? QColor(0xf2, 0xa5, 0x41) : QColor(0x17, 0x5e, 0x7a);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The marks start at 24, 42, 60 and 78 and end at 89, left of the version and company labels.
    p.drawRoundedRect(QRectF(24 + i * 18, 148, 11, 30), 3, 3);
  }
  p.end();
  return image;
}

}  // namespace ui

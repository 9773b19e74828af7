// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WaveformView.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <cmath>
#include <exception>

namespace ui {

namespace {
// Slices read: more than a list is wide on most screens.
constexpr int kSlices = 2048;
// A grid finer than this many beats no longer helps the eye.
constexpr int kMaxLines = 4096;
}  // namespace

// Draws a file's waveform with beat and bar lines over it, reading the file on the global thread
// pool. Show calls Reload for a new path; the result returns through the event queue to Take,
// which keeps it only if its number is still the latest request_. GridLines places lines as
// fractions of the width, from the beat count if there is one, otherwise from tempo and length.
// paintEvent works from the stored results alone.
std::vector<GridLine> GridLines(const BeatGrid& grid, double seconds) {
  std::vector<GridLine> lines;
  // At least 1, as it divides below.
  const int perBar = std::max(1, grid.beatsPerBar);
  if (grid.beats > 0) {
    if (grid.beats > kMaxLines) return lines;
    for (int i = 0; i < grid.beats; ++i) {
      // With 8 beats and 4 per bar, lines fall every 0.125 and the strong ones at 0 and 0.5.
      lines.push_back({static_cast<double>(i) / grid.beats, i % perBar == 0});
    }
  } else if (grid.bpm > 0.0 && seconds > 0.0) {
    const double beat = 60.0 / grid.bpm;
    // At 120 bpm a beat lasts 0.5 s, so a 2 s file gets lines at 0, 0.25, 0.5 and 0.75, none at
    // its very end.
    for (int i = 0; i * beat < seconds && i < kMaxLines; ++i) {
      lines.push_back({i * beat / seconds, i % perBar == 0});
    }
  }
  return lines;
}

WaveformView::WaveformView(QWidget* parent) : QWidget(parent) {
  // Qt no longer clears the background, so paintEvent must fill the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAccessibleName(QStringLiteral("Waveform of the selected file"));
}

void WaveformView::Show(const QByteArray& path, const std::optional<BeatGrid>& grid) {
  grid_ = grid;
  if (path != path_) {
    path_ = path;
    Reload();
  } else {
    // While the read is still under way there is no length to work with; Take builds the lines
    // from grid_ when it arrives.
    lines_ = grid_ && loaded_ ? GridLines(*grid_, overview_.seconds) : std::vector<GridLine>{};
    update();
  }
}

void WaveformView::Reload() {
  // Raised even when the path is empty, so a read still running for the previous file is refused
  // by Take.
  const quint64 request = ++request_;
  loaded_ = false;
  overview_ = {};
  lines_.clear();
  error_.clear();
  update();
  if (path_.isEmpty()) return;
  QPointer<WaveformView> self(this);
  // The worker gets its own copy of the path and leaves the view's members alone.
  const std::string file = path_.toStdString();
  QThreadPool::globalInstance()->start([self, request, file] {
    analysis::Overview overview;
    QString error;
    try {
      overview = analysis::ReadOverview(file, kSlices);
    } catch (const std::exception& e) {
      error = QString::fromLocal8Bit(e.what());
    }
    // Handed over on the window's thread, where `self` can be looked at.
    QMetaObject::invokeMethod(
        qApp,
        [self, request, overview = std::move(overview), error] {
          if (self) self->Take(request, overview, error);
        },
        Qt::QueuedConnection);
  });
}

void WaveformView::Take(quint64 request, const analysis::Overview& overview, const QString& error) {
  if (request != request_) return;
  overview_ = overview;
  error_ = error;
  loaded_ = error.isEmpty();
  lines_ = grid_ && loaded_ ? GridLines(*grid_, overview_.seconds) : std::vector<GridLine>{};
  update();
  // Also emitted when the read failed, with error_ set.
  emit Read();
}

void WaveformView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Base));
  p.setPen(pal.color(QPalette::Mid));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const QRect area = rect().adjusted(1, 1, -1, -1);
  if (!loaded_ || overview_.high.empty() || area.width() <= 0) {
    const QString text = path_.isEmpty()     ? QStringLiteral("Select a file to see its beats")
                         : !error_.isEmpty() ? error_
                                             : QStringLiteral("Reading...");
    p.setPen(pal.color(QPalette::PlaceholderText));
    p.drawText(area, Qt::AlignCenter, text);
    return;
  }
  // The sound: one vertical stroke per pixel column, from its lowest to its highest.
  const double middle = area.top() + area.height() / 2.0;
  // Leaves a pixel free above and below a full-scale stroke.
  const double half = area.height() / 2.0 - 1.0;
  const auto slices = static_cast<int>(overview_.high.size());
  p.setPen(pal.color(QPalette::Highlight));
  for (int x = 0; x < area.width(); ++x) {
    const int from = x * slices / area.width();
    // At least one slice per column: 2048 slices over 512 pixels give 4 each, while over 4096
    // pixels neighbouring columns share one.
    const int to = std::max(from + 1, (x + 1) * slices / area.width());
    // Starting from zero makes each stroke touch the middle line.
    float low = 0.0f, high = 0.0f;
    for (int i = from; i < to && i < slices; ++i) {
      low = std::min(low, overview_.low[static_cast<std::size_t>(i)]);
      high = std::max(high, overview_.high[static_cast<std::size_t>(i)]);
    }
    // y grows downwards, so the highest value is subtracted to lie above the middle.
    p.drawLine(QPointF(area.left() + x + 0.5, middle - high * half),
               QPointF(area.left() + x + 0.5, middle - low * half));
  }
  // The grid over it: beats thin, bars strong.
  QColor beat = pal.color(QPalette::Text);
  beat.setAlpha(70);
  QColor bar = pal.color(QPalette::Text);
  bar.setAlpha(200);
  for (const GridLine& line : lines_) {
    const double x = area.left() + line.at * area.width();
    p.setPen(QPen(line.bar ? bar : beat, line.bar ? 2.0 : 1.0));
    p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
  }
}

}  // namespace ui

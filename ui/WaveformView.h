// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The waveform of one listed file with the beat grid it would be written
// with (bar lines stronger), to see at a glance whether the count fits the
// sound. The audio is read on a worker thread; the window never waits.

#include <QByteArray>
#include <QWidget>
#include <optional>
#include <vector>

#include "analysis/Overview.h"

namespace ui {

// Where the beats fall: a loop's whole number of beats over its length, or
// a track's tempo from its start.
struct BeatGrid {
  int beats = 0;     // a loop: this many beats over the whole length
  double bpm = 0.0;  // a track: one beat every 60 / bpm seconds
  int beatsPerBar = 4;
};

// One line of the grid: where (0..1 of the length) and whether a bar starts.
struct GridLine {
  double at = 0.0;
  bool bar = false;
};
[[nodiscard]] std::vector<GridLine> GridLines(const BeatGrid& grid, double seconds);

class WaveformView : public QWidget {
  Q_OBJECT

 public:
  explicit WaveformView(QWidget* parent = nullptr);

  // Shows the file at `path` (bytes) with `grid`; an empty path shows nothing.
  // The same file again keeps what was read and only redraws the grid.
  void Show(const QByteArray& path, const std::optional<BeatGrid>& grid);
  // Reads the file again (it changed on disk).
  void Reload();

  [[nodiscard]] const QByteArray& Path() const { return path_; }
  // The audio of Path() is read and drawn.
  [[nodiscard]] bool Loaded() const { return loaded_; }
  [[nodiscard]] const analysis::Overview& Audio() const { return overview_; }
  [[nodiscard]] const std::vector<GridLine>& Lines() const { return lines_; }

 signals:
  void Read();  // the audio of Path() arrived

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Take(quint64 request, const analysis::Overview& overview, const QString& error);

  QByteArray path_;
  std::optional<BeatGrid> grid_;
  analysis::Overview overview_;
  std::vector<GridLine> lines_;
  QString error_;
  bool loaded_ = false;
  quint64 request_ = 0;  // raised for every file asked for: older answers are dropped
};

}  // namespace ui

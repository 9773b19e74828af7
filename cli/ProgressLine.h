// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One self-updating line on standard error while quorvane-tag works through
// many files: files done of the total, files per second and the time left.
// It is drawn only on a terminal, never into a pipe or a log. Whatever else
// the run writes goes through Out() and Err(), which take the line away
// first, so that messages and questions are never mixed into it.

#include <chrono>
#include <cstddef>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace cli {

// "12 of 340 files, 8.3 files/s, 0:39 left" (`seconds`: time spent so far).
[[nodiscard]] std::string ProgressText(std::size_t done, std::size_t total, double seconds);

class ProgressLine {
 public:
  // `shown`: standard error is a terminal (`err`), so the line is drawn.
  ProgressLine(std::ostream& out, std::ostream& err, bool shown);
  // Takes the line away.
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // The run's streams, to be used for everything else it writes.
  [[nodiscard]] std::ostream& Out() { return out_; }
  [[nodiscard]] std::ostream& Err() { return err_; }

  // A run of `total` files begins.
  void Start(std::size_t total);
  // One more file is done.
  void Step();
  // The run is over: the line goes.
  void Finish();

 private:
  class Passing;
  void Draw();
  void Erase();

  std::ostream& terminal_;
  bool shown_;
  bool drawn_ = false;
  std::size_t done_ = 0;
  std::size_t total_ = 0;
  std::chrono::steady_clock::time_point start_{};
  std::chrono::steady_clock::time_point lastDraw_{};
  std::unique_ptr<Passing> outBuf_;
  std::unique_ptr<Passing> errBuf_;
  std::ostream out_;
  std::ostream err_;
};

}  // namespace cli

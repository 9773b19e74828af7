// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ProgressLine.h"

#include <cmath>
#include <cstdio>

namespace cli {

namespace {

// Redrawn at most this often: a terminal fed faster only flickers.
constexpr auto kRedraw = std::chrono::milliseconds(100);

std::string Duration(double seconds) {
  const auto total = static_cast<long long>(std::ceil(seconds));
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                  total % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  }
  return text;
}

}  // namespace

std::string ProgressText(std::size_t done, std::size_t total, double seconds) {
  std::string text =
      std::to_string(done) + " of " + std::to_string(total) + (total == 1 ? " file" : " files");
  if (done == 0 || seconds <= 0) return text;
  const double rate = static_cast<double>(done) / seconds;
  char figures[64];
  std::snprintf(figures, sizeof figures, ", %.1f files/s", rate);
  text += figures;
  if (done < total) text += ", " + Duration(static_cast<double>(total - done) / rate) + " left";
  return text;
}

// Passes everything on to the stream it stands for, taking the progress line
// away first.
class ProgressLine::Passing : public std::streambuf {
 public:
  Passing(ProgressLine& line, std::streambuf* to) : line_(line), to_(to) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    line_.Erase();
    return to_->sputc(traits_type::to_char_type(c));
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    line_.Erase();
    return to_->sputn(s, n);
  }
  int sync() override { return to_->pubsync(); }

 private:
  ProgressLine& line_;
  std::streambuf* to_;
};

ProgressLine::ProgressLine(std::ostream& out, std::ostream& err, bool shown)
    : terminal_(err),
      shown_(shown),
      outBuf_(std::make_unique<Passing>(*this, out.rdbuf())),
      errBuf_(std::make_unique<Passing>(*this, err.rdbuf())),
      out_(outBuf_.get()),
      err_(errBuf_.get()) {}

ProgressLine::~ProgressLine() {
  Erase();
}

void ProgressLine::Start(std::size_t total) {
  total_ = total;
  done_ = 0;
  start_ = std::chrono::steady_clock::now();
  if (shown_ && total > 0) Draw();
}

void ProgressLine::Step() {
  ++done_;
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  if (!drawn_ || now - lastDraw_ >= kRedraw) Draw();
}

void ProgressLine::Finish() {
  Erase();
  shown_ = false;
}

void ProgressLine::Draw() {
  // What the run wrote to standard output lands before the line.
  out_.flush();
  lastDraw_ = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(lastDraw_ - start_).count();
  // "\r" back to the start of the line, ESC [K clears what is left of it.
  terminal_ << '\r' << ProgressText(done_, total_, seconds) << "\x1b[K" << std::flush;
  drawn_ = true;
}

void ProgressLine::Erase() {
  if (!drawn_) return;
  drawn_ = false;
  terminal_ << "\r\x1b[K" << std::flush;
}

}  // namespace cli

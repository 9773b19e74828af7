// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/AutoValues.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/FsPath.h"

namespace cli {

namespace {

// Beats or a tempo found nowhere leave a file untagged; audio that cannot be
// read fails it.
OwnValues ValuesOf(const std::string& path, const analysis::AutoChoice& choice) {
  analysis::OwnValues own = analysis::OwnValuesOf(path, choice);
  if (own.panel) return OwnPanel{*own.panel, analysis::OwnRootMidi(*own.panel, own.found)};
  if (own.unsure) own.untagged.reason += " (--accept-unsure writes the guess)";
  return std::move(own.untagged);
}

// The file's size and modification time: another program that saves it
// changes one of them. Nothing when it cannot be looked at.
std::optional<AutoValues::Look> LookOf(const std::string& path) {
  std::error_code error;
  const auto fsPath = platform::FsPath(path);
  const auto size = std::filesystem::file_size(fsPath, error);
  if (error) return std::nullopt;
  const auto modified = std::filesystem::last_write_time(fsPath, error);
  if (error) return std::nullopt;
  return AutoValues::Look{size, modified};
}

}  // namespace

AutoValues::AutoValues(analysis::AutoChoice choice, const std::vector<std::string>& files)
    : choice_(std::move(choice)),
      files_(files),
      ahead_(std::max(2u, std::thread::hardware_concurrency())) {
  StartMore();
}

AutoValues::~AutoValues() {
  // A future from std::async waits for its analysis when it goes.
  running_.clear();
}

OwnValues AutoValues::Next() {
  if (running_.empty()) StartMore();
  const std::string& path = files_[next_++];
  auto [values, before] = running_.front().get();
  running_.pop_front();
  StartMore();
  // Saved by another program since its analysis began (while a question
  // waited, say): values heard in the old sound must not tag the new one.
  for (int again = 0; again < 3 && before; ++again) {
    const std::optional<Look> now = LookOf(path);
    if (now == before) break;
    before = now;
    values = ValuesOf(path, choice_);
  }
  return values;
}

void AutoValues::StartMore() {
  while (running_.size() < ahead_ && started_ < files_.size()) {
    const std::string& path = files_[started_++];
    // Either policy: where no thread can be started the analysis runs on
    // the caller's thread when its values are asked for.
    running_.push_back(std::async(std::launch::async | std::launch::deferred, [this, &path] {
      const auto before = LookOf(path);
      return std::make_pair(ValuesOf(path, choice_), before);
    }));
  }
}

}  // namespace cli

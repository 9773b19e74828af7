// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/AutoValues.h"

#include <algorithm>
#include <thread>
#include <utility>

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
  OwnValues values = running_.front().get();
  running_.pop_front();
  StartMore();
  return values;
}

void AutoValues::StartMore() {
  while (running_.size() < ahead_ && started_ < files_.size()) {
    const std::string& path = files_[started_++];
    // Either policy: where no thread can be started the analysis runs on
    // the caller's thread when its values are asked for.
    running_.push_back(std::async(std::launch::async | std::launch::deferred,
                                  [this, &path] { return ValuesOf(path, choice_); }));
  }
}

}  // namespace cli

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The values each file of a run brings itself (--loop auto, --root auto,
// --tempo auto): its files are analysed a few ahead of the tagging, on other
// threads, so that the tagging seldom waits for the sound.

#include <cstddef>
#include <deque>
#include <future>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/PerFileValues.h"
#include "engine/Outcome.h"
#include "engine/PanelValues.h"

namespace cli {

// A file's panel values, with the note its sampler chunk gets where the
// sound told it (see analysis::FileValues).
struct FileOwnValues {
  engine::PanelValues panel;
  std::optional<int> unityNote;
};

// A file's own values, or why it is left untagged.
using OwnValues = std::variant<FileOwnValues, engine::Outcome>;

class AutoValues {
 public:
  // `files` must outlive this object.
  AutoValues(analysis::AutoChoice choice, const std::vector<std::string>& files);
  // Waits for the analyses still running.
  ~AutoValues();
  AutoValues(const AutoValues&) = delete;
  AutoValues& operator=(const AutoValues&) = delete;

  // The next file's values, in the order of the files: once for each file.
  [[nodiscard]] OwnValues Next();

 private:
  void StartMore();

  analysis::AutoChoice choice_;
  const std::vector<std::string>& files_;
  std::size_t ahead_;
  std::size_t started_ = 0;
  std::deque<std::future<OwnValues>> running_;
};

}  // namespace cli

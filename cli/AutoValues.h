// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The values each file of a run brings itself (--loop auto, --root auto,
// --tempo auto): its files are analysed a few ahead of the tagging, on other
// threads, so that the tagging seldom waits for the sound.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "analysis/PerFileValues.h"
#include "engine/Outcome.h"
#include "engine/PanelValues.h"

namespace cli {

// A file's own panel values, and the root they write with its octave when
// the sound gave it (for the sampler chunk).
struct OwnPanel {
  engine::PanelValues panel;
  std::optional<int> rootMidi;
};

// A file's panel values, or why it is left untagged.
using OwnValues = std::variant<OwnPanel, engine::Outcome>;

class AutoValues {
 public:
  // `files` must outlive this object.
  AutoValues(analysis::AutoChoice choice, const std::vector<std::string>& files);
  // Waits for the analyses still running.
  ~AutoValues();
  AutoValues(const AutoValues&) = delete;
  AutoValues& operator=(const AutoValues&) = delete;

  // The next file's values, in the order of the files: once for each file.
  // A file changed since its analysis began is analysed again.
  [[nodiscard]] OwnValues Next();

  // What tells one content of a file from the next.
  struct Look {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    bool operator==(const Look&) const = default;
  };

 private:
  void StartMore();

  analysis::AutoChoice choice_;
  const std::vector<std::string>& files_;
  std::size_t ahead_;
  std::size_t started_ = 0;
  std::size_t next_ = 0;
  // Each file's values, and its look before its analysis began.
  std::deque<std::future<std::pair<OwnValues, std::optional<Look>>>> running_;
};

}  // namespace cli

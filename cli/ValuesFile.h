// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The values file of `quorvane-tag --values FILE.csv`: one row per file, with
// the columns `--analyze --format csv` prints (any others are ignored).
//
// CSV as in RFC 4180 (quoted fields, "" for a quote, LF or CRLF line ends, a
// leading byte order mark is skipped). On Windows a file that is not UTF-8
// is read in the ANSI code page, as Excel saves "CSV (Comma delimited)".
// The header row names the columns, in any order and letter case; only
// `path` must be there. Per row:
//   path    the file's name, its bytes as they are (as --analyze prints it)
//   beats   1..10000: the file is tagged as a loop of that many beats (its
//           tempo comes from its length, so the tempo cell is not used)
//   tempo   60..240 BPM, used when beats is empty: a disk-based track
//   root    C C# D D# E F F# G G# A A# B (any case) for a loop or a
//           disk-based track; empty or "none" for none. A one-shot's chunk
//           has no root, so a one-shot's root cell is not used.
//   unsure  empty, "no", "false" or "0" once the values have been checked;
//           a row still marked ("yes", as --analyze prints it) is left
//           untagged unless --accept-unsure is given.
// Neither beats nor tempo: a one-shot. An empty cell and "none" are the same.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/PanelValues.h"

namespace cli {

struct ValuesRow {
  std::string path;  // bytes
  engine::PanelValues panel;
  // The root with its octave (root_midi), where it is the row's own root:
  // the sampler chunk's unity note.
  std::optional<int> rootMidi;
  bool unsure = false;
  std::size_t line = 0;  // where the row starts in the file, from 1
};

// A values file that cannot be used as a whole; what() names every line at
// fault, one per line.
class ValuesFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every row in order, or ValuesFileError when any row or the header is at fault.
[[nodiscard]] std::vector<ValuesRow> ParseValues(std::string_view text);
// The same for a file on disk.
[[nodiscard]] std::vector<ValuesRow> ReadValuesFile(const std::string& file);

}  // namespace cli

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quorvane-tag's command line, parsed. Numbers are decimal only.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/RecordFormat.h"
#include "engine/PanelValues.h"

namespace cli {

struct TagOptions {
  engine::PanelValues panel;      // what the record of every file starts from
  bool yes = false;               // Yes to All to both questions
  bool show = false;              // print each file's chunk; change nothing
  bool analyze = false;           // print each file's own values; change nothing
  bool audit = false;             // list the tags that disagree with their file
  bool strip = false;             // take the acid chunk (and with smpl the smpl chunk) out
  bool smpl = false;              // write (or strip) the sampler chunk beside the acid chunk
  Format format = Format::kText;  // of --show's and --analyze's records
  bool acceptUnsure = false;      // write unsure own values too
  // "auto": each file brings its own value, found in its name or its sound.
  bool autoBeats = false;  // --loop auto
  bool keepBeats = false;  // --loop keep: each loop's own beats, its tempo from its length
  bool autoRoot = false;   // --root auto
  bool autoTempo = false;  // --tempo auto
  // --values FILE.csv: each file listed there, tagged with its own row.
  std::string valuesFile;
  std::vector<std::string> paths;
};

// The one word that asks each file for its own value.
inline constexpr const char* kAuto = "auto";
// The word that keeps each loop's own beats.
inline constexpr const char* kKeep = "keep";

// "C" .. "B" with sharps, any case: 1 .. 12; nothing for anything else.
[[nodiscard]] std::optional<int> RootIndex(const std::string& note);
// "BPM" with any number of decimals as thousandths, rounded half to even;
// nothing when it is not a plain decimal number.
[[nodiscard]] std::optional<int64_t> TempoThousandths(const std::string& bpm);
// Plain decimal digits (a leading zero is just a zero): the value, or nothing.
[[nodiscard]] std::optional<int64_t> DecimalNumber(const std::string& text);

// The options, or the exit status when the program ends here (--help,
// --version: 0; a usage error: 2, explained on `err`).
[[nodiscard]] std::variant<TagOptions, int> ParseTagOptions(int argc, char** argv,
                                                            std::ostream& out, std::ostream& err);

}  // namespace cli

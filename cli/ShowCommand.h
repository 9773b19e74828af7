// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --show and --audit: what each file says about itself, and which of its
// tags disagree with it. Neither changes anything.

#include <ostream>
#include <string>
#include <vector>

#include "cli/RunReport.h"
#include "engine/WaveFacts.h"

namespace cli {

enum class ShowFormat { kText, kCsv, kJson };

// Prints the facts of every file: text, one CSV row each after a header,
// or one JSON array of objects.
void RunShow(const std::vector<std::string>& files, ShowFormat format, std::ostream& out,
             RunReport& report);

// One line per file with problems: "PATH: problem; problem". Returns
// whether any was found.
bool RunAudit(const std::vector<std::string>& files, std::ostream& out, RunReport& report);

// The text lines of --show for one file, without a trailing newline.
[[nodiscard]] std::string DescribeFacts(const std::string& path, const engine::WaveFacts& facts);

// "G#1 (MIDI 32)": a note with its octave, middle C being C4.
[[nodiscard]] std::string MidiNoteText(int midi);

}  // namespace cli

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quorvane-tag --analyze: each file's own beats, root and tempo, where each
// came from, how sure, and the loop chunk that would be written. Changes
// nothing.

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/ProgressLine.h"
#include "cli/RecordFormat.h"
#include "cli/RunReport.h"

namespace cli {

// Prints one record per file on `out` (as text, CSV with a header row, or
// JSON Lines); each record is printed whole. A file that cannot be read goes
// to `report` as a failure (and, in JSON, gets a record with its error).
// With `acceptUnsure`, the loop chunk shown is written from unsure values too.
// `progress`, if any, counts the files done.
void RunAnalyze(const std::vector<std::string>& files, std::ostream& out, RunReport& report,
                Format format = Format::kText, bool acceptUnsure = false,
                ProgressLine* progress = nullptr);

}  // namespace cli

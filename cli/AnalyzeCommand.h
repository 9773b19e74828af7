#pragma once
// quorvane-tag --analyze: each file's own beats, root and tempo, where each
// came from, and the loop chunk that would be written. Changes nothing.

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/ProgressLine.h"
#include "cli/RunReport.h"

namespace cli {

// Prints one block per file on `out`; a file that cannot be read goes to
// `report` as a failure.
void RunAnalyze(const std::vector<std::string>& files, std::ostream& out, RunReport& report,
                ProgressLine* progress = nullptr);

}  // namespace cli

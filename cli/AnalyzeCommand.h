#pragma once
// quorvane-tag --analyze: each file's own beats, root and tempo, where each
// came from, and the loop chunk that would be written. Changes nothing.

#include <iosfwd>
#include <string>
#include <vector>

namespace cli {

// Prints one block per file on `out`; a file that cannot be read is named on
// `err` as "quorvane-tag: PATH: reason". Returns 0, or 1 when any file could
// not be read.
int RunAnalyze(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

}  // namespace cli

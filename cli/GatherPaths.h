#pragma once
// Turns the PATH arguments of quorvane-tag into the files to tag.

#include <ostream>
#include <string>
#include <vector>

namespace cli {

struct GatheredPaths {
  std::vector<std::string> files;  // in argument order, each once
  bool failed = false;             // a problem was reported
};

// A folder is walked for "*.wav"; a file is taken when its name ends in
// ".wav" in any case (a missing one too: tagging reports it). Problems and
// skipped arguments are reported on `err`.
[[nodiscard]] GatheredPaths GatherPaths(const std::vector<std::string>& args, std::ostream& err);

}  // namespace cli

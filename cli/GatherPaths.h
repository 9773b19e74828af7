// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns the PATH arguments of quorvane-tag into the files to tag.

#include <string>
#include <vector>

#include "cli/RunReport.h"

namespace cli {

// A folder is walked for "*.wav"; a file is taken when its name ends in
// ".wav" in any case (a missing one too: tagging reports it). Each real file
// (device, inode) is taken once, by the first path that reaches it. Folders
// that cannot be walked and arguments that are skipped go to `report`. On
// Windows an argument whose last part holds "*" or "?" is expanded first.
[[nodiscard]] std::vector<std::string> GatherPaths(const std::vector<std::string>& args,
                                                   RunReport& report);

}  // namespace cli

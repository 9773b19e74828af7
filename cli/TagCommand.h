// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quorvane-tag: the command line parsed into a batch, and the batch run.

#include <iosfwd>

namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs the whole program on its arguments and returns the exit status.
// `progressShown`: `err` is a terminal, where a long run shows its progress.
int RunTagCommand(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err,
                  bool interactive, bool progressShown = false);

}  // namespace cli

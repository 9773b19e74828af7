#pragma once
// quorvane-tag: the command line parsed into a batch, and the batch run.

#include <iosfwd>
#include <optional>
#include <string>

#include "engine/PanelValues.h"

namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// "C" .. "B" with sharps, any case: 1 .. 12; nothing for anything else.
[[nodiscard]] std::optional<int> RootIndex(const std::string& note);
// "BPM" with any number of decimals as thousandths, rounded half to even;
// nothing when it is not a plain decimal number.
[[nodiscard]] std::optional<int64_t> TempoThousandths(const std::string& bpm);

// Runs the whole program on its arguments and returns the exit status.
int RunTagCommand(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err,
                  bool interactive);

}  // namespace cli

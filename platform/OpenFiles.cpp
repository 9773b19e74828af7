// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OpenFiles.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>

namespace platform {

// Raises the soft limit on open descriptors toward the wanted count, leaves the hard limit as it
// is, and reports the soft limit then in force.
std::size_t RaiseOpenFileLimit(std::size_t wanted) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  const auto want = static_cast<rlim_t>(wanted);
  if (limit.rlim_cur < want && limit.rlim_max > limit.rlim_cur) {
    rlimit raised = limit;
    // With a hard limit of 4096, a wish for 10000 gives 4096. If setrlimit fails, the old soft
    // limit is returned.
    raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? want : std::min(limit.rlim_max, want);
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace platform

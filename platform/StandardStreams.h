// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Descriptors 0, 1 and 2 must be open before any file is: a file opened on a
// closed descriptor 2 would receive every message written to standard error.

namespace platform {

// Opens /dev/null on each of descriptors 0-2 that is closed. False when one
// could not be opened (the caller must not open files then).
[[nodiscard]] bool OpenStandardStreams();

}  // namespace platform

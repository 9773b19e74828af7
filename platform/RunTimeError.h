// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Run-time errors as exceptions: a number, a source and a description,
// the way the rest of the program reports and traps them.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

// The one error number the tagging engine raises itself (0x80040001).
inline constexpr int32_t kAcidizeErrorNumber = -2147221503;

// The run-time error numbers for file failures, used for failures of the OS.
inline constexpr int32_t kErrFileNotFound = 53;
inline constexpr int32_t kErrPermissionDenied = 70;
inline constexpr int32_t kErrPathFileAccess = 75;
inline constexpr int32_t kErrPathNotFound = 76;
inline constexpr int32_t kErrSubscriptOutOfRange = 9;
inline constexpr int32_t kErrInvalidArgument = 5;
inline constexpr int32_t kErrTypeMismatch = 13;
inline constexpr int32_t kErrOverflow = 6;

class RunTimeError : public std::runtime_error {
 public:
  RunTimeError(int32_t number, std::string source, std::string description);

  [[nodiscard]] int32_t Number() const { return number_; }
  [[nodiscard]] const std::string& Source() const { return source_; }
  [[nodiscard]] const std::string& Description() const { return description_; }

 private:
  int32_t number_;
  std::string source_;
  std::string description_;
};

// The run-time error for a failed system call on `path` (errno value `err`):
// "File not found: /x/y.wav", "Permission denied: /x/y.wav", ...
[[nodiscard]] RunTimeError ErrnoError(int err, const std::string& path,
                                      const std::string& source = "Quorvane");

}  // namespace platform

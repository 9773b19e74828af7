// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RunTimeError.h"

#include <cerrno>
#include <cstring>

namespace platform {

// Carries failures as exceptions, with ErrnoError translating errno values into numbered errors
// that name the path. The base class copies the description before the last member takes it by
// move, so what() and Description() give the same text.
RunTimeError::RunTimeError(int32_t number, std::string source, std::string description)
    : std::runtime_error(description),
      number_(number),
      source_(std::move(source)),
      description_(std::move(description)) {}

RunTimeError ErrnoError(int err, const std::string& path, const std::string& source) {
  int32_t number = kErrPathFileAccess;
  std::string what;
  switch (err) {
    case ENOENT:
      number = kErrFileNotFound;
      what = "File not found";
      break;
    case ENOTDIR:
      number = kErrPathNotFound;
      what = "Path not found";
      break;
    case EACCES:
    case EPERM:
      number = kErrPermissionDenied;
      what = "Permission denied";
      break;
    case EROFS:
      // Not a matter of permissions: nothing on that file system can change.
      number = kErrPermissionDenied;
      what = "read-only file system";
      break;
    // The number stays kErrPathFileAccess for every value without a case, so the system's own
    // wording is added to tell them apart.
    default:
      what = std::string("Path/File access error (") + std::strerror(err) + ")";
      break;
  }
  return RunTimeError(number, source, what + ": " + path);
}

}  // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Values of the application: title, version record, application folder.

#include <string>

#include "platform/Version.h"

namespace platform::app {

inline constexpr const char* kTitle = "Quorvane";
inline constexpr int kMajor = version::kMajor;
inline constexpr int kMinor = version::kMinor;
inline constexpr int kRevision = version::kRevision;
// The version record writes the file version as "2.03.0007"; its third
// number (0) is never shown or sent.
inline constexpr const char* kFileVersion = version::kFileVersion;
// "major.minor.revision", as --version prints it and the ping sends it.
inline constexpr const char* kRelease = version::kRelease;

// Company name field of the version record (a build setting).
[[nodiscard]] std::string CompanyName();

// Folder of the running executable, without a trailing separator.
[[nodiscard]] std::string ApplicationFolder();

// File name of the running executable without folder and extension.
[[nodiscard]] std::string ExecutableName();

// Tests point the application folder elsewhere; an empty string restores it.
void OverrideApplicationFolder(const std::string& folder);

}  // namespace platform::app

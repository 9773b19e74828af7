// SPDX-License-Identifier: GPL-3.0-or-later
// The attribute rules that are the same on every system.
#include "platform/FileAttributes.h"

namespace platform {

namespace {

// The last part of `path`, its trailing separators left out.
std::string BaseName(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && IsPathSeparator(p.back())) p.pop_back();
  for (auto i = p.size(); i-- > 0;) {
    if (IsPathSeparator(p[i])) return p.substr(i + 1);
  }
  return p;
}

}  // namespace

bool IsHiddenName(std::string_view name) {
  return name.size() > 1 && name[0] == '.' && name != "..";
}

bool IsHiddenPath(const std::string& path) {
  return IsHiddenName(BaseName(path));
}

uint32_t KindAttributes(unsigned int mode) {
  if (S_ISDIR(mode)) return kAttrDirectory;
  if (S_ISREG(mode)) return kAttrArchive;
  return kAttrSystem;
}

}  // namespace platform

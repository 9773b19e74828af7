// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileSystemObject.h"

#include <exception>

#include "platform/FileAttributes.h"
#include "platform/listing/Listing.h"

namespace files {

namespace {

// Answers questions about paths in two ways: the existence checks and GetFolder ask the platform,
// while the joining and splitting methods work on the text alone. No state is kept, so calls may
// come in any order. Both slashes count as separators throughout.
bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// Every separator becomes "/", and a run of them becomes one.
std::string Normalise(const std::string& path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (IsSeparator(c)) {
      // Earlier separators are already stored as "/", so a mixed run collapses too: "a\/b" becomes
      // "a/b".
      if (!out.empty() && out.back() == '/') continue;
      c = '/';
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace

bool FileSystemObject::FileExists(const std::string& filespec) const {
  // The attributes are dropped; what counts is whether the query throws, so a failure of any kind
  // reads as false.
  try {
    (void)platform::GetAttr(filespec);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string FileSystemObject::BuildPath(const std::string& path, const std::string& name) const {
  if (path.empty() || IsSeparator(path.back())) return path + name;
  return path + "/" + name;
}

std::string FileSystemObject::GetFileName(const std::string& pathspec) const {
  std::string p = Normalise(pathspec);
  auto slash = p.rfind('/');
  // A trailing separator gives an empty name: for "a/b/" the last slash is at 3 and substr(4) is
  // empty.
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string FileSystemObject::GetExtensionName(const std::string& path) const {
  // Testing before the decrement lets the unsigned index reach 0 and stop, and skips an empty
  // path.
  for (auto i = path.size(); i-- > 0;) {
    if (path[i] == '.') return path.substr(i + 1);
    // Stops at the last component, so "a.b/c" has no extension.
    if (IsSeparator(path[i])) break;
  }
  return {};
}

std::string FileSystemObject::GetParentFolderName(const std::string& path) const {
  std::string p = Normalise(path);
  auto slash = p.rfind('/');
  return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

bool FileSystemObject::FolderExists(const std::string& folderSpec) const {
  return !platform::ListDirectory(folderSpec, platform::kAttrDirectory).empty();
}

std::shared_ptr<Folder> FileSystemObject::GetFolder(const std::string& folderSpec) const {
  auto folder = std::make_shared<Folder>();
  if (FolderExists(folderSpec)) folder->SetPath(folderSpec);
  return folder;
}

}  // namespace files

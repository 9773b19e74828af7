// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/listing/Listing.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>

#include "platform/FileAttributes.h"
#include "platform/RunTimeError.h"
#include "platform/listing/ListingRules.h"
#include "platform/listing/PatternMatch.h"

namespace platform {

namespace {

// errno values after which there is simply nothing to list.
bool MeansNothingThere(int err) {
  // For these the listing comes back empty; other values are raised as a RunTimeError. ELOOP is a
  // chain of links that does not resolve.
  return err == ENOENT || err == ENOTDIR || err == ELOOP || err == ENAMETOOLONG;
}

// Lets the unique_ptr close the folder on every way out of ListDirectory, exceptions included.
struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

}  // namespace

std::vector<ListedEntry> ListDirectory(const std::string& pattern, uint32_t mask) {
  std::vector<ListedEntry> out;
  auto slash = pattern.rfind('/');
  std::string folder = slash == std::string::npos ? "."
                       : slash == 0               ? "/"
                                                  : pattern.substr(0, slash);
  std::string_view namePattern = pattern;
  if (slash != std::string::npos) namePattern.remove_prefix(slash + 1);
  // A pattern that is empty or ends in "/" names no entry.
  if (namePattern.empty()) return out;

  // A plain name needs no listing of its folder: one query says the same.
  if (!listing::HasWildcard(namePattern)) {
    struct stat st {};
    // stat follows links, so a dangling one fails with ENOENT and lists nothing, as in the loop
    // below.
    if (::stat(pattern.c_str(), &st) != 0) {
      if (MeansNothingThere(errno)) return out;
      throw ErrnoError(errno, pattern);
    }
    std::string name(namePattern);
    uint32_t carried = KindAttributes(st.st_mode) | (IsHiddenName(name) ? kAttrHidden : 0);
    if (listing::Admitted(carried, mask))
      out.push_back({std::move(name), (carried & kAttrDirectory) != 0});
    return out;
  }

  // These two bypass the matcher, so "*.*" also takes names without a dot.
  const bool everything = namePattern == "*" || namePattern == "*.*";
  const PatternMatcher matcher(namePattern, PatternSyntax::Listing);
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) {
    if (MeansNothingThere(errno)) return out;
    throw ErrnoError(errno, folder);
  }
  // The descriptor belongs to dir and must not be closed separately.
  const int fd = ::dirfd(dir.get());
  for (;;) {
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // cleared on each turn because the calls further down may leave a value in it.
    errno = 0;
    const dirent* e = ::readdir(dir.get());
    if (e == nullptr) {
      if (errno != 0) throw ErrnoError(errno, folder);
      break;
    }
    std::string_view name = e->d_name;
    if (!everything && !matcher.Matches(name)) continue;
    uint32_t carried = IsHiddenName(name) ? kAttrHidden : 0;
    // Hidden names the mask does not ask for are dropped here, before fstatat is spent on them.
    if (carried & ~mask) continue;
    switch (e->d_type) {
      case DT_REG:
        break;
      case DT_DIR:
        carried |= kAttrDirectory;
        break;
      case DT_FIFO:
      case DT_SOCK:
      case DT_CHR:
      case DT_BLK:
        carried |= kAttrSystem;
        break;
      default: {  // a link or a file system that does not say: ask, following links
        struct stat st {};
        // The name is looked up relative to the open folder. An entry that cannot be queried, such
        // as one deleted since it was read, is skipped without ending the listing.
        if (::fstatat(fd, e->d_name, &st, 0) != 0) continue;
        carried |= KindAttributes(st.st_mode);
      }
    }
    if (listing::Admitted(carried, mask))
      out.push_back({std::string(name), (carried & kAttrDirectory) != 0});
  }
  return out;
}

void DeleteFile(const std::string& path) {
  if (path.empty()) throw ErrnoError(ENOENT, path);
  // unlink removes a link itself and leaves its target in place.
  if (::unlink(path.c_str()) != 0) throw ErrnoError(errno, path);
}

DirectoryId GetDirectoryId(const std::string& path) {
  struct stat st {};
  if (path.empty()) throw ErrnoError(ENOENT, path);
  if (::stat(path.c_str(), &st) != 0) throw ErrnoError(errno, path);
  // Inode numbers are unique only within one device, so both are needed to tell folders apart.
  return {st.st_dev, st.st_ino};
}

}  // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
// The directory listing on Windows: FindFirstFileExW over the folder, names
// matched by our own pattern matcher on their UTF-8 form (the system's own
// matching also tries the short 8.3 names). Hidden = the hidden attribute or
// a leading dot; system = the system attribute; links are followed.
#include <cerrno>
#include <string_view>

#include "platform/FileAttributes.h"
#include "platform/RunTimeError.h"
#include "platform/Win32Paths.h"
#include "platform/listing/Listing.h"
#include "platform/listing/ListingRules.h"
#include "platform/listing/PatternMatch.h"

// windows.h names its own DeleteFile.
#undef DeleteFile

namespace platform {

namespace {

// Errors after which there is simply nothing to list.
bool MeansNothingThere(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_DIRECTORY || error == ERROR_INVALID_NAME ||
         error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_BAD_NETPATH ||
         error == ERROR_BAD_NET_NAME || error == ERROR_INVALID_DRIVE;
}

bool ErrnoMeansNothingThere(int err) {
  return err == ENOENT || err == ENOTDIR || err == ENAMETOOLONG;
}

uint32_t Carried(DWORD bits, std::string_view name) {
  uint32_t carried = 0;
  if ((bits & FILE_ATTRIBUTE_HIDDEN) || IsHiddenName(name)) carried |= kAttrHidden;
  if (bits & (FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE)) carried |= kAttrSystem;
  if (bits & FILE_ATTRIBUTE_DIRECTORY) carried |= kAttrDirectory;
  return carried;
}

struct FindCloser {
  HANDLE find;
  ~FindCloser() { ::FindClose(find); }
};

}  // namespace

std::vector<ListedEntry> ListDirectory(const std::string& pattern, uint32_t mask) {
  std::vector<ListedEntry> out;
  const auto slash = pattern.find_last_of("/\\");
  std::string folder = slash == std::string::npos ? "."
                       : slash == 0               ? pattern.substr(0, 1)
                                                  : pattern.substr(0, slash);
  // "C:" alone is the current folder of drive C; its root is meant.
  if (folder.size() == 2 && folder[1] == ':') folder += '\\';
  std::string_view namePattern = pattern;
  if (slash != std::string::npos) namePattern.remove_prefix(slash + 1);
  if (namePattern.empty()) return out;

  if (!listing::HasWildcard(namePattern)) {
    FileStatus st{};
    DWORD bits = 0;
    if (win32::QueryPath(pattern, st, bits) != 0) {
      if (ErrnoMeansNothingThere(errno)) return out;
      throw ErrnoError(errno, pattern);
    }
    std::string name(namePattern);
    const uint32_t carried = Carried(bits, name);
    if (listing::Admitted(carried, mask))
      out.push_back({std::move(name), (carried & kAttrDirectory) != 0});
    return out;
  }

  const bool everything = namePattern == "*" || namePattern == "*.*";
  const PatternMatcher matcher(namePattern, PatternSyntax::Listing);
  std::wstring search = win32::SystemPath(folder);
  if (!search.empty() && search.back() != L'\\') search += L'\\';
  search += L'*';
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileExW(search.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                   nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (MeansNothingThere(error)) return out;
    throw ErrnoError(win32::ErrnoFrom(error), folder);
  }
  FindCloser closer{find};
  for (;;) {
    const std::string name = win32::Narrow(data.cFileName);
    if (everything || matcher.Matches(name)) {
      DWORD bits = data.dwFileAttributes;
      bool admitted = true;
      // A link says nothing of what it leads to: ask, following it.
      if (bits & FILE_ATTRIBUTE_REPARSE_POINT) {
        FileStatus st{};
        const std::string full = folder + (IsPathSeparator(folder.back()) ? "" : "\\") + name;
        admitted = win32::QueryPath(full, st, bits) == 0;
      }
      const uint32_t carried = Carried(bits, name);
      if (admitted && listing::Admitted(carried, mask))
        out.push_back({name, (carried & kAttrDirectory) != 0});
    }
    if (!::FindNextFileW(find, &data)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_NO_MORE_FILES) break;
      throw ErrnoError(win32::ErrnoFrom(error), folder);
    }
  }
  return out;
}

void DeleteFile(const std::string& path) {
  if (path.empty()) throw ErrnoError(ENOENT, path);
  if (!::DeleteFileW(win32::SystemPath(path).c_str()))
    throw ErrnoError(win32::ErrnoFrom(::GetLastError()), path);
}

DirectoryId GetDirectoryId(const std::string& path) {
  FileStatus st{};
  DWORD bits = 0;
  if (win32::QueryPath(path, st, bits) != 0) throw ErrnoError(errno, path);
  return {st.st_dev, st.st_ino};
}

}  // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows-side helpers of the Windows suites: files and folders made through
// the system's UTF-16 calls with long-path names, attributes, and running
// quorvane-tag.exe with its standard handles on files.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Win32Paths.h"
#include "support/WaveFixtures.h"

namespace win32_support {

using fixtures::Bytes;
using platform::win32::SystemPath;

// Gives the Windows tests file access straight through the UTF-16 system calls, and a way to run a
// program and capture its output. The file helpers pass each path through SystemPath first, so
// long and non-ASCII names work. Run is Start followed by Collect: Start ties the child's standard
// handles to files in a folder, and Collect waits, closes the process handles and reads the output
// back. Both must get the same folder, and children running at once need separate ones, because
// the file names in it are fixed.
inline void MakeFolders(const std::string& path) {
  std::size_t at = path.find_first_of("\\/", 3);
  // Each round creates the path up to the next separator: C:\a\b gives C:\a, then C:\a\b. Folders
  // that already exist just make the call fail, which is ignored.
  for (;; at = path.find_first_of("\\/", at + 1)) {
    ::CreateDirectoryW(SystemPath(path.substr(0, at)).c_str(), nullptr);
    // Tested after the creation, because the round without a further separator is the one that
    // makes the full path.
    if (at == std::string::npos) break;
  }
}

inline bool WriteBytes(const std::string& path, const Bytes& bytes) {
  HANDLE h = ::CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  // A short write counts as failure too.
  const bool ok = ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
                  done == bytes.size();
  ::CloseHandle(h);
  return ok;
}

inline Bytes ReadBytes(const std::string& path) {
  HANDLE h = ::CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A file that cannot be opened reads the same as an empty one.
  if (h == INVALID_HANDLE_VALUE) return {};
  Bytes out;
  uint8_t buffer[65536];
  DWORD got = 0;
  // At the end of the file ReadFile succeeds with zero bytes, so the count has to be tested as
  // well.
  while (::ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
    out.insert(out.end(), buffer, buffer + got);
  ::CloseHandle(h);
  return out;
}

inline DWORD Attributes(const std::string& path) {
  // For a missing path this is INVALID_FILE_ATTRIBUTES, which has all bits set, so a bit test
  // means something only if the file exists.
  return ::GetFileAttributesW(SystemPath(path).c_str());
}

inline void AddAttributes(const std::string& path, DWORD bits) {
  ::SetFileAttributesW(SystemPath(path).c_str(), Attributes(path) | bits);
}

// The bytes of a tagged copy of `original`: the 32-byte chunk appended and
// the form size grown by 32.
inline bool LooksTagged(const Bytes& now, const Bytes& original) {
  // Checked first, as it keeps the ranges below inside the new bytes. The original must be at
  // least 8 bytes long.
  if (now.size() != original.size() + 32) return false;
  // Starts at 8 to pass over the form size in bytes 4 to 7, which tagging changes and the next
  // check covers.
  if (!std::equal(original.begin() + 8, original.end(), now.begin() + 8)) return false;
  return fixtures::GetLe32(now, 4) == fixtures::GetLe32(original, 4) + 32 &&
         std::string(now.begin() + static_cast<std::ptrdiff_t>(original.size()),
                     now.begin() + static_cast<std::ptrdiff_t>(original.size()) + 4) == "acid";
}

// quorvane-tag.exe of this build: in bin/, beside the test programs' folder.
inline std::string TagExe() {
  wchar_t self[32768];
  const DWORD n = ::GetModuleFileNameW(nullptr, self, 32768);
  std::wstring folder(self, n);
  // The first cut drops the program's name, the second the folder holding it: C:\b\tests\t.exe
  // becomes C:\b, to which the bin folder is added.
  folder.resize(folder.find_last_of(L'\\'));
  folder.resize(folder.find_last_of(L'\\'));
  return platform::win32::Narrow(folder) + "\\bin\\quorvane-tag.exe";
}

struct RunResult {
  // Stays at this value if the process never started, so a failed start is not taken for exit code
  // 0.
  DWORD exitCode = 0xFFFFFFFF;
  std::string out;
  std::string err;
};

// Quotes one argument for CommandLineToArgvW's rules.
inline std::wstring Quote(const std::wstring& arg) {
  std::wstring q = L"\"";
  std::size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    // Backslashes are special only before a quote: there they are doubled and one more escapes the
    // quote, so one becomes three. Before other characters they stay as they are.
    q.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    q += c;
  }
  // Trailing backslashes are doubled, or the last would escape the closing quote.
  q.append(slashes * 2, L'\\');
  return q + L"\"";
}

// Starts quorvane-tag.exe with `args` (UTF-8), standard input from `input`
// (a file; the device NUL with `nulInput`) and its output to files in `folder`. The process handle
// is returned; the caller waits or terminates.
inline PROCESS_INFORMATION Start(const std::string& exe, const std::vector<std::string>& args,
                                 const std::string& folder, const std::string& input = "",
                                 bool nulInput = false) {
  // The program is quoted like an argument because CreateProcessW gets no separate application
  // name and takes it from this line.
  std::wstring line = Quote(platform::win32::Widen(exe));
  for (const auto& a : args) line += L" " + Quote(platform::win32::Widen(a));
  // Makes the opened handles inheritable, without which the child could not use them as its
  // standard handles.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const std::string in = nulInput ? "NUL" : folder + "\\.in";
  if (!nulInput) WriteBytes(in, Bytes(input.begin(), input.end()));
  auto open = [&](const std::string& p, bool write) {
    return ::CreateFileW(SystemPath(p).c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = open(in, false);
  startup.hStdOutput = open(folder + "\\.out", true);
  startup.hStdError = open(folder + "\\.err", true);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write to the command line, so it gets the string's own buffer and not a
  // constant.
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
    // The null handle is how Collect recognises a start that failed.
    process.hProcess = nullptr;
  }
  ::CloseHandle(startup.hStdInput);
  ::CloseHandle(startup.hStdOutput);
  ::CloseHandle(startup.hStdError);
  // The caller now owns the process and thread handles; Collect closes both.
  return process;
}

inline RunResult Collect(PROCESS_INFORMATION& process, const std::string& folder) {
  RunResult r;
  if (process.hProcess == nullptr) return r;
  ::WaitForSingleObject(process.hProcess, INFINITE);
  ::GetExitCodeProcess(process.hProcess, &r.exitCode);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  // Read after the wait, because a running child holds these files open for writing and ReadBytes
  // would then fail to open them and return nothing.
  const Bytes out = ReadBytes(folder + "\\.out");
  const Bytes err = ReadBytes(folder + "\\.err");
  r.out.assign(out.begin(), out.end());
  r.err.assign(err.begin(), err.end());
  return r;
}

inline RunResult Run(const std::string& exe, const std::vector<std::string>& args,
                     const std::string& folder, const std::string& input = "") {
  PROCESS_INFORMATION process = Start(exe, args, folder, input);
  return Collect(process, folder);
}

}  // namespace win32_support

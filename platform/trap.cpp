// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <optional>
#include <vector>

#include "platform/IniFile.h"
#include "platform/RunTimeError.h"
#include "platform/SettingsPlaces.h"

// Systems without these flags have neither FIFOs nor links to guard against.
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif

namespace platform::trap {

namespace {

struct Settings {
  bool read = false;
  bool logErrors = false;
  bool traceCalls = false;
};

struct Kit {
  Settings settings;
  std::vector<std::string> stack;  // capped at kMaxCallDepth
  std::size_t depth = 0;           // true depth, also beyond the cap
  std::size_t errors = 0;
  ErrorRecord last;
  std::string logFolder;  // made on the first log line
};

Kit& TheKit() {
  static Kit kit;
  return kit;
}

std::optional<std::string> Setting(const IniFile& ini, const char* key) {
  // Keys are read from the [fsclient] section, or from before any section.
  if (auto value = ini.Value("fsclient", key)) return value;
  return ini.Value("", key);
}

void ReadSettings(Settings& s) {
  s = Settings{};
  s.read = true;
  const std::string path = places::FindSettingsFile(kSettingsFileName);
  if (path.empty()) return;
  const IniFile ini = IniFile::Read(path);
  s.logErrors = IsTrueSetting(Setting(ini, "LogErrors").value_or(""));
  s.traceCalls = IsTrueSetting(Setting(ini, "TraceCalls").value_or(""));
}

// A log is only ever a regular file of ours: a link put in its place is not
// followed, a FIFO never blocks the program, and what is made is private.
void AppendToLog(const std::string& path, const std::string& line) {
  const int fd = ::open(path.c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    std::size_t done = 0;
    while (done < line.size()) {
      const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
}

// Logging must never disturb the program: a log that cannot be written is
// simply not written.
void Append(Kit& kit, const char* file, const std::string& text) {
  if (kit.logFolder.empty()) {
    try {
      kit.logFolder = places::CreateLogFolder();
    } catch (const std::exception&) {
      return;
    }
  }
  AppendToLog(kit.logFolder + "/" + file, text + '\n');
}

void Trace(Kit& kit, const char* what, const std::string& module, const std::string& procedure) {
  if (!kit.settings.traceCalls) return;
  Append(kit, kTraceLogName, std::string(kit.depth, ' ') + what + " " + module + "." + procedure);
}

}  // namespace

void fsPUSH(const std::string& module, const std::string& procedure, const std::string&) {
  Kit& kit = TheKit();
  if (!kit.settings.read) ReadSettings(kit.settings);
  if (kit.stack.size() < kMaxCallDepth) kit.stack.push_back(module + "." + procedure);
  ++kit.depth;
  Trace(kit, "enter", module, procedure);
}

void fsPOP(const std::string& module, const std::string& procedure, const std::string&) {
  Kit& kit = TheKit();
  Trace(kit, "leave", module, procedure);
  if (kit.depth == 0) return;
  if (kit.depth <= kit.stack.size()) kit.stack.pop_back();
  --kit.depth;
}

Action fsERROR(const std::string& module, const std::string& procedure,
               const std::exception_ptr& error) {
  Kit& kit = TheKit();
  ErrorRecord record{module, procedure, 0, "unknown error"};
  try {
    if (error) std::rethrow_exception(error);
  } catch (const RunTimeError& e) {
    record.number = e.Number();
    record.description = e.Description();
  } catch (const std::exception& e) {
    record.description = e.what();
  } catch (...) {
  }
  ++kit.errors;
  kit.last = record;
  if (kit.settings.logErrors) {
    std::string report = "error " + std::to_string(record.number) + " in " + module + "." +
                         procedure + ": " + record.description + "\n  call stack:";
    for (auto it = kit.stack.rbegin(); it != kit.stack.rend(); ++it) report += "\n    " + *it;
    Append(kit, kErrorLogName, report);
  }
  return Action::Leave;
}

std::size_t CallDepth() {
  return TheKit().depth;
}
std::size_t ErrorCount() {
  return TheKit().errors;
}
ErrorRecord LastError() {
  return TheKit().last;
}
void ResetForTests() {
  TheKit() = Kit{};
}

}  // namespace platform::trap

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trap.h"

#include <exception>
#include <optional>
#include <vector>

#include "platform/IniFile.h"
#include "platform/PrivateFile.h"
#include "platform/RunTimeError.h"
#include "platform/SettingsPlaces.h"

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
  AppendToPrivateFile(kit.logFolder + "/" + file, text + '\n');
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

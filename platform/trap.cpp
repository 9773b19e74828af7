// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trap.h"

#include <exception>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/IniFile.h"
#include "platform/PrivateFile.h"
#include "platform/RunTimeError.h"
#include "platform/SettingsPlaces.h"

namespace platform::trap {

namespace {

struct Settings {
  // Turns true once the file has been looked for, found or not, so later pushes skip the search.
  bool read = false;
  bool logErrors = false;
  bool traceCalls = false;
};

// What the whole process shares; worker threads (a folder walk, the
// analysis) trap their errors too, so it is reached under `mutex` only.
struct Kit {
  // Not recursive: code that runs under it, such as ReadSettings or Append, must not call fsPUSH,
  // fsERROR or another function that locks it, or the thread would block itself.
  std::mutex mutex;
  Settings settings;
  std::size_t errors = 0;
  ErrorRecord last;
  std::string logFolder;  // made on the first log line
};

// Each thread has a call stack of its own.
struct Stack {
  std::vector<std::string> procedures;  // capped at kMaxCallDepth
  std::size_t depth = 0;                // true depth, also beyond the cap
};

Kit& TheKit() {
  static Kit kit;
  return kit;
}

Stack& ThisThread() {
  thread_local Stack stack;
  return stack;
}

std::optional<std::string> Setting(const IniFile& ini, const char* key) {
  // Keys are read from the [fsclient] section, or from before any section.
  if (auto value = ini.Value("fsclient", key)) return value;
  return ini.Value("", key);
}

void ReadSettings(Settings& s) {
  s = Settings{};
  // Set before the search, so that a missing file is not looked for again on every push; both logs
  // then stay off.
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
      // If this throws, the name stays empty and the next log line tries again.
      kit.logFolder = places::CreateLogFolder();
    } catch (const std::exception&) {
      return;
    }
  }
  AppendToPrivateFile(kit.logFolder + "/" + file, text + '\n');
}

// The caller holds the kit's mutex. Each level of depth indents the line by one space.
void Trace(Kit& kit, std::size_t depth, const char* what, const std::string& module,
           const std::string& procedure) {
  if (!kit.settings.traceCalls) return;
  Append(kit, kTraceLogName, std::string(depth, ' ') + what + " " + module + "." + procedure);
}

}  // namespace

void fsPUSH(const std::string& module, const std::string& procedure, const std::string&) {
  Stack& stack = ThisThread();
  if (stack.procedures.size() < kMaxCallDepth) stack.procedures.push_back(module + "." + procedure);
  ++stack.depth;
  Kit& kit = TheKit();
  const std::lock_guard lock(kit.mutex);
  // Only a push loads the settings; fsERROR uses whatever is there, so before the first push it
  // counts an error but logs nothing.
  if (!kit.settings.read) ReadSettings(kit.settings);
  Trace(kit, stack.depth, "enter", module, procedure);
}

void fsPOP(const std::string& module, const std::string& procedure, const std::string&) {
  Stack& stack = ThisThread();
  {
    Kit& kit = TheKit();
    const std::lock_guard lock(kit.mutex);
    // Written before the depth drops, so a leave is indented like its enter: one space for both at
    // the outermost level.
    Trace(kit, stack.depth, "leave", module, procedure);
  }
  // A pop without a push ends here, since the unsigned depth would wrap around below zero.
  if (stack.depth == 0) return;
  // Names beyond the cap were not stored. With 1000 names at depth 1001 this pop only lowers the
  // depth; the next one, at 1000, removes a name.
  if (stack.depth <= stack.procedures.size()) stack.procedures.pop_back();
  --stack.depth;
}

Action fsERROR(const std::string& module, const std::string& procedure,
               const std::exception_ptr& error) {
  Kit& kit = TheKit();
  // These defaults stand for a null pointer or an exception of a foreign type. A plain
  // std::exception replaces the description and keeps number 0.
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
  const Stack& stack = ThisThread();
  const std::lock_guard lock(kit.mutex);
  ++kit.errors;
  kit.last = record;
  if (kit.settings.logErrors) {
    std::string report = "error " + std::to_string(record.number) + " in " + module + "." +
                         procedure + ": " + record.description + "\n  call stack:";
    // Innermost first. Traced calls fsERROR before fsPOP, so the failing procedure is still on the
    // stack and heads the list, unless it lies beyond the cap.
    for (auto it = stack.procedures.rbegin(); it != stack.procedures.rend(); ++it) {
      report += "\n    " + *it;
    }
    Append(kit, kErrorLogName, report);
  }
  return Action::Leave;
}

std::size_t CallDepth() {
  return ThisThread().depth;
}
std::size_t ErrorCount() {
  Kit& kit = TheKit();
  const std::lock_guard lock(kit.mutex);
  return kit.errors;
}
ErrorRecord LastError() {
  Kit& kit = TheKit();
  const std::lock_guard lock(kit.mutex);
  return kit.last;
}
void ResetForTests() {
  ThisThread() = Stack{};
  Kit& kit = TheKit();
  const std::lock_guard lock(kit.mutex);
  kit.settings = Settings{};
  kit.errors = 0;
  kit.last = ErrorRecord{};
  // With the name empty, Append asks for the folder again at the next log line.
  kit.logFolder.clear();
}

}  // namespace platform::trap

#include "platform/trap.h"

#include <cctype>
#include <fstream>
#include <vector>

#include "platform/AppInfo.h"
#include "platform/RunTimeError.h"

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
};

Kit& TheKit() {
  static Kit kit;
  return kit;
}

std::string Trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

bool Truthy(const std::string& v) { return v == "1" || v == "yes" || v == "true" || v == "on"; }

void ReadSettings(Settings& s) {
  s = Settings{};
  s.read = true;
  std::ifstream ini(app::ApplicationFolder() + "/FSCLIENT.INI");
  std::string line;
  while (std::getline(ini, line)) {
    line = Trim(line);
    auto eq = line.find('=');
    if (line.empty() || line[0] == ';' || line[0] == '[' || eq == std::string::npos) continue;
    std::string key = Trim(line.substr(0, eq));
    std::string value = Trim(line.substr(eq + 1));
    for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (auto& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (key == "logerrors") s.logErrors = Truthy(value);
    if (key == "tracecalls") s.traceCalls = Truthy(value);
  }
}

// Logging must never disturb the program: a log that cannot be written is
// simply not written.
void Append(const char* file, const std::string& text) {
  std::ofstream log(app::ApplicationFolder() + "/" + file, std::ios::app);
  if (log) log << text << '\n';
}

void Trace(const Kit& kit, const char* what, const std::string& module,
           const std::string& procedure) {
  if (!kit.settings.traceCalls) return;
  Append("fsclient-trace.log",
         std::string(kit.depth, ' ') + what + " " + module + "." + procedure);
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
    Append("fsclient-errors.log", report);
  }
  return Action::Leave;
}

std::size_t CallDepth() { return TheKit().depth; }
std::size_t ErrorCount() { return TheKit().errors; }
ErrorRecord LastError() { return TheKit().last; }
void ResetForTests() { TheKit() = Kit{}; }

}  // namespace platform::trap

#include "cli/GatherPaths.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace cli {

namespace {

bool EndsWithWav(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail == ".wav";
}

// The recursive walk for "*.wav" belongs here.
void GatherFolder(const std::string& folder, GatheredPaths& out, std::ostream& err) {
  err << "folder arguments are not supported yet: " << folder << '\n';
  out.failed = true;
}

}  // namespace

GatheredPaths GatherPaths(const std::vector<std::string>& args, std::ostream& err) {
  GatheredPaths out;
  std::unordered_set<std::string> seen;
  auto take = [&](const std::string& file) {
    if (seen.insert(file).second) out.files.push_back(file);
  };
  for (const auto& arg : args) {
    struct stat st {};
    const bool exists = ::stat(arg.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
      GatherFolder(arg, out, err);
    } else if (EndsWithWav(arg)) {
      take(arg);
    } else if (!exists) {
      err << "File not found: " << arg << '\n';
      out.failed = true;
    } else {
      err << "not a .wav file, skipped: " << arg << '\n';
    }
  }
  return out;
}

}  // namespace cli

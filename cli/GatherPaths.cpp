#include "cli/GatherPaths.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "files/EnumFolders.h"

namespace cli {

namespace {

bool EndsWithWav(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail == ".wav";
}

// Walks the folder exactly as a drop on the list does. Shell completion adds
// a trailing separator, which would make the folder look missing to the walk.
template <class Take>
void GatherFolder(std::string folder, Take&& take) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  files::EnumFolders walker;
  walker.OnFile([&](const std::string& path) { take(path); });
  walker.Go(folder, "*.wav");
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
      GatherFolder(arg, take);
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

// SPDX-License-Identifier: GPL-3.0-or-later
// Builds 100,000 files in 1,000 folders in a temporary folder, then times the
// walk for "*.wav" against `find DIR -iname '*.wav'` on the same tree, in
// alternating rounds after one warm-up each, and measures the walk's peak heap
// on trees that differ in size, folder width and depth.

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "files/EnumFolders.h"

extern char** environ;

// Heap accounting: live bytes now and the highest seen since the last reset.
// Single-threaded (find runs in its own process). Off while timing, so that
// the walk pays nothing that find does not.
namespace {
bool gCounting = true;
long long gLive = 0;
long long gPeak = 0;

void* Counted(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  if (gCounting) {
    gLive += static_cast<long long>(malloc_usable_size(p));
    if (gLive > gPeak) gPeak = gLive;
  }
  return p;
}
void Uncounted(void* p) {
  if (!p) return;
  if (gCounting) gLive -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}
}  // namespace

void* operator new(std::size_t n) {
  return Counted(n);
}
void* operator new[](std::size_t n) {
  return Counted(n);
}
void operator delete(void* p) noexcept {
  Uncounted(p);
}
void operator delete[](void* p) noexcept {
  Uncounted(p);
}
void operator delete(void* p, std::size_t) noexcept {
  Uncounted(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  Uncounted(p);
}

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

void Touch(const std::string& path) {
  int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  if (fd < 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
  ::close(fd);
}

// `perFolder` files in `folder`, nine in ten of them .wav in mixed case.
void Fill(const std::string& folder, int perFolder) {
  fs::create_directories(folder);
  static const char* kinds[] = {".wav", ".WAV", ".Wav", ".wav", ".wav",
                                ".wav", ".wav", ".wav", ".wav", ".aif"};
  for (int i = 0; i < perFolder; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "/take-%04d%s", i, kinds[i % 10]);
    Touch(folder + name);
  }
}

// `groups` top folders, each holding its own files and `perGroup` - 1
// sub-folders: groups * perGroup folders in all.
void BuildTree(const std::string& root, int groups, int perGroup, int perFolder) {
  for (int g = 0; g < groups; ++g) {
    std::string group = root + "/group-" + std::to_string(g);
    Fill(group, perFolder);
    for (int s = 1; s < perGroup; ++s) Fill(group + "/folder-" + std::to_string(s), perFolder);
  }
}

struct WalkResult {
  long long found = 0;
  long long peakBytes = 0;
  double seconds = 0;
};

WalkResult Walk(const std::string& root) {
  WalkResult r;
  long long pathBytes = 0;
  files::EnumFolders walker;
  walker.OnFile([&](const std::string& path) {
    ++r.found;
    pathBytes += static_cast<long long>(path.size());
  });
  const long long base = gLive;
  gPeak = base;
  auto t0 = Clock::now();
  walker.Go(root, "*.wav");
  r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  r.peakBytes = gPeak - base;
  if (pathBytes == 0 && r.found) std::abort();
  return r;
}

// Runs find with its output sent to `out` (a file name); returns seconds.
double Find(const std::string& root, const char* out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string dir = root;
  char arg0[] = "find", arg2[] = "-iname", arg3[] = "*.wav";
  char* argv[] = {arg0, dir.data(), arg2, arg3, nullptr};
  auto t0 = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, "find", &actions, nullptr, argv, environ) != 0) {
    std::perror("find");
    std::exit(1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  double s = std::chrono::duration<double>(Clock::now() - t0).count();
  posix_spawn_file_actions_destroy(&actions);
  return s;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int perFolder = argc > 1 ? std::atoi(argv[1]) : 100;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 9;

  std::string tmpl = (fs::temp_directory_path() / "quorvane-walk-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) return 1;
  const std::string base = tmpl;
  const std::string big = base + "/big";

  auto t0 = Clock::now();
  BuildTree(big, 10, 100, perFolder);
  std::printf("tree: %d files in 1000 folders, built in %.1f s\n", 1000 * perFolder,
              std::chrono::duration<double>(Clock::now() - t0).count());

  // Same answer as find, counted once outside the timed rounds.
  const std::string listing = base + "/find-output.txt";
  Find(big, listing.c_str());
  long long findCount = 0;
  if (FILE* f = std::fopen(listing.c_str(), "r")) {
    for (int c; (c = std::fgetc(f)) != EOF;) findCount += c == '\n';
    std::fclose(f);
  }
  const WalkResult first = Walk(big);
  std::printf("matches: walk %lld, find %lld%s\n", first.found, findCount,
              first.found == findCount ? "" : "  MISMATCH");

  std::vector<double> walkTimes, findTimes;
  gCounting = false;
  for (int i = 0; i < rounds; ++i) {
    findTimes.push_back(Find(big, "/dev/null"));
    walkTimes.push_back(Walk(big).seconds);
  }
  gCounting = true;
  const double w = Median(walkTimes), f = Median(findTimes);
  std::printf("walk  median %.1f ms  (min %.1f)\n", w * 1e3,
              *std::min_element(walkTimes.begin(), walkTimes.end()) * 1e3);
  std::printf("find  median %.1f ms  (min %.1f)\n", f * 1e3,
              *std::min_element(findTimes.begin(), findTimes.end()) * 1e3);
  std::printf("ratio walk/find %.2f median, %.2f best (goal <= 1.5)\n", w / f,
              *std::min_element(walkTimes.begin(), walkTimes.end()) /
                  *std::min_element(findTimes.begin(), findTimes.end()));

  // Peak heap of one walk: should follow folder size and depth, not the tree.
  struct Shape {
    const char* what;
    std::string root;
  };
  const std::string small = base + "/small", wide = base + "/wide", deep = base + "/deep";
  BuildTree(small, 1, 100, perFolder);
  Fill(wide, 10 * perFolder);
  std::string level = deep;
  for (int d = 0; d < 200; ++d) {
    Fill(level, 1);
    level += "/level-" + std::to_string(d);
  }
  const Shape shapes[] = {
      {"1000 folders x 100 files (whole tree)", big},
      {" 100 folders x 100 files (tree / 10)", small},
      {"   1 folder  x 1000 files (folder x 10)", wide},
      {" 200 nested folders x 1 file (depth 200)", deep},
  };
  std::printf("peak heap of one walk:\n");
  for (const auto& s : shapes) {
    WalkResult r = Walk(s.root);
    std::printf("  %-42s %8.1f KiB  (%lld found)\n", s.what, r.peakBytes / 1024.0, r.found);
  }

  std::error_code ec;
  fs::remove_all(base, ec);
  return first.found == findCount ? 0 : 2;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// A crash-safe batch of quorvane-tag against two bare programs making the same
// file calls on the same 5,000 small files: one without any sync, one with an
// fdatasync per file between the chunk and the size. Alternating rounds, each
// on freshly untagged files; medians and ratios printed. Then quorvane-tag on
// 1 GiB files (sparse) against 1 KiB files.
//
//   batch_bench [--files N] [--rounds R] [--big-files N] [--dir FOLDER]
//
// The corpus goes under --dir, $QUORVANE_BENCH_DIR or the temp folder; it must
// be on a real disk (on tmpfs a sync costs nothing).
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/WaveHeader.h"

extern char** environ;

namespace {

using bench::kWaveHeaderBytes;

[[noreturn]] void Die(const std::string& what) {
  std::perror(what.c_str());
  std::exit(2);
}

// A folder of untagged files; Reset() puts them back after a run.
class Corpus {
 public:
  Corpus(const std::string& parent, const std::string& name, int count, uint64_t audio)
      : dir_(parent + "/" + name), count_(count), audio_(audio) {
    std::filesystem::create_directories(dir_);
    Reset();
  }
  ~Corpus() { std::filesystem::remove_all(dir_); }
  const std::string& Dir() const { return dir_; }

  void Reset() const {
    const auto h = bench::WaveHeader(audio_);
    for (int i = 0; i < count_; ++i) {
      const std::string f = dir_ + "/f" + std::to_string(i) + ".wav";
      int fd = ::open(f.c_str(), O_WRONLY | O_CREAT, 0644);
      if (fd < 0 || ::pwrite(fd, h.data(), h.size(), 0) != static_cast<ssize_t>(h.size()) ||
          ::ftruncate(fd, static_cast<off_t>(kWaveHeaderBytes + audio_)) != 0) {
        Die(f);
      }
      // The last block holds real audio, so that the chunk lands in an
      // allocated block in a large file as it does in a small one.
      const uint64_t end = kWaveHeaderBytes + audio_;
      const uint64_t tail = std::min<uint64_t>(audio_, 4096);
      const std::vector<uint8_t> sound(tail, 0x5A);
      if (::pwrite(fd, sound.data(), tail, static_cast<off_t>(end - tail)) !=
          static_cast<ssize_t>(tail)) {
        Die(f);
      }
      if (i == 0) (void)::syncfs(fd);  // the reset is on disk before the clock starts
      ::close(fd);
    }
    int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    (void)::syncfs(fd);
    ::close(fd);
  }

 private:
  std::string dir_;
  int count_;
  uint64_t audio_;
};

// The bare program: the calls tagging needs, nothing more.
int Bare(const std::string& dir, bool syncEach) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) Die(dir);
  std::vector<std::string> files;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".wav") == 0) {
      files.push_back(dir + "/" + name);
    }
  }
  ::closedir(d);
  uint8_t chunk[32] = {'a', 'c', 'i', 'd', 24};
  for (const auto& f : files) {
    int fd = ::open(f.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) Die(f);
    uint8_t h[16];
    bool ok = ::pread(fd, h, 12, 0) == 12 && ::pread(fd, h, 8, 12) == 8 &&
              ::pread(fd, h, 16, 20) == 16 && ::pread(fd, h, 8, 36) == 8;
    const uint32_t audio = platform::LoadLe32(h + 4);
    const uint64_t end = kWaveHeaderBytes + audio;
    ok = ok && ::pread(fd, h, 8, static_cast<off_t>(end)) == 0;  // nothing after the form
    ok = ok && ::pwrite(fd, chunk, 32, static_cast<off_t>(end)) == 32;
    if (syncEach) ok = ok && ::fdatasync(fd) == 0;
    uint8_t size[4];
    platform::StoreLe32(size, static_cast<uint32_t>(end + 32 - 8));
    ok = ok && ::pwrite(fd, size, 4, 4) == 4;
    if (!ok || ::close(fd) != 0) Die(f);
  }
  return 0;
}

double RunSeconds(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) Die(argv[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed (status %d)\n", argv[0], status);
    std::exit(2);
  }
  return took.count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Contender {
  const char* name;
  std::vector<std::string> args;
  std::vector<double> seconds;
};

// Rounds of every contender on `corpus`, the order turning each round.
void Alternate(std::vector<Contender>& contenders, const Corpus& corpus, int rounds) {
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t i = 0; i < contenders.size(); ++i) {
      auto& c = contenders[(i + static_cast<std::size_t>(r)) % contenders.size()];
      corpus.Reset();
      c.seconds.push_back(RunSeconds(c.args));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 &&
      (std::strcmp(argv[1], "--bare") == 0 || std::strcmp(argv[1], "--bare-sync") == 0)) {
    return Bare(argv[2], std::strcmp(argv[1], "--bare-sync") == 0);
  }
  int files = 5000, rounds = 5, bigFiles = 200;
  std::string parent = std::getenv("QUORVANE_BENCH_DIR")
                           ? std::getenv("QUORVANE_BENCH_DIR")
                           : std::filesystem::temp_directory_path().string();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--files")
      files = std::atoi(argv[i + 1]);
    else if (flag == "--rounds")
      rounds = std::atoi(argv[i + 1]);
    else if (flag == "--big-files")
      bigFiles = std::atoi(argv[i + 1]);
    else if (flag == "--dir")
      parent = argv[i + 1];
    else {
      std::fprintf(stderr,
                   "usage: batch_bench [--files N] [--rounds R] [--big-files N] [--dir FOLDER]\n");
      return 2;
    }
  }
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  const std::string tag = QUORVANE_TAG_EXE;
  const std::string work = parent + "/quorvane-batch-bench-" + std::to_string(::getpid());

  {
    Corpus small(work, "small", files, 1000);
    std::vector<Contender> c = {
        {"bare, no sync", {self, "--bare", small.Dir()}, {}},
        {"bare, sync per file", {self, "--bare-sync", small.Dir()}, {}},
        {"quorvane-tag", {tag, "--yes", "--loop", "4", small.Dir()}, {}},
    };
    Alternate(c, small, 1);  // warm-up
    for (auto& x : c) x.seconds.clear();
    Alternate(c, small, rounds);
    std::printf("%d small files, %d alternating rounds (median, all in seconds):\n", files, rounds);
    for (const auto& x : c) {
      std::printf("  %-22s %8.3f   [", x.name, Median(x.seconds));
      for (double s : x.seconds) std::printf(" %.3f", s);
      std::printf(" ]\n");
    }
    const double bare = Median(c[0].seconds), bareSync = Median(c[1].seconds),
                 tagged = Median(c[2].seconds);
    std::printf("  quorvane-tag / bare, no sync:       %6.2fx  (goal: at most 3x)  %s\n",
                tagged / bare, tagged / bare <= 3.0 ? "met" : "MISSED");
    std::printf("  quorvane-tag / bare, sync per file: %6.2fx\n", tagged / bareSync);
    std::printf("  bare sync per file / no sync:       %6.2fx\n", bareSync / bare);
  }
  {
    Corpus kib(work, "kib", bigFiles, 1024 - kWaveHeaderBytes);
    // Both end inside a block, as most audio files do.
    Corpus gib(work, "gib", bigFiles, (uint64_t{1} << 30) - 2048 - kWaveHeaderBytes);
    std::vector<double> kibSeconds, gibSeconds;
    for (int r = 0; r < rounds + 1; ++r) {
      kib.Reset();
      gib.Reset();
      double k = 0, g = 0;
      if (r % 2) k = RunSeconds({tag, "--yes", "--loop", "4", kib.Dir()});
      g = RunSeconds({tag, "--yes", "--loop", "4", gib.Dir()});
      if (r % 2 == 0) k = RunSeconds({tag, "--yes", "--loop", "4", kib.Dir()});
      if (r == 0) continue;  // warm-up
      kibSeconds.push_back(k);
      gibSeconds.push_back(g);
    }
    const double k = Median(kibSeconds), g = Median(gibSeconds);
    std::printf(
        "%d files of 1 GiB (sparse but the last block) against %d of 1 KiB, quorvane-tag, median "
        "of %d:\n",
        bigFiles, bigFiles, rounds);
    std::printf("  1 KiB %.3f s, 1 GiB %.3f s: %.2fx  (goal: the same cost, within 1.2x)  %s\n", k,
                g, g / k, g / k <= 1.2 ? "met" : "MISSED");
  }
  std::filesystem::remove_all(work);
  return 0;
}

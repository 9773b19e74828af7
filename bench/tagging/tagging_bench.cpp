// SPDX-License-Identifier: GPL-3.0-or-later
// Tagging cost: the engine against a minimal program making the same system
// calls, on a few thousand small files; and a 1 GiB file against a 1 KiB one.
// Prints the ratios at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/WaveHeader.h"
#include "engine/AcidMode.h"
#include "engine/acidize.h"

namespace {

// Times the engine's tagging of a temporary corpus beside a bare run of system calls, and 1 KiB
// files beside 1 GiB ones. BM_Files builds a Corpus, runs one of the two workers over it and
// restores the files with the clock stopped, so each iteration starts untagged. RatioReporter
// keeps the times by benchmark name and main finds them again by name prefix, so a benchmark
// renamed in one place must be renamed in both.
constexpr int kFiles = 2000;

class YesPrompter final : public engine::Prompter {
 public:
  int32_t Confirm(const std::string&, const std::string&) override { return engine::kAnswerYes; }
};

// Owns its folder and deletes it at the end, so pass it by reference: a copy going out of scope
// would remove files still in use.
struct Corpus {
  std::string dir;
  std::vector<std::string> files;
  uint64_t audio = 0;

  Corpus(int count, uint64_t audioBytes) : audio(audioBytes) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quorvane-bench-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    for (int i = 0; i < count; ++i) files.push_back(dir + "/f" + std::to_string(i) + ".wav");
    Reset();
  }
  ~Corpus() { std::filesystem::remove_all(dir); }
  // Back to untagged: the header and a (sparse) body of audio.
  void Reset() const {
    auto h = bench::WaveHeader(audio);
    for (const auto& f : files) {
      // Without O_TRUNC the same code creates a file or restores a tagged one. Rewriting the
      // header brings back the old RIFF size, and ftruncate cuts off the chunk: with 1000 bytes of
      // audio, 1076 bytes become 1044 again.
      int fd = ::open(f.c_str(), O_WRONLY | O_CREAT, 0644);
      if (fd < 0 || ::pwrite(fd, h.data(), h.size(), 0) != static_cast<ssize_t>(h.size()) ||
          ::ftruncate(fd, static_cast<off_t>(h.size() + audio)) != 0) {
        std::abort();
      }
      ::close(fd);
    }
  }
};

void TagAll(const Corpus& corpus) {
  engine::clsAcidSettings settings;
  settings.SetMode(engine::kModeLoop);
  int32_t ro = 0, rt = 0;
  YesPrompter prompter;
  for (const auto& f : corpus.files) {
    const auto outcome = engine::AcidizeFile(f, settings, ro, rt, prompter);
    // A file left untagged would make the run look cheaper than it is, so the benchmark stops.
    if (!outcome.Tagged()) {
      std::fprintf(stderr, "not tagged: %s: %s\n", f.c_str(), outcome.reason.c_str());
      std::abort();
    }
  }
}

// What tagging must do at the least: look at the file, read the headers it
// needs, write the chunk, make it durable, write the size, close.
void MinimalAll(const Corpus& corpus) {
  uint8_t chunk[32] = {'a', 'c', 'i', 'd', 24};
  for (const auto& f : corpus.files) {
    struct stat st {};
    ::stat(f.c_str(), &st);
    ::stat(f.c_str(), &st);
    int fd = ::open(f.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ::fstat(fd, &st);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    uint8_t h[16];
    ::pread(fd, h, 8, 0);
    ::pread(fd, h, 4, 8);
    ::pread(fd, h, 8, 12);
    ::pread(fd, h, 16, 20);
    ::pread(fd, h, 8, 36);
    uint64_t end = bench::kWaveHeaderBytes + corpus.audio;
    ::pread(fd, h, 8, static_cast<off_t>(end));  // no acid chunk, nothing beyond the form
    ::pwrite(fd, chunk, 32, static_cast<off_t>(end));
    ::fdatasync(fd);
    // The size is written only after the sync: until then the header still describes the form
    // without the chunk.
    uint8_t size[4];
    // A RIFF size leaves out its own 8-byte header, hence end + 32 - 8. With 1000 bytes of audio,
    // end is 1044 and the size 1068.
    platform::StoreLe32(size, static_cast<uint32_t>(end + 24));
    ::pwrite(fd, size, 4, 4);
    ::close(fd);
  }
}

template <void (*Work)(const Corpus&)>
void BM_Files(benchmark::State& state) {
  Corpus corpus(static_cast<int>(state.range(0)), static_cast<uint64_t>(state.range(1)));
  for (auto _ : state) {
    Work(corpus);
    state.PauseTiming();
    corpus.Reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Measured in wall-clock time, because waiting for a sync uses hardly any CPU time.
BENCHMARK_TEMPLATE(BM_Files, TagAll)
    ->Name("tag/small_files")
    ->Args({kFiles, 1000})
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Files, MinimalAll)
    ->Name("minimal/small_files")
    ->Args({kFiles, 1000})
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Files, TagAll)
    ->Name("tag/1KiB")
    ->Args({200, 1024 - bench::kWaveHeaderBytes})
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Files, TagAll)
    ->Name("tag/1GiB")
    ->Args({200, (uint64_t{1} << 30) - bench::kWaveHeaderBytes})
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Remembers the time per iteration of every run, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      // Seconds for one pass over the whole corpus, not for one file. The ratios hold because both
      // sides of each use the same file count.
      perItem[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
    }
  }
  std::map<std::string, double> perItem;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Reported names go on with the arguments after the registered name, so only the start is
  // compared. A benchmark that did not run gives 0, and its ratio is then not printed.
  auto find = [&](const std::string& prefix) {
    for (const auto& [name, t] : reporter.perItem) {
      if (name.rfind(prefix, 0) == 0) return t;
    }
    return 0.0;
  };
  const double tag = find("tag/small_files"), minimal = find("minimal/small_files");
  const double small = find("tag/1KiB"), big = find("tag/1GiB");
  if (tag > 0 && minimal > 0) {
    std::printf("engine / minimal program, %d small files: %.2f (goal: at most 2)\n", kFiles,
                tag / minimal);
  }
  if (small > 0 && big > 0) {
    std::printf("1 GiB file / 1 KiB file: %.2f (goal: within 0.8 .. 1.2)\n", big / small);
  }
  benchmark::Shutdown();
  return 0;
}

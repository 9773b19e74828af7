// SPDX-License-Identifier: GPL-3.0-or-later
// Analysis cost: one 4-bar drum loop (44.1 kHz stereo, 16-bit) with nothing
// in its name, so that the sound decides; the same with the name answering;
// and 1,000 loops of mixed tempos and lengths. Goal: a 4-bar loop in at
// most 50 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/Analyze.h"
#include "tests/analysis/SyntheticAudio.h"

namespace {

constexpr int kRate = 44100;

struct Folder {
  std::string dir;
  Folder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quorvane-bench-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
  }
  ~Folder() { std::filesystem::remove_all(dir); }
  std::string Loop(const std::string& name, double bpm, int bars, int pattern) const {
    const std::string path = dir + "/" + name;
    synthetic::WriteWave(path, synthetic::DrumLoop(bpm, bars, pattern, kRate, 1u + pattern), 2);
    return path;
  }
};

void FourBarLoop(benchmark::State& state, const char* name, double bpm) {
  Folder folder;
  const std::string path = folder.Loop(name, bpm, 4, 1);
  for (auto _ : state) {
    auto found = analysis::AnalyzeFile(path, {.beats = true, .root = true});
    if (found.beats.value != 16) state.SkipWithError("wrong beats");
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK_CAPTURE(FourBarLoop, heard_at_80_bpm, "groove_a.wav", 80.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FourBarLoop, heard_at_128_bpm, "groove_b.wav", 128.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FourBarLoop, named_128_bpm_Am, "Groove Am 128bpm.wav", 128.0)
    ->Unit(benchmark::kMillisecond);

// 1,000 loops: tempos 80..175, one, two and four bars, every fifth named.
void ThousandLoops(benchmark::State& state) {
  Folder folder;
  std::vector<std::string> paths;
  for (int i = 0; i < 1000; ++i) {
    const double bpm = 80 + (i * 7) % 96;
    const int bars = 1 << (i % 3);
    const std::string name =
        i % 5 == 0 ? "Loop " + std::to_string(int(bpm)) + "bpm n" + std::to_string(i) + ".wav"
                   : "loop_n" + std::to_string(i) + ".wav";
    paths.push_back(folder.Loop(name, bpm, bars, i % 4));
  }
  for (auto _ : state) {
    int withBeats = 0;
    for (const auto& path : paths) {
      withBeats += analysis::AnalyzeFile(path, {.beats = true, .root = true}).beats.value ? 1 : 0;
    }
    state.counters["with_beats"] = withBeats;
  }
  state.counters["per_file_ms"] = benchmark::Counter(
      1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ThousandLoops)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: GPL-3.0-or-later
// The window analyses in the background: files analysed on several threads
// at once get the same answers as one by one.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "analysis/Analyze.h"
#include "support/TempDir.h"
#include "tests/analysis/SyntheticAudio.h"

namespace {

// The files are analysed one by one first, and those results are the reference for the threaded
// run. Loops sit at even indices of paths and notes at odd ones.
TEST(AnalysisThreads, SeveralFilesAtOnceGetTheirOwnAnswers) {
  testing_support::TempDir dir;
  std::vector<std::string> paths;
  // The loops differ in tempo (90, 110, 130, 150 BPM), length and pattern, and the notes in pitch,
  // so a result landing in another file's place can show up.
  for (int i = 0; i < 4; ++i) {
    paths.push_back(dir / ("loop_n00" + std::to_string(i) + ".wav"));
    synthetic::WriteWave(paths.back(),
                         synthetic::DrumLoop(90 + 20 * i, 1 + i % 2, i, 22050, 40u + i));
    paths.push_back(dir / ("note_n00" + std::to_string(i) + ".wav"));
    synthetic::WriteWave(paths.back(), synthetic::HeldNote(50 + 5 * i, 1.0, 1, 22050));
  }
  const analysis::Request request = {.beats = true, .root = true, .tempo = true};
  std::vector<analysis::FileAnalysis> alone;
  for (const auto& p : paths) alone.push_back(analysis::AnalyzeFile(p, request));

  // Sized before any thread starts: each thread assigns only its own element, and the vector never
  // reallocates under them.
  std::vector<analysis::FileAnalysis> together(paths.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // The index is captured by value because the loop goes on changing it while the thread runs.
    threads.emplace_back([&, i] { together[i] = analysis::AnalyzeFile(paths[i], request); });
  }
  for (auto& t : threads) t.join();
  for (std::size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(together[i].beats.value, alone[i].beats.value) << paths[i];
    EXPECT_EQ(together[i].root.value, alone[i].root.value) << paths[i];
    EXPECT_EQ(together[i].tempo.value, alone[i].tempo.value) << paths[i];
  }
  // Two known answers, since both runs could agree on a wrong one.
  EXPECT_EQ(alone[0].beats.value, 4);  // 90 BPM, one bar
  EXPECT_EQ(alone[1].root.value, 2);   // MIDI 50 is a D
}

}  // namespace

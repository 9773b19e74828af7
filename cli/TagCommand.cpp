#include "cli/TagCommand.h"

#include <cstdio>
#include <optional>
#include <ostream>
#include <utility>
#include <variant>
#include <vector>

#include "cli/AnalyzeCommand.h"
#include "cli/AutoValues.h"
#include "cli/GatherPaths.h"
#include "cli/ProgressLine.h"
#include "cli/RunReport.h"
#include "cli/TagOptions.h"
#include "cli/TerminalPrompter.h"
#include "cli/ValuesCommand.h"
#include "engine/AcidMode.h"
#include "engine/Notes.h"
#include "engine/TagBatch.h"
#include "engine/acidize.h"

namespace cli {

namespace {

std::string Describe(const engine::AcidChunkInfo& info) {
  if (info.size != engine::clsAcidSettings::kBodySize) {
    return "acid chunk of size " + std::to_string(info.size) + " (not 24), left alone";
  }
  const auto& s = info.settings;
  const int32_t mode = s.Mode();
  const engine::AcidKind k = engine::KindOf(mode);
  const char* kind = k == engine::AcidKind::kDiskBased ? "disk-based"
                     : k == engine::AcidKind::kOneShot ? "one-shot"
                                                       : "loop";
  std::string root = "none";
  if (mode & engine::kModeBitRootNote) {
    const int midi = s.MidiBase();
    root = std::string(engine::NoteName(midi)) + " (MIDI " + std::to_string(midi) + ")";
  }
  char tempo[64];
  std::snprintf(tempo, sizeof tempo, "%.3f", static_cast<double>(s.Tempo()));
  return "mode " + std::to_string(mode) + " (" + kind + "), root note " + root + ", beats " +
         std::to_string(s.LoopBeats()) + ", tempo " + tempo;
}

void Show(const std::vector<std::string>& files, std::ostream& out, RunReport& report) {
  for (const auto& file : files) {
    try {
      auto info = engine::ReadAcidChunk(file);
      out << file << ": " << (info ? Describe(*info) : "no acid chunk") << '\n';
    } catch (const std::exception& e) {
      report.Problem(file, e.what(), true);
    }
  }
}

// Tags every file in order with its own record (and its own values where the
// options ask for them); a Cancel answer ends the run.
bool TagFiles(const std::vector<std::string>& files, const TagOptions& options,
              engine::Prompter& prompter, RunReport& report, ProgressLine& progress) {
  const int32_t state = options.yes ? engine::kStateYesToAll : engine::kStateAsk;
  engine::TagBatch batch(
      prompter,
      [&](std::size_t, const std::string& path, const engine::Outcome& outcome) {
        report.File(path, outcome);
      },
      state, state);
  std::optional<AutoValues> own;
  if (options.autoBeats || options.autoRoot || options.autoTempo) {
    own.emplace(analysis::AutoChoice{options.panel, options.autoBeats, options.autoRoot,
                                     options.autoTempo, options.acceptUnsure},
                files);
  }
  progress.Start(files.size());
  for (const auto& file : files) {
    if (batch.Cancelled()) break;
    engine::PanelValues panel = options.panel;
    if (own) {
      OwnValues values = own->Next();
      if (auto* untagged = std::get_if<engine::Outcome>(&values)) {
        batch.AddOutcome(file, std::move(*untagged));
        progress.Step();
        continue;
      }
      panel = std::get<engine::PanelValues>(values);
    }
    engine::clsAcidSettings settings = engine::AcidSettingsFromPanel(panel);
    batch.Add(file, settings);
    progress.Step();
  }
  batch.Finish();
  progress.Finish();
  return batch.Cancelled();
}

}  // namespace

int RunTagCommand(int argc, char** argv, std::istream& in, std::ostream& realOut,
                  std::ostream& realErr, bool interactive, bool progressShown) {
  auto parsed = ParseTagOptions(argc, argv, realOut, realErr);
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  const TagOptions& options = std::get<TagOptions>(parsed);

  ProgressLine progress(realOut, realErr, progressShown);
  std::ostream& out = progress.Out();
  std::ostream& err = progress.Err();
  RunReport report(err, interactive);
  if (!options.valuesFile.empty()) {
    TerminalPrompter prompter(in, err, interactive);
    return RunValues(options.valuesFile, options.yes, options.acceptUnsure, prompter, report, err,
                     progress);
  }
  const std::vector<std::string> files = GatherPaths(options.paths, report);
  if (options.show) {
    Show(files, out, report);
    return report.ExitStatus();
  }
  if (options.analyze) {
    RunAnalyze(files, out, report, options.format, options.acceptUnsure, &progress);
    return report.ExitStatus();
  }
  if (files.empty()) {
    err << "No files were found in the specified directory.\n";
    return report.ExitStatus();
  }
  TerminalPrompter prompter(in, err, interactive);
  const bool cancelled = TagFiles(files, options, prompter, report, progress);
  report.Summary(cancelled);
  return report.ExitStatus();
}

}  // namespace cli

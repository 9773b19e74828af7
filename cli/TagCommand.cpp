// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TagCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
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
#include "cli/ShowCommand.h"
#include "cli/StopSignals.h"
#include "cli/TagOptions.h"
#include "cli/TaggerCheck.h"
#include "cli/TerminalPrompter.h"
#include "cli/ValuesCommand.h"
#include "engine/AcidMode.h"
#include "engine/Notes.h"
#include "engine/TagBatch.h"
#include "engine/WaveFacts.h"
#include "engine/acidize.h"
#include "platform/Printable.h"

namespace cli {

namespace {

// Tags every file in order with its own record (and its own values where the
// options ask for them); a Cancel answer or a stop signal ends the run, with
// every file taken so far committed.
bool TagFiles(const std::vector<std::string>& files, const TagOptions& options,
              engine::Prompter& prompter, RunReport& report, ProgressLine& progress) {
  const int32_t state = options.yes ? engine::kStateYesToAll : engine::kStateAsk;
  engine::TagBatch batch(
      prompter,
      [&](std::size_t, const std::string& path, const engine::Outcome& outcome) {
        report.File(path, outcome);
      },
      state, state);
  const engine::SmplRequest smpl{options.smpl, std::nullopt};
  const engine::StripRequest strip{options.smpl};
  std::optional<AutoValues> own;
  if (options.autoBeats || options.autoRoot || options.autoTempo) {
    own.emplace(analysis::AutoChoice{options.panel, options.autoBeats, options.autoRoot,
                                     options.autoTempo, options.acceptUnsure},
                files);
  }
  progress.Start(files.size());
  for (const auto& file : files) {
    if (batch.Cancelled() || StopSignal() != 0) break;
    engine::PanelValues panel = options.panel;
    // The root the sound gave keeps its octave in the sampler chunk.
    engine::SmplRequest itsSmpl = smpl;
    if (own) {
      OwnValues values = own->Next();
      if (auto* untagged = std::get_if<engine::Outcome>(&values)) {
        // A file the tagger refuses is named for that: its sound's doubts
        // (and the hint to write the guess) would lead the user astray.
        std::optional<engine::Outcome> refused = TaggerVerdict(file);
        const bool taggerRefuses = refused && (refused->result == engine::Result::Failed ||
                                               refused->result == engine::Result::LeftUntagged);
        batch.AddOutcome(file, taggerRefuses ? std::move(*refused) : std::move(*untagged));
        progress.Step();
        continue;
      }
      const OwnPanel& found = std::get<OwnPanel>(values);
      panel = found.panel;
      itsSmpl.ownMidiNote = found.rootMidi;
    }
    if (options.strip) {
      batch.Strip(file, strip);
      continue;
    }
    engine::clsAcidSettings settings = engine::AcidSettingsFromPanel(panel);
    if (options.keepBeats) {
      // The loop's own chunk, its tempo worked out again from its length.
      std::optional<engine::WaveFacts> facts;
      try {
        facts = engine::ReadWaveFacts(file);
      } catch (const std::exception& e) {
        batch.AddOutcome(file, {engine::Result::Failed, e.what(), {}});
        continue;
      }
      if (!facts->acid || facts->acid->size != engine::clsAcidSettings::kBodySize ||
          !engine::IsLoopMode(facts->acid->settings.Mode())) {
        batch.AddOutcome(file, {engine::Result::LeftUntagged, "has no loop tag to keep", {}});
        continue;
      }
      settings = facts->acid->settings;
    }
    batch.Add(file, settings, &itsSmpl);
    progress.Step();
  }
  batch.Finish();
  progress.Finish();
  return batch.Cancelled();
}

// What was printed must have reached its reader: a full disk or /dev/full
// turns a listing into a failure.
int Printed(std::ostream& out, RunReport& report) {
  errno = 0;
  out.flush();
  const int error = errno;
  if (!out) {
    report.Problem("standard output",
                   std::string("cannot write the output") +
                       (error != 0 ? ": " + std::string(std::strerror(error)) : ""),
                   true);
  }
  return report.ExitStatus();
}

// A run that a stop signal ended says so last, and its status tells the signal.
int Ended(std::ostream& err, int status) {
  const int stop = StopSignal();
  if (stop == 0) return status;
  err << "quorvane-tag: interrupted\n" << std::flush;
  return StopStatus(stop);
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
    CatchStopSignals();
    return Ended(err, RunValues(options.valuesFile, options.yes, options.acceptUnsure, options.smpl,
                                prompter, report, err, progress));
  }
  const std::vector<std::string> files = GatherPaths(options.paths, report);
  if (options.show) {
    const ShowFormat format = options.format == Format::kCsv    ? ShowFormat::kCsv
                              : options.format == Format::kJson ? ShowFormat::kJson
                                                                : ShowFormat::kText;
    RunShow(files, format, out, report);
    return Printed(out, report);
  }
  if (options.audit) {
    const bool found = RunAudit(files, out, report);
    return found ? kExitFailed : report.ExitStatus();
  }
  if (options.analyze) {
    RunAnalyze(files, out, report, options.format, options.acceptUnsure, &progress);
    return Printed(out, report);
  }
  if (files.empty()) {
    err << "No files were found in the specified directory.\n";
    return report.ExitStatus();
  }
  TerminalPrompter prompter(in, err, interactive);
  CatchStopSignals();
  const bool cancelled = TagFiles(files, options, prompter, report, progress);
  report.Summary(cancelled || StopSignal() != 0, options.strip ? "removed" : "tagged");
  return Ended(err, report.ExitStatus());
}

}  // namespace cli

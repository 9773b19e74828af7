// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ValuesCommand.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>
#include <vector>

#include "cli/StopSignals.h"
#include "cli/TagCommand.h"
#include "cli/ValuesFile.h"
#include "engine/Outcome.h"
#include "engine/TagBatch.h"
#include "engine/acidize.h"
#include "platform/FileStatus.h"
#include "platform/Printable.h"

namespace cli {

namespace {

// Tags the files a values file lists, each with its own row's settings. The whole list is parsed
// and checked for repeated files before the batch exists, so a fault there ends the run with
// nothing tagged. After that one TagBatch takes the rows in order; folders and unsure rows get a
// ready-made outcome instead of a tag, and other names without .wav go straight to the report. The
// batch is finished before the summary is made.
bool EndsWithWav(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail == ".wav";
}

// Two rows for one real file could ask for two different chunks: the file
// says which row wins only by accident, so it is refused as a whole.
void RefuseRepeatedFiles(const std::vector<ValuesRow>& rows) {
  std::map<std::pair<uint64_t, uint64_t>, std::size_t> lineOf;
  std::string faults;
  for (const auto& row : rows) {
    platform::FileStatus st{};
    // A path that cannot be looked up has no identity to compare; it is passed over here and left
    // to the tagging loop.
    if (platform::StatPath(row.path, st) != 0) continue;
    const auto [it, first] = lineOf.emplace(std::make_pair(st.st_dev, st.st_ino), row.line);
    if (!first) {
      faults += "line " + std::to_string(row.line) + ": the same file as line " +
                std::to_string(it->second) + '\n';
    }
  }
  if (!faults.empty()) {
    // The last newline has to go, or RunValues would print an empty fault line after the real
    // ones.
    faults.pop_back();
    throw ValuesFileError(faults);
  }
}

}  // namespace

int RunValues(const std::string& valuesFile, bool yes, bool acceptUnsure, bool smpl,
              engine::Prompter& prompter, RunReport& report, std::ostream& err,
              ProgressLine& progress) {
  std::vector<ValuesRow> rows;
  try {
    rows = ReadValuesFile(valuesFile);
    RefuseRepeatedFiles(rows);
  } catch (const ValuesFileError& e) {
    std::string lines = e.what();
    std::size_t start = 0;
    // Gives each fault its own prefixed line. After the last newline find returns npos, min turns
    // that into the text's end, and start then passes the size and ends the loop.
    while (start <= lines.size()) {
      const std::size_t end = std::min(lines.find('\n', start), lines.size());
      err << "quorvane-tag: " << platform::Printable(valuesFile) << ": "
          << platform::Printable(lines.substr(start, end - start)) << '\n';
      start = end + 1;
    }
    err << "quorvane-tag: nothing was tagged.\n";
    return kExitUsage;
  }

  const int32_t state = yes ? engine::kStateYesToAll : engine::kStateAsk;
  engine::TagBatch batch(
      prompter,
      [&](std::size_t, const std::string& path, const engine::Outcome& outcome) {
        report.File(path, outcome);
      },
      state, state);
  progress.Start(rows.size());
  for (auto& row : rows) {
    // Looked at before each row, so a cancel or a signal takes effect between files and the rows
    // after it are not touched.
    if (batch.Cancelled() || StopSignal() != 0) break;
    platform::FileStatus st{};
    // The folder test comes before the name test because a folder can be called "loops.wav" too.
    if (platform::StatPath(row.path, st) == 0 && S_ISDIR(st.st_mode)) {
      batch.AddOutcome(
          row.path,
          engine::Outcome{engine::Result::Failed, "a folder: the values file lists files", {}});
    } else if (!EndsWithWav(row.path)) {
      report.Problem(row.path, "not a .wav file; skipped", false);
    } else if (row.unsure && !acceptUnsure) {
      batch.AddOutcome(row.path, engine::Outcome{engine::Result::LeftUntagged,
                                                 "its values are marked unsure (line " +
                                                     std::to_string(row.line) +
                                                     "); left untagged until the mark is cleared "
                                                     "(or --accept-unsure is given)",
                                                 {}});
    } else {
      engine::clsAcidSettings settings = engine::AcidSettingsFromPanel(row.panel);
      const engine::SmplRequest sampler{smpl, row.rootMidi};
      batch.Add(row.path, settings, &sampler);
    }
    progress.Step();
  }
  batch.Finish();
  progress.Finish();
  report.Summary(batch.Cancelled() || StopSignal() != 0);
  return report.ExitStatus();
}

}  // namespace cli

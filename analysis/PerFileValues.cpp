#include "analysis/PerFileValues.h"

#include <cmath>
#include <exception>

#include "engine/Notes.h"
#include "engine/WaveFile.h"

namespace analysis {

namespace {

// A disk-based tempo must lie in the panel's range; a heard tempo outside it
// is the same pulse counted in halves or doubles.
constexpr double kMinTrackBpm = 60.0;
constexpr double kMaxTrackBpm = 240.0;

std::optional<int32_t> TrackTempoThousandths(double bpm) {
  if (!(bpm > 0.0)) return std::nullopt;
  while (bpm < kMinTrackBpm) bpm *= 2.0;
  while (bpm > kMaxTrackBpm) bpm /= 2.0;
  return static_cast<int32_t>(std::nearbyint(bpm * 1000.0));
}

}  // namespace

Request RequestFor(const AutoChoice& choice) {
  const bool loop = choice.panel.choice == engine::kChoiceLoop;
  const bool disk = choice.panel.choice == engine::kChoiceDiskBased;
  return {.beats = loop && choice.beats,
          .root = (loop || (disk && (choice.tempo || choice.panel.tempoTicked))) && choice.root,
          .tempo = disk && choice.tempo};
}

FileValues ValuesFor(const AutoChoice& choice, const FileAnalysis& found) {
  const Request asked = RequestFor(choice);
  FileValues result;
  engine::PanelValues panel = choice.panel;
  if (asked.beats) {
    if (!found.beats.value) {
      result.missing = "no beats found";
      return result;
    }
    panel.beats = *found.beats.value;
  }
  if (asked.tempo) {
    const auto thousandths =
        found.tempo.value ? TrackTempoThousandths(*found.tempo.value) : std::nullopt;
    if (!thousandths) {
      result.missing = "no tempo found";
      return result;
    }
    panel.tempoTicked = 1;
    panel.tempoThousandths = *thousandths;
  }
  if (asked.root) {
    const int index = found.root.value ? engine::RootIndexOf(*found.root.value) : engine::kNoRoot;
    (panel.choice == engine::kChoiceLoop ? panel.loopRoot : panel.diskRoot) = index;
  }
  result.panel = panel;
  return result;
}

OwnValues OwnValuesOf(const std::string& path, const AutoChoice& choice) {
  OwnValues own;
  try {
    own.found = AnalyzeFile(path, RequestFor(choice));
    FileValues values = ValuesFor(choice, own.found);
    if (values.panel) {
      own.panel = values.panel;
    } else {
      own.untagged = engine::Outcome{engine::Result::LeftUntagged,
                                     values.missing + " in its name or its sound; left untagged",
                                     {}};
    }
  } catch (const std::exception& e) {
    own.untagged = engine::Outcome{engine::Result::Failed, e.what(), {}};
  }
  return own;
}

double WrittenLoopTempo(const std::string& path, int beats) {
  try {
    const auto wave = engine::WaveFile::Open(path);
    return engine::LoopTempoOf(wave->Index(), beats).value_or(120.0);
  } catch (const engine::WaveFileError& e) {
    throw AnalysisError(e.what());
  } catch (const engine::ReadError& e) {
    throw AnalysisError(engine::Describe(engine::Reason::CannotRead, engine::WithErrno(e.Errno())));
  }
}

}  // namespace analysis

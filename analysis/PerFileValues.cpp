// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/PerFileValues.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/Notes.h"
#include "engine/WaveFile.h"

namespace analysis {

namespace {

// A disk-based tempo must lie in the panel's range; a heard tempo outside it
// is the same pulse counted in halves or doubles.
constexpr double kMinTrackBpm = 60.0;
constexpr double kMaxTrackBpm = 240.0;

// Folds by octaves: 50 becomes 100 and gives 100000, 300 becomes 150 and gives 150000. The range
// spans two octaves, so a value moved by one loop is not moved back by the other. The negated test
// turns away NaN along with zero and negatives; zero would never leave the doubling loop.
std::optional<int32_t> TrackTempoThousandths(double bpm) {
  if (!(bpm > 0.0)) return std::nullopt;
  while (bpm < kMinTrackBpm) bpm *= 2.0;
  while (bpm > kMaxTrackBpm) bpm /= 2.0;
  // Rounded before the cast, which would truncate: 174.9996 gives 175000, not 174999.
  return static_cast<int32_t>(std::nearbyint(bpm * 1000.0));
}

// One decimal, so 127.96 shows as "128.0". The int overload beside it lets one generic lambda in
// ValuesFor print beats and tempo alike.
std::string Shown(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}
std::string Shown(int value) {
  return std::to_string(value);
}

// "unsure of its beats (16 heard, 32 also fits)", "(A named, C also fits)"
template <class T, class Name>
std::string UnsureText(const char* what, const Found<T>& found, Name name) {
  // The value must be present: it is dereferenced unchecked, while the runner-up may be absent.
  std::string text = std::string("unsure of its ") + what + " (" + name(*found.value) +
                     (found.source == Source::kName ? " named" : " heard");
  if (found.runnerUp) text += ", " + name(*found.runnerUp) + " also fits";
  return text + ")";
}

}  // namespace

Request RequestFor(const AutoChoice& choice) {
  const bool loop = choice.panel.choice == engine::kChoiceLoop;
  const bool disk = choice.panel.choice == engine::kChoiceDiskBased;
  // Flags that do not fit the panel's choice are dropped. A disk-based root counts only beside a
  // tempo, whether found per file or already ticked.
  return {.beats = loop && choice.beats,
          .root = (loop || (disk && (choice.tempo || choice.panel.tempoTicked))) && choice.root,
          .tempo = disk && choice.tempo};
}

FileValues ValuesFor(const AutoChoice& choice, const FileAnalysis& found) {
  const Request asked = RequestFor(choice);
  FileValues result;
  // Edits go to a copy that reaches the result only at the end, so an early return never carries a
  // half-filled panel.
  engine::PanelValues panel = choice.panel;
  auto unsure = [&](auto text) {
    result.missing = text;
    result.unsure = true;
    return result;
  };
  const auto noteName = [](int pc) { return std::string(engine::NoteName(pc)); };
  const auto number = [](auto v) { return Shown(v); };
  if (asked.beats) {
    if (!found.beats.value) {
      result.missing = "no beats found";
      return result;
    }
    const int beats = *found.beats.value;
    // Tested before acceptUnsure is consulted, so accepting guesses cannot let an out-of-range
    // count through.
    if (beats < engine::kBeatsMin || beats > engine::kBeatsMax) {
      result.missing = std::to_string(beats) + " beats, more than a loop may hold (" +
                       std::to_string(engine::kBeatsMax) + ")";
      return result;
    }
    if (found.beats.Unsure() && !choice.acceptUnsure)
      return unsure(UnsureText("beats", found.beats, number));
    panel.beats = beats;
  }
  if (asked.root && found.root.Unsure() && !choice.acceptUnsure)
    return unsure(UnsureText("root note", found.root, noteName));
  if (asked.tempo) {
    const auto thousandths =
        found.tempo.value ? TrackTempoThousandths(*found.tempo.value) : std::nullopt;
    if (!thousandths) {
      result.missing = "no tempo found";
      return result;
    }
    if (found.tempo.Unsure() && !choice.acceptUnsure)
      return unsure(UnsureText("tempo", found.tempo, number));
    // Ticked even if the caller's panel had it off; OwnRootMidi reads this flag before it
    // considers the disk root.
    panel.tempoTicked = 1;
    panel.tempoThousandths = *thousandths;
  }
  if (asked.root) {
    // With no root found, this replaces any root the caller's panel held.
    const int index = found.root.value ? engine::RootIndexOf(*found.root.value) : engine::kNoRoot;
    (panel.choice == engine::kChoiceLoop ? panel.loopRoot : panel.diskRoot) = index;
  }
  result.panel = panel;
  return result;
}

OwnValues OwnValuesOf(const std::string& path, const AutoChoice& choice) {
  OwnValues own;
  try {
    // Stored before the values are judged, so the findings remain available for a file left
    // untagged.
    own.found = AnalyzeFile(path, RequestFor(choice));
    FileValues values = ValuesFor(choice, own.found);
    if (values.panel) {
      own.panel = values.panel;
    } else {
      own.unsure = values.unsure;
      own.untagged = engine::Outcome{
          engine::Result::LeftUntagged,
          values.missing + (values.unsure ? "" : " in its name or its sound") + "; left untagged",
          {}};
    }
  } catch (const std::exception& e) {
    // Any standard exception ends here as this file's own outcome, with `unsure` still false,
    // instead of reaching the caller.
    own.untagged = engine::Outcome{engine::Result::Failed, e.what(), {}};
  }
  return own;
}

double WrittenLoopTempo(const std::string& path, int beats) {
  try {
    const auto wave = engine::WaveFile::Open(path);
    return engine::LoopTempoOf(wave->Index(), beats).value_or(120.0);
  } catch (const engine::WaveFileError& e) {
    // Both engine error types are rethrown as AnalysisError, so a caller can handle them as it
    // does unreadable audio.
    throw AnalysisError(e.what());
  } catch (const engine::ReadError& e) {
    throw AnalysisError(engine::Describe(e.Code(), e.Details()));
  }
}

std::optional<int> OwnRootMidi(const engine::PanelValues& panel, const FileAnalysis& found) {
  if (!found.rootMidi) return std::nullopt;
  const int index = panel.choice == engine::kChoiceLoop ? panel.loopRoot
                    : panel.choice == engine::kChoiceDiskBased && panel.tempoTicked
                        ? panel.diskRoot
                        : engine::kNoRoot;
  // The double modulo keeps a negative number in 0..11: -1 gives 11, and 57 gives 9. Octaves drop
  // out, and the comparison is made in the panel's root indices.
  if (index == engine::kNoRoot ||
      engine::RootIndexOf(((*found.rootMidi % 12) + 12) % 12) != index) {
    return std::nullopt;
  }
  return found.rootMidi;
}

}  // namespace analysis

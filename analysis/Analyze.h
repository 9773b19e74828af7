// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Each file's own beats, root note and tempo: from its name, else its sound.

#include <optional>
#include <string>
#include <string_view>

#include "analysis/NameValues.h"
#include "analysis/SoundFile.h"

namespace analysis {

enum class Source { kNothing, kName, kSound };
[[nodiscard]] std::string_view SourceName(Source source);  // "nothing found", "name", "sound"

// Below this confidence a value is unsure: shown with its runner-up, and
// written only when the caller accepts unsure values.
inline constexpr double kSureConfidence = 0.5;

template <class T>
struct Found {
  std::optional<T> value;
  Source source = Source::kNothing;
  double confidence = 0.0;    // 0..1; a value from the name that fits is 1
  std::optional<T> runnerUp;  // the next best value, when one competes
  [[nodiscard]] bool Unsure() const { return value && confidence < kSureConfidence; }
};

enum class KeyMode { kUnknown, kMajor, kMinor };

// What a caller wants found; nothing else is looked at.
struct Request {
  bool beats = false;  // a loop's whole number of beats
  bool root = false;   // its root note
  bool tempo = false;  // a track's tempo (disk-based)
};

struct FileAnalysis {
  AudioLength length;
  std::optional<double> namedTempo;  // what the name says, even when it did not fit
  std::optional<NamedKey> namedKey;
  Found<int> beats;
  Found<int> root;                       // pitch class 0..11 from C
  KeyMode rootMode = KeyMode::kUnknown;  // of the key whose tonic is the root
  std::optional<int> rootMidi;           // the root with its octave, where known
  Found<double> tempo;                   // BPM
};

// Looks at the name first and listens only for what it leaves open: a named
// tempo that gives no whole number of beats is not trusted for the beats.
// Reads only the audio it needs. Raises AnalysisError when the file cannot
// be read as audio.
[[nodiscard]] FileAnalysis AnalyzeFile(const std::string& path, const Request& request);

}  // namespace analysis

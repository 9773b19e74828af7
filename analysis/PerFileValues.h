// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// From what was found in one file to the panel values its chunk is written
// with: the caller's fixed choices, with each file's own values where asked.

#include <optional>
#include <string>

#include "analysis/Analyze.h"
#include "engine/Outcome.h"
#include "engine/PanelValues.h"

namespace analysis {

// The panel as set, and which of its values each file brings itself.
struct AutoChoice {
  engine::PanelValues panel;
  bool beats = false;  // a loop's beats
  bool root = false;   // the root of a loop, or of a disk-based track with a tempo
  bool tempo = false;  // a disk-based track's tempo
  // Unsure values are written too (else such a file is left untagged).
  bool acceptUnsure = false;
  friend bool operator==(const AutoChoice&, const AutoChoice&) = default;
};

// What to look for in each file for `choice`.
[[nodiscard]] Request RequestFor(const AutoChoice& choice);

struct FileValues {
  std::optional<engine::PanelValues> panel;  // nothing: leave the file untagged
  std::string missing;                       // then: what was not found, or not sure
  bool unsure = false;                       // a guess was found, but not a sure one
};

// The values for one file. Beats or a tempo that were asked for and not
// found leave the file untagged (no default is put in silently); a root not
// found means no root note. An unsure value asked for leaves the file
// untagged unless the choice accepts unsure values; so do beats outside the
// range a loop may have.
[[nodiscard]] FileValues ValuesFor(const AutoChoice& choice, const FileAnalysis& found);

// One file's own values for `choice`, with what was found in it.
struct OwnValues {
  FileAnalysis found;
  std::optional<engine::PanelValues> panel;  // nothing: leave the file untagged
  engine::Outcome untagged;                  // then: why (no message box)
  bool unsure = false;                       // left untagged for an unsure guess
};

// Analyses `path` for `choice`. Beats or a tempo found nowhere leave the file
// untagged; audio that cannot be read fails it, with the error's text.
[[nodiscard]] OwnValues OwnValuesOf(const std::string& path, const AutoChoice& choice);

// The root `panel` writes, with its octave, when it is the one the sound gave
// (`found.rootMidi`): the sampler chunk's unity note. Nothing when no root
// is written, or the sound gave another note or no octave (a root from the
// name alone).
[[nodiscard]] std::optional<int> OwnRootMidi(const engine::PanelValues& panel,
                                             const FileAnalysis& found);

// The tempo a loop of `beats` gets when `path` is tagged: derived from its
// length exactly as the tagger does (120.0 when its format does not allow it).
[[nodiscard]] double WrittenLoopTempo(const std::string& path, int beats);

}  // namespace analysis

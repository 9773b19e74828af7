// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Each file's own values as the window writes them and shows them before a
// batch: the panel values found for the file, or why it is left untagged.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "analysis/PerFileValues.h"
#include "engine/Outcome.h"
#include "engine/PanelValues.h"
#include "ui/RowIdentity.h"

namespace ui {

struct OwnValues {
  std::optional<engine::PanelValues> panel;  // nothing: the file is left untagged
  // Then, when an unsure guess left it so: what the guess would write, for
  // the user to check (its grid) and to start from.
  std::optional<engine::PanelValues> guess;
  engine::Outcome untagged;  // then: its outcome (no message box)
  QString text;              // the "To write" column
  // The file as it was when the values were worked out from it.
  std::optional<RowIdentity> identity;
  analysis::FileAnalysis found;
  // Values the user set by hand: written as set, whatever was found.
  bool beatsEdited = false;
  bool rootEdited = false;
  bool tempoEdited = false;

  [[nodiscard]] bool Edited() const { return beatsEdited || rootEdited || tempoEdited; }
  // A value to be written, or the guess that left the file untagged, is one
  // the analysis was not sure of.
  [[nodiscard]] bool Unsure() const;
  // Which values are unsure and what else would fit; empty when none is.
  [[nodiscard]] QString UnsureWhy() const;
  // The values to be written, else the unsure guess; nothing when neither.
  [[nodiscard]] const std::optional<engine::PanelValues>& WrittenOrGuessed() const {
    return panel ? panel : guess;
  }
  // The root to be written with its octave, when it is the one the sound
  // gave (the sampler chunk's unity note); nothing for a root set by hand,
  // from the name only, or none.
  [[nodiscard]] std::optional<int> RootMidi() const;
};

// Works out one file's own values; the window's own analysis unless a test
// hands it another.
using Analyser =
    std::function<analysis::OwnValues(const std::string& path, const analysis::AutoChoice&)>;

// Analyses the file at `path` for `choice`. Beats or a tempo found nowhere,
// or audio that cannot be read, leave the file untagged with the reason.
[[nodiscard]] OwnValues OwnValuesOf(const QByteArray& path, const analysis::AutoChoice& choice,
                                    const Analyser& analyse = {});

// `before` with `panel` set by hand: the values that differ from what was to
// be written count as edited, and the text says so.
[[nodiscard]] OwnValues EditedValues(const QByteArray& path, const OwnValues& before,
                                     const engine::PanelValues& panel);

// `panel` confirmed in the editor of a row left untagged for its unsure
// `before.guess`: the beats (or tempo) are set by hand, and so is the root
// where it was unsure or is changed; a sure root left alone stays the one
// found (its octave too).
[[nodiscard]] OwnValues ConfirmedGuess(const QByteArray& path, const OwnValues& before,
                                       const engine::PanelValues& panel);

// `fresh` with what the user set by hand in `old` set again.
[[nodiscard]] OwnValues KeepEdits(const QByteArray& path, OwnValues fresh, const OwnValues& old);

// Why `panel` cannot be halved or doubled (`factor` 0.5 or 2), in words:
// "3 beats have no whole half", "97.25 bpm halved is below 60 bpm".
[[nodiscard]] QString WhyNotScaled(const engine::PanelValues& panel, double factor);

// The beats of a loop (or the tempo of a track) times `factor` (0.5 or 2);
// nothing when the result would not be whole or leaves the allowed range.
[[nodiscard]] std::optional<engine::PanelValues> ScaledBeats(const engine::PanelValues& panel,
                                                             double factor);

}  // namespace ui

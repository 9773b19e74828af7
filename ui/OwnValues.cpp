// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/OwnValues.h"

#include <QLocale>
#include <QStringList>
#include <cmath>
#include <exception>
#include <string>

#include "analysis/Analyze.h"
#include "engine/Audit.h"
#include "engine/Notes.h"
#include "ui/HeldTagText.h"

namespace ui {

namespace {
// Turns one file's analysis into the panel values to write, plus a text saying where each value
// came from. OwnValuesOf runs the analysis and ends in a row with a panel, or in one without a
// panel but with a reason and perhaps a guess. Later changes go through EditedValues, which
// ConfirmedGuess and KeepEdits prepare for; it compares panels, raises the edited flags and has
// Describe rebuild the text. Those flags decide what counts as unsure and what a fresh analysis
// may replace. No state is kept between calls.
QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A value set by hand reads "edited" alone: the source and any doubt belonged to the value it
// replaced.
QString Where(analysis::Source source, bool edited, bool unsure) {
  if (edited) return QStringLiteral("edited");
  const QString where = Latin1(analysis::SourceName(source));
  return unsure ? where + QStringLiteral(", unsure") : where;
}

QString NoteText(int pitchClass) {
  return Latin1(engine::NoteName(pitchClass));
}

QString Bpm(double bpm) {
  return QString::number(bpm, 'f', 2);
}

// "root A minor (sound)", or "no root (nothing found)"; `index` as the
// panel's root-note lists count (1 is C).
QString RootText(int index, const OwnValues& own) {
  // The mode was found together with the found root, so it is named only while the shown index is
  // still that root.
  const analysis::Found<int>& root = own.found.root;
  QString note =
      index > 0 ? QStringLiteral("root %1").arg(NoteText(index - 1)) : QStringLiteral("no root");
  if (index > 0 && !own.rootEdited && root.value && engine::RootIndexOf(*root.value) == index) {
    if (own.found.rootMode == analysis::KeyMode::kMajor) note += QStringLiteral(" major");
    if (own.found.rootMode == analysis::KeyMode::kMinor) note += QStringLiteral(" minor");
  }
  // "no root" is never marked unsure, since index 0 fails the test.
  return QStringLiteral("%1 (%2)").arg(
      note, Where(root.source, own.rootEdited, index > 0 && root.Unsure()));
}

// The "To write" text of values that will be written.
void Describe(const QByteArray& path, OwnValues& own) {
  // Needs own.panel to be set, and the found values and edited flags to be final, because the text
  // is built from them. Callers run it inside a try block, so a failure here turns the row into an
  // untagged one.
  const engine::PanelValues& p = *own.panel;
  if (p.choice == engine::kChoiceLoop) {
    const double tempo = analysis::WrittenLoopTempo(path.toStdString(), p.beats);
    // A count typed wrong (35 for 3.5) shows before it is written, in the
    // words the audit would use for it afterwards.
    const bool odd = tempo < engine::kLowestLoopTempo || tempo > engine::kHighestLoopTempo;
    own.text = QStringLiteral("%1 (%2) at %3 bpm%4, %5")
                   .arg(BeatsText(p.beats))
                   .arg(Where(own.found.beats.source, own.beatsEdited,
                              own.found.beats.Unsure() && !own.beatsEdited))
                   .arg(Bpm(tempo))
                   .arg(odd ? QStringLiteral(" (outside %1 to %2)")
                                  .arg(engine::kLowestLoopTempo)
                                  .arg(engine::kHighestLoopTempo)
                            : QString())
                   .arg(RootText(p.loopRoot, own));
  } else {
    // Dividing by 1000.0 keeps the fraction: 97250 thousandths show as 97.25.
    own.text = QStringLiteral("%1 bpm (%2), %3")
                   .arg(Bpm(p.tempoThousandths / 1000.0))
                   .arg(Where(own.found.tempo.source, own.tempoEdited,
                              own.found.tempo.Unsure() && !own.tempoEdited))
                   .arg(RootText(p.diskRoot, own));
  }
}

// The panel stays empty, which is what marks the file as left untagged; the reason serves both as
// the outcome and as the column's text.
OwnValues Untagged(engine::Result result, const std::string& reason) {
  OwnValues own;
  own.untagged = engine::Outcome{result, reason, {}};
  own.text = QString::fromLocal8Bit(reason.data(), static_cast<qsizetype>(reason.size()));
  return own;
}

OwnValues CannotRead(const std::string& why) {
  return Untagged(engine::Result::Failed, "its sound cannot be read (" + why + "); left untagged");
}
}  // namespace

// Derived from the words themselves, so the flag and the explanation cannot disagree.
bool OwnValues::Unsure() const {
  return !UnsureWhy().isEmpty();
}

// A root set by hand has only a note name; the octave found belongs to the sound's own root and
// must not be passed on for another.
std::optional<int> OwnValues::RootMidi() const {
  if (!panel || rootEdited) return std::nullopt;
  return analysis::OwnRootMidi(*panel, found);
}

// Looks only at the values the choice uses, beats for a loop and tempo otherwise, and skips those
// set by hand. A row without a panel is judged by its guess.
QString OwnValues::UnsureWhy() const {
  const std::optional<engine::PanelValues>& values = WrittenOrGuessed();
  if (!values) return {};
  QStringList why;
  const bool loop = values->choice == engine::kChoiceLoop;
  const int rootIndex = loop ? values->loopRoot : values->diskRoot;
  if (loop && !beatsEdited && found.beats.Unsure()) {
    why << (found.beats.runnerUp
                ? QStringLiteral("beats unsure: %1 also fits").arg(*found.beats.runnerUp)
                : QStringLiteral("beats unsure"));
  }
  if (!loop && !tempoEdited && found.tempo.Unsure()) {
    why << (found.tempo.runnerUp
                ? QStringLiteral("tempo unsure: %1 bpm also fits").arg(Bpm(*found.tempo.runnerUp))
                : QStringLiteral("tempo unsure"));
  }
  // Index 0 means no root is written, so doubt about it is not reported. The runner-up goes to
  // NoteText as it is, while a panel index needs 1 taken off first.
  if (!rootEdited && rootIndex > 0 && found.root.Unsure()) {
    why << (found.root.runnerUp
                ? QStringLiteral("root unsure: %1 also fits").arg(NoteText(*found.root.runnerUp))
                : QStringLiteral("root unsure"));
  }
  return why.join(QStringLiteral("; "));
}

OwnValues OwnValuesOf(const QByteArray& path, const analysis::AutoChoice& choice,
                      const Analyser& analyse) {
  const std::string file = path.toStdString();
  // Taken before the file is read: a change made while it is read shows too.
  const std::optional<RowIdentity> identity = IdentityOf(file);
  analysis::OwnValues values;
  try {
    // An empty Analyser tests false, and the window's own analysis runs instead.
    values = analyse ? analyse(file, choice) : analysis::OwnValuesOf(file, choice);
  } catch (const std::exception& e) {
    // Turned into a Failed outcome so that it takes the same path as audio that cannot be read.
    // OwnValuesReader calls this on its worker threads, where an escaping exception would end the
    // program.
    values.untagged = engine::Outcome{engine::Result::Failed, e.what(), {}};
  }
  OwnValues own;
  if (!values.panel) {
    const engine::Outcome& untagged = values.untagged;
    // Only a failure gets the "cannot be read" wording; other outcomes keep their reason as it
    // stands.
    own = untagged.result != engine::Result::Failed ? Untagged(untagged.result, untagged.reason)
                                                    : CannotRead(untagged.reason);
    if (values.unsure) {
      // The findings are already there, so the guess is worked out from them with doubt accepted,
      // without analysing the file again. The caller's choice stays as it was.
      analysis::AutoChoice guessing = choice;
      guessing.acceptUnsure = true;
      own.guess = analysis::ValuesFor(guessing, values.found).panel;
      if (own.guess) own.text += QStringLiteral(" until set by hand");
    }
  } else {
    try {
      // Describe reads both the panel and the findings, so they are set first. If it throws, the
      // whole row is replaced and the panel goes with it.
      own.panel = values.panel;
      own.found = values.found;
      Describe(path, own);
    } catch (const std::exception& e) {
      own = CannotRead(e.what());
    }
  }
  // Set after the branches, because Untagged and CannotRead build new rows that hold neither
  // findings nor identity.
  own.found = values.found;
  own.identity = identity;
  return own;
}

OwnValues EditedValues(const QByteArray& path, const OwnValues& before,
                       const engine::PanelValues& panel) {
  // The copy brings the findings, identity and earlier flags along. Flags are only ever raised
  // here, so a value changed by hand and then changed back still counts as edited.
  OwnValues own = before;
  // A guess that left the file untagged is no value: what the user confirms
  // of it is set by hand.
  const std::optional<engine::PanelValues>& was = before.panel;
  const bool loop = panel.choice == engine::kChoiceLoop;
  own.beatsEdited |= loop && (!was || was->beats != panel.beats);
  own.tempoEdited |= !loop && (!was || was->tempoThousandths != panel.tempoThousandths);
  const int rootNow = loop ? panel.loopRoot : panel.diskRoot;
  // -1 equals no list index, so without an earlier panel even "no root" (0) counts as set by hand.
  const int rootWas = !was ? -1 : loop ? was->loopRoot : was->diskRoot;
  own.rootEdited |= rootNow != rootWas;
  own.panel = panel;
  // The row has values again, so the outcome that explained their absence is cleared.
  own.untagged = {};
  try {
    Describe(path, own);
  } catch (const std::exception& e) {
    return CannotRead(e.what());
  }
  return own;
}

OwnValues ConfirmedGuess(const QByteArray& path, const OwnValues& before,
                         const engine::PanelValues& panel) {
  if (!before.guess) return EditedValues(path, before, panel);
  OwnValues from = before;
  // The guess stands in for the earlier panel, so that EditedValues compares against it. Otherwise
  // a sure root left alone would count as edited and lose its octave.
  from.panel = before.guess;
  const bool loop = panel.choice == engine::kChoiceLoop;
  // Comparing would miss a guess accepted unchanged: 8 beats guessed and 8 confirmed show no
  // difference, yet the user has settled them.
  from.beatsEdited |= loop;
  from.tempoEdited |= !loop;
  const int guessedRoot = loop ? before.guess->loopRoot : before.guess->diskRoot;
  // An unsure root kept as guessed is settled by the confirmation too. A sure one stays unedited
  // unless EditedValues sees another index.
  from.rootEdited |= guessedRoot > 0 && before.found.root.Unsure();
  return EditedValues(path, from, panel);
}

OwnValues KeepEdits(const QByteArray& path, OwnValues fresh, const OwnValues& old) {
  if (!old.panel || !old.Edited()) return fresh;
  // The fresh values are the base and only hand-set ones are laid over them; the old panel is the
  // base when the analysis found none.
  engine::PanelValues panel = fresh.panel.value_or(*old.panel);
  if (old.beatsEdited) panel.beats = old.panel->beats;
  if (old.tempoEdited) panel.tempoThousandths = old.panel->tempoThousandths;
  if (old.rootEdited) {
    // Both roots are taken over, so the edit holds whichever of them the choice uses.
    panel.loopRoot = old.panel->loopRoot;
    panel.diskRoot = old.panel->diskRoot;
  }
  // A root set by hand alone gives no beats or tempo, so such a file stays untagged, with its
  // flags kept.
  const bool nothingFound = !fresh.panel;
  // Copied before EditedValues runs: if the user set 8 beats and the fresh analysis also finds 8,
  // the comparison alone would lose the mark.
  fresh.beatsEdited = old.beatsEdited;
  fresh.tempoEdited = old.tempoEdited;
  fresh.rootEdited = old.rootEdited;
  // Without values found, only what the user set can be written.
  if (nothingFound && !(panel.choice == engine::kChoiceLoop ? old.beatsEdited : old.tempoEdited))
    return fresh;
  return EditedValues(path, fresh, panel);
}

// Gives the reason only; it expects that ScaledBeats has already refused this panel and factor.
QString WhyNotScaled(const engine::PanelValues& panel, double factor) {
  const bool halved = factor < 1.0;
  if (panel.choice == engine::kChoiceLoop) {
    if (halved && panel.beats % 2 != 0) {
      return QStringLiteral("%1 %2 no whole half")
          .arg(BeatsText(panel.beats),
               panel.beats == 1 ? QStringLiteral("has") : QStringLiteral("have"));
    }
    return QStringLiteral("%1 doubled is more than %2")
        .arg(BeatsText(panel.beats), QLocale().toString(engine::kBeatsMax));
  }
  return halved ? QStringLiteral("%1 bpm halved is below %2 bpm")
                      .arg(Bpm(panel.tempoThousandths / 1000.0))
                      .arg(engine::kTempoMinThousandths / 1000)
                : QStringLiteral("%1 bpm doubled is above %2 bpm")
                      .arg(Bpm(panel.tempoThousandths / 1000.0))
                      .arg(engine::kTempoMaxThousandths / 1000);
}

std::optional<engine::PanelValues> ScaledBeats(const engine::PanelValues& panel, double factor) {
  engine::PanelValues scaled = panel;
  if (panel.choice == engine::kChoiceLoop) {
    const double beats = panel.beats * factor;
    // Tested as a double, before the cast, so a doubled count is checked before it has to fit an
    // integer. 3 beats halved give 1.5, whose floor is 1, and are refused; 6 give 3.
    if (beats != std::floor(beats) || beats < engine::kBeatsMin || beats > engine::kBeatsMax)
      return std::nullopt;
    scaled.beats = static_cast<int32_t>(beats);
    return scaled;
  }
  if (panel.choice == engine::kChoiceDiskBased) {
    // The same length in half or twice the beats: half or twice the tempo.
    const double tempo = std::nearbyint(panel.tempoThousandths * factor);
    if (tempo < engine::kTempoMinThousandths || tempo > engine::kTempoMaxThousandths)
      return std::nullopt;
    scaled.tempoThousandths = static_cast<int32_t>(tempo);
    return scaled;
  }
  // Any other choice has neither beats nor a tempo to scale.
  return std::nullopt;
}

}  // namespace ui

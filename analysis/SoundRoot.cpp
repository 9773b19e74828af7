// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/SoundRoot.h"

#include <algorithm>
#include <cmath>

namespace analysis {

namespace {

// A file is drums, noise or speech unless enough of its sound above the bass
// register lies in clear peaks, and those peaks share one tuning as notes
// and their harmonics do (a cymbal's or a snare's modes fall anywhere between
// semitones). A breathy lead has few clear peaks but keeps its tuning.
// Otherwise it gets a root only from one clear, held pitch, and a loop not
// even from that (a tuned kick's tail is no root).
constexpr double kMinTonality = 0.08;
constexpr double kMinTuning = 0.3;
constexpr double kClearTuning = 0.3;        // this far above the least, fully clear
constexpr double kTonalityForTuning = 0.5;  // tuning and this share of tonality
constexpr double kMinHarmonicity = 0.6;
constexpr double kClearHarmonicity = 0.15;  // this far above the least, fully clear
// Above the bass register, where the bins are fine, peaks tuned loosely
// (chorus, an ensemble's detuned strings) still fall on their semitones:
// loose tuning takes less off the key there. In the bass it may put a
// sub's notes on the next semitone.
constexpr double kAboveBassShare = 0.2;  // of the peaks' energy in the bass, at most
constexpr double kLooseAboveBass = 0.75;
// Only to sound held nearly throughout (a pad, legato strings): hats dense
// enough to keep the level up still fall quiet between their hits.
constexpr double kLooseHeldSustain = 0.85;
// Pitched sound only in the bass register under a noisy top is a tuned
// kick's tail or a drum's body, not a bass line.
constexpr double kBassOnlyUpper = 0.5;
constexpr double kBassOnlyShare = 0.75;
// Few clear peaks over the whole note band, fewer than above the bass: the
// low end is noise (kicks, toms) under a faintly ringing top, a drum loop.
constexpr double kNoisyLowTonality = 0.23;
constexpr double kNoisyLowOverUpper = 0.85;
// Cymbals, hats and most noise lie above the register of notes. A bright
// lead or pad has as much in its upper harmonics, but its peaks keep the
// one tuning that a cymbal's modes lack.
constexpr double kMinNoteBandShare = 0.5;
constexpr double kMinBrightNoteBandShare = 0.4;
constexpr double kBrightTuning = 0.7;
// A held saw or square lead puts most of its sound in harmonics above 2 kHz;
// held throughout, its peaks clear and in one tuning as closely as
// instruments' notes are, it is no cymbal or hat, which die away between
// hits and spread like noise.
constexpr double kMinBrightestNoteBandShare = 0.2;
constexpr double kBrightestTuning = 0.75;
constexpr double kBrightestTonality = 0.8;
constexpr double kBrightestSustain = 0.85;
// One note heard in most frames is the root, with its octave.
constexpr double kNotePitchedShare = 0.5;
constexpr double kNoteShare = 0.6;
constexpr double kSingleNoteShare = 0.8;  // in a loop: one note, whatever the key
// In drums and noise, a note must sound nearly throughout (an 808's sub).
constexpr double kPercussiveNotePitchedShare = 0.8;
constexpr double kDrumNoteShare = 0.6;  // of the confidence
// A struck bell's partials lie off a harmonic series and share no one
// tuning, as a drum's do; but where its clear peaks name, as a key's tonic
// and surely, the very note the pitch tracker hears, they gather on that
// note's octaves (a tuned bell's hum, prime and nominal): its note is as
// sure as an instrument's.
constexpr double kBellKeyConfidence = 0.9;
constexpr double kBellTonality = 0.9;
// How much a disagreeing witness takes off the other's confidence, for its own.
constexpr double kDisagreement = 0.5;
// A one-shot whose key lies a semitone from its note keeps this much.
constexpr double kNeighbourPartials = 0.4;
// Above this share of the chroma on one pitch class, a sound is one note:
// it has no mode.
constexpr double kNoteDominance = 0.5;
// A loop whose notes are one pitch class, struck and dying away or under
// noise, is a tuned drum (bongos, a cowbell, a tuned kick's tail) rather
// than a line or a held note.
constexpr double kTunedDrumDominance = 0.55;
constexpr double kTunedDrumSustain = 0.7;
constexpr double kTunedDrumTonality = 0.6;
constexpr int kLoopStrikes = 2;
// Unless its other notes make a chord: a stab with its root doubled in
// octaves puts most of its chroma on the root, but a tenth or more on a
// third or fifth, its peaks clear and in one tuning.
constexpr double kDoubledRootChordShare = 0.1;
constexpr double kDoubledRootTonality = 0.9;
constexpr double kDoubledRootTuning = 0.9;
// A skin's or a bell's modes lie off its note's harmonics and spread the
// chroma over many pitch classes, but the pitch tracker still hears one
// note: struck again and again, dying away, the noise of its hits between,
// it is a hand drum, not a line, unless chords over it make a key (an 808
// under a track's harmony). A note above the bass, with no bass line under
// it, carries no chords: a key there is only the drum's own ring, which over
// a loop as short as a bar fits as well as a key does.
constexpr double kTunedDrumNoteShare = 0.9;
constexpr double kBassTopHz = 150.0;  // where Key's upper register starts
// A skin rings nearly as one sine: its chroma is all one pitch class, where
// an instrument's note carries its harmonics (the third on the fifth). One
// such note above the bass, struck again and again, is a hand drum's.
constexpr double kSineLikeDominance = 0.85;
// Loose tuning is forgiven only to held sound (chorus, an ensemble): a
// struck sound whose peaks drift off the semitones is skins or metal.
constexpr double kHeldSustain = 0.5;
// A one-shot with no one note is a chord only where its peaks keep one
// tuning as clearly as an instrument's notes do; a drum's ringing shell
// or wires give a few peaks that agree by chance.
constexpr double kStruckChordTuning = 0.6;
// Sound nearly all in the bass register is a note only where the top is
// clearly pitched too: this close above the line a kick's click and a
// snare leave it in doubt.
constexpr double kLowSound = 0.9;
constexpr double kBassOnlyMargin = 0.15;
// A note in the bass with nothing pitched above it is an 808's sub where
// it is held, dying away over the sound's length; a kick's body or a tom
// that dies at once is a drum's, whatever its pitch.
constexpr double kHeldBassNote = 0.5;
// A kick's body sweeps down through the lowest notes as it dies; an 808 or
// a synth bass holds its note. Down there, a one-shot heard off its note in
// a fifth of its pitched frames or more glides: a drum's note.
constexpr double kGlideTopHz = 50.0;
constexpr double kHeldLowNoteShare = 0.8;
// A line low in the bass (a sub) sounds above 100 Hz only in its upper
// harmonics, and its 5th, 7th, 9th... lie a sixth to a third of a semitone
// off the semitones: its peaks agree on their tuning less than a chord's
// do, in tune as it is. Where the line is clear (its peaks clear above the
// bass too, more than one note) and its opening beat holds one note, its
// key asks less of the tuning; not where the pitch heard at its start
// disagrees: a semitone is a bin or two down there.
constexpr double kLowLineShare = 0.8;
constexpr double kLowLineTonality = 0.8;
constexpr double kLowLineUpperTonality = 0.75;
constexpr double kLowLineTuning = 0.2;
constexpr double kLowLineClearTuning = 0.2;  // this far above the least, fully clear
// Most of the clear peaks below the upper register: a line in the bass.
constexpr double kLowNoteShare = 0.5;
// How far below the best key's score the named tonic's must fall for the
// sound to contradict the name.
constexpr double kNameContradiction = 0.5;
// Instruments are tuned to A 440 within some 15 cents. Sound whose notes
// all lie a fifth of a semitone or more off is percussion tuned to no scale
// (a cowbell, a drum's shell) or a sample detuned: its root lies between
// two notes and is no more than a guess, the other note its runner-up.
// Only where the peaks agree on their tuning does it say where they lie
// (a sub's few low peaks, a bar's inharmonic modes scatter).
constexpr double kOffConcertPitch = 0.2;
constexpr double kAgreedTuning = 0.5;
constexpr double kOffPitchConfidence = 0.4;
// A line with no bass under it (a lead, a pluck), its peaks in one tuning as
// closely as an instrument's notes are, moving among its notes rather than
// dwelling on one: its key and the key a fifth away differ by one note,
// which such a line sounds plainly or leaves out. The margin over that
// neighbour says more than over chords blurred in the bass: it asks less.
// So does a minor key's over its relative major: the profiles favour the
// major reading of their shared scale, and a line has no chords sounding
// at once to earn the minor tonic's triad; ahead all the same, it is ahead
// by where the line itself starts, rests and ends.
constexpr double kBareLineLowShare = 0.05;
constexpr double kBareLineTuning = 0.8;
constexpr double kBareLineDominance = 0.35;
constexpr double kBareLineMargin = 0.7;  // of the margin the key asks

}  // namespace

SoundRoot RootFromSound(const KeyGuess& key, const std::optional<HeardPitch>& pitch,
                        bool heardRunningOn) {
  SoundRoot out;
  // Struck again and again, it is no one-shot, beat heard or not.
  const bool runsOn = heardRunningOn || key.strikes >= kLoopStrikes;
  const bool bassOnly =
      key.upperTonality < kBassOnlyUpper && key.upperTonality < kBassOnlyShare * key.tonality;
  const double harmonicity = key.tuning + kTonalityForTuning * key.upperTonality;
  const bool noisyLow =
      key.tonality < kNoisyLowTonality && key.tonality < kNoisyLowOverUpper * key.upperTonality;
  const bool inNoteBand =
      key.noteBandShare >= kMinNoteBandShare ||
      (key.noteBandShare >= kMinBrightNoteBandShare && key.tuning >= kBrightTuning) ||
      (key.noteBandShare >= kMinBrightestNoteBandShare && key.tuning >= kBrightestTuning &&
       key.upperTonality >= kBrightestTonality && key.sustain >= kBrightestSustain);
  // Struck, dying away, its peaks loosely tuned where the bins are fine (or,
  // in a one-shot, with no one note heard): skins, wires or metal.
  const bool chordOneShot =
      !heardRunningOn && key.strikes < kLoopStrikes && !pitch && key.dominance < kNoteDominance;
  const bool struckLoose = key.sustain < kHeldSustain && key.tuning < kStruckChordTuning &&
                           (key.lowShare < kAboveBassShare || chordOneShot);
  // Clear peaks nearly all above the bass over a low register of noise,
  // tuned no closer than a struck chord's: cymbals and toms ringing over a
  // kit's kicks and snares. Their modes favour some pitch class, but that
  // is no key; notes held over drums are as clear low as high.
  const bool ringOverDrums = key.lowShare < kAboveBassShare &&
                             key.tonality < kNoisyLowOverUpper * key.upperTonality &&
                             key.tuning < kStruckChordTuning;
  const bool tonal = key.upperTonality >= kMinTonality && inNoteBand && key.tuning >= kMinTuning &&
                     harmonicity >= kMinHarmonicity && !bassOnly && !noisyLow && !struckLoose &&
                     !ringOverDrums;
  const bool struck = key.sustain < kTunedDrumSustain;
  const bool noisy = key.tonality < kTunedDrumTonality;
  const bool underChords =
      key.confidence >= kSureConfidence &&
      (key.lowShare >= kAboveBassShare || (pitch && pitch->hertz < kBassTopHz));
  const bool doubledRootChord = key.chordShare >= kDoubledRootChordShare &&
                                key.tonality >= kDoubledRootTonality &&
                                key.tuning >= kDoubledRootTuning;
  const bool tunedDrum =
      runsOn &&
      ((key.dominance >= kTunedDrumDominance && (struck || noisy) && !doubledRootChord) ||
       (pitch && pitch->noteShare >= kTunedDrumNoteShare && struck && noisy && !underChords) ||
       (pitch && pitch->noteShare >= kTunedDrumNoteShare && pitch->hertz >= kBassTopHz &&
        key.dominance >= kSineLikeDominance && key.strikes >= kLoopStrikes && !underChords));
  if (tunedDrum) return out;
  const bool noteRules =
      pitch && pitch->noteShare >= kNoteShare && (tonal || !runsOn) &&
      pitch->pitchedShare >= (tonal ? kNotePitchedShare : kPercussiveNotePitchedShare);
  const double clearTop =
      key.lowShare >= kLowSound
          ? std::clamp((key.upperTonality - kBassOnlyUpper) / kBassOnlyMargin, 0.0, 1.0)
          : 1.0;
  // Peaks that share one tuning less than notes do (chorus, detuned layers,
  // metal) may fall on the next semitone: the key is less sure.
  const double looseFloor =
      key.lowShare < kAboveBassShare && key.sustain >= kLooseHeldSustain ? kLooseAboveBass : 0.0;
  const bool lowLine =
      runsOn && key.lowShare >= kLowLineShare && key.tonality >= kLowLineTonality &&
      key.upperTonality >= kLowLineUpperTonality && key.dominance < kNoteDominance &&
      key.openingOnItsRoot && (!pitch || pitch->pitchClass == key.tonic);
  const double leastTuning = chordOneShot && key.sustain < kHeldSustain ? kStruckChordTuning
                             : lowLine                                  ? kLowLineTuning
                                                                        : kMinTuning;
  const double clearTuning = lowLine ? kLowLineClearTuning : kClearTuning;
  const int runnerUpApart = key.tonic && key.runnerUp ? (*key.runnerUp - *key.tonic + 12) % 12 : 0;
  const bool overFifth = runnerUpApart == 5 || runnerUpApart == 7;
  const bool minorOverRelative = key.minor && runnerUpApart == 3;
  const bool bareLineOverNeighbour =
      key.lowShare < kBareLineLowShare && key.tuning >= kBareLineTuning &&
      key.dominance < kBareLineDominance && (overFifth || minorOverRelative);
  const double keyConfidence =
      tonal && key.tonic
          ? std::min(1.0, key.confidence / (bareLineOverNeighbour ? kBareLineMargin : 1.0)) *
                clearTop *
                std::max(std::clamp((harmonicity - kMinHarmonicity) / kClearHarmonicity, 0.0, 1.0),
                         looseFloor) *
                std::max(std::clamp((key.tuning - leastTuning) / clearTuning, 0.0, 1.0), looseFloor)
          : 0.0;
  const bool keyAgrees = tonal && key.tonic && noteRules && *key.tonic == pitch->pitchClass;
  const bool bellOnItsNote = noteRules && !runsOn && key.tonic == pitch->pitchClass &&
                             key.confidence >= kBellKeyConfidence &&
                             key.tonality >= kBellTonality && key.upperTonality >= kBellTonality;
  // A drum's note (a tuned kick, a tom) is never as sure as an instrument's:
  // its partials do not share the note's tuning.
  const bool glidingLow =
      noteRules && !runsOn && pitch->hertz < kGlideTopHz && pitch->noteShare < kHeldLowNoteShare;
  const double noteConfidence =
      noteRules
          ? std::clamp((pitch->noteShare - 0.5) * 2.5, 0.0, 1.0) *
                std::clamp(pitch->pitchedShare / 0.7, 0.0, 1.0) *
                std::min(glidingLow ? kDrumNoteShare : 1.0,
                         tonal      ? clearTop
                         : bassOnly ? kDrumNoteShare * std::min(1.0, key.sustain / kHeldBassNote)
                         : bellOnItsNote ? 1.0
                                         : kDrumNoteShare)
          : 0.0;
  // A single note (a one-shot, a held note, a bass on one note) is its own
  // root; harmony that moves gives its key's tonic. In a loop the note (heard
  // at its start) and the key (over its length) are two witnesses: agreeing,
  // each makes the other surer; disagreeing, the surer one stands, in doubt
  // as much as the other was sure.
  const bool singleNote =
      noteRules && (!runsOn || !key.tonic || pitch->noteShare >= kSingleNoteShare || keyAgrees);
  if (singleNote && (!runsOn || keyAgrees || noteConfidence > keyConfidence)) {
    double confidence = noteConfidence;
    if (keyAgrees && runsOn) {
      confidence = 1.0 - (1.0 - noteConfidence) * (1.0 - keyConfidence);
    } else if (runsOn) {
      confidence *= 1.0 - kDisagreement * keyConfidence;
    } else if (key.tonic && ((*key.tonic - pitch->pitchClass + 12) % 12 == 1 ||
                             (pitch->pitchClass - *key.tonic + 12) % 12 == 1)) {
      // A note's harmonics leave its chroma on its own pitch class (or a
      // fifth or third from it), never on the semitone beside it: such
      // partials are a cowbell's or metal's.
      confidence *= kNeighbourPartials;
    }
    out.root = {pitch->pitchClass, Source::kSound, confidence,
                keyAgrees || !key.tonic ? pitch->runnerUp : key.tonic};
    out.midi = static_cast<int>(std::lround(pitch->midi));
    // Harmony rather than one note over the loop: its key's mode.
    if (keyAgrees && runsOn && key.dominance < kNoteDominance)
      out.mode = key.minor ? KeyMode::kMinor : KeyMode::kMajor;
  } else if (tonal && key.tonic) {
    // In the bass the pitch tracker, timing the periods, tells a note from
    // the next more finely than the bins do: a key that disagrees with the
    // note heard most there is in doubt.
    const bool noteBelowDisagrees =
        noteRules && key.lowShare >= kLowNoteShare && pitch->pitchClass != *key.tonic;
    const double confidence =
        keyConfidence * (singleNote ? 1.0 - kDisagreement * noteConfidence : 1.0);
    out.root = {key.tonic, Source::kSound,
                noteBelowDisagrees ? std::min(confidence, kOffPitchConfidence) : confidence,
                singleNote || noteBelowDisagrees ? std::optional(pitch->pitchClass) : key.runnerUp};
    out.mode = key.minor ? KeyMode::kMinor : KeyMode::kMajor;
  }
  if (out.root.value && key.tuning >= kAgreedTuning && std::abs(key.offset) >= kOffConcertPitch) {
    out.root.confidence = std::min(out.root.confidence, kOffPitchConfidence);
    out.root.runnerUp = (*out.root.value + (key.offset > 0.0 ? 1 : 11)) % 12;
  }
  return out;
}

SoundRoot NamedRootHeard(const NamedKey& named, const SoundRoot& heard, const KeyGuess& key) {
  SoundRoot out;
  out.root = {named.note, Source::kName, 1.0, {}};
  if (!heard.root.value) return out;
  const int sound = *heard.root.value;
  if (sound == named.note) {
    out.midi = heard.midi;
    return out;
  }
  if (heard.root.Unsure()) return out;
  const int apart = ((named.note - sound) % 12 + 12) % 12;
  const bool minor = heard.mode == KeyMode::kUnknown ? key.tonic == sound && key.minor
                                                     : heard.mode == KeyMode::kMinor;
  const bool relative =
      (!minor && named.minor && apart == 9) || (minor && !named.minor && apart == 3);
  const double best = *std::max_element(key.fit.begin(), key.fit.end());
  if (!relative && best - key.fit[static_cast<std::size_t>(named.note)] >= kNameContradiction) {
    out.root.confidence = kSureConfidence * 0.5;
    out.root.runnerUp = sound;
  }
  return out;
}

}  // namespace analysis

// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Analyze.h"

#include <algorithm>
#include <cmath>

#include "analysis/ChordChanges.h"
#include "analysis/Key.h"
#include "analysis/LoopBeats.h"
#include "analysis/NamedLevel.h"
#include "analysis/NotesLevel.h"
#include "analysis/Novelty.h"
#include "analysis/Pitch.h"
#include "analysis/RingOut.h"
#include "analysis/SoundRoot.h"

namespace analysis {

namespace {

// Onsets and harmony are followed at about 11 kHz; pitch at about 22 kHz.
constexpr double kOnsetRate = 11025.0;
constexpr double kPitchRate = 22050.0;
// Enough of a loop or track to hear its pulse and its key, and of a note to
// hear its pitch.
constexpr double kMaxPulseSeconds = 32.0;
constexpr double kMaxKeySeconds = 16.0;
constexpr double kMaxPitchSeconds = 3.0;
// Shorter than this, no pulse is listened for: it cannot hold two beats.
constexpr double kMinPulseSeconds = 0.6;
// Longer than this, a file is heard as a track: its beats come from its tempo.
constexpr double kMaxLoopSeconds = 130.0;
// A sound whose last stretch is this much quieter than its loudest (in
// energy) dies away rather than loops.
constexpr double kSilenceWindowSeconds = 0.05;
constexpr double kSilentEndShare = 1e-4;  // -40 dB
constexpr double kFadedEndShare = 0.01;   // -20 dB
// A sound whose energy comes back to this many times its least after a
// dip is struck again (6 dB).
constexpr double kSwellAgain = 4.0;
// How much more a count heard is trusted when the name says the same: two
// sources agreeing, though packs name some loops in half or double time.
constexpr double kNameAgreement = 1.2;
// Drums agreeing with a name count for more: the kick-and-snare pattern
// that marks their level is the surest level evidence a sound has.
constexpr double kDrumsAgreement = 1.5;
// The sound overrules a fitting name's count only when this sure.
constexpr double kOverrideName = 0.6;
// A name at a tempo few loops have is overruled at less: the sound hearing
// it at a usual tempo and the rarity of the named one agree.
constexpr double kOverrideUnusualName = 0.3;
// A loop's own tempo stands for its heard one when they agree this closely
// (at the same level, or one twice the other).
constexpr double kTempoAgreement = 0.03;
// A pulse heard this far off the exact tempo of the count it fits (a loop
// cut to its beats plays at that tempo) is no reading of the same loop.
constexpr double kExactTempo = 0.005;
// How sure a tempo is when the loop's beats and the pulse heard disagree.
constexpr double kDisagreeing = kSureConfidence * 0.9;
// How sure a level is that a backbeat marks (snares on 2 and 4, hats on
// the eighths): enough to overrule a name's.
constexpr double kBackbeatLevel = kOverrideName;
// How sure a level is that only the tempo's likelihood chose.
constexpr double kSteadyLevel = kSureConfidence * 0.8;
Found<int> Sure(int value, Source source) {
  return {value, source, 1.0, {}};
}

// Whether one count is twice the other.
bool OctaveApart(int a, int b) {
  return a == b * 2 || b == a * 2;
}

// Whether `a` is `b`, or twice or half of it, within `tolerance`.
bool SameLevel(double a, double b, double tolerance) {
  for (double level : {1.0, 2.0, 0.5}) {
    if (std::abs(a / (b * level) - 1.0) <= tolerance) return true;
  }
  return false;
}

// The sound's energy in windows of kSilenceWindowSeconds from its start,
// and in the one window that ends it; none for a sound under four windows.
struct WindowEnergies {
  std::vector<double> windows;
  double last = 0.0;
};

WindowEnergies EnergiesOf(const MonoAudio& audio) {
  WindowEnergies out;
  const auto window = static_cast<std::size_t>(kSilenceWindowSeconds * audio.rate);
  const std::size_t n = audio.samples.size();
  if (window == 0 || n < 4 * window) return out;
  auto energy = [&](std::size_t from) {
    double sum = 0.0;
    for (std::size_t i = from; i < from + window; ++i)
      sum += double(audio.samples[i]) * audio.samples[i];
    return sum;
  };
  for (std::size_t at = 0; at + window <= n; at += window) out.windows.push_back(energy(at));
  out.last = energy(n - window);
  return out;
}

// Whether the sound dies away before its end (speech, a one-shot) rather
// than running on into its start as a loop's does: its last stretch `share`
// of its loudest (in energy) or less.
bool EndsInSilence(const WindowEnergies& energies, double share = kSilentEndShare) {
  if (energies.windows.empty()) return false;
  const double loudest = *std::max_element(energies.windows.begin(), energies.windows.end());
  return energies.last <= loudest * share;
}

// Whether the sound is one event dying away: once it sounds, it never
// comes back after a dip (a one-shot, however it trembles as it rings).
bool DecaysOnce(const WindowEnergies& energies) {
  const std::vector<double>& energy = energies.windows;
  if (energy.empty()) return false;
  const double floor = *std::max_element(energy.begin(), energy.end()) * kSilentEndShare;
  bool sounding = false, fell = false;
  double least = 0.0;
  for (std::size_t i = 1; i < energy.size(); ++i) {
    const double e = energy[i];
    if (!sounding) {
      sounding = e > floor;
    } else if (e < energy[i - 1]) {
      least = fell ? std::min(least, e) : e;
      fell = true;
    } else if (fell && e > least * kSwellAgain && e > floor) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string_view SourceName(Source source) {
  switch (source) {
    case Source::kName:
      return "name";
    case Source::kSound:
      return "sound";
    case Source::kNothing:
      break;
  }
  return "nothing found";
}

FileAnalysis AnalyzeFile(const std::string& path, const Request& request) {
  FileAnalysis result;
  const std::string stem = FileStem(path);
  result.namedTempo = TempoFromName(stem);
  result.namedKey = KeyFromName(stem);

  SoundFile sound(path);
  result.length = sound.Length();
  const double seconds = result.length.Seconds();

  // A named tempo counts when it (or its double or half) fits the length.
  const std::optional<double> namedFit =
      result.namedTempo ? FittingTempo(seconds, *result.namedTempo, TempoMarkedInName(stem))
                        : std::nullopt;
  // Plain values rather than optionals: the compiler cannot follow them.
  int namedCount = 0;
  double namedBpm = 0.0;
  if (namedFit) {
    if (const auto beats = BeatsForTempo(seconds, *namedFit))
      namedCount = *beats, namedBpm = *namedFit;
  }
  if (request.root && result.namedKey) {
    result.root = Sure(result.namedKey->note, Source::kName);
    result.rootMode = result.namedKey->minor ? KeyMode::kMinor : KeyMode::kMajor;
    result.rootMidi = result.namedKey->midi;
  }

  const bool wantPulse = request.beats || request.tempo;
  const bool needRoot = request.root && !result.root.value;
  // A named key is checked against the sound, which also gives its octave.
  const bool checkName = request.root && result.namedKey && SoundFile::CanListen();
  if (!wantPulse && !needRoot && !checkName) return result;
  if (!SoundFile::CanListen()) {
    // Only the name can answer; a beat count or tempo it leaves open cannot be heard.
    // A name's level is as sure as its tempo is likelier than its half and
    // double, as where the sound cannot tell.
    if (request.beats && namedCount > 0) {
      const NamedLevel trust =
          AtItsOwnLevel(namedBpm) ? NamedLevel{} : NamedLevelTrust(seconds, namedCount);
      result.beats = {namedCount, Source::kName, trust.confidence, trust.runnerUp};
    }
    if (request.tempo && result.namedTempo)
      result.tempo = {result.namedTempo, Source::kName, 1.0, {}};
    if ((request.beats && !result.beats.value) || (request.tempo && !result.tempo.value)) {
      throw AnalysisError("sound analysis is not in this build");
    }
    return result;
  }

  const MonoAudio audio = sound.ReadMono(kMaxPulseSeconds, kOnsetRate);
  const bool whole = audio.Seconds() + 0.01 >= seconds;
  Guess loop;
  // A count too unclear to write or to count notes by, shown for review
  // where nothing surer is heard.
  Guess hinted;
  bool heardPulse = false;
  bool fromHarmony = false;  // the loop's beats heard from its chord changes, not onsets
  std::optional<Novelty> novelty;
  if (seconds >= kMinPulseSeconds) novelty = NoveltyOf(audio, whole);
  // Every use of these is for a sound read whole.
  const WindowEnergies energies = whole ? EnergiesOf(audio) : WindowEnergies{};
  const bool silentEnd = whole && EndsInSilence(energies);
  // Whether the sound holds notes, and whether it lives in the bass
  // register, each worked out once, and only when asked.
  std::optional<bool> notes, bass;
  auto holdsNotes = [&] {
    if (!notes) notes = HoldsNotes(audio);
    return *notes;
  };
  auto inBassRegister = [&] {
    if (!bass) bass = InBassRegister(audio);
    return *bass;
  };
  // A level heard in notes that ring on tells eighths from quarters at
  // twice the tempo only when clear: accents on their back beats are what a
  // line has at either level, no snares that mark one.
  auto unclearInNotes = [&](const Guess& heard) {
    return heard.value && heard.confidence < kClearLevelInNotes &&
           RingsBetweenHits(energies.windows) && holdsNotes();
  };

  // A line too low for its notes to be heard as such (a sine sub-bass),
  // ringing on at a steady rate with nothing accented: a bass line alone,
  // as right at half or double its tempo.
  auto steadyLowLine = [&](const Guess& heard) {
    return heard.steadyHalf && !holdsNotes() && inBassRegister() &&
           RingsBetweenHits(energies.windows);
  };

  if (namedCount > 0) {
    // The name gives the grid; the sound says whether it counts in half
    // or double time. A sound that cannot tell leaves the name's count, as
    // sure as its tempo is likelier than its half and double.
    int beats = namedCount;
    // A count short of a bar whose double is a whole bar may be named in
    // half time: only the sound can tell.
    const bool partBar = beats % 4 != 0 && (beats * 2) % 4 == 0;
    // A named tempo whose half and double are both tempos few loops have is
    // meant as it is: the sound is not asked about the level.
    const bool onlyLevel = AtItsOwnLevel(namedBpm);
    double confidence = partBar && !onlyLevel ? kSureConfidence * 0.9 : 1.0;
    std::optional<int> runnerUp =
        partBar && !onlyLevel ? std::optional<int>(beats * 2) : std::nullopt;
    // Without the sound's word, the name's level is as sure as its tempo is
    // likelier than its half and double.
    const NamedLevel trust = onlyLevel ? NamedLevel{} : NamedLevelTrust(seconds, beats);
    if (trust.confidence < confidence) confidence = trust.confidence, runnerUp = trust.runnerUp;
    if (novelty && seconds <= kMaxLoopSeconds && !onlyLevel) {
      std::vector<int> levels = {beats, beats * 2};
      if (beats % 2 == 0) levels.push_back(beats / 2);
      Guess level = BeatsFromNovelty(*novelty, seconds, levels, silentEnd);
      // A level the sound leaves open is the name's to give.
      if (level.levelOpen) level = {};
      // Drums with no notes whose name counts a backbeat's eighths as beats:
      // the backbeat's count.
      if (level.value && *level.value * 2 == beats && level.backbeatInEighths && !holdsNotes())
        level.confidence = std::max(level.confidence, kBackbeatLevel);
      const bool unusualName = !UsualLoopTempo(namedBpm);
      if (level.value && *level.value != beats) {
        const bool towardUsual =
            unusualName && UsualLoopTempo(namedBpm * *level.value / namedCount);
        if ((level.confidence >= kOverrideName && !unclearInNotes(level)) ||
            (towardUsual && level.confidence >= kOverrideUnusualName)) {
          runnerUp = beats;
          beats = *level.value;
          confidence = towardUsual ? std::max(level.confidence, kSureConfidence) : level.confidence;
        } else {
          runnerUp = level.value;
          confidence = (1.0 - level.confidence) * kSureConfidence;
        }
      } else if (level.value) {
        // The name agreeing counts for something, not for everything: packs
        // name some loops in half or double time. A bass line alone agreeing
        // leaves the name's own trust: it sounds as right at half or double.
        // Drums whose kicks and snares mark the count (a backbeat at it, or
        // a backbeat's eighths at its double) agreeing count for more. Hits
        // that never recur, in a sound of no notes, land on the name's grid
        // by chance: no agreement at all.
        const bool drumsAgree =
            (level.backbeat || level.backbeatInEighths) && !level.steadyHalf && !holdsNotes();
        const bool chanceHits = !level.recurs && !holdsNotes();
        const double agreed =
            (unclearInNotes(level) && inBassRegister()) || steadyLowLine(level) || chanceHits
                ? 0.0
                : std::min(1.0, level.confidence * (drumsAgree ? kDrumsAgreement : kNameAgreement));
        if (agreed >= trust.confidence) runnerUp = level.runnerUp;
        confidence = std::max(agreed, trust.confidence);
      } else if (unusualName && beats % 2 == 0) {
        // Nothing heard to confirm a tempo few loops have: its half (or
        // double) is the likelier guess, though not a sure one, unless that
        // is a count of whole bars at its own level.
        runnerUp = beats;
        beats = namedBpm > 100.0 ? beats / 2 : beats * 2;
        confidence = CountPrior(beats) >= 1.0 && AtItsOwnLevel(namedBpm * beats / namedCount)
                         ? kSureConfidence
                         : std::min(confidence, kSureConfidence * 0.9);
      }
      if (confidence < kSureConfidence && whole && !silentEnd) {
        // Chords changing on a grid only one usual tempo explains settle a
        // level the onsets left open, when they agree with one reading.
        const Guess harmony = BeatsFromChordChanges(audio, seconds);
        if (harmony.value && harmony.confidence >= kSureConfidence &&
            (harmony.value == beats || harmony.value == runnerUp)) {
          if (harmony.value != beats) runnerUp = beats, beats = *harmony.value;
          confidence = harmony.confidence;
        }
      }
    }
    if (request.beats) result.beats = {beats, Source::kName, confidence, runnerUp};
    if (request.tempo) {
      const double bpm = namedBpm * beats / namedCount;
      result.tempo = {
          bpm, Source::kName, confidence,
          runnerUp ? std::optional<double>(namedBpm * *runnerUp / namedCount) : std::nullopt};
    }
  }

  const bool needBeats = request.beats && !result.beats.value;
  const bool needTempo = request.tempo && !result.tempo.value;
  if (novelty && (needBeats || needTempo || needRoot || checkName)) {
    // One sound dying away is no loop, whatever trembles in its ring.
    if (seconds <= kMaxLoopSeconds && !(silentEnd && DecaysOnce(energies)) &&
        !RingsOut(energies.windows, energies.last)) {
      loop = BeatsFromNovelty(*novelty, seconds, {}, silentEnd);
      // Notes only hinting at a grid (soft plucks, pads) may still show their
      // count; noise's onsets fall as near a grid by chance.
      if (loop.hint) {
        if (holdsNotes()) hinted = loop;
        loop = {};
      }
      // A count of whole bars whose half and double are both tempos few
      // loops have is at its own level, in notes as in drums: only the
      // other counts doubt it.
      const bool ownLevel = loop.value && CountPrior(*loop.value) >= 1.0 && loop.runnerUp &&
                            OctaveApart(*loop.value, *loop.runnerUp) &&
                            AtItsOwnLevel(*loop.value * 60.0 / seconds);
      if (ownLevel && loop.overOtherCounts > loop.confidence) {
        loop.confidence = loop.overOtherCounts;
        loop.runnerUp = loop.otherCount;
      }
      // No onsets to count (a pad, legato chords): where the harmony changes.
      // Faint onsets too, whose count the harmony may tell surer; they
      // count only in notes (noise's fall as near a grid).
      if ((!loop.value || loop.faint) && whole && !silentEnd) {
        const Guess harmony = BeatsFromChordChanges(audio, seconds);
        // Faint hits of no notes that recur bar after bar (a sine sub-bass,
        // a tuned kick) are no noise: their count is a guess to show.
        if (!harmony.value && loop.faint && loop.recurs && !holdsNotes()) hinted = loop;
        if (harmony.value || !loop.value || !holdsNotes()) loop = harmony;
        fromHarmony = harmony.value.has_value();
      } else if (loop.faint) {
        loop = {};
      }
      // Hits that never recur, in a sound of no notes, are noise landing on
      // a grid by chance: a guess at most.
      if (loop.value && !loop.recurs && !fromHarmony && !holdsNotes())
        loop.confidence = std::min(loop.confidence, kSureConfidence * 0.6);
      // Steady hits with no notes, not even low ones (hats alone), sound as
      // right at half the tempo: the tempo's likelihood alone is no sure
      // level. So does a steady line too low to be heard as notes.
      if (!fromHarmony &&
          ((loop.steadyHalf && !holdsNotes() && !inBassRegister()) || steadyLowLine(loop))) {
        loop.confidence = std::min(loop.confidence, kSteadyLevel);
        loop.runnerUp = loop.steadyHalf;
      }
      // A backbeat heard in eighths at the double marks this count, in drums.
      if (!fromHarmony && loop.backbeatInEighths && loop.recurs && loop.value && loop.runnerUp &&
          *loop.runnerUp == *loop.value * 2 && !holdsNotes())
        loop.confidence = std::max(loop.confidence, kBackbeatLevel);
      // A bass line alone sounds as right at half or double its tempo.
      if (!fromHarmony && !ownLevel && unclearInNotes(loop) && inBassRegister())
        loop.confidence = std::min(loop.confidence, kSureConfidence * 0.9);
      // Chords changing on a grid only one usual tempo explains settle a
      // level the onsets left open, when they agree with one reading.
      if (loop.value && !fromHarmony && loop.confidence < kSureConfidence && whole && !silentEnd) {
        const Guess harmony = BeatsFromChordChanges(audio, seconds);
        if (harmony.value && harmony.confidence >= kSureConfidence &&
            (harmony.value == loop.value || harmony.value == loop.runnerUp)) {
          loop.runnerUp = harmony.value == loop.value ? harmony.runnerUp : loop.value;
          loop.value = harmony.value;
          loop.confidence = harmony.confidence;
        }
      }
    }
    // Chords changing are no pulse for the root: a pad's one clear note still rules.
    heardPulse = (loop.value.has_value() && !fromHarmony) || (namedCount > 0);
    const Guess& shown = loop.value ? loop : hinted;
    TempoGuess heard;
    if (needTempo || (needBeats && seconds > kMaxLoopSeconds))
      heard = TempoFromNovelty(*novelty, seconds > kMaxLoopSeconds);
    if (needBeats) {
      if (shown.value) {
        result.beats = {shown.value, Source::kSound, shown.confidence, shown.runnerUp};
      } else if (heard.bpm && seconds > kMaxLoopSeconds) {
        // A track's beats from its tempo, never as sure as a loop's.
        const auto beats = static_cast<int>(std::lround(seconds * *heard.bpm / 60.0));
        result.beats = {beats, Source::kSound, heard.confidence * 0.5, {}};
        heardPulse = true;
      }
    }
    if (needTempo) {
      const double loopBpm = shown.value ? *shown.value * 60.0 / seconds : 0.0;
      if (shown.value && whole && !shown.stretched &&
          (!heard.bpm || SameLevel(*heard.bpm, loopBpm, kTempoAgreement))) {
        // A loop's tempo is exact from its length, and as sure as its beats.
        result.tempo = {loopBpm, Source::kSound, shown.confidence,
                        shown.runnerUp ? std::optional<double>(*shown.runnerUp * 60.0 / seconds)
                                       : std::nullopt};
      } else if (heard.bpm && shown.value && whole && !shown.stretched) {
        // The loop's beats and the pulse heard disagree: one of them is wrong,
        // so neither is sure. The surer one is the guess.
        // Except that a pulse heard at 3/2 or 2/3 of a sure count's tempo is
        // a syncopation over it, or the beat under one: the count stands.
        const bool crossRhythm = SameLevel(*heard.bpm, loopBpm * 1.5, kTempoAgreement) ||
                                 SameLevel(*heard.bpm * 1.5, loopBpm, kTempoAgreement);
        const bool loopFirst = shown.confidence >= heard.confidence;
        const double confidence =
            loopFirst && crossRhythm && shown.confidence >= kSureConfidence
                ? shown.confidence
                : std::min(std::max(shown.confidence, heard.confidence), kDisagreeing);
        result.tempo = {loopFirst ? loopBpm : *heard.bpm, Source::kSound, confidence,
                        loopFirst ? *heard.bpm : loopBpm};
      } else if (heard.bpm) {
        result.tempo = {heard.bpm, Source::kSound, heard.confidence, heard.runnerUp};
        // A loop's tempo gives it a whole number of beats; one that does not
        // is a guess. So is one off the exact tempo of that count: it
        // disagrees with the length it fits, and one of them is wrong.
        if (seconds <= kMaxLoopSeconds) {
          if (const std::optional<double> fitting = FittingTempo(seconds, *heard.bpm); !fitting) {
            result.tempo.confidence = std::min(result.tempo.confidence, kDisagreeing);
          } else if (const double exact = *BeatsForTempo(seconds, *fitting) * 60.0 / seconds;
                     std::abs(*fitting / exact - 1.0) > kExactTempo) {
            result.tempo.confidence = std::min(result.tempo.confidence, kDisagreeing);
            result.tempo.runnerUp = *heard.bpm * exact / *fitting;
          }
        }
      }
    }
  }

  if (needRoot || checkName) {
    const MonoAudio start = sound.ReadMono(kMaxPitchSeconds, kPitchRate);
    MonoAudio harmony = audio;
    harmony.samples.resize(
        std::min(harmony.samples.size(), static_cast<std::size_t>(kMaxKeySeconds * audio.rate)));
    // A name's count beats a faint guess.
    const bool guessOnly = loop.faint && namedCount > 0;
    const int heardBeats = loop.value && !guessOnly ? *loop.value : namedCount;
    const KeyGuess key =
        KeyOf(harmony, heardBeats > 0 ? std::optional(seconds / heardBeats) : std::nullopt,
              whole && harmony.samples.size() == audio.samples.size());
    // A loop or a track rather than a one-shot: a beat heard, or no dying
    // away (a one-shot cut short still fades).
    const bool runsOn = heardPulse || (whole && !EndsInSilence(energies, kFadedEndShare));
    const SoundRoot heard = RootFromSound(key, PitchOf(start), runsOn);
    if (needRoot) {
      result.root = heard.root;
      result.rootMode = heard.mode;
      result.rootMidi = heard.midi;
    } else {
      const SoundRoot named = NamedRootHeard(*result.namedKey, heard, key);
      result.root = named.root;
      // A one-shot's octave; a loop's tonic has none.
      if (!result.rootMidi && !runsOn) result.rootMidi = named.midi;
    }
  }
  return result;
}

}  // namespace analysis

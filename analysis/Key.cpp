// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Key.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <numeric>
#include <vector>

#include "analysis/Aubio.h"
#include "analysis/HomeChord.h"
#include "analysis/Vamp.h"

namespace analysis {

namespace {

// A window long enough to tell the semitones of a sub bass apart (about
// 1.4 Hz a bin at 11 kHz).
constexpr uint_t kWindow = 8192;
constexpr uint_t kHop = 2048;
// Fast notes (arpeggios, plucks, a lead's vibrato) move within the long
// window and smear their peaks: above the bass register, where its bins
// still tell the semitones apart, a window half as long keeps them clear.
constexpr uint_t kBriefWindow = 4096;
constexpr std::size_t kShortestWindow = 2048;
constexpr double kLowestHz = 20.0;
constexpr double kHighestHz = 2000.0;
constexpr double kUpperBottomHz = 150.0;
constexpr double kPeakOverNeighbours = 2.5;
constexpr std::size_t kReach = 4;  // bins to a peak's neighbours, some 5 Hz
// Below this a bin is wider than a fifth of a semitone: too coarse for tuning.
constexpr double kTuningLowestHz = 100.0;
constexpr double kBriefTuningLowestHz = kTuningLowestHz * kWindow / kBriefWindow;
// A frame's lowest note is the lowest peak at least this share of its
// loudest (the rest is a tail or a partial's leakage).
constexpr double kBassPeakShare = 0.2;
// In a frame's triad, its lowest note counts this much towards the root it
// stands under (of the triad's share of the frame's chroma).
constexpr double kTriadBassWeight = 0.3;
// What speaks for a tonic besides the profile correlation (-1..1): the time
// its triad sounds, and a loop opening on that triad and in the bass on it
// (most loops start on their tonic).
constexpr double kTonicTriadBonus = 0.3;
constexpr double kOpeningTriadBonus = 0.15;
constexpr double kOpeningBassBonus = 0.15;
// A loop's closing chord: back on the tonic, or on the dominant that leads
// into it (a minor key's dominant is major, as in most minor pop). This
// tells a minor key from its relative major, which share all their notes.
constexpr double kClosingBonus = 0.15;
// A two-chord vamp's opening chord (Vamp.h) is its tonic.
constexpr double kVampBonus = 0.2;
// The root a loop leaves from and comes home to (HomeChord.h) is its tonic.
constexpr double kHomeBonus = 0.15;
// A pitch class sounds in a frame when it holds this share of the frame's
// chroma; the share of the frames it sounds in counts this much.
constexpr double kHeldShare = 0.08;
constexpr double kHeldBonus = 0.2;
// A loop's tail wrapped onto its start rings on at most this share of its
// level at the end, a beat later in its decay.
constexpr double kTailShare = 0.35;
// A bass line: most of the clear peaks below the upper register, and the
// sound clear enough to hold no drums, whose kick would stand for its first
// note. Its opening note counts this many times (its opening "triad" is
// only the note's own harmonics).
constexpr double kBassLineLowShare = 0.5;
constexpr double kBassLineTonality = 0.8;
constexpr double kBassLineOpening = 5.0;
// Most of the sound in clear peaks: its chords are heard.
constexpr double kChordsClear = 0.5;
constexpr double kDefaultBeatSeconds = 0.5;
// Sustain: blocks of 20 ms within 12 dB of the loud level.
constexpr double kSustainBlockSeconds = 0.02;
constexpr double kSustainShare = 0.063;
// A strike: a block within 15 dB of the loud level, 9 dB above the quietest
// of the three before it.
constexpr std::size_t kStrikeLookBack = 3;
constexpr double kStrikeShare = 0.03;
constexpr double kStrikeRise = 8.0;
// Struck this often, a sound is no one-shot.
constexpr int kStruckAgain = 2;
// The score margin over the next tonic at which a key is half sure (the
// line between sure and unsure), by how far apart the two tonics lie. A key
// and its relative or its neighbour a fifth away share all but one note and
// most chords; a third away (a minor key's sixth degree, a major key's
// third) they share a triad or two; the rest little.
constexpr double kHalfSureMargin = 0.125;
constexpr double kHalfSureMarginThird = 0.2;
constexpr double kHalfSureMarginNear = 0.3;
constexpr double kCoarseLowShare = 0.5;
// On the bare scale a minor key shares with its relative major, the major
// profile fits some 0.1 better: a minor key ahead of its relative major has
// its own chords behind it (its tonic triad, its opening, its close) and
// needs that much less margin over it. Not a line in the bass: its notes
// are the chords' roots, with no thirds to make it minor.
constexpr double kHalfSureMarginMinorOverRelative = kHalfSureMarginNear - 0.1;
// A key a fifth away differs by a note, not only by which note is home: on
// the bare scale its fit falls some 0.2 short of the tonic's, twice the
// relative key's gap. Above the bass, where chords sound, it needs less
// margin than the relative; a line of roots keeps the wider one.
constexpr double kHalfSureMarginFifth = 0.25;

using Profile = std::array<double, 12>;
// Krumhansl and Kessler's probe-tone ratings, averaged with Temperley's
// corpus profiles (each scaled to a mean of one).
constexpr Profile kMajorKk = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09,
                              2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
constexpr Profile kMinorKk = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53,
                              2.54, 4.75, 3.98, 2.69, 3.34, 3.17};
constexpr Profile kMajorT = {0.748, 0.060, 0.488, 0.082, 0.670, 0.460,
                             0.096, 0.715, 0.104, 0.366, 0.057, 0.400};
constexpr Profile kMinorT = {0.712, 0.084, 0.474, 0.618, 0.049, 0.460,
                             0.105, 0.747, 0.404, 0.067, 0.133, 0.330};

Profile Blend(const Profile& a, const Profile& b) {
  const double sa = std::accumulate(a.begin(), a.end(), 0.0);
  const double sb = std::accumulate(b.begin(), b.end(), 0.0);
  Profile out{};
  for (std::size_t i = 0; i < 12; ++i) out[i] = a[i] / sa + b[i] / sb;
  return out;
}

double Correlation(const Profile& x, const Profile& profile, int tonic) {
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < 12; ++i) mx += x[i], my += profile[i];
  mx /= 12, my /= 12;
  double sxy = 0, sxx = 0, syy = 0;
  for (std::size_t i = 0; i < 12; ++i) {
    const double dx = x[(i + static_cast<std::size_t>(tonic)) % 12] - mx;
    const double dy = profile[i] - my;
    sxy += dx * dy, sxx += dx * dx, syy += dy * dy;
  }
  return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0.0;
}

struct Peak {
  double hz = 0.0;
  double midi = 0.0;       // fractional
  double magnitude = 0.0;  // with its neighbours
};

struct Energies {
  double peak = 0.0, all = 0.0, upperPeak = 0.0, upperAll = 0.0, everything = 0.0;
};

// The spectrum of one frame, already windowed, as its clear peaks.
class Spectrum {
 public:
  explicit Spectrum(double rate, uint_t size = kWindow)
      : aubio_(Aubio()),
        fft_(aubio_.newFft(size)),
        window_(aubio_.newWindow(const_cast<char_t*>("hanningz"), size)),
        frame_(aubio_.newFvec(size)),
        complex_(aubio_.newFvec(size)),
        norm_(aubio_.newCvec(size)),
        binHz_(rate / size) {}

  [[nodiscard]] bool Ready() const { return fft_ && window_ && frame_ && complex_ && norm_; }
  [[nodiscard]] const fvec_t& Window() const { return *window_; }
  [[nodiscard]] float* Frame() { return frame_->data; }

  // The peaks of the frame in Frame(), the energies added to `energies`.
  std::vector<Peak> Peaks(Energies& energies) {
    aubio_.fftDoComplex(fft_.get(), frame_.get(), complex_.get());
    aubio_.fftGetNorm(complex_.get(), norm_.get());
    const float* m = norm_->norm;
    const std::size_t length = norm_->length;
    const auto lo = static_cast<std::size_t>(
        std::max(static_cast<double>(kReach), std::floor(kLowestHz / binHz_)));
    const auto hi = std::min<std::size_t>(length - 1 - kReach,
                                          static_cast<std::size_t>(std::ceil(kHighestHz / binHz_)));
    std::vector<Peak> peaks;
    for (std::size_t k = 1; k < length; ++k) energies.everything += double(m[k]) * m[k];
    for (std::size_t k = lo; k <= hi; ++k) {
      const double e = double(m[k]) * m[k];
      const bool upper = static_cast<double>(k) * binHz_ >= kUpperBottomHz;
      energies.all += e;
      if (upper) energies.upperAll += e;
      if (!(m[k] > m[k - 1] && m[k] >= m[k + 1])) continue;
      // A peak well above its neighbourhood (some 5 Hz off) is a partial of
      // a note; chorus and vibrato widen it over the bins beside it.
      const double around = (m[k - kReach] + m[k + kReach]) * 0.5;
      if (m[k] < kPeakOverNeighbours * around) continue;
      double energy = 0.0;
      for (std::size_t j = k - kReach / 2; j <= k + kReach / 2; ++j) energy += double(m[j]) * m[j];
      energies.peak += energy;
      if (upper) energies.upperPeak += energy;
      // Parabolic interpolation of the peak's frequency.
      const double a = m[k - 1], b = m[k], c = m[k + 1];
      const double denom = a - 2 * b + c;
      const double offset = denom != 0.0 ? 0.5 * (a - c) / denom : 0.0;
      const double hz = (static_cast<double>(k) + offset) * binHz_;
      const double magnitude = std::sqrt(energy);
      peaks.push_back({hz, 69.0 + 12.0 * std::log2(hz / 440.0), magnitude});
    }
    return peaks;
  }

 private:
  const AubioApi& aubio_;
  AubioOwned<aubio_fft_t> fft_;
  AubioOwned<fvec_t> window_;
  AubioOwned<fvec_t> frame_;
  AubioOwned<fvec_t> complex_;
  AubioOwned<cvec_t> norm_;
  double binHz_;
};

// The frame's lowest note: the lowest peak that is not lost under the loudest.
const Peak* LowestNote(const std::vector<Peak>& peaks) {
  double loudest = 0.0;
  for (const Peak& p : peaks) loudest = std::max(loudest, p.magnitude);
  for (const Peak& p : peaks) {
    if (p.magnitude >= kBassPeakShare * loudest) return &p;
  }
  return nullptr;
}

std::size_t PitchClass(double midi, double tuning) {
  return static_cast<std::size_t>(((std::lround(midi - tuning) % 12) + 12) % 12);
}

constexpr int kNone = -1;

// A frame's chroma: its peaks' magnitudes by pitch class.
Profile ChromaOfPeaks(const std::vector<Peak>& peaks, double tuning) {
  Profile c{};
  for (const Peak& p : peaks) c[PitchClass(p.midi, tuning)] += p.magnitude;
  return c;
}

// The pitch class of the frame's lowest note, or kNone.
int BassOf(const std::vector<Peak>& peaks, double tuning) {
  const Peak* low = LowestNote(peaks);
  return low ? static_cast<int>(PitchClass(low->midi, tuning)) : kNone;
}

// The triad a frame sounds most: 0..11 major on that root, 12..23 minor;
// kNone for silence. The lowest note counts towards the root it stands under.
int TriadOf(const std::vector<Peak>& peaks, double tuning) {
  const Profile c = ChromaOfPeaks(peaks, tuning);
  const double sum = std::accumulate(c.begin(), c.end(), 0.0);
  if (!(sum > 0.0)) return kNone;
  const int bass = BassOf(peaks, tuning);
  int best = kNone;
  double bestScore = -1.0;
  for (int triad = 0; triad < 24; ++triad) {
    const int root = triad % 12;
    const int third = (root + (triad < 12 ? 4 : 3)) % 12;
    double score = (c[static_cast<std::size_t>(root)] + c[static_cast<std::size_t>(third)] +
                    c[static_cast<std::size_t>((root + 7) % 12)]) /
                   sum;
    if (bass == root) score += kTriadBassWeight;
    if (score > bestScore) bestScore = score, best = triad;
  }
  return best;
}

// A beat's chord as Vamp.h and HomeChord.h read it: `triad`'s root (the
// beat's TriadOf), the beat's lowest note, and the shares of its chroma a
// minor and a major third above the root.
BeatChord ChordOfBeat(const std::vector<Peak>& peaks, double tuning, int triad) {
  BeatChord chord;
  chord.bass = BassOf(peaks, tuning);
  if (triad == kNone) return chord;
  chord.root = triad % 12;
  const Profile c = ChromaOfPeaks(peaks, tuning);
  const double sum = std::accumulate(c.begin(), c.end(), 0.0);
  chord.minorThird = c[static_cast<std::size_t>((chord.root + 3) % 12)] / sum;
  chord.majorThird = c[static_cast<std::size_t>((chord.root + 4) % 12)] / sum;
  return chord;
}

// The opening's notes less the last chord's tail wrapped onto it: a note
// at the start no louder than kTailShare of its level at the end rings on
// from there; what the first chord strikes stands above it. All of the
// opening where nothing stands above (a loop that starts and ends on one
// chord, held).
std::vector<Peak> StruckAtOpening(const std::vector<Peak>& opening,
                                  const std::vector<Peak>& closing) {
  if (closing.empty()) return opening;
  std::map<long, double> atEnd;
  for (const Peak& p : closing) {
    double& level = atEnd[std::lround(p.midi)];
    level = std::max(level, p.magnitude);
  }
  std::vector<Peak> struck;
  for (const Peak& p : opening) {
    const auto end = atEnd.find(std::lround(p.midi));
    const double rest = p.magnitude - (end == atEnd.end() ? 0.0 : kTailShare * end->second);
    if (rest > 0.0) struck.push_back({p.hz, p.midi, rest});
  }
  return struck.empty() ? opening : struck;
}

// How the sound's level moves: how much of the time it stays near its loud
// level, and how often it is struck anew.
void EnvelopeOf(const MonoAudio& audio, KeyGuess& guess) {
  const auto block = static_cast<std::size_t>(kSustainBlockSeconds * audio.rate);
  if (block == 0 || audio.samples.size() < block) return;
  std::vector<double> levels;
  for (std::size_t at = 0; at + block <= audio.samples.size(); at += block) {
    double sum = 0.0;
    for (std::size_t i = at; i < at + block; ++i)
      sum += double(audio.samples[i]) * audio.samples[i];
    levels.push_back(sum);
  }
  // The loud level: a few loudest blocks aside.
  std::vector<double> sorted = levels;
  const auto loud = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() * 95 / 100);
  std::nth_element(sorted.begin(), loud, sorted.end());
  if (!(*loud > 0.0)) return;
  const auto held = std::count_if(levels.begin(), levels.end(),
                                  [&](double e) { return e >= *loud * kSustainShare; });
  guess.sustain = static_cast<double>(held) / static_cast<double>(levels.size());
  // A strike: a loud block well above the quietest of the few before it.
  for (std::size_t i = kStrikeLookBack; i < levels.size(); ++i) {
    const double before =
        *std::min_element(levels.begin() + static_cast<std::ptrdiff_t>(i - kStrikeLookBack),
                          levels.begin() + static_cast<std::ptrdiff_t>(i));
    if (levels[i] >= *loud * kStrikeShare && levels[i] >= kStrikeRise * before) {
      ++guess.strikes;
      i += kStrikeLookBack;
    }
  }
}

}  // namespace

KeyGuess KeyOf(const MonoAudio& audio, std::optional<double> beatSeconds, bool endsLoop) {
  KeyGuess guess;
  if (audio.samples.size() < kShortestWindow) return guess;
  Spectrum spectrum(audio.rate);
  if (!spectrum.Ready()) return guess;

  Energies energies;
  std::vector<std::vector<Peak>> frames;
  // A sound shorter than the window is heard whole, the rest of the window
  // silent.
  const std::size_t n = audio.samples.size();
  for (std::size_t at = 0; at == 0 || at + kWindow <= n; at += kHop) {
    float* frame = spectrum.Frame();
    const fvec_t& window = spectrum.Window();
    for (uint_t i = 0; i < kWindow; ++i)
      frame[i] = at + i < n ? audio.samples[at + i] * window.data[i] : 0.0f;
    frames.push_back(spectrum.Peaks(energies));
  }
  // One beat alone, its own window over it.
  const double beat = beatSeconds.value_or(kDefaultBeatSeconds);
  const auto span = std::clamp<std::size_t>(static_cast<std::size_t>(beat * audio.rate), 256,
                                            std::min<std::size_t>(kWindow, n));
  const auto beatPeaks = [&](std::size_t from) {
    float* frame = spectrum.Frame();
    std::fill(frame, frame + kWindow, 0.0f);
    for (std::size_t i = 0; i < span; ++i) {
      const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (i + 0.5) / span);
      frame[i] = static_cast<float>(audio.samples[from + i] * hann);
    }
    Energies ignored;
    return spectrum.Peaks(ignored);
  };
  // A loop mostly opens on its tonic, in the bass; it comes back to it at
  // its end, or ends on the dominant that leads into it.
  const std::vector<Peak> closing = endsLoop ? beatPeaks(n - span) : std::vector<Peak>{};
  const std::vector<Peak> opening = StruckAtOpening(beatPeaks(0), closing);

  EnvelopeOf(audio, guess);
  if (!(energies.all > 0.0)) return guess;
  // The upper register through the brief window too: its clearer share of
  // peaks stands for the long window's.
  Energies brief;
  std::vector<std::vector<Peak>> briefFrames;
  Spectrum briefSpectrum(audio.rate, kBriefWindow);
  if (briefSpectrum.Ready() && n >= kBriefWindow) {
    for (std::size_t at = 0; at + kBriefWindow <= n; at += kHop) {
      float* frame = briefSpectrum.Frame();
      const fvec_t& window = briefSpectrum.Window();
      for (uint_t i = 0; i < kBriefWindow; ++i) frame[i] = audio.samples[at + i] * window.data[i];
      briefFrames.push_back(briefSpectrum.Peaks(brief));
    }
  }
  const bool briefClearer =
      brief.upperAll > 0.0 && energies.upperAll > 0.0 &&
      brief.upperPeak / brief.upperAll > energies.upperPeak / energies.upperAll;
  if (briefClearer) {
    const double upperPeak = energies.upperAll * std::min(1.0, brief.upperPeak / brief.upperAll);
    energies.peak += upperPeak - energies.upperPeak;
    energies.upperPeak = upperPeak;
  }
  guess.tonality = std::min(1.0, energies.peak / energies.all);
  guess.noteBandShare = energies.everything > 0.0 ? energies.all / energies.everything : 0.0;
  guess.upperTonality =
      energies.upperAll > 0.0 ? std::min(1.0, energies.upperPeak / energies.upperAll) : 0.0;

  // Notes and their harmonics share one tuning: the weighted mean offset of
  // the peaks from the semitones of A 440. Where the brief window hears the
  // peaks more clearly, its peaks count too, as much as a long one's of the
  // same partial.
  double tuneCos = 0.0, tuneSin = 0.0, tuneWeight = 0.0;
  const auto tune = [&](const std::vector<std::vector<Peak>>& all, double lowestHz, double scale) {
    for (const auto& peaks : all) {
      for (const Peak& p : peaks) {
        if (p.hz < lowestHz) continue;
        const double turn = 2.0 * std::numbers::pi * (p.midi - std::round(p.midi));
        const double weight = p.magnitude * scale;
        tuneCos += weight * std::cos(turn), tuneSin += weight * std::sin(turn);
        tuneWeight += weight;
      }
    }
  };
  tune(frames, kTuningLowestHz, 1.0);
  if (briefClearer)
    tune(briefFrames, kBriefTuningLowestHz, static_cast<double>(kWindow) / kBriefWindow);
  if (!(tuneWeight > 0.0)) return guess;
  guess.tuning = std::hypot(tuneCos, tuneSin) / tuneWeight;
  const double tuning = std::atan2(tuneSin, tuneCos) / (2.0 * std::numbers::pi);
  guess.offset = tuning;

  Profile chroma{};
  for (const auto& peaks : frames) {
    for (const Peak& p : peaks) chroma[PitchClass(p.midi, tuning)] += p.magnitude;
  }
  const double chromaSum = std::accumulate(chroma.begin(), chroma.end(), 0.0);
  if (!(chromaSum > 0.0)) return guess;
  const auto strongest = std::max_element(chroma.begin(), chroma.end());
  guess.dominance = *strongest / chromaSum;
  for (const std::size_t apart : {3u, 4u, 5u, 7u, 8u, 9u}) {
    const auto other = (static_cast<std::size_t>(strongest - chroma.begin()) + apart) % 12;
    guess.chordShare = std::max(guess.chordShare, chroma[other] / chromaSum);
  }
  std::array<double, 24> triads{};
  double triadFrames = 0.0;
  for (const auto& peaks : frames) {
    const int triad = TriadOf(peaks, tuning);
    if (triad != kNone) triads[static_cast<std::size_t>(triad)] += 1.0, triadFrames += 1.0;
  }
  if (triadFrames > 0.0) {
    for (double& t : triads) t /= triadFrames;
  }
  // How much of the time each pitch class sounds: the tonic is in most of
  // a key's chords and held longest, however loud a melody's notes are.
  Profile held{};
  double heldFrames = 0.0;
  for (const auto& peaks : frames) {
    const Profile c = ChromaOfPeaks(peaks, tuning);
    const double sum = std::accumulate(c.begin(), c.end(), 0.0);
    if (!(sum > 0.0)) continue;
    for (std::size_t pc = 0; pc < 12; ++pc) held[pc] += c[pc] >= kHeldShare * sum ? 1.0 : 0.0;
    heldFrames += 1.0;
  }
  if (heldFrames > 0.0) {
    for (double& h : held) h /= heldFrames;
  }
  const double heldMean = std::accumulate(held.begin(), held.end(), 0.0) / 12.0;
  const int struckTriad = TriadOf(opening, tuning);
  // A loop's last note may ring on under the first one struck, lowest
  // still: where the lowest note at the start is the one the loop ends on,
  // and the chord struck over it stands on another root, that root opens.
  // A one-shot, struck once, wraps no tail onto its start.
  const int lowestAtOpening = BassOf(opening, tuning);
  const int struckBass = struckTriad != kNone && lowestAtOpening != struckTriad % 12 &&
                                 !closing.empty() && guess.strikes >= kStruckAgain &&
                                 BassOf(closing, tuning) == lowestAtOpening
                             ? struckTriad % 12
                             : lowestAtOpening;
  // The chords beat by beat: a two-chord vamp is heard in the key of the
  // chord it opens on.
  std::vector<int> beatTriads;
  std::vector<BeatChord> beatChords;
  const auto addBeat = [&](const std::vector<Peak>& peaks) {
    beatTriads.push_back(TriadOf(peaks, tuning));
    beatChords.push_back(ChordOfBeat(peaks, tuning, beatTriads.back()));
  };
  addBeat(opening);
  for (std::size_t from = span; from + span <= n; from += span) addBeat(beatPeaks(from));
  const std::optional<VampTonic> vamp = VampTonicOf(beatChords);
  // Only where the audio runs to the loop's end is its closing stretch heard.
  const std::optional<int> home = vamp || !endsLoop ? std::nullopt : HomeRootOf(beatChords);
  // A bare bass line is heard at its opening: its first note is most often
  // the tonic, and a line of roots says little about the key otherwise.
  guess.lowShare = energies.peak > 0.0 ? 1.0 - energies.upperPeak / energies.peak : 0.0;
  const bool lowLine = guess.lowShare >= kBassLineLowShare;
  const double openingBassWeight =
      lowLine && guess.tonality >= kBassLineTonality ? kBassLineOpening : 1.0;
  // Where the first beat's chord gives way to one held from the second beat
  // on, the first was the last chord ringing on round the loop (under a
  // chord swelling in) or a pickup: the held chord opens the loop. Not in a
  // line in the bass, heard from its first note, nor in a sound mostly of
  // noise, whose chords are chance.
  const bool openedLate = !lowLine && guess.tonality >= kChordsClear && beatTriads.size() >= 3 &&
                          beatTriads[1] != kNone && beatTriads[1] == beatTriads[2] &&
                          beatTriads[1] % 12 != struckTriad % 12;
  // A vamp opens on its tonic, whatever rings over its first beat; its
  // closing chord is only its other chord.
  const int openingTriad = vamp         ? vamp->tonic + (vamp->minor ? 12 : 0)
                           : openedLate ? beatTriads[1]
                                        : struckTriad;
  const int openingBass = vamp ? vamp->tonic : openedLate ? beatChords[1].bass : struckBass;
  const int closingTriad = vamp || closing.empty() ? kNone : TriadOf(closing, tuning);
  guess.openingOnItsRoot = openingTriad != kNone && openingBass == openingTriad % 12;
  static const Profile major = Blend(kMajorKk, kMajorT);
  static const Profile minor = Blend(kMinorKk, kMinorT);
  std::array<double, 12> byTonic{};
  std::array<bool, 12> minorBest{};
  for (int tonic = 0; tonic < 12; ++tonic) {
    const auto at = static_cast<std::size_t>(tonic);
    const double bonus = (openingBass == tonic ? openingBassWeight * kOpeningBassBonus : 0.0) +
                         kHeldBonus * (held[at] - heldMean) + (home == tonic ? kHomeBonus : 0.0);
    const bool closesOnDominant = closingTriad == (tonic + 7) % 12;
    const double ma = Correlation(chroma, major, tonic) + bonus + kTonicTriadBonus * triads[at] +
                      (closesOnDominant || closingTriad == tonic ? kClosingBonus : 0.0) +
                      (openingTriad == tonic ? kOpeningTriadBonus : 0.0) +
                      (vamp && vamp->tonic == tonic && !vamp->minor ? kVampBonus : 0.0);
    const double mi = Correlation(chroma, minor, tonic) + bonus +
                      (closesOnDominant || closingTriad == tonic + 12 ? kClosingBonus : 0.0) +
                      kTonicTriadBonus * triads[at + 12] +
                      (openingTriad == tonic + 12 ? kOpeningTriadBonus : 0.0) +
                      (vamp && vamp->tonic == tonic && vamp->minor ? kVampBonus : 0.0);
    byTonic[at] = std::max(ma, mi);
    minorBest[at] = mi > ma;
  }
  std::array<int, 12> order{};
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return byTonic[static_cast<std::size_t>(a)] > byTonic[static_cast<std::size_t>(b)];
  });
  const double best = byTonic[static_cast<std::size_t>(order[0])];
  const double next = byTonic[static_cast<std::size_t>(order[1])];
  guess.tonic = order[0];
  guess.minor = minorBest[static_cast<std::size_t>(order[0])];
  guess.runnerUp = order[1];
  guess.fit = byTonic;
  // A key and its neighbours a fourth, a fifth or a relative apart share
  // most of their notes: telling them apart needs a wider margin.
  const int apart = ((order[1] - order[0]) % 12 + 12) % 12;
  // In the bass register a semitone is a bin or two: a sound mostly there
  // (a sub, a bass line) tells its tonic from the semitone beside it no
  // better than from its fifth.
  const bool neighbour = apart == 1 || apart == 11;
  const bool coarse = guess.lowShare >= kCoarseLowShare;
  const bool minorOverRelative =
      apart == 3 && guess.minor && !minorBest[static_cast<std::size_t>(order[1])] && !lowLine;
  const double halfSure =
      minorOverRelative                       ? kHalfSureMarginMinorOverRelative
      : (apart == 5 || apart == 7) && !coarse ? kHalfSureMarginFifth
      : apart == 3 || apart == 9 || apart == 5 || apart == 7 || (neighbour && coarse)
          ? kHalfSureMarginNear
      : apart == 4 || apart == 8 ? kHalfSureMarginThird
                                 : kHalfSureMargin;
  guess.confidence =
      std::clamp(0.5 * (best - next) / halfSure, 0.0, 1.0) * std::clamp(best / 0.6, 0.0, 1.0);
  return guess;
}

}  // namespace analysis

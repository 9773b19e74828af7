// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Audio the analysis tests make themselves: drum loops, held notes, noise,
// written as WAVE files with libsndfile.

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace synthetic {

constexpr double kPi = 3.14159265358979323846;

struct Audio {
  std::vector<float> samples;  // mono
  int rate = 22050;
};

// Writes `audio` to `path` with `channels` copies of it, in `format`
// (SF_FORMAT_PCM_16, SF_FORMAT_PCM_24, SF_FORMAT_FLOAT, ...).
inline void WriteWave(const std::string& path, const Audio& audio, int channels = 1,
                      int format = SF_FORMAT_PCM_16) {
  SF_INFO info{};
  info.samplerate = audio.rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) throw std::runtime_error("cannot write " + path);
  std::vector<float> frames;
  frames.reserve(audio.samples.size() * static_cast<std::size_t>(channels));
  for (float s : audio.samples) frames.insert(frames.end(), static_cast<std::size_t>(channels), s);
  sf_writef_float(f, frames.data(), static_cast<sf_count_t>(audio.samples.size()));
  sf_close(f);
}

enum class Drum { kKick, kSnare, kClap, kClosedHat, kOpenHat, kConga };

// One drum hit added at `start` (in samples), scaled by `gain`.
inline void AddHit(Audio& a, Drum drum, std::size_t start, float gain, std::mt19937& rng) {
  std::normal_distribution<float> noise(0.0f, 1.0f);
  const double rate = a.rate;
  const double length = drum == Drum::kKick ? 0.35 : drum == Drum::kOpenHat ? 0.25 : 0.18;
  float previous = 0.0f;
  double phase = 0.0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(length * rate); ++i) {
    const std::size_t at = start + i;
    if (at >= a.samples.size()) break;
    const double t = i / rate;
    double v = 0.0;
    switch (drum) {
      case Drum::kKick: {
        const double f = 50.0 + 90.0 * std::exp(-t * 30.0);
        phase += 2.0 * kPi * f / rate;
        v = std::sin(phase) * std::exp(-t * 9.0);
        break;
      }
      case Drum::kSnare:
        phase += 2.0 * kPi * 190.0 / rate;
        v = 0.6 * noise(rng) * std::exp(-t * 22.0) + 0.5 * std::sin(phase) * std::exp(-t * 30.0);
        break;
      case Drum::kConga:  // a skin tuned near 200 Hz, slapped
        phase += 2.0 * kPi * (190.0 + 40.0 * std::exp(-t * 60.0)) / rate;
        v = std::sin(phase) * std::exp(-t * 18.0) + 0.3 * noise(rng) * std::exp(-t * 120.0);
        break;
      case Drum::kClap:
        v = noise(rng) * std::exp(-std::fmod(t, 0.011) * 200.0) * std::exp(-t * 25.0);
        break;
      case Drum::kClosedHat:
      case Drum::kOpenHat: {
        const float white = noise(rng);
        v = (white - previous) * 0.5 * std::exp(-t * (drum == Drum::kOpenHat ? 14.0 : 60.0));
        previous = white;
        break;
      }
    }
    a.samples[at] += static_cast<float>(gain * v);
  }
}

// Sixteen steps per bar, played `bars` times at `bpm`, with a few
// milliseconds of human timing: `playBar(hit, bar)` strikes one bar's drums,
// `hit(drum, step, gain)` each (steps counted from the loop's start).
template <class PlayBar>
Audio Groove(double bpm, int bars, int rate, uint32_t seed, PlayBar playBar) {
  std::mt19937 rng(seed);
  Audio a;
  a.rate = rate;
  const double step = 60.0 / bpm / 4.0;
  a.samples.assign(static_cast<std::size_t>(std::llround(bars * 16 * step * rate)), 0.0f);
  std::uniform_real_distribution<double> jitter(-0.002, 0.002);
  auto hit = [&](Drum d, int s, float gain) {
    const double t = std::max(0.0, s * step + (s == 0 ? 0.0 : jitter(rng)));
    AddHit(a, d, static_cast<std::size_t>(t * rate), gain, rng);
  };
  for (int bar = 0; bar < bars; ++bar) playBar(hit, bar);
  for (float& s : a.samples) s = std::tanh(s);
  return a;
}

// Four patterns of sixteen steps per bar, played `bars` times at `bpm`,
// with a few milliseconds of human timing.
inline Audio DrumLoop(double bpm, int bars, int pattern, int rate, uint32_t seed) {
  return Groove(bpm, bars, rate, seed, [&](auto& hit, int bar) {
    const int b = bar * 16;
    switch (pattern % 4) {
      case 0:  // rock: kick on 1 and 3, snare on 2 and 4, hats on eighths
        for (int s : {0, 8}) hit(Drum::kKick, b + s, 0.9f);
        for (int s : {4, 12}) hit(Drum::kSnare, b + s, 0.7f);
        for (int s = 0; s < 16; s += 2) hit(Drum::kClosedHat, b + s, 0.25f);
        break;
      case 1:  // funk: syncopated kick, sixteenth hats with accents
        for (int s : {0, 6, 10}) hit(Drum::kKick, b + s, 0.9f);
        for (int s : {4, 12}) hit(Drum::kSnare, b + s, 0.7f);
        hit(Drum::kSnare, b + 7, 0.15f);
        for (int s = 0; s < 16; ++s) hit(Drum::kClosedHat, b + s, s % 2 ? 0.1f : 0.22f);
        break;
      case 2:  // house: four on the floor, claps, open hats off the beat
        for (int s : {0, 4, 8, 12}) hit(Drum::kKick, b + s, 0.9f);
        for (int s : {4, 12}) hit(Drum::kClap, b + s, 0.5f);
        for (int s : {2, 6, 10, 14}) hit(Drum::kOpenHat, b + s, 0.2f);
        break;
      default:  // breakbeat
        for (int s : {0, 10}) hit(Drum::kKick, b + s, 0.9f);
        for (int s : {4, 12}) hit(Drum::kSnare, b + s, 0.75f);
        for (int s = 0; s < 16; s += 2) hit(Drum::kClosedHat, b + s, 0.2f);
        break;
    }
  });
}

// A trap groove: kicks on 1 and off the beat, a clap on 3 only (half-time
// feel) and closed hats on every sixteenth, played `bars` times at `bpm`.
inline Audio TrapLoop(double bpm, int bars, int rate, uint32_t seed) {
  return Groove(bpm, bars, rate, seed, [&](auto& hit, int bar) {
    const int b = bar * 16;
    for (int s : bar % 2 ? std::vector<int>{0, 3, 10, 14} : std::vector<int>{0, 7, 10})
      hit(Drum::kKick, b + s, 0.9f);
    hit(Drum::kClap, b + 8, 0.6f);
    for (int s = 0; s < 16; ++s) hit(Drum::kClosedHat, b + s, s % 2 ? 0.12f : 0.2f);
  });
}

// A half-time groove: kick on 1 and off the beat, snare on 3 only, closed
// hats on the eighths.
inline Audio HalfTimeLoop(double bpm, int bars, int rate, uint32_t seed) {
  return Groove(bpm, bars, rate, seed, [&](auto& hit, int bar) {
    const int b = bar * 16;
    for (int s : {0, 6, 10}) hit(Drum::kKick, b + s, 0.9f);
    hit(Drum::kSnare, b + 8, 0.7f);
    for (int s = 0; s < 16; s += 2) hit(Drum::kClosedHat, b + s, 0.2f);
  });
}

// A dry boom-bap bar: kick on 1, the "a" of 2 and the "and" of 3, snares
// on 2 and 4, hats on the eighths swung by `swing` of a beat (between
// straight, 0, and triplets, 1/6), and a rest after the last snare so that
// the loop ends in silence; played `bars` times at `bpm`.
inline Audio SwungDryLoop(double bpm, int bars, double swing, int rate, uint32_t seed) {
  std::mt19937 rng(seed);
  Audio a;
  a.rate = rate;
  const double beat = 60.0 / bpm;
  a.samples.assign(static_cast<std::size_t>(std::llround(bars * 4 * beat * rate)), 0.0f);
  auto hit = [&](Drum d, double beats, float gain) {
    AddHit(a, d, static_cast<std::size_t>(beats * beat * rate), gain, rng);
  };
  for (int bar = 0; bar < bars; ++bar) {
    const double b = bar * 4.0;
    for (double k : {0.0, 1.75, 2.5}) hit(Drum::kKick, b + k, 0.9f);
    for (double k : {1.0, 3.0}) hit(Drum::kSnare, b + k, 0.7f);
    for (int e = 0; e < 6; ++e) hit(Drum::kClosedHat, b + e * 0.5 + (e % 2 ? swing : 0.0), 0.2f);
  }
  for (float& s : a.samples) s = std::tanh(s);
  return a;
}

// Hand drums or hats on every eighth, accented on the beats: `drum` at
// `gain` on the beats and at half of it between them.
inline Audio AccentedEighths(Drum drum, double bpm, int bars, int rate, uint32_t seed) {
  return Groove(bpm, bars, rate, seed, [&](auto& hit, int bar) {
    for (int s = 0; s < 16; s += 2) hit(drum, bar * 16 + s, s % 4 ? 0.3f : 0.6f);
  });
}

// Hats alone, nothing accented: closed hats on every sixteenth, or closed
// hats on the beats and open ones on their "and"s, all at one level.
inline Audio SteadyHats(bool openOnTheAnd, double bpm, int bars, int rate, uint32_t seed) {
  return Groove(bpm, bars, rate, seed, [&](auto& hit, int bar) {
    for (int s = 0; s < 16; s += openOnTheAnd ? 2 : 1)
      hit(openOnTheAnd && s % 4 ? Drum::kOpenHat : Drum::kClosedHat, bar * 16 + s, 0.4f);
  });
}

// A two-step drum and bass groove: kick on 1 and after the "and" of 3,
// snares on 2 and 4, closed hats on the eighths.
inline Audio TwoStepLoop(double bpm, int bars, int rate, uint32_t seed) {
  return Groove(bpm, bars, rate, seed, [&](auto& hit, int bar) {
    const int b = bar * 16;
    for (int s : {0, 10}) hit(Drum::kKick, b + s, 0.9f);
    for (int s : {4, 12}) hit(Drum::kSnare, b + s, 0.7f);
    for (int s = 0; s < 16; s += 2) hit(Drum::kClosedHat, b + s, 0.2f);
  });
}

// A held note of MIDI number `midi`: `timbre` 0 sine, 1 saw-like, 2 hollow
// (odd harmonics), with a short attack, a slight vibrato and a release.
inline Audio HeldNote(int midi, double seconds, int timbre, int rate) {
  Audio a;
  a.rate = rate;
  a.samples.resize(static_cast<std::size_t>(seconds * rate));
  const double f0 = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
  double phase = 0.0;
  for (std::size_t i = 0; i < a.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    phase += 2.0 * kPi * f0 * (1.0 + 0.003 * std::sin(2.0 * kPi * 5.0 * t)) / rate;
    double v = 0.0;
    for (int h = 1; h <= (timbre == 0 ? 1 : 8); ++h) {
      if (h * f0 > rate / 2.0) break;
      if (timbre == 2 && h % 2 == 0) continue;
      v += std::sin(h * phase) / h;
    }
    const double envelope = std::min(1.0, t / 0.01) * std::min(1.0, (seconds - t) / 0.05) *
                            (0.6 + 0.4 * std::exp(-t * 3.0));
    a.samples[i] = static_cast<float>(0.4 * v * envelope);
  }
  return a;
}

// Adds `note` into `a` from sample `at`, scaled by `gain`; what would run
// past the end of `a` is left out.
inline void MixIn(Audio& a, const Audio& note, std::size_t at, float gain = 1.0f) {
  for (std::size_t i = 0; i < note.samples.size() && at + i < a.samples.size(); ++i)
    a.samples[at + i] += gain * note.samples[i];
}

// Two bars of a lead at `bpm` whose notes swell in over `attack` seconds and
// run legato into each other (quarters, eighths and a dotted quarter), the
// last ringing on round the loop's start.
inline Audio SoftLead(double bpm, double attack, int rate) {
  struct Note {
    double start, beats;
    int midi;
  };
  const Note line[] = {{0, 1, 69}, {1, 0.5, 72}, {1.5, 0.5, 74}, {2, 1.5, 76},  {3.5, 0.5, 74},
                       {4, 1, 72}, {5, 1, 69},   {6, 0.5, 67},   {6.5, 1.5, 69}};
  const double beat = 60.0 / bpm;
  Audio a;
  a.rate = rate;
  a.samples.assign(static_cast<std::size_t>(std::lround(8 * beat * rate)), 0.0f);
  const std::size_t n = a.samples.size();
  const auto release = static_cast<std::size_t>(0.05 * rate);
  for (const Note& note : line) {
    const double f0 = 440.0 * std::pow(2.0, (note.midi - 69) / 12.0);
    const auto start = static_cast<std::size_t>(note.start * beat * rate);
    const auto length = static_cast<std::size_t>(note.beats * beat * rate);
    double phase = 0.0;
    for (std::size_t i = 0; i < length + release; ++i) {
      const double t = static_cast<double>(i) / rate;
      double envelope = std::min(1.0, t / attack);
      if (i > length) envelope *= 1.0 - static_cast<double>(i - length) / release;
      phase += 2.0 * kPi * f0 / rate;
      double v = 0.0;
      for (int h = 1; h <= 4; ++h) v += std::sin(h * phase) / h;
      a.samples[(start + i) % n] += static_cast<float>(0.3 * v * envelope);
    }
  }
  return a;
}

// Two bars of a bass line of eighths at `bpm`, a new note every half bar,
// plucked bright on beats 1 and 3 and dull between: no drums, only the
// accents of the notes on the beats.
inline Audio AccentedBassLine(double bpm, int rate) {
  const int roots[] = {40, 43, 45, 38};
  const double beat = 60.0 / bpm;
  Audio a;
  a.rate = rate;
  a.samples.assign(static_cast<std::size_t>(std::lround(8 * beat * rate)), 0.0f);
  const std::size_t n = a.samples.size();
  const auto length = static_cast<std::size_t>(0.5 * beat * rate);
  for (int eighth = 0; eighth < 16; ++eighth) {
    const bool accent = eighth % 4 == 0;
    const double f0 = 440.0 * std::pow(2.0, (roots[eighth / 4] - 69) / 12.0);
    const auto start = static_cast<std::size_t>(eighth * 0.5 * beat * rate);
    for (std::size_t i = 0; i < length; ++i) {
      const double t = static_cast<double>(i) / rate;
      const double envelope = std::min(1.0, t / 0.004) * std::exp(-4.0 * t) *
                              std::min(1.0, static_cast<double>(length - i) / (0.01 * rate));
      double v = 0.0;
      for (int h = 1; h <= (accent ? 10 : 2); ++h)
        v += std::sin(2.0 * kPi * f0 * h * t) / h * std::exp(-3.0 * h * t);
      a.samples[(start + i) % n] += static_cast<float>((accent ? 0.3 : 0.15) * envelope * v);
    }
  }
  return a;
}

// Notes held one after another, each chord's notes at once: `chords` MIDI
// numbers, each chord `seconds` long, in `timbre` (as HeldNote), mixed so
// that they do not clip.
inline Audio Chords(const std::vector<std::vector<int>>& chords, double seconds, int timbre,
                    int rate) {
  Audio a;
  a.rate = rate;
  const auto length = static_cast<std::size_t>(seconds * rate);
  a.samples.assign(length * chords.size(), 0.0f);
  for (std::size_t c = 0; c < chords.size(); ++c) {
    for (int midi : chords[c]) {
      const Audio note = HeldNote(midi, seconds, timbre, rate);
      for (std::size_t i = 0; i < note.samples.size() && i < length; ++i)
        a.samples[c * length + i] += note.samples[i] / static_cast<float>(chords[c].size());
    }
  }
  return a;
}

// A bass line in straight eighth notes over four chords, the notes on the
// beat a little louder, `bars` bars at `bpm`.
inline Audio EighthNoteLine(double bpm, int bars, int rate) {
  Audio a;
  a.rate = rate;
  const double eighth = 30.0 / bpm;
  const std::array<int, 4> roots = {45, 41, 43, 40};
  const int notes = bars * 8;
  a.samples.assign(static_cast<std::size_t>(std::llround(notes * eighth * rate)), 0.0f);
  for (int e = 0; e < notes; ++e) {
    const Audio note =
        HeldNote(roots[static_cast<std::size_t>(e * 4 / notes)] + (e % 4 == 3 ? 12 : 0),
                 eighth * 0.9, 1, rate);
    const float gain = e % 2 ? 0.7f : 1.0f;
    MixIn(a, note, static_cast<std::size_t>(std::llround(e * eighth * rate)), gain);
  }
  return a;
}

// Chords that swell in and fade out with no strike, `chords` of them evenly
// over `bars` bars at `bpm`, the loop heard round (the last fades into the
// first); the same chord each time when `held`.
inline Audio SwellingChords(double bpm, int bars, int chords, bool held, int rate) {
  Audio a;
  a.rate = rate;
  const double seconds = bars * 4 * 60.0 / bpm;
  const double span = seconds / chords;
  const auto n = static_cast<std::size_t>(std::llround(seconds * rate));
  a.samples.assign(n, 0.0f);
  const std::array<std::array<int, 3>, 4> triads = {
      {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}};
  for (int c = 0; c < chords; ++c) {
    const auto& triad = triads[held ? 0 : static_cast<std::size_t>(c % 4)];
    const double start = c * span;
    for (std::size_t i = 0; i < static_cast<std::size_t>((span + 0.3) * rate); ++i) {
      const double t = static_cast<double>(i) / rate;
      const double envelope = std::min(1.0, t / 0.3) * std::clamp((span + 0.3 - t) / 0.3, 0.0, 1.0);
      double v = 0.0;
      for (int midi : triad) {
        const double f0 = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
        for (int h = 1; h <= 4; ++h) v += std::sin(2.0 * kPi * h * f0 * (start + t)) / (h * h);
      }
      a.samples[(static_cast<std::size_t>(std::llround(start * rate)) + i) % n] +=
          static_cast<float>(0.1 * v * envelope);
    }
  }
  return a;
}

// A short note on each of `beats` beats at `bpm`, all alike, nothing between.
inline Audio NotesOnTheBeat(double bpm, int beats, int rate) {
  Audio a;
  a.rate = rate;
  const double beat = 60.0 / bpm;
  a.samples.assign(static_cast<std::size_t>(std::llround(beats * beat * rate)), 0.0f);
  for (int b = 0; b < beats; ++b) {
    const Audio note = HeldNote(b / 4 % 2 ? 50 : 45, beat * 0.5, 1, rate);
    MixIn(a, note, static_cast<std::size_t>(std::llround(b * beat * rate)));
  }
  return a;
}

// Triads struck on every beat and held to the next, nothing between the
// beats, a new chord each bar (A minor, F, C, G): `bars` bars at `bpm`.
inline Audio ChordsStruckEachBeat(double bpm, int bars, int rate) {
  const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
  Audio a;
  a.rate = rate;
  const double beat = 60.0 / bpm;
  a.samples.assign(static_cast<std::size_t>(std::llround(bars * 4 * beat * rate)), 0.0f);
  for (int b = 0; b < bars * 4; ++b) {
    for (int midi : chords[b / 4 % 4])
      MixIn(a, HeldNote(midi, beat, 1, rate),
            static_cast<std::size_t>(std::llround(b * beat * rate)), 0.4f);
  }
  return a;
}

// Chord notes struck on every beat over a bass note struck on every other
// one (a chord change each half bar), nothing between the beats: `beats`
// beats at `bpm`.
inline Audio ChordsOnTheBeatOverBass(double bpm, int beats, int rate) {
  Audio a;
  a.rate = rate;
  const double beat = 60.0 / bpm;
  a.samples.assign(static_cast<std::size_t>(std::llround(beats * beat * rate)), 0.0f);
  auto add = [&](const Audio& note, int b, float gain) {
    MixIn(a, note, static_cast<std::size_t>(std::llround(b * beat * rate)), gain);
  };
  const std::array<int, 4> roots = {45, 41, 43, 40};
  for (int b = 0; b < beats; ++b) {
    const int root = roots[static_cast<std::size_t>(b / 2 % 4)];
    add(HeldNote(root + 24 + (b % 2 ? 4 : 7), beat * 0.6, 1, rate), b, 0.5f);
    if (b % 2 == 0) add(HeldNote(root - 12, beat * 1.8, 0, rate), b, 0.9f);
  }
  return a;
}

// Two even pulses over one loop of `seconds`: `strong` short notes, and
// `weak` softer ones (at `gain`) where they do not fall on the first.
inline Audio TwoPulses(double seconds, int strong, int weak, float gain, int rate) {
  Audio a;
  a.rate = rate;
  a.samples.assign(static_cast<std::size_t>(seconds * rate), 0.0f);
  auto add = [&](double at, float g, int midi) {
    MixIn(a, HeldNote(midi, 0.12, 1, rate), static_cast<std::size_t>(at * rate), g);
  };
  for (int k = 0; k < strong; ++k) add(k * seconds / strong, 1.0f, 57);
  for (int k = 0; k < weak; ++k)
    if (k * strong % weak != 0) add(k * seconds / weak, gain, 64);
  return a;
}

// A struck metal plate or cymbal: many partials at no common tuning, each
// decaying on its own, with a burst of noise at the strike.
inline Audio MetalHit(double seconds, int rate, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> hertz(std::log(220.0), std::log(6000.0));
  std::uniform_real_distribution<double> decay(1.5, 5.0);
  std::normal_distribution<float> noise(0.0f, 1.0f);
  Audio a;
  a.rate = rate;
  a.samples.assign(static_cast<std::size_t>(seconds * rate), 0.0f);
  for (int p = 0; p < 150; ++p) {
    const double f = std::exp(hertz(rng));
    const double d = decay(rng);
    for (std::size_t i = 0; i < a.samples.size(); ++i) {
      const double t = static_cast<double>(i) / rate;
      a.samples[i] += static_cast<float>(0.015 * std::sin(2.0 * kPi * f * t) * std::exp(-t * d));
    }
  }
  for (std::size_t i = 0; i < a.samples.size(); ++i)
    a.samples[i] += 0.2f * noise(rng) * static_cast<float>(std::exp(-30.0 * i / rate));
  return a;
}

// A cymbal whose ring swells again twice, on sixteenths of 120 BPM but on
// no steady beat (its modes beating), and is damped to silence at its end.
inline Audio ShimmeringCymbal(double seconds, int rate, uint32_t seed) {
  Audio a = MetalHit(seconds, rate, seed);
  for (std::size_t i = 0; i < a.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double swell = 1.0;
    for (double at : {0.375, 1.125}) {
      if (t >= at) swell += 8.0 * std::exp(-(t - at) * 12.0);
    }
    const double damped = std::clamp((seconds - 0.2 - t) / 0.3, 0.0, 1.0);
    a.samples[i] = static_cast<float>(a.samples[i] * swell * damped);
  }
  return a;
}

inline Audio WhiteNoise(double seconds, int rate, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-0.5f, 0.5f);
  Audio a;
  a.rate = rate;
  a.samples.resize(static_cast<std::size_t>(seconds * rate));
  for (float& s : a.samples) s = u(rng);
  return a;
}

inline Audio Silence(double seconds, int rate) {
  Audio a;
  a.rate = rate;
  a.samples.assign(static_cast<std::size_t>(seconds * rate), 0.0f);
  return a;
}

}  // namespace synthetic

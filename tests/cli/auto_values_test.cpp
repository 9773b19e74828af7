// SPDX-License-Identifier: GPL-3.0-or-later
// quorvane-tag with auto values: each file of a mixed folder gets its own
// beats, root note and tempo; a file whose beats or tempo are found nowhere
// is left untagged and named.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/TagCommand.h"
#include "engine/WaveFacts.h"
#include "engine/acidize.h"
#include "support/SndfileInstrument.h"
#include "support/TempDir.h"
#include "tests/analysis/SyntheticAudio.h"

namespace {

// Runs cli::RunTagCommand inside the test process on generated sounds and reads back the acid
// chunk it wrote. Tag() builds the argument vector and collects status and output; ChunkOf()
// flattens the chunk for comparison. The AutoValues fixture writes sounds whose file names do or
// do not tell tempo and key, so a test can tell a value taken from the name from one heard in the
// audio.
struct TagRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Takes the arguments by value because argv needs writable strings. The pointers are collected
// after the program name is inserted, as the insertion moves the strings.
TagRun Tag(std::vector<std::string> args) {
  args.insert(args.begin(), "quorvane-tag");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  std::istringstream in;
  std::ostringstream out, err;
  TagRun r;
  r.status = cli::RunTagCommand(static_cast<int>(argv.size()), argv.data(), in, out, err, false);
  r.out = out.str();
  r.err = err.str();
  return r;
}

struct Chunk {
  int32_t mode;
  int16_t midiBase;
  int32_t beats;
  float tempo;
};

// A file without an acid chunk comes back as -1 in each field, so a test can check for mode -1 to
// see that a file was left untagged.
Chunk ChunkOf(const std::string& path) {
  const auto info = engine::ReadAcidChunk(path);
  if (!info) return {-1, -1, -1, -1.0f};
  const auto& s = info->settings;
  return {s.Mode(), s.MidiBase(), s.LoopBeats(), s.Tempo()};
}

class AutoValues : public ::testing::Test {
 protected:
  // The name says tempo and key: 2 s at 120 BPM is 4 beats, root A.
  std::string Bass() {
    const std::string path = dir / "Bass Am 120bpm.wav";
    synthetic::WriteWave(path, synthetic::HeldNote(45, 2.0, 1, 22050), 2);
    return path;
  }
  // The name says nothing: 2 bars at 100 BPM, heard as 8 beats; no pitch.
  std::string Groove() {
    const std::string path = dir / "groove_n001.wav";
    synthetic::WriteWave(path, synthetic::DrumLoop(100, 2, 0, 22050, 5));
    return path;
  }
  // The name says the tempo (4 beats in 2 s); the note E is heard.
  std::string Pad() {
    const std::string path = dir / "Pad 120bpm.wav";
    synthetic::WriteWave(path, synthetic::HeldNote(64, 2.0, 2, 22050));
    return path;
  }
  // A held E4 whose name says nothing.
  std::string Tone() {
    const std::string path = dir / "tone_n003.wav";
    synthetic::WriteWave(path, synthetic::HeldNote(64, 1.6, 1, 22050));
    return path;
  }
  std::string Silence() {
    const std::string path = dir / "silence_n002.wav";
    synthetic::WriteWave(path, synthetic::Silence(2.0, 22050));
    return path;
  }

  testing_support::TempDir dir;
};

TEST_F(AutoValues, LoopsGetTheirOwnBeatsAndRootAndSilenceIsLeftUntagged) {
  const std::string bass = Bass(), groove = Groove(), pad = Pad(), silence = Silence();
  const auto silenceBefore = testing_support::TempDir::Read(silence);

  const TagRun r = Tag({"--loop", "auto", "--root", "auto", dir.Path()});

  EXPECT_EQ(r.status, cli::kExitFailed);
  EXPECT_EQ(r.err, "quorvane-tag: " + silence +
                       ": no beats found in its name or its sound; left untagged\n"
                       "Operation completed. 3 tagged, 0 finished, 0 skipped, 1 failed.\n");
  struct Want {
    std::string path;
    int32_t mode;
    int16_t midiBase;
    int32_t beats;
    float tempo;
  };
  for (const Want& w : {Want{bass, 22, 69, 4, 120.0f}, Want{groove, 20, 0, 8, 100.0f},
                        Want{pad, 22, 64, 4, 120.0f}}) {
    const Chunk c = ChunkOf(w.path);
    EXPECT_EQ(c.mode, w.mode) << w.path;
    EXPECT_EQ(c.midiBase, w.midiBase) << w.path;
    EXPECT_EQ(c.beats, w.beats) << w.path;
    EXPECT_EQ(c.tempo, w.tempo) << w.path;
  }
  EXPECT_EQ(testing_support::TempDir::Read(silence), silenceBefore);
}

TEST_F(AutoValues, FixedBeatsWithOwnRootsAndNoRootWhereNoneIsFound) {
  const std::string tone = Tone(), silence = Silence();
  const TagRun r = Tag({"--loop", "4", "--root", "auto", tone, silence});
  // Silence fails with automatic beats, but here the beats are given. A root that is not found is
  // no failure; the file is tagged without one.
  EXPECT_EQ(r.status, cli::kExitOk) << r.err;
  const Chunk t = ChunkOf(tone), s = ChunkOf(silence);
  EXPECT_EQ(t.mode, 22);
  EXPECT_EQ(t.midiBase, 64);  // E
  EXPECT_EQ(s.mode, 20);      // no root note
  EXPECT_EQ(s.beats, 4);
}

TEST_F(AutoValues, DiskBasedTracksGetTheirOwnTempoAndRoot) {
  const std::string bass = Bass(), silence = Silence();
  const std::string track = dir / "beat_n004.wav";
  // House pattern, in stereo: four bars at 126 BPM, with nothing in the file name to go by.
  synthetic::WriteWave(track, synthetic::DrumLoop(126, 4, 2, 22050, 7), 2);

  const TagRun r = Tag({"--disk-based", "--tempo", "auto", "--root", "auto", bass, track, silence});

  EXPECT_EQ(r.status, cli::kExitFailed);
  EXPECT_EQ(r.err, "quorvane-tag: " + silence +
                       ": no tempo found in its name or its sound; left untagged\n"
                       "Operation completed. 2 tagged, 0 finished, 0 skipped, 1 failed.\n");
  const Chunk b = ChunkOf(bass), t = ChunkOf(track);
  EXPECT_EQ(b.mode, 30);
  // The same note is 69 in a loop; a disk-based root lies an octave lower, 48 + 9 = 57.
  EXPECT_EQ(b.midiBase, 57);  // A, as a disk-based root
  EXPECT_EQ(b.tempo, 120.0f);
  EXPECT_EQ(t.mode, 28);  // no pitch heard: no root
  // This tempo is heard in the sound and may be slightly off, unlike the 120 read from the name
  // above.
  EXPECT_NEAR(t.tempo, 126.0, 0.5);
  EXPECT_EQ(ChunkOf(silence).mode, -1);
}

TEST_F(AutoValues, OwnRootWithAFixedTrackTempo) {
  const std::string bass = Bass();
  // The given tempo wins over the 120 in the file name, while the root is still found for the
  // file.
  const TagRun r = Tag({"--disk-based", "--tempo", "97.5", "--root", "auto", bass});
  EXPECT_EQ(r.status, cli::kExitOk) << r.err;
  const Chunk b = ChunkOf(bass);
  EXPECT_EQ(b.mode, 30);
  EXPECT_EQ(b.midiBase, 57);
  EXPECT_EQ(b.tempo, 97.5f);
}

// --analyze names a file that is no WAVE file as a tagging run does.
TEST_F(AutoValues, AnalyzeNamesAFileThatIsNoWaveAsTheTaggerDoes) {
  const std::string empty = dir.Write("empty.wav", {});
  for (const char* mode : {"--analyze", "--loop"}) {
    std::vector<std::string> args = {mode};
    if (std::string(mode) == "--loop") args.push_back("auto");
    args.push_back(empty);
    const TagRun r = Tag(args);
    EXPECT_EQ(r.status, cli::kExitFailed);
    EXPECT_EQ(r.err.rfind("quorvane-tag: " + empty + ": not a WAVE file: the file is empty\n", 0),
              0u)
        << mode << ": " << r.err;
  }
}

TEST_F(AutoValues, AudioThatCannotBeReadFailsTheFile) {
  const std::string bass = Bass();
  const std::string broken = dir.Write("broken.wav", {'n', 'o', 'p', 'e'});
  const TagRun r = Tag({"--loop", "auto", broken, bass});
  EXPECT_EQ(r.status, cli::kExitFailed);
  // In the tagger's own words for a file that is no WAVE file.
  EXPECT_EQ(r.err.rfind("quorvane-tag: " + broken + ": not a WAVE file\n", 0), 0u) << r.err;
  EXPECT_EQ(ChunkOf(bass).beats, 4);
}

// Audio the analysis reads but the tagger refuses: --analyze says so instead
// of promising a chunk, and changes nothing.
TEST_F(AutoValues, AnalyzeSaysWhatTheTaggerWillDo) {
  struct Case {
    const char* name;
    int format;
    uint32_t claimedData;  // 0: as written
    const char* words;
  };
  const Case cases[] = {
      {"Flac 120bpm.wav", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0,
       "loop chunk: none: the tagger leaves the file untagged: not a WAVE file"},
      {"Claims 120bpm.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0x7FFFFF00,
       "loop chunk: none: the tagger leaves the file untagged: a chunk claims more bytes"},
      {"Fine 120bpm.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0, "loop chunk: mode 22"},
  };
  for (const Case& c : cases) {
    const std::string path = dir / c.name;
    const synthetic::Audio audio = synthetic::HeldNote(57, 2.0, 1, 22050);
    SF_INFO info{};
    info.samplerate = audio.rate;
    info.channels = 1;
    info.format = c.format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << c.name;
    sf_writef_float(f, audio.samples.data(), static_cast<sf_count_t>(audio.samples.size()));
    sf_close(f);
    if (c.claimedData != 0) {
      auto bytes = testing_support::TempDir::Read(path);
      const std::string text(bytes.begin(), bytes.end());
      const auto data = text.find("data");
      ASSERT_NE(data, std::string::npos);
      for (int i = 0; i < 4; ++i)
        bytes[data + 4 + static_cast<std::size_t>(i)] =
            static_cast<uint8_t>(c.claimedData >> (8 * i));
      dir.Write(c.name, bytes);
    }
    const auto before = testing_support::TempDir::Read(path);
    const TagRun r = Tag({"--analyze", path});
    EXPECT_EQ(r.status, cli::kExitOk) << c.name << r.err;
    EXPECT_NE(r.out.find(c.words), std::string::npos) << c.name << "\n" << r.out;
    EXPECT_EQ(testing_support::TempDir::Read(path), before) << c.name;
  }
}

// Standard input that, when the first answer is read, lets `beforeAnswer`
// run (another program saving a file while a question waits), then types y.
class AnswerAfter final : public std::streambuf {
 public:
  explicit AnswerAfter(std::function<void()> beforeAnswer)
      : beforeAnswer_(std::move(beforeAnswer)) {}

 protected:
  int_type underflow() override {
    if (beforeAnswer_) {
      beforeAnswer_();
      beforeAnswer_ = nullptr;
      setg(answer_, answer_, answer_ + 2);
      return traits_type::to_int_type(answer_[0]);
    }
    return traits_type::eof();
  }

 private:
  std::function<void()> beforeAnswer_;
  char answer_[2] = {'y', '\n'};
};

// A file saved by another program after its analysis began is analysed
// again before it is tagged: the root heard in its old sound is not written.
TEST_F(AutoValues, AFileChangedSinceItsAnalysisIsAnalysedAgain) {
  const std::string first = Bass();
  ASSERT_EQ(::chmod(first.c_str(), 0444), 0);  // asked about: the run waits there
  const std::string tone = dir / "tone_n004.wav";
  synthetic::WriteWave(tone, synthetic::HeldNote(57, 1.6, 1, 22050));  // A
  AnswerAfter typed([&] { synthetic::WriteWave(tone, synthetic::HeldNote(64, 2.0, 1, 22050)); });
  std::istream in(&typed);
  std::string a0 = "quorvane-tag", a1 = "--loop", a2 = "4", a3 = "--root", a4 = "auto";
  std::string a5 = first, a6 = tone;
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), a6.data()};
  std::ostringstream out, err;
  const int status = cli::RunTagCommand(7, argv, in, out, err, true);
  EXPECT_EQ(status, cli::kExitOk) << err.str();
  EXPECT_EQ(ChunkOf(tone).midiBase, 64) << err.str();  // E, heard in what it holds now
  EXPECT_EQ(ChunkOf(tone).tempo, 120.0f);
}

// A file the tagger refuses is named for that when its sound gives no sure
// values either: not for the doubt, with a hint to write a guess that the
// tagger would refuse all the same.
TEST_F(AutoValues, AFileTheTaggerRefusesIsNamedForThat) {
  const std::string path = dir / "Flac.wav";
  const synthetic::Audio audio = synthetic::HeldNote(57, 2.0, 1, 22050);
  SF_INFO info{};
  info.samplerate = audio.rate;
  info.channels = 1;
  info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  sf_writef_float(f, audio.samples.data(), static_cast<sf_count_t>(audio.samples.size()));
  sf_close(f);
  const auto before = testing_support::TempDir::Read(path);
  for (const char* beats : {"auto", "4"}) {
    const TagRun r = Tag({"--loop", beats, "--root", "auto", path});
    EXPECT_EQ(r.status, cli::kExitFailed);
    EXPECT_EQ(r.err, "quorvane-tag: " + path +
                         ": not a WAVE file but a FLAC file\n"
                         "Operation completed. 0 tagged, 0 finished, 0 skipped, 1 failed.\n");
    EXPECT_EQ(testing_support::TempDir::Read(path), before);
  }
}

TEST_F(AutoValues, UsageErrors) {
  const std::string bass = Bass();
  const auto before = testing_support::TempDir::Read(bass);
  // An automatic root still needs --loop, or a tempo with --disk-based. The word must be exactly
  // "auto": other case or extra characters are refused. One-shot, --analyze and --show do not
  // accept automatic values.
  const std::vector<std::vector<std::string>> cases = {
      {"--root", "auto"},
      {"--disk-based", "--root", "auto"},
      {"--tempo", "auto"},
      {"--loop", "AUTO"},
      {"--loop", "Auto"},
      {"--loop", "automatic"},
      {"--root", "autos", "--loop", "4"},
      {"--disk-based", "--tempo", "auto2"},
      {"--one-shot", "--loop", "auto"},
      {"--analyze", "--loop", "auto"},
      {"--show", "--root", "auto", "--loop", "4"},
  };
  for (auto args : cases) {
    // The file itself is valid, so the refusal must come from the options.
    args.push_back(bass);
    const TagRun r = Tag(args);
    // Each row has at least two arguments, which the message relies on.
    EXPECT_EQ(r.status, cli::kExitUsage) << args[0] << ' ' << args[1];
    EXPECT_FALSE(r.err.empty());
  }
  // Checked once after the loop: a write by any of the rows would show here.
  EXPECT_EQ(testing_support::TempDir::Read(bass), before);
}

TEST_F(AutoValues, HelpNamesAuto) {
  const TagRun r = Tag({"--help"});
  EXPECT_EQ(r.status, cli::kExitOk);
  for (const char* text : {"or auto: each file's own", "Bass Am 128bpm.wav", "--analyze"}) {
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
  }
}

}  // namespace

// With --smpl, a sampler's unity note is the note heard with its octave: a
// sine at G#1, like an 808 sub, gets 32 where the acid root says G# (68, or
// 56 for a track). A named root the sound confirms keeps the octave heard
// (A2 is 45); one given by hand has no octave: the acid root's note; no
// root, 60. Read back with libsndfile's instrument API.
TEST_F(AutoValues, TheSamplerUnityNoteIsTheNoteHeardWithItsOctave) {
  struct Case {
    const char* name;
    double hertz;
    std::vector<std::string> args;
    int midiBase;  // the acid root
    int unityNote;
  };
  const Case cases[] = {
      {"sub_n010.wav", 51.91, {"--loop", "4", "--root", "auto"}, 68, 32},
      {"sub_n011.wav", 51.91, {"--disk-based", "--tempo", "120", "--root", "auto"}, 56, 32},
      {"pad Am.wav", 110.0, {"--loop", "4", "--root", "auto"}, 69, 45},
      {"sub_n012.wav", 51.91, {"--loop", "4", "--root", "E"}, 64, 64},
      {"sub_n013.wav", 51.91, {"--loop", "4"}, 0, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / c.name;
    // -R: the same dither on every run, so the sound analysed never changes.
    const std::string render = "sox -R -n -r 44100 -c 1 -b 16 '" + path + "' synth 2 sine " +
                               std::to_string(c.hertz) + " fade 0 2 0.3";
    ASSERT_EQ(std::system(render.c_str()), 0);
    auto args = c.args;
    args.insert(args.end(), {"--yes", "--smpl", path});
    const TagRun r = Tag(args);
    ASSERT_EQ(r.status, cli::kExitOk) << r.err;
    EXPECT_EQ(ChunkOf(path).midiBase, c.midiBase);
    const auto instrument = testing_support::SndfileInstrument(path);
    ASSERT_TRUE(instrument);
    EXPECT_EQ(instrument->basenote, c.unityNote);
    EXPECT_EQ(instrument->loop_count, 1);
  }
}

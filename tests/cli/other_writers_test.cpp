// SPDX-License-Identifier: GPL-3.0-or-later
// Loops as sox, ffmpeg and libsndfile write them, made at test time: the
// tempo written must follow from the frames libsndfile counts, the audio must
// stay as it was, and libsndfile and ffmpeg must still read every tagged file.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "analysis/Analyze.h"
#include "analysis/PerFileValues.h"
#include "engine/AcidMode.h"
#include "engine/WaveFile.h"
#include "engine/acidize.h"
#include "platform/ByteOrder.h"
#include "support/Installed.h"
#include "support/RecordingPrompter.h"
#include "support/TempDir.h"
#include "support/WaveFixtures.h"

namespace {

using testing_support::Installed;

using fixtures::Bytes;

struct WriterCase {
  const char* name;
  const char* tool;  // the program that must be installed
  // The command that writes OUT (a 3-second sine); IN is a 16-bit stereo
  // file written by sox first, for converters.
  const char* command;
  // Chunks wrapped around the writer's own: JUNK before, odd-sized and
  // LIST/INFO chunks after the audio.
  bool rewrap = false;
};

int Shell(const std::string& command) {
  return std::system(command.c_str());
}

// `command` with IN and OUT replaced by the quoted paths, in one pass: a
// temporary folder's random name may itself hold "IN" or "OUT".
std::string WithPaths(const std::string& command, const std::string& in, const std::string& out) {
  std::string filled;
  for (std::size_t at = 0; at < command.size();) {
    if (command.compare(at, 3, "OUT") == 0) {
      filled += "'" + out + "'";
      at += 3;
    } else if (command.compare(at, 2, "IN") == 0) {
      filled += "'" + in + "'";
      at += 2;
    } else {
      filled += command[at++];
    }
  }
  return filled;
}

// Frames, rate and every sample, as libsndfile reads them.
struct Heard {
  bool opened = false;
  sf_count_t frames = 0;
  int rate = 0;
  int channels = 0;
  std::vector<double> samples;
};

Heard Hear(const std::string& path) {
  Heard h;
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return h;
  h.opened = true;
  h.frames = info.frames;
  h.rate = info.samplerate;
  h.channels = info.channels;
  h.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_double(f, h.samples.data(), info.frames);
  sf_close(f);
  return h;
}

// The writer's chunks again, with a JUNK chunk before them and an odd-sized
// chunk, a LIST/INFO chunk and another odd one after them.
Bytes Rewrap(const Bytes& file) {
  Bytes out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  auto chunk = [&](const char* id, const Bytes& body) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
    fixtures::PutLe(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2) out.push_back(0);
  };
  chunk("JUNK", Bytes(28, 0));
  engine::MemoryBytes bytes(file);
  const engine::WaveIndex index(bytes);
  for (const auto& c : index.Chunks()) {
    const auto body = index.Body(c);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(c.id >> (8 * i)));
    fixtures::PutLe(out, c.size);
    out.insert(out.end(), body.begin(), body.end());
    if (c.size % 2) out.push_back(0);
  }
  chunk("note", Bytes{1, 2, 3, 4, 5});
  chunk("LIST",
        Bytes{'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 5, 0, 0, 0, 'l', 'o', 'o', 'p', 0, 0});
  chunk("odd ", Bytes{7});
  platform::StoreLe32(&out[4], static_cast<uint32_t>(out.size() - 8));
  return out;
}

class OtherWriters : public ::testing::TestWithParam<WriterCase> {};

TEST_P(OtherWriters, GetTheTempoOfTheirLengthAndKeepTheirAudio) {
  const auto& c = GetParam();
  for (const char* tool : {"sox", "ffmpeg", c.tool}) {
    if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  testing_support::TempDir dir;
  const std::string in = dir / "in.wav";
  const std::string out = dir / "out.wav";
  ASSERT_EQ(Shell("sox -n -r 44100 -c 2 -b 16 '" + in + "' synth 3 sine 440"), 0);
  ASSERT_EQ(Shell(WithPaths(c.command, in, out)), 0) << c.command;
  if (c.rewrap) dir.Write("out.wav", Rewrap(testing_support::TempDir::Read(out)));

  const Heard before = Hear(out);
  ASSERT_TRUE(before.opened) << "libsndfile cannot read the file as written";
  ASSERT_GT(before.frames, 0);
  const auto original = testing_support::TempDir::Read(out);
  engine::MemoryBytes originalBytes(original);
  const engine::WaveIndex index(originalBytes);
  ASSERT_TRUE(index.IsWave());
  const engine::Chunk* fmt = index.Find("fmt ");
  const engine::Chunk* data = index.Find("data");
  ASSERT_TRUE(fmt && data);
  EXPECT_EQ(index.Frames(), static_cast<uint64_t>(before.frames));

  constexpr int32_t kBeats = 4;
  const float expected =
      static_cast<float>(kBeats * 60.0 / (static_cast<double>(before.frames) / before.rate));
  EXPECT_EQ(static_cast<float>(analysis::WrittenLoopTempo(out, kBeats)), expected);

  engine::clsAcidSettings s;
  s.SetMode(engine::kModeLoop);
  s.SetLoopBeats(kBeats);
  auto log = std::make_shared<testing_support::UiLog>();
  testing_support::RecordingPrompter prompter(log);
  int32_t ro = 0, rt = 0;
  const auto outcome = engine::AcidizeFile(out, s, ro, rt, prompter);
  ASSERT_TRUE(outcome.Tagged()) << outcome.reason;
  EXPECT_FALSE(outcome.Warned()) << outcome.reason;
  const auto acid = engine::ReadAcidChunk(out);
  ASSERT_TRUE(acid);
  EXPECT_EQ(acid->settings.Tempo(), expected);

  // Every byte before the tag is as it was but the form's size field.
  auto after = testing_support::TempDir::Read(out);
  ASSERT_EQ(after.size(), original.size() + 32);
  EXPECT_TRUE(std::equal(original.begin() + 8, original.end(), after.begin() + 8));
  const Heard heard = Hear(out);
  ASSERT_TRUE(heard.opened) << "libsndfile cannot read the tagged file";
  EXPECT_EQ(heard.frames, before.frames);
  EXPECT_EQ(heard.samples, before.samples);
  EXPECT_EQ(Shell("ffmpeg -nostdin -v error -i '" + out + "' -f null - </dev/null"), 0)
      << "ffmpeg cannot read the tagged file";

  // What the tempo was before this reader: a format chunk of exactly 16
  // bytes before the data chunk, or 120.
  const bool oldRule = fmt->size == 16 && fmt->offset < data->offset;
  std::cout << "| " << c.name << " | fmt " << fmt->size << " bytes, tag "
            << platform::LoadLe16(index.Body(*fmt, 2).data()) << " | " << before.frames
            << " frames at " << before.rate << " Hz, " << before.channels << " ch | "
            << (oldRule ? expected : 120.0f) << " | " << acid->settings.Tempo() << " |\n";
}

INSTANTIATE_TEST_SUITE_P(
    Table, OtherWriters,
    ::testing::Values(
        WriterCase{"SoxPcm16Stereo44k", "sox", "sox -n -r 44100 -c 2 -b 16 OUT synth 3 sine 440"},
        WriterCase{"SoxPcm24Stereo48k", "sox", "sox -n -r 48000 -c 2 -b 24 OUT synth 3 sine 440"},
        WriterCase{"SoxPcm32Mono96k", "sox", "sox -n -r 96000 -c 1 -b 32 OUT synth 3 sine 440"},
        WriterCase{"SoxFloat32Stereo48k", "sox",
                   "sox -n -r 48000 -c 2 -b 32 -e floating-point OUT synth 3 sine 440"},
        WriterCase{"SoxPcm8Mono44k", "sox",
                   "sox -n -r 44100 -c 1 -b 8 -e unsigned OUT synth 3 sine 440"},
        WriterCase{"SoxPcm16SixChannels48k", "sox",
                   "sox -n -r 48000 -c 6 -b 16 OUT synth 3 sine 440"},
        WriterCase{"SoxPcm24Rewrapped", "sox", "sox -n -r 48000 -c 2 -b 24 OUT synth 3 sine 440",
                   true},
        WriterCase{"FfmpegPcm16Stereo44k", "ffmpeg",
                   "ffmpeg -nostdin -v error -y -i IN -c:a pcm_s16le OUT"},
        WriterCase{"FfmpegPcm24Stereo48k", "ffmpeg",
                   "ffmpeg -nostdin -v error -y -i IN -ar 48000 -c:a pcm_s24le OUT"},
        WriterCase{"FfmpegFloat32Stereo96k", "ffmpeg",
                   "ffmpeg -nostdin -v error -y -i IN -ar 96000 -c:a pcm_f32le OUT"},
        WriterCase{"FfmpegPcm32SixChannels", "ffmpeg",
                   "ffmpeg -nostdin -v error -y -i IN -ac 6 -c:a pcm_s32le OUT"},
        WriterCase{"FfmpegPcm16WithBext", "ffmpeg",
                   "ffmpeg -nostdin -v error -y -i IN -c:a pcm_s16le -write_bext 1 OUT"},
        WriterCase{"FfmpegPcm8Mono", "ffmpeg",
                   "ffmpeg -nostdin -v error -y -i IN -ac 1 -c:a pcm_u8 OUT"},
        WriterCase{"SndfilePcm16", "sndfile-convert", "sndfile-convert -pcm16 IN OUT"},
        WriterCase{"SndfilePcm24", "sndfile-convert", "sndfile-convert -pcm24 IN OUT"},
        WriterCase{"SndfilePcm32", "sndfile-convert", "sndfile-convert -pcm32 IN OUT"},
        WriterCase{"SndfileFloat32", "sndfile-convert", "sndfile-convert -float32 IN OUT"},
        WriterCase{"SndfilePcmU8", "sndfile-convert", "sndfile-convert -pcmu8 IN OUT"},
        WriterCase{"SndfileFloat32Rewrapped", "sndfile-convert", "sndfile-convert -float32 IN OUT",
                   true}),
    [](const auto& test) { return std::string(test.param.name); });

// Formats whose length cannot be known from the headers keep the fallback,
// and say so; their sound is heard all the same (GSM 6.10 cannot seek).
TEST(OtherWritersFallback, CompressedFormatsGet120AndAWarning) {
  for (const char* tool : {"sox", "sndfile-convert"}) {
    if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  testing_support::TempDir dir;
  const std::string in = dir / "in.wav";
  ASSERT_EQ(Shell("sox -n -r 44100 -c 1 -b 16 '" + in + "' synth 3 sine 440"), 0);
  for (const char* option : {"-ima-adpcm", "-ms-adpcm", "-gsm610"}) {
    const std::string out = dir / (std::string(option + 1) + ".wav");
    ASSERT_EQ(Shell("sndfile-convert " + std::string(option) + " '" + in + "' '" + out + "'"), 0)
        << option;
    const analysis::FileAnalysis heard =
        analysis::AnalyzeFile(out, {.beats = false, .root = true, .tempo = false});
    EXPECT_EQ(heard.root.value, std::optional<int>(9)) << option;  // the A of 440 Hz
    engine::clsAcidSettings s;
    s.SetMode(engine::kModeLoop);
    auto log = std::make_shared<testing_support::UiLog>();
    testing_support::RecordingPrompter prompter(log);
    int32_t ro = 0, rt = 0;
    const auto outcome = engine::AcidizeFile(out, s, ro, rt, prompter);
    EXPECT_TRUE(outcome.Warned()) << option << ": " << outcome.reason;
    EXPECT_EQ(s.Tempo(), 120.0f) << option;
    EXPECT_TRUE(Hear(out).opened) << option;
  }
}

}  // namespace

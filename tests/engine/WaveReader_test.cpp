// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/WaveReader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/FaultyFileIo.h"
#include "support/TempDir.h"
#include "support/WaveFixtures.h"

namespace {

using engine::ChunkId;
using engine::MemoryBytes;
using engine::WaveFormat;
using engine::WaveIndex;
using fixtures::Bytes;
using fixtures::FormatBody;
using fixtures::Wave;

// --- the format decoder ------------------------------------------------------

struct FormatCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  Bytes body;
  // When false, the fields below are not compared: the test returns before it reaches them.
  bool decoded;
  WaveFormat::Kind kind;
  // Whether the number of frames can be worked out from the size of the data chunk. It is false
  // for the compressed formats in chunks longer than 16 bytes.
  bool lengthKnown;
};

class DecodeFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DecodeFormat, ReadsTheFieldsAndTellsWhetherTheLengthIsKnown) {
  const auto& c = GetParam();
  const auto f = engine::DecodeFormat(c.body.data(), c.body.size());
  // A mismatch ends the test here. After this line an empty result means the row expected a
  // refusal, and there is nothing more to look at.
  ASSERT_EQ(f.has_value(), c.decoded);
  if (!f) return;
  EXPECT_EQ(f->kind, c.kind);
  EXPECT_EQ(f->lengthKnown, c.lengthKnown);
  // Each decoded row is built with 2 channels, 48000 Hz and 24 bits, so these are constants here
  // and not columns of the table. A new row must use the same values.
  EXPECT_EQ(f->channels, 2);
  EXPECT_EQ(f->sampleRate, 48000u);
  EXPECT_EQ(f->bitsPerSample, 24);
}

using K = WaveFormat::Kind;
// FormatBody takes the tag, channels, rate, bits, then the body size and the sub-format. With tag
// 0xFFFE the kind comes from the sub-format, which needs a body of 40 bytes: at 18 bytes the kind
// is Other and the length unknown. Tag 2 shows the effect of size alone: its length is known at 16
// bytes and unknown at 18. Bodies longer than 40 bytes are still read, and 14 bytes are refused.
INSTANTIATE_TEST_SUITE_P(
    Table, DecodeFormat,
    ::testing::Values(
        FormatCase{"Pcm16Bytes", FormatBody(1, 2, 48000, 24), true, K::Pcm, true},
        // A 16-byte chunk is read whatever its tag says.
        FormatCase{"Adpcm16Bytes", FormatBody(2, 2, 48000, 24), true, K::Other, true},
        FormatCase{"Pcm18Bytes", FormatBody(1, 2, 48000, 24, 18), true, K::Pcm, true},
        FormatCase{"Float18Bytes", FormatBody(3, 2, 48000, 24, 18), true, K::Float, true},
        FormatCase{"Adpcm18Bytes", FormatBody(2, 2, 48000, 24, 18), true, K::Other, false},
        FormatCase{"Mp3Of30Bytes", FormatBody(0x55, 2, 48000, 24, 30), true, K::Other, false},
        FormatCase{"ExtensiblePcm", FormatBody(0xFFFE, 2, 48000, 24, 40, 1), true, K::Pcm, true},
        FormatCase{"ExtensibleFloat", FormatBody(0xFFFE, 2, 48000, 24, 40, 3), true, K::Float,
                   true},
        FormatCase{"ExtensibleAdpcm", FormatBody(0xFFFE, 2, 48000, 24, 40, 2), true, K::Other,
                   false},
        // An extensible format too short to hold its sub-format.
        FormatCase{"Extensible18Bytes", FormatBody(0xFFFE, 2, 48000, 24, 18), true, K::Other,
                   false},
        FormatCase{"PcmLargerThan40", FormatBody(1, 2, 48000, 24, 50), true, K::Pcm, true},
        FormatCase{"ExtensibleLargerThan40", FormatBody(0xFFFE, 2, 48000, 24, 52, 3), true,
                   K::Float, true},
        FormatCase{"Only14Bytes", FormatBody(1, 2, 48000, 24, 14), false, K::Other, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DecodeFormatGuid, ASubFormatOutsideTheStandardFamilyIsNotKnown) {
  auto body = FormatBody(0xFFFE, 2, 48000, 24, 40, 1);
  // The GUID fills bytes 24 to 39. The XOR changes the last byte whatever it held, while the
  // sub-format code at its start still says PCM. The code alone must therefore not be enough to
  // make the length known.
  body[39] ^= 0xFF;  // last byte of the GUID
  const auto f = engine::DecodeFormat(body.data(), body.size());
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->lengthKnown);
}

// --- frames and tempo from a whole file ---------------------------------------

struct LengthCase {
  const char* name;
  Bytes file;
  // Empty when the chunks give no length, which is not the same as a length of 0 frames.
  std::optional<uint64_t> frames;
  int32_t beats;
  // Empty both when the frames are unknown and when there are 0 of them.
  std::optional<double> tempo;
};

class Length : public ::testing::TestWithParam<LengthCase> {};

TEST_P(Length, FramesAndTempoComeFromTheFormatAndDataChunks) {
  const auto& c = GetParam();
  MemoryBytes bytes(c.file);
  WaveIndex index(bytes);
  ASSERT_TRUE(index.IsWave());
  EXPECT_EQ(index.Frames(), c.frames);
  std::optional<double> tempo;
  if (const auto frames = index.Frames()) {
    // Format() is dereferenced only once the frames are known, and those need a format chunk: the
    // "NoFormat" row has no frames.
    tempo = engine::TempoFromFrames(c.beats, index.Format()->sampleRate, *frames);
  }
  // Compared without a tolerance, so the tempo must be the very double the table's literal gives.
  EXPECT_EQ(tempo, c.tempo);
}

// Three seconds of audio at 48 kHz: 144,000 frames.
constexpr uint32_t kFrames3s = 144000;

// Frames are data bytes over bytes per frame, and tempo is beats * 60 * rate / frames. In the
// first row 705600 / 4 = 176400 frames, 4 seconds at 44100 Hz, so 8 beats make 120. Halves round
// to the even number: 1, 3 and 5 bytes of 16-bit mono are 0.5, 1.5 and 2.5 frames and give 0, 2
// and 2. Two frames and 4 beats make 240 * 44100 / 2 = 5292000. The 12-bit row has no frames,
// since its samples do not fill whole bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, Length,
    ::testing::Values(
        LengthCase{"Stereo16At44100", Wave().Fmt(2, 44100, 16).Data(705600).Get(), 176400, 8,
                   120.0},
        LengthCase{"Gives423_36", Wave().Fmt(2, 44100, 16).Data(100000).Get(), 25000, 4, 423.36},
        LengthCase{"Pcm24In18Bytes", Wave().Format(1, 2, 48000, 24, 18).Data(kFrames3s * 6).Get(),
                   kFrames3s, 4, 80.0},
        LengthCase{"ExtensiblePcm24",
                   Wave().Format(0xFFFE, 2, 48000, 24, 40, 1).Data(kFrames3s * 6).Get(), kFrames3s,
                   4, 80.0},
        LengthCase{"ExtensibleFloat32",
                   Wave().Format(0xFFFE, 1, 48000, 32, 40, 3).Data(kFrames3s * 4).Get(), kFrames3s,
                   4, 80.0},
        LengthCase{"SixChannelPcm16", Wave().Format(1, 6, 48000, 16, 18).Data(kFrames3s * 12).Get(),
                   kFrames3s, 4, 80.0},
        LengthCase{"EightBitMono", Wave().Format(1, 1, 48000, 8, 16).Data(kFrames3s).Get(),
                   kFrames3s, 4, 80.0},
        LengthCase{"DataBeforeFormat", Wave().Data(kFrames3s * 4).Format(3, 1, 48000, 32, 18).Get(),
                   kFrames3s, 4, 80.0},
        LengthCase{"ListAndJunkAround",
                   Wave()
                       .Chunk("JUNK", Bytes(28))
                       .Format(1, 2, 48000, 16, 16)
                       .Chunk("LIST", {'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 3, 0, 0, 0, 'a', 'b',
                                       'c', 0})
                       .Data(kFrames3s * 4)
                       .Chunk("bext", Bytes(601))
                       .Get(),
                   kFrames3s, 4, 80.0},
        LengthCase{"HalfFrameRoundsToZero", Wave().Fmt(1, 44100, 16).Data(1).Get(), 0, 4, {}},
        LengthCase{"OneAndAHalfRoundsUp", Wave().Fmt(1, 44100, 16).Data(3).Get(), 2, 4, 5292000.0},
        LengthCase{"TwoAndAHalfRoundsDown", Wave().Fmt(1, 44100, 16).Data(5).Get(), 2, 4,
                   5292000.0},
        LengthCase{"TenThousandBeatsAt48000", Wave().Fmt(2, 48000, 16).Data(192000).Get(), 48000,
                   10000, 600000.0},
        LengthCase{"BitsNotWholeBytes", Wave().Fmt(1, 44100, 12).Data(1000).Get(), {}, 4, {}},
        LengthCase{"NoChannels", Wave().Fmt(0, 44100, 16).Data(1000).Get(), {}, 4, {}},
        LengthCase{"NoData", Wave().Fmt(2, 44100, 16).Get(), {}, 4, {}},
        LengthCase{"NoFormat", Wave().Data(1000).Get(), {}, 4, {}},
        LengthCase{"AdpcmOf20Bytes", Wave().Format(2, 2, 44100, 4, 20).Data(1000).Get(), {}, 4, {}},
        // A 16-byte chunk keeps its old reading, tag or not.
        LengthCase{"AdpcmOf16Bytes", Wave().Format(2, 1, 48000, 8, 16).Data(kFrames3s).Get(),
                   kFrames3s, 4, 80.0},
        LengthCase{"FormatCutShortByTheFileEnd",
                   Wave().Data(4).Chunk("fmt ", Bytes(10, 1), 40).Get(),
                   {},
                   4,
                   {}}),
    [](const auto& test) { return std::string(test.param.name); });

// --- the chunk index ---------------------------------------------------------

TEST(WaveIndex, ListsEveryChunkWithItsOffsetSizeAndPad) {
  const Bytes file = Wave()
                         .Fmt(2, 44100, 16)
                         .Chunk("LIST", {'I', 'N', 'F', 'O', 'x'})  // odd: a pad byte follows
                         .Data(100)
                         .Chunk("acid", Bytes(24))
                         .Chunk("LIST", {'a', 'd', 't', 'l'})
                         .Get();
  MemoryBytes bytes(file);
  WaveIndex index(bytes);
  ASSERT_TRUE(index.IsWave());
  EXPECT_EQ(index.FormOffset(), 0u);
  // The form size leaves out the RIFF id and the size field itself, 8 bytes together.
  EXPECT_EQ(index.FormSize(), file.size() - 8);
  EXPECT_EQ(index.FormEnd(), file.size());
  EXPECT_EQ(index.WalkEnd(), file.size());
  EXPECT_TRUE(index.Complete());
  const auto& chunks = index.Chunks();
  ASSERT_EQ(chunks.size(), 5u);
  struct Want {
    const char* id;
    uint64_t offset;
    uint32_t size;
  };
  // Each offset is the one before plus 8 header bytes, the body and any pad: 12 + 8 + 16 = 36, 36
  // + 8 + 5 + 1 = 50, 50 + 8 + 100 = 158, 158 + 8 + 24 = 190.
  const Want want[] = {
      {"fmt ", 12, 16}, {"LIST", 36, 5}, {"data", 50, 100}, {"acid", 158, 24}, {"LIST", 190, 4}};
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    SCOPED_TRACE(want[i].id);
    EXPECT_EQ(chunks[i].id, ChunkId(want[i].id));
    EXPECT_EQ(chunks[i].offset, want[i].offset);
    EXPECT_EQ(chunks[i].BodyOffset(), want[i].offset + 8);
    // The size is the one in the header, so the odd list says 5 and leaves out its pad byte.
    EXPECT_EQ(chunks[i].size, want[i].size);
    EXPECT_FALSE(chunks[i].cutShort);
  }
  EXPECT_EQ(chunks[1].listType, ChunkId("INFO"));
  EXPECT_EQ(chunks[1].End(), 50u);  // the pad byte counted
  EXPECT_EQ(chunks[4].listType, ChunkId("adtl"));
  // Find points at the index's own entry and makes no copy, so the addresses are compared; an
  // absent id gives null.
  EXPECT_EQ(index.Find("acid"), &chunks[3]);
  EXPECT_EQ(index.Find("smpl"), nullptr);
  const auto lists = index.FindAll("LIST");
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0]->offset, 36u);
  EXPECT_EQ(lists[1]->offset, 190u);
  EXPECT_EQ(index.Body(chunks[1]), (Bytes{'I', 'N', 'F', 'O', 'x'}));
  // The second argument caps how much of the body is returned.
  EXPECT_EQ(index.Body(chunks[1], 4), (Bytes{'I', 'N', 'F', 'O'}));
  EXPECT_EQ(index.DataSize(), 100u);
}

TEST(WaveIndex, TellsAChunkCutShortAndAMissingPadByte) {
  // The data chunk claims 100 bytes; the file holds 10 of them.
  {
    // The last argument is the size written to the header, in place of the body's real 10 bytes.
    MemoryBytes bytes(Wave().Fmt(1, 8000, 8).Chunk("data", Bytes(10), 100).Get());
    WaveIndex index(bytes);
    ASSERT_NE(index.Find("data"), nullptr);
    EXPECT_TRUE(index.Find("data")->cutShort);
    EXPECT_EQ(index.Body(*index.Find("data")).size(), 10u);
    // The walk goes by the claimed size: the data chunk starts at 36, so it ends at 36 + 8 + 100 =
    // 144, far past the 54 bytes of the file. Body, in contrast, returns only what is there.
    EXPECT_EQ(index.WalkEnd(), index.Find("data")->End());
    EXPECT_GT(index.WalkEnd(), index.FileLength());
  }
  // An odd last chunk without its pad byte: the body is whole, the walk
  // ends one byte past the file.
  {
    // Empty braces keep the body's own size in the header, and false leaves the pad byte out. The
    // file ends at 36 + 8 + 7 = 51 and the walk at 52.
    MemoryBytes bytes(Wave().Fmt(1, 8000, 8).Chunk("data", Bytes(7), {}, false).Get());
    WaveIndex index(bytes);
    ASSERT_NE(index.Last(), nullptr);
    EXPECT_FALSE(index.Last()->cutShort);
    EXPECT_EQ(index.Last()->size, 7u);
    EXPECT_EQ(index.WalkEnd(), index.FileLength() + 1);
  }
}

TEST(WaveIndex, FindsTheFormAfterOtherTopLevelChunksAndStopsAtItsEnd) {
  // Three bytes of body and one of padding after the 8-byte header put the form at offset 12. A
  // search that forgot the pad byte would look for it at 11.
  Bytes file = {'J', 'U', 'N', 'K', 3, 0, 0, 0, 1, 2, 3, 0};
  const Bytes wave = Wave().Fmt(1, 8000, 8).Data(4).Get();
  file.insert(file.end(), wave.begin(), wave.end());
  // Bytes after the form are not the form's.
  const Bytes tail = {'a', 'c', 'i', 'd', 24, 0, 0, 0, 9, 9};
  // The tail looks like the start of an acid chunk, so a walk that went past the form's end would
  // make Find("acid") succeed.
  file.insert(file.end(), tail.begin(), tail.end());
  MemoryBytes bytes(file);
  WaveIndex index(bytes);
  ASSERT_TRUE(index.IsWave());
  EXPECT_EQ(index.FormOffset(), 12u);
  EXPECT_EQ(index.FormEnd(), 12u + wave.size());
  EXPECT_EQ(index.WalkEnd(), index.FormEnd());
  EXPECT_EQ(index.Find("acid"), nullptr);
  // Asking for 100 bytes gives the 10 that are left: a read past the end is shortened and does not
  // fail.
  EXPECT_EQ(index.Bytes(index.WalkEnd(), 100), tail);
}

TEST(WaveIndex, NotAWaveFile) {
  // In order: an empty file, a RIFF header that ends before its form type, a complete form of
  // another type, and bytes that do not start with RIFF at all.
  const std::vector<Bytes> files = {
      {},
      {'R', 'I', 'F', 'F', 4, 0, 0, 0},
      Wave("AVI ").Chunk("LIST", Bytes(8)).Get(),
      {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0, 0xFF, 0xFB, 0x90, 0x64},
  };
  for (const auto& f : files) {
    MemoryBytes bytes(f);
    EXPECT_FALSE(WaveIndex(bytes).IsWave());
  }
}

// --- reads from a file --------------------------------------------------------

class CountingIo final : public platform::FileIo {
 public:
  int Open(const char* path, int flags) override {
    return platform::SystemFileIo().Open(path, flags);
  }
  int Fstat(int fd, struct stat* st) override { return platform::SystemFileIo().Fstat(fd, st); }
  // Counts the calls and keeps the largest size asked for, not the size returned, then passes the
  // call on to the real file.
  ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset) override {
    ++preads;
    largest = std::max(largest, count);
    return platform::SystemFileIo().Pread(fd, buffer, count, offset);
  }
  // Indexing only reads, so the writing calls fail outright and the syncing ones do nothing.
  ssize_t Pwrite(int, const void*, std::size_t, off_t) override { return -1; }
  int Fdatasync(int) override { return 0; }
  int Syncfs(int) override { return 0; }
  int Ftruncate(int, off_t) override { return -1; }
  int Close(int fd) override { return platform::SystemFileIo().Close(fd); }
  int preads = 0;
  std::size_t largest = 0;
};

// Owns the descriptor for the length of a test. The tests declare it before the FileBytes that
// reads through it, so it is closed after that object is gone.
struct OpenFile {
  explicit OpenFile(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~OpenFile() { ::close(fd); }
  int fd;
};

TEST(FileBytes, AnOrdinaryFileIsIndexedWithOneReadAndTheAudioIsNotRead) {
  testing_support::TempDir dir;
  // The header claims ten million bytes of audio while the body is empty, so only the first 44
  // bytes have to be built in memory.
  const auto head = Wave().Fmt(2, 44100, 16).Chunk("data", {}, 10'000'000).Get();
  const auto path = dir.Write("a.wav", head);
  // Growing the file fills the claimed audio with zeros, so the data chunk is whole and ends
  // exactly at the end of the file.
  std::filesystem::resize_file(path, head.size() + 10'000'000);
  OpenFile file(path);
  CountingIo io;
  engine::FileBytes bytes(io, file.fd, head.size() + 10'000'000);
  WaveIndex index(bytes);
  ASSERT_TRUE(index.IsWave());
  EXPECT_EQ(index.Frames(), 2'500'000u);
  // The end of the data chunk follows from its header and is also the end of the form, so nothing
  // is left to fetch after the first block.
  EXPECT_EQ(io.preads, 1);
  EXPECT_LE(io.largest, engine::FileBytes::kFirstBlock);
}

TEST(FileBytes, ChunksAfterTheAudioCostOneMoreRead) {
  testing_support::TempDir dir;
  Bytes head = Wave().Fmt(2, 44100, 16).Chunk("data", {}, 1'000'000).Get();
  // Built as a form of its own to get the chunk headers right; its first 12 bytes, the RIFF
  // header, are left out when it is appended.
  const Bytes tail = Wave().Chunk("LIST", Bytes(300)).Chunk("acid", Bytes(24)).Get();
  const auto length = head.size() + 1'000'000 + tail.size() - 12;
  // The form size at offset 4 has to cover the chunks appended below, because the walk stops at
  // the form's end. The length is 44 + 1000000 + 340 = 1000384, so 1000376 is stored.
  platform::StoreLe32(&head[4], static_cast<uint32_t>(length - 8));
  const auto path = dir.Write("a.wav", head);
  std::filesystem::resize_file(path, head.size() + 1'000'000);
  {
    // The inner scope closes the stream, which writes out its buffer before the file is opened for
    // reading.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(tail.data()) + 12,
              static_cast<std::streamsize>(tail.size() - 12));
  }
  OpenFile file(path);
  CountingIo io;
  engine::FileBytes bytes(io, file.fd, length);
  WaveIndex index(bytes);
  ASSERT_NE(index.Find("acid"), nullptr);
  EXPECT_EQ(index.Body(*index.Find("acid")), Bytes(24));
  EXPECT_EQ(index.WalkEnd(), length);
  // One read for the start and one for the chunks after the audio. The count is taken after Body,
  // so the acid bytes must come from a block that was already read.
  EXPECT_EQ(io.preads, 2);
}

TEST(FileBytes, AFormOfCountlessEmptyChunksIsWalkedInFewReadsAndBoundedMemory) {
  testing_support::TempDir dir;
  // 2 MiB of empty chunks, then the format and data chunks.
  constexpr std::size_t kEmpty = 2 * 1024 * 1024 / 8;
  Wave wave;
  // An empty chunk is only its 8-byte header, so 262144 of them make up the 2 MiB.
  for (std::size_t i = 0; i < kEmpty; ++i) wave.Chunk("JUNK", {});
  const auto file = wave.Fmt(1, 48000, 16).Data(96000).Get();
  const auto path = dir.Write("a.wav", file);
  OpenFile open(path);
  CountingIo io;
  engine::FileBytes bytes(io, open.fd, file.size());
  WaveIndex index(bytes);
  // Complete() is false because the list of chunks stops growing near its limit. The walk itself
  // goes on to the end, or the format and data chunks behind the empty ones would not be found.
  EXPECT_FALSE(index.Complete());
  EXPECT_LE(index.Chunks().size(), WaveIndex::kListedChunks + 3);
  EXPECT_EQ(index.Frames(), 48000u);
  EXPECT_EQ(index.WalkEnd(), file.size());
  // 2 MiB in blocks of 65536 bytes is 32 reads, and 16 more are allowed for the rest. One read per
  // header would take over 262144.
  EXPECT_LT(io.preads, 2 * 1024 * 1024 / 65536 + 16);
}

TEST(FileBytes, AReadErrorIsThrownNotTakenForTheEndOfTheFile) {
  testing_support::TempDir dir;
  const auto file = fixtures::Plain1044();
  const auto path = dir.Write("a.wav", file);
  OpenFile open(path);
  // Calls are counted from 1, so the very first read fails.
  testing_support::FaultyFileIo io({testing_support::Call::Pread, 1});
  engine::FileBytes bytes(io, open.fd, file.size());
  try {
    // The constructor already walks the file, so the error comes out of it and no other call is
    // needed.
    WaveIndex index(bytes);
    FAIL() << "no error";
  } catch (const engine::ReadError& e) {
    // The error number of the failed call has to survive in the exception, which is why it is
    // caught here and not merely expected.
    EXPECT_EQ(e.Errno(), EIO);
  }
}

}  // namespace

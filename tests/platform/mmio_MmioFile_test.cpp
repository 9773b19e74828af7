// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mmio/MmioFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/FaultyFileIo.h"
#include "support/TempDir.h"
#include "support/WaveFixtures.h"

namespace {

using platform::ChunkInfo;
using platform::MmioFile;
using platform::StringToFOURCC;
using Bytes = std::vector<uint8_t>;

// Drives MmioFile over small files built byte by byte: descent into RIFF chunks, ascent out of
// them, collected writes and failing system calls. The fixture puts an image into a temporary
// folder and opens it, and a FaultyFileIo passed along counts calls and makes a chosen one fail.
// Descend fills a ChunkInfo that Ascend then uses to step past the chunk, so a walk pairs the two
// on the same object. What reached the disk is read back from the path after Close.
Bytes Le32(uint32_t v) {
  Bytes b;
  fixtures::PutLe(b, v);
  return b;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Bytes Id(const char* s) {
  return Bytes(s, s + 4);
}

class Mmio : public ::testing::Test {
 protected:
  // The io object is used by reference after Open, so tests declare it before the file and it
  // outlives the file.
  std::unique_ptr<MmioFile> OpenBytes(const Bytes& b,
                                      platform::FileIo& io = platform::SystemFileIo()) {
    path = dir.Write("f.riff", b);
    return MmioFile::Open(path, MmioFile::Access::ReadWrite, io);
  }
  testing_support::TempDir dir;
  std::string path;
};

// JUNK(3, padded) at top level, then RIFF WAVE { fmt (2) , LIST INFO { } , data (1) }.
const Bytes kFile = Cat({Id("JUNK"),
                         Le32(3),
                         {1, 2, 3, 0},                   // 0..11
                         fixtures::Wave()                // 12..23
                             .Chunk("fmt ", {7, 7})      // 24..33
                             .Chunk("LIST", Id("INFO"))  // 34..45
                             .Chunk("data", {9})         // 46..55
                             .Get()});

TEST_F(Mmio, StringToFOURCCPadsWithBlanksAndKeepsCase) {
  // The first character lands in the lowest byte: W is 0x57, A 0x41, V 0x56, E 0x45.
  EXPECT_EQ(StringToFOURCC("WAVE"), 0x45564157u);
  EXPECT_EQ(StringToFOURCC("fmt"), StringToFOURCC("fmt "));
  EXPECT_EQ(StringToFOURCC("ab"), 0x20206261u);
  EXPECT_EQ(StringToFOURCC("acidic"), StringToFOURCC("acid"));
}

TEST_F(Mmio, DescendFindsFormsAndChunksAndStopsAtTheParentsEnd) {
  auto f = OpenBytes(kFile);
  ASSERT_TRUE(f);
  ChunkInfo form;
  form.fccType = StringToFOURCC("WAVE");
  ASSERT_EQ(f->Descend(form, nullptr, platform::kMmioFindRiff), platform::kMmioOk);
  // RIFF starts at 12, so its data begins at 20 with the form type, and 20 + 36 is 56, the end of
  // the file. Descend leaves the position behind the type, at 24.
  EXPECT_EQ(form.dwDataOffset, 20u);
  EXPECT_EQ(form.cksize, 36u);
  EXPECT_EQ(f->Tell(), 24u);

  ChunkInfo data;
  data.ckid = StringToFOURCC("data");
  ASSERT_EQ(f->Descend(data, &form, platform::kMmioFindChunk), platform::kMmioOk);
  EXPECT_EQ(data.dwDataOffset, 54u);
  EXPECT_EQ(data.cksize, 1u);
  EXPECT_EQ(f->Tell(), 54u);
  EXPECT_EQ(f->Ascend(data, 0), platform::kMmioOk);
  EXPECT_EQ(f->Tell(), 56u);  // padded to even

  ASSERT_EQ(f->Seek(24, platform::kSeekSet), 24);
  std::vector<std::pair<uint32_t, uint64_t>> walk;
  ChunkInfo sub;
  // Flags of 0 take whichever chunk comes next. LIST has its data at 42 but is entered at 46,
  // behind its list type. The loop ends at 56, the form's end.
  while (f->Descend(sub, &form, 0) == platform::kMmioOk) {
    walk.emplace_back(sub.ckid, f->Tell());
    ASSERT_EQ(f->Ascend(sub, 0), platform::kMmioOk);
  }
  EXPECT_EQ(walk, (std::vector<std::pair<uint32_t, uint64_t>>{{StringToFOURCC("fmt "), 32},
                                                              {StringToFOURCC("LIST"), 46},
                                                              {StringToFOURCC("data"), 54}}));
  ChunkInfo missing;
  missing.ckid = StringToFOURCC("acid");
  ASSERT_EQ(f->Seek(24, platform::kSeekSet), 24);
  EXPECT_EQ(f->Descend(missing, &form, platform::kMmioFindChunk), platform::kMmioErrChunkNotFound);
  EXPECT_FALSE(f->ReadFailed());
}

TEST_F(Mmio, CreateWriteAscendLeaveHeaderDataSizeAndPad) {
  testing_support::FaultyFileIo io;
  auto f = OpenBytes(Bytes(4, 0xEE), io);
  ASSERT_EQ(f->Seek(4, platform::kSeekSet), 4);
  ChunkInfo ck;
  ck.ckid = StringToFOURCC("abcd");
  // The header takes bytes 4 to 11 and the data 12 to 14, so the pad goes to 15 and the position
  // ends at 16.
  ASSERT_EQ(f->CreateChunk(ck, 0), platform::kMmioOk);
  EXPECT_EQ(f->Write("xyz", 3), 3);
  ASSERT_EQ(f->Ascend(ck, 0), platform::kMmioOk);  // dirty: size 3, then a pad byte
  EXPECT_EQ(f->Tell(), 16u);
  ASSERT_EQ(f->Close(), platform::kMmioOk);
  EXPECT_EQ(testing_support::TempDir::Read(path),
            Cat({Bytes(4, 0xEE), Id("abcd"), Le32(3), {'x', 'y', 'z', 0}}));
  // Header, data and pad left in one write.
  EXPECT_EQ(io.Count(testing_support::Call::Pwrite), 1);
}

TEST_F(Mmio, ASizeOutsideTheCollectedBytesWaitsForTheirSync) {
  testing_support::FaultyFileIo io({testing_support::Call::Fdatasync, 1});
  auto f = OpenBytes(Cat({Id("RIFF"), Le32(4), Id("WAVE")}), io);
  ChunkInfo form;
  form.fccType = StringToFOURCC("WAVE");
  ASSERT_EQ(f->Descend(form, nullptr, platform::kMmioFindRiff), platform::kMmioOk);
  ASSERT_EQ(f->Seek(12, platform::kSeekSet), 12);
  EXPECT_EQ(f->Write("abcdefgh", 8), 8);
  // The flush empties the collected bytes, so the size field at offset 4 can no longer be
  // corrected in memory. It needs a write of its own, and the sync that must come before it is the
  // call set to fail.
  ASSERT_EQ(f->Flush(), platform::kMmioOk);
  form.dwFlags |= platform::kMmioDirty;
  EXPECT_EQ(f->Ascend(form, 0), platform::kMmioErrCannotWrite);
  EXPECT_EQ(io.Count(testing_support::Call::Pwrite), 1);  // the size was never written
  EXPECT_EQ(f->Close(), platform::kMmioErrCannotWrite);
  auto bytes = testing_support::TempDir::Read(path);
  // The size stays 4, which still describes the form without the new bytes; 12 would count eight
  // bytes whose sync failed.
  EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 8), Le32(4));
}

TEST_F(Mmio, AfterAFailedWriteNothingMoreIsWritten) {
  testing_support::FaultyFileIo io({testing_support::Call::Pwrite, 1, ENOSPC});
  auto f = OpenBytes(Bytes(8, 0), io);
  // Write reports success because the bytes are just collected; the disk error shows at the flush
  // and sticks from then on.
  EXPECT_EQ(f->Write("abcd", 4), 4);
  EXPECT_EQ(f->Flush(), platform::kMmioErrCannotWrite);
  EXPECT_TRUE(f->WriteFailed());
  EXPECT_EQ(f->Write("efgh", 4), -1);
  EXPECT_EQ(f->Close(), platform::kMmioErrCannotWrite);
  EXPECT_EQ(testing_support::TempDir::Read(path), Bytes(8, 0));
  EXPECT_EQ(io.Count(testing_support::Call::Pwrite), 1);
}

TEST_F(Mmio, AFailedReadIsNotANotFound) {
  // The first read succeeds and the second fails, in the middle of the search. The caller must be
  // able to tell that from an absent form.
  testing_support::FaultyFileIo io({testing_support::Call::Pread, 2});
  auto f = OpenBytes(kFile, io);
  ChunkInfo form;
  form.fccType = StringToFOURCC("WAVE");
  EXPECT_EQ(f->Descend(form, nullptr, platform::kMmioFindRiff), platform::kMmioErrCannotRead);
  EXPECT_TRUE(f->ReadFailed());
}

TEST_F(Mmio, OpensOnlyRegularFilesAndNeverBlocks) {
  // A blocking read-only open of a FIFO waits for a writer, and none comes here.
  ASSERT_EQ(::mkfifo((dir / "x.wav").c_str(), 0644), 0);
  EXPECT_EQ(MmioFile::Open(dir / "x.wav"), nullptr);
  EXPECT_EQ(MmioFile::Open(dir.Path()), nullptr);
  EXPECT_EQ(MmioFile::Open(dir / "missing"), nullptr);
  auto file = dir.Write("r.wav", {1, 2});
  ::chmod(file.c_str(), 0444);
  auto f = MmioFile::Open(file, MmioFile::Access::Read);
  ASSERT_TRUE(f);
  uint8_t b[4];
  EXPECT_EQ(f->Read(b, 4), 2);
  EXPECT_EQ(f->Read(b, 4), 0);
}

}  // namespace

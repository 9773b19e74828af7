#include "engine/FileTag.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include "engine/AcidMode.h"
#include "engine/acidize.h"
#include "platform/ByteOrder.h"
#include "platform/FileAttributes.h"
#include "platform/RunTimeError.h"

namespace engine {

namespace {

using platform::ChunkInfo;
using platform::MmioFile;

constexpr uint32_t kAcidSize = clsAcidSettings::kBodySize;
constexpr uint64_t kChunkBytes = 8 + kAcidSize;

std::string SystemText(int err) {
  return std::strerror(err);
}

Outcome ErrorOutcome(const std::string& text, const std::string& reason) {
  return {Result::Failed, reason, WindowMessage{text, true}};
}

// The confirmation protocol for one question governed by `state`: nothing
// to go on, else why not.
std::optional<Outcome> Ask(int32_t& state, Prompter& prompter, const std::string& message) {
  if (state == kStateYesToAll) return std::nullopt;
  switch (GetConfirmReadOnly(prompter, "Confirm Acidizing", message)) {
    case kAnswerYes:
      return std::nullopt;
    case kAnswerYesToAll:
      state = kStateYesToAll;
      return std::nullopt;
    case kAnswerCancel:
      state = kStateCancelled;
      return Outcome{Result::Cancelled, "cancelled by the answer to \"" + message + "\"", {}};
    default:
      return Outcome{Result::Skipped, "skipped by the answer to \"" + message + "\"", {}};
  }
}

bool IsOurChunkStart(const std::vector<uint8_t>& tail) {
  return tail.size() >= 8 && std::memcmp(tail.data(), "acid", 4) == 0 &&
         platform::LoadLe32(tail.data() + 4) == kAcidSize;
}

}  // namespace

FileTag::FileTag(std::string path, std::unique_ptr<MmioFile> file)
    : path_(std::move(path)), file_(std::move(file)) {}

FileTag::~FileTag() {
  if (file_) (void)file_->CloseNow();
}

std::variant<Outcome, std::unique_ptr<FileTag>> FileTag::Prepare(const std::string& path,
                                                                 clsAcidSettings& settings,
                                                                 TagContext& context) {
  try {
    platform::FileStatus st{};
    const uint32_t attributes = platform::GetAttr(path, &st);
    if (attributes & platform::kAttrReadOnly) {
      if (auto declined =
              Ask(context.ReadOnlyState, context.prompter,
                  "Are you sure you want to Acidize the read-only file '" + path + "'?")) {
        return *declined;
      }
      // Cleared for good, whatever happens next.
      platform::SetAttr(path, attributes & ~platform::kAttrReadOnly);
    }
    if (context.beforeOpen) {
      context.beforeOpen(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino));
    }
    // Anything but a regular file is never opened (a FIFO would block).
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    auto file = S_ISREG(st.st_mode)
                    ? MmioFile::OpenRegular(path, MmioFile::Access::ReadWrite, context.io)
                    : nullptr;
    if (!file) {
      // Open refuses anything but a regular file with EINVAL (or EISDIR).
      const int err = errno;
      return ErrorOutcome(
          "mmioOpen failed on " + path,
          std::string("cannot open: ") + (err == EINVAL ? "not a regular file" : SystemText(err)));
    }
    std::unique_ptr<FileTag> tag(new FileTag(path, std::move(file)));
    if (auto done = tag->Decide(settings, context)) return *done;
    return tag;
  } catch (const platform::RunTimeError& e) {
    return ErrorOutcome(e.Description(), e.Description());
  } catch (const std::exception& e) {
    return ErrorOutcome(e.what(), e.what());
  }
}

bool FileTag::ReadAt(uint64_t offset, std::size_t count, std::vector<uint8_t>& out) {
  out.assign(count, 0);
  if (file_->Seek(static_cast<int64_t>(offset), platform::kSeekSet) < 0) return false;
  const int32_t n = file_->Read(out.data(), static_cast<int32_t>(count));
  if (n < 0) return false;
  out.resize(static_cast<std::size_t>(n));
  return true;
}

std::optional<Outcome> FileTag::Decide(clsAcidSettings& settings, TagContext& context) {
  MmioFile& f = *file_;
  // An I/O error while looking must not pass for "not there": that would
  // append a second chunk or tag with a wrong tempo.
  auto readError = [&] {
    return ErrorOutcome("mmioRead failed on " + path_, "cannot read: " + SystemText(f.LastErrno()));
  };
  ChunkInfo form;
  form.fccType = platform::StringToFOURCC("WAVE");
  if (f.Descend(form, nullptr, platform::kMmioFindRiff) != platform::kMmioOk) {
    if (f.ReadFailed()) return readError();
    return ErrorOutcome("mmioDescend failed on " + path_, "not a WAVE file (no RIFF WAVE form)");
  }
  const uint64_t firstChunk = f.Tell();
  length_ = f.Size();
  sizeAt_ = form.dwDataOffset - 4;
  oldSize_ = form.cksize;

  if (IsLoopMode(settings.Mode())) {
    double tempo = 120.0;
    FormatFields format;
    uint32_t dataSize = 0;
    if (ReadFormatChunk(f, form, format) == 0 && FindDataChunk(f, form, dataSize) == 0) {
      tempo = LoopTempo(settings.LoopBeats(), format, dataSize);
    }
    if (f.ReadFailed()) return readError();
    settings.SetTempo(static_cast<float>(tempo));
  }
  const auto body = settings.Contents();

  // One walk over the form's chunks finds the acid chunk, or else the end
  // of the last chunk and its size.
  if (f.Seek(static_cast<int64_t>(firstChunk), platform::kSeekSet) < 0) return readError();
  ChunkInfo sub;
  ChunkInfo acid;
  bool found = false;
  uint32_t lastSize = 0;
  while (f.Descend(sub, &form, 0) == platform::kMmioOk) {
    if (sub.ckid == platform::StringToFOURCC("acid")) {
      acid = sub;
      found = true;
      break;
    }
    lastSize = sub.cksize;
    if (f.Ascend(sub, 0) != platform::kMmioOk) return readError();
  }
  if (f.ReadFailed()) return readError();

  if (found) {
    if (acid.cksize != kAcidSize) {
      return Outcome{
          Result::LeftUntagged,
          "its acid chunk has " + std::to_string(acid.cksize) + " bytes, not 24, and is left alone",
          {}};
    }
    if (auto declined = Ask(context.RetagState, context.prompter,
                            "Are you sure you want to re-Acidize the file '" + path_ + "'?")) {
      return declined;
    }
    // A chunk cut short by the end of the file is completed by its body:
    // the form already counts those bytes.
    kind_ = Result::Overwritten;
    writeAt_ = acid.dwDataOffset;
    bytes_.assign(body.begin(), body.end());
  } else {
    const uint64_t end = f.Tell();
    // Only an odd-sized last chunk may lack one byte, its pad byte; any
    // other shortfall would need invented audio.
    if (end > length_ + 1 || (end == length_ + 1 && lastSize % 2 == 0)) {
      return Outcome{Result::LeftUntagged, "a chunk claims more bytes than the file holds",
                     WindowMessage{"error!", false}};
    }
    kind_ = Result::Appended;
    if (end + 8 <= length_) {
      // Exactly what an interrupted append of ours leaves is finished; any
      // other data beyond the form is never overwritten.
      std::vector<uint8_t> tail;
      if (length_ - end <= kChunkBytes && !ReadAt(end, length_ - end, tail)) return readError();
      if (length_ - end > kChunkBytes || !IsOurChunkStart(tail)) {
        return Outcome{Result::LeftUntagged, "data follows the WAVE form; left as it is", {}};
      }
      kind_ = Result::Finished;
    }
    if (end + kChunkBytes - form.dwDataOffset > UINT32_MAX) {
      const std::string text = "The WAVE form would grow beyond 4 GiB on " + path_;
      return ErrorOutcome(text, "the WAVE form would grow beyond 4 GiB");
    }
    writeAt_ = std::min(end, length_);
    if (end == length_ + 1) bytes_.push_back(0);
    const uint8_t header[8] = {'a', 'c', 'i', 'd', kAcidSize, 0, 0, 0};
    bytes_.insert(bytes_.end(), header, header + 8);
    bytes_.insert(bytes_.end(), body.begin(), body.end());
    newSize_ = static_cast<uint32_t>(end + kChunkBytes - form.dwDataOffset);
  }
  const uint64_t savedEnd = std::min<uint64_t>(length_, writeAt_ + bytes_.size());
  if (savedEnd > writeAt_ && !ReadAt(writeAt_, savedEnd - writeAt_, saved_)) return readError();
  return std::nullopt;
}

void FileTag::WriteChunk() {
  if (failed_) return;
  uint64_t now = 0;
  if (const int err = file_->DiskLength(now)) return Fail("cannot check the file's length", err);
  if (now != length_) {
    failed_ = true;
    failure_ = {Result::LeftUntagged, "changed while tagging; left as it is",
                WindowMessage{"File changed while tagging: " + path_, true}};
    return;
  }
  chunkStarted_ = true;
  unsynced_ = true;
  if (const int err = file_->WriteAt(writeAt_, bytes_.data(), bytes_.size())) {
    Fail(
        kind_ == Result::Overwritten ? "cannot write the acid body" : "cannot write the acid chunk",
        err);
  }
}

void FileTag::SyncChunk() {
  if (failed_ || !unsynced_) return;
  if (const int err = file_->SyncData()) return Fail("cannot make the acid chunk durable", err);
  unsynced_ = false;
}

void FileTag::WriteSize() {
  if (failed_ || !WritesSize()) return;
  uint8_t size[4];
  platform::StoreLe32(size, newSize_);
  sizeStarted_ = true;
  unsynced_ = true;
  if (const int err = file_->WriteAt(sizeAt_, size, sizeof size)) {
    Fail("cannot write the form's size", err);
  }
}

void FileTag::SyncSize() {
  if (failed_ || !unsynced_) return;
  if (const int err = file_->SyncData()) return Fail("cannot make the form's size durable", err);
  unsynced_ = false;
}

void FileTag::BarrierFailed(int err) {
  if (failed_) return;
  Fail(sizeStarted_ ? "cannot make the form's size durable (file system sync)"
                    : "cannot make the acid chunk durable (file system sync)",
       err);
}

Outcome FileTag::Close() {
  const int err = file_->CloseNow();
  if (failed_) return failure_;
  if (err != 0) {
    return {Result::Failed, "closing failed: " + SystemText(err) + "; the tag may not be on disk",
            WindowMessage{"error!", false}};
  }
  return {kind_, {}, {}};
}

void FileTag::Fail(const std::string& what, int err) {
  failed_ = true;
  const std::string left = Undo();
  failure_ = {
      Result::Failed,
      what + ": " + SystemText(err) + "; " + (left.empty() ? "the file is as it was" : left),
      WindowMessage{"error!", false}};
}

std::string FileTag::Undo() {
  if (!chunkStarted_) return {};
  MmioFile& f = *file_;
  // The size goes back first and durably: a size must never claim bytes
  // that are cut away after it.
  if (sizeStarted_) {
    uint8_t size[4];
    platform::StoreLe32(size, oldSize_);
    if (const int err = f.WriteAt(sizeAt_, size, sizeof size)) {
      return "left tagged, its form size maybe half written (" + SystemText(err) + ")";
    }
    if (const int err = f.SyncData()) {
      return "the old form size is back but maybe not on disk (" + SystemText(err) + ")";
    }
  }
  if (kind_ == Result::Overwritten) {
    if (const int err = f.WriteAt(writeAt_, saved_.data(), saved_.size())) {
      return "left with a partly rewritten acid body (" + SystemText(err) + ")";
    }
    if (writeAt_ + bytes_.size() > length_) {
      if (const int err = f.ResizeTo(length_)) {
        return "left with its cut-short acid chunk completed (" + SystemText(err) + ")";
      }
    }
  } else {
    // Cut first: should the old bytes then fail to go back, what is left is
    // still the start of our own chunk, which the next run finishes.
    if (const int err = f.ResizeTo(length_)) {
      return "left with an unfinished tag after the WAVE form, which the next run finishes (" +
             SystemText(err) + ")";
    }
    if (const int err = f.WriteAt(writeAt_, saved_.data(), saved_.size())) {
      return "left with part of an unfinished tag after the WAVE form, which the next run "
             "finishes (" +
             SystemText(err) + ")";
    }
  }
  if (const int err = f.SyncData()) {
    return "put back, but maybe not on disk (" + SystemText(err) + ")";
  }
  return {};
}

}  // namespace engine

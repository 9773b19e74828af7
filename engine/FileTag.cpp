#include "engine/FileTag.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include "engine/AcidMode.h"
#include "engine/SmplChunk.h"
#include "engine/WaveReader.h"
#include "engine/acidize.h"
#include "platform/ByteOrder.h"
#include "platform/FileAttributes.h"
#include "platform/RunTimeError.h"

namespace engine {

namespace {

using platform::ChunkInfo;
using platform::MmioFile;

constexpr uint32_t kAcidSize = clsAcidSettings::kBodySize;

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

// The largest sampler chunk an unfinished tag of ours may have left.
constexpr uint32_t kLargestSmpl = 1u << 20;
constexpr uint64_t kLargestTail = 2 * 8 + kAcidSize + kLargestSmpl + 1;

// What an interrupted append of ours leaves after the form: an acid chunk
// of 24 bytes (exactly when the form has none) and/or a sampler chunk, in
// that order, the last one possibly cut short by the end of the file.
bool IsOurUnfinishedTail(const std::vector<uint8_t>& tail, bool acidInForm) {
  if (tail.size() < 8 || std::memcmp(tail.data(), acidInForm ? "smpl" : "acid", 4) != 0) {
    return false;
  }
  std::size_t p = 0;
  bool acid = false;
  bool smpl = false;
  while (p < tail.size()) {
    const std::size_t left = tail.size() - p;
    const uint8_t* h = tail.data() + p;
    const bool isAcid = std::memcmp(h, "acid", std::min<std::size_t>(4, left)) == 0;
    const bool isSmpl = std::memcmp(h, "smpl", std::min<std::size_t>(4, left)) == 0;
    if ((isAcid && (acid || smpl)) || (isSmpl && smpl) || (!isAcid && !isSmpl)) return false;
    if (left < 8) return p > 0;  // a second header cut short
    const uint32_t size = platform::LoadLe32(h + 4);
    if (isAcid ? size != kAcidSize : size < SmplChunk::kHeaderSize || size > kLargestSmpl) {
      return false;
    }
    (isAcid ? acid : smpl) = true;
    p += 8 + std::size_t{size} + (size & 1u);
  }
  return true;
}

std::vector<uint8_t> ChunkBytes(const char* id, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> bytes(id, id + 4);
  bytes.resize(8);
  platform::StoreLe32(bytes.data() + 4, static_cast<uint32_t>(body.size()));
  bytes.insert(bytes.end(), body.begin(), body.end());
  if (body.size() % 2) bytes.push_back(0);
  return bytes;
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
    struct stat st {};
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
  if (context.strip) return DecideStrip(*context.strip);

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

  // One walk over the form's chunks finds the acid chunk and, when anything
  // is to be appended, the end of the last chunk and its size.
  const SmplRequest* smplRequest = context.smpl && context.smpl->write ? context.smpl : nullptr;
  if (f.Seek(static_cast<int64_t>(firstChunk), platform::kSeekSet) < 0) return readError();
  ChunkInfo sub;
  ChunkInfo acid;
  bool found = false;
  uint32_t lastSize = 0;
  while (f.Descend(sub, &form, 0) == platform::kMmioOk) {
    if (sub.ckid == platform::StringToFOURCC("acid") && !found) {
      acid = sub;
      found = true;
      // Without a sampler chunk nothing after the acid chunk matters.
      if (!smplRequest) break;
    }
    lastSize = sub.cksize;
    if (f.Ascend(sub, 0) != platform::kMmioOk) return readError();
  }
  if (f.ReadFailed()) return readError();
  const uint64_t end = f.Tell();

  if (found && acid.cksize != kAcidSize) {
    return Outcome{
        Result::LeftUntagged,
        "its acid chunk has " + std::to_string(acid.cksize) + " bytes, not 24, and is left alone",
        {}};
  }
  std::vector<uint8_t> append;
  if (!found) append = ChunkBytes("acid", std::vector<uint8_t>(body.begin(), body.end()));
  bool smplFound = false;
  if (smplRequest) {
    if (auto done = DecideSmpl(settings, *smplRequest, append, smplFound)) return done;
  }
  // One question per file, whichever of its chunks are there already.
  if (found || smplFound) {
    if (auto declined = Ask(context.RetagState, context.prompter,
                            "Are you sure you want to re-Acidize the file '" + path_ + "'?")) {
      return declined;
    }
  }
  if (found) {
    // A chunk cut short by the end of the file is completed by its body:
    // the form already counts those bytes.
    Region region;
    region.at = acid.dwDataOffset;
    region.bytes.assign(body.begin(), body.end());
    inPlace_.insert(inPlace_.begin(), std::move(region));
  }
  for (auto& region : inPlace_) {
    if (!Save(region)) return readError();
  }
  if (rename_ && !Save(*rename_)) return readError();
  if (append.empty()) {
    kind_ = Result::Overwritten;
    return std::nullopt;
  }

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
    if (length_ - end <= kLargestTail && !ReadAt(end, length_ - end, tail)) return readError();
    if (length_ - end > kLargestTail || !IsOurUnfinishedTail(tail, found)) {
      return Outcome{Result::LeftUntagged, "data follows the WAVE form; left as it is", {}};
    }
    kind_ = Result::Finished;
  }
  if (end + append.size() - form.dwDataOffset > UINT32_MAX) {
    const std::string text = "The WAVE form would grow beyond 4 GiB on " + path_;
    return ErrorOutcome(text, "the WAVE form would grow beyond 4 GiB");
  }
  writeAt_ = std::min(end, length_);
  if (end == length_ + 1) bytes_.push_back(0);
  bytes_.insert(bytes_.end(), append.begin(), append.end());
  newSize_ = static_cast<uint32_t>(end + append.size() - form.dwDataOffset);
  // An unfinished tail longer than what is written now is cut back.
  if (length_ > writeAt_ + bytes_.size()) cutTo_ = writeAt_ + bytes_.size();
  const uint64_t savedEnd =
      cutTo_ ? length_ : std::min<uint64_t>(length_, writeAt_ + bytes_.size());
  if (savedEnd > writeAt_ && !ReadAt(writeAt_, savedEnd - writeAt_, saved_)) return readError();
  return std::nullopt;
}

std::optional<Outcome> FileTag::DecideSmpl(const clsAcidSettings& settings,
                                           const SmplRequest& request, std::vector<uint8_t>& append,
                                           bool& smplFound) {
  FileBytes source(file_->Io(), file_->Descriptor(), length_);
  const WaveIndex index(source);
  const auto format = index.Format();
  const uint64_t frames = index.Frames().value_or(0);
  const SmplValues values =
      SmplValuesFor(settings, format ? format->sampleRate : 0, frames, request.ownMidiNote);
  const Chunk* old = index.Find("smpl");
  if (!old) {
    const auto chunk = ChunkBytes("smpl", NewSmpl(values).Encode());
    append.insert(append.end(), chunk.begin(), chunk.end());
    return std::nullopt;
  }
  smplFound = true;
  const auto existing = old->cutShort ? std::nullopt : SmplChunk::Decode(index.Body(*old));
  const auto newBody =
      existing ? UpdatedSmpl(*existing, values, frames).Encode() : NewSmpl(values).Encode();
  if (existing && newBody.size() == old->size) {
    Region region;
    region.at = old->BodyOffset();
    region.bytes = newBody;
    inPlace_.push_back(std::move(region));
    return std::nullopt;
  }
  // A body of another size cannot take the old one's place: the new chunk
  // goes after the form and the old one becomes JUNK once the new one
  // counts, so that a reader finds one or the other at every moment.
  const auto chunk = ChunkBytes("smpl", newBody);
  append.insert(append.end(), chunk.begin(), chunk.end());
  Region region;
  region.at = old->offset;
  region.bytes = {'J', 'U', 'N', 'K'};
  rename_ = std::move(region);
  return std::nullopt;
}

std::optional<Outcome> FileTag::DecideStrip(const StripRequest& request) {
  kind_ = Result::Overwritten;
  FileBytes source(file_->Io(), file_->Descriptor(), length_);
  const WaveIndex index(source);
  std::vector<const Chunk*> gone;
  for (const char* id : {"acid", "smpl"}) {
    if (std::string_view(id) == "smpl" && !request.smpl) continue;
    if (const Chunk* c = index.Find(id)) gone.push_back(c);
  }
  if (gone.empty()) {
    return Outcome{
        Result::LeftUntagged,
        request.smpl ? "has no acid or smpl chunk to remove" : "has no acid chunk to remove",
        {}};
  }
  std::sort(gone.begin(), gone.end(),
            [](const Chunk* a, const Chunk* b) { return a->offset < b->offset; });
  // Cut away when they are the form's last chunks, back to back, and
  // nothing follows the form; otherwise renamed JUNK in place, which every
  // reader steps over.
  const auto& chunks = index.Chunks();
  bool suffix = index.Complete() && chunks.size() >= gone.size() && !gone.back()->cutShort &&
                index.WalkEnd() == length_ && index.FormEnd() <= length_ + 1;
  for (std::size_t i = 0; suffix && i < gone.size(); ++i) {
    suffix = chunks[chunks.size() - gone.size() + i].offset == gone[i]->offset;
  }
  if (suffix && length_ - gone.front()->offset <= kLargestTail) {
    stripAt_ = gone.front()->offset;
    writeAt_ = stripAt_;
    newSize_ = static_cast<uint32_t>(stripAt_ - (index.FormOffset() + 8));
    if (!ReadAt(stripAt_, length_ - stripAt_, saved_)) {
      return ErrorOutcome("cannot read " + path_, "cannot read: " + SystemText(file_->LastErrno()));
    }
    return std::nullopt;
  }
  for (const Chunk* c : gone) {
    Region region;
    region.at = c->offset;
    region.bytes = {'J', 'U', 'N', 'K'};
    if (!Save(region)) {
      return ErrorOutcome("cannot read " + path_, "cannot read: " + SystemText(file_->LastErrno()));
    }
    inPlace_.push_back(std::move(region));
  }
  return std::nullopt;
}

bool FileTag::Save(Region& region) {
  const uint64_t savedEnd = std::min<uint64_t>(length_, region.at + region.bytes.size());
  region.saved.clear();
  return savedEnd <= region.at || ReadAt(region.at, savedEnd - region.at, region.saved);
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
  if (stripAt_) {
    if (const int err = file_->ResizeTo(stripAt_)) return Fail("cannot cut the tag away", err);
  }
  // After the form first: until the size counts them, those bytes are
  // nobody's, and an interruption leaves a tail the next run finishes.
  if (!bytes_.empty()) {
    if (const int err = file_->WriteAt(writeAt_, bytes_.data(), bytes_.size())) {
      return Fail(inPlace_.empty() && !rename_ ? "cannot write the acid chunk"
                                               : "cannot write the chunks after the form",
                  err);
    }
  }
  for (auto& region : inPlace_) {
    region.started = true;
    if (const int err = file_->WriteAt(region.at, region.bytes.data(), region.bytes.size())) {
      return Fail(region.bytes.size() == kAcidSize ? "cannot write the acid body"
                  : region.bytes.size() == 4       ? "cannot rename the chunk to JUNK"
                                                   : "cannot write the smpl body",
                  err);
    }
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
    return Fail("cannot write the form's size", err);
  }
  if (cutTo_) {
    if (const int err = file_->ResizeTo(cutTo_)) {
      return Fail("cannot cut back what an unfinished tag had left", err);
    }
  }
  if (rename_) {
    rename_->started = true;
    if (const int err = file_->WriteAt(rename_->at, rename_->bytes.data(), 4)) {
      return Fail("cannot rename the old smpl chunk to JUNK", err);
    }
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
  // The old sampler chunk's name comes back while the new one still counts.
  if (rename_ && rename_->started) {
    if (const int err = f.WriteAt(rename_->at, rename_->saved.data(), rename_->saved.size())) {
      return "left with its old smpl chunk renamed to JUNK (" + SystemText(err) + ")";
    }
  }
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
  bool completed = false;
  for (auto it = inPlace_.rbegin(); it != inPlace_.rend(); ++it) {
    if (!it->started) continue;
    if (const int err = f.WriteAt(it->at, it->saved.data(), it->saved.size())) {
      return it->bytes.size() == kAcidSize
                 ? "left with a partly rewritten acid body (" + SystemText(err) + ")"
                 : "left with a partly rewritten smpl body (" + SystemText(err) + ")";
    }
    completed = completed || it->at + it->bytes.size() > length_;
  }
  if (completed) {
    if (const int err = f.ResizeTo(length_)) {
      return "left with its cut-short acid chunk completed (" + SystemText(err) + ")";
    }
  }
  if (stripAt_) {
    if (const int err = f.ResizeTo(length_)) {
      return "left with its tag cut away but the form's size unchanged (" + SystemText(err) + ")";
    }
    if (const int err = f.WriteAt(stripAt_, saved_.data(), saved_.size())) {
      return "left with its tag's bytes zeroed (" + SystemText(err) + ")";
    }
  }
  if (!bytes_.empty()) {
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

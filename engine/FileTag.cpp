// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FileTag.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/AcidMode.h"
#include "engine/Confirm.h"
#include "engine/SmplChunk.h"
#include "platform/ByteOrder.h"
#include "platform/FileAttributes.h"

namespace engine {

namespace {

using platform::MmioFile;

constexpr uint32_t kAcidSize = clsAcidSettings::kBodySize;
constexpr uint64_t kChunkBytes = 8 + kAcidSize;
// The header an append of ours writes first.
constexpr uint8_t kAcidHeader[8] = {'a', 'c', 'i', 'd', kAcidSize, 0, 0, 0};

// The window's box for an outcome: the reason, after the file's name.
WindowMessage BoxFor(const std::string& path, const std::string& reason) {
  return WindowMessage{path + ": " + reason, true};
}

// The confirmation protocol for one question governed by `state`: nothing
// to go on, else why not.
// `held`: the re-tag question, with what the file's acid chunk holds now.
std::optional<Outcome> Ask(int32_t& state, Prompter& prompter, const std::string& message,
                           const std::optional<clsAcidSettings>* held = nullptr) {
  if (state == kStateYesToAll) return std::nullopt;
  constexpr const char* kTitle = "Confirm Acidizing";
  switch (GetConfirmReadOnly(prompter, kTitle, message, held)) {
    case kAnswerYes:
      return std::nullopt;
    case kAnswerYesToAll:
      state = kStateYesToAll;
      return std::nullopt;
    case kAnswerCancel:
      state = kStateCancelled;
      return Outcome::Because(Result::Cancelled, Reason::Cancelled, WithText(message));
    default:
      return Outcome::Because(Result::Skipped, Reason::Declined, WithText(message));
  }
}

// The largest sampler chunk an unfinished tag of ours may have left.
constexpr uint32_t kLargestSmpl = 1u << 20;
constexpr uint64_t kLargestTail = 2 * 8 + kAcidSize + kLargestSmpl + 1;

// Bytes after the form are ours when they are the start of what an
// interrupted append leaves: an acid chunk of 24 bytes (exactly when the
// form has none) and/or a sampler chunk, in that order, the last of them
// cut short anywhere, even inside its header.
bool IsOurInterruptedAppend(const std::vector<uint8_t>& tail, bool acidInForm) {
  if (tail.empty()) return false;
  std::vector<const char*> expected;
  if (!acidInForm) expected.push_back("acid");
  expected.push_back("smpl");
  std::size_t p = 0;
  for (const char* id : expected) {
    if (p >= tail.size()) return true;
    const std::size_t left = tail.size() - p;
    const uint8_t* h = tail.data() + p;
    const bool isAcid = std::memcmp(id, "acid", 4) == 0;
    if (left < 8) {
      return std::memcmp(h, isAcid ? kAcidHeader : reinterpret_cast<const uint8_t*>(id),
                         std::min<std::size_t>(left, isAcid ? 8 : 4)) == 0;
    }
    if (std::memcmp(h, id, 4) != 0) return false;
    const uint32_t size = platform::LoadLe32(h + 4);
    if (isAcid ? size != kAcidSize : size < SmplChunk::kHeaderSize || size > kLargestSmpl) {
      return false;
    }
    p += 8 + std::size_t{size} + (size & 1u);
  }
  return p >= tail.size();
}

// Or what an interrupted strip leaves once the form's size no longer counts
// them: whole acid and sampler chunks, in either order, each at most once
// (the acid chunk only when the form has none).
bool IsOurInterruptedStrip(const std::vector<uint8_t>& tail, bool acidInForm) {
  bool acid = acidInForm, smpl = false;
  std::size_t p = 0;
  while (p < tail.size()) {
    if (tail.size() - p < 8) return false;
    const uint8_t* h = tail.data() + p;
    const uint32_t size = platform::LoadLe32(h + 4);
    if (std::memcmp(h, "acid", 4) == 0 && !acid && size == kAcidSize) {
      acid = true;
    } else if (std::memcmp(h, "smpl", 4) == 0 && !smpl && size >= SmplChunk::kHeaderSize &&
               size <= kLargestSmpl) {
      smpl = true;
    } else {
      return false;
    }
    p += 8 + std::size_t{size} + (size & 1u);
  }
  return !tail.empty() && p == tail.size();
}

// Bytes after the form that nobody reads and an earlier run of ours left.
bool IsOurLeftover(const std::vector<uint8_t>& tail, bool acidInForm) {
  return IsOurInterruptedAppend(tail, acidInForm) || IsOurInterruptedStrip(tail, acidInForm);
}

// What the bytes after the form are, where they tell: music taggers append
// an ID3 tag to WAVE files as to MP3 files, outside the form.
std::string WhatFollowsTheForm(const WaveIndex& index, uint64_t end) {
  const std::vector<uint8_t> start = index.Bytes(end, 3);
  const uint64_t length = index.FileLength();
  const std::vector<uint8_t> last =
      length - end >= 128 ? index.Bytes(length - 128, 3) : std::vector<uint8_t>{};
  const std::vector<uint8_t> id3 = {'I', 'D', '3'}, tag = {'T', 'A', 'G'};
  if (start == id3 || last == tag) return "an ID3 tag, as music taggers add";
  return {};
}

std::vector<uint8_t> ChunkBytes(const char* id, const std::vector<uint8_t>& body) {
  // Made at its full size (the pad byte zero): an insert after the header
  // trips a false -Warray-bounds in MinGW's GCC 12.
  std::vector<uint8_t> bytes(8 + body.size() + body.size() % 2, 0);
  std::copy(id, id + 4, bytes.begin());
  platform::StoreLe32(bytes.data() + 4, static_cast<uint32_t>(body.size()));
  std::copy(body.begin(), body.end(), bytes.begin() + 8);
  return bytes;
}

// Opens `path` for reading and writing, or for reading only when only that
// is allowed (a read-only file, made writable later if it is to be written).
std::unique_ptr<MmioFile> OpenForTagging(const std::string& path, platform::FileIo& io,
                                         bool& writable) {
  writable = true;
  auto file = MmioFile::OpenRegular(path, MmioFile::Access::ReadWrite, io);
  if (file || errno != EACCES) return file;
  writable = false;
  return MmioFile::OpenRegular(path, MmioFile::Access::Read, io);
}

ReasonDetails WriteFailure(int err, std::string step, std::string left) {
  ReasonDetails d = WithErrno(err);
  d.text = std::move(step);
  d.left = std::move(left);
  return d;
}

Outcome OpenFailure(const std::string& path, int err) {
  // The open refuses anything but a regular file with EINVAL (or EISDIR).
  const Reason code = err == EINVAL || err == EISDIR ? Reason::NotRegularFile : Reason::CannotOpen;
  auto o = Outcome::Because(Result::Failed, code, WithErrno(err));
  o.message = BoxFor(path, o.reason);
  return o;
}

}  // namespace

FileTag::FileTag(std::string path, std::unique_ptr<MmioFile> file)
    : path_(std::move(path)), file_(std::move(file)) {}

// Closes the file of a tag that is dropped before Close, as when Prepare returns Decide's outcome.
// A close error has nobody to go to here.
FileTag::~FileTag() {
  if (file_) (void)file_->CloseNow();
}

Outcome FileTag::Refuse(Result result, Reason code, ReasonDetails details) const {
  auto o = Outcome::Because(result, code, std::move(details));
  if (result == Result::Failed) o.message = BoxFor(path_, o.reason);
  return o;
}

std::variant<Outcome, std::unique_ptr<FileTag>> FileTag::Prepare(const std::string& path,
                                                                 clsAcidSettings& settings,
                                                                 TagContext& context) {
  try {
    // The open file is asked for its kind and mode: the path is looked up
    // once. A FIFO or device opens without blocking and is refused.
    bool writable = true;
    auto file = OpenForTagging(path, context.io, writable);
    if (!file) return OpenFailure(path, errno);
    if (context.beforeRead) {
      context.beforeRead(static_cast<uint64_t>(file->Device()),
                         static_cast<uint64_t>(file->Inode()));
    }
    std::unique_ptr<FileTag> tag(new FileTag(path, std::move(file)));
    if (auto busy = tag->Lock(context)) return *busy;
    tag->readOnly_ = platform::IsReadOnlyMode(tag->file_->Mode());
    if (tag->readOnly_) {
      // A strip is no Acidize: the question says what will be done to the file.
      const std::string what = context.strip ? "take the tag off" : "Acidize";
      if (auto declined =
              Ask(context.ReadOnlyState, context.prompter,
                  "Are you sure you want to " + what + " the read-only file '" + path + "'?")) {
        return *declined;
      }
    } else if (!writable) {
      // Writable by its mode, yet not for us (another owner, an ACL).
      return OpenFailure(path, EACCES);
    }
    FileBytes bytes(context.io, tag->file_->Descriptor(), tag->file_->Size());
    try {
      const WaveIndex index(bytes);
      if (auto done = tag->Decide(index, settings, context)) return *done;
    } catch (const ReadError& e) {
      return tag->Refuse(Result::Failed, e.Code(), e.Details());
    }
    if (tag->readOnly_) {
      if (auto failed = tag->MakeWritable(context)) return *failed;
    }
    return tag;
  } catch (const std::exception& e) {
    Outcome o{Result::Failed, e.what(), BoxFor(path, e.what())};
    return o;
  }
}

std::optional<Outcome> FileTag::MakeWritable(TagContext& context) {
  const unsigned int mode = file_->Mode();
  if (const int err = platform::ClearReadOnly(file_->Descriptor(), mode)) {
    return Refuse(Result::Failed, Reason::CannotMakeWritable, WithErrno(err));
  }
  modeCleared_ = true;
  oldMode_ = mode;
  if (file_->IsWritable()) return std::nullopt;
  // Opened for reading only: open again for writing, and make sure it is
  // still the same file.
  auto again = MmioFile::OpenRegular(path_, MmioFile::Access::ReadWrite, context.io);
  const int err = again ? 0 : errno;
  if (!again || again->Device() != file_->Device() || again->Inode() != file_->Inode()) {
    (void)platform::RestoreMode(file_->Descriptor(), mode);
    modeCleared_ = false;
    if (!again) return OpenFailure(path_, err);
    return Refuse(Result::LeftUntagged, Reason::ChangedMeanwhile);
  }
  // The old description's lock goes with it; the new one takes its own.
  (void)file_->CloseNow();
  file_ = std::move(again);
  if (auto busy = Lock(context)) {
    (void)platform::RestoreMode(file_->Descriptor(), mode);
    modeCleared_ = false;
    return busy;
  }
  return std::nullopt;
}

std::optional<Outcome> FileTag::Lock(TagContext& context) {
  // Held from the first read to the commit, so that another run never takes
  // this run's unfinished chunk for an interrupted tag of its own.
  const int err = context.io.TryLock(file_->Descriptor(), file_->IsWritable());
  if (err == EWOULDBLOCK) return Refuse(Result::LeftUntagged, Reason::InUse);
  // A file system without these locks (some network ones) still gets tagged:
  // the length check before writing remains.
  return std::nullopt;
}

std::optional<Outcome> FileTag::Decide(const WaveIndex& index, clsAcidSettings& settings,
                                       TagContext& context) {
  if (!index.IsWave()) return Refuse(Result::Failed, Reason::NotWave, index.NotWaveDetails());
  length_ = index.FileLength();
  sizeAt_ = index.FormOffset() + 4;
  oldSize_ = index.FormSize();
  if (context.strip) return DecideStrip(index, *context.strip);

  if (IsLoopMode(settings.Mode())) {
    std::optional<double> tempo;
    if (const auto frames = index.Frames()) {
      tempo = TempoFromFrames(settings.LoopBeats(), index.Format()->sampleRate, *frames);
    }
    tempoUnknown_ = !tempo;
    settings.SetTempo(static_cast<float>(tempo.value_or(120.0)));
  }
  const auto body = settings.Contents();

  const Chunk* acid = index.Find("acid");
  if (acid && acid->size != kAcidSize) {
    return Refuse(Result::LeftUntagged, Reason::AcidChunkSize,
                  AtChunk(acid->id, acid->offset, acid->size));
  }
  std::vector<uint8_t> append;
  if (!acid) {
    // Sized once and copied into: GCC 12 takes an assign then insert for an
    // overflow of the 8-byte header.
    append.resize(8 + body.size());
    std::copy_n(kAcidHeader, 8, append.begin());
    std::copy(body.begin(), body.end(), append.begin() + 8);
  }
  bool smplFound = false;
  if (context.smpl && context.smpl->write) {
    DecideSmpl(index, settings, *context.smpl, append, smplFound);
  }
  // Streaming writers leave the data size 0 until they know it, so ffmpeg
  // reads such a chunk to the end of the file: whatever is appended would
  // become part of its sound.
  if (const Chunk* data = index.Find("data"); data && data->size == 0 && !append.empty()) {
    return Refuse(Result::LeftUntagged, Reason::EmptyDataChunk);
  }
  // One question per file, whichever of its chunks are there already.
  if (acid || smplFound) {
    std::optional<clsAcidSettings> held;
    if (acid) {
      // A body cut short by the end of the file reads as zeros beyond it.
      clsAcidSettings::Body bytes{};
      const std::vector<uint8_t> read = index.Body(*acid, kAcidSize);
      std::copy(read.begin(), read.end(), bytes.begin());
      held.emplace(bytes);
    }
    if (auto declined =
            Ask(context.RetagState, context.prompter,
                "Are you sure you want to re-Acidize the file '" + path_ + "'?", &held)) {
      return declined;
    }
  }
  if (acid) {
    // A chunk cut short by the end of the file is completed by its body:
    // the form already counts those bytes.
    Region region;
    region.at = acid->BodyOffset();
    region.bytes.assign(body.begin(), body.end());
    inPlace_.insert(inPlace_.begin(), std::move(region));
  }
  for (auto& region : inPlace_) Save(index, region);
  if (rename_) Save(index, *rename_);
  if (append.empty()) {
    kind_ = Result::Overwritten;
    return std::nullopt;
  }

  const uint64_t end = index.WalkEnd();
  const Chunk* last = index.Last();
  // Only an odd-sized last chunk may lack one byte, its pad byte; any
  // other shortfall would need invented audio.
  if (last && (end > length_ + 1 || (end == length_ + 1 && last->size % 2 == 0))) {
    auto o = Refuse(Result::LeftUntagged, Reason::ChunkPastEnd,
                    AtChunk(last->id, last->offset, last->size));
    o.message = BoxFor(path_, o.reason);
    return o;
  }
  kind_ = Result::Appended;
  if (end < length_) {
    // Exactly what an interrupted append of ours leaves is finished; any
    // other byte beyond the form is never overwritten.
    if (length_ - end > kLargestTail ||
        !IsOurLeftover(index.Bytes(end, static_cast<std::size_t>(length_ - end)),
                       acid != nullptr)) {
      ReasonDetails d = AtChunk(0, end, length_ - end);
      d.text = WhatFollowsTheForm(index, end);
      return Refuse(Result::LeftUntagged, Reason::DataAfterForm, d);
    }
    kind_ = Result::Finished;
  }
  if (end + append.size() - (index.FormOffset() + 8) > UINT32_MAX) {
    return Refuse(Result::Failed, Reason::FormTooLarge);
  }
  writeAt_ = std::min(end, length_);
  if (end == length_ + 1) bytes_.push_back(0);
  bytes_.insert(bytes_.end(), append.begin(), append.end());
  newSize_ = static_cast<uint32_t>(end + append.size() - (index.FormOffset() + 8));
  // An unfinished tail longer than what is written now is cut back.
  if (length_ > writeAt_ + bytes_.size()) cutTo_ = writeAt_ + bytes_.size();
  const uint64_t savedEnd =
      cutTo_ ? length_ : std::min<uint64_t>(length_, writeAt_ + bytes_.size());
  if (savedEnd > writeAt_) {
    saved_ = index.Bytes(writeAt_, static_cast<std::size_t>(savedEnd - writeAt_));
  }
  return std::nullopt;
}

void FileTag::DecideSmpl(const WaveIndex& index, const clsAcidSettings& settings,
                         const SmplRequest& request, std::vector<uint8_t>& append,
                         bool& smplFound) {
  const auto format = index.Format();
  const uint64_t frames = index.Frames().value_or(0);
  const SmplValues values =
      SmplValuesFor(settings, format ? format->sampleRate : 0, frames, request.ownMidiNote);
  const Chunk* old = index.Find("smpl");
  if (!old) {
    const auto chunk = ChunkBytes("smpl", NewSmpl(values).Encode());
    append.insert(append.end(), chunk.begin(), chunk.end());
    return;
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
    return;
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
}

std::optional<Outcome> FileTag::DecideStrip(const WaveIndex& index, const StripRequest& request) {
  strip_ = true;
  kind_ = Result::Overwritten;
  std::vector<const Chunk*> gone;
  for (const char* id : {"acid", "smpl"}) {
    if (std::string_view(id) == "smpl" && !request.smpl) continue;
    for (const Chunk* c : index.FindAll(id)) gone.push_back(c);
  }
  std::sort(gone.begin(), gone.end(),
            [](const Chunk* a, const Chunk* b) { return a->offset < b->offset; });
  // What an interrupted tag or strip of ours left after the form is nobody's
  // and goes too; any other byte there stays.
  const uint64_t end = index.WalkEnd();
  const auto oursFrom = [&](uint64_t from, bool acidInForm) {
    return from < length_ && length_ - from <= kLargestTail &&
           IsOurLeftover(index.Bytes(from, static_cast<std::size_t>(length_ - from)), acidInForm);
  };
  const bool leftover = end < length_ && oursFrom(end, index.Find("acid") != nullptr);
  if (gone.empty()) {
    if (!leftover) {
      return Refuse(Result::LeftUntagged, Reason::NothingToRemove,
                    WithText(request.smpl ? "acid or smpl chunk" : "acid chunk"));
    }
    kind_ = Result::Finished;
    cutTo_ = end;
    return std::nullopt;
  }
  // Cut away when they are the form's last chunks, back to back, and what
  // the form no longer counts is a leftover the next run knows as ours: the
  // size comes first, so a crash before the cut leaves exactly that.
  // Otherwise renamed JUNK in place, which every reader steps over.
  const auto& chunks = index.Chunks();
  bool suffix = index.Complete() && chunks.size() >= gone.size() && !gone.back()->cutShort &&
                gone.back()->End() == end && (end == length_ || leftover);
  for (std::size_t i = 0; suffix && i < gone.size(); ++i) {
    suffix = chunks[chunks.size() - gone.size() + i].offset == gone[i]->offset;
  }
  if (suffix && oursFrom(gone.front()->offset, false)) {
    stripAt_ = gone.front()->offset;
    newSize_ = static_cast<uint32_t>(stripAt_ - (index.FormOffset() + 8));
    cutTo_ = stripAt_;
    return std::nullopt;
  }
  // Two names in one block of the disk are written at once.
  constexpr uint64_t kBlock = 512;
  for (const Chunk* c : gone) {
    if (!inPlace_.empty() && inPlace_.back().at / kBlock == (c->offset + 3) / kBlock) {
      Region& both = inPlace_.back();
      const uint64_t from = both.at + both.bytes.size();
      const auto between = index.Bytes(from, static_cast<std::size_t>(c->offset + 4 - from));
      both.bytes.insert(both.bytes.end(), between.begin(), between.end());
    } else {
      inPlace_.push_back({c->offset, {'J', 'U', 'N', 'K'}, {}, false});
    }
    std::memcpy(inPlace_.back().bytes.data() + (c->offset - inPlace_.back().at), "JUNK", 4);
  }
  for (auto& region : inPlace_) Save(index, region);
  if (leftover) cutTo_ = end;
  return std::nullopt;
}

void FileTag::Save(const WaveIndex& index, Region& region) {
  const uint64_t savedEnd = std::min<uint64_t>(length_, region.at + region.bytes.size());
  region.saved.clear();
  if (savedEnd > region.at) {
    region.saved = index.Bytes(region.at, static_cast<std::size_t>(savedEnd - region.at));
  }
}

void FileTag::WriteChunk() {
  if (failed_) return;
  uint64_t now = 0;
  if (const int err = file_->DiskLength(now)) return Fail("cannot check the file's length", err);
  if (now != length_) {
    failed_ = true;
    failure_ = Refuse(Result::LeftUntagged, Reason::ChangedMeanwhile);
    failure_.message = BoxFor(path_, failure_.reason);
    return;
  }
  chunkStarted_ = true;
  unsynced_ = true;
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
      return Fail(strip_                             ? "cannot rename the chunk to JUNK"
                  : region.bytes.size() == kAcidSize ? "cannot write the acid body"
                                                     : "cannot write the smpl body",
                  err);
    }
  }
  // A strip that cuts: the form stops counting the chunks first.
  if (stripAt_) {
    if (const int err = WriteFormSize()) return Fail("cannot write the form's size", err);
  }
}

void FileTag::SyncChunk() {
  if (failed_ || !unsynced_) return;
  if (const int err = file_->SyncData()) {
    return Fail(strip_ ? "cannot make the removal durable" : "cannot make the acid chunk durable",
                err);
  }
  unsynced_ = false;
}

void FileTag::WriteSize() {
  if (failed_ || !WritesSize()) return;
  if (strip_) {
    // Only bytes the form no longer counts are cut: nobody reads them.
    cutStarted_ = true;
    unsynced_ = true;
    if (const int err = file_->ResizeTo(cutTo_)) {
      return Fail("cannot cut away the bytes after the form", err);
    }
    return;
  }
  unsynced_ = true;
  if (const int err = WriteFormSize()) return Fail("cannot write the form's size", err);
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
  if (const int err = file_->SyncData()) {
    return Fail(cutStarted_ ? "cannot make the cut durable" : "cannot make the form's size durable",
                err);
  }
  unsynced_ = false;
}

void FileTag::BarrierFailed(int err) {
  if (failed_) return;
  Fail(cutStarted_    ? "cannot make the cut durable (file system sync)"
       : sizeStarted_ ? "cannot make the form's size durable (file system sync)"
       : strip_       ? "cannot make the removal durable (file system sync)"
                      : "cannot make the acid chunk durable (file system sync)",
       err);
}

Outcome FileTag::Close() {
  // A file that stays as it was keeps its read-only bit. The mode is the one
  // from before: a handle opened again after the bit was cleared has the new.
  if (failed_ && modeCleared_) {
    if (const int err = platform::RestoreMode(file_->Descriptor(), oldMode_)) {
      failure_.reason += "; it stays writable (" + SystemWords(err) + ")";
      if (failure_.message) failure_.message->text += "; it stays writable";
    }
  }
  const int err = file_->CloseNow();
  if (failed_) return failure_;
  if (err != 0) return Refuse(Result::Failed, Reason::CloseFailed, WithErrno(err));
  if (tempoUnknown_) return Outcome::Because(kind_, Reason::TempoUnknown);
  return Outcome{kind_, {}, {}};
}

int FileTag::WriteFormSize() {
  uint8_t size[4];
  platform::StoreLe32(size, newSize_);
  sizeStarted_ = true;
  return file_->WriteAt(sizeAt_, size, sizeof size);
}

void FileTag::Fail(const std::string& what, int err) {
  failed_ = true;
  failure_ = Refuse(Result::Failed, Reason::WriteFailed, WriteFailure(err, what, Undo()));
}

std::string FileTag::Undo() {
  if (!chunkStarted_) return {};
  // The form stopped counting the tag durably before the cut began: nothing
  // is put back, the next run cuts what is left.
  if (cutStarted_) {
    return "its form no longer counts the tag, but the tag's bytes may still follow the WAVE "
           "form until the next strip cuts them";
  }
  MmioFile& f = *file_;
  // The old sampler chunk's name comes back while the new one still counts.
  if (rename_ && rename_->started) {
    if (const int err = f.WriteAt(rename_->at, rename_->saved.data(), rename_->saved.size())) {
      return "left with its old smpl chunk renamed to JUNK (" + SystemWords(err) + ")";
    }
  }
  // The size goes back first and durably: a size must never claim bytes
  // that are cut away after it.
  if (sizeStarted_) {
    uint8_t size[4];
    platform::StoreLe32(size, oldSize_);
    if (const int err = f.WriteAt(sizeAt_, size, sizeof size)) {
      return "left tagged, its form size maybe half written (" + SystemWords(err) + ")";
    }
    if (const int err = f.SyncData()) {
      return "the old form size is back but maybe not on disk (" + SystemWords(err) + ")";
    }
  }
  bool completed = false;
  for (auto it = inPlace_.rbegin(); it != inPlace_.rend(); ++it) {
    if (!it->started) continue;
    if (const int err = f.WriteAt(it->at, it->saved.data(), it->saved.size())) {
      return it->bytes.size() == kAcidSize
                 ? "left with a partly rewritten acid body (" + SystemWords(err) + ")"
                 : "left with a partly rewritten smpl body (" + SystemWords(err) + ")";
    }
    completed = completed || it->at + it->bytes.size() > length_;
  }
  if (completed) {
    if (const int err = f.ResizeTo(length_)) {
      return "left with its cut-short acid chunk completed (" + SystemWords(err) + ")";
    }
  }
  if (!bytes_.empty()) {
    // Cut first: should the old bytes then fail to go back, what is left is
    // still the start of our own chunk, which the next run finishes.
    if (const int err = f.ResizeTo(length_)) {
      return "left with an unfinished tag after the WAVE form, which the next run finishes (" +
             SystemWords(err) + ")";
    }
    if (const int err = f.WriteAt(writeAt_, saved_.data(), saved_.size())) {
      return "left with part of an unfinished tag after the WAVE form, which the next run "
             "finishes (" +
             SystemWords(err) + ")";
    }
  }
  if (const int err = f.SyncData()) {
    return "put back, but maybe not on disk (" + SystemWords(err) + ")";
  }
  return {};
}

}  // namespace engine

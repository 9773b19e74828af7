// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/AnalyzeCommand.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <exception>
#include <future>
#include <optional>
#include <ostream>
#include <thread>

#include "analysis/Analyze.h"
#include "analysis/PerFileValues.h"
#include "analysis/SoundFile.h"
#include "cli/TaggerCheck.h"
#include "engine/Notes.h"
#include "engine/Outcome.h"
#include "engine/PanelValues.h"
#include "platform/Printable.h"

namespace cli {

namespace {

// Three decimals wherever a tempo is printed as text, so 120 reads "120.000". The JSON and CSV
// records use JsonNumber with 3 instead.
std::string Bpm(double bpm) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", bpm);
  return text;
}

std::string NoteText(int pitchClass) {
  return std::string(engine::NoteName(pitchClass));
}

// Null when the mode is unknown, so callers test the pointer before adding it to a string: the
// text record then leaves the word out, JSON gets null and CSV an empty field.
const char* ModeName(analysis::KeyMode mode) {
  switch (mode) {
    case analysis::KeyMode::kMajor:
      return "major";
    case analysis::KeyMode::kMinor:
      return "minor";
    case analysis::KeyMode::kUnknown:
      break;
  }
  return nullptr;
}

// "(sound)", or "(sound, unsure: 32 also fits)".
template <class T, class Show>
std::string Origin(const analysis::Found<T>& found, Show show) {
  // The runner-up is named only for an unsure value; a sure one keeps it to itself here, while
  // JsonFound writes it either way. `show` turns the runner-up into text in the value's own form
  // (beats, note or BPM).
  std::string text = "(" + std::string(analysis::SourceName(found.source));
  if (found.Unsure()) {
    text += ", unsure";
    if (found.runnerUp) text += ": " + show(*found.runnerUp) + " also fits";
  }
  return text + ")";
}

std::string BeatsLine(const analysis::FileAnalysis& found) {
  if (found.beats.value) {
    return std::to_string(*found.beats.value) + " " +
           Origin(found.beats, [](int b) { return std::to_string(b); });
  }
  // Reached only without a beat count: a tempo read from the name is quoted, to show that it was
  // seen but did not lead to a whole number of beats.
  if (found.namedTempo) {
    return "none found (the name's " + Bpm(*found.namedTempo) +
           " BPM gives no whole number of beats; no steady beat heard)";
  }
  return "none found (no tempo in the name; no steady beat heard)";
}

// Mode and MIDI note are each added only if known, so the line may be as short as the note and its
// origin. The runner-up is shown as a bare note name, without mode or octave.
std::string RootLine(const analysis::FileAnalysis& found) {
  if (!found.root.value) return "none (nothing found)";
  std::string text = NoteText(*found.root.value);
  if (const char* mode = ModeName(found.rootMode)) text += std::string(" ") + mode;
  if (found.rootMidi) text += " (MIDI " + std::to_string(*found.rootMidi) + ")";
  return text + " " + Origin(found.root, NoteText);
}

std::string TempoLine(const analysis::FileAnalysis& found) {
  if (!found.tempo.value) return "none found";
  return Bpm(*found.tempo.value) + " " + Origin(found.tempo, Bpm);
}

// The chunk a loop of this file's own beats and root would be written with.
struct LoopChunk {
  // Mode, beats and tempo always hold values once RecordOf has filled the chunk; `rootMidi` stays
  // empty for a loop written without a root.
  int mode = 0;
  std::optional<int> rootMidi;
  int beats = 0;
  double tempo = 0.0;
};

// Either `chunk` is set or `untagged` says why not. When `tagger` is not empty, `untagged` holds
// the same words; TextRecord tells the two cases apart by `tagger`, JsonRecord needs only
// `untagged`.
struct Record {
  analysis::FileAnalysis found;
  std::optional<LoopChunk> chunk;
  std::string untagged;  // why there is no chunk
  std::string tagger;    // what the tagger does instead, when it refuses the file
};

// Runs on a worker thread or, if deferred, inside the caller's get(). Analysis comes first, then
// the tagger's verdict, then the chunk. An AnalysisError thrown here means no record at all; a
// file that merely gets no chunk still returns what was found.
Record RecordOf(const std::string& path, bool acceptUnsure) {
  analysis::AutoChoice loop;
  loop.panel.choice = engine::kChoiceLoop;
  loop.beats = true;
  loop.root = true;
  loop.acceptUnsure = acceptUnsure;
  Record record;
  try {
    // The tempo is asked for as well, though the loop choice above covers only beats and root: it
    // feeds the records' separate track tempo.
    record.found = analysis::AnalyzeFile(path, {.beats = true, .root = true, .tempo = true});
  } catch (const analysis::AnalysisError&) {
    // A file that is no WAVE file is named in the tagger's words, which say
    // what it is where they can (empty, RF64, AIFF...), as a tagging run does.
    const std::optional<engine::Outcome> verdict = TaggerVerdict(path);
    if (verdict && verdict->code == engine::Reason::NotWave) {
      throw analysis::AnalysisError(verdict->reason);
    }
    // With any other verdict, or none, the analysis's own error goes on unchanged.
    throw;
  }
  // A file the tagger refuses gets no chunk, whatever its sound says; one it
  // can no longer open or read (deleted, failing or cut short meanwhile) is
  // no record.
  const std::optional<engine::Outcome> verdict = TaggerVerdict(path);
  if (verdict &&
      (verdict->code == engine::Reason::CannotOpen || verdict->code == engine::Reason::CannotRead ||
       verdict->code == engine::Reason::CutShortWhileRead)) {
    throw analysis::AnalysisError(verdict->reason);
  }
  record.tagger = TaggerWords(verdict);
  if (!record.tagger.empty()) {
    record.untagged = record.tagger;
    return record;
  }
  const analysis::FileValues values = analysis::ValuesFor(loop, record.found);
  if (!values.panel) {
    record.untagged = values.missing;
    return record;
  }
  const engine::clsAcidSettings settings = engine::AcidSettingsFromPanel(*values.panel);
  LoopChunk chunk;
  chunk.mode = settings.Mode();
  // Without a root the field stays empty, so that the records say "none" or null rather than
  // showing whatever MidiBase() returns.
  if (values.panel->loopRoot > engine::kNoRoot) chunk.rootMidi = settings.MidiBase();
  chunk.beats = settings.LoopBeats();
  // Narrowed to single precision before it is shown: 120.1 becomes about 120.0999985, which still
  // prints as 120.100.
  chunk.tempo = static_cast<float>(analysis::WrittenLoopTempo(path, chunk.beats));
  record.chunk = chunk;
  return record;
}

std::string TextRecord(const std::string& path, const Record& r) {
  std::string chunk;
  if (r.chunk) {
    std::string root = "none";
    if (r.chunk->rootMidi) {
      root = NoteText(*r.chunk->rootMidi) + " (MIDI " + std::to_string(*r.chunk->rootMidi) + ")";
    }
    chunk = "mode " + std::to_string(r.chunk->mode) + ", root note " + root + ", beats " +
            std::to_string(r.chunk->beats) + ", tempo " + Bpm(r.chunk->tempo);
  } else if (!r.tagger.empty()) {
    chunk = "none: " + platform::Printable(r.tagger);
  } else {
    chunk = "none: the file would be left untagged (" + r.untagged + ")";
  }
  return platform::Printable(path) + "\n  beats: " + BeatsLine(r.found) +
         "\n  root note: " + RootLine(r.found) + "\n  track tempo: " + TempoLine(r.found) +
         "\n  loop chunk: " + chunk + "\n";
}

// `value` must accept an empty optional and return "null" for it, since both the value and the
// runner-up go through it. `extra` is pasted in raw right after the value, so it is either empty
// or starts with a comma, as the root's mode and MIDI fields do.
template <class T, class Value>
std::string JsonFound(const analysis::Found<T>& found, Value value, const std::string& extra) {
  return "{\"value\": " + value(found.value) + extra +
         ", \"source\": " + JsonText(analysis::SourceName(found.source)) +
         ", \"confidence\": " + JsonNumber(found.confidence, 3) +
         ", \"runner_up\": " + value(found.runnerUp) +
         ", \"unsure\": " + (found.Unsure() ? "true" : "false") + "}";
}

std::string JsonInt(std::optional<int> v) {
  return v ? std::to_string(*v) : "null";
}
std::string JsonNote(std::optional<int> v) {
  return v ? JsonText(NoteText(*v)) : "null";
}
std::string JsonBpm(std::optional<double> v) {
  return JsonNumber(v, 3);
}

std::string JsonRecord(const std::string& path, const Record& r) {
  const analysis::FileAnalysis& f = r.found;
  // A mode means nothing without a root, so it is looked up only when one was found.
  const char* mode = f.root.value ? ModeName(f.rootMode) : nullptr;
  const std::string rootExtra = std::string(", \"mode\": ") + (mode ? JsonText(mode) : "null") +
                                ", \"midi\": " + JsonInt(f.rootMidi);
  std::string chunk = "null";
  if (r.chunk) {
    chunk = "{\"mode\": " + std::to_string(r.chunk->mode) +
            ", \"root\": " + (r.chunk->rootMidi ? JsonNote(*r.chunk->rootMidi) : "null") +
            ", \"beats\": " + std::to_string(r.chunk->beats) +
            ", \"tempo\": " + JsonNumber(r.chunk->tempo, 3) + "}";
  }
  return "{\"path\": " + JsonText(path) + ", \"beats\": " + JsonFound(f.beats, JsonInt, "") +
         ", \"root\": " + JsonFound(f.root, JsonNote, rootExtra) +
         ", \"tempo\": " + JsonFound(f.tempo, JsonBpm, "") + ", \"loop_chunk\": " + chunk +
         ", \"untagged\": " + (r.chunk ? "null" : JsonText(r.untagged)) + "}\n";
}

// CsvRecord appends its 14 fields in exactly this order; a column added or moved here has to
// change there too.
constexpr const char* kCsvHeader =
    "path,beats,beats_source,beats_confidence,beats_runner_up,root,root_mode,root_source,"
    "root_confidence,tempo,tempo_source,tempo_confidence,unsure,root_midi\n";

std::string CsvRecord(const std::string& path, const Record& r) {
  const analysis::FileAnalysis& f = r.found;
  // Lets the JSON helpers serve CSV: their "null" becomes an empty field. The path does not pass
  // through it, so a file named "null" keeps its name.
  auto text = [](const std::string& s) { return s == "null" ? std::string() : s; };
  const char* mode = f.root.value ? ModeName(f.rootMode) : nullptr;
  // One column for the whole row: a single unsure value among beats, root and tempo makes it
  // "yes".
  const bool unsure = f.beats.Unsure() || f.root.Unsure() || f.tempo.Unsure();
  std::string line = CsvField(path);
  line +=
      "," + text(JsonInt(f.beats.value)) + "," + std::string(analysis::SourceName(f.beats.source));
  line += "," + JsonNumber(f.beats.confidence, 3) + "," + text(JsonInt(f.beats.runnerUp));
  line += "," + (f.root.value ? NoteText(*f.root.value) : std::string()) + "," +
          (mode ? mode : "") + "," + std::string(analysis::SourceName(f.root.source));
  line += "," + JsonNumber(f.root.confidence, 3);
  line +=
      "," + text(JsonBpm(f.tempo.value)) + "," + std::string(analysis::SourceName(f.tempo.source));
  line += "," + JsonNumber(f.tempo.confidence, 3) + "," + (unsure ? "yes" : "no");
  // The note heard with its octave, for the sampler chunk of --values --smpl.
  line += "," + (f.root.value ? text(JsonInt(f.rootMidi)) : std::string());
  return line + "\n";
}

}  // namespace

// Keeps a sliding window of analyses: with `ahead` at 8 and 20 files, the first 8 start at once
// and the ninth only after the first record is out. This bounds the results held in memory,
// however long the list.
void RunAnalyze(const std::vector<std::string>& files, std::ostream& out, RunReport& report,
                Format format, bool acceptUnsure, ProgressLine* progress) {
  if (format == Format::kCsv) out << kCsvHeader << std::flush;
  if (progress) progress->Start(files.size());
  // Files are analysed a few ahead, on other threads; records come out in
  // the files' order.
  const std::size_t ahead = std::max(2u, std::thread::hardware_concurrency());
  std::deque<std::future<Record>> running;
  std::size_t started = 0;
  // Futures are queued in the order of `files`, so the front one belongs to the file the loop
  // below has reached. Calling this before each front() also ensures that the queue is not empty
  // there.
  auto startMore = [&] {
    while (running.size() < ahead && started < files.size()) {
      const std::string& path = files[started++];
      // `path` refers to an element of `files`, which the caller must keep unchanged until this
      // function returns.
      running.push_back(std::async(std::launch::async | std::launch::deferred,
                                   [&path, acceptUnsure] { return RecordOf(path, acceptUnsure); }));
    }
  };
  for (const auto& file : files) {
    startMore();
    std::future<Record> next = std::move(running.front());
    running.pop_front();
    std::string text;
    try {
      // get() rethrows what the analysis threw, so one bad file is reported below and the loop
      // goes on to the next.
      const Record record = next.get();
      text = format == Format::kJson  ? JsonRecord(file, record)
             : format == Format::kCsv ? CsvRecord(file, record)
                                      : TextRecord(file, record);
    } catch (const std::exception& e) {
      report.Problem(file, e.what(), true);
      // In text and CSV a failed file leaves nothing on `out`; it appears only in `report`.
      if (format == Format::kJson) {
        text = "{\"path\": " + JsonText(file) + ", \"error\": " + JsonText(e.what()) + "}\n";
      }
    }
    // Each record whole, so that one never runs into the next.
    out << text << std::flush;
    // Failed files count as done too, so the steps add up to the total given to Start.
    if (progress) progress->Step();
  }
  if (progress) progress->Finish();
}

}  // namespace cli

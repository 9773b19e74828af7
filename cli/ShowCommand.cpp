// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ShowCommand.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>

#include "engine/AcidMode.h"
#include "engine/Audit.h"
#include "engine/Notes.h"
#include "platform/Printable.h"

namespace cli {

namespace {

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// kLoop leaves the switch for the last return, so a kind without a case of its own would be named
// "loop" too.
const char* KindName(int32_t mode) {
  switch (engine::KindOf(mode)) {
    case engine::AcidKind::kDiskBased:
      return "disk-based";
    case engine::AcidKind::kOneShot:
      return "one-shot";
    case engine::AcidKind::kLoop:
      break;
  }
  return "loop";
}

// The settings are read only from a chunk of exactly the expected body size. For any other size
// AcidText and Fields give the size alone.
bool AcidWhole(const engine::WaveFacts& f) {
  return f.acid && f.acid->size == engine::clsAcidSettings::kBodySize;
}

std::string AcidText(const engine::WaveFacts& f) {
  if (!f.acid) return "no acid chunk";
  if (!AcidWhole(f)) {
    return "acid chunk of size " + std::to_string(f.acid->size) + " (not 24), left alone";
  }
  const auto& s = f.acid->settings;
  std::string root = "none";
  // The root note counts only when its mode bit is set. Without the bit the root is given as
  // "none", whatever note the chunk stores; Fields leaves acid_root_midi empty by the same rule.
  if (s.Mode() & engine::kModeBitRootNote) {
    root = std::string(engine::NoteName(s.MidiBase())) + " (MIDI " + std::to_string(s.MidiBase()) +
           ")";
  }
  return "mode " + std::to_string(s.Mode()) + " (" + KindName(s.Mode()) + "), root note " + root +
         ", beats " + std::to_string(s.LoopBeats()) + ", tempo " +
         Fixed(static_cast<double>(s.Tempo()), 3);
}

// An unknown type gives the bare word "type", which LoopsText completes with the number, as in
// "type 7".
const char* LoopType(uint32_t type) {
  switch (type) {
    case 0:
      return "forward";
    case 1:
      return "alternating";
    case 2:
      return "backward";
    default:
      return "type";
  }
}

// Two loops read like "forward 0..44099; type 7 10..20 x3". Start and end are printed as stored. A
// play count of 0, which in a smpl chunk means looping without end, is left out. No loops give an
// empty string, so DescribeFacts tests for that case first.
std::string LoopsText(const engine::SmplChunk& s) {
  std::string text;
  for (const auto& loop : s.loops) {
    if (!text.empty()) text += "; ";
    text += LoopType(loop.type);
    if (loop.type > 2) text += " " + std::to_string(loop.type);
    text += " " + std::to_string(loop.start) + ".." + std::to_string(loop.end);
    if (loop.playCount) text += " x" + std::to_string(loop.playCount);
  }
  return text;
}

std::string FormatText(const engine::WaveFacts& f) {
  if (!f.format) return "no usable format chunk";
  const auto& m = *f.format;
  std::string text = engine::FormatName(m) + ", " + std::to_string(m.channels) + " channel" +
                     (m.channels == 1 ? "" : "s") + ", " + std::to_string(m.sampleRate) + " Hz, " +
                     std::to_string(m.bitsPerSample) + " bits";
  // The length is optional even when the format is known, and so are the seconds derived from it;
  // each part is added only if it could be worked out.
  if (const auto frames = f.Frames()) {
    text += ", " + std::to_string(*frames) + " frames";
    if (const auto seconds = f.Seconds()) text += " (" + Fixed(*seconds, 3) + " s)";
    // dataBytes is read here without a test of its own, so it must be set whenever dataHeld is.
    if (f.dataHeld) {
      text += ", but the file ends after " + std::to_string(*f.dataHeld) + " of its " +
              std::to_string(*f.dataBytes) + " data bytes";
    }
  } else {
    text += ", length unknown";
  }
  return text;
}

// Texts from the file are shown with their control characters escaped, as names are.
std::string Quoted(const std::string& s) {
  return "\"" + platform::Printable(s) + "\"";
}

// The rows of --show: a name and what the file says, in the order printed.
struct Field {
  const char* name;
  // Empty when the file does not have it: RunShow then writes an empty CSV cell and leaves the
  // member out of the JSON object.
  std::string value;
};

// Gives the same names in the same order for any facts, present or not. The CSV header depends on
// this, as RunShow takes it from an empty WaveFacts. A new numeric row also needs its name in
// IsNumber, or JSON will show it as a string.
std::vector<Field> Fields(const engine::WaveFacts& f) {
  const bool acid = AcidWhole(f);
  // Null unless the acid chunk is whole; the lambdas below that use it run only under `acid`.
  const auto* s = acid ? &f.acid->settings : nullptr;
  // Calls `value` only when the part is present. The lambdas dereference optionals and `s`, so
  // passing ready-made strings instead would read parts that are not there.
  auto opt = [](bool present, const std::function<std::string()>& value) {
    return present ? value() : std::string();
  };
  const auto frames = f.Frames();
  return {
      {"format", f.format ? engine::FormatName(*f.format) : ""},
      {"channels", opt(f.format.has_value(), [&] { return std::to_string(f.format->channels); })},
      {"sample_rate",
       opt(f.format.has_value(), [&] { return std::to_string(f.format->sampleRate); })},
      {"bits", opt(f.format.has_value(), [&] { return std::to_string(f.format->bitsPerSample); })},
      {"frames", opt(frames.has_value(), [&] { return std::to_string(*frames); })},
      {"acid_size", opt(f.acid.has_value(), [&] { return std::to_string(f.acid->size); })},
      {"acid_mode", opt(acid, [&] { return std::to_string(s->Mode()); })},
      {"acid_kind", opt(acid, [&] { return std::string(KindName(s->Mode())); })},
      {"acid_root_midi", opt(acid && (s->Mode() & engine::kModeBitRootNote),
                             [&] { return std::to_string(s->MidiBase()); })},
      {"acid_beats", opt(acid, [&] { return std::to_string(s->LoopBeats()); })},
      {"acid_tempo", opt(acid, [&] { return Fixed(static_cast<double>(s->Tempo()), 3); })},
      {"smpl_unity_note",
       opt(f.smpl.has_value(), [&] { return std::to_string(f.smpl->midiUnityNote); })},
      {"smpl_loops", opt(f.smpl.has_value(), [&] { return LoopsText(*f.smpl); })},
      {"inst_note", opt(f.inst.has_value(), [&] { return std::to_string(f.inst->unshiftedNote); })},
      {"title", f.info ? f.info->title : ""},
      {"artist", f.info ? f.info->artist : ""},
      {"software", f.info ? f.info->software : ""},
      {"comment", f.info ? f.info->comment : ""},
      {"genre", f.info ? f.info->genre : ""},
      {"bext_description", f.bext ? f.bext->description : ""},
      {"bext_originator", f.bext ? f.bext->originator : ""},
      {"bext_time_reference",
       opt(f.bext.has_value(), [&] { return std::to_string(f.bext->timeReference); })},
  };
}

// Fields that JSON gives as numbers.
bool IsNumber(const std::string& name) {
  // These names must match those in Fields letter for letter. smpl_loops is not among them because
  // its value is a description, not a number.
  for (const char* n :
       {"channels", "sample_rate", "bits", "frames", "acid_size", "acid_mode", "acid_root_midi",
        "acid_beats", "acid_tempo", "smpl_unity_note", "inst_note", "bext_time_reference"}) {
    if (name == n) return true;
  }
  return false;
}

// A number as JSON has it: another program's tempo may be NaN or infinite,
// which JSON cannot write, and one such field must not spoil the listing.
std::string JsonNumberText(const std::string& number) {
  // The text is parsed only to test it; a finite number goes out with the digits it came with, so
  // "120.000" stays "120.000".
  return std::isfinite(std::strtod(number.c_str(), nullptr)) ? number : "null";
}

// Doubles the quotes inside a quoted value, so a"b becomes "a""b". Unlike CsvField it does not
// quote for a space at either end.
std::string Csv(const std::string& value) {
  if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not one.
std::size_t Utf8Length(const std::string& s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  // The shifts compare the lead byte's top bits: 110 for two bytes, 1110 for three, 11110 for
  // four. A continuation byte in the lead place matches none of them and gives 0.
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  // A sequence cut off by the end of the string is refused before its later bytes are read. C0 and
  // C1 could only begin overlong forms of ASCII.
  if (n == 0 || i + n > s.size() || (n == 2 && c < 0xC2)) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return 0;
  }
  return n;
}

// A JSON string. Bytes that are not UTF-8 (a Linux name may hold any) are
// written as U+FFFD; `exact` tells whether the text came through whole.
std::string Json(const std::string& value, bool* exact = nullptr) {
  std::string out = "\"";
  if (exact) *exact = true;
  for (std::size_t i = 0; i < value.size();) {
    const auto c = static_cast<unsigned char>(value[i]);
    const std::size_t n = Utf8Length(value, i);
    if (n == 0) {
      // One U+FFFD stands for one byte, and the next byte is tried afresh. Different names can end
      // up as the same text this way, which is why `exact` is cleared.
      out += "\\ufffd";
      if (exact) *exact = false;
      ++i;
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
      ++i;
    } else {
      out.append(value, i, n);
      i += n;
    }
  }
  return out + "\"";
}

// Two lowercase digits for each byte, high half first: 0xE9 gives "e9". Taking the bytes as
// unsigned keeps both table indexes within 0..15.
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

}  // namespace

// The octave is midi / 12 - 1, which puts MIDI 60 in octave 4 and MIDI 0 in octave -1. The callers
// here reduce the note to 0..127 first.
std::string MidiNoteText(int midi) {
  return std::string(engine::NoteName(midi)) + std::to_string(midi / 12 - 1) + " (MIDI " +
         std::to_string(midi) + ")";
}

// The acid, format and smpl parts are always written, saying so when a chunk is absent; the inst,
// info and bext lines appear only if the file has them. There is no newline at the end: RunShow
// adds it.
std::string DescribeFacts(const std::string& path, const engine::WaveFacts& f) {
  std::string text =
      platform::Printable(path) + ": " + AcidText(f) + "\n  format: " + FormatText(f);
  text += "\n  smpl: ";
  if (!f.smpl) {
    text += "none";
  } else {
    // A file may store a number beyond the MIDI range; the remainder keeps the note name and
    // octave sensible, so 188 is shown as 60. The CSV and JSON fields give the stored number
    // unreduced.
    text += "unity note " + MidiNoteText(static_cast<int>(f.smpl->midiUnityNote % 128));
    text += f.smpl->loops.empty() ? ", no loop" : ", loops " + LoopsText(*f.smpl);
  }
  if (f.inst) {
    const auto& i = *f.inst;
    text += "\n  inst: note " + MidiNoteText(i.unshiftedNote % 128) + ", fine tune " +
            std::to_string(i.fineTune) + " cents, gain " + std::to_string(i.gain) + " dB, notes " +
            std::to_string(i.lowNote) + ".." + std::to_string(i.highNote) + ", velocities " +
            std::to_string(i.lowVelocity) + ".." + std::to_string(i.highVelocity);
  }
  if (f.info) {
    std::string info;
    // Pointers into `f`, so the texts are not copied; they are used only within this block.
    const std::pair<const char*, const std::string*> texts[] = {{"title", &f.info->title},
                                                                {"artist", &f.info->artist},
                                                                {"software", &f.info->software},
                                                                {"comment", &f.info->comment},
                                                                {"genre", &f.info->genre}};
    for (const auto& [name, value] : texts) {
      if (value->empty()) continue;
      info += (info.empty() ? "" : ", ") + std::string(name) + " " + Quoted(*value);
    }
    // An info chunk whose five texts are all empty gets no line.
    if (!info.empty()) text += "\n  info: " + info;
  }
  if (f.bext) {
    text += "\n  bext: description " + Quoted(f.bext->description) + ", originator " +
            Quoted(f.bext->originator) + ", time reference " +
            std::to_string(f.bext->timeReference);
  }
  return text;
}

// Handles one file at a time and writes its record at once. A file that cannot be read goes to
// `report` as a failure and the run carries on with the next.
void RunShow(const std::vector<std::string>& files, ShowFormat format, std::ostream& out,
             RunReport& report) {
  // True until a record has been written. A failed file does not clear it, so JSON gets no comma
  // before its first object even when the first files could not be read.
  bool first = true;
  if (format == ShowFormat::kCsv) {
    out << "path";
    for (const auto& field : Fields(engine::WaveFacts{})) out << ',' << field.name;
    out << '\n';
  } else if (format == ShowFormat::kJson) {
    out << '[';
  }
  for (const auto& file : files) {
    engine::WaveFacts facts;
    try {
      // Reading comes before any output for the file, so a failure here leaves no half-written
      // record.
      facts = engine::ReadWaveFacts(file);
    } catch (const std::exception& e) {
      report.Problem(file, e.what(), true);
      continue;
    }
    switch (format) {
      case ShowFormat::kText:
        out << DescribeFacts(file, facts) << '\n';
        break;
      case ShowFormat::kCsv:
        out << Csv(file);
        for (const auto& field : Fields(facts)) out << ',' << Csv(field.value);
        out << '\n';
        break;
      case ShowFormat::kJson: {
        bool exact = true;
        out << (first ? "\n" : ",\n") << "  {\"path\": " << Json(file, &exact);
        // The replaced path no longer identifies the file, so its bytes are added in hex. A name
        // that came through whole has no path_hex.
        if (!exact) out << ", \"path_hex\": \"" << Hex(file) << '"';
        for (const auto& field : Fields(facts)) {
          if (field.value.empty()) continue;
          out << ", \"" << field.name
              << "\": " << (IsNumber(field.name) ? JsonNumberText(field.value) : Json(field.value));
        }
        out << '}';
        break;
      }
    }
    first = false;
  }
  // With no record written the "[" is still open on its line and the result is "[]"; otherwise the
  // bracket goes on a line of its own.
  if (format == ShowFormat::kJson) out << (first ? "]\n" : "\n]\n");
}

// Prints a line only for files with problems, their texts joined by "; ". The result tells whether
// there was such a file; one that could not be read does not make it true but is counted as failed
// in `report`.
bool RunAudit(const std::vector<std::string>& files, std::ostream& out, RunReport& report) {
  bool found = false;
  for (const auto& file : files) {
    // The try is inside the loop so that one unreadable file does not end the audit of the rest.
    try {
      const auto problems = engine::Audit(engine::ReadWaveFacts(file));
      if (problems.empty()) continue;
      found = true;
      out << platform::Printable(file) << ": ";
      for (std::size_t i = 0; i < problems.size(); ++i) {
        out << (i ? "; " : "") << problems[i].text;
      }
      out << '\n';
    } catch (const std::exception& e) {
      report.Problem(file, e.what(), true);
    }
  }
  return found;
}

}  // namespace cli

// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ValuesFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "cli/TagOptions.h"
#include "engine/Notes.h"
#include "platform/FsPath.h"
#ifdef _WIN32
#include "platform/Win32Paths.h"
#endif

namespace cli {

namespace {

// Turns the text of a CSV values file into checked rows of panel settings. ReadValuesFile loads
// the bytes, AsUtf8 settles their encoding, SplitRecords cuts the text into records, and
// ParseValues finds the columns by the header's names and checks each record's cells. Quoting and
// header faults throw at once, while cell faults are gathered over all the rows and thrown
// together. A caller therefore gets every row or none.
struct Record {
  std::vector<std::string> fields;
  std::size_t line = 0;
};

// RFC 4180 records, their lines ended by LF, CRLF or a lone CR (as older
// spreadsheets on the Mac save them). Line numbers count line ends, so that
// a quoted field spanning lines still names the line where its record starts.
std::vector<Record> SplitRecords(std::string_view text) {
  std::vector<Record> records;
  std::size_t line = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    Record record;
    record.line = line;
    std::string field;
    bool endOfRecord = false;
    while (!endOfRecord) {
      field.clear();
      if (i < text.size() && text[i] == '"') {
        const std::size_t quoteLine = line;
        ++i;
        for (;;) {
          if (i >= text.size()) {
            throw ValuesFileError("line " + std::to_string(quoteLine) +
                                  ": a quoted field has no closing quote");
          }
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          // A CRLF inside quotes is counted at its LF, so the pair adds one line; a lone CR counts
          // by itself. The bytes go into the field unchanged either way.
          const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
          if (text[i] == '\n' || (text[i] == '\r' && !crlf)) ++line;
          field += text[i++];
        }
        // Anything between the closing quote and the separator is kept, as
        // spreadsheets do.
      }
      // Only a quote in first place opens a quoted field; one met here is ordinary text, so 5"x
      // stays 5"x.
      while (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
        field += text[i++];
      }
      if (i < text.size() && text[i] == ',') {
        // Stepping over the comma keeps the record open, so "a," gives two fields, the second
        // empty, even at the very end of the text.
        ++i;
      } else {
        endOfRecord = true;
        if (i < text.size()) {
          // CR, LF or CRLF
          if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
          ++i;
          ++line;
        }
      }
      record.fields.push_back(field);
    }
    // An empty line parses as one empty field and is dropped, though it has already been counted
    // as a line. A line of commas alone has several fields and is kept, so among the data rows it
    // fails for its empty path.
    const bool blank = record.fields.size() == 1 && record.fields[0].empty();
    if (!blank) records.push_back(std::move(record));
  }
  return records;
}

// For two spaces, "C#" and a space, first is 2 and the last kept index 3, so 3 - 2 + 1 = 2
// characters are taken.
std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Expects a trimmed cell: "none" with a space before it would count as a value.
bool Empty(const std::string& cell) {
  return cell.empty() || Lower(cell) == "none";
}

// Any word not listed here counts as a mark, so a typing slip such as "noo" holds the row back
// instead of clearing it.
bool MarkedUnsure(const std::string& cell) {
  const std::string v = Lower(cell);
  return !(v.empty() || v == "no" || v == "false" || v == "0" || v == "none");
}

// Excel's "CSV (Comma delimited)" is saved in the ANSI code page, its
// "CSV UTF-8" in UTF-8: text that is not UTF-8 is read in that code page.
std::string AsUtf8(std::string text) {
#ifdef _WIN32
  const int size = static_cast<int>(text.size());
  // Empty text must return first, since the call fails on a length of 0 and that would look like
  // bad UTF-8. With MB_ERR_INVALID_CHARS a result other than 0 means the whole text is valid
  // UTF-8, which plain ASCII is too.
  if (size == 0 ||
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0) != 0)
    return text;
  // The first call only measures and the second fills a string of that size. As the length is
  // passed in, no terminator is counted.
  std::wstring wide(
      static_cast<std::size_t>(::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0)),
      L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  return platform::win32::Narrow(wide);
#else
  return text;
#endif
}

}  // namespace

std::vector<ValuesRow> ParseValues(std::string_view text) {
  // Left in place, the mark would become part of the first header name, and a "path" column
  // standing first would not be found.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::vector<Record> records = SplitRecords(text);
  if (records.empty()) throw ValuesFileError("no header row (path,beats,root,tempo,...)");

  std::map<std::string, std::size_t> columns;
  for (std::size_t c = 0; c < records[0].fields.size(); ++c) {
    // emplace keeps the first of two columns with the same name; a later one is ignored.
    columns.emplace(Lower(Trimmed(records[0].fields[c])), c);
  }
  if (!columns.count("path")) {
    // Spreadsheets set to a language that writes decimal commas save their
    // CSV with semicolons (or tabs) between the fields.
    const std::string& header = records[0].fields[0];
    const bool otherSeparator =
        records[0].fields.size() == 1 && header.find_first_of(";\t") != std::string::npos;
    throw ValuesFileError("line " + std::to_string(records[0].line) +
                          ": the header row has no \"path\" column" +
                          (otherSeparator ? " (its fields are separated by semicolons or tabs; "
                                            "save the sheet as CSV with commas)"
                                          : ""));
  }

  std::vector<ValuesRow> rows;
  std::string faults;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const Record& record = records[r];
    const auto cell = [&](const char* name) -> std::string {
      const auto it = columns.find(name);
      // A column the header lacks and a row shorter than the header both read as an empty cell, so
      // optional columns may be left out. The path alone is returned untrimmed, because spaces at
      // its ends can belong to the file's name.
      if (it == columns.end() || it->second >= record.fields.size()) return {};
      return it->first == "path" ? record.fields[it->second] : Trimmed(record.fields[it->second]);
    };
    const std::string where = "line " + std::to_string(record.line) + ": ";
    std::vector<std::string> problems;

    ValuesRow row;
    row.line = record.line;
    row.path = cell("path");
    if (row.path.empty()) problems.push_back("path: empty");

    const std::string beats = cell("beats"), root = cell("root"), tempo = cell("tempo");
    std::optional<int64_t> beatsValue;
    int64_t tempoValue = 0;  // thousandths; 0 for none
    std::optional<int> rootValue;
    if (!Empty(beats)) {
      beatsValue = DecimalNumber(beats);
      if (!beatsValue || *beatsValue < engine::kBeatsMin || *beatsValue > engine::kBeatsMax) {
        problems.push_back("beats: not a number of beats from 1 to 10000: " + beats);
      }
    }
    if (!Empty(tempo)) {
      const auto thousandths = TempoThousandths(tempo);
      if (thousandths && *thousandths >= engine::kTempoMinThousandths &&
          *thousandths <= engine::kTempoMaxThousandths) {
        tempoValue = *thousandths;
      } else if (Empty(beats)) {
        // A loop's tempo cell is not used: only a track's must be a tempo.
        problems.push_back("tempo: not a tempo from 60 to 240: " + tempo);
      }
    }
    if (!Empty(root)) {
      rootValue = RootIndex(root);
      if (!rootValue) problems.push_back("root: not a note (C C# D ... B): " + root);
    }
    row.unsure = MarkedUnsure(cell("unsure"));
    const std::string midi = cell("root_midi");
    std::optional<int64_t> midiValue;
    if (!Empty(midi)) {
      midiValue = DecimalNumber(midi);
      if (!midiValue || *midiValue < 0 || *midiValue > 127) {
        problems.push_back("root_midi: not a MIDI note from 0 to 127: " + midi);
        // Keeps a rejected number out of the comparison and the cast below.
        midiValue.reset();
      }
    }
    // A root changed by hand in the sheet has no octave of its own.
    if (midiValue && rootValue &&
        engine::RootIndexOf(static_cast<int>(*midiValue % 12)) == *rootValue) {
      // For 61 the remainder is 1, a C sharp: with root C# the row keeps 61, with root D or no
      // root it stays unset.
      row.rootMidi = static_cast<int>(*midiValue);
    }

    engine::PanelValues& panel = row.panel;
    // Beats win when both cells are filled. A row with a bad beats cell may be given the wrong
    // kind here, but its entry in problems keeps it out of the result.
    if (beatsValue) {
      panel.choice = engine::kChoiceLoop;
      panel.beats = static_cast<int32_t>(*beatsValue);
      panel.loopRoot = rootValue.value_or(engine::kNoRoot);
    } else if (tempoValue != 0) {
      panel.choice = engine::kChoiceDiskBased;
      panel.tempoTicked = 1;
      panel.tempoThousandths = static_cast<int32_t>(tempoValue);
      panel.diskRoot = rootValue.value_or(engine::kNoRoot);
    } else {
      panel.choice = engine::kChoiceOneShot;
    }

    for (const auto& p : problems) faults += where + p + '\n';
    if (problems.empty()) rows.push_back(std::move(row));
  }
  if (!faults.empty()) {
    faults.pop_back();
    throw ValuesFileError(faults);
  }
  return rows;
}

std::vector<ValuesRow> ReadValuesFile(const std::string& file) {
  // Binary mode keeps every CR, so that SplitRecords sees the line ends as they were saved.
  std::ifstream in(platform::FsPath(file), std::ios::binary);
  if (!in) throw ValuesFileError(std::string("cannot read: ") + std::strerror(errno));
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw ValuesFileError(std::string("cannot read: ") + std::strerror(errno));
  return ParseValues(AsUtf8(text));
}

}  // namespace cli

#include "cli/AnalyzeCommand.h"

#include <cstdio>
#include <exception>
#include <ostream>

#include "analysis/Analyze.h"
#include "analysis/PerFileValues.h"
#include "engine/Notes.h"
#include "engine/PanelValues.h"

namespace cli {

namespace {

std::string Bpm(double bpm) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", bpm);
  return text;
}

std::string Origin(analysis::Source source) {
  return "(" + std::string(analysis::SourceName(source)) + ")";
}

std::string BeatsLine(const analysis::FileAnalysis& found) {
  if (found.beats.value)
    return std::to_string(*found.beats.value) + " " + Origin(found.beats.source);
  if (found.namedTempo) {
    return "none found (the name's " + Bpm(*found.namedTempo) +
           " BPM gives no whole number of beats; no steady beat heard)";
  }
  return "none found (no tempo in the name; no steady beat heard)";
}

std::string RootLine(const analysis::FileAnalysis& found) {
  if (!found.root.value) return "none (nothing found)";
  return std::string(engine::NoteName(*found.root.value)) + " " + Origin(found.root.source);
}

std::string TempoLine(const analysis::FileAnalysis& found) {
  if (!found.tempo.value) return "none found";
  return Bpm(*found.tempo.value) + " " + Origin(found.tempo.source);
}

std::string ChunkLine(const std::string& path, const analysis::FileAnalysis& found,
                      const analysis::AutoChoice& choice) {
  const analysis::FileValues values = analysis::ValuesFor(choice, found);
  if (!values.panel) return "none: the file would be left untagged (" + values.missing + ")";
  const engine::clsAcidSettings settings = engine::AcidSettingsFromPanel(*values.panel);
  std::string root = "none";
  if (values.panel->loopRoot > engine::kNoRoot) {
    root = std::string(engine::NoteName(settings.MidiBase())) + " (MIDI " +
           std::to_string(settings.MidiBase()) + ")";
  }
  return "mode " + std::to_string(settings.Mode()) + ", root note " + root + ", beats " +
         std::to_string(settings.LoopBeats()) + ", tempo " +
         Bpm(static_cast<float>(analysis::WrittenLoopTempo(path, settings.LoopBeats())));
}

}  // namespace

void RunAnalyze(const std::vector<std::string>& files, std::ostream& out, RunReport& report,
                ProgressLine* progress) {
  analysis::AutoChoice loop;
  loop.panel.choice = engine::kChoiceLoop;
  loop.beats = true;
  loop.root = true;
  const analysis::Request request = {.beats = true, .root = true, .tempo = true};
  if (progress) progress->Start(files.size());
  for (const auto& file : files) {
    try {
      const analysis::FileAnalysis found = analysis::AnalyzeFile(file, request);
      out << file << '\n'
          << "  beats: " << BeatsLine(found) << '\n'
          << "  root note: " << RootLine(found) << '\n'
          << "  track tempo: " << TempoLine(found) << '\n'
          << "  loop chunk: " << ChunkLine(file, found, loop) << '\n';
    } catch (const std::exception& e) {
      report.Problem(file, e.what(), true);
    }
    if (progress) progress->Step();
  }
  if (progress) progress->Finish();
}

}  // namespace cli

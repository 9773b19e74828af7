#include "cli/TagCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <iomanip>
#include <ostream>
#include <vector>

#include "cli/AnalyzeCommand.h"
#include "cli/GatherPaths.h"
#include "cli/TerminalUiHost.h"
#include "engine/acidize.h"
#include "platform/RunTimeError.h"

namespace cli {

namespace {

constexpr std::array<const char*, 12> kNotes = {"C",  "C#", "D",  "D#", "E",  "F",
                                                "F#", "G",  "G#", "A",  "A#", "B"};

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Describe(const engine::AcidChunkInfo& info) {
  if (info.size != engine::clsAcidSettings::kBodySize) {
    return "acid chunk of size " + std::to_string(info.size) + " (not 24), left alone";
  }
  const auto& s = info.settings;
  const int32_t mode = s.Mode();
  // Mode bits: 1 one-shot, 2 root note set, 8 disk-based. A disk-based
  // track may carry the one-shot bit too (25), so that bit is looked at last.
  const char* kind = (mode & 8) ? "disk-based" : (mode & 1) ? "one-shot" : "loop";
  std::string root = "none";
  if (mode & 2) {
    const int midi = s.MidiBase();
    root = std::string(kNotes[static_cast<std::size_t>(((midi % 12) + 12) % 12)]) + " (MIDI " +
           std::to_string(midi) + ")";
  }
  char tempo[64];
  std::snprintf(tempo, sizeof tempo, "%.3f", static_cast<double>(s.Tempo()));
  return "mode " + std::to_string(mode) + " (" + kind + "), root note " + root + ", beats " +
         std::to_string(s.LoopBeats()) + ", tempo " + tempo;
}

int Show(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
  int status = kExitOk;
  for (const auto& file : files) {
    try {
      auto info = engine::ReadAcidChunk(file);
      out << file << ": " << (info ? Describe(*info) : "no acid chunk") << '\n';
    } catch (const std::exception& e) {
      err << e.what() << '\n';
      status = kExitFailed;
    }
  }
  return status;
}

}  // namespace

std::optional<int> RootIndex(const std::string& note) {
  const std::string upper = Upper(note);
  for (std::size_t i = 0; i < kNotes.size(); ++i) {
    if (upper == kNotes[i]) return static_cast<int>(i) + 1;
  }
  return std::nullopt;
}

std::optional<int64_t> TempoThousandths(const std::string& bpm) {
  const auto dot = bpm.find('.');
  const std::string whole = bpm.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? "" : bpm.substr(dot + 1);
  auto digits = [](const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
  };
  if (whole.empty() || whole.size() > 6 || !digits(whole) || !digits(fraction) ||
      (dot != std::string::npos && fraction.empty())) {
    return std::nullopt;
  }
  int64_t value = std::stoll(whole) * 1000;
  std::string first3 = (fraction + "000").substr(0, 3);
  value += std::stoll(first3);
  // Exact decimal rounding of what lies beyond the thousandths.
  const std::string rest = fraction.size() > 3 ? fraction.substr(3) : "";
  if (!rest.empty()) {
    const bool half = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
    if (rest[0] > '5' || (rest[0] == '5' && !half) || (half && value % 2 == 1)) ++value;
  }
  return value;
}

int RunTagCommand(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err,
                  bool interactive) {
  CLI::App app{"Tags WAVE files in place with an acid chunk.", "quorvane-tag"};
  app.set_version_flag("--version", "quorvane-tag 2.3.7");
  int32_t beats = 0;
  std::string root, tempo;
  std::vector<std::string> paths;
  auto* oneShot = app.add_flag("--one-shot")->description("Tag as one-shot (the default)");
  auto* loop = app.add_option("--loop", beats, "Tag as a loop of BEATS beats (1..10000)")
                   ->check(CLI::Range(1, 10000))
                   ->type_name("BEATS");
  auto* rootOpt = app.add_option("--root", root, "Root note: C C# D D# E F F# G G# A A# B")
                      ->type_name("NOTE")
                      ->check([](const std::string& s) {
                        return RootIndex(s) ? std::string() : "not a note: " + s;
                      });
  auto* disk = app.add_flag("--disk-based")->description("Tag as a disk-based track");
  auto* tempoOpt = app.add_option("--tempo", tempo, "Tempo of a disk-based track (60..240 BPM)")
                       ->type_name("BPM")
                       ->needs(disk)
                       ->check([](const std::string& s) {
                         auto t = TempoThousandths(s);
                         return t && *t >= 60000 && *t <= 240000
                                    ? std::string()
                                    : "not a tempo from 60 to 240: " + s;
                       });
  auto* yes = app.add_flag("--yes")->description("Answer Yes to All to every question");
  auto* show = app.add_flag("--show")->description("Print each file's acid chunk; change nothing");
  auto* analyze = app.add_flag("--analyze")
                      ->description(
                          "Print each file's own beats, root and tempo and where they came from; "
                          "change nothing");
  app.add_option("PATH", paths, "WAVE files (or folders) to tag")->required();
  oneShot->excludes(loop);
  oneShot->excludes(disk);
  loop->excludes(disk);
  for (CLI::Option* opt : {oneShot, loop, rootOpt, disk, tempoOpt, yes}) show->excludes(opt);
  for (CLI::Option* opt : {oneShot, loop, rootOpt, disk, tempoOpt, yes, show})
    analyze->excludes(opt);

  try {
    app.parse(argc, argv);
    if (rootOpt->count() && !loop->count() && !tempoOpt->count()) {
      throw CLI::ValidationError("--root", "needs --loop BEATS, or --disk-based with --tempo BPM");
    }
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e, out, err);
    return code == 0 ? kExitOk : kExitUsage;
  }

  GatheredPaths gathered = GatherPaths(paths, err);
  int status = gathered.failed ? kExitFailed : kExitOk;
  if (show->count()) return std::max(status, Show(gathered.files, out, err));
  if (analyze->count()) return std::max(status, RunAnalyze(gathered.files, out, err));

  engine::PanelValues panel;
  if (loop->count()) {
    panel.choice = 1;
    panel.beats = beats;
    panel.loopRoot = rootOpt->count() ? *RootIndex(root) : 0;
  } else if (disk->count()) {
    panel.choice = 2;
    panel.tempoTicked = tempoOpt->count() ? 1 : 0;
    panel.tempoThousandths =
        tempoOpt->count() ? static_cast<int32_t>(*TempoThousandths(tempo)) : 120000;
    panel.diskRoot = rootOpt->count() ? *RootIndex(root) : 0;
  }

  auto host = std::make_unique<TerminalUiHost>(in, err, interactive);
  TerminalUiHost& terminal = *host;
  auto previous = platform::InstallUiHost(std::move(host));
  if (gathered.files.empty()) {
    err << "No files were found in the specified directory.\n";
  } else {
    // One record and one pair of states for the whole run.
    engine::clsAcidSettings settings = engine::AcidSettingsFromPanel(panel);
    int32_t readOnlyState = yes->count() ? engine::kStateYesToAll : engine::kStateAsk;
    int32_t retagState = readOnlyState;
    for (const auto& file : gathered.files) {
      terminal.SetCurrentFile(file);
      engine::AcidizeFile(file, settings, readOnlyState, retagState);
      if (readOnlyState == engine::kStateCancelled || retagState == engine::kStateCancelled) break;
    }
    const bool cancelled =
        readOnlyState == engine::kStateCancelled || retagState == engine::kStateCancelled;
    err << (cancelled ? "Operation cancelled." : "Operation completed.") << '\n';
  }
  if (terminal.FailureShown()) status = kExitFailed;
  platform::InstallUiHost(std::move(previous));
  return status;
}

}  // namespace cli

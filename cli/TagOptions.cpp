// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TagOptions.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <ostream>
#include <sstream>

#include "cli/HelpFormat.h"
#include "cli/TagCommand.h"
#include "engine/Notes.h"
#include "platform/AppInfo.h"
#include "platform/Printable.h"

namespace cli {

namespace {

// Turns the command line into a TagOptions, or into an exit status when the program should end
// there. Beats, root and tempo stay text while CLI11 parses; each option's check vets its text
// with DecimalNumber, RootIndex or TempoThousandths, and the same function converts it after the
// parse, so the later dereferences without a test rely on those checks. Pairs of options that
// cannot go together are declared as excludes, while rules that hang on alternatives or on a value
// are tested by hand after the parse. The panel is filled last.
constexpr const char* kFooter =
    "Every file that is not tagged is named on standard error as\n"
    "  quorvane-tag: PATH: reason\n"
    "and the run ends with one line: N tagged, N finished, N skipped, N failed.\n"
    "(\"finished\": a tag that an interrupted run had left half done.)\n"
    "When it says \"Operation completed.\", every tag written is on disk.\n\n"
    "With auto, each file's own value is read from its name (\"Bass Am 128bpm.wav\")\n"
    "or else heard in its sound. A file whose beats (or tempo) are found in neither\n"
    "is left untagged; a root note found in neither is not written. A value heard\n"
    "without certainty leaves the file untagged too, named with its guess, unless\n"
    "--accept-unsure is given. --analyze shows what would be written, where each\n"
    "value came from and how sure it is.\n\n"
    "A flag takes no value: \"--yes=no.wav\" is a usage error, not an answer.\n"
    "Names that start with \"-\" are taken as paths after \"--\" or written as\n"
    "./NAME:  quorvane-tag --loop 8 -- *.wav   or   quorvane-tag --loop 8 ./*.wav\n\n"
    "--values FILE.csv takes the files and their values from a CSV file with a\n"
    "header row (path, beats, root, tempo; other columns are ignored): beats make\n"
    "a loop, a tempo without beats a disk-based track, neither a one-shot. A row\n"
    "still marked unsure is left untagged, unless --accept-unsure is given.\n\n"
    "Exit status: 0 when every file was tagged or skipped by your own answer;\n"
    "1 when any file failed or was left untagged, also when a question found no\n"
    "terminal to answer it; 2 on a usage error (nothing is done).\n"
    "Numbers are decimal only.\n";

// Empty text is false, which is how callers refuse a missing number. The lambda takes an unsigned
// char because std::isdigit is undefined for negative values, which bytes outside ASCII can have
// as plain char.
bool AllDigits(const std::string& s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

// Works on an uppercased copy, so "c#" and "C#" find the same pitch class. The option's check uses
// it as a yes-or-no test, the panel as a value.
std::optional<int> RootIndex(const std::string& note) {
  std::string upper = note;
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto pitchClass = engine::PitchClassOf(upper);
  return pitchClass ? std::optional<int>(engine::RootIndexOf(*pitchClass)) : std::nullopt;
}

std::optional<int64_t> DecimalNumber(const std::string& text) {
  if (!AllDigits(text)) return std::nullopt;
  // Leading zeros are skipped before the length is judged: "010" gives 10, and no number of zeros
  // makes a small value too long.
  const auto first = text.find_first_not_of('0');
  // Text of zeros alone has no first digit to start from, so it is answered here.
  if (first == std::string::npos) return 0;
  // At most 12 significant digits remain, which always fit in 64 bits, so std::stoll below cannot
  // throw for range.
  if (text.size() - first > 12) return std::nullopt;
  return std::stoll(text.substr(first));
}

// Splits at the first point and computes in integers, so no binary fraction can disturb the
// rounding. "120.5" becomes 120 * 1000 + 500 = 120500.
std::optional<int64_t> TempoThousandths(const std::string& bpm) {
  const auto dot = bpm.find('.');
  const std::string whole = bpm.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? "" : bpm.substr(dot + 1);
  const auto wholeValue = DecimalNumber(whole);
  // ".5" fails for its empty whole part, "120." for its empty fraction, and "1.2.3" because the
  // fraction "2.3" is not all digits. The cap on the whole part keeps the result at 1000000000 or
  // less, even after rounding up.
  if (!wholeValue || *wholeValue > 999999 || (!fraction.empty() && !AllDigits(fraction)) ||
      (dot != std::string::npos && fraction.empty())) {
    return std::nullopt;
  }
  int64_t value = *wholeValue * 1000;
  // Padding makes short fractions count in thousandths: "5" reads as 500, "05" as 050.
  const std::string first3 = (fraction + "000").substr(0, 3);
  value += std::stoll(first3);
  // Exact decimal rounding of what lies beyond the thousandths.
  const std::string rest = fraction.size() > 3 ? fraction.substr(3) : "";
  if (!rest.empty()) {
    // An exact half is a 5 followed by nothing but zeros; any other digit after it puts the rest
    // above half.
    const bool half = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
    // "120.0005" stays at 120000, which is even; "120.0015" goes from 120001 to 120002;
    // "120.00051" is above half and gives 120001. A carry needs no care: "99.9996" goes from 99999
    // to 100000.
    if (rest[0] > '5' || (rest[0] == '5' && !half) || (half && value % 2 == 1)) ++value;
  }
  return value;
}

std::variant<TagOptions, int> ParseTagOptions(int argc, char** argv, std::ostream& out,
                                              std::ostream& err) {
  CLI::App app{"Tags WAVE files in place with an acid chunk.", "quorvane-tag"};
  app.footer(kFooter);
  app.formatter(MakeHelpFormat());
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.set_version_flag("--version", std::string("quorvane-tag ") + platform::app::kRelease,
                       "Print the version and exit");
  // Values stay text: CLI11 would read "010" as octal and "0x10" as hex.
  std::string beats, root, tempo;
  // Declared before the options are registered, since --values and PATH are bound straight to its
  // fields and the parse writes into them.
  TagOptions options;
  auto* oneShot = app.add_flag("--one-shot")->description("Tag as one-shot (the default)");
  auto* loop =
      app.add_option(
             "--loop", beats,
             "Tag as a loop of BEATS beats (1..10000), or auto: each file's own, or keep: each "
             "tagged loop's own beats with its tempo worked out again")
          ->type_name("BEATS")
          ->check([](const std::string& s) {
            // A CLI11 check returns an empty string to accept and the error text to refuse; the
            // other checks here do the same.
            if (s == kAuto || s == kKeep) return std::string();
            auto n = DecimalNumber(s);
            return n && *n >= engine::kBeatsMin && *n <= engine::kBeatsMax
                       ? std::string()
                       : "not a number of beats from 1 to 10000: " + s;
          });
  auto* rootOpt =
      app.add_option("--root", root,
                     "Root note: C C# D D# E F F# G G# A A# B, or auto: each file's own")
          ->type_name("NOTE")
          ->check([](const std::string& s) {
            return s == kAuto || RootIndex(s) ? std::string() : "not a note: " + s;
          });
  auto* disk = app.add_flag("--disk-based")->description("Tag as a disk-based track");
  auto* tempoOpt =
      app.add_option("--tempo", tempo,
                     "Tempo of a disk-based track (60..240 BPM), or auto: each "
                     "file's own")
          ->type_name("BPM")
          ->needs(disk)
          ->check([](const std::string& s) {
            if (s == kAuto) return std::string();
            auto t = TempoThousandths(s);
            // The range is tested on the rounded thousandths, the value that is later stored.
            return t && *t >= engine::kTempoMinThousandths && *t <= engine::kTempoMaxThousandths
                       ? std::string()
                       : "not a tempo from 60 to 240: " + s;
          });
  auto* yes = app.add_flag("--yes")->description("Answer Yes to All to every question");
  auto* show = app.add_flag("--show")->description("Print each file's acid chunk; change nothing");
  auto* analyze = app.add_flag("--analyze")
                      ->description(
                          "Print each file's own beats, root and tempo and where they came from; "
                          "change nothing");
  auto* smpl = app.add_flag("--smpl")->description(
      "Also write (with --strip: also remove) the sampler chunk: root note and a loop over "
      "the whole sound, which samplers read");
  std::string format;
  auto* formatOpt = app.add_option("--format", format,
                                   "With --show or --analyze: text (the default), csv or json")
                        ->type_name("FORMAT")
                        ->check([](const std::string& s) {
                          return FormatNamed(s) ? std::string() : "not text, csv or json: " + s;
                        });
  auto* audit = app.add_flag("--audit")->description(
      "List the files whose tags disagree with them (one line each); change nothing");
  auto* strip = app.add_flag("--strip")->description(
      "Remove the acid chunk (with --smpl, the sampler chunk too)");
  auto* acceptUnsure =
      app.add_flag("--accept-unsure")
          ->description(
              "With auto values: write a value heard without certainty too (else such a file "
              "is left untagged and named)");
  auto* values =
      app.add_option("--values", options.valuesFile,
                     "Tag each file listed in FILE.csv (columns as --analyze --format csv "
                     "prints) with its own row's beats, root and tempo")
          ->type_name("FILE.csv");
  auto* paths = app.add_option("PATH", options.paths, "WAVE files (or folders) to tag");
  // CLI11 records an exclusion on both options, so naming a pair once covers either order. What
  // stays usable with --values is --yes, --smpl and --accept-unsure.
  for (CLI::Option* opt :
       {oneShot, loop, rootOpt, disk, tempoOpt, show, analyze, formatOpt, audit, strip, paths})
    values->excludes(opt);
  oneShot->excludes(loop);
  oneShot->excludes(disk);
  loop->excludes(disk);
  for (CLI::Option* opt : {oneShot, loop, rootOpt, disk, tempoOpt, yes, acceptUnsure})
    show->excludes(opt);
  // Unlike --show, this list leaves out --accept-unsure, which the analysis takes as an input.
  for (CLI::Option* opt : {oneShot, loop, rootOpt, disk, tempoOpt, yes, show})
    analyze->excludes(opt);
  show->excludes(smpl);
  analyze->excludes(smpl);
  for (CLI::Option* opt : {oneShot, loop, rootOpt, disk, tempoOpt, yes, show, analyze, smpl})
    audit->excludes(opt);
  // --yes and --smpl are missing on purpose: both still have a meaning when chunks are removed.
  for (CLI::Option* opt : {oneShot, loop, rootOpt, disk, tempoOpt, show, analyze, audit, formatOpt})
    strip->excludes(opt);

  try {
    // Runs before the parse but inside the try, so its message takes the same way out as CLI11's
    // own errors.
    if (auto given = FlagGivenAValue(app, argc, argv)) {
      throw CLI::ArgumentMismatch(*given +
                                  ": a flag takes no value (a file name? put -- before "
                                  "the paths or write ./" +
                                  *given + ")");
    }
    app.parse(argc, argv);
    // PATH cannot simply be marked as required, because --values stands in for it.
    if (!paths->count() && !values->count()) throw CLI::RequiredError("PATH");
    if (formatOpt->count() && !show->count() && !analyze->count()) {
      throw CLI::ValidationError("--format", "needs --show or --analyze");
    }
    // --tempo already needs --disk-based, so testing --tempo covers the disk-based case.
    if (rootOpt->count() && !loop->count() && !tempoOpt->count()) {
      throw CLI::ValidationError("--root", "needs --loop BEATS, or --disk-based with --tempo BPM");
    }
  } catch (const CLI::ParseError& e) {
    // The parser quotes the arguments it refused, file names among them.
    std::ostringstream said;
    // Help and version text goes to `out` with code 0; CLI11's various error codes all become
    // kExitUsage.
    const int code = app.exit(e, out, said);
    std::istringstream lines(said.str());
    for (std::string line; std::getline(lines, line);) err << platform::Printable(line) << '\n';
    return code == 0 ? kExitOk : kExitUsage;
  }

  options.yes = yes->count() > 0;
  options.show = show->count() > 0;
  options.analyze = analyze->count() > 0;
  options.audit = audit->count() > 0;
  options.strip = strip->count() > 0;
  options.smpl = smpl->count() > 0;
  if (formatOpt->count()) options.format = *FormatNamed(format);
  options.acceptUnsure = acceptUnsure->count() > 0;
  options.autoBeats = loop->count() && beats == kAuto;
  options.keepBeats = loop->count() && beats == kKeep;
  // An exclusion sees only which options were given, not their values, so this pair is refused
  // after the parse.
  if (options.keepBeats && rootOpt->count()) {
    err << "--root: a kept loop keeps its own root note\n";
    return kExitUsage;
  }
  options.autoRoot = rootOpt->count() && root == kAuto;
  options.autoTempo = tempoOpt->count() && tempo == kAuto;
  // An auto value stays at the panel's default here; each file brings its own.
  const int rootIndex = rootOpt->count() && !options.autoRoot ? *RootIndex(root) : engine::kNoRoot;
  engine::PanelValues& panel = options.panel;
  // With neither --loop nor --disk-based, the panel keeps its default choice, whether or not
  // --one-shot was given.
  if (loop->count()) {
    panel.choice = engine::kChoiceLoop;
    if (!options.autoBeats && !options.keepBeats)
      panel.beats = static_cast<int32_t>(*DecimalNumber(beats));
    panel.loopRoot = rootIndex;
  } else if (disk->count()) {
    panel.choice = engine::kChoiceDiskBased;
    // With auto the tempo is ticked too, though its number is still the default.
    panel.tempoTicked = tempoOpt->count() ? 1 : 0;
    if (tempoOpt->count() && !options.autoTempo) {
      panel.tempoThousandths = static_cast<int32_t>(*TempoThousandths(tempo));
    }
    panel.diskRoot = rootIndex;
  }
  return options;
}

}  // namespace cli

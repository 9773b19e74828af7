// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/HelpFormat.h"

namespace cli {

namespace {

// One way of calling per line, as help2man reads them for the manual page.
constexpr const char* kSynopsis =
    "Usage: quorvane-tag [--one-shot] [--smpl] [--yes] [--] PATH...\n"
    "  or:  quorvane-tag --loop BEATS|auto|keep [--root NOTE|auto] [--smpl] [--accept-unsure] "
    "[--yes] [--] PATH...\n"
    "  or:  quorvane-tag --disk-based [--tempo BPM|auto [--root NOTE|auto]] [--smpl] "
    "[--accept-unsure] [--yes] [--] PATH...\n"
    "  or:  quorvane-tag --values FILE.csv [--smpl] [--accept-unsure] [--yes]\n"
    "  or:  quorvane-tag --strip [--smpl] [--yes] [--] PATH...\n"
    "  or:  quorvane-tag --analyze [--format text|csv|json] [--] PATH...\n"
    "  or:  quorvane-tag --show [--format text|csv|json] [--] PATH...\n"
    "  or:  quorvane-tag --audit [--] PATH...\n"
    "  or:  quorvane-tag --help | --version\n";

}  // namespace

// Both arguments are ignored: the usage is kSynopsis whatever the parser holds, so a new option
// shows there only once that text is edited too.
std::string HelpFormat::make_usage(const CLI::App*, std::string) const {
  return kSynopsis;
}

std::string HelpFormat::make_option_name(const CLI::Option* opt, bool positional) const {
  std::string name = CLI::Formatter::make_option_name(opt, positional);
  // Puts a space after each comma, so "-h,--help" reads "-h, --help". The search goes on at comma
  // + 2, past the space just put in.
  for (auto comma = name.find(','); comma != std::string::npos; comma = name.find(',', comma + 2))
    name.insert(comma + 1, " ");
  return name;
}

std::string HelpFormat::make_option_opts(const CLI::Option* opt) const {
  // A path is its own name; a flag has no value to name.
  if (!opt->nonpositional() || opt->get_expected_max() == 0) return {};
  return " " + opt->get_type_name();
}

std::shared_ptr<HelpFormat> MakeHelpFormat() {
  auto format = std::make_shared<HelpFormat>();
  format->column_width(16);
  format->label("Positionals", "Paths");
  format->label("Options", "Options");
  return format;
}

// Works on the raw arguments, so it does not depend on a parse having succeeded. Only long options
// are examined, and the whole argument is returned, value included.
std::optional<std::string> FlagGivenAValue(const CLI::App& app, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") break;
    const auto eq = arg.find('=');
    if (arg.rfind("--", 0) != 0 || eq == std::string::npos) continue;
    // A name the parser does not know gives null and is passed over here. "--loop=4" is passed
    // over as well, since that option takes a value; "--yes=no.wav" is returned because a flag
    // expects none.
    const CLI::Option* opt = app.get_option_no_throw(arg.substr(0, eq));
    if (opt != nullptr && opt->get_expected_max() == 0) return arg;
  }
  return std::nullopt;
}

}  // namespace cli

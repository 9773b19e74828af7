// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quorvane-tag --help as a person would write it: the synopsis by hand, each
// option with its value's name and what it does, nothing of the parser's
// bookkeeping (which options exclude which, "REQUIRED", value types).

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>

namespace cli {

class HelpFormat final : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App* app, std::string name) const override;
  std::string make_option_name(const CLI::Option* opt, bool positional) const override;
  std::string make_option_opts(const CLI::Option* opt) const override;
};

[[nodiscard]] std::shared_ptr<HelpFormat> MakeHelpFormat();

// The first argument before "--" that gives a flag a value ("--yes=no.wav",
// most often a file name the shell expanded), if any.
[[nodiscard]] std::optional<std::string> FlagGivenAValue(const CLI::App& app, int argc,
                                                         char** argv);

}  // namespace cli

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quorvane-tag --values FILE.csv: tags each file listed in the values file
// with its own row (see cli/ValuesFile.h), with the questions and outcomes
// of any batch.

#include <ostream>
#include <string>

#include "cli/ProgressLine.h"
#include "cli/RunReport.h"
#include "engine/Prompter.h"

namespace cli {

// A row still marked unsure is left untagged unless `acceptUnsure`; `smpl`
// writes the sampler chunk too (its unity note the row's root). The exit
// status: 2 when the values file cannot be used (nothing is tagged then),
// else what `report` says.
[[nodiscard]] int RunValues(const std::string& valuesFile, bool yes, bool acceptUnsure, bool smpl,
                            engine::Prompter& prompter, RunReport& report, std::ostream& err,
                            ProgressLine& progress);

}  // namespace cli

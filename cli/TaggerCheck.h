// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the tagger would make of a file, found the way it finds it and with
// nothing written: --analyze must not promise a chunk the tagger refuses.

#include <optional>
#include <string>

#include "engine/Outcome.h"

namespace cli {

// Nothing when the tagger would write the file's chunk without a question;
// otherwise the outcome it would report: the file refused (not a WAVE file,
// a chunk that claims more bytes than the file holds, ...), or skipped at a
// question (read-only, tagged already) that no one answered.
[[nodiscard]] std::optional<engine::Outcome> TaggerVerdict(const std::string& path);

// The verdict in words for a listing: "" when the tagger would write.
[[nodiscard]] std::string TaggerWords(const std::optional<engine::Outcome>& verdict);

}  // namespace cli

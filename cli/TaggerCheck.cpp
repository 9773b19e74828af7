// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TaggerCheck.h"

#include <memory>
#include <variant>

#include "engine/FileTag.h"
#include "engine/Prompter.h"
#include "engine/clsAcidSettings.h"
#include "platform/mmio/FileIo.h"

namespace cli {

namespace {

// Every question is left unanswered, so nothing is changed to ask it.
class NoAnswer final : public engine::Prompter {
 public:
  int32_t Confirm(const std::string&, const std::string&) override { return engine::kAnswerNo; }
};

}  // namespace

std::optional<engine::Outcome> TaggerVerdict(const std::string& path) {
  NoAnswer prompter;
  int32_t readOnlyState = 0;
  int32_t retagState = 0;
  engine::TagContext context{prompter, platform::SystemFileIo(), readOnlyState, retagState};
  engine::clsAcidSettings settings;
  auto prepared = engine::FileTag::Prepare(path, settings, context);
  // A file ready for its chunk is closed again unwritten.
  if (std::holds_alternative<std::unique_ptr<engine::FileTag>>(prepared)) return std::nullopt;
  return std::get<engine::Outcome>(std::move(prepared));
}

std::string TaggerWords(const std::optional<engine::Outcome>& verdict) {
  if (!verdict) return {};
  if (verdict->result == engine::Result::Skipped) {
    const auto quote = verdict->reason.find('"');
    return "the tagger asks first: " +
           (quote == std::string::npos ? verdict->reason : verdict->reason.substr(quote));
  }
  return "the tagger leaves the file untagged: " + verdict->reason;
}

}  // namespace cli

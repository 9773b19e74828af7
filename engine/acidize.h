#pragma once
// Tagging one WAVE file in place with an acid chunk.

#include <cstdint>
#include <string>

#include "engine/clsAcidSettings.h"

namespace engine {

// Confirmation states of one batch: 0 ask, 3 do not ask again, -1 cancelled.
inline constexpr int32_t kStateAsk = 0;
inline constexpr int32_t kStateYesToAll = 3;
inline constexpr int32_t kStateCancelled = -1;

// Shows the confirmation question modally and returns its answer code
// (1 Yes, 3 Yes to All, 2 No, -1 Cancel, 0 none). Traced: an error returns 0.
[[nodiscard]] int32_t GetConfirmReadOnly(const std::string& title, const std::string& message);

// Tags `path`: appends a new acid chunk at the end of the WAVE form, or
// overwrites the body of an existing 24-byte one, after asking about a
// read-only file and about re-tagging. A loop's tempo is derived from the
// file and stored in `settings`. Every failure is shown in a message box;
// the call always returns normally.
void AcidizeFile(const std::string& path, clsAcidSettings& settings, int32_t& ReadOnlyState,
                 int32_t& RetagState);

}  // namespace engine

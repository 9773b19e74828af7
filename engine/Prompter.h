#pragma once
// Where the engine's questions go: the window shows its confirmation dialog,
// the command line asks on a terminal, tests answer from a list.

#include <cstdint>
#include <string>

namespace engine {

// Answers of a confirmation question.
inline constexpr int32_t kAnswerNone = 0;
inline constexpr int32_t kAnswerYes = 1;
inline constexpr int32_t kAnswerNo = 2;
inline constexpr int32_t kAnswerYesToAll = 3;
inline constexpr int32_t kAnswerCancel = -1;

class Prompter {
 public:
  virtual ~Prompter() = default;
  // Asks `message` with the caption `title` and the answers Yes, Yes to All,
  // No and Cancel; returns the answer's code, or kAnswerNone.
  [[nodiscard]] virtual int32_t Confirm(const std::string& title, const std::string& message) = 0;
};

}  // namespace engine

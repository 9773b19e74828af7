// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shell seam: opens a document with the user's viewer.

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens `file` with the verb `verb` ("Open") and returns at once. When the
  // desktop turns out to have no viewer for it, `notOpened` runs later on the
  // calling thread (it may be empty). A missing `file` is left alone.
  virtual void Execute(const std::string& verb, const std::string& file,
                       const std::string& parameters, const std::string& folder,
                       std::function<void()> notOpened) = 0;
};

// A shell that opens nothing, for programs without a desktop.
class NoShell final : public Shell {
 public:
  void Execute(const std::string&, const std::string&, const std::string&, const std::string&,
               std::function<void()>) override {}
};

}  // namespace platform

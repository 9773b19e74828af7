// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One replaceable implementation of a platform seam: the program installs
// the real one, tests install fakes, and a harmless fallback serves before.

#include <memory>

namespace platform {

template <class Interface, class Fallback>
class Installed {
 public:
  static Interface& Get() { return Slot() ? *Slot() : FallbackInstance(); }

  // Installs `impl` (null restores the fallback) and returns the previous one.
  static std::unique_ptr<Interface> Install(std::unique_ptr<Interface> impl) {
    auto previous = std::move(Slot());
    Slot() = std::move(impl);
    return previous;
  }

 private:
  static std::unique_ptr<Interface>& Slot() {
    static std::unique_ptr<Interface> slot;
    return slot;
  }
  static Fallback& FallbackInstance() {
    static Fallback fallback;
    return fallback;
  }
};

}  // namespace platform

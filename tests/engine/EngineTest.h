// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Common ground of the engine suites: a temp folder, a recording prompter and
// the message the window would show for each tagged file.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/acidize.h"
#include "platform/AppInfo.h"
#include "support/RecordingPrompter.h"
#include "support/TempDir.h"
#include "support/WaveFixtures.h"

class EngineTest : public ::testing::Test {
 protected:
  // Tags `path` once with `settings` and the two states; the outcome's
  // message is recorded as the window would show it.
  engine::Outcome Tag(const std::string& path, engine::clsAcidSettings& settings,
                      platform::FileIo& io = platform::SystemFileIo()) {
    outcome = engine::AcidizeFile(path, settings, readOnlyState, retagState, prompter, io);
    if (outcome.message) {
      const bool critical = outcome.message->critical;
      host->shown.push_back({outcome.message->text,
                             critical ? platform::MsgIcon::Critical : platform::MsgIcon::None,
                             critical ? "Error" : platform::app::kTitle});
    }
    return outcome;
  }
  std::string Write(const std::string& name, const fixtures::Bytes& bytes) {
    return dir.Write(name, bytes);
  }
  // A file of `length` bytes that starts with `head`; the rest is a hole.
  std::string WriteSparse(const std::string& name, const fixtures::Bytes& head, uint64_t length) {
    auto path = dir.Write(name, head);
    std::filesystem::resize_file(path, length);
    return path;
  }
  static fixtures::Bytes Read(const std::string& path) {
    return testing_support::TempDir::Read(path);
  }
  [[nodiscard]] std::vector<std::string> Texts() const { return host->Texts(); }

  testing_support::TempDir dir;
  std::shared_ptr<testing_support::UiLog> host = std::make_shared<testing_support::UiLog>();
  testing_support::RecordingPrompter prompter{host};
  engine::Outcome outcome;
  int32_t readOnlyState = 0;
  int32_t retagState = 0;
};

#pragma once
// Common ground of the engine suites: a temp folder and a recording host.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/acidize.h"
#include "support/RecordingUiHost.h"
#include "support/TempDir.h"
#include "support/WaveFixtures.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { host = testing_support::RecordUi(); }
  void TearDown() override { platform::InstallUiHost(nullptr); }

  // Tags `path` once with `settings` and the two states.
  void Tag(const std::string& path, engine::clsAcidSettings& settings) {
    engine::AcidizeFile(path, settings, readOnlyState, retagState);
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
  std::shared_ptr<testing_support::UiLog> host;
  int32_t readOnlyState = 0;
  int32_t retagState = 0;
};

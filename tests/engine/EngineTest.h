#pragma once
// Common ground of the engine suites: a temp folder and a recording host.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "WaveFixtures.h"
#include "engine/acidize.h"
#include "support/TempDir.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto h = std::make_unique<fixtures::RecordingHost>();
    host = h.get();
    previous_ = platform::InstallUiHost(std::move(h));
  }
  void TearDown() override { platform::InstallUiHost(std::move(previous_)); }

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
  [[nodiscard]] std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& s : host->shown) t.push_back(s.text);
    return t;
  }

  testing_support::TempDir dir;
  fixtures::RecordingHost* host = nullptr;
  int32_t readOnlyState = 0;
  int32_t retagState = 0;

 private:
  std::unique_ptr<platform::UiHost> previous_;
};

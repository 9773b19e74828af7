#include "platform/trap.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/AppInfo.h"
#include "platform/RunTimeError.h"
#include "support/TempDir.h"

namespace {

class TrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::app::OverrideApplicationFolder(dir.Path());
    platform::trap::ResetForTests();
  }
  void TearDown() override {
    platform::app::OverrideApplicationFolder("");
    platform::trap::ResetForTests();
  }
  testing_support::TempDir dir;
};

TEST_F(TrapTest, ErrorLeavesTheProcedureAndTheCallerGoesOn) {
  int reached = 0;
  platform::trap::Traced("main", "Sub Form_Load", [&] {
    reached = 1;
    throw platform::RunTimeError(53, "test", "File not found: x");
    reached = 2;  // never runs
  });
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(platform::trap::CallDepth(), 0u);
  EXPECT_EQ(platform::trap::ErrorCount(), 1u);
  auto last = platform::trap::LastError();
  EXPECT_EQ(last.module, "main");
  EXPECT_EQ(last.procedure, "Sub Form_Load");
  EXPECT_EQ(last.number, 53);
  EXPECT_EQ(last.description, "File not found: x");
}

TEST_F(TrapTest, RegisteredPassesErrorsOnAndStillPops) {
  EXPECT_THROW(platform::trap::Registered("main", "Sub Acidize",
                                          [] { throw std::runtime_error("boom"); }),
               std::runtime_error);
  EXPECT_EQ(platform::trap::CallDepth(), 0u);
  EXPECT_EQ(platform::trap::ErrorCount(), 0u);
}

TEST_F(TrapTest, DeepRecursionBeyondTheStackCapUnwindsCleanly) {
  for (std::size_t i = 0; i < platform::trap::kMaxCallDepth + 50; ++i)
    platform::trap::fsPUSH("m", "Sub p", "");
  EXPECT_EQ(platform::trap::CallDepth(), platform::trap::kMaxCallDepth + 50);
  for (std::size_t i = 0; i < platform::trap::kMaxCallDepth + 50; ++i)
    platform::trap::fsPOP("m", "Sub p", "");
  EXPECT_EQ(platform::trap::CallDepth(), 0u);
}

TEST_F(TrapTest, WritesNothingWithoutSettingsFileAndLogsWhenAsked) {
  platform::trap::Traced("m", "Sub a", [] { throw std::runtime_error("first"); });
  EXPECT_FALSE(std::ifstream(dir / "fsclient-errors.log").good());
  EXPECT_FALSE(std::ifstream(dir / "fsclient-trace.log").good());

  platform::trap::ResetForTests();
  std::ofstream(dir / "FSCLIENT.INI") << "[fsclient]\nLogErrors=1\nTraceCalls=1\n";
  platform::trap::Traced("m", "Sub b", [] { throw std::runtime_error("second"); });
  std::ifstream errors(dir / "fsclient-errors.log");
  std::string text((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("m.Sub b: second"), std::string::npos);
  EXPECT_TRUE(std::ifstream(dir / "fsclient-trace.log").good());
}

}  // namespace

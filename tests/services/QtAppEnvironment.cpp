// SPDX-License-Identifier: GPL-3.0-or-later
// Qt Network needs a QCoreApplication: one lives for the whole test run.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <memory>

namespace {

class QtAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The local servers must be reached directly, whatever the CI sets.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
      ::unsetenv(name);
    }
    static int argc = 1;
    static char name[] = "services_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QCoreApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QCoreApplication> app_;
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

}  // namespace

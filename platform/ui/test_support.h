// For the unit tests of any module that draws or shows boxes: including this
// header (in one test file) makes the window system start lazily off-screen
// and shut down at the end of the test run, before main returns, and gives
// each test a clean script (so box answers and the log do not leak between
// tests).  Needs GoogleTest; not part of the program.
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/app.h"
#include "platform/ui/script.h"

namespace platform::ui {

class UiTestEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { UiShutdown(); }
};

class UiTestListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { ScriptReset(); }
};

inline const bool kUiTestSupportRegistered = [] {
  ::testing::AddGlobalTestEnvironment(new UiTestEnvironment);
  ::testing::UnitTest::GetInstance()->listeners().Append(new UiTestListener);
  return true;
}();

}  // namespace platform::ui

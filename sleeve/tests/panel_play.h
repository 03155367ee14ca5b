// Shared fixture of the sleeve tool's panel tests: a window with a fresh
// tool record, the macro facility on so that a played macro answers the
// panels, and the steps played as it hands them out ("m1 panel item"
// clicks, "m6 panel field value" types).
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "display/tests/panel_test_support.h"
#include "platform/ui/dialogs.h"
#include "sleeve/sleeve_state.h"
#include "store/environment/macro_state.h"
#include "store/tests/input_double.h"

namespace sleevetest {

class PanelPlayTest : public paneltest::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    WindowOpen();
    store::MacroState().mode = store::kMacroOn;
    store::MacroState().runState = 1;
  }
  void TearDown() override {
    store::MacroState().mode = 0;
    store::MacroState().runState = 0;
    PanelTest::TearDown();
  }
  // The tool run's working record, fresh for each test.
  sleeve::SleeveToolState state_;
  // A fresh test input whose message boxes are answered OK and recorded as
  // "title: text".
  static storetest::InputDouble& BoxesRecorded(std::vector<std::string>& boxes) {
    storetest::InputDouble& input = storetest::TestInputFresh();
    input.messageBox = [&boxes](const char* text, const char* title, unsigned) {
      boxes.push_back(std::string(title) + ": " + text);
      return platform::ui::IDOK;
    };
    return input;
  }
  static void Play(std::initializer_list<const char*> steps) {
    std::string text;
    for (const char* s : steps) text += std::string(s) + " ";
    paneltest::MacroPlaybackSet(text);
  }
};

}  // namespace sleevetest

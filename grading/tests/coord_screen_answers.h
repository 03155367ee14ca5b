// The coordinate table screen in a test: painted with the skin's buttons,
// read from the program folder, and answered by the tokens of a played
// macro, as the window answers the in-window dialogs; "$$cood.par" removed
// so that each test starts from the default rows and mode, and the size
// range 1 to 3.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "display/panels/panels.h"
#include "display/skin.h"
#include "display/tests/panel_test_support.h"
#include "files/size_settings.h"
#include "grading/grading_settings.h"
#include "store/environment/macro_state.h"

namespace gradingtest {

inline void CoordScreenSetUp() {
  const std::filesystem::path work = std::filesystem::current_path();
  std::filesystem::current_path(QUELMAR_BIN_DIR);
  display::SkinReset();
  ASSERT_EQ(display::SkinLoad(), 0);
  std::filesystem::current_path(work);
  display::PanelsStateReset();
  display::PanelsReset(-1);
  paneltest::MacroAnswersRegister();
  store::MacroState().mode = 1;
  store::MacroState().runState = 1;
  grading::GradingSettingsReset();
  std::remove(grading::GradingParPath("$$cood").c_str());
  files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  t.first = 1;
  t.last = 3;
}

inline void CoordScreenTearDown() {
  store::MacroState().mode = 0;
  store::MacroState().runState = 0;
  display::MacroAnswerServicesSet({});
  display::PanelsStateReset();
  display::SkinFree();
  display::SkinReset();
  std::remove(grading::GradingParPath("$$cood").c_str());
}

// The screen's answers, as a played macro gives them; true when all were
// taken.
inline void CoordScreenAnswers(const std::string& tokens) { paneltest::MacroPlaybackSet(tokens); }
inline bool CoordScreenAnswersUsed() { return paneltest::MacroAnswers().tokens.empty(); }

}  // namespace gradingtest

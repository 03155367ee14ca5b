// Shared set-up of the panel tests: a main window whose procedure stores
// input in the shell's input state and forwards the left button to the panel
// drag the way the program's window procedure does, every panel state back
// to start, and helpers to read the window's pixels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include <filesystem>
#include <string>
#include <vector>

#include "display/input/input_wait.h"
#include "display/panels/panels.h"
#include "display/draw/screen_palette.h"
#include "display/tests/display_test_support.h"
#include "display/input/operation_services.h"
#include "store/environment/environment_records.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "messages/message_text.h"
#include "display/skin.h"
#include "display/input/input_state.h"
#include "store/files/mem_blocks.h"
#include "store/screen_services.h"

namespace paneltest {

namespace ui = platform::ui;

// Gives panel tests a live window with input and macro services they can drive. A message sent to
// the window ends up in the shared input state or in the panel drag, where code waiting for input
// can pick it up. The fixture puts all shared state back before and after a test, and registers
// macro callbacks that read and write one common answers object. A test that needs a window calls
// WindowOpen itself, then compares pixel samples taken before and after drawing.
inline std::intptr_t PanelTestProc(ui::Hwnd hwnd, unsigned msg, std::uintptr_t wParam,
                                   std::intptr_t lParam) {
  display::InputState& in = display::InputStateCurrent();
  // The halves are taken as signed 16-bit values, so a position left of or above the client area
  // stays negative. Messages other than mouse ones compute the point too but don't use it.
  int16_t point[2] = {static_cast<int16_t>(ui::LoShort(static_cast<std::uintptr_t>(lParam))),
                      static_cast<int16_t>(ui::HiShort(static_cast<std::uintptr_t>(lParam)))};
  switch (msg) {
    case ui::WM_LBUTTONDOWN:
    case ui::WM_RBUTTONDOWN:
      in.mouseX = point[0];
      in.mouseY = point[1];
      // A left press goes to the drag first, and a result of 0 means the drag took it, so no event
      // is recorded although the position is already stored. A right press skips the drag.
      if (msg == ui::WM_LBUTTONDOWN && display::PanelMouseDrag(3, point, 0) == 0) return 0;
      in.eventCode = 1;
      in.mouseKind = msg == ui::WM_LBUTTONDOWN ? 1 : 2;
      return 0;
    case ui::WM_MOUSEMOVE:
      in.mouseX = point[0];
      in.mouseY = point[1];
      display::PanelMouseDrag(4, point, 0);
      return 0;
    case ui::WM_LBUTTONUP: display::PanelMouseDrag(5, point, 0); return 0;
    case ui::WM_KEYDOWN: {
      // Escape and Tab come as typed characters.
      int16_t key = static_cast<int16_t>(wParam);
      // Pause is let through whatever its class, while Escape is held back here because WM_CHAR
      // delivers it; recording both would report one press twice.
      if ((display::KeyCodeClassify(1, key) != 0 && key != ui::VK_ESCAPE) || key == ui::VK_PAUSE) {
        in.keyClass = 1;
        in.keyCode = key;
      }
      return 0;
    }
    case ui::WM_CHAR:
      in.typed = 1;
      in.keyCode = static_cast<int16_t>(wParam);
      return 0;
    case ui::WM_COMMAND: in.eventCode = static_cast<int16_t>(ui::LoWord(wParam)); return 0;
    // The high word is the signed wheel turn: 120 gives 29001, -120 gives 29002.
    case ui::WM_MOUSEWHEEL: in.eventCode = ui::HiShort(wParam) > 0 ? 29001 : 29002; return 0;
    default: return ui::WindowProcDefault(hwnd, msg, wParam, lParam);
  }
}

// The macro facility's side of the panel answers as a test drives it: the
// lines recorded (mode 4 starts one, mode 1 appends) and the tokens a played
// macro hands out, blank-separated.
struct MacroAnswersForTest {
  std::vector<std::string> lines;
  std::deque<std::string> tokens;
};
inline MacroAnswersForTest& MacroAnswers() {
  static MacroAnswersForTest answers;
  return answers;
}
// Replaces whatever tokens were left over. Blank text leaves the queue empty, so the next request
// for a token gets -1.
inline void MacroPlaybackSet(const std::string& text) {
  MacroAnswers().tokens.clear();
  std::istringstream in(text);
  for (std::string token; in >> token;) MacroAnswers().tokens.push_back(token);
}
inline void MacroAnswersRegister() {
  MacroAnswers() = MacroAnswersForTest{};
  display::MacroAnswerServices services;
  services.lineEdit = [](int16_t mode, const char* text, int16_t length) -> int16_t {
    std::vector<std::string>& lines = MacroAnswers().lines;
    // Starting a line when none exists keeps back() valid for an append that comes without a mode
    // 4 call first.
    if (mode == 4 || lines.empty()) lines.emplace_back();
    if (mode == 1 && text && length > 0) lines.back().append(text, static_cast<size_t>(length));
    return 0;
  };
  services.playbackToken = [](char* out, int16_t size) -> int16_t {
    std::deque<std::string>& tokens = MacroAnswers().tokens;
    // With no room even for the terminator the token stays queued.
    if (tokens.empty() || size < 1) return -1;
    const std::string token = tokens.front();
    tokens.pop_front();
    // The size counts the terminating zero: "12345" with size 4 yields "123" and returns 3. The
    // rest is lost, since the token has already left the queue.
    const size_t n = std::min(token.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, token.data(), n);
    out[n] = 0;
    return static_cast<int16_t>(n);
  };
  display::MacroAnswerServicesSet(services);
}

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    disptest::DisplayStateReset();
    display::PanelsStateReset();
    display::InputWaitReset();
    MacroAnswersRegister();
    store::EnvironmentRecordsReset();
    display::InputStateCurrent() = display::InputState{};
    display::PanelsReset(-1);
    // The program folder holds the skin pictures and the compiled forms.
    previousFolder_ = std::filesystem::current_path();
    // The message files below are opened by bare name, so the folder must change first. The old
    // one is saved before the first assertion because TearDown runs even when SetUp fails.
    std::filesystem::current_path(QUELMAR_BIN_DIR);
    display::SkinReset();
    ASSERT_EQ(display::SkinLoad(), 0);
    messages::MessageTextReset();
    ASSERT_EQ(messages::MessageFilesOpen("zive-venq.tbl", "zive-venq.mes"), 0);
  }
  void TearDown() override {
    display::PanelsStateReset();
    if (window_ != 0) {
      // The store must let go of the handle before the window is destroyed.
      store::ScreenWindowSet(0);
      ui::WindowDestroy(window_);
      window_ = 0;
    }
    display::MacroAnswerServicesSet({});
    store::EnvironmentRecordsReset();
    disptest::DisplayStateReset();
    display::SkinFree();
    display::SkinReset();
    messages::MessageTextReset();
    std::filesystem::current_path(previousFolder_);
  }
  void WindowOpen() {
    // A window class can be registered only once per process, so the static spans all tests.
    static const bool registered = ui::WindowClassRegister("PanelTest", PanelTestProc) != 0;
    (void)registered;
    const display::ScreenMetrics& m = display::ScreenMetricsCurrent();
    window_ = ui::WindowCreate("PanelTest", "panels", {0, 0, m.clientWidth, m.clientHeight});
    ASSERT_NE(window_, 0u);
    ui::WindowShow(window_, ui::SW_SHOW);
    store::ScreenWindowSet(window_);
    // A background with some variety, so that a wrong restore shows.
    for (int k = 0; k < 20; ++k)
      display::core::ScreenRectFill(static_cast<int16_t>(k * 55), 0,
                                    static_cast<int16_t>(k * 55 + 55), m.clientBottom,
                                    static_cast<int16_t>(8 + k % 8));
  }
  std::vector<ui::ColorRef> Pixels() {
    std::vector<ui::ColorRef> out;
    ui::Hdc dc = ui::WindowDcGet(window_);
    const display::ScreenMetrics& m = display::ScreenMetricsCurrent();
    for (int y = 0; y < m.clientBottom; y += 3)
      for (int x = 0; x < m.clientWidth; x += 3) out.push_back(ui::PixelGet(dc, x, y));
    ui::WindowDcRelease(window_, dc);
    return out;
  }
  // Where two pixel samples differ first ("" when they are equal).
  std::string FirstDifference(const std::vector<ui::ColorRef>& a,
                              const std::vector<ui::ColorRef>& b) {
    // Samples per row, rounded up to match the loop in Pixels: width 10 gives x = 0, 3, 6, 9, so
    // 4. Index 13 is then pixel (3, 9).
    const int columns = (display::ScreenMetricsCurrent().clientWidth + 2) / 3;
    for (size_t k = 0; k < a.size() && k < b.size(); ++k)
      if (a[k] != b[k])
        return "pixel (" + std::to_string(k % columns * 3) + ", " +
               std::to_string(k / columns * 3) + ") differs";
    return a.size() == b.size() ? "" : "sizes differ";
  }
  ui::Hwnd window_ = 0;
  std::filesystem::path previousFolder_;
};

}  // namespace paneltest

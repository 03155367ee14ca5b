// Shared set-up of the display tests: every piece of display state (and the
// stand-ins it reads) back to start, and a main window that draws off-screen
// with its drawing calls logged.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "display/dev_draw.h"
#include "display/draw_attrs.h"
#include "display/font_list.h"
#include "display/pick.h"
#include "display/screen_palette.h"
#include "display/stroke_font.h"
#include "display/text_element.h"
#include "display/view.h"
#include "display/view_bridge.h"
#include "files/size_settings.h"
#include "platform/ui/record.h"
#include "platform/ui/test_support.h"
#include "platform/ui/window.h"
#include "shell/command_table.h"
#include "shell/environment.h"
#include "shell/input_state.h"
#include "shell/real_size_standin.h"
#include "store/screen_services.h"
#include "store/value_heap.h"
#include "store/work_file.h"

namespace disptest {

namespace ui = platform::ui;

// A plain line split for the display's tests: lines at line feeds,
// carriage returns skipped, a double-byte character counted once, a last
// line without characters dropped. The program registers the editing
// module's memo rules in its place; their own tests check them.
inline int16_t TestLinesSplit(const char* text, int32_t length, int16_t* lineCount, int16_t* counts,
                              int16_t maxLines) {
  *lineCount = 0;
  if (counts == nullptr || maxLines < 1) return 0;
  int16_t lines = 1, longest = 0;
  counts[0] = 0;
  int32_t position = 0;
  while (position < length && lines < maxLines) {
    const int32_t start = position;
    if (display::SjisCharNext(text, &position, length) == -1) break;
    if (text[start] == 10) {
      longest = std::max(longest, counts[lines - 1]);
      counts[lines++] = 0;
    } else if (text[start] != 13) {
      ++counts[lines - 1];
    }
  }
  longest = std::max(longest, counts[lines - 1]);
  if (counts[lines - 1] == 0) --lines;
  *lineCount = lines;
  return longest;
}

// The text drawing with that line split registered.
inline void TextServicesRegister() {
  display::TextDrawServices services;
  services.linesSplit = TestLinesSplit;
  display::TextDrawServicesSet(services);
}

// Opens the stroke font the build put into the program folder (the files
// are opened by name from the current folder, as the program does).
inline void StrokeFontOpenFromProgram() {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(QUELMAR_BIN_DIR);
  display::StrokeFontGlyphIo(0);
  std::filesystem::current_path(previous);
}

inline void DisplayStateReset() {
  TextServicesRegister();
  display::TextElementReset();
  display::FontListReset();
  display::DevDrawReset();
  shell::InputStateReset();
  shell::RealSizeStandinReset();
  shell::EnvironmentReset();
  files::SizeSettingsReset();
  display::ViewTableReset();
  display::ScreenPaletteReset();
  display::DrawAttrsReset();
  display::PickStateReset();
  display::ViewPreviousForget();
}

// A fixture with the display state reset and, when asked, a main window of
// the metrics' client size.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { DisplayStateReset(); }
  void TearDown() override {
    if (window_ != 0) {
      ui::DrawLogStop();
      store::ScreenWindowSet(0);
      ui::WindowDestroy(window_);
      window_ = 0;
    }
    DisplayStateReset();
  }
  void WindowOpen() {
    static const bool registered =
        ui::WindowClassRegister("DisplayTest", ui::WindowProcDefault) != 0;
    (void)registered;
    const shell::ScreenMetrics& m = shell::ScreenMetricsCurrent();
    window_ = ui::WindowCreate("DisplayTest", "display", {0, 0, m.clientWidth, m.clientHeight});
    ASSERT_NE(window_, 0u);
    store::ScreenWindowSet(window_);
  }
  ui::ColorRef Pixel(int x, int y) {
    const ui::Hdc dc = ui::WindowDcGet(window_);
    const ui::ColorRef c = ui::PixelGet(dc, x, y);
    ui::WindowDcRelease(window_, dc);
    return c;
  }

  ui::Hwnd window_ = 0;
};

// A fresh drawing in a temporary current folder, with the program's message
// file open and the value heap ready, shown in one window at one unit a
// pixel: world (0, 0)-(1096, 660), world (x, y) is pixel (8 + x, 732 - y).
class DrawingTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    char pattern[] = "/tmp/quelmar-drawing-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    for (const char* ext : {".mes", ".tbl"}) {
      std::error_code ignored;
      std::filesystem::copy_file(
          std::filesystem::path(QUELMAR_BIN_DIR) / (std::string("zive-venq") + ext),
          folder_ + "/zive-venq" + ext, ignored);
    }
    shell::CommandTableReset();
    int16_t status = 1;
    shell::CommandTableAccess(0, 0, nullptr, nullptr, 0, nullptr, nullptr, &status, nullptr);
    ASSERT_EQ(store::ValueHeapControl(0), 0);
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    display::PickStateReset();
    display::ViewLayoutArrange(1);
    float box[4] = {0, 0, 1096, 660}, scale = 0;
    display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
    display::ViewSelect(1);
  }
  void TearDown() override {
    store::WorkFilesReset();
    store::ValueHeapControl(-1);
    shell::CommandTableReset();
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(folder_, ignored);
    DisplayTest::TearDown();
  }

  std::string folder_;
  std::filesystem::path previous_;
};

}  // namespace disptest

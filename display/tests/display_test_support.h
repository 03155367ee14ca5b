// Shared set-up of the display tests: every piece of display state (and the
// stand-ins it reads) back to start, and a main window that draws off-screen
// with its drawing calls logged.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "display/draw/dev_draw.h"
#include "display/draw_attrs.h"
#include "display/draw/font_list.h"
#include "display/input/joint_neighbours.h"
#include "display/input/operation_services.h"
#include "display/input/pick.h"
#include "display/draw/screen_palette.h"
#include "display/views/store_listener.h"
#include "display/draw/stroke_font.h"
#include "display/draw/text_element.h"
#include "display/views/view.h"
#include "display/views/view_bridge.h"
#include "display/views/view_state.h"
#include "files/size_settings.h"
#include "geometry/element_extent.h"
#include "geometry/values/value_joints.h"
#include "platform/ui/record.h"
#include "platform/ui/test_support.h"
#include "platform/ui/window.h"
#include "messages/message_text.h"
#include "store/elements/element_events.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_blocks.h"
#include "store/environment/environment_settings.h"
#include "store/elements/pick_grid.h"
#include "display/input/input_state.h"
#include "display/views/real_size.h"
#include "store/screen_services.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace disptest {

namespace ui = platform::ui;

// The grading module's value-label settings as a test sets them: the cut-line
// display switch (on) and the display option (1); rows are the values.
struct GradingLabelsForTest {
  int16_t cutDisplay = 1;
  int16_t option = 1;
};
inline GradingLabelsForTest& GradingLabels() {
  static GradingLabelsForTest labels;
  return labels;
}
inline void GradingLabelsRegister() {
  GradingLabels() = GradingLabelsForTest{};
  display::GradingLabelServices services;
  services.cutDisplay = [] { return GradingLabels().cutDisplay; };
  services.diffDisplayOption = [] { return GradingLabels().option; };
  display::GradingLabelServicesSet(services);
}

// The handlers the display gives the modules below it, as start-up
// registers them: its part in the store's announcements, the element boxes
// of the geometry kernel, the work file of each window, the windows of the
// view-state block and the neighbours at a joint.
inline void DisplayHandlersRegister() {
  store::ElementEventHandlersReset();
  store::ElementEventHandlerSet(store::ElementListener::Display, display::StoreEventHandle);
  store::ElementExtentFunctionSet(geometry::ElementExtentFloats);
  geometry::TextLinesMeasurerSet(display::TextLinesMeasured);
  store::ViewWorkFileAccessorSet(display::ViewWorkFile);
  store::ViewStateCodecSet({display::ViewStatePack, display::ViewStateUnpack});
  geometry::JointNeighboursFinderSet(display::JointNeighboursFind);
}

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
  DisplayHandlersRegister();
  GradingLabelsRegister();
  TextServicesRegister();
  display::TextElementReset();
  display::FontListReset();
  display::DevDrawReset();
  display::InputStateReset();
  display::RealSizeReset();
  store::EnvironmentSettingsReset();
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
    const display::ScreenMetrics& m = display::ScreenMetricsCurrent();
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
    messages::MessageTextReset();
    ASSERT_EQ(messages::MessageFilesOpen("zive-venq.tbl", "zive-venq.mes"), 0);
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    display::PickStateReset();
    display::ViewLayoutArrange(1);
    float box[4] = {0, 0, 1096, 660}, scale = 0;
    display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
    display::ViewSelect(1);
  }
  void TearDown() override {
    store::WorkFilesReset();
    store::ValueHeapControl(store::kHeapClose);
    messages::MessageTextReset();
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(folder_, ignored);
    DisplayTest::TearDown();
  }

  std::string folder_;
  std::filesystem::path previous_;
};

// A window of the metrics' client size made the screen, with one view
// showing the world box (xmin, ymin, xmax, ymax); 0 when none was made.
inline ui::Hwnd ScreenWindowOpen(const char* className, const float world[4]) {
  ui::WindowClassRegister(className, ui::WindowProcDefault);
  const display::ScreenMetrics& m = display::ScreenMetricsCurrent();
  const ui::Hwnd window =
      ui::WindowCreate(className, className, {0, 0, m.clientWidth, m.clientHeight});
  if (window == 0) return 0;
  store::ScreenWindowSet(window);
  display::ViewLayoutArrange(1);
  float box[4] = {world[0], world[1], world[2], world[3]}, scale = 0;
  display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
  display::ViewSelect(1);
  return window;
}

// The window's back buffer as the bytes of a picture file, for comparing
// what two ways of drawing left on it.
inline std::string WindowPicture(ui::Hwnd window, const std::string& name) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".png");
  EXPECT_EQ(ui::WindowBufferSave(window, path.string()), 0);
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(path);
  return bytes;
}

}  // namespace disptest

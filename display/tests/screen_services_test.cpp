// The screen services the shell uses beside the primitives: the mouse-cursor
// shapes as the pointer crosses the drawing area's edge, bitmap files painted
// into the main window, the interface font handle, and the preparation of
// the entry-box backdrop (its saving and restoring need the open entry box
// and are tested with it in the shell).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/input/drag_rect.h"
#include "display/input/input_wait.h"
#include "display/tests/display_test_support.h"

namespace {

using disptest::DisplayTest;
namespace ui = platform::ui;

class ScreenServicesTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    display::InputWaitReset();
    display::DragRectReset();
  }
  void TearDown() override {
    display::DragRectReset();
    display::InputWaitReset();
    DisplayTest::TearDown();
  }
};

// A 24-bit BMP of one colour.
void WriteBmp(const std::string& path, int width, int height, ui::ColorRef colour) {
  const size_t row = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  std::vector<uint8_t> b(54 + row * height, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<uint32_t>(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  b[26] = 1;
  b[28] = 24;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t at = 54 + row * y + 3 * x;
      b[at] = static_cast<uint8_t>(ui::RgbBlue(colour));
      b[at + 1] = static_cast<uint8_t>(ui::RgbGreen(colour));
      b[at + 2] = static_cast<uint8_t>(ui::RgbRed(colour));
    }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST_F(ScreenServicesTest, CursorShapeTransitionsAtTheDrawingAreaEdge) {
  WindowOpen();
  display::ScreenMetrics& m = display::ScreenMetricsCurrent();
  m.drawTop = 40;
  m.drawBottom = 700;
  store::Environment().cursorMode = 0;
  const int16_t inside[2] = {300, 300};
  struct Step {
    int16_t shape, x, y;
    int16_t result, current;
    ui::CursorShape shown;  // what the window shows after the step
  } steps[] = {
      {3, 0, 0, 0, 3, ui::CursorShape::Arrow},                   // the entry box's arrow
      {99, inside[0], inside[1], 0, 3, ui::CursorShape::Arrow},  // an active shape is left alone
      {2, 0, 0, 0, 2, ui::CursorShape::Custom1006},              // cursor style 0: shape 2 is 1006
      {99, 3, 300, 1, -2, ui::CursorShape::Custom1006},          // left of the area: inactive
      {99, 300, 20, 1, -2, ui::CursorShape::Custom1006},         // above it: stays inactive
      {99, static_cast<int16_t>(m.clientWidth - 7), 300, 1, -2, ui::CursorShape::Custom1006},
      {99, 300, 701, 1, -2, ui::CursorShape::Custom1006},             // below it
      {99, inside[0], inside[1], 0, 2, ui::CursorShape::Custom1006},  // back in: active and applied
      {1, 0, 0, 0, 1, ui::CursorShape::Custom1007},
      {0, 0, 0, 0, 0, ui::CursorShape::Custom1007},     // reset: nothing changes on screen
      {99, 3, 300, 1, 0, ui::CursorShape::Custom1007},  // no shape stays none
      {99, inside[0], inside[1], 0, 0, ui::CursorShape::Custom1007},
  };
  int n = 0;
  for (const Step& s : steps) {
    EXPECT_EQ(display::CursorShapeSet(s.shape, s.x, s.y), s.result) << "step " << n;
    EXPECT_EQ(display::CursorShapeCurrent(), s.current) << "step " << n;
    EXPECT_EQ(ui::CursorGet(window_), s.shown) << "step " << n;
    ++n;
  }
  // Cursor style 1 takes the other pair of the program's cursors; an
  // inactive shape comes back in that style.
  store::Environment().cursorMode = 1;
  display::CursorShapeSet(1, 0, 0);
  EXPECT_EQ(ui::CursorGet(window_), ui::CursorShape::Custom1004);
  display::CursorShapeSet(99, 3, 300);
  display::CursorShapeSet(3, 0, 0);
  display::CursorShapeSet(2, 0, 0);
  EXPECT_EQ(ui::CursorGet(window_), ui::CursorShape::Custom1003);
}

TEST_F(ScreenServicesTest, BitmapFilePaintsStretchedIntoTheRectangleOnly) {
  WindowOpen();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "quelmar-bitmap-paint";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "flat.bmp").string();
  WriteBmp(path, 4, 4, ui::Rgb(10, 200, 30));
  display::ScreenRectFill(0, 0, 200, 200, 29);  // white

  EXPECT_EQ(display::BitmapFilePaint(path.c_str(), 20, 30, 120, 80), 0);
  EXPECT_EQ(Pixel(20, 30) & 0xFFFFFF, ui::Rgb(10, 200, 30));
  EXPECT_EQ(Pixel(119, 79) & 0xFFFFFF, ui::Rgb(10, 200, 30));  // stretched to the far corner
  EXPECT_EQ(Pixel(120, 80) & 0xFFFFFF, ui::Rgb(255, 255, 255));
  EXPECT_EQ(Pixel(19, 50) & 0xFFFFFF, ui::Rgb(255, 255, 255));

  // An empty rectangle paints nothing; a file that cannot be read says so.
  ui::DrawLogStart();
  EXPECT_EQ(display::BitmapFilePaint(path.c_str(), 50, 150, 50, 190), 0);
  EXPECT_EQ(display::BitmapFilePaint(path.c_str(), 50, 190, 90, 150), 0);
  EXPECT_TRUE(ui::DrawLogTake().empty());
  EXPECT_EQ(display::BitmapFilePaint((folder / "missing.bmp").string().c_str(), 0, 0, 10, 10), 1);
  ui::DrawLogStop();
  std::filesystem::remove_all(folder);
}

TEST_F(ScreenServicesTest, InterfaceFontHandleFollowsItsCreation) {
  EXPECT_EQ(display::ScreenFontHandle(0), 0u);
  store::Environment().fontSize = 13;
  display::ScreenFontCreate(1.0f);
  const ui::Hgdi first = display::ScreenFontHandle(0);
  EXPECT_NE(first, 0u);
  EXPECT_EQ(display::ScreenFontHandle(1), 0u);
  display::ScreenFontAltCreate(1.0f);
  EXPECT_NE(display::ScreenFontHandle(1), 0u);
  EXPECT_NE(display::ScreenFontHandle(1), first);
  EXPECT_EQ(display::ScreenFontHandle(2), 0u);
  display::ScreenPaletteReset();
  EXPECT_EQ(display::ScreenFontHandle(0), 0u);
}

TEST_F(ScreenServicesTest, BackdropRegionByLanguageAndNothingSavedWithoutTheBox) {
  WindowOpen();
  const display::ScreenMetrics& m = display::ScreenMetricsCurrent();
  struct Case {
    int16_t language;
    int16_t box[4];
    int16_t region[4];
  } cases[] = {
      {0,
       {200, 700, 600, 716},
       {120, 0, m.clientWidth, m.clientBottom}},                        // 80 pixels left of the box
      {0, {50, 700, 600, 716}, {0, 0, m.clientWidth, m.clientBottom}},  // not below 0
      {1, {200, 700, 600, 716}, {120, 0, m.clientWidth, m.clientBottom}},
      {2, {200, 700, 600, 716}, {0, 0, m.clientWidth, m.clientBottom}},  // the whole client area
      {3, {200, 700, 600, 716}, {0, 0, m.clientWidth, m.clientBottom}},
      {4, {200, 700, 600, 716}, {0, 0, m.clientWidth, m.clientBottom}},
  };
  for (const Case& c : cases) {
    store::Environment().languageMode = c.language;
    EXPECT_EQ(display::DragRectTrack(3, c.box), 0);
    int16_t region[4] = {};
    EXPECT_EQ(display::DragRectState(region), 1) << c.language;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(region[k], c.region[k]) << c.language << " edge " << k;
  }
  // The entry box is not open: nothing is copied and nothing is put back.
  ui::DrawLogStart();
  display::DragRectTrack(1);
  const int16_t repaint[4] = {0, 0, 400, 400};
  display::DragRectTrack(2, repaint);
  EXPECT_TRUE(ui::DrawLogTake().empty());
  ui::DrawLogStop();
  EXPECT_EQ(display::DragRectState(), 1);
  display::DragRectTrack(0);
  EXPECT_EQ(display::DragRectState(), 0);

  display::DragFrameFlagSet(1);
  EXPECT_EQ(display::DragFrameFlag(), 1);
  display::DragRectReset();
  EXPECT_EQ(display::DragFrameFlag(), 0);
}

}  // namespace

// The screen side of the entry box and the main window: the box opens with
// the arrow cursor and a backdrop that the window's repaints are served from
// while it is open; every way of closing it takes the frame away. Mouse
// moves across the drawing area's edge switch the program's cursor off and
// on again.
#include <gtest/gtest.h>

#include <string>

#include "display/input/drag_rect.h"
#include "display/input/input_wait.h"
#include "display/draw/screen_palette.h"
#include "platform/ui/gdi.h"
#include "platform/ui/record.h"
#include "platform/ui/script.h"
#include "platform/ui/test_support.h"
#include "platform/ui/window.h"
#include "shell/tests/reader_fixture.h"
#include "store/screen_services.h"

namespace shell {
namespace {

namespace ui = platform::ui;

class EntryBoxFrameTest : public testing::ReaderTest {
 protected:
  void SetUp() override {
    testing::ReaderTest::SetUp();
    display::InputWaitReset();
    display::DragRectReset();
    ASSERT_EQ(MainWindowClassRegister(0), 1);
    ASSERT_EQ(MainWindowCreate(0, ui::SW_SHOWNORMAL), 1);
    ui::MessagePumpFor(30);
  }
  void TearDown() override {
    ui::DrawLogStop();
    EntryBoxRun(6);
    EntryBoxRun(0);
    display::DragRectReset();
    display::InputWaitReset();
    testing::ReaderTest::TearDown();
  }
  ui::ColorRef Pixel(int x, int y) {
    const ui::Hdc dc = ui::WindowDcGet(MainWindowHandle());
    const ui::ColorRef c = ui::PixelGet(dc, x, y) & 0xFFFFFF;
    ui::WindowDcRelease(MainWindowHandle(), dc);
    return c;
  }
  void Move(int x, int y) {
    MainWindowProc(MainWindowHandle(), ui::WM_MOUSEMOVE, 0, ui::MakeLParam(x, y));
  }
};

TEST_F(EntryBoxFrameTest, OpenBoxKeepsABackdropThatRepaintsAreServedFrom) {
  const ScreenMetrics& m = ScreenMetricsCurrent();
  ASSERT_NE(display::ScreenFontHandle(0), 0u) << "the size message made the interface font";
  display::ScreenRectFill(0, 0, m.clientWidth, m.clientBottom, 29);  // white
  EntryBoxRun(4);
  ui::DrawLogStart();
  EntryBoxRun(3);
  ASSERT_EQ(EntryBoxMode(), 2);
  EXPECT_EQ(display::CursorShapeCurrent(), 3);
  EXPECT_EQ(ui::CursorGet(MainWindowHandle()), ui::CursorShape::Arrow);
  EXPECT_EQ(display::DragFrameFlag(), 1);
  int16_t region[4] = {};
  EXPECT_EQ(display::DragRectState(region), 2);
  EXPECT_EQ(region[1], 0);
  EXPECT_EQ(region[2], m.clientWidth);
  int copies = 0;
  for (const auto& r : ui::DrawLogTake()) copies += r.kind == ui::DrawKind::BitBlt;
  EXPECT_EQ(copies, 1) << "the screen around the box is copied once";

  // Something paints over the screen above and below the box. The
  // window's repaint (of the whole client area here) puts back what was
  // above the box, not the views; a repaint mostly below the box puts back
  // what was below it; a strip less than a cell high is left alone.
  const int boxTop = m.clientHeight - 55, boxBottom = boxTop + 16;
  display::ScreenRectFill(300, static_cast<int16_t>(boxTop - 120), 500,
                          static_cast<int16_t>(m.clientHeight), 30);
  ui::WindowInvalidate(MainWindowHandle(), nullptr);
  ui::WindowUpdate(MainWindowHandle());
  EXPECT_EQ(Pixel(400, boxTop - 60), 0xFFFFFFu);
  EXPECT_EQ(Pixel(400, boxBottom + 10), 0u) << "the side away from the repaint stays";
  const int16_t below[4] = {300, static_cast<int16_t>(boxTop + 10), 500,
                            static_cast<int16_t>(m.clientHeight)};
  display::DragRectTrack(2, below);
  EXPECT_EQ(Pixel(400, boxBottom + 10), 0xFFFFFFu);

  display::ScreenRectFill(300, 100, 500, 120, 30);
  const int16_t strip[4] = {300, 100, 500, 120};
  display::DragRectTrack(2, strip);
  EXPECT_EQ(Pixel(400, 110), 0u);

  // Closing the input method takes the frame away: repaints no longer
  // restore anything.
  EntryBoxRun(6);
  EXPECT_EQ(display::DragFrameFlag(), 0);
  EXPECT_EQ(display::DragRectState(), 0);
}

TEST_F(EntryBoxFrameTest, EveryWayOfClosingTheBoxTakesTheFrameAway) {
  // Enter in the box; hiding it; taking its text; closing the input method.
  // A flag left behind would stop every later repaint of the views.
  for (int way = 0; way < 4; ++way) {
    EntryBoxRun(4);
    EntryBoxRun(3);
    ASSERT_EQ(display::DragFrameFlag(), 1) << way;
    if (way == 0) {
      std::string error;
      ASSERT_EQ(ui::ScriptAppend("chars ab\nkey ENTER\n", &error), 0) << error;
      InputState& in = InputStateCurrent();
      ui::WaitUntil([&] { return in.typed != 0 && in.keyCode == 13; }, 5000);
      in.typed = 0;
    }
    if (way == 1) EntryBoxRun(0);
    if (way == 2) EntryBoxRun(1);
    if (way == 3) EntryBoxRun(6);
    EXPECT_EQ(display::DragFrameFlag(), 0) << way;
    EXPECT_EQ(display::DragRectState(), way == 0 ? 2 : 0) << way;
    EntryBoxRun(0);
  }
}

TEST_F(EntryBoxFrameTest, MouseMovesSwitchTheProgramCursorAtTheDrawingAreaEdge) {
  Environment().cursorMode = 0;
  const ScreenMetrics& m = ScreenMetricsCurrent();
  const int insideY = (m.drawTop + m.drawBottom) / 2;
  display::CursorShapeSet(2, 0, 0);
  Move(3, insideY);
  EXPECT_EQ(display::CursorShapeCurrent(), -2);
  EXPECT_EQ(ui::CursorGet(MainWindowHandle()), ui::CursorShape::Arrow)
      << "the default cursor outside";
  Move(m.clientWidth / 2, insideY);
  EXPECT_EQ(display::CursorShapeCurrent(), 2);
  EXPECT_EQ(ui::CursorGet(MainWindowHandle()), ui::CursorShape::Custom1006);
}

}  // namespace
}  // namespace shell

// View windows: transforms and their clamp, fitting, box changes, redraw
// modes, the window list and layouts, and the wheel and middle-button zoom.
#include <cmath>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "display/tests/display_test_support.h"
#include "display/views/real_size.h"
#include "store/elements/element_ops.h"
#include "store/environment/macro_state.h"
#include "store/files/work_file.h"
#include "display/panels/panels.h"
#include "display/views/view_bridge.h"

namespace {

using disptest::DisplayTest;
namespace ui = platform::ui;
using display::ViewRect;
using geometry::BoundBox;
using geometry::PointF;

BoundBox BoxOf(int16_t window) {
  float b[4], scale = 0;
  EXPECT_EQ(display::ViewBoxAccess(display::kBoxRead, window, b, &scale), 0);
  return {b[0], b[1], b[2], b[3]};
}

void BoxSet(int16_t window, float x0, float y0, float x1, float y1) {
  float b[4] = {x0, y0, x1, y1}, scale = 0;
  ASSERT_EQ(display::ViewBoxAccess(display::kBoxSet, window, b, &scale), 0);
}

ViewRect RectOf(int16_t window) {
  int16_t r[4] = {}, found = 0;
  EXPECT_EQ(display::ViewWindowManage(1, &window, r, &found), 0);
  return {r[0], r[1], r[2], r[3]};
}

void ExpectRect(const ViewRect& r, int l, int t, int rt, int b) {
  EXPECT_EQ(r.left, l);
  EXPECT_EQ(r.top, t);
  EXPECT_EQ(r.right, rt);
  EXPECT_EQ(r.bottom, b);
}

class ViewTest : public DisplayTest {
 protected:
  // One window (8, 72)-(1104, 732): 1096 x 660 pixels at one unit a pixel.
  void OneWindowUnitScale() {
    display::ViewLayoutArrange(1);
    display::ViewSelect(1);
    BoxSet(1, 0, 0, 1096, 660);
  }
};

TEST_F(ViewTest, WorldToScreenMapsCornersAndClampsFarPoints) {
  OneWindowUnitScale();
  struct Case {
    float x, y;
    int16_t sx, sy;
  } cases[] = {
      {0, 0, 8, 732},          // lower left of the box at the bottom left of the window
      {1096, 660, 1104, 72},   // upper right
      {10.9f, 0.9f, 18, 731},  // truncated toward zero
      {1e7f, -1e7f, 32000, 32000},
      {-1e7f, 1e7f, -32000, -32000},
  };
  for (const Case& c : cases) {
    PointF w{c.x, c.y};
    int16_t s[2];
    display::ViewWorldToScreen(1, &w, s);
    EXPECT_EQ(s[0], c.sx) << c.x;
    EXPECT_EQ(s[1], c.sy) << c.y;
  }
  int16_t s[2] = {108, 632};
  PointF w;
  display::ViewWorldToScreen(2, &w, s);
  EXPECT_FLOAT_EQ(w.x, 100);
  EXPECT_FLOAT_EQ(w.y, 100);
}

TEST_F(ViewTest, FitCentresAndKeepsTheScaleInItsLimits) {
  const ViewRect rect{0, 0, 100, 50};
  struct Case {
    BoundBox in;
    float scale;
  } cases[] = {
      {{0, 0, 200, 50}, 2.0f},                       // width decides
      {{0, 0, 100, 200}, 4.0f},                      // height decides
      {{-1e6f, 0, 1e6f, 10}, display::kScaleMax},    // far too wide
      {{1, 1, 1.001f, 1.001f}, display::kScaleMin},  // far too small
  };
  for (const Case& c : cases) {
    BoundBox out;
    float scale = 0;
    ASSERT_EQ(display::ViewBoxFit(rect, c.in, &out, &scale), 0);
    EXPECT_FLOAT_EQ(scale, c.scale);
    EXPECT_NEAR((out.xmin + out.xmax) / 2, (c.in.xmin + c.in.xmax) / 2, 1e-3);
    EXPECT_NEAR((out.ymin + out.ymax) / 2, (c.in.ymin + c.in.ymax) / 2, 1e-3);
    EXPECT_NEAR(out.xmax - out.xmin, 100 * scale, 100 * scale * 1e-5);
    EXPECT_NEAR(out.ymax - out.ymin, 50 * scale, 50 * scale * 1e-5);
  }
  BoundBox out;
  float scale = 0;
  EXPECT_EQ(display::ViewBoxFit(ViewRect{10, 10, 10, 20}, {0, 0, 1, 1}, &out, &scale), 1);
}

TEST_F(ViewTest, ZoomModesAndRefusedFactors) {
  OneWindowUnitScale();
  float factor = 2.0f, unused[4] = {};
  ASSERT_EQ(display::ViewBoxAccess(display::kBoxZoom, 1, unused, &factor), 0);
  BoundBox b = BoxOf(1);
  EXPECT_FLOAT_EQ(b.xmin, 274);
  EXPECT_FLOAT_EQ(b.xmax, 822);
  EXPECT_FLOAT_EQ(b.ymin, 165);
  EXPECT_FLOAT_EQ(b.ymax, 495);

  for (float bad : {0.00009f, 10001.0f, 0.0f, -2.0f}) {
    float f = bad;
    EXPECT_EQ(display::ViewBoxAccess(display::kBoxZoom, 1, unused, &f), 1) << bad;
    EXPECT_EQ(BoxOf(1).xmin, b.xmin);
  }
  float centre[2] = {100, 100};
  factor = 1.0f;
  ASSERT_EQ(display::ViewBoxAccess(display::kBoxZoomAt, 1, centre, &factor), 0);
  b = BoxOf(1);
  EXPECT_FLOAT_EQ((b.xmin + b.xmax) / 2, 100);
  EXPECT_FLOAT_EQ((b.ymin + b.ymax) / 2, 100);

  // Real size: factor 2 shows width x real-size scale / 2 on each side.
  factor = 2.0f;
  ASSERT_EQ(display::ViewBoxAccess(display::kBoxRealSize, 1, centre, &factor), 0);
  float scale = 0;
  display::ViewBoxAccess(display::kBoxScale, 1, unused, &scale);
  EXPECT_NEAR(scale, display::RealSizeScale(), 1e-6);

  EXPECT_EQ(display::ViewBoxAccess(display::kBoxRead, 2, unused, &scale), 1);  // no window 2
}

TEST_F(ViewTest, RedrawZoomsEveryWindowAboutItsOwnCentre) {
  display::ViewLayoutArrange(3);
  BoundBox before[4];
  for (int16_t n = 1; n <= 3; ++n) {
    BoxSet(n, n * 100.0f, 0, n * 100.0f + 50, 50);
    before[n] = BoxOf(n);
  }
  ASSERT_EQ(display::ViewRedraw(4, 0, nullptr, 0), 0);
  for (int16_t n = 1; n <= 3; ++n) {
    const BoundBox b = BoxOf(n);
    EXPECT_NEAR((b.xmin + b.xmax) / 2, (before[n].xmin + before[n].xmax) / 2, 1e-3);
    EXPECT_NEAR(b.xmax - b.xmin, (before[n].xmax - before[n].xmin) / 2, 1e-3);
  }
}

TEST_F(ViewTest, PreviousViewComesBackOnlyAfterABoxChange) {
  OneWindowUnitScale();
  display::ViewPreviousForget();
  const BoundBox start = BoxOf(1);
  float box[4] = {};
  display::ViewRedraw(13, 1, box, 0);
  EXPECT_EQ(BoxOf(1).xmin, start.xmin);
  EXPECT_EQ(BoxOf(1).xmax, start.xmax);

  display::ViewRedraw(4, 1, nullptr, 0);
  EXPECT_NE(BoxOf(1).xmin, start.xmin);
  display::ViewRedraw(13, 1, box, 0);
  EXPECT_NEAR(BoxOf(1).xmin, start.xmin, 1e-3);
  EXPECT_NEAR(BoxOf(1).xmax, start.xmax, 1e-3);
  EXPECT_NEAR(box[0], start.xmin, 1e-3);
}

TEST_F(ViewTest, PanModesMoveByHalfTheBox) {
  OneWindowUnitScale();
  struct Case {
    int16_t mode;
    float dx, dy;
  } cases[] = {{8, 0, -330}, {9, 548, 0}, {10, -548, 0}, {11, 0, 330}};
  for (const Case& c : cases) {
    BoxSet(1, 0, 0, 1096, 660);
    display::ViewRedraw(c.mode, 1, nullptr, 0);
    const BoundBox b = BoxOf(1);
    EXPECT_NEAR(b.xmin, c.dx, 1e-2) << c.mode;
    EXPECT_NEAR(b.ymin, c.dy, 1e-2) << c.mode;
  }
  BoxSet(1, 0, 0, 1096, 660);
  float drag[4] = {10, 10, 30, 50};
  display::ViewRedraw(7, 1, drag, 0);
  EXPECT_NEAR(BoxOf(1).xmin, -20, 1e-3);
  EXPECT_NEAR(BoxOf(1).ymin, -40, 1e-3);
}

TEST_F(ViewTest, LayoutsGiveTheirRectangles) {
  // Client 1112 wide, drawing area 64..740.
  display::ViewLayoutArrange(1);
  ASSERT_EQ(display::ViewTableCurrent().viewCount, 1);
  ExpectRect(RectOf(1), 8, 72, 1104, 732);

  display::ViewLayoutArrange(2);
  ASSERT_EQ(display::ViewTableCurrent().viewCount, 2);
  // Equal sizes keep slot order.
  ExpectRect(RectOf(1), 8, 72, 552, 732);
  ExpectRect(RectOf(2), 556, 72, 1104, 732);

  display::ViewLayoutArrange(3);
  ASSERT_EQ(display::ViewTableCurrent().viewCount, 3);
  ExpectRect(RectOf(1), 374, 72, 1104, 732);  // the large right-hand window
  ExpectRect(RectOf(2), 8, 72, 370, 398);
  ExpectRect(RectOf(3), 8, 402, 370, 732);

  display::ViewLayoutArrange(4);
  ExpectRect(RectOf(1), 0, 64, 1112, 740);

  display::ViewLayoutArrange(5);  // added to the full window
  ASSERT_EQ(display::ViewTableCurrent().viewCount, 2);
  ExpectRect(RectOf(2), 962, 600, 1102, 736);
}

TEST_F(ViewTest, WindowListAddRemoveAndFind) {
  display::ViewLayoutArrange(1);
  BoxSet(1, 0, 0, 100, 100);
  int16_t found = 0;
  for (int16_t i = 2; i <= display::kViewSlotMax; ++i) {
    int16_t n = 0;
    int16_t r[4] = {static_cast<int16_t>(10 * i), 10, static_cast<int16_t>(10 * i + 5), 20};
    ASSERT_EQ(display::ViewWindowManage(3, &n, r, &found), 0);
    EXPECT_EQ(n, i);
  }
  int16_t n = 0, r[4] = {0, 0, 10, 10};
  EXPECT_EQ(display::ViewWindowManage(3, &n, r, &found), 1);  // a 17th window
  EXPECT_EQ(display::ViewTableCurrent().viewCount, display::kViewSlotMax);

  // Three windows: removing window 2 moves window 3's data down and re-sorts.
  display::ViewLayoutArrange(1);
  int16_t big[4] = {100, 100, 600, 600}, small[4] = {10, 100, 60, 150};
  display::ViewWindowManage(3, &n, small, &found);
  display::ViewWindowManage(3, &n, big, &found);
  ASSERT_EQ(display::ViewTableCurrent().viewCount, 3);
  n = 2;
  ASSERT_EQ(display::ViewWindowManage(4, &n, nullptr, &found), 0);
  ASSERT_EQ(display::ViewTableCurrent().viewCount, 2);
  ExpectRect(RectOf(1), 8, 72, 1104, 732);
  ExpectRect(RectOf(2), 100, 100, 600, 600);
  n = 5;
  EXPECT_EQ(display::ViewWindowManage(4, &n, nullptr, &found), 1);

  // Finding by point, edges included; the first in window order wins.
  int16_t at[2] = {600, 600};
  ASSERT_EQ(display::ViewWindowManage(5, &n, at, &found), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(n, 1);
  int16_t outside[2] = {2, 2};
  EXPECT_EQ(display::ViewWindowManage(5, &n, outside, &found), 1);
  EXPECT_EQ(found, 0);

  // A new rectangle re-sorts: window 2 grows past window 1.
  n = 2;
  int16_t huge[4] = {1200, 1200, 0, 0};  // corners in any order
  ASSERT_EQ(display::ViewWindowManage(2, &n, huge, &found), 0);
  EXPECT_EQ(n, 1);
  ExpectRect(RectOf(1), 0, 0, 1200, 1200);
}

TEST_F(ViewTest, ResortKeepsEqualWindowsInSlotOrder) {
  display::ViewLayoutArrange(1);
  int16_t n = 1, found = 0;
  int16_t tiny[4] = {0, 0, 10, 10};
  ASSERT_EQ(display::ViewWindowManage(2, &n, tiny, &found), 0);
  int16_t first[4] = {20, 0, 70, 50}, second[4] = {100, 0, 150, 50}, big[4] = {200, 0, 300, 100};
  for (int16_t* r : {first, second, big}) ASSERT_EQ(display::ViewWindowManage(3, &n, r, &found), 0);
  n = 1;
  ASSERT_EQ(display::ViewWindowManage(0, &n, nullptr, &found), 0);
  ExpectRect(RectOf(1), 200, 0, 300, 100);
  ExpectRect(RectOf(2), 20, 0, 70, 50);
  ExpectRect(RectOf(3), 100, 0, 150, 50);
  ExpectRect(RectOf(4), 0, 0, 10, 10);
}

TEST_F(ViewTest, AWindowWithAnEmptyRectangleIsNotAdded) {
  display::ViewLayoutArrange(2);
  BoxSet(1, 0, 0, 100, 100);
  const display::ViewTable before = display::ViewTableCurrent();
  int16_t found = 0;
  int16_t flat[4] = {50, 80, 400, 80}, thin[4] = {300, 100, 300, 500};
  for (int16_t* r : {flat, thin}) {
    int16_t n = 0;
    EXPECT_EQ(display::ViewWindowManage(3, &n, r, &found), 1);
    const display::ViewTable& t = display::ViewTableCurrent();
    EXPECT_EQ(t.viewCount, before.viewCount);
    // The slot a third window would take keeps what it held.
    EXPECT_EQ(std::memcmp(&t.rect[3], &before.rect[3], sizeof t.rect[3]), 0);
    EXPECT_EQ(std::memcmp(&t.world[3], &before.world[3], sizeof t.world[3]), 0);
    EXPECT_EQ(t.scale[3], before.scale[3]);
    EXPECT_EQ(std::memcmp(t.windowSlot, before.windowSlot, sizeof t.windowSlot), 0);
  }
}

TEST_F(ViewTest, SwapExchangesViewsNotRectangles) {
  display::ViewLayoutArrange(2);
  BoxSet(1, 0, 0, 10, 10);
  BoxSet(2, 500, 500, 510, 510);
  display::ViewTableCurrent().displayMode[display::ViewSlotOf(2)] = 2;
  display::ViewWindowsSwap(1, 2);
  EXPECT_NEAR((BoxOf(1).xmin + BoxOf(1).xmax) / 2, 505, 1e-3);
  EXPECT_NEAR((BoxOf(2).xmin + BoxOf(2).xmax) / 2, 5, 1e-3);
  EXPECT_EQ(display::ViewTableCurrent().displayMode[display::ViewSlotOf(1)], 2);
  ExpectRect(RectOf(1), 8, 72, 552, 732);
  EXPECT_EQ(display::ViewWindowsSwap(1, 9), 0);  // not a window: nothing changes
}

TEST_F(ViewTest, WheelZoomsOutAboutTheCentreAndInAboutThePointer) {
  OneWindowUnitScale();
  display::InputState& in = display::InputStateCurrent();
  in.mouseX = 108;  // world (100, 100)
  in.mouseY = 632;

  ASSERT_EQ(display::ViewPageScroll(-11, 0, 0), 0);  // wheel up: out by 1.3
  BoundBox b = BoxOf(1);
  EXPECT_NEAR((b.xmin + b.xmax) / 2, 548, 1e-2);
  EXPECT_NEAR(b.xmax - b.xmin, 1096 * 1.3, 1e-1);

  BoxSet(1, 0, 0, 1096, 660);
  ASSERT_EQ(display::ViewPageScroll(-12, 0, 0), 0);  // wheel down: in about the pointer
  b = BoxOf(1);
  EXPECT_NEAR((b.xmin + b.xmax) / 2, 100, 1e-2);
  EXPECT_NEAR((b.ymin + b.ymax) / 2, 100, 1e-2);
  EXPECT_NEAR(b.xmax - b.xmin, 1096 / 1.3, 1e-1);

  BoxSet(1, 0, 0, 1096, 660);
  display::KeyCtrlHeldSet(true);
  ASSERT_EQ(display::ViewPageScroll(-12, 0, 0), 0);  // Ctrl: twice
  EXPECT_NEAR(BoxOf(1).xmax - BoxOf(1).xmin, 548, 1e-1);
  display::KeyCtrlHeldSet(false);

  BoxSet(1, 0, 0, 1096, 660);
  ASSERT_EQ(display::ViewPageScroll(-13, 0, 0), 0);  // middle: re-centred, same size
  b = BoxOf(1);
  EXPECT_NEAR((b.xmin + b.xmax) / 2, 100, 1e-2);
  EXPECT_NEAR(b.xmax - b.xmin, 1096, 1e-1);

  EXPECT_EQ(display::ViewPageScroll(-14, 0, 0), 1);  // not a wheel code
  in.mouseX = 2;
  EXPECT_EQ(display::ViewPageScroll(-12, 0, 0), 1);  // outside every window
  in.mouseX = 108;
  display::ViewPageScrollEnable(0);
  EXPECT_EQ(display::ViewPageScroll(-12, 0, 0), 1);
  display::ViewPageScrollEnable(1);
  EXPECT_EQ(display::ViewPageScroll(-12, 0, 0), 0);
}

TEST_F(ViewTest, WheelDownMovesTheCursorToTheWindowCentre) {
  WindowOpen();
  OneWindowUnitScale();
  display::InputState& in = display::InputStateCurrent();
  in.mouseX = 108;
  in.mouseY = 632;
  ASSERT_EQ(display::ViewPageScroll(-12, 0, 0), 0);
  const ui::Point expected = ui::ClientToScreen(window_, {556, 402});
  const ui::Point at = ui::CursorPosGet();
  EXPECT_EQ(at.x, expected.x);
  EXPECT_EQ(at.y, expected.y);
}

// What the wheel asked of the variable panel and the macro pane.
struct WheelAsked {
  std::vector<int> panel;  // directions
  int16_t panelAnswer = 0;
  std::vector<std::pair<int, int>> barClicks;
  int paneRedraws = 0;
};
WheelAsked& Asked() {
  static WheelAsked a;
  return a;
}

class ViewWheelRegions : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    Asked() = WheelAsked{};
    WindowOpen();
    OneWindowUnitScale();
    display::PanelSaveUnder(0, 0, 0, 0, 0, 0);
  }
  void TearDown() override {
    display::bridge::VariablePanelHooksSet({});
    display::bridge::MacroPaneHooksSet({});
    store::MacroState() = store::MacroStateRecord{};
    display::PanelSaveUnder(0, 0, 0, 0, 0, 0);
    ViewTest::TearDown();
  }
  static void At(int16_t x, int16_t y) {
    display::InputStateCurrent().mouseX = x;
    display::InputStateCurrent().mouseY = y;
  }
  static float Width() { return BoxOf(1).xmax - BoxOf(1).xmin; }
};

TEST_F(ViewWheelRegions, TheCallersRegionAndTheVariablePanelKeepTheWheel) {
  // Region 3: what save-under slot 3 holds, (50, 600)-(200, 700).
  display::PanelSaveUnder(1, 3, 50, 600, 200, 700);
  At(108, 632);
  EXPECT_EQ(display::ViewPageScroll(-12, 3, 0), 1) << "over the caller's own dialog";
  EXPECT_NEAR(Width(), 1096, 1e-2);
  EXPECT_EQ(display::ViewPageScroll(-12, 4, 0), 0) << "region 4 holds nothing";
  EXPECT_NEAR(Width(), 1096 / 1.3, 1e-1);
  BoxSet(1, 0, 0, 1096, 660);
  At(300, 632);
  EXPECT_EQ(display::ViewPageScroll(-12, 3, 0), 0) << "beside the dialog";
  BoxSet(1, 0, 0, 1096, 660);
  // The wait restores the screen under its dialog before the caller hands
  // on the code: the region stays.
  display::PanelSaveUnder(2, 3, 0, 0, 0, 0);
  At(108, 632);
  EXPECT_EQ(display::ViewPageScroll(-12, 3, 0), 1);
  EXPECT_NEAR(Width(), 1096, 1e-2);

  // The variable panel in region 11 pages its list on a wheel turn; the
  // view stays and the caller still has the code.
  display::bridge::VariablePanelHooks hooks;
  hooks.wheel = [](int16_t direction) {
    Asked().panel.push_back(direction);
    return Asked().panelAnswer;
  };
  display::bridge::VariablePanelHooksSet(hooks);
  display::PanelSaveUnder(1, 11, 50, 600, 200, 700);
  EXPECT_EQ(display::ViewPageScroll(-11, 0, 0), 1);
  EXPECT_EQ(display::ViewPageScroll(-12, 0, 0), 1);
  EXPECT_NEAR(Width(), 1096, 1e-2);
  EXPECT_EQ(display::ViewPageScroll(-13, 0, 0), 0) << "the middle button re-centres the view";
  EXPECT_EQ(Asked().panel, (std::vector<int>{1, -1}));
  // Not shown (the panel says so): the view zooms.
  Asked().panelAnswer = 1;
  EXPECT_EQ(display::ViewPageScroll(-12, 0, 0), 0);
  EXPECT_NEAR(Width(), 1096 / 1.3, 1e-1);
  BoxSet(1, 0, 0, 1096, 660);
  Asked().panelAnswer = 0;
  At(300, 632);
  EXPECT_EQ(display::ViewPageScroll(-12, 0, 0), 0) << "beside the panel";
  EXPECT_EQ(Asked().panel.size(), 3u);
}

TEST_F(ViewWheelRegions, TheMacroPaneScrollsByItsBarAndAMiddleClickInItFitsTheDrawing) {
  store::MacroState().mode = store::kMacroOn;
  store::MacroState().paneShown = 1;
  display::bridge::MacroPaneHooks hooks;
  // The pane from y 602; its scroll bar (1080, 602)-(1104, 760).
  hooks.place = [](int16_t* top, int16_t bar[4]) {
    *top = 602;
    const int16_t b[4] = {1080, 602, 1104, 760};
    std::copy(b, b + 4, bar);
  };
  hooks.barClick = [](const int16_t p[2]) { Asked().barClicks.emplace_back(p[0], p[1]); };
  hooks.redraw = [] { ++Asked().paneRedraws; };
  display::bridge::MacroPaneHooksSet(hooks);

  // In the pane the wheel clicks the bar two cells (26 pixels each) inside
  // its top (up) or its bottom (down), at its middle; the view stays.
  At(108, 650);
  EXPECT_EQ(display::ViewPageScroll(-11, 0, 0), 1);
  EXPECT_EQ(display::ViewPageScroll(-12, 0, 0), 1);
  EXPECT_EQ(Asked().barClicks, (std::vector<std::pair<int, int>>{{1092, 654}, {1092, 708}}));
  EXPECT_EQ(Asked().paneRedraws, 2);
  EXPECT_NEAR(Width(), 1096, 1e-2);

  // A middle click in the pane acts at (556, 774), near the client bottom:
  // window 1 is fitted to the drawing's extent, and the pane drawn again.
  float* e = store::DrawingExtent(1);
  e[0] = 0;
  e[1] = 0;
  e[2] = 200;
  e[3] = 100;
  EXPECT_EQ(display::ViewPageScroll(-13, 0, 0), 0);
  BoundBox b = BoxOf(1);
  EXPECT_NEAR((b.xmin + b.xmax) / 2, 100, 1e-2);
  EXPECT_NEAR((b.ymin + b.ymax) / 2, 50, 1e-2);
  EXPECT_LE(b.xmin, 0.01f);
  EXPECT_GE(b.xmax, 199.99f);
  EXPECT_EQ(Asked().paneRedraws, 3);

  // Above the pane the wheel zooms the view as ever, and the pane is drawn
  // again over it.
  BoxSet(1, 0, 0, 1096, 660);
  At(108, 300);
  EXPECT_EQ(display::ViewPageScroll(-11, 0, 0), 0);
  EXPECT_NEAR(Width(), 1096 * 1.3, 1e-1);
  EXPECT_EQ(Asked().paneRedraws, 4);
  EXPECT_EQ(Asked().barClicks.size(), 2u);

  // Without the pane shown the wheel in its place zooms.
  store::MacroState().paneShown = 0;
  BoxSet(1, 0, 0, 1096, 660);
  At(108, 650);
  EXPECT_EQ(display::ViewPageScroll(-11, 0, 0), 0);
  EXPECT_EQ(Asked().paneRedraws, 4);
}

TEST_F(ViewTest, SelectSetsCurrentAndDrawingSlot) {
  display::ViewLayoutArrange(3);
  ASSERT_EQ(display::ViewSelect(2), 0);
  const display::ViewTable& t = display::ViewTableCurrent();
  EXPECT_EQ(t.currentSlot, display::ViewSlotOf(2));
  EXPECT_EQ(t.drawSlot, t.currentSlot);
  display::ViewSelect(9);  // not a window: the current view stays
  EXPECT_EQ(t.currentSlot, display::ViewSlotOf(2));
  int16_t out[4];
  display::ScreenMetricsCurrent().interfaceScale = 1.5f;
  display::ScreenScaleRect(10, -3, 7, 1, out);
  EXPECT_EQ(out[0], 15);
  EXPECT_EQ(out[1], -4);
  EXPECT_EQ(out[2], 10);
  EXPECT_EQ(out[3], 1);
}

// Window numbers and slots differ once windows are re-sorted: the current
// window and the work file each window shows go through the window order,
// for every window, not only the six a work file keeps.
TEST_F(ViewTest, CurrentWindowAndWorkFilePerWindowFollowTheWindowOrder) {
  display::ViewLayoutArrange(1);
  int16_t n = 0, found = 0;
  for (int16_t i = 2; i <= 8; ++i) {
    int16_t r[4] = {static_cast<int16_t>(10 * i), 10, static_cast<int16_t>(10 * i + 5), 20};
    ASSERT_EQ(display::ViewWindowManage(3, &n, r, &found), 0);
  }
  display::ViewTable& t = display::ViewTableCurrent();
  ASSERT_EQ(t.viewCount, 8);
  std::swap(t.windowSlot[2], t.windowSlot[8]);
  const int16_t slot2 = display::ViewSlotOf(2), slot8 = display::ViewSlotOf(8);
  ASSERT_NE(slot2, 2);

  display::ViewSelect(2);
  EXPECT_EQ(t.currentSlot, slot2);
  EXPECT_EQ(display::ViewWindowOfCurrentSlot(), 2);
  t.currentSlot = 9;  // a slot no window shows
  EXPECT_EQ(display::ViewWindowOfCurrentSlot(), 0);
  t.currentSlot = 0;
  EXPECT_EQ(display::ViewWindowOfCurrentSlot(), 0);

  EXPECT_EQ(store::ViewModeFlagIo(2, 2, 2), 0);
  EXPECT_EQ(t.displayMode[slot2], 2);
  EXPECT_EQ(t.displayMode[slot8], 1);
  store::ViewModeFlagIo(2, 2, 8);
  EXPECT_EQ(t.displayMode[slot8], 2);
  struct Case {
    int16_t mode, value, row;
    int16_t answer;
  } cases[] = {
      {4, 0, 2, 2}, {4, 0, 8, 2}, {4, 0, 1, 1}, {4, 0, 0, 0},  // not a window
      {4, 0, 9, 0},                                            // beyond the view count
  };
  for (const Case& c : cases)
    EXPECT_EQ(store::ViewModeFlagIo(c.mode, c.value, c.row), c.answer) << "row " << c.row;

  // Values other than 1 and 2, and rows that are not windows, change nothing.
  store::ViewModeFlagIo(2, 3, 1);
  store::ViewModeFlagIo(2, 2, 9);
  EXPECT_EQ(store::ViewModeFlagIo(4, 0, 1), 1);
  EXPECT_EQ(t.displayMode[9], 1);

  display::ViewSelect(8);
  EXPECT_EQ(store::ViewModeFlagIo(5, 0, 0), 2);
  display::ViewSelect(1);
  EXPECT_EQ(store::ViewModeFlagIo(5, 0, 0), 1);
}

}  // namespace

namespace {

using disptest::DisplayTest;
namespace ui = platform::ui;

class ViewPaintTest : public DisplayTest {};

TEST_F(ViewPaintTest, WindowRedrawFramesByDisplayMode) {
  WindowOpen();
  display::ViewLayoutArrange(2);
  display::ViewTableCurrent().displayMode[display::ViewSlotOf(2)] = 2;
  ui::DrawLogStart();
  display::ViewWindowRedraw(0);
  std::vector<ui::ColorRef> frames;
  int fills = 0;
  for (const auto& r : ui::DrawLogTake()) {
    if (r.kind != ui::DrawKind::Rectangle) continue;
    if (r.brushNull)
      frames.push_back(r.penColour);
    else
      ++fills;
  }
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], display::PaletteColour(-1));
  EXPECT_EQ(frames[1], display::PaletteColour(12));
  EXPECT_GE(fills, 3);  // the drawing area's frame bands and both backgrounds

  // One window of several: filled in the background colour and framed.
  display::ViewWindowRedraw(2);
  int background = 0;
  for (const auto& r : ui::DrawLogTake())
    if (r.kind == ui::DrawKind::Rectangle && !r.brushNull &&
        r.brushColour == display::PaletteColour(0))
      ++background;
  EXPECT_EQ(background, 1);
}

}  // namespace

// The point drag editor: which point a click grabs, what one drag position
// does to the list in each mode, the rectangle corner move, and the editor's
// own message loop driven by mouse messages in a window of one unit a pixel.
#include "drafting/point_list_edit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "display/tests/display_test_support.h"
#include "geometry/primitives.h"
#include "platform/ui/record.h"
#include "platform/ui/window.h"

namespace drafting {
namespace {

namespace ui = platform::ui;

void ExpectPoint(PointF p, float x, float y, const char* what) {
  EXPECT_NEAR(p.x, x, 1e-3) << what;
  EXPECT_NEAR(p.y, y, 1e-3) << what;
}

TEST(PointGrab, NearestPointAndTheLaterOneOnATie) {
  const PointF pts[] = {{0, 0}, {10, 0}, {20, 0}};
  EXPECT_EQ(PointGrabIndex(pts, 3, PointF{9, 1}), 1);
  EXPECT_EQ(PointGrabIndex(pts, 3, PointF{5, 0}), 1) << "0 and 1 equally near";
  EXPECT_EQ(PointGrabIndex(pts, 3, PointF{15, 3}), 2);
  EXPECT_EQ(PointGrabIndex(pts, 0, PointF{0, 0}), -1);
}

TEST(PointDrag, MovingModesMoveTheGrabbedPointAlone) {
  for (int16_t mode : {1, 3}) {
    PointF pts[] = {{0, 0}, {10, 0}, {20, 0}, {7, 7}};
    PointDragApply(mode, 8, 0, pts, 3, 1, PointF{10, 5});
    ExpectPoint(pts[0], 0, 0, "first");
    ExpectPoint(pts[1], 10, 5, "grabbed");
    ExpectPoint(pts[2], 20, 0, "last");
    ExpectPoint(pts[3], 7, 7, "after the list");
  }
}

// Stretching: the last point dragged turns and scales the whole list about
// the first point, the first point dragged about the last; a curve's trim
// pair after its points stays.
TEST(PointDrag, StretchingTurnsAndScalesAboutTheFixedEnd) {
  struct Case {
    int g;
    PointF to;
    PointF want[3];
  };
  const Case cases[] = {
      // Last point from (20,0) to (0,20): a quarter turn about (0,0).
      {2, {0, 20}, {{0, 0}, {0, 10}, {0, 20}}},
      // Last point to (40,0): twice as long.
      {2, {40, 0}, {{0, 0}, {20, 0}, {40, 0}}},
      // First point from (0,0) to (20,20): a quarter turn about (20,0).
      {0, {20, 20}, {{20, 20}, {20, 10}, {20, 0}}},
  };
  for (const Case& c : cases) {
    PointF pts[] = {{0, 0}, {10, 0}, {20, 0}, {3, 4}};
    PointDragApply(2, 7, 0, pts, 3, c.g, c.to);
    for (int i = 0; i < 3; ++i) ExpectPoint(pts[i], c.want[i].x, c.want[i].y, "point");
    ExpectPoint(pts[3], 3, 4, "trim pair");
  }
}

TEST(PointDrag, StretchingANonCurveLeavesTheEntryAfterItsPointsAlone) {
  PointF pts[] = {{0, 0}, {10, 0}, {20, 0}, {3, 4}};
  PointDragApply(2, 8, 0, pts, 3, 0, PointF{20, 20});
  ExpectPoint(pts[3], 3, 4, "caller's entry after the points");
  PointF two[] = {{0, 0}, {10, 0}, {5, 5}};
  PointDragApply(2, 2, 0, two, 2, 1, PointF{0, 10});
  ExpectPoint(two[0], 0, 0, "fixed end");
  ExpectPoint(two[1], 0, 10, "dragged end");
  ExpectPoint(two[2], 5, 5, "after the line");
}

TEST(PointDrag, RectangleLabelCornerKeepsItsEdgesAxisParallel) {
  for (int g = 0; g < 4; ++g) {
    PointF r[] = {{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}};
    PointDragApply(1, 4, 4, r, 5, g, PointF{-2, 7});
    ExpectPoint(r[g], -2, 7, "dragged corner");
    for (int i = 0; i < 4; ++i) {
      const PointF a = r[i], b = r[i + 1];
      EXPECT_TRUE(a.x == b.x || a.y == b.y) << "corner " << g << " edge " << i;
    }
    ExpectPoint(r[4], r[0].x, r[0].y, "closing point");
  }
  EXPECT_EQ(FrameCornerMove(1, 1, 6, nullptr), 1);
}

TEST(PointDrag, AFrameCornerTakesItsNeighboursAlong) {
  // Corner 1 (0, 0), corner 2 (0, 5), corner 3 (10, 5), corner 4 (10, 0).
  const PointF frame[5] = {{0, 0}, {0, 5}, {10, 5}, {10, 0}, {0, 0}};
  const struct {
    int16_t k;
    PointF want[5];
  } cases[] = {
      {1, {{-1, -2}, {-1, 5}, {10, 5}, {10, -2}, {-1, -2}}},
      {2, {{-1, 0}, {-1, -2}, {10, -2}, {10, 0}, {-1, 0}}},
      {3, {{0, 0}, {0, -2}, {-1, -2}, {-1, 0}, {0, 0}}},  // corner 4 the x, corner 2 the y
      {4, {{0, -2}, {0, 5}, {-1, 5}, {-1, -2}, {0, -2}}},
      {5, {{-1, -2}, {-1, 5}, {10, 5}, {10, -2}, {-1, -2}}},
  };
  for (const auto& c : cases) {
    PointF p[5];
    std::copy(frame, frame + 5, p);
    ASSERT_EQ(FrameCornerMove(-1, -2, c.k, p), 0);
    for (int i = 0; i < 5; ++i) ExpectPoint(p[i], c.want[i].x, c.want[i].y, "corner");
  }
  // A frame without width still moves by its layout.
  PointF flat[5] = {{3, 0}, {3, 5}, {3, 5}, {3, 0}, {3, 0}};
  FrameCornerMove(8, 6, 3, flat);
  ExpectPoint(flat[1], 3, 6, "corner 2 takes the y");
  ExpectPoint(flat[3], 8, 0, "corner 4 takes the x");
}

TEST(PointDrag, TheReadoutPutsEachValueTenCharactersOn) {
  const char labels[4][4] = {"Len", "Dst", "DX", "DY"};
  const float values[4] = {12.5f, 3, 0.25f, 1234.125f};
  EXPECT_EQ(PointListReadout(values, labels),
            "Len12.5   Dst3      DX 0.25   DY 1234.125" + std::string(9, ' '));
  const float wide[4] = {123456.5f, 1, 2, 3};
  const std::string text = PointListReadout(wide, labels);
  EXPECT_EQ(text.substr(0, 11), "Len123456.5") << "a long number is not overwritten";
  EXPECT_EQ(text.substr(13, 4), "Dst1");
}

// The editor's loop in a window of one unit a pixel: world (x, y) is pixel
// (8 + x, 732 - y).
class DragEditor : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    WindowOpen();
  }
  static std::intptr_t At(float x, float y) {
    return ui::MakeLParam(static_cast<int>(8 + x), static_cast<int>(732 - y));
  }
  void Post(unsigned message, float x, float y) { ui::MessagePost(window_, message, 0, At(x, y)); }
};

TEST_F(DragEditor, RightClickWithoutADragChangesNothing) {
  PointF pts[] = {{100, 100}, {200, 100}, {300, 150}, {0, 0}};
  int16_t count = 3;
  Post(ui::WM_RBUTTONDOWN, 50, 50);
  Post(ui::WM_RBUTTONUP, 50, 50);
  EXPECT_EQ(PointListDragEdit(1, 8, pts, count), 0);
  EXPECT_EQ(count, 3);
  ExpectPoint(pts[1], 200, 100, "untouched");
}

TEST_F(DragEditor, DragsTheNearestPointAndARightButtonMovesItToo) {
  PointF pts[] = {{100, 100}, {200, 100}, {300, 150}, {0, 0}};
  int16_t count = 3;
  Post(ui::WM_LBUTTONDOWN, 205, 104);
  Post(ui::WM_MOUSEMOVE, 210, 130);
  Post(ui::WM_RBUTTONDOWN, 220, 140);  // moves the point, the drag goes on
  Post(ui::WM_MOUSEMOVE, 230, 160);
  Post(ui::WM_LBUTTONUP, 240, 170);
  Post(ui::WM_RBUTTONDOWN, 0, 0);
  Post(ui::WM_RBUTTONUP, 0, 0);
  EXPECT_EQ(PointListDragEdit(1, 8, pts, count), 0);
  ExpectPoint(pts[0], 100, 100, "first");
  ExpectPoint(pts[1], 240, 170, "dragged to the release");
  ExpectPoint(pts[2], 300, 150, "last");
}

TEST_F(DragEditor, APreviewInColour0ShowsNoReadout) {
  const PointF pts[] = {{100, 100}, {200, 100}, {200, 150}};
  auto readouts = [&](int16_t colour) {
    ui::DrawLogStart();
    PointListPreviewDraw(8, pts, 3, nullptr, colour);
    int texts = 0;
    for (const auto& r : ui::DrawLogTake())
      if (r.kind == ui::DrawKind::Text && r.text.find("Len150") != std::string::npos) ++texts;
    ui::DrawLogStop();
    return texts;
  };
  // The read-out is shown at most every 40 ms; an earlier test may just
  // have shown one, so let that interval pass first.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(readouts(0), 0);
  EXPECT_EQ(readouts(6), 1);
}

TEST_F(DragEditor, AListTooLongIsRefused) {
  std::vector<PointF> pts(kDragPointsMax + 4);
  int16_t count = kDragPointsMax + 1;
  EXPECT_EQ(PointListDragEdit(1, 8, pts.data(), count), 1);
}

}  // namespace
}  // namespace drafting

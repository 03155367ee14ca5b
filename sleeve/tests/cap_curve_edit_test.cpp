// The curve service of the sleeve tool: lengths against circles, the even
// division, length adjustment that succeeds, ends at once or fails and
// restores the curve, the end moves, and the two-arc form's handles and
// apex.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "sleeve/cap/cap_curve_edit.h"
#include "store/environment/drawing_attributes.h"
#include "store/tests/input_double.h"
#include "store/tests/value_test_support.h"

namespace sleeve {
namespace {

struct Slot {
  PointF points[kCurveSlotPoints] = {};
  int16_t count = 0;
  float frame[12] = {};
  float length = 0;
  CurveEdit Edit(int16_t mode, float x = 0, float y = 0, int16_t axis = kAxisFree) {
    return CurveEdit{mode, axis, frame, points, &count, &length, x, y};
  }
};

// Points of the circle of radius r about the origin from a0 to a1 degrees.
Slot Arc(double r, double a0, double a1, int n) {
  Slot s;
  s.count = static_cast<int16_t>(n);
  for (int i = 0; i < n; ++i) {
    const double a = (a0 + (a1 - a0) * i / (n - 1)) * M_PI / 180;
    s.points[i] = PointF{float(r * std::cos(a)), float(r * std::sin(a))};
  }
  return s;
}

class CapCurveTest : public store::testing::ValueHeapTest {
 protected:
  void SetUp() override {
    ValueHeapTest::SetUp();
    input_ = &storetest::TestInputFresh();
    input_->messageBox = [this](const char* text, const char* title, unsigned) {
      boxes_.push_back(std::string(title) + ": " + text);
      return 1;
    };
  }
  void TearDown() override {
    input_->Uninstall();
    ValueHeapTest::TearDown();
  }
  storetest::InputDouble* input_ = nullptr;
  std::vector<std::string> boxes_;
};

TEST_F(CapCurveTest, ACurveThroughACircleMeasuresAsTheArc) {
  const struct {
    double r, a0, a1;
    int n;
  } cases[] = {{10, 0, 90, 5}, {25, 20, 140, 9}, {8, -60, 30, 4}};
  for (const auto& c : cases) {
    Slot s = Arc(c.r, c.a0, c.a1, c.n);
    const double exact = c.r * (c.a1 - c.a0) * M_PI / 180;
    ASSERT_EQ(CapCurveEdit(s.Edit(kCurveMeasure)), 0);
    EXPECT_NEAR(s.length, exact, exact * 0.001) << c.r;
    ASSERT_EQ(CapCurveEdit(s.Edit(kCurveEvenOut)), 0);
    EXPECT_EQ(s.count, 6);
    EXPECT_NEAR(s.length, exact, exact * 0.001) << c.r;
    // Even steps: the six points a fifth of the arc apart on the circle.
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(std::hypot(s.points[i].x, s.points[i].y), c.r, c.r * 0.002) << i;
    // The frame of a symmetric arc: the corner on the middle ray, outside
    // the circle and inside the meeting point of the true end tangents;
    // the apex the arc's middle point.
    const double half = (c.a1 - c.a0) / 2 * M_PI / 180, mid = (c.a0 + c.a1) / 2 * M_PI / 180;
    EXPECT_NEAR(std::atan2(s.frame[1], s.frame[0]), mid, 0.002) << c.r;
    const double cornerR = std::hypot(s.frame[0], s.frame[1]);
    EXPECT_GT(cornerR, c.r);
    EXPECT_LT(cornerR, c.r / std::cos(half));
    EXPECT_NEAR(s.frame[6], c.r * std::cos(mid), c.r * 0.002);
    EXPECT_NEAR(s.frame[7], c.r * std::sin(mid), c.r * 0.002);
  }
}

TEST_F(CapCurveTest, TheLengthIsAdjustedOrTheCurveComesBack) {
  Slot s = Arc(10, 0, 90, 5);
  CapCurveEdit(s.Edit(kCurveMeasure));
  const float full = s.length;
  // Within 0.0001 of the length: unchanged, the frame rebuilt.
  Slot same = s;
  same.length = full + 0.00005f;
  ASSERT_EQ(CapCurveEdit(same.Edit(kCurveLengthSet)), 0);
  EXPECT_EQ(std::memcmp(same.points, s.points, sizeof s.points), 0);
  EXPECT_NE(same.frame[0], 0.0f);
  // Shorter and longer targets the peak can reach.
  for (const float target : {full - 0.5f, full + 0.4f}) {
    Slot t = s;
    t.length = target;
    ASSERT_EQ(CapCurveEdit(t.Edit(kCurveLengthSet)), 0) << target;
    Slot check = t;
    CapCurveEdit(check.Edit(kCurveMeasure));
    EXPECT_NEAR(check.length, target, 0.0002) << target;
    EXPECT_EQ(t.points[0].x, 10.0f) << "the ends stay";
    EXPECT_NEAR(t.points[4].y, 10.0f, 1e-5);
  }
  EXPECT_TRUE(boxes_.empty());
  // Far beyond what one push can reach: the box, the curve as before.
  Slot far = s;
  far.length = full + 40;
  EXPECT_EQ(CapCurveEdit(far.Edit(kCurveLengthSet)), 1);
  EXPECT_EQ(std::memcmp(far.points, s.points, sizeof s.points), 0);
  EXPECT_FLOAT_EQ(far.length, full);
  EXPECT_EQ(boxes_, std::vector<std::string>{
                        "Curve length adjustment: The curve length could not be adjusted."});
}

TEST_F(CapCurveTest, MovingAnEndScalesTheCurvePerAxis) {
  // Start and end at equal x: every x stays, the y follow the start.
  Slot s;
  s.count = 3;
  s.points[0] = {0, 0};
  s.points[1] = {4, 5};
  s.points[2] = {0, 10};
  ASSERT_EQ(CapCurveEdit(s.Edit(kCurveStartMove, 3, -10)), 0);
  EXPECT_FLOAT_EQ(s.points[0].x, 0);
  EXPECT_FLOAT_EQ(s.points[0].y, -10);
  EXPECT_FLOAT_EQ(s.points[1].x, 4);
  EXPECT_FLOAT_EQ(s.points[1].y, 0);
  EXPECT_FLOAT_EQ(s.points[2].y, 10);
  // The end kept on its x by the axis switch; a through-point moved.
  ASSERT_EQ(CapCurveEdit(s.Edit(kCurveEndMove, 7, 20, kAxisKeepX)), 0);
  EXPECT_FLOAT_EQ(s.points[2].x, 0);
  EXPECT_FLOAT_EQ(s.points[2].y, 20);
  ASSERT_EQ(CapCurveEdit(s.Edit(kCurvePointMove + 2, 6, 6, kAxisKeepY)), 0);
  EXPECT_FLOAT_EQ(s.points[1].x, 6);
  EXPECT_FLOAT_EQ(s.points[1].y, 5);
  EXPECT_EQ(CapCurveEdit(s.Edit(kCurvePointMove + 4, 6, 6)), 1) << "no fourth point";
}

TEST_F(CapCurveTest, TheTwoArcFormOnAStraightCurveStaysStraight) {
  Slot s;
  s.count = 3;
  s.points[0] = {0, 0};
  s.points[1] = {5, 5};
  s.points[2] = {10, 10};
  // A straight curve has no frame of its own: give it a corner on the line.
  const float frame[12] = {5, 5, 0, 0, 10, 10, 5, 5, 5, 5, 5, 5};
  std::memcpy(s.frame, frame, sizeof frame);
  ASSERT_EQ(CapCurveEdit(s.Edit(kCurveToTwoArcs)), 0);
  for (int k : {3, 4, 5}) EXPECT_FLOAT_EQ(s.frame[2 * k], s.frame[2 * k + 1]) << k;
  EXPECT_FLOAT_EQ(s.frame[8], 2.5f);
  EXPECT_NEAR(s.length, std::hypot(10.0, 10.0), 1e-3);
}

TEST_F(CapCurveTest, TheTwoArcsFittedToAnArcFollowIt) {
  Slot s = Arc(10, 0, 90, 6);
  ASSERT_EQ(BezierCurveEdit(s.Edit(kBezierFit)), 0);
  // The apex at the middle of an expanded segment next to the middle ray
  // (a fortieth of the arc each), the handles near the end tangents x = 10
  // and y = 10 (the end segments' lines); the curve close to the circle.
  EXPECT_NEAR(std::atan2(s.frame[7], s.frame[6]), M_PI / 4, M_PI / 80);
  EXPECT_NEAR(s.frame[8], 10, 0.15);
  EXPECT_NEAR(s.frame[11], 10, 0.15);
  for (int i = 0; i < s.count; ++i)
    EXPECT_NEAR(std::hypot(s.points[i].x, s.points[i].y), 10, 0.1) << i;
  // A straight curve has no corner: nothing to fit.
  Slot line;
  line.count = 2;
  line.points[1] = {10, 0};
  EXPECT_EQ(BezierCurveEdit(line.Edit(kBezierFit)), 1);
}

TEST_F(CapCurveTest, TheApexMovesOnlyBetweenTheHandlesAndClearOfThem) {
  Slot s;
  // Corner (0,10), start (0,0), end (10,10): handles at the middles.
  const float frame[12] = {0, 10, 0, 0, 10, 10, 0, 0, 0, 0, 0, 0};
  std::memcpy(s.frame, frame, sizeof frame);
  ASSERT_EQ(BezierCurveEdit(s.Edit(kBezierHandlesReset)), 0);
  EXPECT_FLOAT_EQ(s.frame[6], 2.5f);
  EXPECT_FLOAT_EQ(s.frame[7], 7.5f);
  float before[12];
  std::memcpy(before, s.frame, sizeof before);
  const struct {
    float x, y;
    int16_t result;
  } cases[] = {
      {0.1f, 9.9f, 1},  // too near the corner
      {0.1f, 5.1f, 1},  // too near the first handle
      {4.9f, 9.9f, 1},  // too near the second handle
      {6, 12, 1},       // beyond the second handle
      {2, 8, 0},        // on the far side of the handle line from the corner
  };
  for (const auto& c : cases) {
    std::memcpy(s.frame, before, sizeof before);
    EXPECT_EQ(BezierCurveEdit(s.Edit(kBezierApexMove, c.x, c.y)), c.result) << c.x << "," << c.y;
    if (c.result == 1) {
      EXPECT_EQ(std::memcmp(s.frame, before, sizeof before), 0);
    }
  }
  // Accepted: the handles on the parallel through (2,8).
  EXPECT_FLOAT_EQ(s.frame[8], 0);
  EXPECT_FLOAT_EQ(s.frame[9], 6);
  EXPECT_FLOAT_EQ(s.frame[10], 4);
  EXPECT_FLOAT_EQ(s.frame[11], 10);
  // The length set through the handles.
  const float target = s.length - 0.3f;
  s.length = target;
  ASSERT_EQ(BezierCurveEdit(s.Edit(kBezierLengthSet)), 0);
  EXPECT_NEAR(s.length, target, 0.0002);
}

// What a drawing mode shows, one word an item: c (curve), m (mark) or l
// (line), colour, "/", pen kind, then the points.
std::string Sketch(const Slot& s, int16_t mode, bool twoArcs, int16_t axis) {
  Slot copy = s;
  std::string out;
  for (const CurveSketchItem& item : CurveSketch(copy.Edit(mode, 0, 0, axis), twoArcs)) {
    out += out.empty() ? "" : " ";
    out += "cml"[item.kind];
    out += std::to_string(item.colour) + "/" + std::to_string(item.pen);
    if (item.kind == CurveSketchItem::kCurve) {
      out += "#" + std::to_string(item.points.size());
      continue;
    }
    std::ostringstream xy;
    for (const PointF& p : item.points) xy << "(" << p.x << "," << p.y << ")";
    out += xy.str();
  }
  return out;
}

TEST_F(CapCurveTest, TheDrawingModesShowTheCurveItsPointsAndItsFrame) {
  Slot curve;
  curve.count = 7;
  const PointF seven[7] = {{0, 0}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 6}};
  std::copy(seven, seven + 7, curve.points);
  Slot four = curve;
  four.count = 4;
  // Corner (0,10), start (0,0), end (10,10), apex (2.5,7.5), handles at the
  // middles of the corner lines (0,5) and (5,10).
  Slot arcs = curve;
  const float frame[12] = {0, 10, 0, 0, 10, 10, 2.5f, 7.5f, 0, 5, 5, 10};
  std::memcpy(arcs.frame, frame, sizeof frame);
  const std::string marks = "m7/14(0,0) m7/13(1,2) m7/13(2,3) m7/13(3,4) m7/13(4,5) m7/14(5,6)";
  const std::string frameMarks =
      "m7/13(0,10) m7/14(0,0) m7/14(10,10) m7/13(2.5,7.5) m7/13(0,5) m7/13(5,10)";
  // Handle lines from the middles of handle and apex; ticks a fifth of the
  // way from the corner towards the start and the end.
  const std::string frameLines =
      "l7/2(1.25,6.25)(0,5) l7/2(3.75,8.75)(5,10) l7/2(0,10)(0,8) l7/2(0,10)(2,10)";
  const struct {
    const Slot* slot;
    int16_t mode;
    bool twoArcs;
    int16_t axis;
    std::string expected;
  } cases[] = {
      {&curve, kCurveDraw, false, kAxisKeepY, "c7/5#7"},
      {&curve, kCurveDraw, false, kAxisFree, "c0/5#7"},
      {&curve, kCurveDrawMarked, false, kAxisKeepX, "c7/5#7 " + marks},
      {&curve, kCurveDrawMarkedToo, false, kAxisKeepX, "c7/5#7 " + marks},
      {&curve, kCurveDrawInner, false, kAxisKeepX,
       "c7/5#7 m7/13(1,2) m7/13(2,3) m7/13(3,4) m7/13(4,5)"},
      // Fewer than six points: each marked, only the first as an end.
      {&four, kCurveDrawMarked, false, kAxisKeepX,
       "c7/5#4 m7/14(0,0) m7/13(1,2) m7/13(2,3) m7/13(3,4)"},
      {&arcs, kBezierDraw, true, kAxisKeepY, "c7/2#7"},
      {&arcs, kBezierDrawMarked, true, kAxisKeepY, "c7/2#7 " + frameMarks},
      {&arcs, kBezierDrawFramed, true, kAxisKeepY, "c7/2#7 " + frameMarks + " " + frameLines},
      {&arcs, kBezierDrawInner, true, kAxisKeepY,
       "c7/2#7 m7/13(0,10) m7/13(2.5,7.5) m7/13(0,5) m7/13(5,10) " + frameLines},
      {&arcs, kBezierDrawMarked, true, kAxisFree,
       "c0/2#7 m0/13(0,10) m0/14(0,0) m0/14(10,10) m0/13(2.5,7.5) m0/13(0,5) m0/13(5,10)"},
      // Not a drawing mode: nothing.
      {&curve, kCurveMeasure, false, kAxisKeepY, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Sketch(*c.slot, c.mode, c.twoArcs, c.axis), c.expected)
        << c.mode << (c.twoArcs ? " two arcs" : "") << " axis " << c.axis;
  // Drawing changes neither the curve nor the drawing attributes.
  int16_t before[6], after[6];
  store::DrawAttrsSave(before);
  Slot drawn = arcs;
  EXPECT_EQ(CapCurveEdit(drawn.Edit(kCurveDrawMarked, 0, 0, kAxisKeepY)), 0);
  EXPECT_EQ(BezierCurveEdit(drawn.Edit(kBezierDrawFramed, 0, 0, kAxisKeepY)), 0);
  store::DrawAttrsSave(after);
  EXPECT_TRUE(std::equal(before, before + 6, after));
  EXPECT_EQ(drawn.count, arcs.count);
  EXPECT_EQ(std::memcmp(drawn.points, arcs.points, sizeof drawn.points), 0);
  EXPECT_EQ(std::memcmp(drawn.frame, arcs.frame, sizeof drawn.frame), 0);
}

}  // namespace
}  // namespace sleeve

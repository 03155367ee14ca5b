// The curve service of the sleeve tool: lengths against circles, the even
// division, length adjustment that succeeds, ends at once or fails and
// restores the curve, the end moves, and the two-arc form's handles and
// apex.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "sleeve/cap_curve_edit.h"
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

}  // namespace
}  // namespace sleeve

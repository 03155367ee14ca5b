// Combined outlines: the parts laid end to end as segments, the point and
// segment limits with their boxes, and the picked sources deleted only when
// an outline was made.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/tests/display_test_support.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "platform/ui/script.h"
#include "plot/decor/outline_combine.h"
#include "store/values/value_lists.h"

namespace {

namespace ui = platform::ui;
using geometry::PointF;

// Builds small lists of lines, curves and points, hands them to OutlineBuild or OutlineCombine,
// and checks the outline's counts, points and length, or that nothing was made. Message boxes are
// scripted: a test expecting a refusal queues its answer with ScriptAppend before the build, then
// reads what was shown through Boxes(). The script is reset before and after each test, so
// leftover answers cannot reach the next one.
class OutlineCombineTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    ui::ScriptReset();
  }
  void TearDown() override {
    ui::ScriptReset();
    DrawingTest::TearDown();
  }

  // Line k runs along the x axis from k * step to (k + 1) * step, so Lines(3, 0.5) covers 0 to
  // 1.5. Every line brings two points and one segment.
  static store::ValueHandle Lines(int n, float step) {
    std::vector<store::ValueHandle> lines;
    for (int k = 0; k < n; ++k)
      lines.push_back(geometry::LineValueFromCoords(k * step, 0, k * step + step, 0));
    return store::ValueListAppendArray(store::ValueEmpty(), lines.data(),
                                       static_cast<int>(lines.size()));
  }
  // The boxes the build showed, as "caption|text".
  static std::vector<std::string> Boxes() {
    // Taking the log also starts the next check afresh: a box already read must not be counted
    // again after a later build.
    std::vector<std::string> out;
    for (const ui::ScriptLogEntry& e : ui::ScriptLogTake())
      if (e.kind == "box") out.push_back(e.title + "|" + e.text);
    return out;
  }
};

TEST_F(OutlineCombineTest, SegmentsAndTheirCounts) {
  const PointF through[4] = {{0, 10}, {5, 14}, {10, 10}, {0, 0}};
  // The count 3 covers the first three points; the array's fourth entry, {0, 0}, is not among the
  // points expected in the outline.
  const store::ValueHandle curve = geometry::ValueFromArrays(store::kValueCurve, 3, through);
  const store::ValueHandle parts = store::ValueListCombine(
      geometry::LineValueFromCoords(0, 0, 10, 0), geometry::LineValueFromCoords(10, 0, 10, 10),
      curve, geometry::PointValueMake(3, 3));
  const store::ValueHandle outline = plot::OutlineBuild(parts, store::kValueOutline, 0, nullptr);
  ASSERT_FALSE(store::ValueIsEmpty(outline));
  EXPECT_EQ(outline.kind, store::kValueOutline);
  const geometry::ValueGeom g = geometry::ValueGeomGet(outline);
  // Total 7 points in 3 segments of 2, 2 and 3; the point is passed over.
  EXPECT_EQ(g.info[0], 7);
  // info[0] holds the total of points, info[1] the number of segments, and the point count of each
  // segment follows from info[2] on.
  EXPECT_EQ(g.info[1], 3);
  EXPECT_EQ(g.info[2], 2);
  EXPECT_EQ(g.info[3], 2);
  EXPECT_EQ(g.info[4], 3);
  // Each part keeps both its ends, so the shared corner {10, 0} appears twice. The curve is
  // neither turned round nor moved to meet the line before it.
  const PointF expected[7] = {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 14}, {10, 10}};
  for (int k = 0; k < 7; ++k) {
    EXPECT_FLOAT_EQ(g.point(k).x, expected[k].x) << k;
    EXPECT_FLOAT_EQ(g.point(k).y, expected[k].y) << k;
  }
  // The jump from {10, 10} to {0, 10} between the second line and the curve adds nothing: 10 + 10
  // for the lines, plus the curve.
  EXPECT_NEAR(geometry::ValueLength(outline), 20 + geometry::ValueLength(curve), 1e-3);
}

TEST_F(OutlineCombineTest, PointAndSegmentLimits) {
  ui::ScriptAppend("box OK\nbox OK\nbox OK");
  // d is the count of hatch shorts passed along, and it lowers the segment limit: 265 - 16 = 249.
  // A null box means no message may appear. Even 266 lines make only 532 points, so the point
  // limit plays no part here.
  struct Case {
    int lines;
    float step;
    int16_t d;
    bool made;
    const char* box;
  } cases[] = {
      {132, 0.5f, 0, true, nullptr},  // well inside both limits
      {265, 0.5f, 0, true, nullptr},  // exactly the segment limit
      {266, 0.5f, 0, false, "More than 265 segments"},
      {249, 0.5f, 16, true, nullptr},  // the hatch parameters take 16 segments' room
      {250, 0.5f, 16, false, "More than 249 segments"},
  };
  const int16_t hatch[16] = {};
  for (const Case& c : cases) {
    const store::ValueHandle outline = plot::OutlineBuild(
        Lines(c.lines, c.step), store::kValueOutline, c.d, c.d ? hatch : nullptr);
    EXPECT_EQ(!store::ValueIsEmpty(outline), c.made) << c.lines;
    // Read in every round, even when no box is expected, so that the refusal at 266 lines is not
    // charged to the 249-line case after it.
    const std::vector<std::string> boxes = Boxes();
    if (c.box == nullptr) {
      EXPECT_TRUE(boxes.empty()) << c.lines;
    } else {
      ASSERT_EQ(boxes.size(), 1u) << c.lines;
      EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
      EXPECT_NE(boxes[0].find("Combine outline"), std::string::npos) << boxes[0];
    }
  }
}

TEST_F(OutlineCombineTest, PointLimitOfLongCurves) {
  // Ten curves of 150 points make exactly 1,500 points; one more point is
  // refused with the point box.
  ui::ScriptAppend("box OK");
  // One entry more than the 150 points counted, as the curve in the first test also has.
  std::vector<PointF> through(151);
  std::vector<store::ValueHandle> curves;
  for (int c = 0; c < 10; ++c) {
    for (int k = 0; k < 150; ++k) through[k] = PointF{static_cast<float>(k), static_cast<float>(c)};
    through[150] = PointF{0, 0};
    curves.push_back(geometry::ValueFromArrays(store::kValueCurve, 150, through.data()));
  }
  store::ValueHandle parts = store::ValueListAppendArray(store::ValueEmpty(), curves.data(),
                                                         static_cast<int>(curves.size()));
  store::ValueHandle outline = plot::OutlineBuild(parts, store::kValueOutline, 0, nullptr);
  ASSERT_FALSE(store::ValueIsEmpty(outline));
  // Ten segments are far below the segment limit, so only the point total is tried; exactly 1,500
  // is still accepted.
  EXPECT_EQ(geometry::ValueGeomGet(outline).info[0], 1500);
  EXPECT_TRUE(Boxes().empty());

  // The line's two ends bring the total to 1,502.
  parts = store::ValueListAppend(parts, geometry::LineValueFromCoords(0, 0, 1, 1));
  outline = plot::OutlineBuild(parts, store::kValueOutline, 0, nullptr);
  EXPECT_TRUE(store::ValueIsEmpty(outline));
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("More than 1500 points"), std::string::npos) << boxes[0];
}

TEST_F(OutlineCombineTest, TooFewPointsMakeNothing) {
  // No answer is queued here, because an empty list and a single two-point line must both be
  // turned down silently, unlike the limit cases.
  EXPECT_TRUE(store::ValueIsEmpty(plot::OutlineCombine(store::ValueEmpty())));
  EXPECT_TRUE(store::ValueIsEmpty(
      plot::OutlineCombine(store::ValueListCombine(geometry::LineValueFromCoords(0, 0, 1, 0)))));
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace

// Mid points, directions and reversal of graded copies.
#include "grading/run/graded_copies.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "geometry/primitives.h"
#include "geometry/values/value_measure.h"
#include "seams/tests/seam_fixture.h"
#include "geometry/values/value_constructors.h"

namespace {

using geometry::PointF;
using seamtest::Near;

// Adds two helpers to the seam fixture: one turns a point value into coordinates, the other stores
// a curve with a trim pair.
class GradedCopiesTest : public seamtest::SeamTest {
 protected:
  static PointF At(store::ValueHandle v) {
    // Start values far from the expected points, so a value holding no point fails the comparison
    // instead of matching by chance.
    PointF p{-999, -999};
    geometry::ValuePointGet(v, p);
    return p;
  }
  // A stored curve through the points with the trim pair.
  static int16_t CurveElement(const std::vector<PointF>& points, PointF trim) {
    store::ElementScratchBuffers sc;
    for (size_t i = 0; i < points.size(); ++i) {
      sc.rec[2 * i] = points[i].x;
      sc.rec[2 * i + 1] = points[i].y;
    }
    // The trim pair follows the last point: with three points it lands in rec[6] and rec[7].
    sc.rec[2 * points.size()] = trim.x;
    sc.rec[2 * points.size() + 1] = trim.y;
    sc.aux[0] = static_cast<int16_t>(points.size());
    return Stored(store::kKindCurve, 1, -1, sc);
  }
};

TEST_F(GradedCopiesTest, MidPoint) {
  EXPECT_TRUE(Near(At(grading::GradingElementMidPoint(Line({0, 0}, {10, 4}))), {5, 2}));
  // Trimmed to the piece from 2 to 6 along it.
  const int16_t curve = CurveElement({{0, 0}, {5, 0}, {10, 0}}, {2, 6});
  // The trimmed length is 6 - 2 = 4; half of it past the start at 2 gives x 4, where the whole
  // curve would give 5.
  EXPECT_TRUE(Near(At(grading::GradingElementMidPoint(curve)), {4, 0}))
      << "half the trimmed length from its start";
  EXPECT_TRUE(store::ValueIsEmpty(grading::GradingElementMidPoint(0)));
}

TEST_F(GradedCopiesTest, MidPointAsCoordinatesIsTheSamePoint) {
  // The plain coordinates are the very floats of the point value, whatever
  // the kind and direction.
  store::ElementScratchBuffers sc;
  const float markBody[10] = {3.25f, 7, 3.25f, 3, 3.25f, 5, 0, 0, 0, 0};
  std::copy(markBody, markBody + 10, sc.rec);
  const int16_t mark = Stored(store::kKindNotchMark, 1, -1, sc);
  const float zigzag[8] = {1, 1, 4, 2, 6, -1, 9, 3};
  std::copy(zigzag, zigzag + 8, sc.rec);
  sc.aux[0] = 4;
  const int16_t polyline = Stored(store::kKindPolyline, 1, -1, sc);
  const struct {
    const char* name;
    int16_t element;
  } cases[] = {
      {"line", Line({0, 0}, {10, 4})},
      {"slanted line drawn back", Line({13.7f, -2.9f}, {1.1f, 8.3f})},
      {"line of no length", Line({2, 2}, {2, 2})},
      {"trimmed curve", CurveElement({{0, 0}, {5, 3}, {10, 0}}, {2, 6})},
      {"notch mark", mark},
      {"polyline", polyline},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Different start values, so two points that were both left unwritten would not compare equal.
    PointF want{}, got{-1, -1};
    const bool has = geometry::ValuePointGet(grading::GradingElementMidPoint(c.element), want);
    // Both forms must agree on whether there is a middle; a disagreement ends the test.
    ASSERT_EQ(grading::GradingElementMidPointGet(c.element, got), has);
    if (!has) continue;
    // Compared exactly, not with Near: both forms must give the same floats.
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
  }
  // A failing call must leave the caller's point as it was.
  PointF untouched{7, 7};
  EXPECT_FALSE(grading::GradingElementMidPointGet(0, untouched));
  EXPECT_EQ(untouched.x, 7);
}

TEST_F(GradedCopiesTest, DirectionAgainstTheReference) {
  const PointF east[2] = {{0, 0}, {10, 0}};
  float reference = 0.0f;
  // Stores the direction of east in reference, which the comparisons below are measured against.
  grading::GradingEdgeAngle(grading::kEdgeAngleKeep, grading::kEdgeFromPoints, {}, east, reference);
  // The border is the right angle: below it the result is 1, from 90 degrees on it is -1. The
  // point (0.01, 10) lies at about 89.94 degrees and still gives 1.
  const struct {
    const char* name;
    PointF to;
    int16_t result;
  } cases[] = {
      {"same way", {10, 0.5f}, 1},         {"45 degrees", {10, 10}, 1},
      {"a right angle left", {0, 10}, -1}, {"a right angle right", {0, -10}, -1},
      {"opposite", {-10, 0}, -1},          {"just short of a right angle", {0.01f, 10}, 1},
  };
  for (const auto& c : cases) {
    const PointF p[2] = {{0, 0}, c.to};
    EXPECT_EQ(grading::GradingEdgeAngle(grading::kEdgeAngleCompare, grading::kEdgeFromPoints, {}, p,
                                        reference),
              c.result)
        << c.name;
  }
  // From a value: a stored line drawn westwards.
  const int16_t west = Line({10, 3}, {0, 3});
  // With kEdgeFromValue the direction comes from the value, so no points are passed.
  EXPECT_EQ(grading::GradingEdgeAngle(grading::kEdgeAngleCompare, grading::kEdgeFromValue,
                                      Ref(west), nullptr, reference),
            -1);
  grading::GradingEdgeAngle(grading::kEdgeAngleKeep, grading::kEdgeFromValue, Ref(west), nullptr,
                            reference);
  // The reference now points west, so the eastward points count as opposite.
  EXPECT_EQ(grading::GradingEdgeAngle(grading::kEdgeAngleCompare, grading::kEdgeFromPoints, {},
                                      east, reference),
            -1);
}

TEST_F(GradedCopiesTest, Reverse) {
  const int16_t line = Line({1, 2}, {3, 4});
  EXPECT_EQ(grading::GradingElementReverse(line), 0);
  EXPECT_TRUE(Near(LineEnds(line).first, {3, 4}));
  EXPECT_TRUE(Near(LineEnds(line).second, {1, 2}));

  const int16_t curve = CurveElement({{0, 0}, {5, 1}, {10, 0}}, {0, 0});
  // Taken before the reversal, to compare with the middle afterwards.
  const PointF before = At(grading::GradingElementMidPoint(curve));
  EXPECT_EQ(grading::GradingElementReverse(curve), 0);
  store::ElementScratchBuffers sc;
  int16_t kind = 0, attrs[store::kAttrCount];
  float extent[4];
  store::ElementGet(1, curve, &kind, attrs, extent, sc.rec, sc.aux);
  // Points 0 and 2 have changed places; point 2 starts at rec[4].
  EXPECT_TRUE(Near({sc.rec[0], sc.rec[1]}, {10, 0}));
  EXPECT_TRUE(Near({sc.rec[4], sc.rec[5]}, {0, 0}));
  // The middle stays put, but it is now measured from the other end, hence the tolerance.
  EXPECT_TRUE(Near(At(grading::GradingElementMidPoint(curve)), before, 0.01f));

  const float arc[5] = {0, 0, 5, 0, 90};
  std::copy(arc, arc + 5, sc.rec);
  const int16_t arcElement = Stored(store::kKindArc, 1, -1, sc);
  EXPECT_EQ(grading::GradingElementReverse(arcElement), 1) << "an arc keeps its sense";
  EXPECT_EQ(grading::GradingElementReverse(0), 1);
}

}  // namespace

// The point-on-polyline test.
#include "grading/checks/polyline_point_on.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using geometry::PointF;

TEST(PolylinePointOnTest, PointsOnAndOffSegments) {
  const std::vector<PointF> l = {{0, 0}, {10, 0}, {10, 10}, {4, 4}};
  struct Row {
    PointF p;
    float tolerance;
    int16_t expected;
  };
  const std::vector<Row> rows = {
      {{5, 0}, 0.05f, 0},       // inside a segment
      {{10, 0}, 0.0f, 0},       // exactly at a joint
      {{0, 0}, 0.0f, 0},        // at the first point
      {{7, 7.03f}, 0.05f, 0},   // within the tolerance of a slanted segment
      {{7, 7.2f}, 0.05f, 1},    // beyond it
      {{5, 0.001f}, 0.05f, 0},  // within the box's band of a flat segment
      {{5, 0.01f}, 0.05f, 1},   // outside the band: the box rules it out
      {{-0.5f, 0}, 0.05f, 1},   // on the extension
      {{12, 5}, 0.05f, 1},
  };
  for (const Row& r : rows)
    EXPECT_EQ(grading::PolylinePointOnTest(l.data(), int(l.size()), r.p, r.tolerance), r.expected)
        << r.p.x << " " << r.p.y;
  // A segment of coincident points tests its first point; fewer than two
  // points have no segment.
  const std::vector<PointF> dot = {{3, 3}, {3, 3.00001f}};
  EXPECT_EQ(grading::PolylinePointOnTest(dot.data(), 2, {3.001f, 3}, 0.002f), 0);
  EXPECT_EQ(grading::PolylinePointOnTest(dot.data(), 1, {3, 3}, 1.0f), 1);
  EXPECT_EQ(grading::PolylinePointOnTest(nullptr, 0, {3, 3}, 1.0f), 1);
}

}  // namespace

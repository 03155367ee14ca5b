// The point tests of the seam-allowance services that chain offsets use:
// whether a point lies on a line, notch mark, arc (within its span) or curve.
#include "geometry/seam_point.h"

#include <gtest/gtest.h>

#include "geometry/tests/value_geom_fixture.h"
#include "geometry/value_constructors.h"
#include "store/value_lists.h"

namespace {

using geometry::PointF;
using store::ValueHandle;

// Checks SeamPointOnElement with a table of elements, each paired with one probe point, and once
// with an argument that is no point. The elements come from the fixture's helpers or from the
// value constructors, and each probe becomes a point value just before the call. Two probes beside
// the same line bracket the tolerance: 0.005 away counts as on it, 0.05 away does not.
class SeamPointTest : public geometry::testing::ValueGeomTest {};

TEST_F(SeamPointTest, PointOnElement) {
  // Only the second point differs from the origin, so the stretch tested runs from (0, 0) to (0,
  // 4): (0, 3) lies on it and (0, 5) is past its end.
  const PointF mark[5] = {{0, 0}, {0, 4}, {0, 0}, {0, 0}, {0, 0}};
  // Upper half circle of radius 10 about the origin, counter-clockwise.
  const ValueHandle arc = geometry::ArcValueThrough3Points(P(10, 0), P(0, 10), P(-10, 0));
  struct Case {
    const char* name;
    ValueHandle element;
    PointF point;
    int16_t on;
  } cases[] = {
      {"line, inside", Line(0, 0, 10, 0), {4, 0.005f}, 1},
      {"line, at its end", Line(0, 0, 10, 0), {10, 0}, 1},
      {"line, beside it", Line(0, 0, 10, 0), {4, 0.05f}, 0},
      {"line, on its extension", Line(0, 0, 10, 0), {11, 0}, 0},
      {"notch mark", geometry::ValueFromArrays(store::kValueNotchMark, 5, mark), {0, 3}, 1},
      {"notch mark, past it",
       geometry::ValueFromArrays(store::kValueNotchMark, 5, mark),
       {0, 5},
       0},
      {"arc, within its span", arc, {0, 10}, 1},
      {"arc, on its circle outside the span", arc, {0, -10}, 0},
      {"arc, off its circle", arc, {0, 9}, 0},
      {"full circle", Circle(0, 0, 10), {0, -10}, 1},
      {"curve, through-point", Curve({{0, 0}, {5, 2}, {10, 0}}), {5, 2}, 1},
      {"curve, off it", Curve({{0, 0}, {5, 2}, {10, 0}}), {5, 1}, 0},
      {"first item of a list",
       store::ValueListCombine(Line(0, 0, 10, 0), Line(0, 5, 10, 5)),
       {4, 0},
       1},
      {"a point is no element", P(4, 0), {4, 0}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(geometry::SeamPointOnElement(c.element, P(c.point.x, c.point.y)), c.on) << c.name;
  }
  // The second argument lies along the element itself, so the 0 must come from its kind and not
  // from its position.
  EXPECT_EQ(geometry::SeamPointOnElement(Line(0, 0, 10, 0), Line(0, 0, 1, 0)), 0)
      << "not a point value";
}

}  // namespace

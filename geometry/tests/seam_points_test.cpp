// The point tests of the seam and notch code: whether a point lies on a
// line, notch mark, arc (within its sweep), curve or any other element, and
// on which side of one it lies.
#include "geometry/outlines/seam_points.h"

#include <gtest/gtest.h>

#include "geometry/tests/value_geom_fixture.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_constructors.h"

namespace {

using geometry::PointF;
using store::ValueHandle;

// Checks two questions about a point and an element: SeamPointOnElement answers 1 or 0, and
// SeamPointSide answers 1 for left, -1 for right and 0 for neither. Each test walks a table of
// elements and probe points, makes the probe a point value and compares the exact answer, then
// calls again with a line where the point belongs. Mark and UpperArc build a new value on every
// call.
class SeamPointTest : public geometry::testing::ValueGeomTest {
 protected:
  ValueHandle Mark() {
    const PointF mark[5] = {{0, 0}, {0, 4}, {0, 0}, {0, 0}, {0, 0}};
    return geometry::ValueFromArrays(store::kValueNotchMark, 5, mark);
  }
  // Upper half circle of radius 10 about the origin, counter-clockwise.
  ValueHandle UpperArc() { return geometry::ArcValueThrough3Points(P(10, 0), P(0, 10), P(-10, 0)); }
};

TEST_F(SeamPointTest, PointOnElement) {
  // The text is anchored at (50, 50), far from its probe at (4, 0), yet its row expects 1, as does
  // the row of the point at (40, 40): for these kinds distance does not decide the answer.
  const ValueHandle text = geometry::TextValueMake(store::ValueStringMake("A", 1), P(50, 50), {});
  struct Case {
    const char* name;
    ValueHandle element;
    PointF point;
    int16_t on;
  } cases[] = {
      {"line, inside", Line(0, 0, 10, 0), {4, 0}, 1},
      {"line, at its end", Line(0, 0, 10, 0), {10, 0}, 1},
      {"line, a hair beside it", Line(0, 0, 10, 0), {4, 0.05f}, 1},
      {"line, beside it", Line(0, 0, 10, 0), {4, 0.5f}, 0},
      {"line, on its extension", Line(0, 0, 10, 0), {10.01f, 0}, 0},
      {"line, on its extension before it", Line(0, 0, 10, 0), {-1, 0}, 0},
      {"notch mark", Mark(), {0, 3}, 1},
      {"notch mark, past it", Mark(), {0, 5}, 0},
      {"arc, within its sweep", UpperArc(), {0, 10}, 1},
      {"arc, on its circle outside the sweep", UpperArc(), {0, -10}, 0},
      {"arc, off its circle", UpperArc(), {0, 9}, 0},
      {"arc, at its centre", UpperArc(), {0, 0}, 0},
      {"full circle", Circle(0, 0, 10), {0, -10}, 1},
      {"curve, through-point", Curve({{0, 0}, {5, 2}, {10, 0}}), {5, 2}, 1},
      {"curve, off it", Curve({{0, 0}, {5, 2}, {10, 0}}), {5, 1}, 0},
      {"first item of a list",
       store::ValueListCombine(Line(0, 0, 10, 0), Line(0, 5, 10, 5)),
       {4, 0},
       1},
      {"a point element", P(40, 40), {4, 0}, 1},
      {"a text element", text, {4, 0}, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(geometry::SeamPointOnElement(c.element, P(c.point.x, c.point.y)), c.on) << c.name;
  EXPECT_EQ(geometry::SeamPointOnElement(Line(0, 0, 10, 0), Line(0, 0, 1, 0)), 0)
      << "not a point value";
  // An empty value in the point's place gives 0 as well.
  EXPECT_EQ(geometry::SeamPointOnElement(Line(0, 0, 10, 0), store::ValueEmpty()), 0);
}

TEST_F(SeamPointTest, PointSide) {
  struct Case {
    const char* name;
    ValueHandle element;
    PointF point;
    // Left and right follow the element's own direction. The mark runs up from (0, 0) to (0, 4),
    // so (1, 2) is on its right; the arc runs counter-clockwise, so its inside is its left. A
    // point on the arc's circle counts as 1, while a point on the line gives 0.
    int16_t side;
  } cases[] = {
      {"line, left", Line(0, 0, 10, 0), {4, 3}, 1},
      {"line, right", Line(0, 0, 10, 0), {4, -3}, -1},
      {"line, on it", Line(0, 0, 10, 0), {4, 0}, 0},
      {"line, beyond its end still by its line", Line(0, 0, 10, 0), {30, -1}, -1},
      {"notch mark, right", Mark(), {1, 2}, -1},
      {"arc, inside", UpperArc(), {0, 5}, 1},
      {"arc, on its circle", UpperArc(), {0, 10}, 1},
      {"arc, outside", UpperArc(), {0, 11}, -1},
      {"curve, left", Curve({{0, 0}, {5, 2}, {10, 0}}), {5, 3}, 1},
      {"curve, right", Curve({{0, 0}, {5, 2}, {10, 0}}), {5, 0}, -1},
      {"a point has no sides", P(0, 0), {1, 1}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(geometry::SeamPointSide(c.element, P(c.point.x, c.point.y)), c.side) << c.name;
  EXPECT_EQ(geometry::SeamPointSide(Line(0, 0, 10, 0), Line(0, 0, 1, 0)), 0) << "not a point value";
}

}  // namespace

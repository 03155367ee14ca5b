// The turning sense of a chain of lines, arcs and curves.
#include "geometry/outlines/chain_orientation.h"

#include <gtest/gtest.h>

#include "geometry/tests/value_geom_fixture.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_constructors.h"

namespace {

using store::ValueHandle;

// Passes chains and a start point to ChainOrientationGet and compares the sign: -1 for a
// counter-clockwise run, 1 for a clockwise one, 0 for a single line, an empty list or an empty
// start point.
class ChainOrientationTest : public geometry::testing::ValueGeomTest {};

TEST_F(ChainOrientationTest, TurningSense) {
  // As drawn, the four edges run counter-clockwise round a 10 by 6 rectangle, so any other sense
  // must come from the list order and the start point.
  const ValueHandle bottom = Line(0, 0, 10, 0), right = Line(10, 0, 10, 6), top = Line(10, 6, 0, 6),
                    left = Line(0, 6, 0, 0);
  // The upper half of a circle through (10, 3), (5, 8), (0, 3).
  const ValueHandle bulge = geometry::ArcValueThrough3Points(P(10, 3), P(5, 8), P(0, 3));
  // The start point fixes the end from which the first item is run. Top is drawn from (10, 6), but
  // starting at (0, 6) turns it round, and the run (0, 6), (10, 6), (10, 0), (0, 0) is clockwise.
  const struct {
    const char* name;
    ValueHandle chain;
    ValueHandle start;
    int16_t sense;
  } cases[] = {
      {"square traced counter-clockwise", store::ValueListCombine(bottom, right, top, left),
       P(0, 0), -1},
      {"square traced clockwise", store::ValueListCombine(left, top, right, bottom), P(0, 0), 1},
      {"lines given against their direction", store::ValueListCombine(top, right, bottom, left),
       P(0, 6), 1},
      {"open chain, closed by its first point", store::ValueListCombine(bottom, right, top),
       P(0, 0), -1},
      {"an arc sampled along its length", store::ValueListCombine(Line(0, 3, 10, 3), bulge),
       P(0, 3), -1},
      {"a curve sampled along its length",
       store::ValueListCombine(Line(0, 0, 10, 0), Curve({{10, 0}, {5, -4}, {0, 0}})), P(0, 0), 1},
      {"points are passed over", store::ValueListCombine(P(3, 3), bottom, right, top, left),
       P(0, 0), -1},
      {"one line", bottom, P(0, 0), 0},
      {"empty list", store::ValueEmpty(), P(0, 0), 0},
      {"no start point", store::ValueListCombine(bottom, right, top), store::ValueEmpty(), 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(geometry::ChainOrientationGet(c.chain, c.start), c.sense) << c.name;
}

}  // namespace

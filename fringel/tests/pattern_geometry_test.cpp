// The pattern editor's geometry: grid snapping, the Shift constraint, the
// circles built as Bezier chains (and written as a pattern file holds them),
// and the ranges of typed values and arrow steps.
#include "fringel/pattern_geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fringel/decor_pattern.h"

namespace {

using fringel::EditorElementType;
using fringel::FringeElement;

// A value exactly halfway goes up: 5 with a step of 10 gives 10, while 4 gives 0. Steps of 1 and 0
// both leave 13 as it is, so a zero step must not reach a division.
TEST(PatternGeometry, GridSnapsToTheNearestStepHalvesUpward) {
  const struct {
    int value, step, snapped;
  } cases[] = {{12, 5, 10}, {13, 5, 15}, {0, 5, 0},   {100, 5, 100},
               {13, 1, 13}, {13, 0, 13}, {5, 10, 10}, {4, 10, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(fringel::GridSnap(c.value, c.step), c.snapped) << c.value << " step " << c.step;
}

// The fixed point is (10, 10). Lines and curves keep the longer distance and drop the other: (20,
// 14) is 10 across and 4 down, so y returns to 10. Circles stretch the shorter distance in its own
// direction: (4, 30) is 6 left and 20 down, so x becomes -10.
TEST(PatternGeometry, ShiftHoldsLinesLevelAndCirclesInTheirBox) {
  const struct {
    EditorElementType type;
    double x, y, ex, ey;
  } cases[] = {
      {EditorElementType::Line, 20, 14, 20, 10},
      {EditorElementType::Bezier, 13, 30, 10, 30},
      {EditorElementType::QuarterCircle, 20, 14, 20, 20},
      {EditorElementType::FullCircle, 4, 30, -10, 30},
      // A half circle to the right and down: its box twice as high as wide.
      {EditorElementType::HalfCircle, 30, 14, 30, 50},
      {EditorElementType::HalfCircle, 12, 50, 30, 50},
  };
  // For half circles the larger of the width and half the height decides: (12, 50) is 2 wide and
  // 40 high, so the width grows to 20 and x ends at 30.
  for (const auto& c : cases) {
    double x = c.x, y = c.y;
    fringel::ShiftConstrain(c.type, 10, 10, &x, &y);
    EXPECT_DOUBLE_EQ(x, c.ex) << static_cast<int>(c.type) << " " << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(y, c.ey) << static_cast<int>(c.type) << " " << c.x << "," << c.y;
  }
}

FringeElement TwoPoints(double x0, double y0, double x1, double y1) {
  FringeElement e;
  e.kind = static_cast<int32_t>(fringel::FringeElementKind::Bezier);
  e.pointCount = 2;
  e.x[0] = x0, e.y[0] = y0, e.x[1] = x1, e.y[1] = y1;
  return e;
}

std::string Saved(const FringeElement& e) {
  std::string line;
  EXPECT_TRUE(fringel::ElementText(e, &line));
  return line;
}

TEST(PatternGeometry, CirclesAreBezierChainsInTheBoxOfTwoPoints) {
  // Each control point lies 0.55224 of the way from its end to the box corner: 10 + 30 * 0.55224 =
  // 26.5672 and 30 - 20 * 0.55224 = 18.9552.
  FringeElement quarter = TwoPoints(10, 10, 40, 30);
  ASSERT_TRUE(fringel::ArcConstruct(EditorElementType::QuarterCircle, &quarter));
  EXPECT_EQ(Saved(quarter),
            "<BEZIER>[3][WIDTH=1][NP=4][XYLIST=10,10,26.5672,10,40,18.9552,40,30]\r\n");

  FringeElement full = TwoPoints(0, 0, 100, 100);
  ASSERT_TRUE(fringel::ArcConstruct(EditorElementType::FullCircle, &full));
  // Four cubic pieces that share their joints take 4 * 3 + 1 = 13 points. The check is fatal so
  // that the indexes below stay within the points in use.
  ASSERT_EQ(full.pointCount, 13);
  EXPECT_EQ(full.x[0], 50);
  EXPECT_EQ(full.y[0], 0);
  EXPECT_EQ(full.x[12], 50);
  EXPECT_EQ(full.y[12], 0);
  EXPECT_EQ(full.x[3], 100);  // the right-hand quadrant point
  EXPECT_EQ(full.y[3], 50);
  EXPECT_EQ(fringel::ElementCheck(full), 0) << "a closed curve is valid";

  FringeElement half = TwoPoints(10, 10, 40, 90);
  ASSERT_TRUE(fringel::ArcConstruct(EditorElementType::HalfCircle, &half));
  // Two pieces take 7 points; the middle joint touches the far side of the box at half its height.
  ASSERT_EQ(half.pointCount, 7);
  EXPECT_EQ(half.x[3], 40);
  EXPECT_EQ(half.y[3], 50);
  EXPECT_EQ(half.x[6], 10);
  EXPECT_EQ(half.y[6], 90);

  // Up and to the left: the quarter turns the other way round the box.
  FringeElement back = TwoPoints(40, 30, 10, 10);
  ASSERT_TRUE(fringel::ArcConstruct(EditorElementType::QuarterCircle, &back));
  EXPECT_EQ(Saved(back),
            "<BEZIER>[3][WIDTH=1][NP=4][XYLIST=40,30,23.4328,30,10,21.0448,10,10]\r\n");

  const struct {
    const char* label;
    EditorElementType type;
    FringeElement e;
  } failures[] = {
      {"one row", EditorElementType::QuarterCircle, TwoPoints(10, 10, 40, 10)},
      {"one column", EditorElementType::FullCircle, TwoPoints(10, 10, 10, 40)},
      {"leaving the square", EditorElementType::HalfCircle, TwoPoints(10, 30, -10, 10)},
  };
  // Each case is copied because ArcConstruct works in place; a refusal must leave the two points
  // uncounted as a chain.
  for (auto f : failures) {
    f.e.pointCount = 2;
    EXPECT_FALSE(fringel::ArcConstruct(f.type, &f.e)) << f.label;
    EXPECT_EQ(f.e.pointCount, 2) << f.label;
  }
}

TEST(PatternGeometry, TypedValuesReachOneHundredArrowsStopAtNinetyNine) {
  int v = -1;
  EXPECT_TRUE(fringel::TypedCoordinate("100", &v));
  EXPECT_EQ(v, 100);
  for (const char* bad : {"101", "-1", "", "  "})
    EXPECT_FALSE(fringel::TypedCoordinate(bad, &v)) << bad;
  // Arrows stop one short of the typed limit: 98 steps to 99, but 99 does not step to 100.
  EXPECT_FALSE(fringel::ArrowStep(99, 1, &v));
  EXPECT_TRUE(fringel::ArrowStep(98, 1, &v));
  EXPECT_EQ(v, 99);
  EXPECT_FALSE(fringel::ArrowStep(0, -1, &v));
}

}  // namespace

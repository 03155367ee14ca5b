// Construction lines on elements stored by the test: centre and middle
// lines, spans along chains, turns to an axis, division lines, the divided
// rectangle, zigzags and rays.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "display/tests/display_test_support.h"
#include "editing/construct_lines.h"
#include "editing/tests/construct_fixture.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_decode.h"
#include "geometry/values/value_measure.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/elements/result_stage.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

using constructtest::Construct;
using constructtest::Next;
using geometry::PointF;
using store::ValueHandle;

}  // namespace

// ---- middle lines ----

TEST_F(Construct, CentreLineOfParallelAndCrossingLines) {
  SCOPED_TRACE("parallel: halfway, from between the near ends to between the far ends");
  // B is stored against A, so the ends must be paired by nearness. Pairing them in stored order
  // would put both midpoints at (5, 2) and leave no line.
  ExpectLine(editing::LinePairBisectorMake(Line(0, 0, 10, 0, 1, 0), Line(10, 4, 0, 4, 9, 4)),
             {0, 2}, {10, 2});
  // A at 0 degrees from (2,0) to (10,0), B at 60 degrees from the crossing,
  // 6 long: the bisector at 30 degrees, from (2+0)/2 to (10+6)/2.
  const float c = std::cos(30.0f * 3.14159265f / 180.0f), s = 0.5f;
  const ValueHandle b60 = Line(0, 0, 3.0f, 5.196152f, 1, 1.7f);
  ExpectLine(editing::LinePairBisectorMake(Line(2, 0, 10, 0, 6, 0), b60), {1 * c, 1 * s},
             {8 * c, 8 * s});
  // Directions at 350 and 10 degrees: the bisector points between them at
  // 0 degrees, not away from both.
  const float k = 10.0f * std::cos(10.0f * 3.14159265f / 180.0f);
  const float h = 10.0f * std::sin(10.0f * 3.14159265f / 180.0f);
  const ValueHandle across =
      editing::LinePairBisectorMake(Line(0, 0, k, -h, 5, -1), Line(0, 0, k, h, 5, 1));
  // The plain mean of 350 and 10 is 180, which would put the far end at (-10, 0). Both lines start
  // at the crossing and are 10 long, so the averaged distances are 0 and 10.
  ExpectLine(across, {0, 0}, {10, 0});
  // A line paired with a curve gives an empty value, even though the curve lies wholly on one side
  // of the line.
  EXPECT_TRUE(store::ValueIsEmpty(editing::LinePairBisectorMake(
      Line(0, 0, 10, 0, 1, 0), Curve({{0, 4}, {5, 5}, {10, 4}}, 0, 4))));
}

TEST_F(Construct, MiddleCurveHasThePointsOfTheLargerCurve) {
  std::vector<PointF> nine;
  for (int i = 0; i < 9; ++i) nine.push_back({static_cast<float>(i) * 2.5f, 4.0f});
  // The line has just two ends, so the nine points must come from the curve. Cutting the 20 long
  // line into eight steps gives x steps of 2.5, the same as the curve's, so each middle point
  // keeps its x and lies at y = (4 + 0) / 2 = 2.
  const ValueHandle middle =
      editing::ElementPairMiddleLineMake(Curve(nine, 0, 4), Line(0, 0, 20, 0, 0, 0));
  const geometry::ValueGeom g = geometry::ValueGeomGet(middle);
  ASSERT_EQ(g.kind, store::kKindCurve);
  ASSERT_EQ(g.count(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(g.point(i).x, static_cast<float>(i) * 2.5f, 0.05f) << i;
    EXPECT_NEAR(g.point(i).y, 2.0f, 0.05f) << i;
  }
  // Two arcs (upper half circles of radius 5 and 7 about (0,0)): 7 points.
  const ValueHandle a =
      geometry::ElementRefValueMake(1, 0, Store(store::kKindArc, {0, 0, 5, 0, 180}), 5, 0);
  const ValueHandle b =
      geometry::ElementRefValueMake(1, 0, Store(store::kKindArc, {0, 0, 7, 0, 180}), 7, 0);
  const geometry::ValueGeom arcs = geometry::ValueGeomGet(editing::ElementPairMiddleLineMake(a, b));
  ASSERT_EQ(arcs.kind, store::kKindCurve);
  EXPECT_EQ(arcs.count(), 7);
  // Point 3 is the middle one of seven, at the top of both half circles, where the radius should
  // be (5 + 7) / 2 = 6.
  EXPECT_NEAR(geometry::PointDistance(arcs.point(3), {0, 0}), 6.0f, 0.1f);
}

// ---- spans, turns, names ----

TEST_F(Construct, SpanAlongAChainBetweenTwoCuts) {
  struct Case {
    const char* name;
    std::vector<std::vector<float>> chain;  // lines
    std::vector<float> cut1, cut2;          // a point (2 floats) or a line (4)
    float want;
  };
  // Point cuts lie 1 off the chain and count at their foot on it: (3,1) and (7,1) give 7 - 3 = 4.
  // Over the corner the span is 6 to the end of the first line plus 5 up the second, 11; through a
  // middle element it is 6 + 10 + 5 = 21. A cut line that does not meet the chain gives 0.
  const Case cases[] = {
      {"two points on one line", {{0, 0, 10, 0}}, {3, 1}, {7, 1}, 4},
      {"the second before the first", {{0, 0, 10, 0}}, {7, 1}, {3, 1}, -4},
      {"over a corner", {{0, 0, 10, 0}, {10, 0, 10, 10}}, {4, 1}, {9, 5, 11, 5}, 11},
      {"through a middle element",
       {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 20, 10}},
       {4, 1},
       {15, 9, 15, 11},
       21},
      {"a cut that misses", {{0, 0, 10, 0}}, {3, 1}, {20, 5, 30, 5}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ValueHandle chain = store::ValueEmpty();
    for (const auto& l : c.chain)
      chain = store::ValueListAppend(chain, Line(l[0], l[1], l[2], l[3], l[0], l[1]));
    // Two floats make a point value, which stores nothing; four store a line, picked at its first
    // end.
    auto cut = [&](const std::vector<float>& v) {
      return v.size() == 2 ? Pt(v[0], v[1]) : Line(v[0], v[1], v[2], v[3], v[0], v[1]);
    };
    // The last argument is at the start of each chain in the table, so the sign of the result
    // comes from the order of the cuts alone.
    EXPECT_NEAR(editing::ChainSpanLengthMeasure(chain, cut(c.cut1), cut(c.cut2), Pt(0, 0)), c.want,
                0.01f);
  }
}

TEST_F(Construct, CutLengthsStopAtFiveCuts) {
  const ValueHandle e = Line(0, 0, 10, 0, 0, 0);
  std::vector<float> lengths;
  ValueHandle six = store::ValueEmpty();
  for (int i = 1; i <= 6; ++i) six = store::ValueListAppend(six, Pt(static_cast<float>(i), 1));
  // Six cuts still return the count 6, but the first length is 0. A caller must therefore compare
  // the count with the limit of five before using the lengths.
  EXPECT_EQ(editing::ElementCutLengths(e, six, Pt(10, 0), lengths), 6);
  EXPECT_EQ(lengths[0], 0.0f);
  // The start point (10,0) sets the end to measure from, although the line is stored from (0,0)
  // and picked there: 10 - 1 = 9 and 10 - 4 = 6. The cuts lie on opposite sides of the line, which
  // makes no difference.
  EXPECT_EQ(editing::ElementCutLengths(e, List({Pt(1, 1), Pt(4, -1)}), Pt(10, 0), lengths), 2);
  EXPECT_NEAR(lengths[0], 9.0f, 0.01f) << "measured from the end nearer the start point";
  EXPECT_NEAR(lengths[1], 6.0f, 0.01f);
}

TEST_F(Construct, TurnToAnAxisTakesTheSmallestTurn) {
  struct Case {
    int16_t mode;
    float theta, turn;
  };
  // Mode 1 turns to 0 or 180 degrees, mode 2 to 90 or 270. At 100 in mode 1, 180 is 80 away and 0
  // is 100 away, so the turn is +80; at 300 it goes on to 360, so +60. At 0 in mode 2 both ways
  // are 90, and the tie goes to the positive turn.
  const Case cases[] = {{1, 100, 80},  {2, 300, -30}, {1, 45, -45}, {1, 300, 60},
                        {1, 200, -20}, {2, 100, -10}, {2, 200, 70}, {2, 0, 90}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(editing::TurnToAxisAngle(c.mode, c.theta), c.turn)
        << "mode " << c.mode << " at " << c.theta;

  const float x = 10.0f * std::cos(100.0f * 3.14159265f / 180.0f);
  const float y = 10.0f * std::sin(100.0f * 3.14159265f / 180.0f);
  const ValueHandle ref = Line(0, 0, x, y, x, y);
  // The same line serves as the element to turn and as the reference for the angle. It stands at
  // 100 degrees, so the turn is +80 and its far end lands on (-10, 0).
  ASSERT_EQ(editing::ElementTurnToAngle(1, ref, ref, Pt(0, 0)), 0);
  const Got turned = Live()[0];
  EXPECT_NEAR(turned.x(1), -10.0f, 0.01f) << "to 180 degrees";
  EXPECT_NEAR(turned.y(1), 0.0f, 0.01f);
  // A line of no length has no angle to turn from, so the call refuses with 1.
  const ValueHandle dot = Line(5, 5, 5, 5, 5, 5);
  EXPECT_EQ(editing::ElementTurnToAngle(1, ref, dot, Pt(0, 0)), 1) << "ends coincide";
}

TEST_F(Construct, NameIsCutAtTheFirstBlankAndAtSixBytes) {
  const ValueHandle e = Line(0, 0, 1, 0, 0, 0);
  struct Case {
    const char* text;
    const char* want;
  };
  // The order matters: the short name follows one that filled all six bytes, so leftovers of
  // SLEEVE would show behind AB, and the empty text must clear the field again.
  for (const Case& c : {Case{"SLEEVE1", "SLEEVE"}, Case{"AB CD", "AB"}, Case{"", ""}}) {
    ASSERT_EQ(editing::ElementTagSet(e, c.text), 0);
    // Filled with x so that bytes the read did not write would show up in the comparison.
    char name[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    store::ElementInfoFieldIo(1, store::kInfoRead, 1, store::kInfoName, name);
    char want[6] = {};
    std::memcpy(want, c.want, std::strlen(c.want));
    // Compares all six bytes, since a name that fills the field has no terminating zero; shorter
    // names are padded with zeros.
    EXPECT_EQ(std::memcmp(name, want, 6), 0) << c.text;
  }
}

// ---- construction lines ----

TEST_F(Construct, LinesBetweenDivisionPoints) {
  const ValueHandle a = Line(0, 0, 10, 0, 0, 0), b = Line(0, 5, 20, 5, 0, 5);
  // Two divisions leave one inner point on each element: 10 / 2 = 5 along A and 20 / 2 = 10 along
  // B. The elements may differ in length because each is divided by itself.
  const ValueHandle one = editing::LineBetweenLengthsMake(a, Pt(0, 0), b, Pt(0, 5), 2);
  ASSERT_EQ(store::ValueCount(one), 1);
  ExpectLine(one, {5, 0}, {10, 5});
  // B picked near its other end: its points run the other way.
  const ValueHandle back = editing::LineBetweenLengthsMake(a, Pt(0, 0), b, Pt(20, 5), 4);
  ASSERT_EQ(store::ValueCount(back), 3);
  ExpectLine(store::ValueListItems(back, 1, 1), {2.5f, 0}, {15, 5});
  // One division has no inner point, so there is no line to make.
  EXPECT_TRUE(store::ValueIsEmpty(editing::LineBetweenLengthsMake(a, Pt(0, 0), b, Pt(0, 5), 1)));
}

TEST_F(Construct, DivisionLinesJoinedAcrossTwoElements) {
  struct Case {
    float length, spacing;
    size_t lines;
  };
  // The counts fit length / spacing taken to the nearest whole number, with at least one: 3.33
  // gives 3, 2.5 gives 3, 1 gives 1 and 0.33 gives 1.
  for (const Case c : {Case{10, 3, 3}, Case{10, 4, 3}, Case{10, 10, 1}, Case{10, 30, 1}}) {
    SCOPED_TRACE(c.spacing);
    const size_t before = Live().size();
    const ValueHandle pair = List({Line(0, 0, c.length, 0, 0, 0), Line(c.length, 5, 0, 5, 0, 5)});
    ASSERT_EQ(editing::DivisionLinesJoin(pair, c.spacing), 0);
    // The two lines of the pair were stored after the count was taken, so they are skipped here.
    const std::vector<Got> made = Made(before + 2);
    ASSERT_EQ(made.size(), c.lines);
    EXPECT_NEAR(made[0].x(0), 0.0f, 0.01f) << "the first starts at A's picked end";
    EXPECT_NEAR(made[0].y(0), 0.0f, 0.01f);
    for (const Got& g : made)
      EXPECT_FALSE(std::fabs(g.x(1)) < 0.01f && g.y(1) == 5.0f) << "no line ends at B's picked end";
  }
  const size_t before = Live().size();
  // At spacing 1 the long line would need 101 parts, which is refused although the other one needs
  // just 2. The two elements counted below are the input lines.
  EXPECT_EQ(editing::DivisionLinesJoin(List({Line(0, 0, 101, 0, 0, 0), Line(0, 5, 2, 5, 0, 5)}), 1),
            1);
  EXPECT_EQ(Live().size(), before + 2) << "refused: nothing stored";
}

TEST_F(Construct, OffsetRectangleIsSpannedFromThePoint) {
  const ValueHandle steps[3] = {store::ValueNumberMake(4), store::ValueNumberMake(-3),
                                store::ValueNumberMake(2)};
  // The steps are signed: two across, then the row height. From (10,10), x goes to 10 - 3 = 7 and
  // then to 7 + 4 = 11, and y goes to 12 and then 14. The four sides are stored first and the two
  // dividers last.
  ASSERT_EQ(editing::OffsetRectangleMake(steps, Pt(10, 10)), 0);
  const std::vector<Got> made = Live();
  ASSERT_EQ(made.size(), 6u);
  EXPECT_NEAR(made[0].x(1), 11.0f, 0.001f) << "x3 = 10 - 3 + 4";
  EXPECT_NEAR(made[1].y(1), 14.0f, 0.001f) << "two rows of 2";
  EXPECT_NEAR(made[4].x(0), 7.0f, 0.001f) << "the divider left of P";
  EXPECT_NEAR(made[5].y(0), 12.0f, 0.001f);
}

TEST_F(Construct, ZigzagHasThreeToFourteenTeeth) {
  struct Case {
    float length;
    int points;
  };
  // A curve of n teeth has n + 1 points. Length 2 is held up at 3 teeth and length 500 held down
  // at 14, while 20 falls between the limits with 7.
  for (const Case c : {Case{2, 4}, Case{20, 8}, Case{500, 15}}) {
    SCOPED_TRACE(c.length);
    const size_t before = Live().size();
    ASSERT_EQ(editing::ZigzagLineMake(List({Pt(0, 0), Pt(c.length, 0)}), 2.0f), 0);
    const std::vector<Got> made = Made(before);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].kind, store::kKindCurve);
    EXPECT_EQ(made[0].count, c.points);
    EXPECT_EQ(made[0].owner, editing::kOwnerZigzag);
    EXPECT_NEAR(made[0].x(0), 0.0f, 0.01f) << "starts at the first point's end";
    // The width of 2 is spread over both sides of the axis, so each point lies 1 from it.
    EXPECT_NEAR(std::fabs(made[0].y(0)), 1.0f, 0.01f);
    EXPECT_NEAR(made[0].y(0), -made[0].y(1), 0.01f) << "alternating sides";
  }
  // A width of 0.1 is refused, as is a list without points.
  EXPECT_EQ(editing::ZigzagLineMake(List({Pt(0, 0), Pt(10, 0)}), 0.1f), 1);
  EXPECT_EQ(editing::ZigzagLineMake(store::ValueEmpty(), 2.0f), 1);
}

TEST_F(Construct, RayOfAGivenLengthToAnElement) {
  const ValueHandle base = Line(-10, 0, 10, 0, 5, 0);
  // The point is 3 above the base, so a ray of 5 lands sqrt(25 - 9) = 4 to the side. There are two
  // such rays, and the last argument chooses the one on its side.
  ExpectLine(editing::RayToElementLine(Pt(0, 3), base, 5.0f, Pt(10, 0)), {0, 3}, {4, 0});
  ExpectLine(editing::RayToElementLine(Pt(0, 3), base, 5.0f, Pt(-10, 0)), {0, 3}, {-4, 0});
  // A ray of 2 cannot reach a base 3 away.
  EXPECT_TRUE(store::ValueIsEmpty(editing::RayToElementLine(Pt(0, 3), base, 2.0f, Pt(10, 0))));
  EXPECT_TRUE(store::ValueIsEmpty(editing::RayToElementLine(base, base, 5.0f, Pt(10, 0))))
      << "not a point";
}

// The grading-point table: registration of elements with shared end points,
// the nearest-point searches, new main numbers, auxiliary points, the links
// between two numbers, and the faults it mends (auxiliary slots kept apart
// from stored points, kinds without defined ends, numbers past the table).
#include <gtest/gtest.h>

#include <optional>

#include "easyorder/tests/easy_grade_fixture.h"
#include "store/environment/environment_settings.h"

namespace easyorder {
namespace {

using easyordertest::EasyGradeTest;
using geometry::PointF;

class PointTable : public EasyGradeTest {};

TEST_F(PointTable, LinesSharingAnEndShareItsPointAndAnElementKeepsOneLink) {
  const float u = store::UnitScale();
  const int16_t a = Line(0, 0, 10, 0);
  const int16_t b = Line(10, 0, 10, 5);
  // 0.04 units from the shared end lies within 0.05 x unit scale; 0.06 not.
  const int16_t near = Line(10 + 0.04f * u, 0, 20, 0);
  ASSERT_EQ(Register(a, 1), 0);
  ASSERT_EQ(Register(b, 1), 0);
  const EasyGradeState& s = EasyGradeStateGet();
  EXPECT_EQ(s.storedCount, 3);
  ASSERT_EQ(s.links.size(), 2u);
  EXPECT_EQ(s.links[0].start, 1);
  EXPECT_EQ(s.links[0].end, 2);
  EXPECT_EQ(s.links[1].start, 2) << "the shared end is one point";
  EXPECT_EQ(s.links[1].end, 3);

  ASSERT_EQ(Register(a, 2), 0);
  EXPECT_EQ(s.links.size(), 2u) << "the same element again keeps its one link";
  EXPECT_EQ(s.links[0].piece, 2);
  EXPECT_EQ(s.registered, (std::vector<int16_t>{a, b}));

  ASSERT_EQ(Register(near), 0);
  EXPECT_EQ(s.links[2].start, 2);
  EXPECT_EQ(s.storedCount, 4);
  const int16_t apart = Line(10 + 0.06f * u, 0, 20, 0);
  ASSERT_EQ(Register(apart), 0);
  EXPECT_EQ(s.storedCount, 5) << "0.06 x unit scale is another point";
  EXPECT_EQ(Point(5).x, 10 + 0.06f * u);
}

TEST_F(PointTable, EndsJoinAcrossTheSidesAndCornersOfTheLookupCells) {
  // The stored points are looked up by cells of eight join distances (0.4 x
  // unit scale): an end near a cell's side or corner still joins the first
  // point within the join distance on the other side.
  const float u = store::UnitScale(), side = 0.4f * u;
  struct Case {
    PointF first, second;  // the first ends of two lines
    int16_t joined;        // the second's point: 1 joined, 3 a point of its own
  } cases[] = {
      {{side - 0.02f * u, 1}, {side + 0.02f * u, 1}, 1},  // a side
      {{1, -0.01f * u}, {1, 0.02f * u}, 1},               // y = 0
      {{side - 0.01f * u, side - 0.01f * u}, {side + 0.02f * u, side + 0.02f * u}, 1},
      {{-0.01f * u, -0.01f * u}, {0.02f * u, 0.02f * u}, 1},  // the origin
      {{side - 0.03f * u, 1}, {side + 0.03f * u, 1}, 3},      // 0.06 apart
  };
  for (const Case& c : cases) {
    EasyGradePointArgs clear;
    EasyGradePointSet(kPointsClear, clear);
    ASSERT_EQ(Register(Line(c.first.x, c.first.y, c.first.x + 3 * u, c.first.y + 3 * u)), 0);
    ASSERT_EQ(Register(Line(c.second.x, c.second.y, c.second.x - 3 * u, c.second.y + 4 * u)), 0);
    EXPECT_EQ(EasyGradeStateGet().links[1].start, c.joined) << c.second.x << " " << c.second.y;
  }
  // Two points 0.06 apart on both sides of a cell's side, and an end between
  // them 0.03 from each: it joins the one stored first, in the other cell.
  EasyGradePointArgs clear;
  EasyGradePointSet(kPointsClear, clear);
  ASSERT_EQ(Register(Line(side - 0.03f * u, 2, side - 0.03f * u, 9)), 0);
  ASSERT_EQ(Register(Line(side + 0.03f * u, 2, side + 0.03f * u, -9)), 0);
  ASSERT_EQ(Register(Line(side, 2, side + 5, 20)), 0);
  EXPECT_EQ(EasyGradeStateGet().links[2].start, 1);
}

TEST_F(PointTable, RegisteringDrawsEachNewPointsMarkUnlessTheMarksAreHeld) {
  struct Case {
    bool held;
    size_t marks;  // two lines sharing an end: three new points
  } cases[] = {{false, 3}, {true, 0}};
  for (const Case& c : cases) {
    EasyGradePointArgs clear;
    EasyGradePointSet(kPointsClear, clear);
    recorder_.drawn.clear();
    {
      std::optional<EasyGradeMarksHeld> held;
      if (c.held) held.emplace();
      ASSERT_EQ(Register(Line(0, 0, 10, 0)), 0);
      ASSERT_EQ(Register(Line(10, 0, 10, 5)), 0);
    }
    EXPECT_EQ(recorder_.drawn.size(), c.marks) << c.held;
    EXPECT_EQ(EasyGradeStateGet().storedCount, 3);
  }
  // Held no longer: a new point's mark is drawn again.
  recorder_.drawn.clear();
  ASSERT_EQ(Register(Line(20, 20, 30, 20)), 0);
  EXPECT_EQ(recorder_.drawn.size(), 2u);
}

TEST_F(PointTable, NearestWithinThreeUnitsFindsTheBorderAndNotBeyond) {
  const float u = store::UnitScale();
  PointAdd(7, 3.0f * u, 0);
  struct Case {
    float x;
    int16_t status, index;
  } cases[] = {{0, 0, 1}, {-0.01f * u, 1, 0}};
  for (const Case& c : cases) {
    EasyGradePointArgs a;
    a.points[0] = {c.x, 0};
    EXPECT_EQ(EasyGradePointSet(kPointNear, a), c.status) << c.x;
    EXPECT_EQ(a.index, c.index) << c.x;
    // Any distance finds it.
    EXPECT_EQ(EasyGradePointSet(kPointNearest, a), 0);
  }
}

TEST_F(PointTable, NearestKeepsTheFirstOfEquallyNearPoints) {
  PointAdd(1, -1, 0);
  PointAdd(2, 1, 0);
  EasyGradePointArgs a;
  EXPECT_EQ(EasyGradePointSet(kPointNearest, a), 0);
  EXPECT_EQ(a.index, 1);
  EXPECT_EQ(a.number[0], 1);
}

TEST_F(PointTable, NewMainNumberFollowsTheLargestOrTheNextAutomaticNumber) {
  struct Case {
    int16_t next, step;
    int16_t number, nextAfter;
  } cases[] = {{1, 1, -6, 1}, {10, 2, -10, 12}};
  for (const Case& c : cases) {
    EasyGradeStateGet() = EasyGradeState{};
    EasyGradeReset(kResetAll);
    PointAdd(3, 0, 0);
    PointAdd(-5, 1, 0);
    PointAdd(9002, 2, 0);  // an auxiliary number does not count
    const int16_t target = PointAdd(0, 3, 0);
    EasyGradeStateGet().nextNumber = c.next;
    EasyGradeStateGet().step = c.step;
    EasyGradePointArgs a;
    a.index = target;
    ASSERT_EQ(EasyGradePointSet(kPointNewMain, a), 0);
    EXPECT_EQ(a.number[0], c.number) << "next " << c.next;
    EXPECT_EQ(Point(target).number, c.number);
    EXPECT_EQ(EasyGradeStateGet().nextNumber, c.nextAfter);
  }
}

TEST_F(PointTable, AuxiliaryNumberRaisesTheCountAndWritesOnlyItsOwnSlot) {
  PointAdd(0, 5, 5);
  for (int16_t k = 1; k <= 3; ++k) {
    EasyGradePointArgs a;
    ASSERT_EQ(EasyGradePointSet(kPointAuxiliary, a), 0);
    EXPECT_EQ(a.number[0], 9000 + k);
  }
  EasyGradePointArgs a;
  a.number[0] = 9005;
  ASSERT_EQ(EasyGradePointSet(kPointAuxiliary, a), 0);
  const EasyGradeState& s = EasyGradeStateGet();
  EXPECT_EQ(s.auxCount, 5);
  EXPECT_EQ(Point(1 + 4).number, 0) << "slot 4 is not made an auxiliary point";
  EXPECT_EQ(Point(1 + 5).number, -9005);
  EXPECT_EQ(Point(1 + 5).x, -9999.0f);
  EXPECT_EQ(Point(1 + 3).number, -9003);
  // A number below the auxiliary range, or one the count already covers:
  // nothing.
  for (int16_t n : {12, 9002}) {
    a.number[0] = n;
    EXPECT_EQ(EasyGradePointSet(kPointAuxiliary, a), 0);
    EXPECT_EQ(s.auxCount, 5);
  }
}

TEST_F(PointTable, AuxiliaryNumbersPastTheRangeOrTheTableAreRefused) {
  EasyGradePointArgs a;
  a.number[0] = 10001;
  EXPECT_EQ(EasyGradePointSet(kPointAuxiliary, a), 1);
  EXPECT_EQ(EasyGradeStateGet().auxCount, 0);
  EXPECT_EQ(AllCount(), 0);
  for (int i = 0; i < kPointSlotsMax - 5; ++i) PointAdd(0, static_cast<float>(i), 0);
  a.number[0] = 9006;  // its slot would be 30,001
  EXPECT_EQ(EasyGradePointSet(kPointAuxiliary, a), 1);
  EXPECT_EQ(AllCount(), kPointSlotsMax - 5);
  a.number[0] = 9005;
  EXPECT_EQ(EasyGradePointSet(kPointAuxiliary, a), 0);
  EXPECT_EQ(AllCount(), kPointSlotsMax);
}

TEST_F(PointTable, StoredPointsAppendedAfterAuxiliaryPointsKeepThemApart) {
  EasyGradePointArgs aux;
  ASSERT_EQ(EasyGradePointSet(kPointAuxiliary, aux), 0);
  ASSERT_EQ(Register(Line(0, 0, 4, 0)), 0);
  const EasyGradeState& s = EasyGradeStateGet();
  EXPECT_EQ(s.storedCount, 2);
  ASSERT_EQ(AllCount(), 3);
  EXPECT_EQ(Point(1).x, 0);
  EXPECT_EQ(Point(2).x, 4);
  EXPECT_EQ(Point(3).number, -9001) << "auxiliary point 1 is slot stored count + 1";
}

TEST_F(PointTable, KindsWithoutDefinedEndsArePassedOverAndAPointGivesItsPosition) {
  store::ElementScratchBuffers sc;
  const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
  sc.rec[0] = 2;
  sc.rec[1] = 3;
  int16_t point = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindPoint, attrs, sc.rec, sc.aux, &point), 0);
  sc.rec[2] = 5, sc.rec[3] = 3, sc.rec[4] = 5, sc.rec[5] = 6;
  sc.aux[0] = 3;
  int16_t polyline = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindPolyline, attrs, sc.rec, sc.aux, &polyline), 0);
  const EasyGradeState& s = EasyGradeStateGet();
  EXPECT_EQ(Register(polyline), 0);
  EXPECT_EQ(s.links.size(), 0u) << "a polyline's ends are not defined: passed over";
  EXPECT_EQ(s.storedCount, 0);
  ASSERT_EQ(Register(point), 0);
  ASSERT_EQ(s.links.size(), 1u);
  EXPECT_EQ(s.storedCount, 1);
  EXPECT_EQ(s.links[0].start, 1);
  EXPECT_EQ(s.links[0].end, 1);
  EXPECT_EQ(Point(1).x, 2);
  EXPECT_EQ(Point(1).y, 3);
}

TEST_F(PointTable, LinksBetweenTwoNumbersAndAMissingNumberCountsNone) {
  ASSERT_EQ(Register(Line(0, 0, 4, 0)), 0);
  ASSERT_EQ(Register(Line(4, 0, 4, 3)), 0);
  EasyGradeStateGet().points[0].number = 1;
  EasyGradeStateGet().points[1].number = 2;
  EasyGradePointArgs a;
  a.number[0] = 2;
  a.number[1] = 1;
  ASSERT_EQ(EasyGradePointSet(kPointLinksBetween, a), 0);
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(a.indices, std::vector<int16_t>{1});
  EXPECT_EQ(Point(1).number, -1) << "the only point of its number becomes the main point";

  a.count = 7;
  a.number[1] = 44;
  ASSERT_EQ(EasyGradePointSet(kPointLinksBetween, a), 0);
  EXPECT_EQ(a.count, 0) << "no link to mark";
  EXPECT_TRUE(a.indices.empty());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Easy order: There is no point of that number.");
}

TEST_F(PointTable, NumberingANumberedPointIsRefusedWithItsBox) {
  PointAdd(4, 0, 0);
  EasyGradePointArgs a;
  a.index = 1;
  a.number[0] = 9;
  EXPECT_EQ(EasyGradePointSet(kPointNumber, a), 1);
  EXPECT_EQ(Point(1).number, 4);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Grading point: This point has a number already."});
  EXPECT_EQ(EasyGradePointSet(kPointNumberSet, a), 0);
  EXPECT_EQ(Point(1).number, 9);
}

}  // namespace
}  // namespace easyorder

// Outlines between numbered points (single elements, straight and bent
// chains, corners, long chains, crowded points) and the elements rebuilt
// for a size (moved lines, curves carried whole or in two halves, offsets,
// closed elements), with the queries that must never write the pattern.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "easyorder/points/easy_grade_outline.h"
#include "easyorder/run/easy_grade_measures.h"
#include "easyorder/rules/easy_grade_rules.h"
#include "easyorder/run/easy_grade_sizes.h"
#include "easyorder/tests/easy_grade_fixture.h"
#include "geometry/values/value_access.h"

namespace easyorder {
namespace {

using easyordertest::EasyGradeTest;
using geometry::PointF;

// The tests share one pattern: elements are stored and registered, their ends numbered, the state
// loaded by Start, and only then working positions shifted by Move. The stored points keep the
// base positions and the working points hold the current ones, so a test can compare both sides of
// the same outline or element.
class Outlines : public EasyGradeTest {
 protected:
  // Stores and registers a line; numbers its ends when asked.
  int16_t Edge(PointF a, PointF b, int16_t na = 0, int16_t nb = 0) {
    const int16_t n = Line(a.x, a.y, b.x, b.y);
    EXPECT_EQ(Register(n, 1), 0);
    // Number searches the points in the state, so it has to come after Register. A number of 0
    // leaves that end unnumbered.
    Number(a, na);
    Number(b, nb);
    return n;
  }
  // The through-points go into rec as x, y pairs and their count into aux[0]. Five points fill
  // rec[0] to rec[9], and the closing pair of zeros takes rec[10] and rec[11].
  static int16_t Curve(const std::vector<PointF>& through) {
    int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    for (size_t k = 0; k < through.size(); ++k) {
      sc.rec[2 * k] = through[k].x;
      sc.rec[2 * k + 1] = through[k].y;
    }
    sc.rec[2 * through.size()] = sc.rec[2 * through.size() + 1] = 0;
    sc.aux[0] = static_cast<int16_t>(through.size());
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindCurve, attrs, sc.rec, sc.aux, &n), 0);
    EXPECT_EQ(Register(n, 1), 0);
    return n;
  }
  // Looks the point up by position, since a test knows coordinates and not slots. The first stored
  // point within 0.001 of the place gets the number; later ones at the same place stay as they
  // are.
  static void Number(PointF at, int16_t number) {
    if (number == 0) return;
    EasyGradeState& s = EasyGradeStateGet();
    for (int16_t i = 1; i <= s.storedCount; ++i) {
      const EasyGradePoint& p = s.points[static_cast<size_t>(i - 1)];
      if (std::hypot(p.x - at.x, p.y - at.y) < 1e-3) {
        EasyGradePointArgs a;
        // Point indexes passed to EasyGradePointSet start at 1, while the slots of s.points start
        // at 0.
        a.index = i;
        a.number[0] = number;
        ASSERT_EQ(EasyGradePointSet(kPointNumberSet, a), 0);
        return;
      }
    }
    // Reached only when no stored point matched. FAIL leaves this helper alone, so the calling
    // test goes on after the failure is recorded.
    FAIL() << "no point at " << at.x << ", " << at.y;
  }
  static int16_t Run(const std::string& line) {
    return EasyGradeRuleLineRun(line.data(), static_cast<int16_t>(line.size()));
  }
  // Goes before the first Move: Move uses the slots of points to index working, so working must
  // already be as long as points.
  static void Start() { EasyGradeMeasuresLoad(1); }
  // Shifts every working point whose number matches without its sign, so Move(5, ...) also reaches
  // a point stored as -5. Shifts add up over several calls, and the stored points are not touched.
  static void Move(int16_t n, float dx, float dy) {
    EasyGradeState& s = EasyGradeStateGet();
    for (size_t i = 0; i < s.points.size(); ++i)
      if (std::abs(s.points[i].number) == n) {
        s.working[i].x += dx;
        s.working[i].y += dy;
      }
  }
  // A tolerance of 0 demands exactly equal coordinates; tests use it where a stored curve must not
  // have changed at all.
  static void ExpectNear(PointF got, PointF want, double tolerance = 1e-4) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
  }
  // Gives the link's position counted from 1, as EasyGradeLinkElementBuild takes it, and 0 when no
  // link has the element. Tests that index linkMarks or linkWidths subtract 1 first.
  static int16_t LinkOf(int16_t element) {
    const auto& links = EasyGradeStateGet().links;
    for (size_t k = 0; k < links.size(); ++k)
      if (links[k].element == element) return static_cast<int16_t>(k + 1);
    return 0;
  }
  // Returns a copy of the points, so a result taken before a build can be compared with one taken
  // after it.
  static std::vector<PointF> StoredCurve(int16_t element) {
    const geometry::ValueGeom g = geometry::ElementGeomGet(element);
    return std::vector<PointF>(g.points(), g.points() + g.count());
  }
};

TEST_F(Outlines, OneElementIsItselfInTheBaseAndRebuiltOnTheCurrentEnds) {
  Edge({0, 0}, {10, 0}, 1, 2);
  Start();
  Move(2, 0, 5);
  EasyGradeShape path;
  PointF ends[2];
  ASSERT_EQ(EasyGradeOutlinePath(kOutlineBase, 1, 2, path, ends), kOutlineFound);
  ASSERT_EQ(path.kind, kShapeLine);
  ExpectNear(path.points[0], {0, 0});
  ExpectNear(path.points[1], {10, 0});
  // The ends come back in the order asked for, point 2 first, while the path keeps the element's
  // own direction from (0, 0) to (10, 5).
  ASSERT_EQ(EasyGradeOutlinePath(kOutlineCurrent, 2, 1, path, ends), kOutlineFound);
  ExpectNear(ends[0], {10, 5});
  ExpectNear(path.points[0], {0, 0});
  ExpectNear(path.points[1], {10, 5});
  // No point has the number 77. The path still holds the line of the previous call, so the check
  // below shows that an unresolved query empties it.
  EXPECT_EQ(EasyGradeOutlinePath(kOutlineBase, 1, 77, path, ends), kOutlineUnresolved);
  EXPECT_TRUE(path.points.empty());
}

TEST_F(Outlines, StraightChainsBecomeOneLineAndBentOnesFifteenPoints) {
  struct Case {
    const char* name;
    float bend;  // degrees at the middle joint
    int16_t kind;
    size_t points;
  } cases[] = {{"collinear", 0, kShapeLine, 2}, {"a 5-degree bend", 5, kShapeCurve, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases use the numbers 1 and 4 and start at (0, 0), so the points and links of the first
    // must be gone before the second is built.
    EasyGradeStateGet() = EasyGradeState{};
    EasyGradeReset(kResetAll);
    const double r = c.bend * geometry::kPi / 180;
    // Only the joint at (20, 0) bends. At 5 degrees p3 is about (29.96, 0.87) and p4 about (39.92,
    // 1.74), so the last two elements are in line with each other.
    const PointF p3{20 + static_cast<float>(10 * std::cos(r)),
                    static_cast<float>(10 * std::sin(r))};
    const PointF p4{p3.x + static_cast<float>(10 * std::cos(r)),
                    p3.y + static_cast<float>(10 * std::sin(r))};
    Edge({0, 0}, {10, 0}, 1, 0);
    Edge({10, 0}, {20, 0});
    Edge({20, 0}, p3);
    Edge(p3, p4, 0, 4);
    Start();
    EasyGradeShape path;
    PointF ends[2];
    ASSERT_EQ(EasyGradeOutlinePath(kOutlineBase, 1, 4, path, ends), kOutlineFound);
    EXPECT_EQ(path.kind, c.kind);
    // The size is asserted before front() and back() are used, which need at least one point.
    ASSERT_EQ(path.points.size(), c.points);
    ExpectNear(path.points.front(), {0, 0});
    ExpectNear(path.points.back(), p4);
  }
}

TEST_F(Outlines, CornersLongChainsAndCrowdedPointsGiveTheStraightLine) {
  // A 90-degree corner.
  Edge({0, 0}, {10, 0}, 1, 0);
  Edge({10, 0}, {10, 10}, 0, 2);
  // Eleven collinear elements from 3 to 4, ten from 3 to 5.
  for (int k = 0; k < 11; ++k)
    Edge({static_cast<float>(10 * k), 100}, {static_cast<float>(10 * k + 10), 100},
         k == 0 ? int16_t{3} : int16_t{0},
         k == 9    ? int16_t{5}
         : k == 10 ? int16_t{4}
                   : int16_t{0});
  // Nine elements meeting at point 6: only the first eight are followed.
  for (int k = 1; k <= 9; ++k)
    Edge({0, -100}, {static_cast<float>(10 * k), -110}, k == 1 ? int16_t{6} : int16_t{0},
         static_cast<int16_t>(10 + k));
  Start();
  // Points 3 and 4 are eleven elements apart and 3 and 5 ten, which puts the limit of a chain at
  // ten. Number 18 ends the eighth element registered at point 6 and 19 the ninth, so only the
  // latter falls back to the straight line.
  struct Case {
    int16_t a, b, status;
  } cases[] = {{1, 2, kOutlineStraight},
               {3, 4, kOutlineStraight},
               {3, 5, kOutlineFound},
               {6, 18, kOutlineFound},
               {6, 19, kOutlineStraight}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " to " + std::to_string(c.b));
    EasyGradeShape path;
    PointF ends[2];
    ASSERT_EQ(EasyGradeOutlinePath(kOutlineBase, c.a, c.b, path, ends), c.status);
    // The fallback is still a usable path: a line of two points joining exactly the ends that were
    // returned.
    if (c.status == kOutlineStraight) {
      ASSERT_EQ(path.kind, kShapeLine);
      ExpectNear(path.points[0], ends[0]);
      ExpectNear(path.points[1], ends[1]);
    }
  }
}

TEST_F(Outlines, LinesJoinTheCurrentEndsAndUnmovedCurvesKeepTheirShape) {
  const int16_t line = Edge({0, 0}, {10, 0}, 1, 2);
  const int16_t curve = Curve({{0, 20}, {5, 24}, {10, 20}});
  Number({0, 20}, 3);
  Number({10, 20}, 4);
  const int16_t loose = Edge({50, 50}, {60, 50});  // no numbered end
  const int16_t half = Edge({70, 50}, {80, 50}, 7, 0);
  Start();
  // Only the numbered line changes: its second end goes from (10, 0) to (13, 4). The ends 3 and 4
  // of the curve stay in place, so its rebuilt shape must equal its base shape.
  Move(2, 3, 4);
  EasyGradeShape shape;
  int16_t element = 0;
  ASSERT_EQ(EasyGradeLinkElementBuild(kBuildQuery, LinkOf(line), shape, element), kBuildDone);
  ExpectNear(shape.points[0], {0, 0});
  ExpectNear(shape.points[1], {13, 4});

  // Taken before the query, so that the exact comparison further down would show any write to the
  // stored curve.
  const std::vector<PointF> before = StoredCurve(curve);
  ASSERT_EQ(EasyGradeLinkElementBuild(kBuildQuery, LinkOf(curve), shape, element), kBuildDone);
  EasyGradeShape base;
  ASSERT_TRUE(EasyGradeElementShape(curve, base));
  ASSERT_EQ(shape.points.size(), base.points.size());
  for (size_t k = 0; k < base.points.size(); ++k) ExpectNear(shape.points[k], base.points[k]);
  const std::vector<PointF> after = StoredCurve(curve);
  ASSERT_EQ(after.size(), before.size()) << "a query never writes the pattern";
  for (size_t k = 0; k < after.size(); ++k) ExpectNear(after[k], before[k], 0);

  // Three ways to get no element: neither end has a number, only one end has one, and a link
  // position far past the four registered elements. The first has its own status; the other two
  // share kBuildRefused.
  EXPECT_EQ(EasyGradeLinkElementBuild(kBuildQuery, LinkOf(loose), shape, element), kBuildNoNumber);
  EXPECT_EQ(EasyGradeLinkElementBuild(kBuildQuery, LinkOf(half), shape, element), kBuildRefused);
  EXPECT_EQ(EasyGradeLinkElementBuild(kBuildQuery, 99, shape, element), kBuildRefused);
}

TEST_F(Outlines, StoringTwiceDoesNotDriftTheBaseCurve) {
  // The through-points are unevenly spaced on purpose, so any respacing repeated on each store
  // would show up as a shift between the two readings.
  const int16_t curve = Curve({{0, 0}, {1, 3}, {2, 3.5f}, {7, 4}, {10, 0}});
  Number({0, 0}, 1);
  Number({10, 0}, 2);
  Start();
  EasyGradeShape shape;
  int16_t first = 0, second = 0;
  ASSERT_EQ(EasyGradeLinkElementBuild(kBuildStore, LinkOf(curve), shape, first, 2), kBuildDone);
  // The reference is the base curve as it stands after the first store, not as it was drawn. The
  // second store has to leave it exactly there.
  const std::vector<PointF> evened = StoredCurve(curve);
  ASSERT_EQ(EasyGradeLinkElementBuild(kBuildStore, LinkOf(curve), shape, second, 2), kBuildDone);
  const std::vector<PointF> again = StoredCurve(curve);
  ASSERT_EQ(again.size(), evened.size());
  for (size_t k = 0; k < again.size(); ++k) ExpectNear(again[k], evened[k], 0);
  EXPECT_NE(first, 0);
  EXPECT_NE(second, first);
  // Neither end was moved, so the stored copy must lie on the base curve, here within the default
  // tolerance.
  const std::vector<PointF> copy = StoredCurve(second);
  ASSERT_EQ(copy.size(), evened.size());
  for (size_t k = 0; k < copy.size(); ++k) ExpectNear(copy[k], evened[k]);
}

TEST_F(Outlines, CurvesWithAnOnCurvePointAndOffsetsAndClosedElements) {
  const int16_t curve = Curve({{0, 0}, {3, 4}, {6, 5}, {10, 4}, {13, 0}});
  Number({0, 0}, 1);
  Number({13, 0}, 2);
  // The on-curve point lies nearest the first through-point: carried whole.
  EasyGradeState& s = EasyGradeStateGet();
  PointAdd(-5, 0.1f, 0.1f);
  const int16_t offset = Edge({0, -20}, {10, -20}, 3, 4);
  // The first and last through-points coincide at (30, 0), so the single number 6 stands for both
  // ends of the element.
  const int16_t closed = Curve({{30, 0}, {35, 5}, {40, 0}, {35, -5}, {30, 0}});
  Number({30, 0}, 6);
  Start();
  // End 2 goes from x = 13 to x = 26 while end 1 stays at the origin. The whole shape scales by 2
  // in both directions, so (3, 4) is expected at (6, 8).
  Move(2, 13, 0);  // the curve doubles in length
  Move(5, 0, 0);
  ASSERT_EQ(Run("ONC(P5, P1, P2)"), 0);
  EasyGradeShape shape, base;
  int16_t element = 0;
  ASSERT_TRUE(EasyGradeElementShape(curve, base));
  ASSERT_EQ(EasyGradeLinkElementBuild(kBuildQuery, LinkOf(curve), shape, element), kBuildDone);
  ASSERT_EQ(shape.points.size(), base.points.size());
  for (size_t k = 0; k < base.points.size(); ++k)
    ExpectNear(shape.points[k], {base.points[k].x * 2, base.points[k].y * 2});

  // Offsets: the current ends on the parallel 2 to the left give its part.
  ASSERT_EQ(Run("ONPL(P3, P4, 2)"), 0);
  const size_t li = static_cast<size_t>(LinkOf(offset) - 1);
  EXPECT_EQ(s.linkMarks[li][1], 1);
  EXPECT_EQ(s.linkWidths[li], 2);
  ASSERT_EQ(EasyGradeLinkElementBuild(kBuildQuery, LinkOf(offset), shape, element), kBuildDone);
  ExpectNear(shape.points.front(), {0, -18});
  ExpectNear(shape.points.back(), {10, -18});

  // A closed element moves with its one point, neither turned nor scaled.
  Move(6, 2, 3);
  ASSERT_TRUE(EasyGradeElementShape(closed, base));
  ASSERT_EQ(EasyGradeLinkElementBuild(kBuildQuery, LinkOf(closed), shape, element), kBuildDone);
  ASSERT_EQ(shape.points.size(), base.points.size());
  for (size_t k = 0; k < base.points.size(); ++k)
    ExpectNear(shape.points[k], {base.points[k].x + 2, base.points[k].y + 3});
}

TEST_F(Outlines, NormalsOfLinesAndArcsAndTheirFeet) {
  const EasyGradeShape line{kShapeLine, {{0, 0}, {10, 0}}, {}};
  PointF normal[2];
  ASSERT_TRUE(EasyGradeNormalLine(line, {3, 5}, normal));
  ExpectNear(normal[0], {3, 5});
  ExpectNear(normal[1], {3, 15});  // direction (0, 1), length 10
  PointF foot;
  ASSERT_TRUE(EasyGradeNormalFoot(line, {3, 5}, {3, 5}, foot));
  ExpectNear(foot, {3, 0});

  EasyGradeShape arc;
  arc.kind = kShapeArc;
  arc.centre = {0, 0};
  // Both ends lie 5 from the centre, and so does the point (3, 4) used below, since 9 + 16 = 25.
  // The normal of an arc starts at its centre and runs to the given point.
  arc.points = {{5, 0}, {0, 5}};
  ASSERT_TRUE(EasyGradeNormalLine(arc, {3, 4}, normal));
  ExpectNear(normal[0], {0, 0});
  ExpectNear(normal[1], {3, 4});
  const EasyGradeShape single{kShapePoints, {{1, 1}}, {}};
  ASSERT_TRUE(EasyGradeNormalFoot(single, {3, 4}, {7, 8}, foot));
  ExpectNear(foot, {7, 8});  // a point element gives the reference
  // A shape without points has no normal, and the function reports that by returning false.
  EXPECT_FALSE(EasyGradeNormalLine(EasyGradeShape{}, {3, 4}, normal));
}

TEST_F(Outlines, MirrorPointsMoveWithTheirMainPointMirrored) {
  // The slots follow the order of these calls, so w[1] and w[2] below are the mirrors 20005 and
  // 10005, and w[4] is 20006.
  PointAdd(5, 10, 10);
  PointAdd(20005, 10, -10);
  PointAdd(10005, -10, 10);
  PointAdd(6, 0, 0);  // unmoved: its mirror stays
  PointAdd(20006, 0, 1);
  Start();
  // The shift (2, 3) turns into (2, -3) for 20005 and (-2, 3) for 10005, giving (12, -13) and
  // (-12, 13). Point 20006 is deliberately not at the exact mirror place of point 6, so any
  // recomputing of it would show.
  Move(5, 2, 3);
  EasyGradeTemporaryPoints temporary;
  ASSERT_EQ(EasyGradeMirrorPointsFollow(temporary), 0);
  const auto& w = EasyGradeStateGet().working;
  ExpectNear({w[1].x, w[1].y}, {12, -13});
  ExpectNear({w[2].x, w[2].y}, {-12, 13});
  ExpectNear({w[4].x, w[4].y}, {0, 1});
}

TEST_F(Outlines, MirroredSegmentsTakeTheOnCurvePointAndOffsetOfTheirMainSegment) {
  // The main curve 1-2 with on-curve point 5, its horizontal mirror
  // 10001-10002 about x = -50 in the same order, and its vertical mirror
  // about y = -50 drawn the other way (20002-20001); the main line 3-4 and
  // its horizontal mirror 10003-10004.
  const int16_t curve = Curve({{0, 0}, {3, 4}, {6, 5}, {10, 4}, {13, 0}});
  Number({0, 0}, 1);
  Number({13, 0}, 2);
  // Mirroring about x = -50 turns x into -100 - x, so 13 becomes -113. The vertical mirror does
  // the same with y, so 4 becomes -104.
  const int16_t mirrorH = Curve({{-100, 0}, {-103, 4}, {-106, 5}, {-110, 4}, {-113, 0}});
  Number({-100, 0}, 10001);
  Number({-113, 0}, 10002);
  const int16_t mirrorV = Curve({{13, -100}, {10, -104}, {6, -105}, {3, -104}, {0, -100}});
  Number({13, -100}, 20002);
  Number({0, -100}, 20001);
  Edge({0, -20}, {10, -20}, 3, 4);
  const int16_t lineH = Edge({-100, -20}, {-110, -20}, 10003, 10004);
  PointAdd(-5, 0.1f, 0.1f);
  EasyGradeState& s = EasyGradeStateGet();
  Start();
  Move(2, 13, 0);
  // Both rules have to run before EasyGradeMirrorPointsFollow, which hands the marks they leave on
  // the main segments to the mirrored ones.
  ASSERT_EQ(Run("ONC(P5, P1, P2)"), 0);
  ASSERT_EQ(Run("ONPL(P3, P4, 2)"), 0);  // places 3 and 4 at y = -18
  // Counted after the rules and before the mirroring, so the difference is just the temporary
  // points, one for each mirrored curve.
  const size_t slots = s.points.size();
  const int16_t aux = s.auxCount;
  EasyGradeTemporaryPoints temporary;
  ASSERT_EQ(EasyGradeMirrorPointsFollow(temporary), 0);

  // The on-curve point lies (0.1, 0.1) from the main segment's first end:
  // mirrored to (-0.1, 0.1) beside 10001, and to (0.1, -0.1) beside 20001,
  // the second end of the reversed segment.
  ASSERT_EQ(s.points.size(), slots + 2);
  EXPECT_EQ(s.auxCount, aux + 2);
  const size_t h = static_cast<size_t>(LinkOf(mirrorH) - 1);
  const size_t v = static_cast<size_t>(LinkOf(mirrorV) - 1);
  // The link mark holds the number of the temporary point as a positive value, while the point
  // itself is stored with the negative one.
  EXPECT_EQ(s.linkMarks[h][kMarkOnCurve], 19001);
  EXPECT_EQ(s.linkMarks[v][kMarkOnCurve], 29001);
  const struct {
    size_t slot;
    int16_t number;
    // The offsets are added to the mirrored first end: -100 - 0.1 = -100.1 beside 10001, and -100
    // - 0.1 = -100.1 in y beside 20001. Stored and working positions must agree.
    PointF at;
  } made[] = {{slots, -19001, {-100.1f, 0.1f}}, {slots + 1, -29001, {0.1f, -100.1f}}};
  for (const auto& m : made) {
    EXPECT_EQ(s.points[m.slot].number, m.number);
    ExpectNear({s.points[m.slot].x, s.points[m.slot].y}, m.at);
    ExpectNear({s.working[m.slot].x, s.working[m.slot].y}, m.at);
  }
  EXPECT_EQ(s.linkMarks[static_cast<size_t>(LinkOf(curve) - 1)][kMarkOnCurve], 5);

  // The mirrored line takes the offset with its width negated: it runs the
  // other way, so the parallel lies on the same side, at y = -18, between
  // its moved ends.
  const size_t l = static_cast<size_t>(LinkOf(lineH) - 1);
  EXPECT_EQ(s.linkMarks[l][kMarkOffset], 1);
  EXPECT_EQ(s.linkWidths[l], -2);
  EasyGradeShape shape;
  int16_t element = 0;
  ASSERT_EQ(EasyGradeLinkElementBuild(kBuildQuery, LinkOf(lineH), shape, element), kBuildDone);
  ExpectNear(shape.points.front(), {-100, -18});
  ExpectNear(shape.points.back(), {-110, -18});

  // The size's copies built, the temporary points are gone again.
  EasyGradeMirrorPointsDrop(temporary);
  EXPECT_EQ(s.points.size(), slots);
  EXPECT_EQ(s.working.size(), slots);
  EXPECT_EQ(s.auxCount, aux);
}

TEST_F(Outlines, RebindingPutsTheLinksOnTheCopiesOfAnotherSize) {
  const int16_t a = Edge({0, 0}, {10, 0}, 1, 2);
  const int16_t lone = Edge({0, 20}, {10, 20}, 3, 4);  // no copy in size 5
  // Writes the master number that ties an element to its copies in other sizes. A base element is
  // entered as its own master.
  auto group = [](int16_t element, int16_t g) {
    ASSERT_EQ(store::ElementInfoIo(1, store::kInfoWrite, element, store::kInfoMaster, &g), 0);
  };
  group(a, a);
  group(lone, lone);
  // This element has the right size but the wrong group and is stored before the real copy, so a
  // search by size alone would pick it.
  const int16_t other = Line(0, 0, 99, 99);  // size 5, another group
  const int16_t copy = Line(1, 1, 12, 2);
  for (const int16_t n : {other, copy}) {
    int16_t size = 5;
    ASSERT_EQ(store::ElementUpdate(store::kUpdateSize, 1, 0, const_cast<int16_t*>(&n), size,
                                   nullptr, nullptr),
              0);
  }
  group(other, 77);
  group(copy, a);
  ASSERT_EQ(EasyGradePointsRebind(5), 0);
  const EasyGradeState& s = EasyGradeStateGet();
  // The link of a now names the copy, and points 1 and 2 have taken the copy's ends. The lone
  // element has no copy in size 5, so its link and its points stay where they were.
  EXPECT_EQ(s.links[0].element, copy);
  ExpectNear({Point(1).x, Point(1).y}, {1, 1});
  ExpectNear({Point(2).x, Point(2).y}, {12, 2});
  EXPECT_EQ(s.links[1].element, lone);
  ExpectNear({Point(3).x, Point(3).y}, {0, 20});
  EXPECT_EQ(EasyGradePointsRebind(5), 1) << "bound to that size already";
}

}  // namespace
}  // namespace easyorder

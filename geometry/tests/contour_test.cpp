// The contour tracer: start search, the left-most turn at every joint, the
// tie-break of near-parallel candidates, seam-allowance preferences, dead
// ends, the second candidate search, start mode 1 and the table's limit.
#include "geometry/outlines/contour.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "geometry/tests/piece_outline_fixture.h"
#include "geometry/values/value_constructors.h"

namespace storetest {
namespace {

class ContourTest : public OutlineStoreTest {
 protected:
  void SetUp() override {
    OutlineStoreTest::SetUp();
    geometry::ContourReset();
  }

  // Gathers the elements by number and walks from far lower left.
  int16_t Trace(const std::vector<int16_t>& elements, int16_t startMode = 0) {
    const int16_t n =
        geometry::ContourSegmentsGather(trace_, geometry::kGatherNumbers, store::ValueEmpty(),
                                        elements.data(), static_cast<int>(elements.size()));
    EXPECT_GT(n, 0);
    return geometry::ContourWalk(trace_, startMode, 0, store::ValueEmpty(), nullptr);
  }

  // The path as signed element numbers.
  std::vector<int16_t> PathElements() const {
    std::vector<int16_t> out;
    for (int16_t code : trace_.path.codes) {
      const int16_t e = trace_.table.segments[std::abs(code) - 1].element;
      out.push_back(code < 0 ? static_cast<int16_t>(-e) : e);
    }
    return out;
  }

  bool PathHolds(int16_t element) const {
    for (int16_t e : PathElements())
      if (std::abs(e) == element) return true;
    return false;
  }

  static std::vector<int16_t> Neg(std::initializer_list<int16_t> v) {
    std::vector<int16_t> out;
    for (int16_t e : v) out.push_back(static_cast<int16_t>(-e));
    return out;
  }

  geometry::ContourTrace trace_;
};

TEST_F(ContourTest, RectangleFromLowerLeftCornerTurningLeftMost) {
  const auto r = Rectangle(0, 0, 10, 6);
  store::ValueHandle start;
  ASSERT_EQ(geometry::ContourSegmentsGather(trace_, geometry::kGatherNumbers, store::ValueEmpty(),
                                            r.data(), 4),
            4);
  ASSERT_EQ(geometry::ContourWalk(trace_, 0, 0, store::ValueEmpty(), &start), 0);
  geometry::PointF s{};
  ASSERT_TRUE(geometry::ValuePointGet(start, s));
  EXPECT_NEAR(s.x, 0, 1e-5);
  EXPECT_NEAR(s.y, 0, 1e-5);
  // Up the left side first (straight on from the upward start direction),
  // then clockwise; every side is walked against its drawing direction.
  EXPECT_EQ(PathElements(), Neg({r[3], r[2], r[1], r[0]}));
}

TEST_F(ContourTest, DiagonalIsLeftOverAndListGatheringAgrees) {
  const auto r = Rectangle(0, 0, 10, 6);
  const int16_t diagonal = Line(0, 0, 10, 6);
  auto all = r;
  all.push_back(diagonal);
  ASSERT_EQ(Trace(all), 0);
  EXPECT_EQ(PathElements(), Neg({r[3], r[2], r[1], r[0]}));
  EXPECT_FALSE(trace_.table.segments[4].used);
  // The same elements handed over as references.
  store::ValueHandle list = store::ValueEmpty();
  for (int16_t e : all)
    list = store::ValueListAppend(list, geometry::ElementRefValueMake(1, 1, e, 0, 0));
  ASSERT_EQ(geometry::ContourSegmentsGather(trace_, geometry::kGatherList, list, nullptr, 0), 5);
  ASSERT_EQ(geometry::ContourWalk(trace_, 0, 0, store::ValueEmpty(), nullptr), 0);
  EXPECT_EQ(PathElements(), Neg({r[3], r[2], r[1], r[0]}));
}

TEST_F(ContourTest, TieBreakLooksOneJointAhead) {
  // From the top-left corner of a square the top side and the first part
  // of a route over (5, 10.3) leave within a few degrees of each other.
  const auto r = Rectangle(0, 0, 10, 10);
  const int16_t route1 = Line(0, 10, 5, 10.3f), route2 = Line(5, 10.3f, 10, 10);
  const std::vector<int16_t> all{r[0], r[1], r[2], r[3], route1, route2};
  ASSERT_EQ(geometry::ContourSegmentsGather(trace_, geometry::kGatherNumbers, store::ValueEmpty(),
                                            all.data(), 6),
            6);
  geometry::PointF start;
  ASSERT_EQ(geometry::ContourStartFind(trace_, 0, store::ValueEmpty(), start), 0);
  const geometry::PointF corner{0, 10};
  // Both continuations bend less than 10 degrees to the left (the route's
  // second part and the square's right side): the longer segment wins.
  EXPECT_EQ(geometry::ContourTieBreak(trace_, 4, 2, corner), 2);
  EXPECT_EQ(geometry::ContourTieBreak(trace_, 2, 4, corner), 1);
  // Both continuations turn left by more than 10 degrees: the shorter wins.
  geometry::ContourReset();
  const int16_t a = Line(20, 0, 30, 0), b = Line(20, 0, 25, 0.3f);
  const int16_t aUp = Line(30, 0, 30, 10), bUp = Line(25, 0.3f, 25, 10);
  const std::vector<int16_t> fan{a, b, aUp, bUp};
  ASSERT_EQ(geometry::ContourSegmentsGather(trace_, geometry::kGatherNumbers, store::ValueEmpty(),
                                            fan.data(), 4),
            4);
  ASSERT_EQ(geometry::ContourStartFind(trace_, 1, store::ValueEmpty(), start), 0);
  EXPECT_EQ(geometry::ContourTieBreak(trace_, 0, 1, geometry::PointF{20, 0}), 2);
  EXPECT_EQ(geometry::ContourTieBreak(trace_, 1, 0, geometry::PointF{20, 0}), 1);
}

TEST_F(ContourTest, SeamAllowanceLineWinsUnlessTwentyDegreesBehind) {
  // A triangle on (0, 0): an ordinary side straight up, a seam-allowance
  // side at an angle, closed by a third side. The walk starts upwards.
  struct Case {
    float angle;    // of the seam-allowance side, degrees
    bool seamWins;  // the ordinary side turns less than 20 degrees further left
  } cases[] = {{75.0f, true}, {60.0f, false}};
  for (const Case& c : cases) {
    geometry::ContourReset();
    const float px = 10 * std::cos(c.angle / 57.29578f), py = 10 * std::sin(c.angle / 57.29578f);
    const int16_t up = Line(0, 0, 0, 10), seam = Line(0, 0, px, py, 21),
                  closing = Line(0, 10, px, py);
    ASSERT_EQ(Trace({up, seam, closing}), 0) << c.angle;
    ASSERT_FALSE(PathElements().empty());
    EXPECT_EQ(std::abs(PathElements()[0]), c.seamWins ? seam : up) << c.angle;
  }
}

TEST_F(ContourTest, DeadEndIsConsumedAndWalkGoesOn) {
  const auto r = Rectangle(0, 0, 10, 6);
  const int16_t spur = Line(10, 6, 15, 9);  // turns further left than the right side, leads nowhere
  ASSERT_EQ(Trace({r[0], r[1], r[2], r[3], spur}), 0);
  EXPECT_EQ(PathElements(), Neg({r[3], r[2], r[1], r[0]}));
  EXPECT_TRUE(trace_.table.segments[4].used);
}

TEST_F(ContourTest, GapWithinJoinToleranceFoundBySecondSearch) {
  // The top side stops 0.1 short of the top-left corner: farther than the
  // first search reaches, within the join tolerance.
  const int16_t a = Line(0, 0, 10, 0), b = Line(10, 0, 10, 6), c = Line(10, 6, 0.1f, 6),
                d = Line(0, 6, 0, 0);
  ASSERT_EQ(Trace({a, b, c, d}), 0);
  EXPECT_EQ(PathElements().size(), 4u);
}

TEST_F(ContourTest, FailuresKeepThePathWalkedSoFar) {
  // An open U: the walk runs out of candidates at the far end.
  const int16_t a = Line(0, 6, 0, 0), b = Line(0, 0, 10, 0), c = Line(10, 0, 10, 6);
  ASSERT_EQ(Trace({a, b, c}), 1);
  EXPECT_FALSE(trace_.path.codes.empty());
  // Nothing usable: a point and a line too short to count.
  store::ElementScratchBuffers sc;
  sc.rec[0] = 1;
  sc.rec[1] = 1;
  int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
  int16_t point = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindPoint, attrs, sc.rec, sc.aux, &point), 0);
  const int16_t tiny = Line(0, 0, 0.01f, 0);
  const int16_t none[2] = {point, tiny};
  EXPECT_EQ(geometry::ContourSegmentsGather(trace_, geometry::kGatherNumbers, store::ValueEmpty(),
                                            none, 2),
            0);
  EXPECT_EQ(geometry::ContourWalk(trace_, 0, 0, store::ValueEmpty(), nullptr), 1);
  EXPECT_TRUE(trace_.path.codes.empty());
  EXPECT_EQ(geometry::ContourSegmentsGather(trace_, geometry::kGatherNumbers, store::ValueEmpty(),
                                            nullptr, 3),
            1);
}

TEST_F(ContourTest, StartModeOneTakesAnIsolatedClosedCurve) {
  store::ElementScratchBuffers sc;
  const float pts[] = {0, 0, 10, 0, 10, 10, 0, 0, 0, 0};  // closed, then the trim pair
  std::copy(pts, pts + 10, sc.rec);
  sc.aux[0] = 4;
  int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
  int16_t curve = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindCurve, attrs, sc.rec, sc.aux, &curve), 0);
  EXPECT_EQ(Trace({curve}, 1), 1);
  ASSERT_EQ(trace_.path.codes.size(), 1u);
  EXPECT_EQ(std::abs(PathElements()[0]), curve);
}

TEST_F(ContourTest, TableHoldsAtMostTwoThousandSegments) {
  std::vector<int16_t> many;
  for (int k = 0; k < geometry::kContourMaxSegments + 3; ++k)
    many.push_back(Line(static_cast<float>(k), 0, static_cast<float>(k), 1));
  EXPECT_EQ(geometry::ContourSegmentsGather(trace_, geometry::kGatherNumbers, store::ValueEmpty(),
                                            many.data(), static_cast<int>(many.size())),
            geometry::kContourMaxSegments);
  EXPECT_EQ(trace_.table.dropped, 3);
}

}  // namespace
}  // namespace storetest

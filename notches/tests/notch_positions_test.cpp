// Notch positions along a chain and the stroke geometry: the runs of five
// spacings, marks at their lengths from either end with end A on the
// clicked side, axis-parallel strokes of subtypes 2 and 3, and the chain
// crossings of lines.
#include "notches/notch_positions.h"

#include <gtest/gtest.h>

#include "notches/notch_create.h"
#include "notches/tests/notch_fixture.h"

namespace notchtest {
namespace {

struct RunsCase {
  float spacings[5];
  std::vector<float> forward;
  std::vector<float> backward;
};

TEST(NotchRuns, FiveSpacingsShareForwardAndBackwardMarks) {
  const RunsCase cases[] = {
      {{5, 3, 0, 2, 4}, {5, 8}, {4, 6}}, {{5, 3, 2, 1, 1}, {5, 8, 10, 11, 12}, {}},
      {{0, 0, 0, 0, 4}, {}, {4}},        {{0.001f, 0, 0, 0, 0}, {0}, {}},
      {{0.0011f, 0, 0, 0, 0}, {0}, {}},  {{0.0012f, 0, 0, 0, 0}, {0.0012f}, {}},
      {{0.0009f, 2, 0, 0, 0}, {}, {}},   {{0, 3, 2, 1, 4}, {}, {4, 5, 7, 10}},
  };
  for (const RunsCase& c : cases) {
    const notches::NotchRuns runs = notches::NotchRunsOf(c.spacings);
    SCOPED_TRACE(::testing::Message()
                 << c.spacings[0] << " " << c.spacings[1] << " " << c.spacings[2] << " "
                 << c.spacings[3] << " " << c.spacings[4]);
    ASSERT_EQ(runs.forward.size(), c.forward.size());
    ASSERT_EQ(runs.backward.size(), c.backward.size());
    for (size_t i = 0; i < c.forward.size(); ++i) EXPECT_FLOAT_EQ(runs.forward[i], c.forward[i]);
    for (size_t i = 0; i < c.backward.size(); ++i) EXPECT_FLOAT_EQ(runs.backward[i], c.backward[i]);
  }
}

class NotchPositionsTest : public NotchTest {};

// A bent seam of three lines (lengths 10, 8, 10), clicked below its first
// line, i.e. on its right (nearer the chain's start than any other end).
TEST_F(NotchPositionsTest, MarksLieAtTheirLengthsFromEitherEndWithEndAOnTheClickedSide) {
  const std::vector<PointF> corners{{0, 0}, {10, 0}, {10, 8}, {4, 16}};
  const Seam seam = MakeSeam(corners, {1});
  notches::NotchDefBlock b;
  b.subtype = 1;
  b.markCode = 7;
  const float strokes[2] = {0.3f, 0.6f};
  const float spacings[5] = {5, 3, 0, 2, 4};
  ASSERT_EQ(
      notches::NotchPositionsCompute(b, 1, 2, Chain(seam, 1), {}, geometry::PointValueMake(3, -2),
                                     2, 1, strokes, spacings, nullptr, 1),
      0);
  ASSERT_EQ(b.chainCount, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(b.chain[i], seam.lines.at(1)[static_cast<size_t>(i)]);
    EXPECT_EQ(b.direction[i], 1);
  }
  ASSERT_EQ(b.forwardCount, 2);
  ASSERT_EQ(b.backwardCount, 2);
  EXPECT_FLOAT_EQ(b.forwardSpacing[0], 5);
  EXPECT_FLOAT_EQ(b.forwardSpacing[1], 3);
  EXPECT_FLOAT_EQ(b.backwardSpacing[0], 4);
  EXPECT_FLOAT_EQ(b.backwardSpacing[1], 2);
  const double total = PolyLength(corners);
  const struct {
    int16_t mark;
    double length;
  } expected[] = {
      {b.forward[0], 5}, {b.forward[1], 8}, {b.backward[0], total - 4}, {b.backward[1], total - 6}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.length);
    const notches::NotchMarkBody m = Body(e.mark);
    const PointF s = At(corners, e.length);
    EXPECT_NEAR(m.seam.x, s.x, 1e-4);
    EXPECT_NEAR(m.seam.y, s.y, 1e-4);
    EXPECT_NEAR(geometry::PointDistanceF(m.endA, m.seam), 0.6, 1e-4);
    EXPECT_NEAR(geometry::PointDistanceF(m.endB, m.seam), 0.3, 1e-4);
    EXPECT_EQ(m.markCode, 7);
    EXPECT_EQ(m.headSize, 2);
    EXPECT_EQ(m.headShape, 1);
    EXPECT_EQ(m.block, 1);
    EXPECT_FLOAT_EQ(m.ease, 0);
    // End A on the clicked side of the seam: the chain runs left to right
    // over the first line, then up, then up-left; the click lies on its
    // right everywhere.
    const PointF t = At(corners, e.length + 0.01);
    const double cross = (t.x - s.x) * (m.endA.y - s.y) - (t.y - s.y) * (m.endA.x - s.x);
    EXPECT_LT(cross, 0);
    // Square to the seam.
    const double dot = (t.x - s.x) * (m.endA.x - m.endB.x) + (t.y - s.y) * (m.endA.y - m.endB.y);
    EXPECT_NEAR(dot, 0, 1e-4);
  }
}

TEST_F(NotchPositionsTest, SubtypesTwoAndThreeTurnTheHalvesOntoTheAxes) {
  const Seam seam = MakeSeam({{0, 0}, {10, 6}}, {1});
  for (int16_t subtype : {2, 3}) {
    SCOPED_TRACE(subtype);
    notches::NotchDefBlock b;
    b.subtype = subtype;
    const float strokes[2] = {0.4f, 0.5f};
    const float spacings[5] = {4, 0, 0, 0, 0};
    ASSERT_EQ(
        notches::NotchPositionsCompute(b, 1, 2, Chain(seam, 1), {}, geometry::PointValueMake(8, 0),
                                       1, 0, strokes, spacings, nullptr, 1),
        0);
    ASSERT_EQ(b.forwardCount, 1);
    const notches::NotchMarkBody m = Body(b.forward[0]);
    if (subtype == 2) {
      EXPECT_NEAR(m.endA.y, m.seam.y, 1e-5);
      EXPECT_NEAR(m.endB.y, m.seam.y, 1e-5);
    } else {
      EXPECT_NEAR(m.endA.x, m.seam.x, 1e-5);
      EXPECT_NEAR(m.endB.x, m.seam.x, 1e-5);
    }
    EXPECT_NEAR(geometry::PointDistanceF(m.endA, m.seam), 0.5, 1e-5);
    EXPECT_NEAR(geometry::PointDistanceF(m.endB, m.seam), 0.4, 1e-5);
  }
}

TEST_F(NotchPositionsTest, RewritingAddsTheEaseOfEachMarkAndThoseBefore) {
  const std::vector<PointF> corners{{0, 0}, {30, 0}};
  const Seam seam = MakeSeam(corners, {1});
  notches::NotchDefBlock b;
  b.subtype = 1;
  const float strokes[2] = {0.3f, 0.3f};
  const float spacings[5] = {5, 3, 0, 0, 4};
  ASSERT_EQ(
      notches::NotchPositionsCompute(b, 1, 2, Chain(seam, 1), {}, geometry::PointValueMake(5, -3),
                                     1, 0, strokes, spacings, nullptr, 1),
      0);
  const std::vector<int16_t> marks{b.forward[0], b.forward[1], b.backward[0]};
  const float ease[5] = {0.5f, 0.25f, 0, 0, -1};
  ASSERT_EQ(notches::NotchPositionsCompute(b, 0, 2, Chain(seam, 1), marks,
                                           geometry::PointValueMake(5, -3), 1, 0, strokes, spacings,
                                           ease, 1),
            0);
  EXPECT_NEAR(Body(marks[0]).seam.x, 5.5, 1e-5);
  EXPECT_NEAR(Body(marks[1]).seam.x, 8.75, 1e-5);
  EXPECT_NEAR(Body(marks[2]).seam.x, 30 - 3, 1e-5);
  EXPECT_FLOAT_EQ(Body(marks[1]).ease, 0.25f);
  EXPECT_FLOAT_EQ(Body(marks[2]).ease, -1);
}

TEST_F(NotchPositionsTest, LinesCrossingTheChainGiveTheirLengthsAlongIt) {
  const Seam seam = MakeSeam({{0, 0}, {8, 0}, {20, 0}}, {1});
  const int16_t l1 = Line({10, -2}, {10, 2});
  const int16_t l2 = Line({4, -2}, {4, 2});
  const store::ValueHandle lines =
      store::ValueListCombine(geometry::ElementRefValueMake(1, 0, l1, 10, 1),
                              geometry::ElementRefValueMake(1, 0, l2, 4, 1));
  float lengths[5] = {};
  int16_t count = 0, pairs[5][2] = {};
  ASSERT_EQ(notches::NotchChainCrossings(1, Chain(seam, 1), lines, lengths, count, pairs), 0);
  ASSERT_EQ(count, 2);
  EXPECT_NEAR(lengths[0], 10, 1e-4);
  EXPECT_NEAR(lengths[1], 4, 1e-4);
  EXPECT_EQ(pairs[0][0], l1);
  EXPECT_EQ(pairs[1][0], l2);
}

// Match marks: the lines crossing the seam at 10 and 4 (picked in that
// order) give spacings 4 and 6 along the other chain, the first moved on by
// 1, so marks at 5 and 11 from its start with the form's strokes; a list
// that crosses nothing places no mark.
TEST_F(NotchPositionsTest, MatchMarksLieAlongTheOtherChainAtTheSeamsCrossings) {
  const Seam seam = MakeSeam({{0, 0}, {8, 0}, {20, 0}}, {1});
  const std::vector<PointF> other{{0, 10}, {30, 10}};
  const Seam chain = MakeSeam(other, {1});
  const int16_t l1 = Line({10, -2}, {10, 2});
  const int16_t l2 = Line({4, -2}, {4, 2});
  const store::ValueHandle lines =
      store::ValueListCombine(geometry::ElementRefValueMake(1, 0, l1, 10, 1),
                              geometry::ElementRefValueMake(1, 0, l2, 4, 1));
  notches::NotchFormValues form;
  notches::NotchSeamFormRead(form);
  form.floats[8] = 0.3f;
  form.floats[9] = 0.6f;
  notches::NotchSeamFormWrite(form);
  ASSERT_EQ(notches::NotchMatchMarksPlace(Chain(seam, 1), lines, Chain(chain, 1), 1,
                                          geometry::PointValueMake(3, 12)),
            0);
  // Two marks, both counted from the chain's start, made in that order.
  const std::vector<int16_t> made = OfKind(notches::kNotchMarkKind);
  ASSERT_EQ(made.size(), 2u);
  const float at[2] = {5, 11};
  for (int i = 0; i < 2; ++i) {
    const notches::NotchMarkBody m = Body(made[static_cast<size_t>(i)]);
    EXPECT_NEAR(m.seam.x, at[i], 1e-4) << i;
    EXPECT_NEAR(m.seam.y, 10, 1e-4) << i;
    // End A, at the second stroke length, on the clicked side (above).
    EXPECT_NEAR(m.endA.y, 10.6, 1e-4) << i;
    EXPECT_NEAR(m.endB.y, 9.7, 1e-4) << i;
  }
  const size_t marks = OfKind(20).size();
  const int16_t away = Line({40, -2}, {40, 2});
  EXPECT_EQ(notches::NotchMatchMarksPlace(Chain(seam, 1),
                                          geometry::ElementRefValueMake(1, 0, away, 40, 1),
                                          Chain(chain, 1), 1, geometry::PointValueMake(3, 12)),
            1);
  EXPECT_EQ(OfKind(20).size(), marks);
}

// The crossing on a chain read once asks for the element's value only
// where its geometry gives no crossing point, and answers as the value form;
// on an oriented read, whose line items are made only when asked for, too.
TEST_F(NotchPositionsTest, ChainCrossingMakesTheElementValueOnlyWhereItIsNeeded) {
  const Seam seam = MakeSeam({{0, 0}, {8, 0}, {20, 0}}, {1});
  geometry::ChainRead plain, oriented;
  geometry::ChainReadGet(Chain(seam, 1), plain);
  const std::vector<int16_t>& lines = seam.lines.at(1);
  const std::vector<geometry::ChainPick> picks{{lines[0], 0.8f, 0}, {lines[1], 9.2f, 0}};
  ASSERT_EQ(geometry::ChainOrientRead(picks, oriented), 0);
  struct Case {
    PointF a, b;
    bool found;
    PointF at;
    bool asked;
  };
  const Case cases[] = {
      {{10, -2}, {10, 2}, true, {10, 0}, false},  // crosses the second line
      {{8, -2}, {8, 2}, true, {8, 0}, false},     // crosses where the lines meet
      {{20, 0}, {25, 0}, true, {20, 0}, true},    // runs on from the chain's end
      {{-5, 0}, {0, 0}, true, {0, 0}, true},      // runs up to the chain's start
      {{0, 1}, {5, 1}, false, {0, 0}, true},      // beside the chain, touching nothing
  };
  for (const auto* read : {&plain, &oriented}) {
    const geometry::ChainRead& chain = *read;
    std::vector<store::ValueHandle> items;
    for (int k = 0; k < chain.Count(); ++k) items.push_back(geometry::ChainReadItem(chain, k));
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << (read == &plain ? "plain " : "oriented ") << c.a.x << ","
                                        << c.a.y << " " << c.b.x << "," << c.b.y);
      const int16_t line = Line(c.a, c.b);
      const PointF mid{(c.a.x + c.b.x) / 2, (c.a.y + c.b.y) / 2};
      const store::ValueHandle ref = geometry::ElementRefValueMake(1, 0, line, mid.x, mid.y);
      int asked = 0;
      PointF p{};
      const bool found = notches::ChainNearestCrossingPoint(
          chain,
          [&] {
            ++asked;
            return ref;
          },
          geometry::ValueGeomGet(ref), mid, p);
      EXPECT_EQ(found, c.found);
      EXPECT_EQ(asked > 0, c.asked);
      const store::ValueHandle byValue = notches::ChainNearestCrossing(
          items, chain.geoms, ref, geometry::PointValueMake(mid.x, mid.y));
      EXPECT_EQ(!store::ValueIsEmpty(byValue), found);
      PointF q{};
      if (found && geometry::ValuePointGet(byValue, q)) {
        EXPECT_NEAR(p.x, c.at.x, 1e-4);
        EXPECT_NEAR(p.y, c.at.y, 1e-4);
        EXPECT_EQ(p.x, q.x);
        EXPECT_EQ(p.y, q.y);
      }
    }
  }
}

}  // namespace
}  // namespace notchtest

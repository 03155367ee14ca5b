// Curve expansion, trimming, measuring, intersection, re-laying of trimmed
// curves, Bezier halving and point-array reversal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "geometry/curves/curve.h"
#include "geometry/curves/curve_internal.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "test_points.h"
#include "platform/ui/script.h"
#include "platform/ui/test_support.h"
#include "store/environment/environment_settings.h"

namespace geometry {
namespace {

// A straight curve of n through-points from (0, 0) along x, spacing step.
std::vector<PointF> Straight(int n, float step, PointF trim = {0, 0}) {
  std::vector<PointF> pts;
  for (int i = 0; i < n; ++i) pts.push_back({i * step, 0});
  return Curve(pts, trim);
}

class Curves : public ::testing::Test {
 protected:
  void SetUp() override {
    CurveReset();
    store::EnvironmentSettingsReset();
  }
  void TearDown() override { store::EnvironmentSettingsReset(); }

  std::vector<PointF> Expand(const std::vector<PointF>& curve, int level) {
    CurveSmoothLevelSet(int16_t(level));
    std::vector<PointF> out(kCurveExpandCapacity);
    int count = -1;
    EXPECT_EQ(CurveExpand(curve.data(), int(curve.size()) - 1, out.data(), int(out.size()), count),
              0);
    out.resize(count);
    return out;
  }
};

TEST_F(Curves, WorkedExamplesAtLevelOne) {
  struct Case {
    std::vector<PointF> through;
    std::vector<PointF> expanded;
  };
  const Case cases[] = {
      // The inner chord gets the average of two estimates, the end chords one each.
      {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}},
       {{1, 0}, {0.50f, 0.86f}, {0, 1}, {-0.68f, 0.68f}, {-1, 0}, {-0.86f, -0.50f}, {0, -1}}},
      {{{0, 0}, {10, 0}, {20, 5}}, {{0, 0}, {5.15f, -0.62f}, {10, 0}, {15.15f, 1.88f}, {20, 5}}},
  };
  for (const Case& c : cases) {
    const std::vector<PointF> got = Expand(Curve(c.through), 1);
    ASSERT_EQ(got.size(), c.expanded.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      ExpectPoint(got[i], c.expanded[i].x, c.expanded[i].y, 0.006);
    }
  }
}

TEST_F(Curves, CountsByLevelAndMerging) {
  struct Case {
    std::vector<PointF> through;
    int level;
    size_t count;
  };
  const Case cases[] = {
      {{{0, 0}, {3, 4}}, 0, 2},
      {{{0, 0}, {3, 4}}, 3, 2},  // two points at every level
      {{{0, 0}, {5, 2}, {10, 0}}, 3, 17},
      {{{0, 0}, {5, 2}, {10, 0}}, 9, 17},  // above 3 counts as 3
      {{{0, 0}, {5, 2}, {10, 0}}, -2, 3},  // below 0 counts as 0
      {{{0, 0}, {5, 2}, {10, 0}}, 2, 9},
      {{{0, 0}, {0.005f, 0}, {10, 0}}, 3, 2},      // second point merged
      {{{0, 0}, {0.005f, 0}, {0.009f, 0}}, 3, 1},  // each within 0.01 of the one before
      {{{0, 0}, {0.008f, 0}, {0.012f, 0}}, 3, 1},  // compared with the previous input point
      {{}, 3, 0},
  };
  for (const Case& c : cases) {
    const std::vector<PointF> got = Expand(Curve(c.through), c.level);
    EXPECT_EQ(got.size(), c.count) << c.through.size() << " points at level " << c.level;
  }
  const std::vector<PointF> three = Expand(Curve({{0, 0}, {5, 2}, {10, 0}}), 3);
  ExpectPoint(three[0], 0, 0, 0);
  ExpectPoint(three[8], 5, 2, 0);
  ExpectPoint(three[16], 10, 0, 0);
}

TEST_F(Curves, StraightEvenRunsStayStraightAndEven) {
  const std::vector<PointF> got = Expand(Straight(4, 3), 3);
  ASSERT_EQ(got.size(), 25u);
  for (size_t i = 0; i < got.size(); ++i) ExpectPoint(got[i], 0.375 * i, 0, 1e-5);
}

TEST_F(Curves, SlotAfterTheExpansionIsCleared) {
  std::vector<PointF> out(kCurveExpandCapacity, PointF{7, 7});
  const std::vector<PointF> c = Curve({{0, 0}, {5, 2}, {10, 0}});
  CurveSmoothLevelSet(3);
  int count = 0;
  CurveExpand(c.data(), 3, out.data(), int(out.size()), count);
  ASSERT_EQ(count, 17);
  ExpectPoint(out[17], 0, 0, 0);
  ExpectPoint(out[18], 7, 7, 0);
}

// The levels run four lanes at a time where the processor has them and two
// otherwise; the points must be the same to the bit either way, and neither
// may write past the expansion. Wandering curves of every length class, with
// points that merge, points just either side of the merge distance, repeated
// points, a trim, every level and a buffer too small for the level.
TEST_F(Curves, FourLanesAndTwoLanesGiveTheSamePoints) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> step(0.5, 5.0), turn(-1.5, 1.5);
  struct Case {
    int points, level, capacity;
    PointF trim;
  };
  const Case cases[] = {{3, 3, kCurveExpandCapacity, {}},
                        {4, 1, kCurveExpandCapacity, {}},
                        {5, 2, kCurveExpandCapacity, {}},
                        {15, 3, kCurveExpandCapacity, {}},
                        {16, 3, 128, {}},
                        {16, 3, 60, {}},
                        {40, 3, kCurveExpandCapacity, {0.5f, -0.3f}},
                        {255, 3, kCurveExpandCapacity, {}},
                        {255, 0, kCurveExpandCapacity, {}}};
  for (const Case& c : cases) {
    for (int round = 0; round < 20; ++round) {
      std::vector<PointF> pts;
      double x = 0, y = 0, a = 0;
      for (int i = 0; i < c.points; ++i) {
        pts.push_back({float(x), float(y)});
        // Every fifth step repeats the point, every seventh lies near the
        // merge distance of 0.01.
        const double s = i % 5 == 4   ? 0.0
                         : i % 7 == 6 ? 0.01 * (1 + (round - 10) * 1e-7)
                                      : step(rng);
        x += s * std::cos(a), y += s * std::sin(a), a += turn(rng);
      }
      pts.push_back(c.trim);
      CurveSmoothLevelSet(int16_t(c.level));
      std::vector<PointF> got[2];
      int counts[2] = {0, 0};
      for (int wide = 0; wide < 2; ++wide) {
        detail::WideLevelsUse(wide == 1);
        got[wide].assign(size_t(c.capacity) + 4, PointF{9, 9});
        ASSERT_EQ(CurveExpand(pts.data(), c.points, got[wide].data(), c.capacity, counts[wide]), 0);
        for (int i = c.capacity; i < c.capacity + 4; ++i) ExpectPoint(got[wide][i], 9, 9, 0);
      }
      ASSERT_EQ(counts[0], counts[1]) << c.points << " points, level " << c.level;
      for (size_t i = 0; i < got[0].size(); ++i) {
        ASSERT_EQ(std::memcmp(&got[0][i], &got[1][i], sizeof(PointF)), 0)
            << c.points << " points, level " << c.level << ", point " << i;
      }
    }
  }
  detail::WideLevelsUse(true);
}

TEST_F(Curves, LongListsFitTheBuffers) {
  // Up to 255 through-points at level 3 fill 2,033 points of the buffer.
  std::vector<PointF> wave;
  for (int i = 0; i < 255; ++i) wave.push_back({float(i), float(std::sin(i * 0.3))});
  const std::vector<PointF> full = Expand(Curve(wave), 3);
  ASSERT_EQ(full.size(), 2033u);
  ExpectPoint(full[2032], 254, std::sin(254 * 0.3), 1e-6);
  const std::vector<PointF> waveCurve = Curve(wave);
  float total = 0;
  CurveMeasure(kMeasureTotal, waveCurve.data(), 255, {}, &total, 1, nullptr);
  EXPECT_GT(total, 254.0f);
  PointF crossings[kCurveIntersectMax];
  int crossingCount = 0;
  CurveIntersect(waveCurve.data(), 255, kGeomCurve, waveCurve.data(), 254, crossings,
                 crossingCount);
  EXPECT_GE(crossingCount, 1);  // the same wave shifted by one point meets it

  // Within the old limits the output is the same as a short buffer gives.
  std::vector<PointF> sixteen(wave.begin(), wave.begin() + 16);
  const std::vector<PointF> c16 = Curve(sixteen);
  CurveSmoothLevelSet(3);
  std::vector<PointF> small(128);
  int count = 0;
  ASSERT_EQ(CurveExpand(c16.data(), 16, small.data(), 128, count), 0);
  ASSERT_EQ(count, 121);
  const std::vector<PointF> big = Expand(c16, 3);
  for (int i = 0; i < count; ++i) EXPECT_EQ(small[i].x, big[i].x);

  // Too long for the level: expanded more coarsely, never past the buffer.
  std::vector<PointF> guarded(40, PointF{5, 5});
  ASSERT_EQ(CurveExpand(c16.data(), 16, guarded.data(), 20, count), 0);
  EXPECT_EQ(count, 16);  // level 0 is all that fits 20 slots
  ExpectPoint(guarded[20], 5, 5, 0);
  std::vector<PointF> tooSmall(20, PointF{5, 5});
  EXPECT_EQ(CurveExpand(c16.data(), 16, tooSmall.data(), 10, count), 1);
  EXPECT_EQ(count, 0);
  ExpectPoint(tooSmall[1], 5, 5, 0);

  std::vector<PointF> longer;
  for (int i = 0; i < 300; ++i) longer.push_back({float(i), float(i % 3)});
  EXPECT_EQ(Expand(Curve(longer), 3).size(), 4u * 299 + 1);  // level 2
}

TEST_F(Curves, TrimmingAndExtension) {
  struct Case {
    PointF trim;
    std::vector<PointF> expect;
  };
  const Case cases[] = {
      {{0.0005f, 0.0008f}, {{0, 0}, {5, 0}, {10, 0}}},  // counts as untrimmed
      {{-2, 0}, {{-2, 0}, {0, 0}}},                     // from 2 before the first point to it
      {{2, 7}, {{2, 0}, {5, 0}, {7, 0}}},
      {{6, 13}, {{6, 0}, {13, 0}}},  // end beyond the length extends
      {{-1, 11}, {{-1, 0}, {5, 0}, {11, 0}}},
  };
  for (const Case& c : cases) {
    const std::vector<PointF> got = Expand(Straight(3, 5, c.trim), 0);
    ASSERT_EQ(got.size(), c.expect.size()) << c.trim.x << "," << c.trim.y;
    for (size_t i = 0; i < got.size(); ++i) ExpectPoint(got[i], c.expect[i].x, c.expect[i].y);
  }
  // A curve whose points all merge is one point, and trimmed it is none.
  EXPECT_EQ(Expand(Curve({{1, 1}, {1.001f, 1}, {1.002f, 1}}, {0.5f, 1}), 3).size(), 0u);
}

TEST_F(Curves, ExtensionFollowsTheLastSegmentsDirection) {
  const std::vector<PointF> got = Expand(Curve({{0, 0}, {3, 4}}, {0, 10}), 3);
  ASSERT_EQ(got.size(), 2u);
  ExpectPoint(got[1], 6, 8);
}

TEST_F(Curves, MeasureTotalAndPointsAt) {
  const std::vector<PointF> c = Straight(3, 10);
  float total = 0;
  CurveMeasure(kMeasureTotal, c.data(), 3, {}, &total, 1, nullptr);
  EXPECT_NEAR(total, 20, 1e-5);

  float lengths[] = {0, 5, -3, 120, 620, 15};
  PointF pts[6];
  for (PointF& p : pts) p = PointF{-99, -99};
  CurveMeasure(kMeasurePointsAt, c.data(), 3, {0, 0}, lengths, 6, pts);
  ExpectPoint(pts[0], 0, 0);
  ExpectPoint(pts[1], 5, 0);
  ExpectPoint(pts[2], -3, 0);     // before the start on the first segment
  ExpectPoint(pts[3], 120, 0);    // 100 beyond the end on the extended last segment
  ExpectPoint(pts[4], -99, -99);  // 600 beyond is not answered
  ExpectPoint(pts[5], 15, 0);

  // With r nearer the last point, lengths run from there.
  float fromEnd[] = {0, 4};
  CurveMeasure(kMeasurePointsAt, c.data(), 3, {25, 0}, fromEnd, 2, pts);
  ExpectPoint(pts[0], 20, 0);
  ExpectPoint(pts[1], 16, 0);
}

TEST_F(Curves, MeasureLengthsOfPoints) {
  const std::vector<PointF> c = Straight(3, 10);
  PointF pts[] = {{4, 0}, {20, 0}, {7, 3}, {4, 0.0015f}};
  float lengths[] = {-1, -1, -1, -1};
  CurveMeasure(kMeasureLengthsOf, c.data(), 3, {}, lengths, 4, pts);
  EXPECT_NEAR(lengths[0], 4, 1e-5);
  EXPECT_NEAR(lengths[1], 20, 1e-5);
  EXPECT_EQ(lengths[2], -1.0f);  // off the curve: untouched
  EXPECT_NEAR(lengths[3], 4, 1e-4);
  CurveMeasure(kMeasureLengthsOfFromR, c.data(), 3, {30, 0}, lengths, 2, pts);
  EXPECT_NEAR(lengths[0], 16, 1e-5);
  EXPECT_NEAR(lengths[1], 0, 1e-5);
}

TEST_F(Curves, ToleranceFollowsTheDrawingUnit) {
  // In millimetres through-points merge within 0.1.
  store::Environment().unitSystem = 2;
  store::EnvironmentDerivedUpdate();
  ASSERT_EQ(store::UnitScale(), 10.0f);
  EXPECT_EQ(Expand(Curve({{0, 0}, {0.05f, 0}, {10, 0}}), 3).size(), 2u);
  store::EnvironmentSettingsReset();
  EXPECT_EQ(Expand(Curve({{0, 0}, {0.05f, 0}, {10, 0}}), 3).size(), 17u);
}

TEST_F(Curves, IntersectWithLine) {
  const std::vector<PointF> c = Curve({{0, 0}, {5, 3}, {10, 0}});
  CurveSmoothLevelSet(3);
  LineRec l;
  PointF line[3];
  LineRecMake({-5, 1}, {15, 1}, l);
  LineRecToGeom(l, line);
  PointF out[kCurveIntersectMax];
  int count = 0;
  CurveIntersect(c.data(), 3, kGeomLine, line, 0, out, count);
  ASSERT_EQ(count, 2);
  EXPECT_LT(out[0].x, out[1].x);  // in the order of the walk
  EXPECT_NEAR(out[0].y, 1, 1e-4);

  // A line that misses the through-point span but meets the extension.
  LineRecMake({-100, -20}, {-100, 20}, l);
  LineRecToGeom(l, line);
  CurveIntersect(c.data(), 3, kGeomLine, line, 0, out, count);
  ASSERT_EQ(count, 1);
  EXPECT_NEAR(out[0].x, -100, 1e-3);
  EXPECT_LT(out[0].y, -100.0f);
}

TEST_F(Curves, IntersectFindsCrossingsOnCurvesLongerThanTheExtension) {
  // 1400 units long: crossings beyond 500 along the curve and in the
  // extension past its real end must still be found.
  const std::vector<PointF> c = Straight(15, 100);
  struct Case {
    float x;
    int count;
  };
  const Case cases[] = {{1155, 1}, {1855, 1}, {-455, 1}, {1955, 0}, {-555, 0}};
  for (const Case& k : cases) {
    LineRec l;
    PointF line[3];
    LineRecMake({k.x, -5}, {k.x, 5}, l);
    LineRecToGeom(l, line);
    PointF out[kCurveIntersectMax];
    int count = -1;
    CurveIntersect(c.data(), 15, kGeomLine, line, 0, out, count);
    ASSERT_EQ(count, k.count) << k.x;
    if (count == 1) ExpectPoint(out[0], k.x, 0, 1e-2);
  }
}

TEST_F(Curves, IntersectReturnsAtMostTen) {
  std::vector<PointF> zig;
  for (int i = 0; i < 30; ++i) zig.push_back({float(i), (i % 2) ? 1.0f : -1.0f});
  const std::vector<PointF> c = Curve(zig);
  LineRec l;
  PointF line[3];
  LineRecMake({-5, 0}, {40, 0}, l);
  LineRecToGeom(l, line);
  PointF out[kCurveIntersectMax + 1];
  out[kCurveIntersectMax] = PointF{77, 77};
  int count = 0;
  CurveIntersect(c.data(), 30, kGeomLine, line, 0, out, count);
  EXPECT_EQ(count, kCurveIntersectMax);
  ExpectPoint(out[kCurveIntersectMax], 77, 77, 0);
}

TEST_F(Curves, IntersectWithCircleAndCurve) {
  const std::vector<PointF> c = Straight(3, 5);
  PointF circle[3];
  ArcRecToGeom(ArcRec{5, 0, 1, 0, 90}, circle);  // the whole circle counts
  PointF out[kCurveIntersectMax];
  int count = 0;
  CurveIntersect(c.data(), 3, kGeomArc, circle, 0, out, count);
  ASSERT_EQ(count, 2);
  ExpectPoint(out[0], 4, 0);
  ExpectPoint(out[count - 1], 6, 0);

  const std::vector<PointF> other = Curve({{5, -5}, {5.5f, 0.3f}, {6, 5}});
  CurveIntersect(c.data(), 3, kGeomCurve, other.data(), 3, out, count);
  ASSERT_EQ(count, 1);
  EXPECT_NEAR(out[0].y, 0, 1e-4);
  EXPECT_GT(out[0].x, 5.0f);
  EXPECT_LT(out[0].x, 6.0f);

  // The same curve crosses itself nowhere.
  CurveIntersect(other.data(), 3, kGeomCurve, other.data(), 3, out, count);
  EXPECT_EQ(count, 0);
  std::vector<PointF> nearCopy = other;
  nearCopy[1].x += 0.005f;
  CurveIntersect(other.data(), 3, kGeomCurve, nearCopy.data(), 3, out, count);
  EXPECT_EQ(count, 0);
}

// The crossing walk of two curves done plainly: every segment of the first
// extended expansion against every segment of the second.
std::vector<PointF> PlainCurveCrossings(const std::vector<PointF>& a,
                                        const std::vector<PointF>& b) {
  auto extended = [](std::vector<PointF> c) {
    const int n = int(c.size()) - 1;
    float length = 0;
    CurveMeasure(kMeasureTotal, c.data(), n, {}, &length, 1, nullptr);
    c[n] = PointF{-500.0f, length + 500.0f};
    std::vector<PointF> out(kCurveExpandCapacity);
    int count = 0;
    CurveExpand(c.data(), n, out.data(), int(out.size()), count);
    out.resize(count);
    return out;
  };
  const std::vector<PointF> wa = extended(a);
  const std::vector<PointF> wb = extended(b);
  std::vector<PointF> found;
  for (size_t qa = 1; qa < wa.size() && found.size() < kCurveIntersectMax; ++qa) {
    LineEq ea;
    if (LineEqFromPoints(wa[qa - 1], wa[qa], ea) != 0) continue;
    for (size_t qb = 1; qb < wb.size() && found.size() < kCurveIntersectMax; ++qb) {
      if (double(LineEqSignedDistance(wb[qb - 1], ea)) * LineEqSignedDistance(wb[qb], ea) > 0.0)
        continue;
      LineEq eb;
      if (LineEqFromPoints(wb[qb - 1], wb[qb], eb) != 0) continue;
      if (double(LineEqSignedDistance(wa[qa - 1], eb)) * LineEqSignedDistance(wa[qa], eb) > 0.0)
        continue;
      PointF p;
      if (LineEqIntersect(ea, eb, p) == 1) found.push_back(p);
    }
  }
  return found;
}

TEST_F(Curves, CurveCrossingsMatchThePlainWalk) {
  // Skipping far segments must never lose or reorder a crossing.
  CurveSmoothLevelSet(3);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-30.0f, 30.0f);
  int withCrossings = 0;
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<PointF> a;
    std::vector<PointF> b;
    const int na = 3 + trial % 12;
    const int nb = 3 + (trial * 7) % 12;
    for (int i = 0; i < na; ++i) a.push_back({coord(rng), coord(rng)});
    for (int i = 0; i < nb; ++i) b.push_back({coord(rng), coord(rng)});
    a = Curve(a);
    b = Curve(b);
    const std::vector<PointF> plain = PlainCurveCrossings(a, b);
    PointF out[kCurveIntersectMax];
    int count = -1;
    CurveIntersect(a.data(), na, kGeomCurve, b.data(), nb, out, count);
    ASSERT_EQ(count, int(plain.size())) << "trial " << trial;
    // The far end of the extension is placed from the length in float
    // here and in double there, so crossings on it differ in the last bits.
    for (int i = 0; i < count; ++i) {
      EXPECT_NEAR(out[i].x, plain[i].x, 1e-4 * (1.0 + std::fabs(plain[i].x))) << "trial " << trial;
      EXPECT_NEAR(out[i].y, plain[i].y, 1e-4 * (1.0 + std::fabs(plain[i].y))) << "trial " << trial;
    }
    withCrossings += count > 0;
  }
  EXPECT_GT(withCrossings, 100);
}

TEST_F(Curves, ResampleAbsorbsSmallStartTrim) {
  std::vector<PointF> c = Straight(4, 1, {0.05f, 3});
  c.resize(20);
  int16_t n = 4;
  ASSERT_EQ(CurvePointsResample(c.data(), n, 20), 0);
  ASSERT_EQ(n, 4);
  ExpectPoint(c[0], 0.05, 0);
  ExpectPoint(c[1], 1, 0);
  ExpectPoint(c[3], 3, 0);
  ExpectPoint(c[4], 0, 0, 0);
  EXPECT_EQ(CurveSmoothLevelGet(), 3);
}

TEST_F(Curves, ResampleInnerPieceAndPieceBeforeStart) {
  std::vector<PointF> c = Straight(7, 1, {2.5f, 4.5f});
  c.resize(20);
  int16_t n = 7;
  ASSERT_EQ(CurvePointsResample(c.data(), n, 20), 0);
  const float expect[] = {2.5f, 2.7666f, 3.1665f, 3.8335f, 4.2334f, 4.5f};
  ASSERT_EQ(n, 6);
  for (int i = 0; i < 6; ++i) ExpectPoint(c[i], expect[i], 0, 1e-3);
  ExpectPoint(c[6], 0, 0, 0);

  std::vector<PointF> before = Straight(3, 1, {-2, -1});
  before.resize(10);
  n = 3;
  ASSERT_EQ(CurvePointsResample(before.data(), n, 10), 0);
  ASSERT_EQ(n, 3);
  ExpectPoint(before[0], -2, 0);
  ExpectPoint(before[1], -1.5, 0);
  ExpectPoint(before[2], -1, 0);

  // Untrimmed: nothing changes; no room: nothing changes either.
  std::vector<PointF> whole = Straight(3, 1);
  n = 3;
  ASSERT_EQ(CurvePointsResample(whole.data(), n, 4), 0);
  EXPECT_EQ(n, 3);
  std::vector<PointF> tight = Straight(7, 1, {2.5f, 4.5f});
  n = 7;
  EXPECT_EQ(CurvePointsResample(tight.data(), n, 6), 1);  // capacity below n + 1: untouched
  EXPECT_EQ(n, 7);
}

TEST_F(Curves, ResampleKeepsTheTrimmedShape) {
  std::vector<PointF> c = Curve({{0, 0}, {4, 3}, {8, 0}, {12, -3}, {16, 0}}, {3, 15});
  std::vector<PointF> trimmed = Expand(c, 3);
  c.resize(30);
  int16_t n = 5;
  ASSERT_EQ(CurvePointsResample(c.data(), n, 30), 0);
  ASSERT_GE(n, 3);
  c.resize(n + 1);
  ExpectPoint(c[0], trimmed.front().x, trimmed.front().y, 1e-3);
  ExpectPoint(c[n - 1], trimmed.back().x, trimmed.back().y, 1e-3);
}

TEST_F(Curves, BezierSplitHalfAndReverse) {
  PointF out[10];
  out[9] = PointF{5, 5};
  EXPECT_EQ(BezierSplitHalf({1, 1}, {0, 0}, {2, 0}, out), 9);
  ExpectPoint(out[0], 0, 0);
  ExpectPoint(out[2], 0.5, 0.375);
  ExpectPoint(out[4], 1, 0.5);
  ExpectPoint(out[8], 2, 0);
  ExpectPoint(out[9], 0, 0, 0);

  PointF one[1] = {{3, 4}};
  EXPECT_EQ(PointArrayReverse(one, 1), 1);
  ExpectPoint(one[0], 3, 4, 0);
  PointF three[3] = {{1, 0}, {2, 0}, {3, 0}};
  EXPECT_EQ(PointArrayReverse(three, 3), 0);
  ExpectPoint(three[0], 3, 0, 0);
  ExpectPoint(three[2], 1, 0, 0);
}

TEST_F(Curves, EndsWithoutExpandingAreTheExpansionsEndsBitForBit) {
  // Seeded curves of 1 to 40 through-points, some of them within or just
  // about the merge distance of the one before (the last ones too), at
  // every smoothing level, untrimmed or trimmed; the longest the expansion
  // takes and one past it.
  const unsigned seeds[] = {11, 12, 13, 14, 15, 16, 17, 18};
  for (const unsigned seed : seeds) {
    std::mt19937 random(seed);
    const auto uniform = [&](float lo, float hi) {
      return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    for (int k = 0; k < 200; ++k) {
      const int n = k == 0   ? kCurveExpandCapacity - 1
                    : k == 1 ? kCurveExpandCapacity
                             : 1 + int(random() % 40);
      std::vector<PointF> pts;
      for (int i = 0; i < n; ++i) {
        if (i > 0 && random() % 3 == 0) {
          // Near the one before: inside, at or just past the merge distance.
          const float d[] = {0.0f, 0.005f, 0.00999999f, 0.01f, 0.0100001f, 0.02f};
          pts.push_back({pts.back().x + d[random() % 6], pts.back().y});
        } else {
          pts.push_back({uniform(-500, 500), uniform(-500, 500)});
        }
      }
      const bool trimmed = random() % 4 == 0;
      const std::vector<PointF> curve =
          Curve(pts, trimmed ? PointF{uniform(0.5f, 2), uniform(3, 9)} : PointF{0, 0});
      CurveSmoothLevelSet(int16_t(random() % 4));
      std::vector<PointF> out(kCurveExpandCapacity);
      int count = 0;
      const int16_t rc = CurveExpand(curve.data(), n, out.data(), int(out.size()), count);
      PointF start{-1, -1}, end{-1, -1};
      const bool quick = CurveEndsUntrimmed(curve.data(), n, start, end);
      EXPECT_EQ(quick, !trimmed && rc == 0) << "seed " << seed << " curve " << k;
      if (!quick || count < 1) continue;
      EXPECT_EQ(std::memcmp(&start, &out[0], sizeof start), 0) << "seed " << seed << " curve " << k;
      EXPECT_EQ(std::memcmp(&end, &out[size_t(count - 1)], sizeof end), 0)
          << "seed " << seed << " curve " << k;
    }
  }
}

}  // namespace
}  // namespace geometry

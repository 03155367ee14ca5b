// Curve fitting and key points of point lists.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/curves/curve.h"
#include "geometry/curves/curve_fit.h"
#include "test_points.h"

namespace geometry {
namespace {

// Checks the routines that turn a curve or a polyline into a short list of points: which points
// are kept, where extra ones go and how the caller's maximum limits the output. Expected values
// come either from hand-made shapes or from the expansion of the same curve, so a fit can be
// compared with the points it was picked from. The smoothing level is shared state outside the
// fixture: it is reset before each test, and a test that depends on it sets it before expanding or
// fitting.
class CurveFit : public ::testing::Test {
 protected:
  void SetUp() override { CurveReset(); }

  // Uses the smoothing level in force at the call. The last entry of the list is the trim pair,
  // not a through-point, hence size - 1.
  std::vector<PointF> Expanded(const std::vector<PointF>& curve) {
    std::vector<PointF> out(kCurveExpandCapacity);
    int count = 0;
    CurveExpand(curve.data(), int(curve.size()) - 1, out.data(), int(out.size()), count);
    out.resize(count);
    return out;
  }
};

TEST_F(CurveFit, EveryPointWithExtendedEndInsertion) {
  // A sharp start at level 1: the straight extension before the first
  // through-point meets the curve at well over 5 degrees.
  CurveSmoothLevelSet(1);
  const std::vector<PointF> base = Curve({{0, 0}, {1, 0}, {1, 1}});
  // The untrimmed length serves as the end trim, so the curve still ends at (1, 1) and only its
  // start moves, to 2 before the first point.
  float length = 0;
  CurveMeasure(kMeasureTotal, base.data(), 3, {}, &length, 1, nullptr);
  const std::vector<PointF> c = Curve({{0, 0}, {1, 0}, {1, 1}}, {-2, length});
  const std::vector<PointF> w = Expanded(c);
  ASSERT_EQ(w.size(), 5u);

  std::vector<PointF> out(20 + 4);
  const int plain = CurveFitTolerance(c.data(), 3, out.data(), 20, -1, -1, 1);
  EXPECT_EQ(plain, 5);  // every point, no insertion
  ExpectPoint(out[0], w[0].x, w[0].y);
  ExpectPoint(out[1], 0, 0);  // the first through-point pinned in place of its nearest point
  ExpectPoint(out[2], 1, 0);
  ExpectPoint(out[4], 1, 1);

  // Only the last argument differs from the call above; it brings two more points, 5 + 2 = 7.
  const int inserted = CurveFitTolerance(c.data(), 3, out.data(), 20, -1, -1, 21);
  ASSERT_EQ(inserted, 7);
  // The two extra points divide the straight extension into thirds. It ends at the origin, so
  // scaling w[0] by 2/3 and 1/3 gives them.
  ExpectPoint(out[1], w[0].x / 3 * 2, w[0].y / 3 * 2);
  ExpectPoint(out[2], w[0].x / 3, w[0].y / 3);
  ExpectPoint(out[3], 0, 0);
}

TEST_F(CurveFit, LongestCurvesFitTheWorkList) {
  CurveSmoothLevelSet(3);
  std::vector<PointF> wave;
  for (int i = 0; i < 255; ++i) wave.push_back({float(i), float(std::sin(i * 0.3))});
  const std::vector<PointF> c = Curve(wave);
  std::vector<PointF> out(2100 + 16);
  // Level 3 makes 8 steps of each of the 254 chords: 254 * 8 + 1 = 2033.
  EXPECT_EQ(CurveFitTolerance(c.data(), 255, out.data(), 2100, -1, -1, 1), 2033);
  // With a tolerance of 1000 no point of the wave stands off far enough to be added, which leaves
  // the 255 through-points.
  EXPECT_EQ(CurveFitReduce(c.data(), 255, out.data(), 2100, 0, 1000.0f), 255);
}

TEST_F(CurveFit, TwoThroughPointsGiveThemselves) {
  const std::vector<PointF> c = Curve({{0, 0}, {4, 3}});
  PointF out[6];
  EXPECT_EQ(CurveFitTolerance(c.data(), 2, out, 4, 10, 0.5f, 0), 2);
  ExpectPoint(out[0], 0, 0);
  ExpectPoint(out[1], 4, 3);
  // A last point within 0.01 of the one before replaces it.
  const std::vector<PointF> close = Curve({{0, 0}, {4, 3}, {4.005f, 3}});
  EXPECT_EQ(CurveFitTolerance(close.data(), 3, out, 4, 10, 0.5f, 0), 2);
  ExpectPoint(out[1], 4.005, 3);
}

TEST_F(CurveFit, ToleranceKeepsTurnsAndShortCurvesKeepTheirMiddle) {
  CurveSmoothLevelSet(3);
  const std::vector<PointF> c = Curve({{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}});
  PointF out[40];
  const int n = CurveFitTolerance(c.data(), 5, out, 32, 10, 0.5f, 1);
  ASSERT_GE(n, 3);
  ExpectPoint(out[0], 0, 0);
  ExpectPoint(out[n - 1], 10, 10);
  bool nearCorner = false;
  // The ends are left out, so an inner point has to mark the turn at (10, 0).
  for (int i = 1; i < n - 1; ++i) nearCorner |= std::hypot(out[i].x - 10, out[i].y) < 2.0;
  EXPECT_TRUE(nearCorner);

  // A curve shorter than twice the minimum distance, with a turn, comes
  // back as first, middle and last expanded point.
  const std::vector<PointF> small = Curve({{0, 0}, {1, 0}, {1, 1}});
  const std::vector<PointF> w = Expanded(small);
  // The curve is little more than 2 long, against a limit of 2 * 5 = 10. At level 3 it expands to
  // 17 points, so index 8 is the through-point (1, 0).
  ASSERT_EQ(CurveFitTolerance(small.data(), 3, out, 32, 10, 5, 0), 3);
  ExpectPoint(out[1], w[w.size() / 2].x, w[w.size() / 2].y);
}

TEST_F(CurveFit, MaximumCountIsKept) {
  CurveSmoothLevelSet(3);
  const std::vector<PointF> c = Curve({{0, 0}, {3, 2}, {6, 0}, {9, 2}});
  PointF out[6];
  // A marker just past the maximum of 5: it must survive both calls, though each has more points
  // to give than fit.
  out[5] = PointF{42, 42};
  EXPECT_EQ(CurveFitTolerance(c.data(), 4, out, 5, -1, -1, 0), 5);
  ExpectPoint(out[5], 42, 42, 0);
  EXPECT_EQ(CurveFitReduce(c.data(), 4, out, 5, 0, 0.0001f), 5);
  ExpectPoint(out[5], 42, 42, 0);
}

TEST_F(CurveFit, MidDeviationPoint) {
  EXPECT_EQ(CurveMidDeviationPoint(nullptr, 3, 5, 1), -1);  // j - a = 2: the points are not read
  const PointF w[] = {{0, 0}, {1, 0}, {2, 1}, {3, 0}, {4, 0}};
  // The peak stands 1 off the chord from w[0] to w[4]: above 0.5, so its index is returned, but
  // below 1.5, which gives -1.
  EXPECT_EQ(CurveMidDeviationPoint(w, 0, 4, 0.5f), 2);
  EXPECT_EQ(CurveMidDeviationPoint(w, 0, 4, 1.5f), -1);
  const PointF below[] = {{0, 0}, {1, 0}, {2, -1}, {3, 0}, {4, 0}};
  EXPECT_EQ(CurveMidDeviationPoint(below, 0, 4, 0.5f), 2);  // either side counts
}

TEST_F(CurveFit, ReduceOfStraightCurveKeepsThroughPoints) {
  CurveSmoothLevelSet(3);
  const std::vector<PointF> c = Curve({{0, 0}, {3, 0}, {6, 0}, {9, 0}});
  PointF out[20];
  // Nothing leaves the chords, so not even a tolerance of 0.01 adds a point.
  ASSERT_EQ(CurveFitReduce(c.data(), 4, out, 16, 0, 0.01f), 4);
  const float xs[] = {0, 3, 6, 9};
  for (int i = 0; i < 4; ++i) ExpectPoint(out[i], xs[i], 0);
}

TEST_F(CurveFit, ReduceAddsPointsOffTheChord) {
  CurveSmoothLevelSet(3);
  const std::vector<PointF> c = Curve({{0, 0}, {10, 4}, {20, 0}});
  PointF out[20];
  const int n = CurveFitReduce(c.data(), 3, out, 16, 0, 0.5f);
  // Three through-points plus one added in each of the two spans, in curve order, which puts the
  // middle through-point at index 2.
  ASSERT_EQ(n, 5);
  ExpectPoint(out[2], 10, 4);
  EXPECT_GT(out[1].y, 1.0f);  // the middle of each span stands off its chord
  EXPECT_GT(out[3].y, 1.0f);
}

TEST_F(CurveFit, PolylineKeyPointsCases) {
  PointF out[20];
  const PointF straight[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
  ASSERT_EQ(PolylineKeyPoints(straight, 5, out, 16, 10, 0.5f), 2);
  ExpectPoint(out[1], 4, 0);

  const PointF corner[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}};
  // The only change of direction is at (3, 0); points along the straight sides are dropped.
  ASSERT_EQ(PolylineKeyPoints(corner, 7, out, 16, 10, 0.5f), 3);
  ExpectPoint(out[1], 3, 0);
  ExpectPoint(out[2], 3, 3);

  // A short hook whose ends lie closer than twice the minimum distance.
  const PointF hook[] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}};
  // The ends are about 1.41 apart, against 2 * 1.5 = 3. Of the two corners only (2, 0) is kept.
  ASSERT_EQ(PolylineKeyPoints(hook, 5, out, 16, 10, 1.5f), 3);
  ExpectPoint(out[0], 0, 0);
  ExpectPoint(out[1], 2, 0);
  ExpectPoint(out[2], 1, 1);

  ASSERT_EQ(PolylineKeyPoints(hook, 1, out, 16, 10, 1.5f), 1);
  EXPECT_EQ(PolylineKeyPoints(hook, 0, out, 16, 10, 1.5f), 0);
}

}  // namespace
}  // namespace geometry

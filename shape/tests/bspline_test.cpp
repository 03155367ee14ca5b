// Cubic B-splines of traced pass points: both modes with their result
// codes, repeated points, the sample array's edges, the basis functions and
// the plain-array curve evaluators; scipy and numpy as independent oracles.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <vector>

#include "oracle_run.h"
#include "shape/bspline.h"

namespace {

C2DCoordinate Pt(double x, double y, ECoordinateSystem t = ECS_NONE) {
  return C2DCoordinate(x, y, t);
}

C1DArray<C2DCoordinate> Points(std::initializer_list<C2DCoordinate> list) {
  C1DArray<C2DCoordinate> a;
  a.SetSize(static_cast<int>(list.size()));
  int i = 0;
  for (const C2DCoordinate& p : list) a[i++] = p;
  return a;
}

C1DArray<C2DCoordinate> Samples(int n, const C2DCoordinate& fill = Pt(-7, -7)) {
  C1DArray<C2DCoordinate> a;
  a.SetSize(n);
  for (int i = 0; i < n; ++i) a[i] = fill;
  return a;
}

// Pass points along a seeded wiggly curve, about `step` apart.
C1DArray<C2DCoordinate> Wiggle(unsigned seed, int n, double step) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> turn(-0.5, 0.5), len(0.7, 1.3);
  C1DArray<C2DCoordinate> a;
  a.SetSize(n);
  double x = 100, y = 200, heading = 0.3;
  for (int i = 0; i < n; ++i) {
    a[i] = Pt(x, y);
    heading += turn(rng);
    const double l = step * len(rng);
    x += l * std::cos(heading);
    y += l * std::sin(heading);
  }
  return a;
}

oracle::Result OracleSamples(const C1DArray<C2DCoordinate>& pts, int count, bool through, int M) {
  std::ostringstream in;
  in.precision(17);
  in << pts.GetSize() << ' ' << count << ' ' << (through ? 1 : 0) << ' ' << M << '\n';
  for (int i = 0; i < pts.GetSize(); ++i)
    in << pts[i].GetData(0) << ' ' << pts[i].GetData(1) << '\n';
  return oracle::Run("spline_samples.py", in.str());
}

// Samples 0..count-2 against the oracle's rows (the last sample is the last
// pass point, which the oracle does not give).
void ExpectSamplesNear(const C1DArray<C2DCoordinate>& s, const oracle::Result& ref, double tol) {
  ASSERT_EQ(ref.status, 0);
  ASSERT_EQ(static_cast<int>(ref.rows.size()), s.GetSize() - 1);
  for (int i = 0; i + 1 < s.GetSize(); ++i) {
    EXPECT_NEAR(s[i].GetData(0), ref.rows[i][0], tol) << i;
    EXPECT_NEAR(s[i].GetData(1), ref.rows[i][1], tol) << i;
  }
}

}  // namespace

TEST(BSpline, ThroughModeWorkedExamples) {
  struct Case {
    const char* name;
    C1DArray<C2DCoordinate> pass;
    double expected[5][2];
  } cases[] = {
      {"straight",
       Points({Pt(0, 0), Pt(10, 0), Pt(20, 0)}),
       {{0, 0}, {5, 0}, {10, 0}, {15, 0}, {20, 0}}},
      {"arch",
       Points({Pt(0, 0), Pt(10, 5), Pt(20, 0)}),
       {{0, 0}, {5, 3.4375}, {10, 5}, {15, 3.4375}, {20, 0}}},
  };
  const C2DBSpline spline;
  for (Case& k : cases) {
    SCOPED_TRACE(k.name);
    C1DArray<C2DCoordinate> s = Samples(5);
    ASSERT_EQ(spline.GetSamplePoint(k.pass, 30.0, s, true), EET_OK);
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(s[i].GetData(0), k.expected[i][0], 1e-6) << i;
      EXPECT_NEAR(s[i].GetData(1), k.expected[i][1], 1e-6) << i;
    }
    EXPECT_EQ(s[4].GetData(0), 20.0);  // the last pass point itself
    EXPECT_EQ(s[4].GetData(1), 0.0);
  }
}

TEST(BSpline, ResultCodesLeaveSamplesUntouched) {
  C1DArray<C2DCoordinate> line;
  line.SetSize(11);
  for (int i = 0; i <= 10; ++i) line[i] = Pt(10 * i, 0);
  struct Case {
    const char* name;
    C1DArray<C2DCoordinate> pass;
    bool through;
    double interval;
    EErrorType code;
  } cases[] = {
      {"no pass point", C1DArray<C2DCoordinate>(), true, 0, EET_CURVE_PARAM},
      {"one pass point", Points({Pt(3, 3)}), true, 0, EET_CURVE_PARAM},
      {"two points closer than 2", Points({Pt(3, 3), Pt(4.9, 1.1)}), true, 0, EET_CURVE_PARAM},
      {"closer than 2, approximation", Points({Pt(3, 3), Pt(4, 4)}), false, 0, EET_CURVE_PARAM},
      {"interval 16: M = 3", line, false, 16, EET_KNOT_VECTOR},
      {"interval 20: M = 2", line, false, 20, EET_CONTROL_POINTS},
      {"interval 1000: M = 0", line, false, 1000, EET_CONTROL_POINTS},
      {"interval 0", line, false, 0, EET_INTERVAL},
      {"negative interval", line, false, -5, EET_INTERVAL},
      {"NaN interval", line, false, std::nan(""), EET_INTERVAL},
      {"more control points than ever built", line, false, 1e-300, EET_KNOT_VECTOR},
  };
  const C2DBSpline spline;
  for (Case& k : cases) {
    SCOPED_TRACE(k.name);
    C1DArray<C2DCoordinate> s = Samples(4);
    EXPECT_EQ(spline.GetSamplePoint(k.pass, k.interval, s, k.through), k.code);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(s[i] == Pt(-7, -7));
  }
}

TEST(BSpline, ApproximationModeOnALine) {
  C1DArray<C2DCoordinate> line;
  line.SetSize(11);
  for (int i = 0; i <= 10; ++i) line[i] = Pt(10 * i, 0);
  const C2DBSpline spline;
  for (double interval : {10.0, 12.5}) {
    SCOPED_TRACE(interval);
    C1DArray<C2DCoordinate> s = Samples(21);
    ASSERT_EQ(spline.GetSamplePoint(line, interval, s, false), EET_OK);
    for (int i = 0; i < 21; ++i) {
      EXPECT_NEAR(s[i].GetData(1), 0.0, 1e-9);
      EXPECT_NEAR(s[i].GetData(0), 5.0 * i, 1e-6);  // the line is kept in step
    }
    EXPECT_TRUE(s[20] == Pt(100, 0));
  }
}

TEST(BSpline, RepeatedPointsCompareWithTheirNeighbourAsGiven) {
  const C2DBSpline spline;
  struct Case {
    const char* name;
    C1DArray<C2DCoordinate> with, without;
  } cases[] = {
      {"second point within 2", Points({Pt(0, 0), Pt(1, 1), Pt(50, 0)}),
       Points({Pt(0, 0), Pt(50, 0)})},
      // Each point is near the one before it, so the whole run goes, even
      // (3, 0), which is 3 away from the point kept.
      {"a run of close points", Points({Pt(0, 0), Pt(1.5, 0), Pt(3, 0), Pt(4.5, 0), Pt(40, 10)}),
       Points({Pt(0, 0), Pt(40, 10)})},
      {"far in one coordinate only", Points({Pt(0, 0), Pt(1, 30), Pt(60, 10)}),
       Points({Pt(0, 0), Pt(1, 30), Pt(60, 10)})},
  };
  for (Case& k : cases) {
    SCOPED_TRACE(k.name);
    C1DArray<C2DCoordinate> a = Samples(9), b = Samples(9);
    ASSERT_EQ(spline.GetSamplePoint(k.with, 0, a, true), EET_OK);
    ASSERT_EQ(spline.GetSamplePoint(k.without, 0, b, true), EET_OK);
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(a[i] == b[i]) << i;
  }
  // The last sample is the last pass point as given, also when it was
  // dropped as a repeat; it keeps its tag, the others have none.
  C1DArray<C2DCoordinate> s = Samples(6);
  ASSERT_EQ(
      spline.GetSamplePoint(Points({Pt(0, 0), Pt(30, 40), Pt(31, 41, ECS_DIGITAL)}), 0, s, true),
      EET_OK);
  EXPECT_TRUE(s[5] == Pt(31, 41));
  EXPECT_EQ(s[5].GetCoordinateSystem(), ECS_DIGITAL);
  EXPECT_EQ(s[4].GetCoordinateSystem(), ECS_NONE);
  EXPECT_NEAR(s[4].GetData(0), 24.0, 1e-6);
}

TEST(BSpline, SampleArrayEdges) {
  const C2DBSpline spline;
  const C1DArray<C2DCoordinate> pass = Points({Pt(0, 0), Pt(10, 5), Pt(20, 0, ECS_CENTERED)});
  // One element: only the last pass point.
  C1DArray<C2DCoordinate> one = Samples(1);
  ASSERT_EQ(spline.GetSamplePoint(pass, 0, one, true), EET_OK);
  EXPECT_TRUE(one[0] == Pt(20, 0));
  EXPECT_EQ(one[0].GetCoordinateSystem(), ECS_CENTERED);
  // No element: nothing to write, in either mode (the sanitizers see any
  // write before the array).
  C1DArray<C2DCoordinate> none;
  EXPECT_EQ(spline.GetSamplePoint(pass, 0, none, true), EET_OK);
  EXPECT_EQ(none.GetSize(), 0);
  C1DArray<C2DCoordinate> line;
  line.SetSize(11);
  for (int i = 0; i <= 10; ++i) line[i] = Pt(10 * i, 0);
  EXPECT_EQ(spline.GetSamplePoint(line, 10, none, false), EET_OK);
  EXPECT_EQ(spline.GetSamplePoint(line, 20, none, false), EET_CONTROL_POINTS);
}

TEST(BSpline, ApproximationWithMoreControlPointsThanPassPointsReturns) {
  // The normal matrix is singular (with two pass points it has no rows):
  // the interior control points stay at (0, 0); the call returns with the
  // ends in place.
  const C2DBSpline spline;
  for (const C1DArray<C2DCoordinate>& pass :
       {Points({Pt(0, 0), Pt(50, 20), Pt(100, 0)}), Points({Pt(10, 10), Pt(110, 10)})}) {
    C1DArray<C2DCoordinate> s = Samples(50);
    ASSERT_EQ(spline.GetSamplePoint(pass, 1.0, s, false), EET_OK);
    EXPECT_TRUE(s[49] == pass[pass.GetSize() - 1]);
    for (int i = 0; i < 50; ++i) {
      EXPECT_TRUE(std::isfinite(s[i].GetData(0)) && std::isfinite(s[i].GetData(1))) << i;
    }
    EXPECT_LT(s[25].GetNorm(), 1.0);  // drawn to the origin
  }
}

TEST(BSpline, ThroughModeAgreesWithScipy) {
  const C2DBSpline spline;
  for (unsigned seed : {2101u, 2102u, 2103u}) {
    SCOPED_TRACE(seed);
    const C1DArray<C2DCoordinate> pass = Wiggle(seed, 40 + static_cast<int>(seed % 7), 25.0);
    const int count = 301;
    C1DArray<C2DCoordinate> s = Samples(count);
    ASSERT_EQ(spline.GetSamplePoint(pass, 0, s, true), EET_OK);
    const oracle::Result ref = OracleSamples(pass, count, true, 0);
    if (ref.skipped) GTEST_SKIP() << "python3 with numpy and scipy is not installed";
    // scipy bends the end at the last parameter (0.999999999) with all four
    // basis functions, GetSamplePoint with the last three (the fourth
    // vanishes only at 1): a few millionths of a pixel on curves a
    // thousand pixels long.
    ExpectSamplesNear(s, ref, 1e-5);
    // The curve passes through every pass point: each one has a sample
    // within the sampling step.
    for (int j = 0; j < pass.GetSize(); ++j) {
      double nearest = 1e300;
      for (int i = 0; i < count; ++i) nearest = std::min(nearest, (s[i] - pass[j]).GetNorm());
      EXPECT_LT(nearest, 3.0) << j;
    }
  }
}

TEST(BSpline, ApproximationModeAgreesWithALeastSquaresOracle) {
  const C2DBSpline spline;
  const C1DArray<C2DCoordinate> pass = Wiggle(2111, 60, 20.0);
  double length = 0;
  for (int i = 1; i < pass.GetSize(); ++i) length += (pass[i] - pass[i - 1]).GetNorm();
  for (double interval : {30.0, 60.0, 110.0}) {
    SCOPED_TRACE(interval);
    const int M = static_cast<int>(length / interval * 0.5);
    ASSERT_GE(M, 4);
    const int count = 201;
    C1DArray<C2DCoordinate> s = Samples(count);
    ASSERT_EQ(spline.GetSamplePoint(pass, interval, s, false), EET_OK);
    const oracle::Result ref = OracleSamples(pass, count, false, M);
    if (ref.skipped) GTEST_SKIP() << "python3 with numpy and scipy is not installed";
    ExpectSamplesNear(s, ref, 1e-6);
  }
}

TEST(BSplineBasis, ValuesAndDerivatives) {
  const C2DBSpline spline;
  C1DArray<double> knots;
  const double kv[] = {0, 0, 0, 0, 0.2, 0.45, 0.5, 0.8, 1, 1, 1, 1};
  knots.SetSize(12);
  for (int i = 0; i < 12; ++i) knots[i] = kv[i];
  const int M = 8, k = 4;
  for (double u = 0.0; u < 1.0; u += 0.0371) {
    double sum = 0, sum1 = 0, sum2 = 0;
    for (int i = 0; i < M; ++i) {
      const double n = spline.SplineBaseFunction(i, k, knots, u);
      EXPECT_GE(n, 0.0);
      EXPECT_EQ(n, spline.SplineBaseFunction(i, k, kv, u));
      sum += n;
      sum1 += spline.SplineBaseFunction1stDif(i, k, knots, u);
      sum2 += spline.SplineBlend2ndDif(i, k, knots, u);
      // Derivatives against central differences away from the knots.
      const double h = 1e-6;
      bool nearKnot = false;
      for (double t : kv) nearKnot = nearKnot || std::fabs(t - u) < 2 * h;
      if (!nearKnot && u > h) {
        const double d1 = (spline.SplineBaseFunction(i, k, kv, u + h) -
                           spline.SplineBaseFunction(i, k, kv, u - h)) /
                          (2 * h);
        EXPECT_NEAR(spline.SplineBaseFunction1stDif(i, k, kv, u), d1, 1e-5);
        const double d2 = (spline.SplineBaseFunction1stDif(i, k, kv, u + h) -
                           spline.SplineBaseFunction1stDif(i, k, kv, u - h)) /
                          (2 * h);
        EXPECT_NEAR(spline.SplineBlend2ndDif(i, k, kv, u), d2, 1e-3);
      }
    }
    EXPECT_NEAR(sum, 1.0, 1e-12) << u;  // a partition of unity
    EXPECT_NEAR(sum1, 0.0, 1e-9) << u;
    EXPECT_NEAR(sum2, 0.0, 1e-6) << u;
  }
  // Order 1: the span is open at its upper knot; the last knot ends every span.
  EXPECT_EQ(spline.SplineBaseFunction(4, 1, kv, 0.2), 1.0);
  EXPECT_EQ(spline.SplineBaseFunction(3, 1, kv, 0.2), 0.0);
  EXPECT_EQ(spline.SplineBaseFunction(7, 1, kv, 1.0), 0.0);
  for (int i = 0; i < M; ++i) EXPECT_EQ(spline.SplineBaseFunction(i, k, kv, 1.0), 0.0);
  // Order 2 has no second derivative; order 1 no first.
  for (double u : {0.1, 0.3, 0.47, 0.9}) {
    EXPECT_EQ(spline.SplineBlend2ndDif(3, 2, kv, u), 0.0);
    EXPECT_EQ(spline.SplineBaseFunction1stDif(4, 1, kv, u), 0.0);
  }
  // The array forms read nothing beyond their knots.
  EXPECT_EQ(spline.SplineBaseFunction(8, 4, knots, 0.9), 0.0);
  EXPECT_EQ(spline.SplineBaseFunction(-1, 4, knots, 0.1), 0.0);
  EXPECT_EQ(spline.SplineBlend2ndDif(9, 4, knots, 0.9), 0.0);
}

TEST(BSplineBasis, PlainArrayCurves) {
  const C2DBSpline spline;
  // Six control points (n = 5), order 4, knots running from 0 to n - k + 2 = 3.
  double knots[] = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
  double px[] = {0, 1, 3, 4, 6, 7}, py[] = {0, 2, 2, 0, -1, 1}, pz[] = {5, 5, 6, 6, 7, 7};
  double x, y, z;
  spline.SplinePoint(knots, 5, 4, 1.5, px, py, pz, &x, &y, &z, 3);
  double ex = 0, ey = 0, ez = 0;
  for (int i = 0; i <= 5; ++i) {
    const double b = spline.SplineBaseFunction(i, 4, knots, 1.5);
    ex += b * px[i];
    ey += b * py[i];
    ez += b * pz[i];
  }
  EXPECT_DOUBLE_EQ(x, ex);
  EXPECT_DOUBLE_EQ(y, ey);
  EXPECT_DOUBLE_EQ(z, ez);
  // dim 1 sums x only; another dim sums nothing, but all three are reset.
  spline.SplinePoint(knots, 5, 4, 1.5, px, py, pz, &x, &y, &z, 1);
  EXPECT_DOUBLE_EQ(x, ex);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(z, 0.0);
  spline.SplinePoint(knots, 5, 4, 1.5, px, py, pz, &x, &y, &z, 4);
  EXPECT_EQ(x, 0.0);

  double ox[7], oy[7], oz[7];
  for (int i = 0; i < 7; ++i) ox[i] = oy[i] = oz[i] = -1;
  spline.SplineCurve(px, py, pz, 5, knots, 4, ox, oy, oz, 3, 7);  // step 0.5
  EXPECT_EQ(ox[0], 0.0);  // a clamped curve starts on its first control point
  spline.SplinePoint(knots, 5, 4, 2.5, px, py, pz, &x, &y, &z, 3);
  EXPECT_DOUBLE_EQ(ox[5], x);
  EXPECT_DOUBLE_EQ(oz[5], z);
  EXPECT_EQ(ox[6], 7.0);
  EXPECT_EQ(oy[6], 1.0);
  EXPECT_EQ(oz[6], 7.0);
  // dim 2 leaves the last z alone; a count of 1 writes only the last point;
  // a count below 1 writes nothing at all.
  for (int i = 0; i < 7; ++i) ox[i] = oy[i] = oz[i] = -1;
  spline.SplineCurve(px, py, pz, 5, knots, 4, ox, oy, oz, 2, 1);
  EXPECT_EQ(ox[0], 7.0);
  EXPECT_EQ(oz[0], -1.0);
  double guard[3] = {-1, -1, -1};
  spline.SplineCurve(px, py, pz, 5, knots, 4, guard + 1, guard + 1, guard + 1, 3, 0);
  EXPECT_EQ(guard[0], -1.0);
  EXPECT_EQ(guard[1], -1.0);
}

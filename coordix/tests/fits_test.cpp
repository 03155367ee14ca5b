// Projection matrix DLT, similarity fit, ray intersection, plane fit and the
// seven-point essential matrices, on scenes made by the tests.
#include <gtest/gtest.h>

#include "matrix_checks.h"

#include <cmath>
#include <random>

#include "coordix/epipolar.h"
#include "coordix/fits.h"
#include "coordix/projection.h"
#include "scene.h"

namespace {

// The generator is seeded by the caller, so a run repeats itself. Coordinates fall in x -2..2, y
// -1.5..1.5 and z 3..5, which gives spread on all three axes and keeps depth well above zero for
// projection. The three draws share one argument list, whose evaluation order C++ leaves open, so
// tests compare against the cloud itself and not against fixed coordinates.
C1DArray<C3DCoordinate> Cloud(unsigned seed, int n, ECoordinateSystem tag) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  C1DArray<C3DCoordinate> a;
  a.SetSize(n);
  for (int i = 0; i < n; ++i) a[i] = C3DCoordinate(2 * u(rng), 1.5 * u(rng), 4 + u(rng), tag);
  return a;
}

}  // namespace

TEST(Projection, RecoversKnownMatrixAndApplies) {
  const CRotateMatrix R(CRotateVector(C3DVector(0.1, -0.05, 0.2)));
  const C33Matrix KR = C33Matrix(800, 0, 320, 0, 800, 240, 0, 0, 1) * R;
  // The fourth column is K times the translation: (800 * 0.1 + 320 * 5, 800 * 0.2 + 240 * 5, 5) =
  // (1680, 1360, 5).
  const C3DVector t = C33Matrix(800, 0, 320, 0, 800, 240, 0, 0, 1) * C3DVector(0.1, 0.2, 5);
  double truth[12];
  // Row-major 3x4 layout: the left 3x3 block is KR, and t lands at indices 3, 7 and 11.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) truth[i * 4 + j] = KR.GetData(i, j);
    truth[i * 4 + 3] = t.GetData(i);
  }
  CProjectionMatrix known(CMNMatrix(3, 4, truth));
  // The tag has to match that of the points, because Apply refuses a point from another coordinate
  // system, as checked near the end of this test.
  known.SetCoordinateSystem(ECS_DIGITAL);
  C1DArray<C3DCoordinate> X = Cloud(1721, 12, ECS_DIGITAL);
  C1DArray<C2DCoordinate> x;
  x.SetSize(12);
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(known.Apply(X[i], x[i]));

  CProjectionMatrix P;
  ASSERT_TRUE(P.Create(X, x));
  EXPECT_EQ(P.GetCoordinateSystem(), ECS_DIGITAL);
  // A projection matrix is defined up to scale, yet the entries are compared directly, so this
  // also pins the scale and sign Create returns. In truth the first three entries of the third row
  // are a row of a rotation and have length 1. The tolerance grows with the entry: about 1.7e-3
  // for 1680, but 1e-6 near zero.
  for (unsigned i = 0; i < 3; ++i)
    for (unsigned j = 0; j < 4; ++j)
      EXPECT_NEAR(P(i, j), truth[i * 4 + j], 1e-6 * (1 + std::fabs(truth[i * 4 + j])));
  C2DCoordinate q;
  ASSERT_TRUE(P.Apply(X[3], q));
  EXPECT_TRUE(q == x[3]);
  // Same coordinates as the accepted point two lines up; the tag alone causes the refusal.
  EXPECT_FALSE(P.Apply(C3DCoordinate(X[3], ECS_CENTERED), q));
  // A point on the principal plane: the third row gives exactly 0.
  const double simple[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  CProjectionMatrix pinhole(CMNMatrix(3, 4, simple));
  C2DCoordinate keep(4, 4, ECS_NONE);
  EXPECT_FALSE(pinhole.Apply(C3DCoordinate(1, 2, 0, ECS_NONE), keep));
  // The third row picks out z, so the result is (1 / 4, 2 / 4) = (0.25, 0.5).
  ASSERT_TRUE(pinhole.Apply(C3DCoordinate(1, 2, 4, ECS_NONE), keep));
  EXPECT_TRUE(keep == C2DVector(0.25, 0.5));
}

// Each case spoils one property of the input. P is new for each case, so the zero norm and the
// missing tag show that nothing is left behind by a refusal, but not whether Create would clear an
// earlier result.
TEST(Projection, RefusedInputs) {
  C1DArray<C3DCoordinate> X = Cloud(1722, 8, ECS_NONE);
  C1DArray<C2DCoordinate> x;
  x.SetSize(8);
  // The y values cycle through 0, 7, 14, so the image points spread on both axes and the "no
  // spread" case can fail on the 3D side alone.
  for (int i = 0; i < 8; ++i) x[i] = C2DCoordinate(10 * i, 7 * (i % 3), ECS_DIGITAL);
  C1DArray<C2DCoordinate> shorter(x), mixed(x), untagged = Retag(x, ECS_NONE), empty;
  shorter.SetSize(7);
  mixed[4].SetCoordinateSystem(ECS_CENTERED);
  C1DArray<C3DCoordinate> flat(X);
  for (int i = 0; i < 8; ++i) flat[i].SetData(2, 4.0);  // no spread in Z
  struct Case {
    const char* name;
    C1DArray<C3DCoordinate> X;
    C1DArray<C2DCoordinate> x;
  } cases[] = {
      {"empty", C1DArray<C3DCoordinate>(), empty},
      {"different lengths", X, shorter},
      {"mixed tags", X, mixed},
      {"untagged", X, untagged},
      {"no spread", flat, x},
  };
  for (const Case& c : cases) {
    CProjectionMatrix P;
    EXPECT_FALSE(P.Create(c.X, c.x)) << c.name;
    EXPECT_EQ(P.GetFrobeniusNorm(), 0.0) << c.name;
    EXPECT_EQ(P.GetCoordinateSystem(), ECS_NONE) << c.name;
  }
}

TEST(SimilarityFit, KnownTransforms) {
  C1DArray<C3DCoordinate> B = Cloud(1723, 10, ECS_NONE);
  const CRotateMatrix rot(CRotateVector(C3DVector(0.4, -0.3, 0.9)));
  struct Case {
    const char* name;
    double s;
    C33Matrix R;
    C3DVector t;
  } cases[] = {
      {"identity", 1.0, C33Matrix(), C3DVector()},
      {"scale and shift", 2.0, C33Matrix(), C3DVector(1, 2, 3)},
      {"general", 0.7, rot, C3DVector(-4, 0.5, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    C1DArray<C3DCoordinate> A(B);
    // A is built as s * R * B + t, so the fit maps its second argument onto its first. Swapping
    // the arrays would yield the inverse transform.
    for (int i = 0; i < B.GetSize(); ++i) A[i] = C3DCoordinate(c.R * B[i] * c.s + c.t, ECS_NONE);
    double s = 0, ratio = -7;
    // Starting from zero matters: a default C33Matrix is the identity expected by two of the
    // cases, and would pass without being written. The tag set next must survive, since the fit
    // fills in values but leaves the tag of R alone.
    C33Matrix R(C33Matrix::ZERO);
    R.SetCoordinateSystem(ECS_DIGITAL);
    C3DVector t;
    ASSERT_TRUE(CalcSRTGiven2GroupOf3DPts(A, B, s, R, t, ratio, false));
    EXPECT_NEAR(s, c.s, 1e-12);
    EXPECT_TRUE(MatricesNear(R, c.R, 1e-12));
    EXPECT_TRUE(t == c.t);
    EXPECT_EQ(ratio, -7.0);  // written only when checking
    EXPECT_EQ(R.GetCoordinateSystem(), ECS_DIGITAL);
  }
}

TEST(SimilarityFit, MirrorCheckAndRefusals) {
  C1DArray<C3DCoordinate> B = Cloud(1724, 10, ECS_NONE), A(B);
  // Negating z makes A a mirror image of B. The reflection diag(1, 1, -1) would fit exactly but
  // has determinant -1; the fit has to return a proper rotation instead, and still reports success
  // because the check is off.
  for (int i = 0; i < B.GetSize(); ++i) A[i].SetData(2, -B[i].GetData(2));
  double s, ratio;
  C33Matrix R;
  C3DVector t;
  ASSERT_TRUE(CalcSRTGiven2GroupOf3DPts(A, B, s, R, t, ratio, false));
  EXPECT_NEAR(R.GetDeterminant(), 1.0, 1e-12);

  // One pair displaced beyond a tenth of the extents: on two axes the
  // check still passes, on all three it fails; s, R, t are written anyway.
  C1DArray<C3DCoordinate> many = Cloud(1730, 50, ECS_NONE), A2(many), A3(many);
  // The cloud spans at most 4, 3 and 2 units, so a shift of 1 exceeds a tenth of the extent on
  // each shifted axis. With 50 pairs, the one outlier moves the mean by just 0.02 per axis.
  A2[0] += C3DVector(1, 1, 0);
  A3[0] += C3DVector(1, 1, 1);
  EXPECT_TRUE(CalcSRTGiven2GroupOf3DPts(A2, many, s, R, t, ratio, true));
  // Negative start values make the positive results below proof that the failing call wrote them.
  ratio = -1;
  s = -1;
  EXPECT_FALSE(CalcSRTGiven2GroupOf3DPts(A3, many, s, R, t, ratio, true));
  EXPECT_GT(ratio, 0.0);
  EXPECT_GT(s, 0.0);

  C1DArray<C3DCoordinate> shorter(B), same(B);
  shorter.SetSize(9);
  for (int i = 0; i < same.GetSize(); ++i) same[i] = C3DCoordinate(1, 2, 3, ECS_NONE);
  // Both refusals happen before any output is written, so s stays 5, unlike the failed mirror
  // check above, which fills in its results. Coinciding points in the second array leave the scale
  // undefined.
  s = 5;
  EXPECT_FALSE(CalcSRTGiven2GroupOf3DPts(B, shorter, s, R, t, ratio, false));
  EXPECT_FALSE(CalcSRTGiven2GroupOf3DPts(B, same, s, R, t, ratio, false));  // B without spread
  EXPECT_EQ(s, 5.0);
}

TEST(RayIntersection, ReconstructsSceneAndRefusesDegenerateRays) {
  TwoViewScene s =
      MakeScene(1725, 5, 800, 900, C3DVector(0.05, -0.25, 0.08), C3DVector(-1, 0.15, 0.3));
  C1DArray<CCameraParam> cams;
  cams.SetSize(2);
  cams[0] = s.cam1;
  cams[1] = s.cam2;
  for (int i = 0; i < 5; ++i) {
    C1DArray<C2DCoordinate> obs;
    obs.SetSize(2);
    obs[0] = s.img1[i];
    obs[1] = s.img2[i];
    // The tag given to X beforehand is still expected after the call. The start value -1 of
    // maxError lies outside the valid range, so the check for at least 0 shows it was written.
    C3DCoordinate X(ECS_CENTERED);
    double maxError = -1;
    ASSERT_TRUE(Reconstruct3DPoint(cams, obs, X, &maxError));
    EXPECT_TRUE(X == s.points[i]);
    EXPECT_EQ(X.GetCoordinateSystem(), ECS_CENTERED);
    EXPECT_LT(maxError, 1e-6);
    EXPECT_GE(maxError, 0.0);
  }
  C1DArray<CCameraParam> one;
  one.SetSize(1);
  one[0] = s.cam1;
  C1DArray<C2DCoordinate> obs1;
  obs1.SetSize(1);
  obs1[0] = s.img1[0];
  // One ray fixes no point. X starts at (5, 5, 5) to show that a refused call resets it to the
  // origin, so callers can't count on keeping an earlier value. The error output is optional and
  // may be null.
  C3DCoordinate X(5, 5, 5, ECS_NONE);
  EXPECT_FALSE(Reconstruct3DPoint(one, obs1, X, nullptr));
  EXPECT_TRUE(X == C3DVector(0, 0, 0));

  // Two cameras a hair apart see one point along nearly parallel rays.
  C1DArray<CCameraParam> close;
  close.SetSize(2);
  close[0] = s.cam1;
  close[1] = CCameraParam(s.cam1.GetIntrinsicParam(),
                          CExtrinsicParam(CRotateMatrix(), C3DVector(1e-9, 0, 0)));
  C1DArray<C2DCoordinate> obs;
  obs.SetSize(2);
  // The observations come from the two cameras themselves and carry no added noise, so the refusal
  // is down to the nearly parallel rays.
  close[0].GetReprojectionPoint(s.points[0], obs[0]);
  close[1].GetReprojectionPoint(s.points[0], obs[1]);
  EXPECT_FALSE(Reconstruct3DPoint(close, obs, X, nullptr));
}

TEST(PlaneFit, Planes) {
  struct Case {
    const char* name;
    // The fit is compared without rescaling, so these numbers carry its normalisation: the largest
    // of a, b, c is 1, while d may be larger. For example, 2x + z - 4 = 0 is divided by 2 and
    // becomes (1, 0, 0.5, -2).
    double a, b, c, d;  // points satisfy a x + b y + c z + d = 0
  } cases[] = {
      {"z = 5", 0, 0, 1, -5},
      {"2x + z = 4", 1, 0, 0.5, -2},
      {"x - y + 2z = 1", -0.5, 0.5, 1, -0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(1726);
    std::uniform_real_distribution<double> u(-3, 3);
    C1DArray<C3DCoordinate> pts;
    pts.SetSize(20);
    for (int i = 0; i < 20; ++i) {
      // p and q stand for x and y in the first branch, but for y and z in the second. For the
      // second plane, q = 2 gives x = -(0.5 * 2 - 2) = 1, and 2 * 1 + 2 = 4 holds.
      double p = u(rng), q = u(rng);
      // Solve for the coordinate whose coefficient is 1.
      if (c.c == 1)
        pts[i] = C3DCoordinate(p, q, -(c.a * p + c.b * q + c.d), ECS_NONE);
      else
        pts[i] = C3DCoordinate(-(c.b * p + c.c * q + c.d) / c.a, p, q, ECS_NONE);
    }
    double plane[4] = {9, 9, 9, 9};
    CalcPlaneParameter(pts, plane);
    EXPECT_NEAR(plane[0], c.a, 1e-12);
    EXPECT_NEAR(plane[1], c.b, 1e-12);
    EXPECT_NEAR(plane[2], c.c, 1e-12);
    EXPECT_NEAR(plane[3], c.d, 1e-12);
  }
  C1DArray<C3DCoordinate> two;
  two.SetSize(2);
  // Two points leave the plane free to turn about their line. The call's result isn't examined
  // here, so the untouched nines are the sign of refusal.
  double plane[4] = {9, 9, 9, 9};
  CalcPlaneParameter(two, plane);
  EXPECT_EQ(plane[0], 9.0);
  EXPECT_EQ(plane[3], 9.0);
}

// Seven correspondences leave a family alpha X + Y of candidate matrices, and requiring a zero
// determinant gives a cubic in alpha. The true matrix is one of up to three solutions, in no
// promised position, so the smallest distance is what counts.
TEST(SevenPoint, KnownEssentialMatrixIsAmongTheSolutions) {
  for (unsigned seed : {1727u, 1728u, 1729u}) {
    SCOPED_TRACE(seed);
    TwoViewScene s =
        MakeScene(seed, 7, 800, 900, C3DVector(0.05, -0.25, 0.08), C3DVector(-1, 0.15, 0.3));
    CExtrinsicParam d;
    d.SetDifferenceTwoExtrinsicParams(s.cam1.GetExtrinsicParam(), s.cam2.GetExtrinsicParam());
    CEssentialMatrix truth(d);
    C33Matrix E1(C33Matrix::ZERO), E2(C33Matrix::ZERO), E3(C33Matrix::ZERO);
    int count = CalclateEMatrix(s.img1.GetData(), s.img2.GetData(), s.cam1.GetIntrinsicParam(),
                                s.cam2.GetIntrinsicParam(), E1, E2, E3);
    // A real cubic has at least one real root; the other two are either both real or a complex
    // pair, hence 1 or 3.
    ASSERT_TRUE(count == 1 || count == 3) << count;
    double best = ScaleFreeDistance(E1, truth);
    // E1 is scaled so that its last element is exactly 1. The true matrix has its own scale, which
    // is why the distances have to ignore scale.
    EXPECT_EQ(E1.GetData(2, 2), 1.0);
    if (count == 3) {
      best = std::min({best, ScaleFreeDistance(E2, truth), ScaleFreeDistance(E3, truth)});
    } else {
      EXPECT_EQ(E2.GetFrobeniusNorm(), 0.0);
      EXPECT_EQ(E3.GetFrobeniusNorm(), 0.0);
    }
    EXPECT_LT(best, 1e-8);
  }
}

TEST(SevenPoint, CubicRoots) {
  // det(alpha X + Y) with X = I and Y = diag(-1, -2, -3): roots 1, 2, 3.
  const double X[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double Y[9] = {-1, 0, 0, 0, -2, 0, 0, 0, -3};
  Roots r;
  ASSERT_TRUE(CubicRealRoots(r, X, Y));
  ASSERT_EQ(r.count, 3.0);
  // The order of the roots is not part of the contract, so they are sorted before comparison.
  std::vector<double> roots(r.root, r.root + 3);
  std::sort(roots.begin(), roots.end());
  EXPECT_NEAR(roots[0], 1, 1e-12);
  EXPECT_NEAR(roots[1], 2, 1e-12);
  EXPECT_NEAR(roots[2], 3, 1e-12);
  // Y = rotation by 90 degrees in the xy plane and -1 in z: one real root.
  const double Y1[9] = {0, -1, 0, 1, 0, 0, 0, 0, -1};
  // Here det(alpha I + Y1) = (alpha^2 + 1)(alpha - 1), whose one real root is 1.
  ASSERT_TRUE(CubicRealRoots(r, X, Y1));
  EXPECT_EQ(r.count, 1.0);
  EXPECT_NEAR(r.root[0], 1, 1e-12);
  const double singular[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
  Roots untouched{{7, 7, 7}, 7};
  // With det X = 0 the alpha^3 term vanishes and the equation is no longer a cubic. The refusal
  // leaves the result struct as it was.
  EXPECT_FALSE(CubicRealRoots(untouched, singular, Y));
  EXPECT_EQ(untouched.count, 7.0);
}

// Homography estimation (exact, noisy against OpenCV, refused inputs) and
// its three decompositions: calibrated plane, turning camera, planar pose.
#include <gtest/gtest.h>

#include "matrix_checks.h"

#include <cmath>

#include "coordix/homography.h"
#include "scene.h"

#ifdef COORDIX_HAVE_OPENCV
#include <opencv2/calib3d.hpp>
#endif

using coordix_const::kPi;

namespace {

// List order is kept, which matters because the tests pair two such arrays by index.
C1DArray<C2DCoordinate> Points(std::initializer_list<std::pair<double, double>> xy,
                               ECoordinateSystem tag) {
  C1DArray<C2DCoordinate> a;
  a.SetSize(static_cast<int>(xy.size()));
  int i = 0;
  for (auto [x, y] : xy) a[i++] = C2DCoordinate(x, y, tag);
  return a;
}

C1DArray<C2DCoordinate> Mapped(const C33Matrix& H, const C1DArray<C2DCoordinate>& src) {
  // Starting from a copy gives the result the length of the source, as Create refuses arrays of
  // different lengths.
  C1DArray<C2DCoordinate> out(src);
  for (int i = 0; i < src.GetSize(); ++i) {
    // The point is lifted with third component 1 and divided by the resulting third component,
    // which must not be zero for the chosen H and points.
    C3DVector v = H * C3DVector(src[i].GetData(0), src[i].GetData(1), 1.0);
    out[i].SetVector(v.GetData(0) / v.GetData(2), v.GetData(1) / v.GetData(2));
  }
  return out;
}

// k diag(f, f, 1) (r1 | r2 | t).
CHomographyMatrix PlanarH(double k, double f, const CRotateMatrix& R, const C3DVector& t) {
  // Points of the plane Z = 0 need no third rotation column, so t takes its place. The first two
  // rows carry the focal length, and no principal point is added, which is what the centred tag
  // stands for.
  C33Matrix H(f * R.GetData(0, 0), f * R.GetData(0, 1), f * t.GetData(0), f * R.GetData(1, 0),
              f * R.GetData(1, 1), f * t.GetData(1), R.GetData(2, 0), R.GetData(2, 1),
              t.GetData(2));
  H *= k;
  H.SetCoordinateSystem(ECS_CENTERED);
  return CHomographyMatrix(H);
}

}  // namespace

TEST(Homography, ExactCorrespondencesGiveTheMatrixBack) {
  const C33Matrix truth(1.2, 0.1, 30, -0.05, 0.9, -12, 1e-4, -2e-4, 1);
  C1DArray<C2DCoordinate> b = Points({{0, 0}, {100, 10}, {90, 120}, {-20, 80}}, ECS_DIGITAL);
  // The first array holds the images of the second, so Create(a, b) has to return the map from b
  // to a. For b[2] = (90, 120) the third component is 1 + 0.009 - 0.024 = 0.985 and x becomes 150
  // / 0.985, about 152.3.
  C1DArray<C2DCoordinate> a = Mapped(truth, b);
  CHomographyMatrix H;
  double residual = -1;
  // Four pairs give eight equations for the eight free ratios of the matrix, so an exact solution
  // exists and the residual is rounding alone.
  ASSERT_TRUE(H.Create(a, b, residual));
  EXPECT_LT(residual, 1e-9);
  EXPECT_LT(ScaleFreeDistance(H, truth), 1e-9);
  EXPECT_EQ(H.GetCoordinateSystem(), ECS_DIGITAL);
  C2DCoordinate q;
  ASSERT_TRUE(H.Apply(b[2], q));
  EXPECT_TRUE(q == a[2]);
  EXPECT_EQ(q.GetCoordinateSystem(), ECS_DIGITAL);
}

TEST(Homography, RefusedInputs) {
  C1DArray<C2DCoordinate> four = Points({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, ECS_DIGITAL);
  C1DArray<C2DCoordinate> three = Points({{0, 0}, {1, 0}, {1, 1}}, ECS_DIGITAL);
  // With y constant there is no spread on one axis. The case is tried in either argument position,
  // since both arrays have to be usable.
  C1DArray<C2DCoordinate> line = Points({{0, 5}, {1, 5}, {2, 5}, {3, 5}}, ECS_DIGITAL);
  C1DArray<C2DCoordinate> empty;
  struct Case {
    const char* name;
    C1DArray<C2DCoordinate> a, b;
  } cases[] = {
      {"different lengths", four, three},
      {"empty", empty, empty},
      {"mixed tags", four, Retag(four, ECS_CENTERED)},
      {"horizontal line", line, four},
      {"horizontal line second", four, line},
  };
  for (const Case& c : cases) {
    CHomographyMatrix H;
    // An arbitrary value that must survive, showing that a refused Create leaves the residual
    // alone.
    double residual = 42;
    EXPECT_FALSE(H.Create(c.a, c.b, residual)) << c.name;
    EXPECT_EQ(residual, 42.0) << c.name;
    EXPECT_EQ(H.GetCoordinateSystem(), ECS_NONE) << c.name;
  }
  CHomographyMatrix H;
  C2DCoordinate q(3, 3, ECS_NONE);
  // The point's tag differs from that of the new H. Apply refuses it and q keeps its old value.
  EXPECT_FALSE(H.Apply(C2DCoordinate(1, 1, ECS_DIGITAL), q));
  EXPECT_TRUE(q == C2DVector(3, 3));
}

TEST(Homography, NoisyPlanarSceneMatchesOracle) {
  TwoViewScene s = MakeScene(1711, 100, 800, 900, C3DVector(0.05, -0.2, 0.1),
                             C3DVector(-1, 0.2, 0.3), 0.5, true);
  CHomographyMatrix H;
  double residual;
  ASSERT_TRUE(H.Create(s.img1, s.img2, residual));
  EXPECT_LT(residual, 1.5);
#ifdef COORDIX_HAVE_OPENCV
  std::vector<cv::Point2d> p1, p2;
  for (int i = 0; i < s.img1.GetSize(); ++i) {
    p1.emplace_back(s.img1[i].GetData(0), s.img1[i].GetData(1));
    p2.emplace_back(s.img2[i].GetData(0), s.img2[i].GetData(1));
  }
  // Our Create(A, B) maps B onto A, so the oracle runs from p2 to p1.
  cv::Mat cvH = cv::findHomography(p2, p1, 0);
  // This must be a fatal check, because the next line reads nine values through the matrix
  // pointer.
  ASSERT_FALSE(cvH.empty());
  C33Matrix oracle(cvH.ptr<double>());
  double sum = 0;
  for (int i = 0; i < s.img1.GetSize(); ++i) {
    C3DVector v = oracle * C3DVector(s.img2[i].GetData(0), s.img2[i].GetData(1), 1);
    // Mean distance in the first image between the observed point and the mapped one, computed for
    // the oracle so that our residual can be held to within 5 percent of it.
    sum += std::hypot(v.GetData(0) / v.GetData(2) - s.img1[i].GetData(0),
                      v.GetData(1) / v.GetData(2) - s.img1[i].GetData(1));
  }
  EXPECT_LT(residual, 1.05 * sum / s.img1.GetSize());
  EXPECT_LT(ScaleFreeDistance(H, oracle), 0.01);
#else
  // The residual bound above has already been checked when the test gets here; the comparison with
  // the oracle is what gets skipped.
  GTEST_SKIP() << "OpenCV calib3d is not installed";
#endif
}

TEST(Homography, CalibratedPlaneDecomposition) {
  const CRotateMatrix R(CRotateVector(C3DVector(0.1, -0.2, 0.15)));
  const C3DVector t(0.5, 0.1, -0.2);
  const C3DVector n = C3DVector(0.1, -0.2, 1).GetNormalizedVector();
  const double d = 5.0;
  for (double k : {1.0, -2.5, 0.01}) {
    SCOPED_TRACE(k);
    // A plane n at distance d induces R + t n^T / d. The factor k stands for the unknown scale of
    // an estimated homography; the negative one makes sure the sign is undone as well.
    C33Matrix H = (C33Matrix(R) + t.GetOuterProduct(n) * (1.0 / d)) * k;
    H.SetCoordinateSystem(ECS_NORMALIZED);
    CRotateMatrix Ro;
    C3DVector to;
    ASSERT_TRUE(CHomographyMatrix(H).GetMotionParam(Ro, to));
    EXPECT_TRUE(MatricesNear(Ro, R, 1e-9));
    C3DVector unit = t.GetNormalizedVector();
    // The matrix holds just the quotient t / d, so the length of t can't be recovered. The test
    // accepts the unit vector in either direction, but R has to match fully.
    EXPECT_TRUE(to == unit || to == -unit);
  }
  C33Matrix centred = C33Matrix(R);
  centred.SetCoordinateSystem(ECS_CENTERED);
  CRotateMatrix Ro;
  C3DVector to;
  EXPECT_FALSE(CHomographyMatrix(centred).GetMotionParam(Ro, to));
  // A camera that only turned: no plane, no translation to recover.
  C33Matrix rotationOnly = C33Matrix(R) * 3.0;
  rotationOnly.SetCoordinateSystem(ECS_NORMALIZED);
  // A rotation other than the identity, so that a refused call which reset its output would be
  // noticed. The zero tolerance below asks for exactly the same values.
  CRotateMatrix keep(CRotateVector(C3DVector(0.3, 0, 0)));
  CRotateMatrix before(keep);
  EXPECT_FALSE(CHomographyMatrix(rotationOnly).GetMotionParam(keep, to));
  EXPECT_TRUE(MatricesNear(keep, before, 0.0));
}

TEST(Homography, TurningCameraFocalLengths) {
  const CRotateMatrix R(CRotateVector(C3DVector(0.05, 0.3, -0.1)));
  const double k1 = 1.2, k2 = 0.9;
  // For a camera that turns in place, the map is diag(k1, k1, 1) R diag(1 / k2, 1 / k2, 1). The
  // factor 2.5 has to drop out before k1 and k2 can be read off.
  C33Matrix H = C33Matrix(k1, 0, 0, 0, k1, 0, 0, 0, 1) * C33Matrix(R) *
                C33Matrix(1 / k2, 0, 0, 0, 1 / k2, 0, 0, 0, 1) * 2.5;
  H.SetCoordinateSystem(ECS_CENTERED);
  CHomographyMatrix Hm(H);
  CIntrinsicParam free1, free2;
  CRotateMatrix Ro;
  double f[2] = {0, 0};
  ASSERT_TRUE(Hm.GetMotionParam(free1, free2, 1.0, Ro, f));
  EXPECT_NEAR(f[0], k1, 1e-9);
  EXPECT_NEAR(f[1], k2, 1e-9);
  EXPECT_TRUE(MatricesNear(Ro, R, 1e-9));

  CIntrinsicParam fixed1(C2DCoordinate(), 1000), fixed2(C2DCoordinate(), 700);
  fixed1.SetFixedIntrinsicParam(true);
  fixed2.SetFixedIntrinsicParam(true);
  C33Matrix neg = -C33Matrix(R);
  neg.SetCoordinateSystem(ECS_CENTERED);
  // With both intrinsics fixed, the focal lengths are theirs, 1000 and 700, whatever the 5.0
  // passed in, and the matrix is read as the rotation up to scale. Since -R has determinant -1,
  // the sign must be flipped to get R.
  ASSERT_TRUE(CHomographyMatrix(neg).GetMotionParam(fixed1, fixed2, 5.0, Ro, f));
  EXPECT_EQ(f[0], 1000.0);
  EXPECT_EQ(f[1], 700.0);
  EXPECT_TRUE(MatricesNear(Ro, R, 1e-12));

  H.SetCoordinateSystem(ECS_DIGITAL);
  // The same matrix was accepted above under the centred tag, so the tag decides here.
  EXPECT_FALSE(CHomographyMatrix(H).GetMotionParam(free1, free2, 1.0, Ro, f));
}

TEST(Homography, PlanarPose) {
  // Tilting about x leaves the first column with a zero in the third row, so r1 perpendicular to
  // r2 says nothing about f. It has to come from equal column lengths: f^2 = 1000^2 * (1 - cos^2
  // 40) / sin^2 40 = 1000^2.
  const CRotateMatrix aboutX(CRotateVector(C3DVector(40 * kPi / 180, 0, 0)));
  // The diagonal axis is the opposite situation: the third-row entries have equal size and
  // opposite sign, so the equal-length condition cancels out and f follows from the columns being
  // perpendicular.
  const CRotateMatrix aboutXY(
      CRotateVector(C3DVector(1, 1, 0).GetNormalizedVector() * (40 * kPi / 180)));
  const C3DVector t(0.1, -0.2, 2);
  struct Case {
    const char* name;
    CHomographyMatrix H;
    double givenF;
    double f;
    C33Matrix R;
    C3DVector t;
  } cases[] = {
      {"second column tilted, f = 500", PlanarH(1, 1000, aboutX, t), 500, 1000, aboutX, t},
      {"second column tilted, f = 3000", PlanarH(1, 1000, aboutX, t), 3000, 1000, aboutX, t},
      {"both columns tilted", PlanarH(3, 1000, aboutXY, t), 500, 1000, aboutXY, t},
      {"both columns tilted, negated", PlanarH(-3, 1000, aboutXY, t), 500, 1000, aboutXY, t},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRotateMatrix R;
    C3DVector to;
    // The argument is both input and output. Starting from 500 or 3000, the call must replace it
    // with the 1000 built into the matrix.
    double f = c.givenF;
    ASSERT_TRUE(c.H.GetMotionParam(R, to, f));
    EXPECT_NEAR(f, c.f, 1e-6);
    EXPECT_TRUE(MatricesNear(R, c.R, 1e-9));
    // Unlike the calibrated plane above, t is recovered at full length, because the unit columns
    // r1 and r2 fix the scale. For the negated matrix the sign is fixed too.
    EXPECT_TRUE(to == c.t);
    EXPECT_EQ(R.GetCoordinateSystem(), ECS_NONE);
  }

  // The plain fronto-parallel matrix of the example, scaled and negated.
  for (double k : {1.0, 0.5, -1.0}) {
    // Both tilt entries of the third row are zero, so the matrix says nothing about f and the
    // given 800 is kept. Dividing the first two rows by 800 leaves columns of length 1 and t = (0,
    // 0, 10). With k = 0.5 the length is 0.5 and the depth 5, which again gives 10.
    C33Matrix H(800, 0, 0, 0, 800, 0, 0, 0, 10);
    H *= k;
    H.SetCoordinateSystem(ECS_CENTERED);
    CRotateMatrix R;
    C3DVector to;
    double f = 800;
    ASSERT_TRUE(CHomographyMatrix(H).GetMotionParam(R, to, f)) << k;
    EXPECT_EQ(f, 800.0);
    EXPECT_TRUE(MatricesNear(R, C33Matrix(), 1e-12));
    EXPECT_TRUE(to == C3DVector(0, 0, 10)) << k;
  }

  C33Matrix digital = PlanarH(1, 1000, aboutX, t);
  digital.SetCoordinateSystem(ECS_DIGITAL);
  for (double f : {800.0, 0.0, -5.0}) {
    CRotateMatrix R;
    C3DVector to;
    // Only f = 800 goes with the wrongly tagged matrix; 0 and -5 go with a valid one. The starting
    // focal length must therefore be positive even where the matrix itself would determine it.
    CHomographyMatrix H = f == 800.0 ? CHomographyMatrix(digital) : PlanarH(1, 1000, aboutX, t);
    EXPECT_FALSE(H.GetMotionParam(R, to, f)) << f;
  }
}

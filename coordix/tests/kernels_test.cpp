// Estimation and motion kernels on their own: degeneracy test, zero
// spreads, cheirality counting and the limits of the motion choice.
#include <gtest/gtest.h>

#include <cmath>

#include "coordix/epipolar.h"
#include "coordix/estimation_kernels.h"
#include "coordix/general_matrix.h"
#include "coordix/motion_kernels.h"
#include "scene.h"

namespace {

// Packs points as homogeneous columns: the fill value 1.0 leaves row 2 as the weight w = 1, and
// the loop overwrites only the x and y rows.
CMNMatrix Columns(const C1DArray<C2DCoordinate>& pts) {
  CMNMatrix m(3, pts.GetSize(), 1.0);
  for (int i = 0; i < pts.GetSize(); ++i) {
    m(0, i) = pts[i].GetData(0);
    m(1, i) = pts[i].GetData(1);
  }
  return m;
}

// A rotation vector in radians: its length is about 0.27, a turn of roughly 15 degrees.
const C3DVector kRot(0.05, -0.25, 0.08);
// The baseline is about 1.05 long against scene depths of 3 to 7, so the rays of a pair meet at a
// clear angle.
const C3DVector kT(-1.0, 0.15, 0.3);

}  // namespace

TEST(EstimationKernels, HomographyDltRefusesZeroSpread) {
  const double square[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  // Four (x, y) pairs with x = 2 throughout: y varies, but the spread in x is zero.
  const double vertical[8] = {2, 0, 2, 1, 2, 3, 2, 7};
  // The values 9 and -1 are markers: they must still be there after the refused calls, for
  // whichever side has no spread.
  double H[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9}, err = -1;
  EXPECT_FALSE(HomographyDlt(4, vertical, square, H, err));
  EXPECT_FALSE(HomographyDlt(4, square, vertical, H, err));
  EXPECT_EQ(H[0], 9.0);
  EXPECT_EQ(err, -1.0);
  ASSERT_TRUE(HomographyDlt(4, square, square, H, err));
  // A homography is known only up to scale, so entries are compared after division by H[8];
  // mapping the square to itself gives the identity.
  EXPECT_NEAR(H[1] / H[8], 0.0, 1e-12);
  EXPECT_NEAR(H[0] / H[8], 1.0, 1e-12);
  EXPECT_LT(err, 1e-12);
}

TEST(EstimationKernels, DegeneracyTest) {
  TwoViewScene general = MakeScene(1741, 20, 800, 900, kRot, kT);
  // The last two arguments mean no noise and all points on the plane z = 6, which makes the two
  // images related by a homography.
  TwoViewScene planar = MakeScene(1742, 20, 800, 900, kRot, kT, 0.0, true);
  CMNMatrix N1, N2, T1, T2;
  EXPECT_EQ(NormalizedHomography8(20, Columns(general.img1), Columns(general.img2), N1, N2, T1, T2),
            0);
  EXPECT_EQ(NormalizedHomography8(20, Columns(planar.img1), Columns(planar.img2), N1, N2, T1, T2),
            1);
  // One pair that the homography sends to infinity: not measurable, so the
  // set is not taken as explained by a homography.
  CMNMatrix X1 = Columns(planar.img1), X2 = Columns(planar.img2);
  X2(2, 5) = 0.0;
  EXPECT_EQ(NormalizedHomography8(20, X1, X2, N1, N2, T1, T2), 0);

  CMNMatrix F(3, 3, 0.0);
  // Points on one plane fit a whole family of fundamental matrices, so the estimate must be
  // refused rather than return one of them.
  EXPECT_FALSE(FundamentalEightPoint(20, Columns(planar.img1), Columns(planar.img2), F));
  ASSERT_TRUE(FundamentalEightPoint(20, Columns(general.img1), Columns(general.img2), F));
  // Unit norm fixes the free scale of F, and the zero determinant is the rank-2 property that
  // every fundamental matrix has.
  EXPECT_NEAR(F.GetFrobeniusNorm(), 1.0, 1e-12);
  EXPECT_NEAR(F.GetDeterminant(), 0.0, 1e-12);
}

TEST(MotionKernels, CheiralityAndSelection) {
  TwoViewScene s = MakeScene(1743, 15, 800, 800, kRot, kT);
  CExtrinsicParam d;
  d.SetDifferenceTwoExtrinsicParams(s.cam1.GetExtrinsicParam(), s.cam2.GetExtrinsicParam());
  const CIntrinsicParam& k1 = s.cam1.GetIntrinsicParam();
  // With the principal point taken out, the focal length alone turns a column into a ray: (x /
  // 800, y / 800, 1).
  CMNMatrix X1 = Columns(Centered(s.img1, k1)),
            X2 = Columns(Centered(s.img2, s.cam2.GetIntrinsicParam()));
  CMNMatrix Rc(d.GetRotateMatrix());
  CNDVector tc(d.GetTranslateVector());
  CMNMatrix X;
  EXPECT_EQ(CheiralityCount(800, 800, Rc, tc, X1, X2, X), 15);
  // The reversed baseline puts the points behind the cameras.
  EXPECT_EQ(CheiralityCount(800, 800, Rc, tc * -1.0, X1, X2, X), -1);
  // A pair on parallel rays is skipped, not counted.
  CMNMatrix P1 = X1, P2 = X2;
  // Takes the camera-1 ray of pair 0 through the transposed rotation and projects it back at focal
  // length 800. Both rays of the pair then have one direction, so no depth can be found for it.
  C3DVector ray =
      d.GetRotateMatrix().GetTransposedMatrix() * C3DVector(P1(0, 0) / 800, P1(1, 0) / 800, 1.0);
  P2(0, 0) = 800 * ray.GetData(0) / ray.GetData(2);
  P2(1, 0) = 800 * ray.GetData(1) / ray.GetData(2);
  EXPECT_EQ(CheiralityCount(800, 800, Rc, tc, P1, P2, X), 14);
  // The skipped pair keeps its column in X with depth zero; had the columns been closed up, column
  // 0 would hold the depth of another pair.
  EXPECT_EQ(X(2, 0), 0.0);

  CEssentialMatrix E(d);
  CMNMatrix R, Xs;
  CNDVector t;
  double error = -1;
  ASSERT_TRUE(EssentialMotionSelect(CMNMatrix(E), 800, 800, X1, X2, R, t, Xs, error));
  EXPECT_LT(error, 1e-6);
  // Fifteen columns against three: point sets of different size are refused.
  EXPECT_FALSE(
      EssentialMotionSelect(CMNMatrix(E), 800, 800, X1, CMNMatrix(3, 3, 1.0), R, t, Xs, error));

  // Points sixty baselines away are refused.
  TwoViewScene far = MakeScene(1744, 15, 800, 800, C3DVector(0, 0.01, 0), C3DVector(-0.05, 0, 0));
  // Depths run from 3 to 7 and the baseline is 0.05, so the points lie at least 3 / 0.05 = 60
  // baselines away.
  CExtrinsicParam df;
  df.SetDifferenceTwoExtrinsicParams(far.cam1.GetExtrinsicParam(), far.cam2.GetExtrinsicParam());
  CMNMatrix F1 = Columns(Centered(far.img1, far.cam1.GetIntrinsicParam()));
  CMNMatrix F2 = Columns(Centered(far.img2, far.cam2.GetIntrinsicParam()));
  EXPECT_FALSE(
      EssentialMotionSelect(CMNMatrix(CEssentialMatrix(df)), 800, 800, F1, F2, R, t, Xs, error));
}

TEST(MotionKernels, FocalSearchWithFixedFocalLengths) {
  TwoViewScene s = MakeScene(1745, 20, 800, 900, kRot, kT);
  CFundamentalMatrix F;
  double residual;
  // F is estimated from centred points, which leaves the two focal lengths as the only unknown
  // camera values.
  ASSERT_TRUE(F.Create(Centered(s.img1, s.cam1.GetIntrinsicParam()),
                       Centered(s.img2, s.cam2.GetIntrinsicParam()), residual));
  CMNMatrix X1 = Columns(Centered(s.img1, s.cam1.GetIntrinsicParam()));
  CMNMatrix X2 = Columns(Centered(s.img2, s.cam2.GetIntrinsicParam()));
  const bool fixed[2] = {true, true};
  // The scene was made with 800 and 900. The kernel may refuse this pair, so the output is checked
  // only when it reports success.
  const double wrong[2] = {1000, 1000};
  CMNMatrix R, X;
  CNDVector t;
  double out[2] = {0, 0};
  // Only the given (wrong) pair is tried, so that is what comes back.
  if (FocalScaleSearch(F.GetMatrix(), fixed, wrong, X1, X2, R, t, out, X)) {
    EXPECT_EQ(out[0], 1000.0);
    EXPECT_EQ(out[1], 1000.0);
  }
  const double right[2] = {800, 900};
  ASSERT_TRUE(FocalScaleSearch(F.GetMatrix(), fixed, right, X1, X2, R, t, out, X));
  // Exact equality is intended: fixed focal lengths must come back as given, not as refined
  // estimates.
  EXPECT_EQ(out[0], 800.0);
  EXPECT_EQ(out[1], 900.0);
}

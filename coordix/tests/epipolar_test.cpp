// Essential and fundamental matrices on seeded two-view scenes: creation
// from cameras, eight-point estimation (exact and noisy, with OpenCV as the
// oracle where it is installed), refusals, and the motion decompositions.
#include <gtest/gtest.h>

#include <cmath>

#include "coordix/epipolar.h"
#include "scene.h"

#ifdef COORDIX_HAVE_OPENCV
#include <opencv2/calib3d.hpp>
#endif

namespace {

// One motion shared by the scenes below. It needs a non-zero translation, for without one the
// essential matrix vanishes.
const C3DVector kRot(0.05, -0.25, 0.08);
const C3DVector kT(-1.0, 0.15, 0.3);

// The motion from camera 2 into camera 1, for which E = [t]x R.
CExtrinsicParam Motion21(const TwoViewScene& s) {
  CExtrinsicParam d;
  // The order matters: the first argument is the target frame. Swapped, this would give the
  // inverse motion, and the constraint p1 . (E p2) = 0 would no longer match.
  d.SetDifferenceTwoExtrinsicParams(s.cam1.GetExtrinsicParam(), s.cam2.GetExtrinsicParam());
  return d;
}

double MeanEpipolarDistance(const C33Matrix& F, const C1DArray<C2DCoordinate>& a,
                            const C1DArray<C2DCoordinate>& b) {
  // Mean distance, in image 1 only, from a[i] to the line that F assigns to b[i]. The list a must
  // not be empty, and b must be at least as long.
  double sum = 0.0;
  for (int i = 0; i < a.GetSize(); ++i) {
    C3DVector p1(a[i].GetData(0), a[i].GetData(1), 1), p2(b[i].GetData(0), b[i].GetData(1), 1);
    C3DVector m = F * p2;
    // Dividing by the length of the line's normal gives a true distance and cancels the scale of
    // F. For the line (0, 2, -10) and the point (3, 7) it is |14 - 10| / 2 = 2.
    sum += std::fabs(m.GetDotProduct(p1)) / std::hypot(m.GetData(0), m.GetData(1));
  }
  return sum / a.GetSize();
}

}  // namespace

TEST(Essential, CreateFromMotion) {
  CEssentialMatrix E(CRotateMatrix(), C3DVector(1, 0, 0));
  // With no rotation E is just the cross-product matrix of t = (1, 0, 0), which leaves only -1 and
  // 1 in the lower right block.
  const double expect[9] = {0, 0, 0, 0, 0, -1, 0, 1, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(E.GetMatrix()[i], expect[i]);
  EXPECT_EQ(E.GetCoordinateSystem(), ECS_NORMALIZED);
  // A shift along x keeps y equal in both views. E p2 = (0, -1, 0.2), and its product with p1 is
  // -0.2 + 0.2 = 0.
  C3DVector p1(0.1, 0.2, 1), p2(0.3, 0.2, 1);
  EXPECT_NEAR(p1.GetDotProduct(E * p2), 0.0, 1e-15);
  // An essential matrix starts out as zero, unlike the fundamental matrix, whose default is the
  // identity.
  EXPECT_EQ(CEssentialMatrix().GetData(0, 0), 0.0);
}

TEST(Essential, FundamentalFromCameras) {
  TwoViewScene s = MakeScene(1701, 12, 800, 900, kRot, kT);
  CEssentialMatrix E(Motion21(s));
  CFundamentalMatrix F;
  ASSERT_TRUE(E.CalcFundamentalMatrix(s.cam1.GetIntrinsicParam(), s.cam2.GetIntrinsicParam(), F));
  EXPECT_EQ(F.GetCoordinateSystem(), ECS_DIGITAL);
  // F is defined only up to scale, and it is returned with unit norm.
  EXPECT_NEAR(F.GetFrobeniusNorm(), 1.0, 1e-12);
  EXPECT_LT(MeanEpipolarDistance(F, s.img1, s.img2), 1e-9);

  CEssentialMatrix wrongTag(E);
  // The numbers are still right; the tag alone must cause the refusal, because E relates
  // normalised coordinates.
  wrongTag.SetCoordinateSystem(ECS_DIGITAL);
  CFundamentalMatrix keep;
  EXPECT_FALSE(
      wrongTag.CalcFundamentalMatrix(s.cam1.GetIntrinsicParam(), s.cam2.GetIntrinsicParam(), keep));
  // A focal length of 0 makes the intrinsic matrix singular, so the conversion cannot be done.
  EXPECT_FALSE(
      E.CalcFundamentalMatrix(MakeIntrinsic(0, 320, 240), s.cam2.GetIntrinsicParam(), keep));
  EXPECT_EQ(keep.GetData(0, 0), 1.0);  // still the identity

  CFundamentalMatrix zeroT;
  // Without translation E is zero and there is no epipolar geometry. This refusal leaves F as the
  // zero matrix, unlike the refused conversions above, which keep the old contents.
  EXPECT_FALSE(zeroT.Create(CExtrinsicParam(CRotateMatrix(), C3DVector()),
                            s.cam1.GetIntrinsicParam(), s.cam2.GetIntrinsicParam()));
  EXPECT_EQ(zeroT.GetFrobeniusNorm(), 0.0);

  CEssentialMatrix back =
      F.CalcEssentialMatrix(s.cam1.GetIntrinsicParam(), s.cam2.GetIntrinsicParam());
  EXPECT_EQ(back.GetCoordinateSystem(), ECS_NORMALIZED);
  // The unit norm of F has discarded the original scale, so the round trip can be compared only up
  // to a factor.
  EXPECT_LT(ScaleFreeDistance(back, E), 1e-9);
}

TEST(Fundamental, EightPointRecoversKnownMatrix) {
  TwoViewScene s = MakeScene(1702, 30, 800, 900, kRot, kT);
  CFundamentalMatrix truth;
  ASSERT_TRUE(truth.Create(Motion21(s), s.cam1.GetIntrinsicParam(), s.cam2.GetIntrinsicParam()));
  // Eight pairs are the fewest accepted; 30 is the whole scene and makes the system
  // overdetermined.
  for (int n : {8, 30}) {
    // Copies are cut to size, so the scene is still complete for the next count.
    C1DArray<C2DCoordinate> a(s.img1), b(s.img2);
    a.SetSize(n);
    b.SetSize(n);
    CFundamentalMatrix F;
    double residual = -1;
    ASSERT_TRUE(F.Create(a, b, residual)) << n;
    EXPECT_LT(residual, 1e-6) << n;
    EXPECT_LT(ScaleFreeDistance(F, truth), 1e-7) << n;
    EXPECT_EQ(F.GetCoordinateSystem(), ECS_DIGITAL);
    EXPECT_NEAR(F.GetFrobeniusNorm(), 1.0, 1e-12);
    // A fundamental matrix has rank 2, and a zero determinant shows that the estimate was brought
    // to it.
    EXPECT_NEAR(F.GetDeterminant(), 0.0, 1e-12);
  }
}

TEST(Fundamental, RefusedInputsLeaveMatrixUntouched) {
  TwoViewScene s = MakeScene(1703, 10, 800, 800, kRot, kT);
  // The last argument puts the points in one plane. Such pairs fit a whole family of matrices, so
  // no single F can be estimated.
  TwoViewScene flat = MakeScene(1704, 20, 800, 800, kRot, kT, 0.0, true);
  C1DArray<C2DCoordinate> seven1(s.img1), seven2(s.img2);
  seven1.SetSize(7);
  seven2.SetSize(7);
  C1DArray<C2DCoordinate> shorter(s.img2);
  shorter.SetSize(9);
  // The rows each break one condition, so a failure points at a single check.
  struct Case {
    const char* name;
    C1DArray<C2DCoordinate> a, b;
  } cases[] = {
      {"seven pairs", seven1, seven2},
      {"normalised tags", Retag(s.img1, ECS_NORMALIZED), Retag(s.img2, ECS_NORMALIZED)},
      {"mixed tags", s.img1, Retag(s.img2, ECS_CENTERED)},
      {"untagged", Retag(s.img1, ECS_NONE), Retag(s.img2, ECS_NONE)},
      {"unequal counts", s.img1, shorter},
      {"planar scene", flat.img1, flat.img2},
  };
  for (const Case& c : cases) {
    CFundamentalMatrix F;
    // A value the estimator would not produce by chance; it shows that residual is not written on
    // refusal, as the identity and the missing tag show for F.
    double residual = 42;
    EXPECT_FALSE(F.Create(c.a, c.b, residual)) << c.name;
    EXPECT_EQ(residual, 42.0) << c.name;
    EXPECT_EQ(F.GetData(0, 0), 1.0) << c.name;
    EXPECT_EQ(F.GetCoordinateSystem(), ECS_NONE) << c.name;
  }
}

TEST(Fundamental, NoisyEstimateMatchesOracle) {
  TwoViewScene s = MakeScene(1705, 200, 800, 900, kRot, kT, 0.5);
  CFundamentalMatrix F;
  double residual = 0;
  ASSERT_TRUE(F.Create(s.img1, s.img2, residual));
  // The noise must show: a residual near zero would mean it was not measured, and one above 1 a
  // poor fit.
  EXPECT_GT(residual, 0.05);
  EXPECT_LT(residual, 1.0);
#ifdef COORDIX_HAVE_OPENCV
  std::vector<cv::Point2d> p1, p2;
  for (int i = 0; i < s.img1.GetSize(); ++i) {
    p1.emplace_back(s.img1[i].GetData(0), s.img1[i].GetData(1));
    p2.emplace_back(s.img2[i].GetData(0), s.img2[i].GetData(1));
  }
  // OpenCV's F satisfies p2^T F p1 = 0: the transpose of ours.
  cv::Mat cvF = cv::findFundamentalMat(p1, p2, cv::FM_8POINT);
  ASSERT_FALSE(cvF.empty());
  // Taking OpenCV's elements column by column transposes its matrix into the convention used here,
  // so both can go through the same distance function.
  C33Matrix oracle(cvF.at<double>(0, 0), cvF.at<double>(1, 0), cvF.at<double>(2, 0),
                   cvF.at<double>(0, 1), cvF.at<double>(1, 1), cvF.at<double>(2, 1),
                   cvF.at<double>(0, 2), cvF.at<double>(1, 2), cvF.at<double>(2, 2));
  double ours = MeanEpipolarDistance(F, s.img1, s.img2);
  double theirs = MeanEpipolarDistance(oracle, s.img1, s.img2);
  // The estimate may be at most 10 per cent worse than the oracle's on the same points.
  EXPECT_LT(ours, 1.1 * theirs);
  EXPECT_LT(ScaleFreeDistance(F, oracle), 0.02);
#else
  // The checks before the conditional block have already run by now; only the comparison is
  // skipped.
  GTEST_SKIP() << "OpenCV calib3d is not installed";
#endif
}

TEST(Essential, MotionFromEssentialMatrix) {
  TwoViewScene s = MakeScene(1706, 20, 800, 900, kRot, kT);
  CEssentialMatrix E(Motion21(s));
  // Each image is normalised with its own camera, since the two focal lengths differ.
  C1DArray<C2DCoordinate> n1 = Normalized(s.img1, s.cam1.GetIntrinsicParam());
  C1DArray<C2DCoordinate> n2 = Normalized(s.img2, s.cam2.GetIntrinsicParam());
  CRotateMatrix R;
  C3DVector t;
  ASSERT_TRUE(
      E.GetMotionParam(n1, n2, s.cam1.GetIntrinsicParam(), s.cam2.GetIntrinsicParam(), R, t));
  // The motion handed back carries camera-1 coordinates into camera 2.
  const CExtrinsicParam& ex2 = s.cam2.GetExtrinsicParam();
  // Comparing with camera 2's own extrinsics takes the frame of camera 1 as the world frame.
  EXPECT_TRUE(R.GetRotateVector() == CRotateMatrix(ex2.GetRotateMatrix()).GetRotateVector());
  // An essential matrix fixes only the direction of the translation, so the result is a unit
  // vector and the truth is normalised to match.
  EXPECT_TRUE(t == ex2.GetTranslateVector().GetNormalizedVector());

  CRotateMatrix keepR(CRotateVector(C3DVector(0.1, 0, 0)));
  C3DVector keepT(9, 9, 9);
  // The same scene in pixel coordinates is refused, because E expects points tagged as normalised;
  // the translation passed in must survive.
  EXPECT_FALSE(E.GetMotionParam(s.img1, s.img2, s.cam1.GetIntrinsicParam(),
                                s.cam2.GetIntrinsicParam(), keepR, keepT));
  EXPECT_TRUE(keepT == C3DVector(9, 9, 9));
}

TEST(Fundamental, MotionAndFocalLengthsFromCentredEstimate) {
  TwoViewScene s = MakeScene(1707, 40, 800, 900, kRot, kT);
  const CIntrinsicParam& k1 = s.cam1.GetIntrinsicParam();
  const CIntrinsicParam& k2 = s.cam2.GetIntrinsicParam();
  CFundamentalMatrix F;
  double residual;
  // Estimated from centred points, because the motion recovery below accepts F only with the
  // ECS_CENTERED tag.
  ASSERT_TRUE(F.Create(Centered(s.img1, k1), Centered(s.img2, k2), residual));
  ASSERT_EQ(F.GetCoordinateSystem(), ECS_CENTERED);
  const CExtrinsicParam& ex2 = s.cam2.GetExtrinsicParam();
  // The length that the recovered translation loses, kept to restore the scale of the
  // reconstructed points.
  const double baseline = ex2.GetTranslateVector().GetNorm();

  // Fixed focal lengths must come back as given. Otherwise they are starting values for a search:
  // 1000 * 0.8 = 800 and 750 * 1.2 = 900 reach the true pair.
  struct Case {
    const char* name;
    double given1, given2;
    bool fixed;
  } cases[] = {
      {"fixed true focal lengths", 800, 900, true},
      {"focal lengths found on the factor grid", 1000, 750, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Copies, because k1 and k2 refer to the cameras inside the scene and must stay true for the
    // next row.
    CIntrinsicParam g1(k1), g2(k2);
    g1.SetFocalLength(c.given1);
    g2.SetFocalLength(c.given2);
    g1.SetFixedIntrinsicParam(c.fixed);
    g2.SetFixedIntrinsicParam(c.fixed);
    CRotateMatrix R;
    C3DVector t;
    double f[2] = {0, 0};
    C1DArray<C3DCoordinate> X;
    // F is in centred coordinates, but the image points go in as digital ones; centred points are
    // refused further down.
    ASSERT_TRUE(F.GetMotionParam(s.img1, s.img2, g1, g2, R, t, f, X));
    EXPECT_NEAR(f[0], 800, 1e-6);
    EXPECT_NEAR(f[1], 900, 1e-6);
    EXPECT_TRUE(R.GetRotateVector() == CRotateMatrix(ex2.GetRotateMatrix()).GetRotateVector());
    EXPECT_TRUE(t == ex2.GetTranslateVector().GetNormalizedVector());
    ASSERT_EQ(X.GetSize(), 40);
    // The points are reconstructed for a baseline of length 1, so multiplying by the true length
    // gives back the scene.
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(X[i] * baseline == s.points[i]) << i;
  }

  CRotateMatrix R;
  C3DVector t;
  double f[2];
  C1DArray<C3DCoordinate> X;
  CFundamentalMatrix digital(F);
  digital.SetCoordinateSystem(ECS_DIGITAL);
  EXPECT_FALSE(digital.GetMotionParam(s.img1, s.img2, k1, k2, R, t, f, X));
  EXPECT_FALSE(F.GetMotionParam(Centered(s.img1, k1), Centered(s.img2, k2), k1, k2, R, t, f, X));
  // Neither refused call may have resized the point list.
  EXPECT_EQ(X.GetSize(), 0);

#ifdef COORDIX_HAVE_OPENCV
  std::vector<cv::Point2d> p1, p2;
  for (int i = 0; i < s.img1.GetSize(); ++i) {
    C2DCoordinate a = s.img1[i].TransformDigitalToNormalized(k1),
                  b = s.img2[i].TransformDigitalToNormalized(k2);
    p1.emplace_back(a.GetData(0), a.GetData(1));
    p2.emplace_back(b.GetData(0), b.GetData(1));
  }
  cv::Mat mask;
  // The points are already normalised, hence focal length 1 and centre (0, 0); the threshold of
  // 1e-4 is in those units too, not in pixels.
  cv::Mat cvE = cv::findEssentialMat(p1, p2, 1.0, cv::Point2d(0, 0), cv::RANSAC, 0.999, 1e-4, mask);
  cv::Mat cvR, cvT;
  // findEssentialMat can return several 3 x 3 solutions stacked on top of each other, so only the
  // first three rows are passed on.
  cv::recoverPose(cvE.rowRange(0, 3), p1, p2, cvR, cvT, 1.0, cv::Point2d(0, 0));
  CRotateMatrix ours;
  C3DVector tt;
  double ff[2];
  C1DArray<C3DCoordinate> XX;
  CIntrinsicParam g1(k1), g2(k2);
  g1.SetFixedIntrinsicParam(true);
  g2.SetFixedIntrinsicParam(true);
  ASSERT_TRUE(F.GetMotionParam(s.img1, s.img2, g1, g2, ours, tt, ff, XX));
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(ours.GetData(i, j), cvR.at<double>(i, j), 1e-6);
    // Both translations are unit vectors for the motion from camera 1 to camera 2, so they can be
    // compared directly, sign included.
    EXPECT_NEAR(tt.GetData(i), cvT.at<double>(i), 1e-6);
  }
#endif
}

TEST(EpipolarApply, TagMismatchAndLines) {
  TwoViewScene s = MakeScene(1708, 10, 800, 900, kRot, kT);
  CFundamentalMatrix F;
  ASSERT_TRUE(F.Create(Motion21(s), s.cam1.GetIntrinsicParam(), s.cam2.GetIntrinsicParam()));
  C2DCoordinate q(5, 5, ECS_NONE);
  // F is tagged digital, so a centred point is refused and q keeps its (5, 5).
  EXPECT_FALSE(F.Apply(C2DCoordinate(1, 1, ECS_CENTERED), q));
  EXPECT_TRUE(q == C2DVector(5, 5));
  // F p2 is the epipolar line of p2 in image 1: p1 lies on it.
  ASSERT_TRUE(F.Apply(s.img2[0], q));
  EXPECT_EQ(q.GetCoordinateSystem(), ECS_DIGITAL);
  // The line comes back as two numbers, scaled so that its third coefficient is 1; a point lies on
  // it when x * q0 + y * q1 + 1 = 0.
  EXPECT_NEAR(q.GetData(0) * s.img1[0].GetData(0) + q.GetData(1) * s.img1[0].GetData(1) + 1.0, 0.0,
              1e-9);
}

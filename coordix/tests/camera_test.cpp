// Camera parameters: reprojection and its error, copy versus assignment of
// the covariance vectors, relative motion and the intrinsic matrix.
#include <gtest/gtest.h>

#include <cmath>

#include "coordix/array_1d.h"
#include "coordix/camera.h"

namespace {
// Focal length 1000, principal point (320, 240), no rotation, and a shift of 10 along z, so a
// world point at z = 0 has depth 10.
CCameraParam TestCamera() {
  return CCameraParam(CIntrinsicParam(C2DCoordinate(320, 240, ECS_DIGITAL), 1000),
                      CExtrinsicParam(CRotateMatrix(), C3DVector(0, 0, 10)));
}
}  // namespace

TEST(Camera, Reprojection) {
  const CCameraParam cam = TestCamera();
  C2DCoordinate p(ECS_DIGITAL);
  // (1, 2, 0) becomes (1, 2, 10) in the camera, so x = 1000 * 1 / 10 + 320 = 420 and y = 1000 * 2
  // / 10 + 240 = 440.
  ASSERT_TRUE(cam.GetReprojectionPoint(C3DCoordinate(1, 2, 0, ECS_NONE), p));
  EXPECT_TRUE(p == C2DVector(420, 440));
  EXPECT_EQ(p.GetCoordinateSystem(), ECS_DIGITAL);
  C2DCoordinate untouched(7, 7, ECS_CENTERED);
  // World z = -10 lands at depth 0, where the division is impossible; the call refuses and leaves
  // the output alone.
  EXPECT_FALSE(cam.GetReprojectionPoint(C3DCoordinate(0, 0, -10, ECS_NONE), untouched));
  EXPECT_TRUE(untouched == C2DVector(7, 7));

  double e = -5;
  // The observation is off by (3, 4) from (420, 440), so the norm is 5.
  ASSERT_TRUE(cam.CalcReprojectionErrorNorm(C3DCoordinate(1, 2, 0, ECS_NONE),
                                            C2DCoordinate(423, 444, ECS_DIGITAL), e));
  EXPECT_NEAR(e, 5.0, 1e-12);
  e = 3;
  // When there is no projection the error argument is not touched. The NaN observation below
  // differs: the point projects, but the norm is unusable and e is set to -1.
  EXPECT_FALSE(
      cam.CalcReprojectionErrorNorm(C3DCoordinate(0, 0, -10, ECS_NONE), C2DCoordinate(), e));
  EXPECT_EQ(e, 3.0);
  EXPECT_FALSE(cam.CalcReprojectionErrorNorm(C3DCoordinate(1, 2, 0, ECS_NONE),
                                             C2DCoordinate(NAN, 0, ECS_DIGITAL), e));
  EXPECT_EQ(e, -1.0);
}

TEST(Camera, CopyDropsCovarianceAssignmentKeepsIt) {
  CExtrinsicParam ex(CRotateMatrix(), C3DVector(1, 2, 3));
  ex.SetRotateCovarVector(C3DVector(1, 1, 1));
  ex.SetTranslateCovarVector(C3DVector(1, 1, 1));
  // Copy construction resets both covariance vectors to zero but keeps the motion; assignment,
  // below, carries them over.
  CExtrinsicParam copied(ex);
  EXPECT_TRUE(copied.GetRotateCovarVector() == C3DVector(0, 0, 0));
  EXPECT_TRUE(copied.GetTranslateCovarVector() == C3DVector(0, 0, 0));
  EXPECT_TRUE(copied.GetTranslateVector() == C3DVector(1, 2, 3));
  CExtrinsicParam assigned;
  assigned = ex;
  EXPECT_TRUE(assigned.GetRotateCovarVector() == C3DVector(1, 1, 1));

  // Building a camera from its parts drops the covariance as well, so only the setter can put it
  // in.
  CCameraParam cam(CIntrinsicParam(), ex);
  EXPECT_TRUE(cam.GetExtrinsicParam().GetRotateCovarVector() == C3DVector(0, 0, 0));
  CCameraParam withCovar;
  withCovar.SetExtrinsicParam(ex);
  CCameraParam copy(withCovar), assign;
  assign = withCovar;
  EXPECT_TRUE(copy.GetExtrinsicParam().GetTranslateCovarVector() == C3DVector(0, 0, 0));
  EXPECT_TRUE(assign.GetExtrinsicParam().GetTranslateCovarVector() == C3DVector(1, 1, 1));
}

// Since copying a camera clears its covariance, an array that grew by copy construction alone
// would lose it and fail here.
TEST(Camera, GrowingAnArrayKeepsCovariance) {
  C1DArray<CCameraParam> cams;
  ASSERT_TRUE(cams.SetSize(1));
  CExtrinsicParam ex;
  ex.SetRotateCovarVector(C3DVector(1, 2, 3));
  cams[0].SetExtrinsicParam(ex);
  ASSERT_TRUE(cams.SetSize(4));
  EXPECT_TRUE(cams[0].GetExtrinsicParam().GetRotateCovarVector() == C3DVector(1, 2, 3));
}

TEST(Camera, RelativeMotionAndMatrices) {
  CExtrinsicParam a(CRotateMatrix(CRotateVector(C3DVector(0.1, -0.2, 0.3))), C3DVector(1, 2, 3));
  CExtrinsicParam b(CRotateMatrix(CRotateVector(C3DVector(-0.3, 0.1, 0.05))), C3DVector(-1, 0, 4));
  CExtrinsicParam self;
  // The motion of a camera relative to itself is no rotation and no shift.
  self.SetDifferenceTwoExtrinsicParams(a, a);
  EXPECT_TRUE(self.GetRotateMatrix().GetRotateVector() == C3DVector(0, 0, 0));
  EXPECT_TRUE(self.GetTranslateVector() == C3DVector(0, 0, 0));
  CExtrinsicParam ab;
  ab.SetDifferenceTwoExtrinsicParams(a, b);
  const C3DCoordinate X(0.5, -1.5, 7, ECS_NONE);
  // Fixes the argument order: the difference of (a, b) takes coordinates in b's frame to a's
  // frame, so b followed by ab must equal a.
  EXPECT_TRUE(a.Apply(X) == ab.Apply(b.Apply(X)));

  CIntrinsicParam k(C2DCoordinate(400, 300, ECS_DIGITAL), 800);
  C33Matrix K = k.GetIntrinsicMatrix();
  // Row by row: focal length and centre x, focal length and centre y, then 0 0 1. The matrix is
  // untagged although the centre was given in ECS_DIGITAL.
  const double expect[9] = {800, 0, 400, 0, 800, 300, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(K.GetMatrix()[i], expect[i]);
  EXPECT_EQ(K.GetCoordinateSystem(), ECS_NONE);

  // A 4 x 4 homogeneous matrix: the rotation at top left, the translation (1, 2, 3) in the last
  // column, and 0 0 0 1 as the bottom row.
  CMNMatrix M = a.GetExtrinsicMatrix();
  ASSERT_EQ(M.Rows(), 4u);
  EXPECT_EQ(M(0, 3), 1.0);
  EXPECT_EQ(M(2, 3), 3.0);
  EXPECT_EQ(M(3, 3), 1.0);
  EXPECT_EQ(M(3, 0), 0.0);
  EXPECT_EQ(M(1, 1), a.GetRotateMatrix().GetData(1, 1));
}

// Feature points: triangulation from the optimised images, reprojection,
// the worst image, the covariance, merging points, and the notices between
// the point, image and patch managers.
#include <gtest/gtest.h>

#include <random>

#include "data/data_manager.h"
#include "data/feature_point.h"
#include "data/image_manager.h"
#include "data/patch_manager.h"
#include "data/tests/data_test_support.h"
#include "data/tests/scene_images.h"

#ifdef COORDIX_HAVE_OPENCV
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#endif

namespace {

using data_test::SceneImages;

// The tests give their hand-written observations and projections as ECS_DIGITAL points, so that a
// distance between two of them compares like with like.
C2DCoordinate P(double x, double y) { return C2DCoordinate(x, y, ECS_DIGITAL); }

// A point whose flag2 the tests can set and read.
class FlaggedPoint : public CFeaturePoint {
 public:
  // A new point starts with this flag off, so a test has to raise it before a later "off" can
  // prove that a calculation cleared it.
  void SetFlag2(bool on) { m_flag2 = on; }
  bool Flag2() const { return m_flag2; }
};

// The tolerance is absolute and applies to each axis alone, and a failure names the axis as 0, 1
// or 2. It suits results that differ by rounding or noise, where == would be too strict.
void ExpectNear(const C3DCoordinate& a, const C3DCoordinate& b, double tolerance) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.GetData(i), b.GetData(i), tolerance) << "axis " << i;
}

TEST(FeaturePoint, TriangulatesFromTheOptimisedImagesOnly) {
  // One flag per image, with image IDs counted from 1: {true, true, false} makes images 1 and 2
  // optimised and leaves image 3 out.
  SceneImages images({true, true, false});
  const C3DCoordinate X(0.3, -0.2, 0.5, ECS_NONE);
  FlaggedPoint point;
  point.SetFlag2(true);
  point.SetObservation(1, images.See(1, X));
  point.SetObservation(2, images.See(2, X));
  point.SetObservation(3, P(5, 5));  // far off: used, it would spoil the point
  ASSERT_TRUE(point.CalcPoint3D(images.manager));
  EXPECT_TRUE(point.Is3DShapeValid());
  EXPECT_FALSE(point.Flag2());
  // Exactly the two optimised images: the same as triangulating them alone.
  C1DArray<SImagePoint> two;
  two.SetSize(2);
  for (int i = 0; i < 2; ++i) {
    // The cameras are indexed from 0 and the image IDs from 1, so cams[i] belongs to See(i + 1,
    // X). Pairing a view with its neighbour's camera would give another expected point.
    two[i].camera = images.cams[static_cast<size_t>(i)];
    two[i].point = images.See(i + 1, X);
  }
  C3DPoint expected;
  ASSERT_TRUE(expected.CreateFromImagePoints(two));
  // The reference is the two-image result, not X, because the question is which images were used:
  // a pull from the (5, 5) observation in image 3 would show here. The check against X then
  // confirms that the shared result is also the true point, up to rounding.
  EXPECT_EQ(point.Get3DShapeCRef().GetPoint(), expected.GetPoint());
  ExpectNear(point.Get3DShapeCRef().GetPoint(), X, 1e-6);
}

TEST(FeaturePoint, OneOptimisedImageIsNotEnough) {
  SceneImages images({true, false});
  const C3DCoordinate X(0.1, 0.1, 0.1, ECS_NONE);
  FlaggedPoint point;
  // The point starts with a valid shape, so the invalid one afterwards shows that a failed
  // calculation discards the old result and does not keep a stale position.
  point.Set3DShape(C3DPoint(X));
  point.SetFlag2(true);
  point.SetObservation(1, images.See(1, X));
  // Image 2 does observe the point, but it is not optimised. One usable viewing ray remains, and a
  // single ray leaves the depth open.
  point.SetObservation(2, images.See(2, X));
  EXPECT_FALSE(point.CalcPoint3D(images.manager));
  EXPECT_FALSE(point.Is3DShapeValid());
  EXPECT_EQ(point.Get3DShapeCRef().GetPoint(), C3DPoint().GetPoint());
  EXPECT_TRUE(point.Flag2());  // only a success clears it
}

TEST(FeaturePoint, ProjectsIntoEveryOptimisedImage) {
  SceneImages images({true, false, true, true});
  const C3DCoordinate X(-0.4, 0.2, 0.3, ECS_NONE);
  CFeaturePoint point;
  point.SetObservation(1, images.See(1, X));
  // Image 2 is not optimised, so no new projection can overwrite this one. Its absence from the ID
  // list below therefore shows that old projections are removed and not merely replaced.
  point.SetProjection(2, P(1, 1));  // an old projection goes whatever happens
  point.Set3DShape(C3DPoint(X));
  ASSERT_TRUE(point.CalcProjectPoint2D(images.manager));
  // Image 4 has no observation and gets a projection all the same.
  EXPECT_EQ(point.GetProjectedImageIDVec(), (std::vector<int32_t>{1, 3, 4}));
  for (const int32_t id : {1, 3, 4}) {
    C2DCoordinate projected;
    ASSERT_TRUE(point.GetProjection(id, projected));
    // The observations come from the same cameras without noise, so projecting X has to give them
    // back. The 1e-9 leaves room for rounding only.
    EXPECT_NEAR((projected - images.See(id, X)).GetNorm(), 0.0, 1e-9) << id;
  }
  // With no shape there is nothing to project. The call has to fail and still drop the three
  // projections of the successful call, or they would describe a point that no longer exists.
  point.Clear3DShape();
  EXPECT_FALSE(point.CalcProjectPoint2D(images.manager));
  EXPECT_EQ(point.GetProjectionNum(), 0);
}

TEST(FeaturePoint, TheWorstImage) {
  // A distance needs an observation and a projection under the same image ID. In the worked
  // example image 1 is off by (3, 4), which gives 5, and image 2 by nothing, so image 1 wins.
  // Where no distance is above 0, the expected outcome is false with image -1 and distance 0.
  const struct {
    const char* what;
    std::vector<std::pair<int32_t, C2DCoordinate>> observed, projected;
    bool result;
    int32_t image;
    double distance;
  } cases[] = {
      {"the worked example",
       {{1, P(10, 10)}, {2, P(20, 20)}},
       {{1, P(13, 14)}, {2, P(20, 20)}},
       true,
       1,
       5.0},
      {"a tie keeps the lower image",
       {{2, P(0, 0)}, {5, P(0, 0)}},
       {{2, P(3, 4)}, {5, P(4, 3)}},
       true,
       2,
       5.0},
      {"a projection without observation counts not",
       {{1, P(0, 0)}},
       {{1, P(0, 1)}, {2, P(9, 9)}},
       true,
       1,
       1.0},
      {"every distance 0", {{1, P(7, 7)}}, {{1, P(7, 7)}}, false, -1, 0.0},
      {"no projections", {{1, P(7, 7)}}, {}, false, -1, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CFeaturePoint point;
    for (const auto& [id, q] : c.observed) point.SetObservation(id, q);
    for (const auto& [id, q] : c.projected) point.SetProjection(id, q);
    // No case expects 99, so the cases that return false also prove that both outputs are written
    // when there is no worst image.
    int32_t image = 99;
    double distance = 99.0;
    EXPECT_EQ(point.GetOutlier(image, distance), c.result);
    EXPECT_EQ(image, c.image);
    EXPECT_DOUBLE_EQ(distance, c.distance);
  }
}

TEST(FeaturePoint, CovarianceSaysWhetherItIsUnset) {
  CFeaturePoint point;
  C3DVector out(9, 9, 9);
  // The result reads the other way round from a success flag: true means that the covariance is
  // unset. The output is filled in either case, here with zeros in place of the 9s.
  EXPECT_TRUE(point.GetCovar(out));
  EXPECT_EQ(out, C3DVector());
  point.SetCovar(C3DVector(0.5, 0.5, 0.5));
  EXPECT_FALSE(point.GetCovar(out));
  EXPECT_EQ(out, C3DVector(0.5, 0.5, 0.5));
  // A covariance this close to zero reads as unset although it was given, so a caller cannot tell
  // it from one that was never set.
  point.SetCovar(C3DVector(1e-7, 0, 0));  // within the equality's tolerance
  EXPECT_TRUE(point.GetCovar(out));
  point.SetCovar(C3DVector(1, 2, 3));
  point.Initialize();
  EXPECT_TRUE(point.GetCovar(out));
}

TEST(FeaturePoint, UnifyTakesOnlyWhatThePointLacks) {
  CFeaturePoint keep, other;
  // Image 3 is in both points with different values, which shows whose value wins. Images 4 and 6
  // are in the other point only, the first as an observation and the second as a projection, so
  // the two lists must be merged separately.
  keep.SetObservation(3, P(1, 1));
  keep.SetProjection(3, P(1, 2));
  other.SetObservation(3, P(8, 8));
  other.SetObservation(4, P(4, 4));
  other.SetProjection(3, P(8, 9));
  other.SetProjection(6, P(6, 6));
  keep.Unify(other);
  C2DCoordinate q;
  keep.GetObservation(3, q);
  EXPECT_EQ(q, P(1, 1));
  keep.GetProjection(3, q);
  EXPECT_EQ(q, P(1, 2));
  EXPECT_EQ(keep.GetObservedImageIDVec(), (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(keep.GetProjectedImageIDVec(), (std::vector<int32_t>{3, 6}));
  // The source of the merge keeps its own 2 observations; Unify copies from it and does not empty
  // it.
  EXPECT_EQ(other.GetObservationNum(), 2);
}

TEST(FeaturePointManager, EqualObservationsMergeAndChain) {
  CFeaturePointManager manager;
  // The three points meet in image 5, where point 2 is off by 1e-7 and still counts as equal. Each
  // also has an image of its own, 6, 7 or 8, so the survivor's image list tells which points it
  // has absorbed.
  for (int32_t id = 1; id <= 3; ++id) {
    CFeaturePoint point;
    point.SetObservation(5, P(100, 200 + (id == 2 ? 1e-7 : 0)));
    point.SetObservation(5 + id, P(id, id));
    manager.SetFeature(point, id);
  }
  CFeaturePoint apart;
  // One whole unit away in the same image, this point must stay out of the merge.
  apart.SetObservation(5, P(100, 201));
  manager.SetFeature(apart, 4);
  manager.UnifyMultipleFeaturePoint();
  // Point 1 absorbs point 2, then point 3 absorbs point 1.
  ASSERT_EQ(manager.GetFeatureNum(), 2);
  // The highest ID of the chain survives. IDs 1 and 2 are gone afterwards, so an ID noted before
  // the merge may no longer find a point.
  const CFeaturePoint* left = manager.GetFeaturePtr(3);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->GetObservedImageIDVec(), (std::vector<int32_t>{5, 6, 7, 8}));
  EXPECT_EQ(left->GetID(), 3);
  EXPECT_NE(manager.GetFeaturePtr(4), nullptr);
}

TEST(FeaturePointManager, DeletingAPointTakesItsPatchesAlong) {
  auto project = data_test::NewDataManager();
  CFeaturePointManager& points = project->GetPointManager();
  CPatchManager& patches = project->GetPatchManager();
  // An ID of -1 asks the manager to choose, which numbers the points 1 to 4 here. The triangles
  // below rely on those numbers.
  for (int i = 0; i < 4; ++i) points.SetFeature(CFeaturePoint(), -1);
  // Point 2 is a corner of the first two patches and not of the third, so deleting it must leave
  // patch 3 alone.
  const int32_t triangles[][3] = {{1, 2, 3}, {2, 4, 3}, {1, 3, 4}};
  for (const auto& t : triangles) {
    CTexturedPatch patch;
    patch.SetPointID(t);
    patches.SetPatch(patch, -1);
  }
  EXPECT_TRUE(points.Delete(2));
  EXPECT_EQ(patches.GetPatchMapCRef().size(), 1u);
  EXPECT_EQ(patches.GetPatchMapCRef().count(3), 1u);
  // The point is already gone, so a second deletion reports false.
  EXPECT_FALSE(points.Delete(2));

  CFeaturePointManager alone;  // no owner: nothing to tell, still deleted
  alone.SetFeature(CFeaturePoint(), 1);
  EXPECT_TRUE(alone.Delete(1));
  EXPECT_EQ(alone.GetFeatureNum(), 0);
}

TEST(FeaturePointManager, ADeletedImageTakesItsPointsAndTheirPatches) {
  auto project = data_test::NewDataManager();
  CFeaturePointManager& points = project->GetPointManager();
  CPatchManager& patches = project->GetPatchManager();
  // The scene is built in the project's own image manager. With a separate one, deleting image 4
  // would send no notice to this project's points.
  SceneImages images({true, true, true, true}, &project->GetImageManager());
  CFeaturePoint onlyIn4, in4And1, elsewhere;
  // The three points cover the possible outcomes when image 4 goes: point 1 is seen only there and
  // must vanish, point 2 keeps image 1, and point 3 is not affected.
  onlyIn4.SetObservation(4, P(1, 1));
  in4And1.SetObservation(4, P(2, 2));
  in4And1.SetProjection(4, P(2, 2));
  in4And1.SetObservation(1, P(2, 2));
  elsewhere.SetObservation(2, P(3, 3));
  points.SetFeature(onlyIn4, 1);
  points.SetFeature(in4And1, 2);
  points.SetFeature(elsewhere, 3);
  CTexturedPatch patch;
  const int32_t corners[] = {3, 2, 1};
  patch.SetPointID(corners);
  patches.SetPatch(patch, 7);

  // One call sets off a chain: image 4 goes, point 1 loses its only observation and is deleted,
  // and its deletion takes patch 7, which has point 1 as a corner. Points 2 and 3 survive, but the
  // patch cannot.
  ASSERT_TRUE(project->GetImageManager().Delete(4));
  EXPECT_EQ(points.GetFeatureMapCRef().count(1), 0u);
  ASSERT_NE(points.GetFeaturePtr(2), nullptr);
  EXPECT_EQ(points.GetFeaturePtr(2)->GetObservedImageIDVec(), (std::vector<int32_t>{1}));
  EXPECT_EQ(points.GetFeaturePtr(2)->GetProjectionNum(), 0);
  EXPECT_NE(points.GetFeaturePtr(3), nullptr);
  EXPECT_TRUE(patches.GetPatchMapCRef().empty());
}

TEST(FeaturePointManager, NoticesOfOtherKindsOrCountsAreIgnored) {
  CFeaturePointManager points;
  CFeaturePoint point;
  point.SetObservation(4, P(1, 1));
  points.SetFeature(point, 1);
  // A bare subject replaces the project, so the test can send notices that a real deletion would
  // not produce.
  CDataSubject subject;
  subject.Attach(&points);
  CDataObserverInfo info;
  // The right kind with two IDs is ignored as a whole, although image 4 is among them and is the
  // only one that sees the point.
  info.SetInfo(EOIK_IMAGE_DELETED, {4, 5});
  subject.Notify(info);
  // Here the count is right and the kind is wrong. The 4 names a point and must not be taken for
  // image 4.
  info.SetInfo(EOIK_FEATURE_POINT_DELETED, {4});
  subject.Notify(info);
  EXPECT_EQ(points.GetFeatureNum(), 1);
  info.SetInfo(EOIK_IMAGE_DELETED, {4});
  subject.Notify(info);
  EXPECT_EQ(points.GetFeatureNum(), 0);
  // The subject was given the address of a local object, so the link is ended while both still
  // exist.
  subject.Detach(&points);
}

#ifdef COORDIX_HAVE_OPENCV
// Both axes share one focal length and there is no skew, so the matrix is f, 0, cx / 0, f, cy / 0,
// 0, 1.
cv::Mat CameraMatrix(const CCameraParam& cam) {
  const CIntrinsicParam& in = cam.GetIntrinsicParam();
  const double f = in.GetFocalLength();
  return (cv::Mat_<double>(3, 3) << f, 0, in.GetPrincipalPoint().GetData(0), 0, f,
          in.GetPrincipalPoint().GetData(1), 0, 0, 1);
}

cv::Mat Rotation(const CCameraParam& cam) {
  const CRotateMatrix& R = cam.GetExtrinsicParam().GetRotateMatrix();
  // The matrix has to be created as CV_64F because at<double> does not convert: with another
  // element type it would misread the memory.
  cv::Mat m(3, 3, CV_64F);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m.at<double>(i, j) = R.GetData(i, j);
  return m;
}

// The vector is handed over as it is stored, which assumes OpenCV's convention x = R X + t. If the
// class kept the camera centre instead, both comparisons below would fail.
cv::Mat Translation(const CCameraParam& cam) {
  const C3DVector& t = cam.GetExtrinsicParam().GetTranslateVector();
  return (cv::Mat_<double>(3, 1) << t.GetData(0), t.GetData(1), t.GetData(2));
}

// Seeded scenes against OpenCV: the points triangulated from two optimised
// images agree with triangulatePoints, and their projections into every
// optimised image with projectPoints.
TEST(FeaturePointOracle, AgreesWithOpenCv) {
  // Fixed seeds make a failure repeatable with the same standard library. Another library may draw
  // other numbers from the same distributions, so the tolerances must not be tuned to one run.
  for (const unsigned seed : {11u, 12u, 13u}) {
    SCOPED_TRACE(seed);
    SceneImages images({true, false, true, true});
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.5, 1.5);
    // The noise makes the two viewing rays miss each other, so both methods have to find a
    // compromise and are not simply handed an exact crossing.
    std::normal_distribution<double> noise(0.0, 0.3);
    const int n = 50;
    cv::Mat x1(2, n, CV_64F), x3(2, n, CV_64F);
    std::vector<CFeaturePoint> points(n);
    for (int i = 0; i < n; ++i) {
      const C3DCoordinate X(u(rng), u(rng), u(rng), ECS_NONE);
      C2DCoordinate a = images.See(1, X), b = images.See(3, X);
      a += C2DVector(noise(rng), noise(rng));
      b += C2DVector(noise(rng), noise(rng));
      points[i].SetObservation(1, a);
      points[i].SetObservation(2, P(0, 0));  // not optimised: not used
      points[i].SetObservation(3, b);
      // triangulatePoints takes 2 x n arrays with x in row 0, y in row 1 and one column per point.
      // Column i must be the same point in both arrays.
      x1.at<double>(0, i) = a.GetData(0);
      x1.at<double>(1, i) = a.GetData(1);
      x3.at<double>(0, i) = b.GetData(0);
      x3.at<double>(1, i) = b.GetData(1);
    }
    auto projection = [&](int id) {
      const CCameraParam& cam = images.cams[static_cast<size_t>(id - 1)];
      cv::Mat Rt;
      cv::hconcat(Rotation(cam), Translation(cam), Rt);
      // The product is a lazy matrix expression; wrapping it in cv::Mat evaluates it while Rt
      // still exists.
      return cv::Mat(CameraMatrix(cam) * Rt);
    };
    cv::Mat X4;
    cv::triangulatePoints(projection(1), projection(3), x1, x3, X4);
    // The conversion makes the at<double> reads below valid whatever floating-point depth the
    // result came in.
    X4.convertTo(X4, CV_64F);
    std::vector<cv::Point3d> cvPoints;
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(points[i].CalcPoint3D(images.manager)) << i;
      // The result is homogeneous, so each column has to be divided by its fourth entry to give a
      // position.
      const double w = X4.at<double>(3, i);
      const C3DCoordinate cvX(X4.at<double>(0, i) / w, X4.at<double>(1, i) / w,
                              X4.at<double>(2, i) / w, ECS_NONE);
      // Two methods, one answer within the noise's effect on the scene.
      ExpectNear(points[i].Get3DShapeCRef().GetPoint(), cvX, 2e-3);
      // Our points go to projectPoints, not OpenCV's. The triangulations may differ by up to 2e-3,
      // and that difference would hide a projection error at the 1e-7 asked for below.
      const C3DCoordinate& ours = points[i].Get3DShapeCRef().GetPoint();
      cvPoints.emplace_back(ours.GetData(0), ours.GetData(1), ours.GetData(2));
      ASSERT_TRUE(points[i].CalcProjectPoint2D(images.manager));
      EXPECT_EQ(points[i].GetProjectedImageIDVec(), (std::vector<int32_t>{1, 3, 4}));
    }
    for (const int id : {1, 3, 4}) {
      const CCameraParam& cam = images.cams[static_cast<size_t>(id - 1)];
      cv::Mat rvec;
      // projectPoints takes the rotation as a 3-vector, which Rodrigues derives from the matrix.
      cv::Rodrigues(Rotation(cam), rvec);
      std::vector<cv::Point2d> cvImage;
      // No distortion is passed, so the agreement holds only for cameras without lens distortion.
      // The results keep the order of cvPoints, so cvImage[i] belongs to points[i].
      cv::projectPoints(cvPoints, rvec, Translation(cam), CameraMatrix(cam), cv::noArray(),
                        cvImage);
      for (int i = 0; i < n; ++i) {
        C2DCoordinate q;
        ASSERT_TRUE(points[i].GetProjection(id, q));
        EXPECT_NEAR(q.GetData(0), cvImage[i].x, 1e-7) << id << " " << i;
        EXPECT_NEAR(q.GetData(1), cvImage[i].y, 1e-7) << id << " " << i;
      }
    }
  }
}
#endif

}  // namespace

// Feature lines: the two reconstructions, the projection clipped to the
// picture, the worst image and the covariance.
#include <gtest/gtest.h>

#include "data/feature_line.h"
#include "data/image_manager.h"
#include "data/tests/data_test_support.h"
#include "data/tests/scene_images.h"

namespace {

using data_test::kSceneHeight;
using data_test::kSceneWidth;
using data_test::SceneImages;

C2DCoordinate P(double x, double y) { return C2DCoordinate(x, y, ECS_DIGITAL); }
C2DLineSegment S(double x1, double y1, double x2, double y2) {
  return C2DLineSegment(P(x1, y1), P(x2, y2));
}

// A line whose clipping and flag2 the tests reach.
class TestLine : public CFeatureLine {
 public:
  using CFeatureLine::FitProjectLine;
  void SetFlag2(bool on) { m_flag2 = on; }
  bool Flag2() const { return m_flag2; }
};

// The first end is compared with `a` and the second with `b`, so clipping must also keep the ends
// in order.
void ExpectEnds(const C2DLineSegment& s, C2DCoordinate a, C2DCoordinate b, double tolerance) {
  C2DCoordinate p, q;
  s.GetEndPoints(p, q);
  EXPECT_NEAR(p.GetData(0), a.GetData(0), tolerance);
  EXPECT_NEAR(p.GetData(1), a.GetData(1), tolerance);
  EXPECT_NEAR(q.GetData(0), b.GetData(0), tolerance);
  EXPECT_NEAR(q.GetData(1), b.GetData(1), tolerance);
}

TEST(FeatureLine, ClippingToThePicture) {
  // The picture runs from 0 to 639 and from 0 to 479, one less than its size, which is why y = 480
  // is outside. The segment from (-100, -120) lies on y = x - 20: it meets x = 0 at y = -20, still
  // above the picture, so its end moves on to (20, 0). Where the result is false the ends listed
  // are the input's.
  const struct {
    const char* what;
    C2DLineSegment in;
    bool result;
    C2DCoordinate a, b;
  } cases[] = {
      {"horizontal", S(-10, 50, 700, 50), true, P(0, 50), P(639, 50)},
      {"vertical", S(100, -20, 100, 500), true, P(100, 0), P(100, 479)},
      // The second end: (639, 639) by the right side, then (479, 479) by
      // the bottom.
      {"y = x", S(-10, -10, 700, 700), true, P(0, 0), P(479, 479)},
      {"inside", S(10, 20, 30, 40), true, P(10, 20), P(30, 40)},
      {"from the left up across the top", S(-100, -120, 30, 10), true, P(20, 0), P(30, 10)},
      {"on the bottom edge y = 480", S(0, 480, 100, 480), false, P(0, 480), P(100, 480)},
      {"beside the picture", S(-100, -10, -10, -100), false, P(-100, -10), P(-10, -100)},
  };
  TestLine line;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // FitProjectLine clips the segment in place, so each case works on a copy.
    C2DLineSegment s = c.in;
    EXPECT_EQ(line.FitProjectLine(s, 640, 480), c.result);
    // The ends are checked for refused segments too, which must come back unchanged.
    ExpectEnds(s, c.a, c.b, 1e-9);
  }
}

// The map overload needs three images (optimised or not), the manager's
// two optimised ones; a line in space takes three image lines all the same.
TEST(FeatureLine, TheMapNeedsThreeImagesTheManagerOptimisedOnes) {
  SceneImages images({true, true, true, false});
  const C3DCoordinate A(-1, -0.5, 0.2, ECS_NONE), B(1, 0.8, -0.3, ECS_NONE);
  // Observes the segment from A to B in one image, by the views of its two ends.
  auto observe = [&](TestLine& line, int32_t id) {
    line.SetObservation(id, C2DLineSegment(images.See(id, A), images.See(id, B)));
  };
  auto expectAB = [&](const TestLine& line) {
    C3DCoordinate ends[2];
    line.Get3DShapeCRef().GetEndPoint3D(ends);
    // The ends must come back in the order A, B and not only lie on the right line.
    EXPECT_NEAR((ends[0] - A).GetNorm(), 0.0, 1e-6);
    EXPECT_NEAR((ends[1] - B).GetNorm(), 0.0, 1e-6);
  };
  TestLine line;
  observe(line, 1);
  observe(line, 2);
  // flag2 is switched on beforehand so that it can be seen which calls clear it.
  line.SetFlag2(true);
  EXPECT_FALSE(line.CalcLine3D(images.manager.GetImageObjectMapCRef()));
  EXPECT_FALSE(line.Is3DShapeValid());
  // Two optimised images pass this overload's own count, but two image lines are too few for the
  // line itself. The failure leaves flag2 on.
  EXPECT_FALSE(line.CalcLine3D(images.manager));
  EXPECT_TRUE(line.Flag2());

  observe(line, 3);
  ASSERT_TRUE(line.CalcLine3D(images.manager));
  EXPECT_TRUE(line.Is3DShapeValid());
  // Success through the manager overload clears flag2; success through the map overload, further
  // down, leaves it on.
  EXPECT_FALSE(line.Flag2());
  expectAB(line);

  // Image 4 is not optimised: the manager overload leaves it out, the map
  // overload takes it.
  TestLine other;
  observe(other, 1);
  observe(other, 2);
  observe(other, 4);
  other.SetFlag2(true);
  // Of images 1, 2 and 4 only the first two are optimised, so two image lines remain and the
  // calculation fails.
  EXPECT_FALSE(other.CalcLine3D(images.manager));
  ASSERT_TRUE(other.CalcLine3D(images.manager.GetImageObjectMapCRef()));
  EXPECT_TRUE(other.Flag2());
  expectAB(other);
}

TEST(FeatureLine, ProjectionsAreClippedAndMissingImagesGetNone) {
  SceneImages images({true, true, false, true});
  // Image 4 looks far to the side: the segment lies behind its camera.
  images.manager.GetImageObjectPtr(4)->SetCameraParam(
      scene::LookingAt(C3DVector(0, 0, -10), C3DVector(20, 0, 0), 500, 320, 240));
  // A long segment: its ends leave the pictures.
  const C3DCoordinate A(-30, 0.3, 0.5, ECS_NONE), B(30, -0.2, 0.4, ECS_NONE);
  TestLine line;
  line.SetObservation(1, C2DLineSegment(images.See(1, A), images.See(1, B)));
  C3DLineSegment shape;
  {
    C1DArray<SImageLine> obs;
    // The shape is built from the cameras directly, so image 3 can contribute although the manager
    // has it as not optimised.
    obs.SetSize(3);
    for (int i = 0; i < 3; ++i) {
      obs[i].camera = images.cams[static_cast<size_t>(i)];
      obs[i].line = C2DLineSegment(images.See(i + 1, A), images.See(i + 1, B));
    }
    C3DLine through;
    ASSERT_TRUE(through.CreateFromImageLines(obs));
    shape.Set3DLineSegment(through.Get3DAxis(), CRange(), true, false);
    // The axis comes first and has an empty range; the ends are then found on it from the same
    // three image lines.
    shape.CalcRange(obs);
  }
  line.Set3DShape(shape);
  // A projection left from before in an image that should get none: the call below has to remove
  // it.
  line.SetProjection(3, S(1, 1, 2, 2));
  ASSERT_TRUE(line.CalcProjectLine2D(images.manager));
  // Image 3 is left out as not optimised, image 4 because the segment is behind its camera.
  EXPECT_EQ(line.GetProjectedImageIDVec(), (std::vector<int32_t>{1, 2}));
  for (const int32_t id : {1, 2}) {
    SCOPED_TRACE(id);
    C2DLineSegment projected;
    ASSERT_TRUE(line.GetProjection(id, projected));
    C2DLineSegment expected;
    // The expected segment takes the same two steps, projection and then clipping. `cams` counts
    // from 0 and image IDs from 1, hence id - 1.
    ASSERT_TRUE(
        shape.Reproject(images.cams[static_cast<size_t>(id - 1)], expected, nullptr, nullptr));
    ASSERT_TRUE(line.FitProjectLine(expected, kSceneWidth, kSceneHeight));
    C2DCoordinate a, b;
    expected.GetEndPoints(a, b);
    ExpectEnds(projected, a, b, 1e-9);
    for (const C2DCoordinate& end : {a, b}) {
      EXPECT_GE(end.GetData(0), -1e-9);
      EXPECT_LE(end.GetData(0), kSceneWidth - 1 + 1e-9);
      EXPECT_GE(end.GetData(1), -1e-9);
      EXPECT_LE(end.GetData(1), kSceneHeight - 1 + 1e-9);
    }
  }
  line.Clear3DShape();
  // Without a shape the call fails and also drops the projections of the earlier call, so none is
  // left that belongs to no line.
  EXPECT_FALSE(line.CalcProjectLine2D(images.manager));
  EXPECT_EQ(line.GetProjectionNum(), 0);
}

TEST(FeatureLine, TheWorstImage) {
  CFeatureLine line;
  line.SetProjection(1, S(0, 0, 10, 0));
  line.SetObservation(1, S(0, 1, 10, -2));  // 1 and 2 from the line
  line.SetProjection(2, S(0, 0, 0, 10));
  line.SetObservation(2, S(3, 0, 0, 5));      // 3 from the line
  line.SetObservation(3, S(50, 50, 60, 60));  // no projection
  int32_t image = 0;
  double distance = 0.0;
  // The farther end decides: 2 for image 1 and 3 for image 2, where the averages would tie at 1.5.
  // Image 3 has no projection to measure against and is passed over.
  EXPECT_TRUE(line.GetOutlier(image, distance));
  EXPECT_EQ(image, 2);
  EXPECT_DOUBLE_EQ(distance, 3.0);

  CFeatureLine onTheLines;
  onTheLines.SetProjection(1, S(0, 0, 10, 0));
  // The ends reach beyond the projected segment but lie on its line, so both distances are 0: they
  // are measured to the endless line.
  onTheLines.SetObservation(1, S(-5, 0, 20, 0));
  EXPECT_FALSE(onTheLines.GetOutlier(image, distance));
  // With no distance above 0 the outputs are still written, replacing the 2 and 3.0 from the first
  // call.
  EXPECT_EQ(image, -1);
  EXPECT_EQ(distance, 0.0);
}

TEST(FeatureLine, CovarianceIsSetWhenAValueIsAboveZero) {
  const struct {
    double values[4];
    bool set;
  } cases[] = {
      {{0, 0, 0, 0}, false},
      {{0, 0, 0.1, 0}, true},
      {{-1, -1, -1, -1}, false},
  };
  // One line serves all the cases in turn, so the negative values follow a set covariance and must
  // turn it back to unset.
  CFeatureLine line;
  double out[4] = {9, 9, 9, 9};
  EXPECT_FALSE(line.GetCovar(out));
  EXPECT_EQ(out[0], 0.0);
  for (const auto& c : cases) {
    line.SetCovar(c.values);
    EXPECT_EQ(line.GetCovar(out), c.set);
    // The stored value comes out even when GetCovar returns false, as with the -1 of the last
    // case.
    EXPECT_EQ(out[2], c.values[2]);
  }
  line.Initialize();
  EXPECT_FALSE(line.GetCovar(out));
}

}  // namespace

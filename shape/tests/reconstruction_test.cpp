// Space shapes from observations in calibrated photographs and their
// projection: the two-camera fixture, the refused inputs, cameras turned
// by half a turn, and seeded scenes without and with 0.5-pixel noise,
// checked against the truth, OpenCV's triangulation and numpy.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <vector>

#ifdef COORDIX_HAVE_OPENCV
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#endif

#include "oracle_run.h"
#include "scene.h"
#include "shape/space_lines.h"
#include "shape/surfaces.h"

namespace {

C2DCoordinate Pt(double x, double y) { return C2DCoordinate(x, y, ECS_DIGITAL); }
C3DCoordinate P3(double x, double y, double z) { return C3DCoordinate(x, y, z, ECS_NONE); }

// Coordinates are passed as plain vectors, so their tags are not compared. With a tolerance of 0
// the helper checks that a refused call has left its object exactly as it was.
void ExpectNear(const C3DVector& a, const C3DVector& b, double tol) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.GetData(i), b.GetData(i), tol) << "component " << i;
}

// f = 1000, principal point (500, 500), no rotation, centre at c.
CCameraParam FixtureCamera(double cx, double cy, double cz) {
  // The translation is -R c, which is -c without rotation. From the centre (1, 0, 0) the point (0,
  // 0, 10) has camera coordinates (-1, 0, 10) and falls on column 500 - 1000 / 10 = 400.
  return CCameraParam(CIntrinsicParam(Pt(500, 500), 1000),
                      CExtrinsicParam(CRotateMatrix(), C3DVector(-cx, -cy, -cz)));
}

// Camera looking straight down from c: R = diag(1, -1, -1), a half turn.
CCameraParam LookingDown(double cx, double cy, double cz) {
  // For c = (0, 0, 10) the product R c is (0, 0, -10) and the translation (0, 0, 10), so a point
  // at height 0 gets depth +10 and lies in front of the camera.
  CRotateMatrix R;
  R.SetMatrix(1, 0, 0, 0, -1, 0, 0, 0, -1);
  return CCameraParam(CIntrinsicParam(Pt(500, 500), 1000),
                      CExtrinsicParam(R, -(R * C3DVector(cx, cy, cz))));
}

C1DArray<SImagePoint> PointObs(std::initializer_list<std::pair<CCameraParam, C2DCoordinate>> l) {
  C1DArray<SImagePoint> a;
  a.SetSize(static_cast<int>(l.size()));
  int i = 0;
  // The index moves on only in the second assignment, so that camera and point go into the same
  // element.
  for (const auto& [cam, q] : l) {
    a[i].camera = cam;
    a[i++].point = q;
  }
  return a;
}

C1DArray<SImageLine> LineObs(
    std::initializer_list<std::tuple<CCameraParam, C2DCoordinate, C2DCoordinate>> l) {
  C1DArray<SImageLine> a;
  a.SetSize(static_cast<int>(l.size()));
  int i = 0;
  // The order of p and q becomes the order of the segment's end points; as above, the index is
  // raised in the last use.
  for (const auto& [cam, p, q] : l) {
    a[i].camera = cam;
    a[i++].line.SetEndPoints(p, q);
  }
  return a;
}

CRange Range(double a, double b) {
  CRange r;
  r.SetRange(a, b, true, true);
  return r;
}

// The fixture's line: U = (0, 0, 1), V = (1, 0, 0), d = 10.
const C3DAxis kLine(C3DVector(0, 0, 1), C3DVector(1, 0, 0), 10);

// Measures from the unbounded line: the range is left at its default, and end points units away
// from the base must still come out near 0. The foot is computed only because the call asks for a
// place to put it.
double DistanceFromLine(const C3DAxis& axis, const C3DCoordinate& p) {
  C3DCoordinate foot;
  double d;
  C3DLineSegment(axis, CRange()).GetDistancePoint2Line(p, foot, d);
  return d;
}

}  // namespace

TEST(Reconstruction, PointFromTwoCameras) {
  const CCameraParam cam1 = FixtureCamera(0, 0, 0), cam2 = FixtureCamera(1, 0, 0);
  C3DPoint p;
  // The first ray is the z axis, and the second leaves (1, 0, 0) in direction (-0.1, 0, 1). They
  // meet where 1 - 0.1 z = 0, at z = 10.
  ASSERT_TRUE(p.CreateFromImagePoints(PointObs({{cam1, Pt(500, 500)}, {cam2, Pt(400, 500)}})));
  ExpectNear(p.GetPoint(), P3(0, 0, 10), 1e-9);
  EXPECT_EQ(p.GetPoint().GetCoordinateSystem(), ECS_NONE);

  // It shares the position of cam2, so the zero focal length is the only thing that can make its
  // row fail.
  const CCameraParam blind(CIntrinsicParam(Pt(500, 500), 0), cam2.GetExtrinsicParam());
  // One ray, or the same ray twice, leaves the depth along it undetermined. Two observations are
  // therefore not enough by number alone; their rays have to differ.
  struct Refused {
    const char* name;
    C1DArray<SImagePoint> obs;
  } refused[] = {
      {"no observation", C1DArray<SImagePoint>()},
      {"one observation", PointObs({{cam1, Pt(500, 500)}})},
      {"the same ray twice", PointObs({{cam1, Pt(500, 500)}, {cam1, Pt(500, 500)}})},
      {"zero focal length", PointObs({{cam1, Pt(500, 500)}, {blind, Pt(400, 500)}})},
  };
  for (const Refused& k : refused) {
    SCOPED_TRACE(k.name);
    // A fresh point for each row, compared with tolerance 0, shows that a refused call writes no
    // component at all.
    C3DPoint kept(P3(1, 2, 3));
    EXPECT_FALSE(kept.CreateFromImagePoints(k.obs));
    ExpectNear(kept.GetPoint(), P3(1, 2, 3), 0);
  }
}

TEST(Reconstruction, PointProjection) {
  const CCameraParam cam1 = FixtureCamera(0, 0, 0);
  const C3DPoint p(P3(0, 0, 10));
  C2DCoordinate image(1, 1, ECS_CENTERED);
  ASSERT_TRUE(p.Reproject(cam1, image, nullptr, nullptr));
  EXPECT_TRUE(image == Pt(500, 500));
  EXPECT_EQ(image.GetCoordinateSystem(), ECS_CENTERED);  // image keeps its tag
  // The observation is (3, 4) pixels away from the projection (500, 500), so the residual is the
  // plain distance, 5.
  const C2DCoordinate observed = Pt(503, 504);
  double residual = -1;
  ASSERT_TRUE(p.Reproject(cam1, image, &observed, &residual));
  EXPECT_DOUBLE_EQ(residual, 5.0);
  // The residual needs both pointers.
  residual = -1;
  ASSERT_TRUE(p.Reproject(cam1, image, &observed, nullptr));
  ASSERT_TRUE(p.Reproject(cam1, image, nullptr, &residual));
  EXPECT_EQ(residual, -1.0);
  // One point is behind the camera and the other in the plane of its centre, where the depth is 0
  // and the projection would divide by it. Both must be refused before anything is written to the
  // result.
  for (const C3DCoordinate& X : {P3(0, 0, -10), P3(3, 1, 0)}) {
    C2DCoordinate kept = Pt(7, 7);
    EXPECT_FALSE(C3DPoint(X).Reproject(cam1, kept, nullptr, nullptr));
    EXPECT_TRUE(kept == Pt(7, 7));
  }
}

TEST(Reconstruction, LineAndSegmentProjection) {
  const CCameraParam cam1 = FixtureCamera(0, 0, 0);
  C2DLine image;
  ASSERT_TRUE(C3DLine(kLine).Reproject(cam1, image));
  double l[3];
  image.GetLineParams(l);
  EXPECT_NEAR(l[0], 0, 1e-12);
  // Only the ratio is compared, because an image line may carry any common factor. The line has y
  // = 0 at depth 10, so it falls on row 500.
  EXPECT_NEAR(l[2] / l[1], -500, 1e-9);  // the row y = 500
  // The camera centre on the line: no image line.
  ASSERT_TRUE(C3DLine(C3DAxis(C3DVector(0, 0, 0), C3DVector(1, 0, 0), 0)).Reproject(cam1, image));
  // The call succeeds even though the camera centre and the line span no plane. A caller
  // recognises this case by the three zero parameters, not by the return value.
  image.GetLineParams(l);
  EXPECT_EQ(std::fabs(l[0]) + std::fabs(l[1]) + std::fabs(l[2]), 0.0);

  const C3DLineSegment seg(kLine, Range(-1, 1));
  C2DLineSegment s;
  ASSERT_TRUE(seg.Reproject(cam1, s, nullptr, nullptr));
  C2DCoordinate a, b;
  s.GetEndPoints(a, b);
  EXPECT_TRUE(a == Pt(400, 500));
  EXPECT_TRUE(b == Pt(600, 500));
  // The observed ends are 2 and 3 pixels off. The expected 3 makes the residual the larger of the
  // two errors, not their mean or sum.
  const C2DCoordinate observed[2] = {Pt(400, 502), Pt(600, 497)};
  double residual = -1;
  ASSERT_TRUE(seg.Reproject(cam1, s, observed, &residual));
  EXPECT_NEAR(residual, 3.0, 1e-9);
  // One end behind the camera: nothing projected.
  const C3DLineSegment through(C3DAxis(C3DVector(1, 0, 0), C3DVector(0, 0, 1), 1), Range(-20, 5));
  C2DLineSegment kept(Pt(1, 1), Pt(2, 2));
  // This segment runs from z = -20 to z = 5 at x = 1, so its end alone could be projected. A half
  // result is not allowed: the 2D segment keeps both of its points.
  EXPECT_FALSE(through.Reproject(cam1, kept, nullptr, nullptr));
  kept.GetEndPoints(a, b);
  EXPECT_TRUE(a == Pt(1, 1));
}

TEST(Reconstruction, RangeFromObservedEndPoints) {
  const CCameraParam cam1 = FixtureCamera(0, 0, 0), cam2 = FixtureCamera(1, 0, 0);
  C3DLineSegment seg(kLine, CRange());
  // Column 400 lies 100 pixels left of the principal point, which at depth 10 and f = 1000 is x =
  // -1; column 600 gives x = 1. The range is measured along V from the base (0, 0, 10).
  ASSERT_TRUE(seg.CalcRange(LineObs({{cam1, Pt(400, 500), Pt(600, 500)}})));
  EXPECT_NEAR(seg.GetRange().GetStartPosition(), -1, 1e-12);
  EXPECT_NEAR(seg.GetRange().GetEndPosition(), 1, 1e-12);
  // Seen from x = 1, column 300 gives 1 - 2 = -1 and column 600 gives 1 + 1 = 2. The result covers
  // both observations: -1 to 2.
  ASSERT_TRUE(seg.CalcRange(
      LineObs({{cam1, Pt(400, 500), Pt(600, 500)}, {cam2, Pt(300, 500), Pt(600, 500)}})));
  EXPECT_NEAR(seg.GetRange().GetStartPosition(), -1, 1e-12);
  EXPECT_NEAR(seg.GetRange().GetEndPosition(), 2, 1e-12);
  C3DCoordinate ends[2];
  seg.GetEndPoint3D(ends);
  ExpectNear(ends[1], P3(2, 0, 10), 1e-12);
  // A later observation that reaches farther on both sides replaces the
  // interval; one inside it changes nothing.
  ASSERT_TRUE(seg.CalcRange(LineObs({{cam1, Pt(400, 500), Pt(600, 500)},
                                     {cam1, Pt(450, 500), Pt(550, 500)},
                                     {cam1, Pt(100, 500), Pt(800, 500)}})));
  EXPECT_NEAR(seg.GetRange().GetStartPosition(), -4, 1e-12);
  EXPECT_NEAR(seg.GetRange().GetEndPosition(), 3, 1e-12);

  // Having no observation is not an error, but the range of -4 to 3 from the call before must not
  // survive; it becomes 0 to 0.
  ASSERT_TRUE(seg.CalcRange(C1DArray<SImageLine>()));
  EXPECT_EQ(seg.GetRange().GetStartPosition(), 0.0);
  EXPECT_EQ(seg.GetRange().GetEndPosition(), 0.0);

  // A camera turned a quarter turn about its view sees the axis as a
  // column: no column fixes a parameter there, so its end points are left
  // out and the others decide.
  CRotateMatrix quarter;
  quarter.SetMatrix(0, -1, 0, 1, 0, 0, 0, 0, 1);
  const CCameraParam turned(CIntrinsicParam(Pt(500, 500), 1000),
                            CExtrinsicParam(quarter, C3DVector(0, 0, 0)));
  C2DLineSegment column;
  ASSERT_TRUE(C3DLineSegment(kLine, Range(-1, 1)).Reproject(turned, column, nullptr, nullptr));
  C2DCoordinate a, b;
  column.GetEndPoints(a, b);
  // Exact equality matters here: this camera maps (x, 0, 10) to (0, x, 10), so both ends must fall
  // on column 500 itself for the following calls to meet the case without a usable column.
  EXPECT_EQ(a.GetData(0), 500.0);
  EXPECT_EQ(b.GetData(0), 500.0);
  // The unusable observation is tried first and last. In first place it must not start the
  // interval, for instance at 0, nor may it spoil a range already found when it comes second.
  ASSERT_TRUE(seg.CalcRange(LineObs({{turned, a, b}, {cam1, Pt(400, 500), Pt(600, 500)}})));
  EXPECT_NEAR(seg.GetRange().GetStartPosition(), -1, 1e-12);
  EXPECT_NEAR(seg.GetRange().GetEndPosition(), 1, 1e-12);
  ASSERT_TRUE(seg.CalcRange(LineObs({{cam1, Pt(400, 500), Pt(600, 500)}, {turned, a, b}})));
  EXPECT_NEAR(seg.GetRange().GetEndPosition(), 1, 1e-12);
  // With nothing usable left the result is the same as for an empty list: success and the range 0
  // to 0, with finite end points.
  ASSERT_TRUE(seg.CalcRange(LineObs({{turned, a, b}})));
  EXPECT_EQ(seg.GetRange().GetStartPosition(), 0.0);
  EXPECT_EQ(seg.GetRange().GetEndPosition(), 0.0);
  seg.GetEndPoint3D(ends);
  EXPECT_TRUE(std::isfinite(ends[0].GetData(0)) && std::isfinite(ends[1].GetData(0)));
}

TEST(Reconstruction, LineFromThreeCameras) {
  const CCameraParam cam1 = FixtureCamera(0, 0, 0), cam2 = FixtureCamera(1, 0, 0),
                     cam3 = FixtureCamera(0, 1, 0);
  C3DLine line;
  // The first two cameras both see the line in the plane y = 0, since moving along the line does
  // not change that plane. Only the third, at y = 1 with row 400, adds another one, y = 1 - 0.1 z,
  // and the two planes cross at z = 10.
  ASSERT_TRUE(line.CreateFromImageLines(LineObs({{cam1, Pt(400, 500), Pt(600, 500)},
                                                 {cam2, Pt(300, 500), Pt(600, 500)},
                                                 {cam3, Pt(400, 400), Pt(600, 400)}})));
  ExpectNear(line.Get3DAxis().GetUVector(), C3DVector(0, 0, 1), 1e-9);
  ExpectNear(line.Get3DAxis().GetVVector(), C3DVector(1, 0, 0), 1e-9);
  EXPECT_NEAR(line.Get3DAxis().GetDistance(), 10, 1e-9);

  // Below three observations, or with every plane (nearly) the same, there
  // is no line; a line through the origin has no normal form.
  const CCameraParam above = FixtureCamera(0, 0, -10), high = FixtureCamera(0, -10, -10),
                     low = FixtureCamera(0, 10, -10);
  // In the last row the planes are y = 0, y = z and y = -z. They determine the x axis perfectly
  // well, but its nearest point to the origin is the origin itself, so no U can be formed from it.
  struct Refused {
    const char* name;
    C1DArray<SImageLine> obs;
  } refused[] = {
      {"two observations",
       LineObs({{cam1, Pt(400, 500), Pt(600, 500)}, {cam2, Pt(300, 500), Pt(600, 500)}})},
      {"one plane three times", LineObs({{cam1, Pt(400, 500), Pt(600, 500)},
                                         {cam2, Pt(300, 500), Pt(600, 500)},
                                         {cam1, Pt(350, 500), Pt(650, 500)}})},
      {"through the origin", LineObs({{above, Pt(400, 500), Pt(600, 500)},
                                      {high, Pt(400, 1500), Pt(600, 1500)},
                                      {low, Pt(400, -500), Pt(600, -500)}})},
  };
  for (const Refused& k : refused) {
    SCOPED_TRACE(k.name);
    C3DLine kept(kLine);
    EXPECT_FALSE(kept.CreateFromImageLines(k.obs));
    ExpectNear(kept.Get3DAxis().GetBaseCoordinate(), P3(0, 0, 10), 0);
  }
}

// The matrix of a half turn is symmetric, so R - R^T, from which the axis of a rotation is usually
// read, vanishes. This test holds the reconstruction to its full accuracy at that special case,
// first for the cameras and then for the frame of a line.
TEST(Reconstruction, CamerasTurnedByHalfATurn) {
  // Three cameras looking straight down on a table (z = 0) from 10 above:
  // their rotation is a half turn about x.
  const CCameraParam a = LookingDown(0, 0, 10), b = LookingDown(1, 0, 10),
                     c = LookingDown(0, 1.5, 10);
  const C3DCoordinate X = P3(0.2, 0.3, 0);
  C3DPoint p;
  ASSERT_TRUE(p.CreateFromImagePoints(
      PointObs({{a, scene::Project(a, X)}, {b, scene::Project(b, X)}, {c, scene::Project(c, X)}})));
  ExpectNear(p.GetPoint(), X, 1e-9);

  // A line along x at y = -3 on the table: the frame of its direction and
  // nearest point is itself a half turn.
  const C3DCoordinate e0 = P3(-1, -3, 0), e1 = P3(2, -3, 0);
  C3DLine line;
  // Cameras a and b differ only along x, the direction of the line, and so give the same plane.
  // Camera c, moved in y, supplies the second plane without which there would be no line.
  ASSERT_TRUE(
      line.CreateFromImageLines(LineObs({{a, scene::Project(a, e0), scene::Project(a, e1)},
                                         {b, scene::Project(b, e0), scene::Project(b, e1)},
                                         {c, scene::Project(c, e0), scene::Project(c, e1)}})));
  ExpectNear(line.Get3DAxis().GetVVector(), C3DVector(1, 0, 0), 1e-9);
  ExpectNear(line.Get3DAxis().GetUVector(), C3DVector(0, -1, 0), 1e-9);
  EXPECT_NEAR(line.Get3DAxis().GetDistance(), 3, 1e-9);
}

// The outlines are tangents, so they lie a little outside the columns 400 and 600 of the
// cylinder's widest points. With radius 1 at distance 10 the angle has sine 0.1 and tangent 0.1 /
// sqrt(0.99) = 0.100504, hence 500 -+ 100.504.
TEST(Reconstruction, CylinderOutlines) {
  const CCameraParam cam1 = FixtureCamera(0, 0, 0);
  C3DCylinder cyl;
  cyl.Set3DCylinder(C3DAxis(C3DVector(0, 0, 1), C3DVector(0, 1, 0), 10), Range(-1, 1), 1, true,
                    true, true);
  C2DLine axisImage, outlines[2];
  ASSERT_TRUE(cyl.Reproject(cam1, axisImage, outlines, nullptr, nullptr, nullptr));
  double l[3];
  outlines[0].GetLineParams(l);
  EXPECT_NEAR(l[1], 0, 1e-12);
  EXPECT_NEAR(-l[2] / l[0], 399.496, 1e-3);
  outlines[1].GetLineParams(l);
  EXPECT_NEAR(-l[2] / l[0], 600.504, 1e-3);
  axisImage.GetLineParams(l);
  EXPECT_NEAR(-l[2] / l[0], 500, 1e-9);

  // Observed outlines given in either order are paired with the
  // projections they fit.
  const double x0 = 399.496, x1 = 600.504;
  // Two points are given for each outline. Only the second point on the left outline is displaced,
  // by 0.3 pixels, so the place where that error turns up reveals the pairing.
  const C2DCoordinate inOrder[4] = {Pt(x0, 100), Pt(x0 + 0.3, 900), Pt(x1, 100), Pt(x1, 900)};
  const C2DCoordinate swapped[4] = {Pt(x1, 100), Pt(x1, 900), Pt(x0, 100), Pt(x0 + 0.3, 900)};
  for (const C2DCoordinate* obs : {inOrder, swapped}) {
    double residual[4] = {-1, -1, -1, -1}, worst = -1;
    ASSERT_TRUE(cyl.Reproject(cam1, axisImage, outlines, obs, residual, &worst));
    // The error stays in element 1 for both orders, although the displaced point is the last one
    // in the swapped list. The residuals therefore follow the order of the projected outlines, not
    // that of the observations.
    EXPECT_NEAR(residual[1], 0.3, 1e-3);
    for (int j : {0, 2, 3}) EXPECT_LT(residual[j], 1e-3);
    EXPECT_EQ(worst, residual[1]);
  }
  // The residuals need all three pointers.
  double untouched[4] = {-1, -1, -1, -1};
  // Leaving out the pointer for the worst value does not make the call fail, but no single
  // residual is written either.
  ASSERT_TRUE(cyl.Reproject(cam1, axisImage, outlines, inOrder, untouched, nullptr));
  EXPECT_EQ(untouched[0], -1.0);

  // The camera inside the cylinder, or on its axis: nothing written.
  C3DCylinder wide = cyl;
  // A copy of cyl, to start from an axis 10 away from the camera. A radius of 11 puts the camera
  // inside, where no tangent to the surface exists.
  wide.Set3DCylinder(C3DAxis(), CRange(), 11, false, false, true);
  C2DLine keep[2];
  EXPECT_FALSE(wide.Reproject(cam1, axisImage, keep, nullptr, nullptr, nullptr));
  keep[0].GetLineParams(l);
  // The lines in keep still have the a = 1 of a default line, so the refused call did not write
  // the first outline.
  EXPECT_EQ(l[0], 1.0);
  // Distance and radius are both 0 here, so a check for a distance smaller than the radius would
  // not be enough to refuse this camera.
  C3DCylinder onAxis;
  onAxis.Set3DCylinder(C3DAxis(C3DVector(0, 0, 0), C3DVector(0, 1, 0), 0), CRange(), 0, true, false,
                       true);
  EXPECT_FALSE(onAxis.Reproject(cam1, axisImage, keep, nullptr, nullptr, nullptr));
}

// ---------------- seeded scenes ----------------

namespace {

// The points fill a cube with side 4 around the origin. That side is the factor 4.0 in the
// tolerances of the tests below.
C3DCoordinate RandomPoint(std::mt19937& rng) {
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  return P3(u(rng), u(rng), u(rng));
}

// A segment of length 3 to 5 roughly along x through a point of the volume.
void RandomSegment(std::mt19937& rng, C3DCoordinate& a, C3DCoordinate& b) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const C3DVector dir = C3DVector(1, 0.3 * u(rng), 0.3 * u(rng)).GetNormalizedVector();
  const C3DCoordinate mid = RandomPoint(rng);
  // The half length runs from 2 to 3, which makes the segments 4 to 6 long. That is long enough
  // for the two ends to be told apart clearly when the direction comes out reversed.
  const double half = 2 + std::fabs(u(rng));
  a = C3DCoordinate(mid - dir * half, ECS_NONE);
  b = C3DCoordinate(mid + dir * half, ECS_NONE);
}

}  // namespace

TEST(ReconstructionScenes, PointsLinesAndSegmentsWithoutNoise) {
  const std::vector<CCameraParam> cams = scene::Ring();
  std::mt19937 rng(2401);
  // A noise level of 0 lets this test share the observation helpers with the noisy one, so both
  // differ only in the deviation.
  scene::Noise none(1, 0.0);
  const double tol = 1e-6 * 4.0;  // relative to the size of the volume
  for (int n = 0; n < 30; ++n) {
    const C3DCoordinate X = RandomPoint(rng);
    C3DPoint p;
    ASSERT_TRUE(p.CreateFromImagePoints(scene::PointObservations(cams, X, none)));
    ExpectNear(p.GetPoint(), X, tol);

    C3DCoordinate a, b;
    RandomSegment(rng, a, b);
    const C1DArray<SImageLine> obs = scene::SegmentObservations(cams, a, b, none);
    C3DLine line;
    ASSERT_TRUE(line.CreateFromImageLines(obs));
    // Two points fix a line, so small distances at both ends show that position and direction are
    // right, whichever way the direction points.
    EXPECT_LT(DistanceFromLine(line.Get3DAxis(), a), tol);
    EXPECT_LT(DistanceFromLine(line.Get3DAxis(), b), tol);
    const C3DAxis& axis = line.Get3DAxis();
    EXPECT_NEAR(axis.GetUVector().GetDotProduct(axis.GetVVector()), 0, 1e-9);
    EXPECT_NEAR(axis.GetUVector().GetNorm(), 1, 1e-12);

    C3DLineSegment seg;
    // The axis has to be in place before CalcRange, which measures the observed end points along
    // it. The range given here is only a filler.
    seg.Set3DLineSegment(axis, CRange(), true, false);
    ASSERT_TRUE(seg.CalcRange(obs));
    C3DCoordinate ends[2];
    seg.GetEndPoint3D(ends);
    // The reconstructed direction may point either way along the segment.
    const bool same = (ends[0] - a).GetNorm() < (ends[0] - b).GetNorm();
    ExpectNear(ends[0], same ? a : b, tol);
    ExpectNear(ends[1], same ? b : a, tol);

    // Projected back, every observation fits.
    for (int i = 0; i < obs.GetSize(); ++i) {
      C2DCoordinate observed[2];
      obs[i].line.GetEndPoints(observed[0], observed[1]);
      C2DLineSegment image;
      double residual;
      ASSERT_TRUE(seg.Reproject(cams[i], image, observed, &residual));
      EXPECT_LT(residual, 1e-6);
      C2DLine lineImage;
      ASSERT_TRUE(line.Reproject(cams[i], lineImage));
      EXPECT_LT(lineImage.GetDistance(observed[0]), 1e-6);
    }
  }
}

TEST(ReconstructionScenes, PointsAndLinesWithHalfPixelNoise) {
  const std::vector<CCameraParam> cams = scene::Ring();
  std::mt19937 rng(2402);
  // The noise has a generator of its own, so drawing it does not shift the sequence from which the
  // true points and segments are taken.
  scene::Noise noise(2403, 0.5);
  for (int n = 0; n < 30; ++n) {
    const C3DCoordinate X = RandomPoint(rng);
    C3DPoint p;
    const C1DArray<SImagePoint> obs = scene::PointObservations(cams, X, noise);
    ASSERT_TRUE(p.CreateFromImagePoints(obs));
    EXPECT_LT((p.GetPoint() - X).GetNorm(), 0.05);
    for (int i = 0; i < obs.GetSize(); ++i) {
      C2DCoordinate image;
      double residual;
      // The residual is measured against the noisy observation, not against the true projection.
      // The limit of 3 pixels is six times the noise level of 0.5.
      ASSERT_TRUE(p.Reproject(cams[i], image, &obs[i].point, &residual));
      EXPECT_LT(residual, 3.0);
    }

    C3DCoordinate a, b;
    RandomSegment(rng, a, b);
    const C1DArray<SImageLine> lines = scene::SegmentObservations(cams, a, b, noise);
    C3DLine line;
    ASSERT_TRUE(line.CreateFromImageLines(lines));
    EXPECT_LT(DistanceFromLine(line.Get3DAxis(), a), 0.1);
    EXPECT_LT(DistanceFromLine(line.Get3DAxis(), b), 0.1);
    C3DLineSegment seg;
    seg.Set3DLineSegment(line.Get3DAxis(), CRange(), true, false);
    ASSERT_TRUE(seg.CalcRange(lines));
    // Only the length is compared, which needs no decision about the direction in which the
    // reconstructed line runs.
    EXPECT_NEAR(seg.GetRange().GetLength(), (b - a).GetNorm(), 0.2);
  }
}

#ifdef COORDIX_HAVE_OPENCV
namespace {

// Builds the 3 x 4 matrix K [R | t] that OpenCV expects, with the rotation in the first three
// columns and the translation in the last. It maps a homogeneous space point to a homogeneous
// pixel.
cv::Mat ProjectionMatrix(const CCameraParam& cam) {
  const C33Matrix K = cam.GetIntrinsicParam().GetIntrinsicMatrix();
  const CRotateMatrix& R = cam.GetExtrinsicParam().GetRotateMatrix();
  const C3DVector& t = cam.GetExtrinsicParam().GetTranslateVector();
  cv::Mat Rt(3, 4, CV_64F), Km(3, 3, CV_64F);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      Rt.at<double>(i, j) = R.GetData(i, j);
      Km.at<double>(i, j) = K.GetData(i, j);
    }
    Rt.at<double>(i, 3) = t.GetData(i);
  }
  return Km * Rt;
}

}  // namespace

TEST(ReconstructionScenes, PointsAgreeWithOpenCvTriangulation) {
  const std::vector<CCameraParam> ring = scene::Ring();
  // triangulatePoints takes exactly two views, so only two cameras of the ring are used. Their
  // order ties obs[0] to P1 and obs[1] to P2 below.
  const std::vector<CCameraParam> cams = {ring[0], ring[3]};
  const cv::Mat P1 = ProjectionMatrix(cams[0]), P2 = ProjectionMatrix(cams[1]);
  for (double sigma : {0.0, 0.5}) {
    SCOPED_TRACE(sigma);
    // Seeded anew for each noise level, so both passes look at the same 200 true points and differ
    // in the noise alone.
    std::mt19937 rng(2404);
    scene::Noise noise(2405, sigma);
    const int n = 200;
    std::vector<C3DCoordinate> truth;
    std::vector<C3DCoordinate> ours;
    // OpenCV wants one column per point, with x in the first row and y in the second.
    cv::Mat x1(2, n, CV_64F), x2(2, n, CV_64F);
    for (int i = 0; i < n; ++i) {
      truth.push_back(RandomPoint(rng));
      const C1DArray<SImagePoint> obs = scene::PointObservations(cams, truth[i], noise);
      C3DPoint p;
      ASSERT_TRUE(p.CreateFromImagePoints(obs));
      ours.push_back(p.GetPoint());
      x1.at<double>(0, i) = obs[0].point.GetData(0);
      x1.at<double>(1, i) = obs[0].point.GetData(1);
      x2.at<double>(0, i) = obs[1].point.GetData(0);
      x2.at<double>(1, i) = obs[1].point.GetData(1);
    }
    cv::Mat X4;
    cv::triangulatePoints(P1, P2, x1, x2, X4);
    // The element type of the result is brought to double first, because reading it with
    // at<double> needs that type whatever the call has returned.
    X4.convertTo(X4, CV_64F);
    for (int i = 0; i < n; ++i) {
      // The result is homogeneous and fixed only up to a factor, so the first three entries become
      // coordinates after division by the fourth.
      const double w = X4.at<double>(3, i);
      const C3DCoordinate cvX =
          P3(X4.at<double>(0, i) / w, X4.at<double>(1, i) / w, X4.at<double>(2, i) / w);
      // Without noise the rays meet and both methods must find the same point. With noise they do
      // not meet, and the answer depends on which error a method minimises, so each is held to the
      // truth and not to the other.
      if (sigma == 0.0) {
        ExpectNear(ours[i], cvX, 1e-6 * 4.0);
        ExpectNear(ours[i], truth[i], 1e-6 * 4.0);
      } else {
        EXPECT_LT((ours[i] - truth[i]).GetNorm(), 0.1) << i;
        EXPECT_LT((cvX - truth[i]).GetNorm(), 0.1) << i;
      }
    }
  }
}
#endif

TEST(ReconstructionScenes, CylinderOutlinesTouchTheProjectedSurface) {
  const std::vector<CCameraParam> cams = scene::Ring();
  std::mt19937 rng(2406);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::ostringstream in;
  // With 17 significant digits a double survives the way through text unchanged, so the oracle
  // works on the same values as the code under test.
  in.precision(17);
  int cases = 0;
  for (int n = 0; n < 4; ++n) {
    const C3DVector V = C3DVector(u(rng), 1, 0.3 * u(rng)).GetNormalizedVector();
    C3DVector through(u(rng), 0, u(rng));
    // Taking away the part along V leaves the point of the axis nearest to the origin,
    // perpendicular to V, and its norm is the distance. For V = (0.6, 0.8, 0) and (1, 0, 0) the
    // base is (0.64, -0.48, 0), at distance 0.8.
    const C3DVector base = through - V * through.GetDotProduct(V);
    C3DCylinder cyl;
    // The range always contains the base: it starts between -3 and -1 and ends between 1 and 3.
    // The radius lies between 0.4 and 0.7.
    cyl.Set3DCylinder(C3DAxis(base, V, base.GetNorm()), Range(-2 - u(rng), 2 + u(rng)),
                      0.4 + 0.3 * std::fabs(u(rng)), true, true, true);
    for (const CCameraParam& cam : cams) {
      C2DLine axisImage, outlines[2];
      ASSERT_TRUE(cyl.Reproject(cam, axisImage, outlines, nullptr, nullptr, nullptr));
      const CIntrinsicParam& k = cam.GetIntrinsicParam();
      in << k.GetFocalLength() << ' ' << k.GetPrincipalPoint().GetData(0) << ' '
         << k.GetPrincipalPoint().GetData(1) << '\n';
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          in << cam.GetExtrinsicParam().GetRotateMatrix().GetData(i, j) << ' ';
      in << '\n';
      for (int i = 0; i < 3; ++i)
        in << cam.GetExtrinsicParam().GetTranslateVector().GetData(i) << ' ';
      in << '\n';
      // Base, V and U go out in this fixed order, followed by radius and range. The reader on the
      // other side has only the position of a number to tell what it is, so both must change
      // together.
      const C3DAxis& axis = cyl.GetAxis();
      for (const C3DVector& v :
           {C3DVector(axis.GetBaseCoordinate()), axis.GetVVector(), axis.GetUVector()})
        in << v.GetData(0) << ' ' << v.GetData(1) << ' ' << v.GetData(2) << ' ';
      in << cyl.GetRadius() << ' ' << cyl.GetRange().GetStartPosition() << ' '
         << cyl.GetRange().GetEndPosition() << '\n';
      // The two outlines of one camera share a line of the input and come back as two rows of the
      // output, which is why 2 * cases rows are expected.
      for (const C2DLine& l : outlines) {
        double p[3];
        l.GetLineParams(p);
        in << p[0] << ' ' << p[1] << ' ' << p[2] << ' ';
      }
      in << '\n';
      ++cases;
    }
  }
  // All cases are gathered first and judged in a single run, so Python is started only once.
  const oracle::Result res = oracle::Run("cylinder_outlines.py", in.str());
  if (res.skipped) GTEST_SKIP() << "python3 with numpy is not installed";
  ASSERT_EQ(res.status, 0);
  ASSERT_EQ(static_cast<int>(res.rows.size()), 2 * cases);
  for (const std::vector<double>& r : res.rows) {
    ASSERT_EQ(r.size(), 2u);
    // Every surface point on one side of the outline, the nearest on it.
    const bool oneSide = r[0] >= -1e-6 || r[1] <= 1e-6;
    EXPECT_TRUE(oneSide) << r[0] << " .. " << r[1];
    // A row holds the smallest and the largest signed distance of the surface from the outline.
    // For 0.02 .. 180 the surface is on the positive side and the nearest point 0.02 away; for
    // -175 .. -0.1 it is on the other side, and the distance is 0.1.
    const double nearest = r[0] >= -1e-6 ? r[0] : -r[1];
    EXPECT_LT(std::fabs(nearest), 0.5);
  }
}

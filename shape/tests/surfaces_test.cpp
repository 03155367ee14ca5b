// Planes, planar polygons, circles and cylinders: plane parameters,
// distances, the line angle, the plane fit and the cylinder's invariant
// and change of frame.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "shape/surfaces.h"

namespace {

// Builds planes, planar polygons, circles and cylinders from small hand-worked numbers and
// compares what they give back. The helpers make points without a coordinate system, lines through
// the origin and ranges, and compare vectors or plane parameters one component at a time. The
// tests share no objects. Inside a test the order counts, because a call that must fail is checked
// against the values the call before it left behind.
C3DCoordinate P3(double x, double y, double z) { return C3DCoordinate(x, y, z, ECS_NONE); }

void ExpectNear(const C3DVector& a, const C3DVector& b, double tol) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.GetData(i), b.GetData(i), tol) << "component " << i;
}

// The four numbers are compared with their signs, so the same plane written with all of them
// negated fails.
void ExpectParams(const C3DPlane& plane, double a, double b, double c, double d, double tol) {
  double q[4];
  plane.GetPlaneParam(q);
  EXPECT_NEAR(q[0], a, tol);
  EXPECT_NEAR(q[1], b, tol);
  EXPECT_NEAR(q[2], c, tol);
  EXPECT_NEAR(q[3], d, tol);
}

// The direction is handed over at the length given, so the angle test can also pass a vector that
// is not of unit length, such as (0, 0, -3).
C3DLine LineAlong(double x, double y, double z) {
  return C3DLine(C3DAxis(C3DVector(0, 0, 0), C3DVector(x, y, z), 0));
}

CRange Range(double a, double b) {
  CRange r;
  r.SetRange(a, b, true, true);
  return r;
}

}  // namespace

// Each row gives the parameters to set, a point that must lie on the plane and the parameters
// expected back, scaled to a unit normal. In the last row the normal (0, -3, 4) has length 5, so
// 15 becomes 3, and the point (0, 5, 0) gives -0.6 * 5 + 3 = 0. Without a normal the z axis is
// used and the 3 is kept undivided.
TEST(Plane, ParametersAndPoint) {
  struct Case {
    const char* name;
    double q[4];
    double n[3], point[3], back[4];
  } cases[] = {
      {"z = 2", {0, 0, 2, -4}, {0, 0, 1}, {0, 0, 2}, {0, 0, 1, -2}},
      {"no normal", {0, 0, 0, 3}, {0, 0, 1}, {0, 0, -3}, {0, 0, 1, 3}},
      {"x first", {2, 0, 0, -6}, {1, 0, 0}, {3, 0, 0}, {1, 0, 0, -3}},
      {"y when x is 0", {0, -3, 4, 15}, {0, -0.6, 0.8}, {0, 5, 0}, {0, -0.6, 0.8, 3}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    C3DPlane plane;
    plane.SetPlaneParam(k.q);
    double q[4];
    plane.GetPlaneParam(q);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(q[i], k.back[i], 1e-15) << i;
    C3DCoordinate foot;
    EXPECT_NEAR(plane.GetDistance(P3(k.point[0], k.point[1], k.point[2]), foot), 0, 1e-15);
  }
  // The normal is scaled to (0, 0, 1), and the plane through (1, 1, 1) is then z = 1, so the last
  // parameter is -1. The tolerance of 0 asks for exact values.
  const C3DPlane made(C3DVector(0, 0, 5), P3(1, 1, 1));
  ExpectParams(made, 0, 0, 1, -1, 0);
  // A zero normal falls back to the z axis, but the plane still goes through the given point.
  const C3DPlane flat(C3DVector(0, 0, 0), P3(1, 1, 1));
  ExpectParams(flat, 0, 0, 1, -1, 0);
  ExpectParams(C3DPlane(), 0, 0, 1, 0, 0);
}

TEST(Plane, DistanceAndAngle) {
  C3DPlane plane;
  const double z2[4] = {0, 0, 1, -2};
  plane.SetPlaneParam(z2);
  // The foot starts in another system than the point measured, which shows that the call
  // overwrites the coordinates and leaves the system of the output alone.
  C3DCoordinate foot(ECS_DIGITAL);
  EXPECT_DOUBLE_EQ(plane.GetDistance(P3(3, 4, 7), foot), 5.0);
  ExpectNear(foot, P3(3, 4, 2), 0);
  EXPECT_EQ(foot.GetCoordinateSystem(), ECS_DIGITAL);
  // The point lies below the plane, at -1 - 2 = -3, so the expected 3 shows that the distance has
  // no sign.
  EXPECT_DOUBLE_EQ(plane.GetDistance(P3(0, 0, -1), foot), 3.0);

  const C3DPlane ground;
  // The angle is taken to the plane and not to its normal: a line along the normal gives 90, a
  // line in the plane nearly 0.
  EXPECT_NEAR(ground.GetAngle(LineAlong(0, 0, 1)).GetDegree(), 90.0, 1e-12);
  // Against the normal: 180 "degrees" of the odd factor, less 90.
  EXPECT_NEAR(ground.GetAngle(LineAlong(0, 0, -3)).GetDegree(), 89.99999906, 1e-8);
  // The tolerance is smaller than the offset from the exact angle, so a conversion with the exact
  // degree factor would fail here and in the next check.
  EXPECT_NEAR(ground.GetAngle(LineAlong(1, 0, 0)).GetDegree(), 4.7e-7, 1e-8);
  EXPECT_NEAR(ground.GetAngle(LineAlong(1, 0, 1)).GetDegree(), 45.00000024, 1e-8);
}

TEST(Plane, ApproximationPlane) {
  std::mt19937 rng(2301);
  std::uniform_real_distribution<double> u(-3.0, 3.0);
  C1DArray<C3DCoordinate> pts;
  pts.SetSize(12);
  for (int i = 0; i < 12; ++i) {
    const double x = u(rng), y = u(rng);
    pts[i] = P3(x, y, 4 - 2 * x);  // on 2x + z = 4
  }
  C3DPlane plane;
  ASSERT_TRUE(plane.SetApproximationPlane(pts));
  // The normal (2, 0, 1) has length sqrt(5), which gives 2 / 2.236 = 0.894 and 1 / 2.236 = 0.447,
  // and -4 / 2.236 = -1.789 for the last parameter. The random x and y do not matter, as z is
  // computed from x.
  ExpectParams(plane, 0.894427191, 0, 0.447213595, -1.788854382, 1e-9);

  C1DArray<C3DCoordinate> two;
  two.SetSize(2);
  two[0] = P3(1, 2, 3);
  two[1] = P3(4, 5, 6);
  // Two points do not fix a plane. The fit must fail and leave the plane of the earlier fit in
  // place.
  EXPECT_FALSE(plane.SetApproximationPlane(two));
  ExpectParams(plane, 0.894427191, 0, 0.447213595, -1.788854382, 1e-9);

  C3DPlanarPolygon polygon;
  EXPECT_FALSE(polygon.SetApproximationPlane(two));
  EXPECT_EQ(polygon.GetVertices().GetSize(), 0);
  // One vertex gets a different system, so that the check below can tell whether the polygon keeps
  // the system of each vertex.
  pts[3] = C3DCoordinate(pts[3], ECS_DIGITAL);
  ASSERT_TRUE(polygon.SetApproximationPlane(pts));
  ASSERT_EQ(polygon.GetVertices().GetSize(), 12);
  EXPECT_TRUE(polygon.GetVertices()[5] == pts[5]);
  EXPECT_EQ(polygon.GetVertices()[3].GetCoordinateSystem(), ECS_DIGITAL);
  ExpectParams(polygon.GetPlane(), 0.894427191, 0, 0.447213595, -1.788854382, 1e-9);
  const C3DPlanarPolygon copy(polygon);
  EXPECT_EQ(copy.GetVertices().GetSize(), 12);
}

TEST(Circle, Members) {
  C3DCircle c;
  EXPECT_EQ(c.GetRadius(), 1.0);
  EXPECT_TRUE(c.GetNormalVector() == C3DVector(0, 0, 1));
  c.SetNormalVector(C3DCoordinate(0, 3, 0, ECS_CENTERED));  // stored as given
  EXPECT_TRUE(c.GetNormalVector() == C3DVector(0, 3, 0));
  EXPECT_EQ(c.GetNormalVector().GetCoordinateSystem(), ECS_CENTERED);
  c.SetCenter(C3DCoordinate(1, 2, 3, ECS_DIGITAL));
  EXPECT_EQ(c.GetCenter().GetCoordinateSystem(), ECS_DIGITAL);
}

TEST(Cylinder, InvariantAndTransformInv) {
  const C3DCylinder d;
  EXPECT_TRUE(d.GetBaseCircle().GetCenter() == P3(0, 0, 0));
  // The base circle of a default cylinder has a zero normal, unlike a default circle, whose normal
  // is the z axis.
  EXPECT_TRUE(d.GetBaseCircle().GetNormalVector() == C3DVector(0, 0, 0));
  EXPECT_EQ(d.GetBaseCircle().GetRadius(), 1.0);
  EXPECT_EQ(d.GetHeight(), 1.0);

  C3DCylinder c;
  const C3DAxis axis(C3DVector(1, 0, 0), C3DVector(0, 0, 1), 2);
  // The axis passes through 2 * (1, 0, 0) and runs along z. The range start 1 puts the base centre
  // at (2, 0, 1), and the height is 4 - 1 = 3.
  ASSERT_TRUE(c.Set3DCylinder(axis, Range(1, 4), 0.5, true, true, true));
  ExpectNear(c.GetBaseCircle().GetCenter(), P3(2, 0, 1), 0);
  ExpectNear(c.GetBaseCircle().GetNormalVector(), C3DVector(0, 0, 1), 0);
  EXPECT_EQ(c.GetBaseCircle().GetRadius(), 0.5);
  EXPECT_EQ(c.GetHeight(), 3.0);

  C3DCylinder back = c;
  // With no shift only the scale acts, and it divides: distance 2 becomes 1, range 1..4 becomes
  // 0.5..2 and radius 0.5 becomes 0.25. The base circle and the height must follow.
  ASSERT_TRUE(back.TransformInv(CRotateMatrix(), C3DVector(0, 0, 0), 2));
  EXPECT_DOUBLE_EQ(back.GetAxis().GetDistance(), 1.0);
  EXPECT_DOUBLE_EQ(back.GetRange().GetStartPosition(), 0.5);
  EXPECT_DOUBLE_EQ(back.GetRange().GetEndPosition(), 2.0);
  EXPECT_DOUBLE_EQ(back.GetRadius(), 0.25);
  ExpectNear(back.GetBaseCircle().GetCenter(), P3(1, 0, 0.5), 1e-15);
  EXPECT_DOUBLE_EQ(back.GetHeight(), 1.5);

  // A negative scale gives a negative radius; a zero scale nothing.
  C3DCylinder mirrored = c;
  ASSERT_TRUE(mirrored.TransformInv(CRotateMatrix(), C3DVector(0, 0, 0), -1));
  EXPECT_DOUBLE_EQ(mirrored.GetRadius(), -0.5);
  EXPECT_FALSE(c.TransformInv(CRotateMatrix(), C3DVector(0, 0, 0), 0));
  EXPECT_EQ(c.GetRadius(), 0.5);

  // Only the flagged members change; the invariant follows.
  ASSERT_TRUE(c.Set3DCylinder(C3DAxis(), Range(-1, 1), 9, false, true, false));
  ExpectNear(c.GetBaseCircle().GetCenter(), P3(2, 0, -1), 0);
  EXPECT_EQ(c.GetHeight(), 2.0);
  EXPECT_EQ(c.GetRadius(), 0.5);
}

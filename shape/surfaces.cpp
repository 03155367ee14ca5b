// Planes, planar polygons, circles and cylinders: plane parameters,
// distances and angles, the plane fit and the cylinder's change of frame.
// The cylinder's projection is in reconstruction.cpp.
#include "shape/surfaces.h"

#include <cmath>

#include "coordix/fits.h"

namespace {

// Degrees per radian of the plane-to-line angle: 180 / 3.14159267, not
// 180 / pi, so that the angles agree with the figures the system has
// always given.
constexpr double kAngleDegPerRad = 57.29577921379604;

}  // namespace

// ---------------- C3DPlane ----------------

C3DPlane::C3DPlane(const C3DVector& normal, const C3DCoordinate& point)
    : m_normal(normal), m_point(point) {
  BeConsistent();
}

bool C3DPlane::BeConsistent() {
  // The zero case must be caught before Normalize. The false return tells only that the normal was
  // replaced; the plane is usable either way.
  if (m_normal.GetSquaredNorm() == 0.0) {
    m_normal.SetVector(0.0, 0.0, 1.0);
    return false;
  }
  m_normal.Normalize();
  return true;
}

void C3DPlane::GetPlaneParam(double* q) const {
  m_normal.GetVector(q);
  q[3] = -m_point.GetDotProduct(m_normal);
}

void C3DPlane::SetPlaneParam(const double* q) {
  double a = q[0], b = q[1], c = q[2], e = q[3];
  const double length = C3DVector(a, b, c).GetNorm();
  if (length != 0.0) {
    a /= length;
    b /= length;
    c /= length;
    // The constant must be scaled together with the normal to describe the same plane, and
    // BeConsistent scales only the normal. (0, 0, 2, -6) becomes (0, 0, 1, -3), whose point is (0,
    // 0, 3).
    e /= length;
  }
  m_normal.SetVector(a, b, c);
  BeConsistent();
  const double nx = m_normal.GetData(0), ny = m_normal.GetData(1), nz = m_normal.GetData(2);
  if (nx != 0.0)
    m_point.SetVector(-e / nx, 0.0, 0.0);
  else if (ny != 0.0)
    m_point.SetVector(0.0, -e / ny, 0.0);
  else if (nz != 0.0)
    m_point.SetVector(0.0, 0.0, -e / nz);
  else
    m_point.SetVector(0.0, 0.0, 0.0);
}

double C3DPlane::GetDistance(const C3DCoordinate& p, C3DCoordinate& foot) const {
  double q[4];
  GetPlaneParam(q);
  const C3DVector n(q[0], q[1], q[2]);
  const double h = n.GetDotProduct(p) + q[3];
  const double m = n.GetNorm();
  // h is signed, so the subtraction reaches the plane from either side. For the plane z = 3 and p
  // = (1, 2, 1), h = -2 and the foot is (1, 2, 3).
  const C3DVector f = p - n * (h / m);
  foot.SetVector(f.GetData(0), f.GetData(1), f.GetData(2));
  return std::fabs(h) / m;
}

CAngle C3DPlane::GetAngle(const C3DLine& line) const {
  const C3DVector& v = line.GetDirectionVector();
  const double theta =
      std::acos(v.GetDotProduct(m_normal) / (v.GetNorm() * m_normal.GetNorm())) * kAngleDegPerRad;
  CAngle angle;
  // theta is measured from the normal. Folding it about 90 gives a line and its reverse the same
  // angle: 0 and 180 both give 90. The line needs a non-zero direction, as its length is a divisor
  // above.
  angle.SetDegree(std::fabs(theta - 90.0));
  return angle;
}

bool C3DPlane::SetApproximationPlane(const C1DArray<C3DCoordinate>& points) {
  if (points.GetSize() < 3) return false;
  double q[4];
  GetPlaneParam(q);  // kept should the fit find no normal
  CalcPlaneParameter(points, q);
  // SetPlaneParam picks the stored point anew, so it ends up on a coordinate axis and not at the
  // centroid.
  SetPlaneParam(q);
  return true;
}

// ---------------- C3DPlanarPolygon ----------------

bool C3DPlanarPolygon::SetApproximationPlane(const C1DArray<C3DCoordinate>& points) {
  if (points.GetSize() < 3) return false;
  C1DArray<C3DCoordinate> vertices(points);
  if (vertices.GetSize() != points.GetSize()) return false;  // no memory for the copy
  // The result can be ignored because the size was checked above. Copying the points first means a
  // failed copy leaves the old plane in place.
  m_plane.SetApproximationPlane(points);
  m_vertices = std::move(vertices);
  return true;
}

// ---------------- C3DCylinder ----------------

C3DCylinder::C3DCylinder() { BeConsistent(); }

bool C3DCylinder::BeConsistent() {
  // The base sits at the range's start even when start is greater than end: the range (5, 2) puts
  // it at t = 5 with height 3, and the normal, still along V, then points away from the body.
  m_base.SetCenter(m_axis.GetCoordinate(m_range.GetStartPosition()));
  m_base.SetRadius(m_radius);
  m_base.SetNormalVector(C3DCoordinate(m_axis.GetVVector(), ECS_NONE));
  m_height = m_range.GetLength();
  return true;
}

bool C3DCylinder::Set3DCylinder(const C3DAxis& axis, const CRange& range, double radius,
                                bool setAxis, bool setRange, bool setRadius) {
  if (setAxis) m_axis = axis;
  if (setRange) m_range = range;
  if (setRadius) m_radius = radius;
  return BeConsistent();
}

bool C3DCylinder::TransformInv(const CRotateMatrix& R, const C3DVector& T, double s) {
  if (s == 0.0) return false;
  // A temporary segment does the work, so the signs of the parameters are settled there and a
  // failure leaves the members untouched.
  C3DLineSegment segment(m_axis, m_range);
  if (!segment.TransformInv(R, T, s)) return false;
  m_axis = segment.GetAxis();
  m_range = segment.GetRange();
  // Lengths shrink by s like the range does: with s = 2 a radius of 3 becomes 1.5. BeConsistent
  // must follow to renew the base circle and height.
  m_radius /= s;
  return BeConsistent();
}

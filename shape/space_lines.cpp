// Space axis, range, point, line and segment: construction, the
// four-parameter form of an axis, distances and angles between lines, and
// the change of frame. Reconstruction and projection are in
// reconstruction.cpp.
#include "shape/space_lines.h"

#include <cmath>

#include "coordix/general_matrix.h"

namespace {

C3DCoordinate Untagged(const C3DVector& v) { return C3DCoordinate(v, ECS_NONE); }

}  // namespace

// ---------------- CRange ----------------

bool CRange::SetRange(double start, double end, bool setStart, bool setEnd) {
  if (setStart) m_start = start;
  if (setEnd) m_end = end;
  return true;
}

double CRange::GetLength() const { return std::fabs(m_start - m_end); }

// ---------------- C3DAxis ----------------

C3DAxis::C3DAxis(const C3DVector& u, const C3DVector& v, double d) : m_u(u), m_v(v), m_d(d) {
  // Any failure is dropped here, so a zero u or v goes unreported, and u and v are not made
  // perpendicular to each other: a caller must pass them that way for m_d to be the distance from
  // the origin.
  Normalized(true, true);
}

bool C3DAxis::Normalized(bool u, bool v) {
  bool ok = true;
  if (u) {
    // The exact zero test keeps Normalize from dividing by a zero length. Each vector is handled
    // on its own, so a zero U does not stop V from being normalised.
    if (m_u.GetSquaredNorm() == 0.0)
      ok = false;
    else
      m_u.Normalize();
  }
  if (v) {
    if (m_v.GetSquaredNorm() == 0.0)
      ok = false;
    else
      m_v.Normalize();
  }
  return ok;
}

bool C3DAxis::SetUVector(const C3DVector& u) {
  m_u = u;
  return Normalized(true, false);
}

bool C3DAxis::SetVVector(const C3DVector& v) {
  m_v = v;
  return Normalized(false, true);
}

C3DCoordinate C3DAxis::GetBaseCoordinate() const { return Untagged(m_u * m_d); }

C3DCoordinate C3DAxis::GetCoordinate(double t) const { return Untagged(m_u * m_d + m_v * t); }

void C3DAxis::GetCoordinate(const CRange& r, C3DCoordinate* const p) const {
  p[0] = GetCoordinate(r.GetStartPosition());
  p[1] = GetCoordinate(r.GetEndPosition());
}

void C3DAxis::GetFrom4Params(double* p) const {
  // With U and V perpendicular unit vectors, V x U completes a right-handed orthonormal set, which
  // a rotation matrix needs. V = (1, 0, 0) and U = (0, 1, 0) give the identity matrix.
  const C3DVector w = m_v.GetCrossProduct(m_u);
  CRotateMatrix R;
  R.SetMatrix(m_v.GetData(0), m_v.GetData(1), m_v.GetData(2), m_u.GetData(0), m_u.GetData(1),
              m_u.GetData(2), w.GetData(0), w.GetData(1), w.GetData(2));
  const CRotateVector r = R.GetRotateVector();
  r.GetVector(p);
  p[3] = m_d;
}

bool C3DAxis::SetFrom4Params(const double* p) {
  const CRotateMatrix R = CRotateVector(C3DVector(p)).GetRotateMatrix();
  // The row order must match GetFrom4Params, or the round trip would swap U and V. Row 2 is not
  // read because it is only V x U.
  m_u = R.GetRowVector(1);
  m_v = R.GetRowVector(0);
  m_d = p[3];
  return Normalized(true, true);
}

bool C3DAxis::TransformInv(const CRotateMatrix& R, const C3DVector& T, double s) {
  if (s == 0.0) return false;
  const C33Matrix Rt = R.GetTransposedMatrix();
  const C3DVector v = Rt * m_v;
  // The base point goes through the whole inverse similarity, while the direction above is only
  // rotated, since shift and scale do not turn a line.
  C3DVector base = Rt * ((m_u * m_d - T) / s);
  // Subtracting the part along v relies on v having unit length. With R the identity, s = 1, V =
  // (0, 0, 1), d U = (3, 0, 0) and T = (0, 0, -4), base is (3, 0, 4) and becomes (3, 0, 0), so d =
  // 3.
  base -= v * base.GetDotProduct(v);  // the part across the new direction
  const double n = base.GetNorm();
  // All checks come before the first write to a member, which is what leaves the axis unchanged on
  // false.
  if (std::isnan(n) || v.GetSquaredNorm() == 0.0) return false;
  m_u = base;
  m_v = v;
  m_d = n;
  Normalized(true, true);  // a line through the origin keeps U = 0
  return true;
}

// ---------------- C3DPoint ----------------

bool C3DPoint::TransformInv(const CRotateMatrix& R, const C3DVector& T, double s) {
  if (s == 0.0) return false;
  m_point = Untagged(R.GetTransposedMatrix() * (m_point - T) / s);
  return true;
}

// ---------------- C3DLine ----------------

bool C3DLine::TransformInv(const CRotateMatrix& R, const C3DVector& T, double s) {
  C3DAxis back(m_axis);
  if (!back.TransformInv(R, T, s)) return false;
  m_axis = back;
  return true;
}

// ---------------- C3DLineSegment ----------------

C3DLineSegment::C3DLineSegment() { BeConsistent(); }

C3DLineSegment::C3DLineSegment(const C3DAxis& axis, const CRange& range)
    : m_axis(axis), m_range(range) {
  BeConsistent();
}

bool C3DLineSegment::BeConsistent() {
  // m_ends is derived data, so any code that changes m_axis or m_range must call this afterwards.
  m_axis.GetCoordinate(m_range, m_ends);
  return true;
}

void C3DLineSegment::GetEndPoint3D(C3DCoordinate* const p) const {
  p[0] = m_ends[0];
  p[1] = m_ends[1];
}

bool C3DLineSegment::Set3DLineSegment(const C3DAxis& axis, const CRange& range, bool setAxis,
                                      bool setRange) {
  if (setAxis) m_axis = axis;
  if (setRange) m_range = range;
  return BeConsistent();
}

void C3DLineSegment::GetDistancePoint2Line(const C3DCoordinate& p, C3DCoordinate& foot,
                                           double& dist) const {
  const C3DVector base = m_axis.GetBaseCoordinate();
  const C3DVector& v = m_axis.GetVVector();
  const C3DVector w = p - base;
  const double s = w.GetDotProduct(v);
  // Pythagoras, valid for a unit direction: p - base = (3, 4, 0) with V = (1, 0, 0) gives s = 3
  // and sqrt(25 - 9) = 4. The fabs keeps a slightly negative rounding result from turning the root
  // into a NaN.
  dist = std::sqrt(std::fabs(w.GetDotProduct(w) - s * s));
  foot = Untagged(base + v * s);
}

bool C3DLineSegment::GetAngleLine2Line(const C3DLineSegment& other, CAngle& angle) const {
  const C3DVector& v1 = m_axis.GetVVector();
  const C3DVector& v2 = other.m_axis.GetVVector();
  const double q1 = v1.GetSquaredNorm(), q2 = v2.GetSquaredNorm();
  if (std::isnan(q1) || std::isnan(q2)) return false;
  const double h = std::sqrt(q1) * std::sqrt(q2);
  // h is a divisor, so a zero direction, as in a default axis, has to be refused first.
  if (h == 0.0) return false;
  angle.ACos(v1.GetDotProduct(v2) / h);
  return true;
}

bool C3DLineSegment::GetDistanceLine2Line(const C3DLineSegment& other, C3DCoordinate* const p,
                                          double& dist) const {
  const C3DVector b1 = m_axis.GetBaseCoordinate(), b2 = other.m_axis.GetBaseCoordinate();
  const C3DVector& a1 = m_axis.GetVVector();
  const C3DVector& a2 = other.m_axis.GetVVector();
  const C3DVector w = b1 - b2;
  // (s, t, 1) scaled is the null vector: the nearest points are b1 + s a1
  // and b2 + t a2.
  const double rows[6] = {a1.GetDotProduct(a1), -a2.GetDotProduct(a1), w.GetDotProduct(a1),
                          a2.GetDotProduct(a1), -a2.GetDotProduct(a2), w.GetDotProduct(a2)};
  const CMNMatrix A(2, 3, rows);
  double value;
  CNDVector e;
  // The null vector of A is the eigenvector of A^T A for its smallest eigenvalue. It comes with
  // arbitrary scale, hence the divisions by e[2] below.
  if (!(A.GetTransposed() * A).GetMinEigenVector4MinEigenValue(value, e) || e.Dimension() != 3)
    return false;
  if (e[2] != 0.0) {
    p[0] = Untagged(b1 + a1 * (e[0] / e[2]));
    p[1] = Untagged(b2 + a2 * (e[1] / e[2]));
    dist = (p[0] - p[1]).GetNorm();
    return !std::isnan(dist);
  }
  // Parallel lines: every point of one has a nearest point on the other.
  other.GetDistancePoint2Line(Untagged(b1), p[0], dist);
  p[1] = p[0];
  return true;
}

bool C3DLineSegment::TransformInv(const CRotateMatrix& R, const C3DVector& T, double s) {
  C3DAxis back(m_axis);
  if (!back.TransformInv(R, T, s)) return false;
  const C3DVector base = back.GetBaseCoordinate();
  const C3DVector& v = back.GetVVector();
  double t[2];
  // The old parameters cannot be reused: the scale changes lengths, and making U perpendicular to
  // V again may slide the base point along the line. Each end point is therefore taken back itself
  // and its parameter measured anew.
  for (int i = 0; i < 2; ++i) {
    C3DPoint end(m_ends[i]);
    if (!end.TransformInv(R, T, s)) return false;
    const C3DVector q = end.GetPoint();
    const double n = (q - base).GetNorm();
    const double ahead = (q - (base + v * n)).GetNorm();
    const double behind = (q - (base - v * n)).GetNorm();
    if (std::isnan(n) || std::isnan(ahead) || std::isnan(behind)) return false;
    // n has no sign, so the candidate base + v n or base - v n that lies nearer to q decides it.
    // For q = base - 2 v, n = 2, ahead = 4 and behind = 0, which gives -2.
    t[i] = ahead <= behind ? n : -n;
  }
  // Members are written only after both end points have passed.
  m_axis = back;
  m_range.SetRange(t[0], t[1], true, true);
  return BeConsistent();
}

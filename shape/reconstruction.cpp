// Space shapes from their observations in calibrated photographs, and
// their projection back into each photograph with residuals: points from
// viewing rays, lines from the planes through the camera centres and the
// observed image lines, segment ranges from observed end points, and the
// images of points, lines, segments and cylinders.
//
// The solvers take each camera's rotation matrix as it stands. Passing it
// through the rotation-vector form would lose every half turn (whose
// rotation vector comes out as zero): a camera looking straight down on a
// sheet, R = diag(1, -1, -1), would be taken for one looking up.
#include <algorithm>
#include <cmath>

#include "coordix/fits.h"
#include "coordix/general_matrix.h"
#include "shape/space_lines.h"
#include "shape/surfaces.h"

namespace {

// Ratio of the two largest singular values of the observed planes' normals
// beyond which the planes are taken as one plane (no line).
constexpr double kCoincidentPlanes = 50.0;

// The image line of the plane through the camera centre whose normal (in
// camera coordinates) is m: m . ((x - cx) / f, (y - cy) / f, 1) = 0.
C2DLine ImageLineOfPlane(const C3DVector& m, const CIntrinsicParam& in) {
  const double cx = in.GetPrincipalPoint().GetData(0), cy = in.GetPrincipalPoint().GetData(1);
  const double p[3] = {m.GetData(0), m.GetData(1),
                       in.GetFocalLength() * m.GetData(2) - cx * m.GetData(0) - cy * m.GetData(1)};
  C2DLine line;
  line.SetLineParams(p);
  return line;
}

// The index of the smallest singular value on the diagonal of W (the first
// of equal ones): the column of V that belongs to it.
unsigned SmallestColumn(const CMNMatrix& W) {
  unsigned best = 0;
  for (unsigned j = 1; j < W.Cols(); ++j)
    if (W(j, j) < W(best, best)) best = j;
  return best;
}

}  // namespace

// ---------------- C3DPoint ----------------

bool C3DPoint::CreateFromImagePoints(const C1DArray<SImagePoint>& obs) {
  const int n = obs.GetSize();
  if (n < 2) return false;
  C1DArray<CCameraParam> cameras;
  C1DArray<C2DCoordinate> points;
  if (!cameras.SetSize(n) || !points.SetSize(n)) return false;
  for (int i = 0; i < n; ++i) {
    cameras[i] = obs[i].camera;
    points[i] = obs[i].point;
  }
  // The least-squares intersection of the rays, refusing a zero focal
  // length, (nearly) parallel rays and a singular normal matrix.
  C3DCoordinate X;
  if (!Reconstruct3DPoint(cameras, points, X, nullptr)) return false;
  m_point = C3DCoordinate(X, ECS_NONE);
  return true;
}

bool C3DPoint::Reproject(const CCameraParam& cam, C2DCoordinate& image,
                         const C2DCoordinate* observed, double* residual) const {
  const C3DCoordinate Xc = cam.GetExtrinsicParam().Apply(m_point);
  const double z = Xc.GetData(2);
  if (!(z > 0.0)) return false;  // on the camera plane or behind it
  const CIntrinsicParam& in = cam.GetIntrinsicParam();
  const double k = in.GetFocalLength() / z;
  image.SetVector(Xc.GetData(0) * k + in.GetPrincipalPoint().GetData(0),
                  Xc.GetData(1) * k + in.GetPrincipalPoint().GetData(1));
  if (observed != nullptr && residual != nullptr) {
    *residual = (image - *observed).GetNorm();
    if (std::isnan(*residual)) return false;
  }
  return true;
}

// ---------------- C3DLine ----------------

bool C3DLine::CreateFromImageLines(const C1DArray<SImageLine>& obs) {
  const int n = obs.GetSize();
  if (n < 3) return false;
  const unsigned rows = static_cast<unsigned>(n);
  // Row i: the plane n_i . X + e_i = 0 through camera i's centre and its
  // observed line, n_i of unit length.
  CMNMatrix normals(rows, 3, 0.0), planes(rows, 4, 0.0);
  if (normals.Rows() != rows || planes.Rows() != rows) return false;
  for (unsigned i = 0; i < rows; ++i) {
    const CIntrinsicParam& in = obs[i].camera.GetIntrinsicParam();
    const CExtrinsicParam& ex = obs[i].camera.GetExtrinsicParam();
    double l[3];
    obs[i].line.GetLineParams(l);
    const double f = in.GetFocalLength();
    C3DVector m(
        f * l[0], f * l[1],
        l[0] * in.GetPrincipalPoint().GetData(0) + l[1] * in.GetPrincipalPoint().GetData(1) + l[2]);
    m.Normalize();
    const C3DVector ni = ex.GetRotateMatrix().GetTransposedMatrix() * m;
    const double ei = m.GetDotProduct(ex.GetTranslateVector());
    for (unsigned c = 0; c < 3; ++c) normals(i, c) = planes(i, c) = ni.GetData(c);
    planes(i, 3) = ei;
  }

  // The direction: the vector the normals are most nearly perpendicular to.
  CMNMatrix U, W, V;
  if (!normals.GetSingularValueDecomposition(U, W, V, true)) return false;
  if (W(0, 0) / W(1, 1) > kCoincidentPlanes) return false;
  const unsigned dc = SmallestColumn(W);
  C3DVector D(V(0, dc), V(1, dc), V(2, dc));
  int big = 0;
  for (int c = 1; c < 3; ++c)
    if (std::fabs(D.GetData(c)) > std::fabs(D.GetData(big))) big = c;
  if (!(D.GetData(big) > 0.0)) D = -D;

  // A point: the planes' common point in homogeneous form, the right
  // singular vector of least singular value (the first of equal ones).
  CMNMatrix U4, W4, V4;
  if (!planes.GetSingularValueDecomposition(U4, W4, V4, true)) return false;
  const unsigned pc = SmallestColumn(W4);
  double v[4];
  for (unsigned r = 0; r < 4; ++r) v[r] = V4(r, pc);
  if (v[3] == 0.0) return false;  // a point at infinity only
  C3DVector A(v[0] / v[3], v[1] / v[3], v[2] / v[3]);
  A -= D * A.GetDotProduct(D);  // the point nearest the origin
  const double rho = A.GetNorm();
  // A line through the origin has no normal form (no U); nor has one whose
  // distance is not a number.
  if (!(rho > 0.0) || !std::isfinite(rho)) return false;
  A /= rho;

  // V = D and U = A as they stand. Through a rotation vector the frame
  // (D, A, D x A) would lose every half turn: the line along x at y = -3
  // would come back at y = +3.
  C3DAxis axis;
  axis.SetVVector(D);
  axis.SetUVector(A);
  axis.SetDistance(rho);
  m_axis = axis;
  return true;
}

bool C3DLine::Reproject(const CCameraParam& cam, C2DLine& image) const {
  const CRotateMatrix& R = cam.GetExtrinsicParam().GetRotateMatrix();
  // The base point seen from the camera centre, and the normal of the plane
  // through the centre and the line.
  const C3DVector w = m_axis.GetUVector() * m_axis.GetDistance() +
                      R.GetTransposedMatrix() * cam.GetExtrinsicParam().GetTranslateVector();
  const C3DVector m = R * w.GetCrossProduct(m_axis.GetVVector());
  image = ImageLineOfPlane(m, cam.GetIntrinsicParam());
  return true;
}

// ---------------- C3DLineSegment ----------------

bool C3DLineSegment::CalcRange(const C1DArray<SImageLine>& obs) {
  const C3DVector& U = m_axis.GetUVector();
  const C3DVector& V = m_axis.GetVVector();
  const double d = m_axis.GetDistance();
  double r0 = 0.0, r1 = 0.0;
  bool started = false;
  for (int i = 0; i < obs.GetSize(); ++i) {
    const CIntrinsicParam& in = obs[i].camera.GetIntrinsicParam();
    const CExtrinsicParam& ex = obs[i].camera.GetExtrinsicParam();
    const C3DVector RU = ex.GetRotateMatrix() * U, RV = ex.GetRotateMatrix() * V;
    const C3DVector& t = ex.GetTranslateVector();
    const double f = in.GetFocalLength(), cx = in.GetPrincipalPoint().GetData(0);
    C2DCoordinate ends[2];
    obs[i].line.GetEndPoints(ends[0], ends[1]);
    // The axis parameter whose image lies in the column of each end point.
    // Where the axis images as a column, no column fixes a parameter: such
    // end points are left out.
    double tp[2];
    int usable = 0;
    for (int j = 0; j < 2; ++j) {
      const double delta = ends[j].GetData(0) - cx;
      const double p =
          (f * (d * RU.GetData(0) + t.GetData(0)) - (d * RU.GetData(2) + t.GetData(2)) * delta) /
          (RV.GetData(2) * delta - f * RV.GetData(0));
      if (std::isfinite(p)) tp[usable++] = p;
    }
    if (usable == 0) continue;
    if (usable == 1) tp[1] = tp[0];
    if (!started) {
      r0 = tp[0];
      r1 = tp[1];
      started = true;
      continue;
    }
    // The farthest pair of the running interval's ends and the new ones.
    const double dist[6] = {std::fabs(r0 - r1),    std::fabs(tp[0] - tp[1]), std::fabs(r0 - tp[0]),
                            std::fabs(r0 - tp[1]), std::fabs(r1 - tp[0]),    std::fabs(r1 - tp[1])};
    const double pairs[6][2] = {{r0, r1},    {tp[0], tp[1]}, {r0, tp[0]},
                                {r0, tp[1]}, {tp[0], r1},    {tp[1], r1}};
    int best = 0;
    for (int k = 1; k < 6; ++k)
      if (dist[k] > dist[best]) best = k;
    r0 = pairs[best][0];
    r1 = pairs[best][1];
  }
  m_range.SetRange(r0, r1, true, true);
  return BeConsistent();
}

bool C3DLineSegment::Reproject(const CCameraParam& cam, C2DLineSegment& image,
                               const C2DCoordinate* observed, double* residual) const {
  C2DCoordinate ends[2];
  for (int j = 0; j < 2; ++j)
    if (!C3DPoint(m_ends[j]).Reproject(cam, ends[j], nullptr, nullptr)) return false;
  image.SetEndPoints(ends[0], ends[1]);
  if (observed != nullptr && residual != nullptr) {
    const C2DLine line(image);
    const double d0 = line.GetDistance(observed[0]), d1 = line.GetDistance(observed[1]);
    *residual = d1 > d0 ? d1 : d0;
    if (!(*residual >= 0.0)) return false;  // a degenerate image line
  }
  return true;
}

// ---------------- C3DCylinder ----------------

bool C3DCylinder::Reproject(const CCameraParam& cam, C2DLine& axisImage, C2DLine* const outlines,
                            const C2DCoordinate* observed, double* residual,
                            double* maxResidual) const {
  const CRotateMatrix& R = cam.GetExtrinsicParam().GetRotateMatrix();
  const C3DVector& U = m_axis.GetUVector();
  const C3DVector& V = m_axis.GetVVector();
  const double d = m_axis.GetDistance(), r = m_radius;
  // The camera centre c = -g in the frame (U, e) across the axis: pu and pe
  // are the coordinates of the base point as seen from it.
  const C3DVector g = R.GetTransposedMatrix() * cam.GetExtrinsicParam().GetTranslateVector();
  const C3DVector e = V.GetCrossProduct(U);
  const double pu = d + g.GetDotProduct(U), pe = g.GetDotProduct(e);
  const double h = pu * pu + pe * pe;  // squared distance of the centre from the axis
  if (h - r * r < 0.0 || h == 0.0) return false;
  const double s = std::sqrt(h - r * r);
  // The unit normals of the two tangent planes through the camera centre.
  const C3DVector q1 = U * ((s * pe - r * pu) / h) + e * ((-r * pe - s * pu) / h);
  const C3DVector q2 = U * ((-r * pu - s * pe) / h) + e * ((s * pu - r * pe) / h);
  outlines[0] = ImageLineOfPlane(R * q1, cam.GetIntrinsicParam());
  outlines[1] = ImageLineOfPlane(R * q2, cam.GetIntrinsicParam());
  C3DLine(m_axis).Reproject(cam, axisImage);
  if (observed != nullptr && residual != nullptr && maxResidual != nullptr) {
    // Which observed outline belongs to which projected one: the pairing
    // with the smaller sum of distances.
    double D[2][4];
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 4; ++j) D[k][j] = outlines[k].GetDistance(observed[j]);
    if (D[0][2] + D[0][3] + D[1][0] + D[1][1] > D[0][0] + D[0][1] + D[1][2] + D[1][3]) {
      residual[0] = D[0][0];
      residual[1] = D[0][1];
      residual[2] = D[1][2];
      residual[3] = D[1][3];
    } else {
      residual[0] = D[0][2];
      residual[1] = D[0][3];
      residual[2] = D[1][0];
      residual[3] = D[1][1];
    }
    *maxResidual = *std::max_element(residual, residual + 4);
  }
  return true;
}

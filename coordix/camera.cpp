// Camera parameters: intrinsic matrix, extrinsic 4 x 4 matrix, relative
// motion between two cameras, and pinhole reprojection with its error.
#include "coordix/camera.h"

// Builds the camera matrices and projects object points into the image. Apply moves a point into
// the camera frame, GetReprojectionPoint scales it by focal length over depth and adds the
// principal point, and CalcReprojectionErrorNorm measures how far that lies from a given image
// point.
C33Matrix CIntrinsicParam::GetIntrinsicMatrix() const {
  return C33Matrix(m_f, 0.0, m_pp.GetData(0), 0.0, m_f, m_pp.GetData(1), 0.0, 0.0, 1.0);
}

CMNMatrix CExtrinsicParam::GetExtrinsicMatrix() const {
  CMNMatrix M(4, 4, 0.0);
  if (M.Rows() != 4) return M;
  for (unsigned i = 0; i < 3; ++i) {
    for (unsigned j = 0; j < 3; ++j) M(i, j) = m_R.GetData(i, j);
    M(i, 3) = m_t.GetData(i);
  }
  M(3, 3) = 1.0;
  return M;
}

C3DCoordinate CExtrinsicParam::Apply(const C3DCoordinate& X) const {
  return C3DCoordinate(m_R * X + m_t, ECS_NONE);
}

void CExtrinsicParam::SetDifferenceTwoExtrinsicParams(const CExtrinsicParam& a,
                                                      const CExtrinsicParam& b) {
  // Both results are computed before either member is set, so `a` or `b` may be this object.
  C33Matrix R = a.m_R * b.m_R.GetTransposedMatrix();
  C3DVector t = a.m_t - R * b.m_t;
  m_R = R;
  m_t = t;
}

bool CCameraParam::GetReprojectionPoint(const C3DCoordinate& X, C2DCoordinate& p) const {
  C3DCoordinate Xc = m_ex.Apply(X);
  double z = Xc.GetData(2);
  // Only a depth of exactly zero is refused; a negative one is still projected.
  if (z == 0.0) return false;
  double k = m_in.GetFocalLength() / z;
  const C2DCoordinate& pp = m_in.GetPrincipalPoint();
  p.SetVector(Xc.GetData(0) * k + pp.GetData(0), Xc.GetData(1) * k + pp.GetData(1));
  return true;
}

bool CCameraParam::CalcReprojectionErrorNorm(const C3DCoordinate& X, const C2DCoordinate& q,
                                             double& e) const {
  C2DCoordinate p;
  if (!GetReprojectionPoint(X, p)) return false;
  double d = (p - q).GetNorm();
  // A NaN norm fails this comparison and yields -1.
  if (d >= 0.0) {
    e = d;
    return true;
  }
  e = -1.0;
  return false;
}

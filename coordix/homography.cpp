// Homography estimation and its three decompositions; the planar pose
// recovers rotation, translation and focal length from the two plane
// columns of H.
#include "coordix/homography.h"

#include <cmath>
#include <vector>

#include "coordix/epipolar.h"
#include "coordix/estimation_kernels.h"
#include "coordix/motion_kernels.h"

namespace {
// Share of the third component in a plane column above which the focal
// length can be read from that column's perspective.
constexpr double kPerspectiveRatio = 0.2;
}  // namespace

// Fits H so that it relates the pairs pts1[i] and pts2[i]. The matrix, its frame tag and residual
// are written only after the estimate has succeeded.
bool CHomographyMatrix::Create(const C1DArray<C2DCoordinate>& pts1,
                               const C1DArray<C2DCoordinate>& pts2, double& residual) {
  if (!PointArrayPairIsValid(pts1, pts2) || pts1.GetSize() != pts2.GetSize()) return false;
  const int n = pts1.GetSize();
  if (n <= 0) return false;
  std::vector<double> a, b;
  try {
    a.resize(static_cast<size_t>(n) * 2);
    b.resize(static_cast<size_t>(n) * 2);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int i = 0; i < n; ++i) {
    // The kernel expects flat x, y pairs, so point i occupies positions 2i and 2i + 1.
    pts1[i].GetVector(&a[2 * i]);
    pts2[i].GetVector(&b[2 * i]);
  }
  double H[9], err = 0.0;
  if (!HomographyDlt(n, a.data(), b.data(), H, err)) return false;
  SetMatrix(H);
  // The tag comes from the first point and decides which GetMotionParam overloads will accept this
  // matrix.
  SetCoordinateSystem(pts1[0].GetCoordinateSystem());
  residual = err;
  return true;
}

bool CHomographyMatrix::Apply(const C2DCoordinate& p, C2DCoordinate& q) const {
  return CoordixApplyMatrix(*this, p, q);
}

// Needs normalized coordinates, where the focal length no longer appears in H. R and t are filled
// only after the decomposition succeeds.
bool CHomographyMatrix::GetMotionParam(CRotateMatrix& R, C3DVector& t) const {
  if (GetCoordinateSystem() != ECS_NORMALIZED) return false;
  double r[9], tv[3];
  if (!HomographyMotionDecompose(GetMatrix(), r, tv)) return false;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) R.SetData(i, j, r[i * 3 + j]);
    t.SetData(i, tv[i]);
  }
  return true;
}

// For centered coordinates; returns a rotation and focal data but no translation. The flags tell
// the kernel which of the two focal lengths are fixed.
bool CHomographyMatrix::GetMotionParam(const CIntrinsicParam& k1, const CIntrinsicParam& k2,
                                       double f0, CRotateMatrix& R, double* f) const {
  if (GetCoordinateSystem() != ECS_CENTERED) return false;
  const bool fixed[2] = {k1.IsFixedIntrinsicParam(), k2.IsFixedIntrinsicParam()};
  const double focal[2] = {k1.GetFocalLength(), k2.GetFocalLength()};
  double r[9];
  if (!RotationHomographyFocal(GetMatrix(), fixed, focal, f0, r, f)) return false;
  R.SetMatrix(r);
  return true;
}

// Reads H as lambda * [f r1, f r2, f t] with the third row not multiplied by f. On entry f is a
// positive starting value, on success the focal length used.
bool CHomographyMatrix::GetMotionParam(CRotateMatrix& R, C3DVector& t, double& f) const {
  if (GetCoordinateSystem() != ECS_CENTERED || !(f > 0.0)) return false;
  // H is defined only up to scale, so its sign is free; this choice makes the third component of t
  // non-negative.
  const double sign = GetData(2, 2) < 0.0 ? -1.0 : 1.0;
  double h[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) h[i][j] = sign * GetData(i, j);
  auto sq = [](double v) { return v * v; };
  // Squared length of the first column after removing f from its upper two rows. For f = 1000, the
  // column (800, 0, 0.6) becomes (0.8, 0, 0.6) with length 1 and a perspective share of 0.6.
  double A = sq(h[0][0] / f) + sq(h[1][0] / f) + sq(h[2][0]);
  double B = sq(h[0][1] / f) + sq(h[1][1] / f) + sq(h[2][1]);
  if (A < 0.0 || B < 0.0) return false;
  double nA = std::sqrt(A), nB = std::sqrt(B);
  if (nA == 0.0 || nB == 0.0) return false;
  const double rhoA = std::fabs(h[2][0]) / nA, rhoB = std::fabs(h[2][1]) / nB;
  double lambda;
  if (rhoA >= kPerspectiveRatio && rhoB >= kPerspectiveRatio) {
    // r1 . r2 = 0 gives f^2.
    double den = h[2][0] * h[2][1];
    if (den == 0.0) return false;
    // With h00 h01 + h10 h11 = -250000 and den = 0.25 this gives g = 1000000, so f = 1000. A
    // negative g has no real focal length.
    double g = -(h[0][0] * h[0][1] + h[1][0] * h[1][1]) / den;
    if (g < 0.0) return false;
    f = std::sqrt(g);
    if (f == 0.0) return false;
    // The column lengths depend on f, so they are taken again with the new value before being
    // averaged into lambda.
    A = sq(h[0][0] / f) + sq(h[1][0] / f) + sq(h[2][0]);
    B = sq(h[0][1] / f) + sq(h[1][1] / f) + sq(h[2][1]);
    if (A < 0.0 || B < 0.0) return false;
    lambda = (std::sqrt(A) + std::sqrt(B)) / 2.0;
  } else if ((rhoA < kPerspectiveRatio) != (rhoB < kPerspectiveRatio)) {
    // One column is seen nearly face-on: its length with the given f sets
    // the scale, the other column's perspective part then gives lambda.
    const int flat = rhoA < kPerspectiveRatio ? 0 : 1, tilted = 1 - flat;
    // A rotation column has unit length, so s equals lambda * f.
    double s = std::sqrt(sq(h[0][flat]) + sq(h[1][flat]) + sq(f * h[2][flat]));
    if (s == 0.0) return false;
    // D is the square of the tilted column's third rotation component. With s = 1000 and the
    // column (800, 0, 1.2), D = 0.36, lambda = 1.2 / 0.6 = 2 and f = 500.
    double D = 1.0 - sq(h[0][tilted] / s) - sq(h[1][tilted] / s);
    if (D < 0.0 || std::sqrt(D) == 0.0) return false;
    lambda = std::fabs(h[2][tilted]) / std::sqrt(D);
    if (lambda == 0.0) return false;
    f = s / lambda;
  } else {
    // Neither column shows enough perspective to determine f, so the given value stays and only
    // the scale is computed.
    double s1 = std::sqrt(sq(h[0][0]) + sq(h[1][0]) + sq(f * h[2][0]));
    double s2 = std::sqrt(sq(h[0][1]) + sq(h[1][1]) + sq(f * h[2][1]));
    lambda = (s1 + s2) / 2.0 / f;
  }
  if (!(f > 0.0) || lambda == 0.0 || !std::isfinite(f) || !std::isfinite(lambda)) return false;
  const double lf = lambda * f;
  C3DVector a(h[0][0] / lf, h[1][0] / lf, h[2][0] / lambda);
  C3DVector b(h[0][1] / lf, h[1][1] / lf, h[2][1] / lambda);
  // H holds only two rotation columns; the third follows as their cross product, which also keeps
  // the determinant of Q from being negative.
  C3DVector c = a.GetCrossProduct(b);
  C33Matrix Q(a.GetData(0), b.GetData(0), c.GetData(0), a.GetData(1), b.GetData(1), c.GetData(1),
              a.GetData(2), b.GetData(2), c.GetData(2));
  C33Matrix U, W, V;
  // Noise leaves a and b not quite orthonormal. Dropping the singular values and keeping U Vᵀ
  // gives the orthogonal matrix nearest to Q.
  Q.GetSingularValueDecomposition(U, W, V, true);
  C33Matrix Rm = U * V.GetTransposedMatrix();
  R = Rm;
  // The translation is divided by the same scale as the rotation columns, so it is in the units of
  // the plane coordinates.
  t.SetVector(h[0][2] / lf, h[1][2] / lf, h[2][2] / lambda);
  return true;
}

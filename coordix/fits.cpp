// Similarity fit, ray intersection, plane fit and the seven-point
// essential matrices.
#include "coordix/fits.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "coordix/general_matrix.h"
#include "coordix/numerics.h"

namespace {

// Ratio of the two largest singular values of the normal matrix beyond
// which the rays are taken as parallel.
constexpr double kDegenerateRays = 500000.0;
// Share of A's extent a mapped point may deviate on every axis at once.
constexpr double kCheckShare = 0.1;

double Det3(const double m[9]) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
         m[2] * (m[3] * m[7] - m[4] * m[6]);
}

}  // namespace

// Fits A = s R B + t by least squares from the centroids and one SVD. Unequal or empty groups and
// a B without spread return false with nothing written; a failed check also returns false, but
// with s, R, t and ratio filled in.
bool CalcSRTGiven2GroupOf3DPts(const C1DArray<C3DCoordinate>& A, const C1DArray<C3DCoordinate>& B,
                               double& s, C33Matrix& R, C3DVector& t, double& ratio, bool check) {
  const int n = A.GetSize();
  if (B.GetSize() != n || n <= 0) return false;
  C3DVector ca, cb;
  for (int i = 0; i < n; ++i) {
    ca += A[i];
    cb += B[i];
  }
  ca /= n;
  cb /= n;
  C33Matrix H(C33Matrix::ZERO);
  double sigma = 0.0;
  for (int i = 0; i < n; ++i) {
    C3DVector a = A[i] - ca, b = B[i] - cb;
    H += a.GetOuterProduct(b);
    sigma += b.GetSquaredNorm();
  }
  // A group B without spread gives no scale (and no rotation).
  if (sigma == 0.0) return false;
  C33Matrix U, W, V;
  H.GetSingularValueDecomposition(U, W, V, true);
  const C33Matrix Vt = V.GetTransposedMatrix();
  // delta is +1 or -1. For -1 the plain product U V^T would be a reflection, so D flips the axis
  // of the smallest singular value and rot stays a proper rotation.
  const double delta = (U * Vt).GetDeterminant();
  const C33Matrix D(1, 0, 0, 0, 1, 0, 0, 0, delta);
  // With A = 2 B, H is twice the sum of b b^T, its singular values add up to 2 sigma, and the
  // scale comes out as 2.
  const double scale = (W.GetData(0, 0) + W.GetData(1, 1) + delta * W.GetData(2, 2)) / sigma;
  C33Matrix rot = U * D * Vt;
  C3DVector trans = ca - (rot * cb) * scale;
  bool ok = true;
  if (check) {
    double lo[3] = {1e10, 1e10, 1e10}, hi[3] = {-1e10, -1e10, -1e10};
    for (int i = 0; i < n; ++i)
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], A[i].GetData(a));
        hi[a] = std::max(hi[a], A[i].GetData(a));
      }
    double tol[3];
    for (int a = 0; a < 3; ++a) tol[a] = kCheckShare * (hi[a] - lo[a]);
    C3DVector mean;
    double P = 0.0;
    for (int i = 0; i < n; ++i) {
      C3DVector m = rot * B[i] * scale + trans;
      mean += m;
      P += m.GetSquaredNorm();
      if (ok) {
        bool allAxes = true;
        // A point fails only when it is off on all three axes together. Extents of 50, 50 and 20
        // give limits 5, 5 and 2, so an offset of (9, 9, 1) passes.
        for (int a = 0; a < 3; ++a)
          allAxes = allAxes && std::fabs(m.GetData(a) - A[i].GetData(a)) > tol[a];
        if (allAxes) ok = false;
      }
    }
    mean /= n;
    double Q = 0.0;
    for (int j = 0; j < n; ++j) Q += (A[j] - mean).GetSquaredNorm();
    // Root mean square length of the mapped points, measured from the origin, over that of A's
    // distances from the mapped mean. Both need every point, so the loop above keeps summing after
    // a failed one.
    ratio = Q == 0.0 ? 0.0 : std::sqrt(P / n) / std::sqrt(Q / n);
  }
  s = scale;
  ECoordinateSystem rTag = R.GetCoordinateSystem();
  R = rot;
  R.SetCoordinateSystem(rTag);
  t.SetVector(trans.GetData(0), trans.GetData(1), trans.GetData(2));
  return ok;
}

bool Reconstruct3DPoint(const C1DArray<CCameraParam>& cameras,
                        const C1DArray<C2DCoordinate>& points, C3DCoordinate& X, double* maxError) {
  // Cleared first, so X is the origin after every false return.
  X.SetVector(0.0, 0.0, 0.0);
  const int n = cameras.GetSize();
  if (points.GetSize() != n || n < 2) return false;
  C33Matrix G(C33Matrix::ZERO);
  C3DVector h;
  const C33Matrix I;
  for (int i = 0; i < n; ++i) {
    const CIntrinsicParam& in = cameras[i].GetIntrinsicParam();
    const CExtrinsicParam& ex = cameras[i].GetExtrinsicParam();
    const double f = in.GetFocalLength();
    if (f == 0.0) return false;
    const C33Matrix Rt = ex.GetRotateMatrix().GetTransposedMatrix();
    const C3DVector C = -(Rt * ex.GetTranslateVector());
    const C3DVector v((points[i].GetData(0) - in.GetPrincipalPoint().GetData(0)) / f,
                      (points[i].GetData(1) - in.GetPrincipalPoint().GetData(1)) / f, 1.0);
    const double vv = v.GetSquaredNorm();
    if (vv == 0.0) return false;
    const C33Matrix P = v.GetOuterProduct(v) * (1.0 / vv);
    const C33Matrix K = Rt * P * ex.GetRotateMatrix();
    // K projects onto the ray's direction in space, so I - K keeps the part of X - C across the
    // ray, whose length is the distance from X to the ray. Minimising the summed squares gives G X
    // = h.
    G += I - K;
    h += C - K * C;
  }
  C33Matrix U, W, V;
  G.GetSingularValueDecomposition(U, W, V, true);
  // Parallel rays leave G singular along their shared direction: two rays along z give diag(2, 2,
  // 0). For two rays at angle a the ratio is (1 + cos a) / (1 - cos a), which passes 500000 below
  // about 0.16 degrees.
  if (W.GetData(2, 2) == 0.0 || std::fabs(W.GetData(1, 1) / W.GetData(2, 2)) > kDegenerateRays)
    return false;
  CMNMatrix Ginv;
  if (!NrMatrixInverse(CMNMatrix(G), Ginv)) return false;
  const C3DVector sol = static_cast<C33Matrix>(Ginv) * h;
  X.SetVector(sol.GetData(0), sol.GetData(1), sol.GetData(2));
  if (maxError != nullptr) {
    // Cameras whose error cannot be computed are left out; if that is all of them, maxError
    // receives -DBL_MAX.
    double worst = -DBL_MAX;
    for (int i = 0; i < n; ++i) {
      double e;
      if (cameras[i].CalcReprojectionErrorNorm(X, points[i], e)) worst = std::max(worst, e);
    }
    *maxError = worst;
  }
  return true;
}

void CalcPlaneParameter(const C1DArray<C3DCoordinate>& points, double plane[4]) {
  const int n = points.GetSize();
  // Nothing reports failure: too few points, a failed decomposition or a zero normal just leave
  // plane unchanged.
  if (n < 3) return;
  C3DVector m;
  for (int i = 0; i < n; ++i) m += points[i];
  m /= n;
  double S[9] = {0};
  for (int i = 0; i < n; ++i) {
    C3DVector d = points[i] - m;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) S[r * 3 + c] += d.GetData(r) * d.GetData(c) / n;
  }
  double values[3], vectors[9];
  if (!NrSymmetricEigen(S, 3, values, vectors)) return;
  // Column 0 belongs to the smallest eigenvalue, the direction in which the points vary least.
  double normal[3] = {vectors[0], vectors[3], vectors[6]};
  int big = 0;
  for (int a = 1; a < 3; ++a)
    if (std::fabs(normal[a]) > std::fabs(normal[big])) big = a;
  const double lead = normal[big];
  if (lead == 0.0) return;
  double out[4];
  // Dividing by the largest component fixes length and sign together: (0, 0.6, -0.8) becomes (0,
  // -0.75, 1). With mean (1, 2, 3) the offset is then -1.5, which puts the mean on the plane.
  for (int a = 0; a < 3; ++a) out[a] = normal[a] / lead;
  out[big] = 1.0;
  out[3] = -(out[0] * m.GetData(0) + out[1] * m.GetData(1) + out[2] * m.GetData(2));
  for (int a = 0; a < 4; ++a) plane[a] = out[a];
}

// ---------------- seven correspondences ----------------

bool CubicRealRoots(Roots& out, const double X[9], const double Y[9]) {
  // det(alpha X + Y) = c3 a^3 + c2 a^2 + c1 a + c0, expanded column by
  // column: c2 takes two columns from X, c1 two from Y.
  auto mixed = [&](int fromX) {  // bit j set: column j from X
    double m[9];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) m[r * 3 + c] = ((fromX >> c) & 1) ? X[r * 3 + c] : Y[r * 3 + c];
    return Det3(m);
  };
  const double c3 = Det3(X), c0 = Det3(Y);
  const double c2 = mixed(0b011) + mixed(0b101) + mixed(0b110);
  const double c1 = mixed(0b001) + mixed(0b010) + mixed(0b100);
  if (c3 == 0.0) return false;
  const double A2 = c2 / c3, A1 = c1 / c3, A0 = c0 / c3;
  // The factors are 1/9 and 1/54. Roots 1, 2, 3 (A2 = -6, A1 = 11, A0 = -6) give Q = 1/3 and R =
  // 0, so theta is pi/2 and the cosines yield 1, 3, 2: the roots are not sorted.
  const double Q = (A2 * A2 - 3.0 * A1) * 0.1111111111111111;
  const double R = (2.0 * A2 * A2 * A2 - 9.0 * A2 * A1 + 27.0 * A0) * 0.018518518518518517;
  const double third = 0.3333333333333333;
  Roots r{};
  if (R * R - Q * Q * Q > 0.0) {
    // Adding |R| keeps the two terms from cancelling, and sgn restores the sign. With R = 0, Q is
    // negative and K + Q / K vanishes, so the root is -A2 / 3.
    const double K = std::cbrt(std::sqrt(R * R - Q * Q * Q) + std::fabs(R));
    const double sgn = R > 0.0 ? 1.0 : (R < 0.0 ? -1.0 : 0.0);
    r.root[0] = -sgn * (K + Q / K) - A2 * third;
    r.count = 1.0;
  } else {
    // Q = 0 here means a triple root (R = 0 too).
    const double q3 = std::sqrt(Q * Q * Q);
    // Rounding can push the quotient just past 1 in size, where acos would give NaN.
    const double theta = q3 == 0.0 ? 0.0 : std::acos(std::clamp(R / q3, -1.0, 1.0));
    const double sq = -2.0 * std::sqrt(Q);
    const double twoPi = 2.0 * coordix_const::kPi;
    r.root[0] = sq * std::cos(theta * third) - A2 * third;
    r.root[1] = sq * std::cos((theta + twoPi) * third) - A2 * third;
    r.root[2] = sq * std::cos((theta + 2.0 * twoPi) * third) - A2 * third;
    r.count = 3.0;
  }
  out = r;
  return true;
}

bool EssentialCandidate(int k, const double roots[3], double E[9], const double X[9],
                        const double Y[9]) {
  // Scaling the last element to 1 makes both forms used by CalclateEMatrix come out as the same
  // matrix; a zero last element is refused.
  const double last = roots[k] * X[8] + Y[8];
  if (last == 0.0) return false;
  double e[9];
  for (int i = 0; i < 9; ++i) {
    e[i] = (roots[k] * X[i] + Y[i]) / last;
    if (!std::isfinite(e[i])) return false;
  }
  for (int i = 0; i < 9; ++i) E[i] = e[i];
  return true;
}

// Returns the number of matrices, 1 or 3, or -1. Nothing is written unless every root gave a
// candidate, and E2 and E3 stay untouched for a count of 1. Both arrays must hold seven pixel
// points.
int CalclateEMatrix(const C2DCoordinate* pts1, const C2DCoordinate* pts2,
                    const CIntrinsicParam& cam1, const CIntrinsicParam& cam2, C33Matrix& E1,
                    C33Matrix& E2, C33Matrix& E3) {
  double M[81] = {0};
  for (int i = 0; i < 7; ++i) {
    C2DCoordinate a = pts1[i].TransformDigitalToNormalized(cam1);
    C2DCoordinate b = pts2[i].TransformDigitalToNormalized(cam2);
    const double x1 = a.GetData(0), y1 = a.GetData(1), x2 = b.GetData(0), y2 = b.GetData(1);
    const double row[9] = {x1 * x2, x1 * y2, x1, y1 * x2, y1 * y2, y1, x2, y2, 1.0};
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c) M[r * 9 + c] += row[r] * row[c];
  }
  double F1[9], F2[9];
  // Seven equations in nine unknowns leave a two-dimensional null space, spanned by F1 and F2. An
  // essential matrix has zero determinant, so the roots of det(alpha F2 + F1) pick the candidates
  // out of it.
  if (!NrSymmetricEigenTwoSmallest(M, 9, F1, F2, nullptr, false)) return -1;
  Roots S;
  if (!CubicRealRoots(S, F2, F1)) return -1;
  const int count = S.count == 3.0 ? 3 : (S.count == 1.0 ? 1 : 0);
  if (count == 0) return -1;
  double E[3][9];
  for (int k = 0; k < count; ++k) {
    // alpha F2 + F1 and F2 + (1/alpha) F1 are one solution; the form whose
    // coefficient is at most 1 in size is the better conditioned one.
    const double alpha = S.root[k];
    bool ok;
    if (std::fabs(alpha) > 1.0) {
      // For alpha = 4 this builds 0.25 F1 + F2, with the two bases swapped to match.
      const double inv[3] = {1.0 / alpha, 1.0 / alpha, 1.0 / alpha};
      ok = EssentialCandidate(0, inv, E[k], F1, F2);
    } else {
      ok = EssentialCandidate(k, S.root, E[k], F2, F1);
    }
    if (!ok) return -1;
  }
  E1.SetMatrix(E[0]);
  if (count == 3) {
    E2.SetMatrix(E[1]);
    E3.SetMatrix(E[2]);
  }
  return count;
}

// Normalised DLT homography, the homography degeneracy test and the
// normalised eight-point fundamental matrix.
#include "coordix/estimation_kernels.h"

#include <cmath>
#include <vector>

#include "coordix/general_matrix.h"
#include "coordix/numerics.h"
#include "coordix/numerics_core.h"
#include "coordix/small_matrices.h"

namespace {

// sqrt(a^2 + b^2) without the cost of std::hypot's overflow care: every
// value here is a pixel distance or a normalised coordinate.
inline double Hypot2(double a, double b) { return std::sqrt(a * a + b * b); }

// Pixels: a pair farther than this from the homography's transfer counts
// as not explained by it.
constexpr double kHomographyInlierDistance = 6.0;

bool AllFinite(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// T = [[1/sx, 0, -mx/sx], [0, 1/sy, -my/sy], [0, 0, 1]].
void NormalizingMatrix(double mx, double my, double sx, double sy, double T[9]) {
  const double t[9] = {1.0 / sx, 0.0, -mx / sx, 0.0, 1.0 / sy, -my / sy, 0.0, 0.0, 1.0};
  for (int i = 0; i < 9; ++i) T[i] = t[i];
}

// AtA (9 x 9) of the rows of A (rows x 9), lower half mirrored.
void NormalMatrix9(const double* A, int rows, double* M) {
  for (int i = 0; i < 81; ++i) M[i] = 0.0;
  for (int r = 0; r < rows; ++r) {
    const double* a = A + r * 9;
    for (int i = 0; i < 9; ++i) {
      if (a[i] == 0.0) continue;
      for (int j = i; j < 9; ++j) M[i * 9 + j] += a[i] * a[j];
    }
  }
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < i; ++j) M[i * 9 + j] = M[j * 9 + i];
}

// Rows of the design matrix folded into R at a time.
constexpr int kFoldBlock = 32;

// Folds k rows B (k x 9) into the upper-triangular 9 x 9 R so that R^T R
// gains B^T B: a Householder QR of [R; B] that keeps only the new R.
void HouseholderFoldRows(double* R, double* B, int k) {
  for (int j = 0; j < 9; ++j) {
    double* rj = R + j * 9;
    double below = 0.0;
    for (int i = 0; i < k; ++i) below += B[i * 9 + j] * B[i * 9 + j];
    if (below == 0.0) continue;
    const double x0 = rj[j];
    const double sigma = std::sqrt(x0 * x0 + below);
    const double alpha = x0 >= 0.0 ? -sigma : sigma;
    const double v0 = x0 - alpha;
    const double beta = 2.0 / (v0 * v0 + below);
    for (int c = j + 1; c < 9; ++c) {
      double s = v0 * rj[c];
      for (int i = 0; i < k; ++i) s += B[i * 9 + j] * B[i * 9 + c];
      s *= beta;
      rj[c] -= s * v0;
      for (int i = 0; i < k; ++i) B[i * 9 + c] -= s * B[i * 9 + j];
    }
    rj[j] = alpha;
    for (int i = 0; i < k; ++i) B[i * 9 + j] = 0.0;
  }
}

}  // namespace

bool CoordixMeanSpread(const double* v, int n, int stride, double& mean, double& spread) {
  if (n <= 0) return false;
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += v[i * stride];
  double m = s / n;
  double q = 0.0;
  for (int i = 0; i < n; ++i) {
    double d = v[i * stride] - m;
    q += d * d;
  }
  double sp = std::sqrt(q / n);
  if (sp == 0.0 || !std::isfinite(sp) || !std::isfinite(m)) return false;
  mean = m;
  spread = sp;
  return true;
}

bool HomographyFromNormalizedRows(const double* A, double H[9], const double T1[9],
                                  const double T2[9], int n) {
  double M[81], first[9], second[9];
  NormalMatrix9(A, 2 * n, M);
  if (!NrSymmetricEigenTwoSmallest(M, 9, first, second, nullptr, false)) return false;
  C33Matrix t1(T1), t2(T2), h(first), t1inv;
  if (!t1.GetInverseMatrix(t1inv)) return false;
  C33Matrix out = t1inv * h * t2;
  if (!AllFinite(out.GetMatrix(), 9)) return false;
  out.GetMatrix(H);
  return true;
}

bool HomographyDlt(int n, const double* pts1, const double* pts2, double H[9], double& meanError) {
  if (n <= 0) return false;
  double mx1, my1, sx1, sy1, mx2, my2, sx2, sy2;
  if (!CoordixMeanSpread(pts1, n, 2, mx1, sx1) || !CoordixMeanSpread(pts1 + 1, n, 2, my1, sy1) ||
      !CoordixMeanSpread(pts2, n, 2, mx2, sx2) || !CoordixMeanSpread(pts2 + 1, n, 2, my2, sy2))
    return false;
  double T1[9], T2[9];
  NormalizingMatrix(mx1, my1, sx1, sy1, T1);
  NormalizingMatrix(mx2, my2, sx2, sy2, T2);
  std::vector<double> A;
  try {
    A.assign(static_cast<size_t>(n) * 18, 0.0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int i = 0; i < n; ++i) {
    double x1 = (pts1[2 * i] - mx1) / sx1, y1 = (pts1[2 * i + 1] - my1) / sy1;
    double x2 = (pts2[2 * i] - mx2) / sx2, y2 = (pts2[2 * i + 1] - my2) / sy2;
    double* r0 = &A[static_cast<size_t>(i) * 18];
    double* r1 = r0 + 9;
    r0[0] = -x2, r0[1] = -y2, r0[2] = -1.0, r0[6] = x1 * x2, r0[7] = x1 * y2, r0[8] = x1;
    r1[3] = -x2, r1[4] = -y2, r1[5] = -1.0, r1[6] = y1 * x2, r1[7] = y1 * y2, r1[8] = y1;
  }
  double h[9];
  if (!HomographyFromNormalizedRows(A.data(), h, T1, T2, n)) return false;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    double x2 = pts2[2 * i], y2 = pts2[2 * i + 1];
    double a = h[0] * x2 + h[1] * y2 + h[2];
    double b = h[3] * x2 + h[4] * y2 + h[5];
    double c = h[6] * x2 + h[7] * y2 + h[8];
    if (c == 0.0) return false;  // a pair mapped to infinity: no finite error
    sum += Hypot2(a / c - pts1[2 * i], b / c - pts1[2 * i + 1]);
  }
  double err = sum / n;
  if (!std::isfinite(err)) return false;
  for (int i = 0; i < 9; ++i) H[i] = h[i];
  meanError = err;
  return true;
}

int NormalizedHomography8(int n, const CMNMatrix& X1, const CMNMatrix& X2, CMNMatrix& N1,
                          CMNMatrix& N2, CMNMatrix& T1, CMNMatrix& T2) {
  if (n <= 0 || X1.Cols() != static_cast<unsigned>(n) || X2.Cols() != static_cast<unsigned>(n) ||
      X1.Rows() < 3 || X2.Rows() < 3)
    return 1;
  const double* x1 = X1.GetElementsPtr();
  const double* x2 = X2.GetElementsPtr();
  double mx1, my1, sx1, sy1, mx2, my2, sx2, sy2;
  // Points without spread cannot be normalised; they carry no epipolar
  // information either, so they count as degenerate.
  if (!CoordixMeanSpread(x1, n, 1, mx1, sx1) || !CoordixMeanSpread(x1 + n, n, 1, my1, sy1) ||
      !CoordixMeanSpread(x2, n, 1, mx2, sx2) || !CoordixMeanSpread(x2 + n, n, 1, my2, sy2))
    return 1;
  double t1[9], t2[9];
  NormalizingMatrix(mx1, my1, sx1, sy1, t1);
  NormalizingMatrix(mx2, my2, sx2, sy2, t2);
  T1 = CMNMatrix(3, 3, t1);
  T2 = CMNMatrix(3, 3, t2);
  // N = T X, written out: T only scales and shifts the first two rows.
  auto normalize = [n](const CMNMatrix& X, const double* t, CMNMatrix& N) {
    if (!N.SetSize(3, n)) return false;
    for (int i = 0; i < n; ++i) {
      const double x = X(0, i), y = X(1, i), w = X(2, i);
      N(0, i) = t[0] * x + t[2] * w;
      N(1, i) = t[4] * y + t[5] * w;
      N(2, i) = w;
    }
    return true;
  };
  if (!normalize(X1, t1, N1) || !normalize(X2, t2, N2)) return 1;
  double M[81];
  for (int i = 0; i < 81; ++i) M[i] = 0.0;
  for (int i = 0; i < n; ++i) {
    double p1 = N1(0, i), q1 = N1(1, i), r1 = N1(2, i);
    double p2 = N2(0, i), q2 = N2(1, i), r2 = N2(2, i);
    const double a[9] = {p1 * r2, q1 * r2, r1 * r2, 0, 0, 0, -p1 * p2, -q1 * p2, -r1 * p2};
    const double b[9] = {0, 0, 0, p1 * r2, q1 * r2, r1 * r2, -p1 * q2, -q1 * q2, -r1 * q2};
    for (int r = 0; r < 9; ++r)
      for (int c = r; c < 9; ++c) M[r * 9 + c] += a[r] * a[c] + b[r] * b[c];
  }
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < r; ++c) M[r * 9 + c] = M[c * 9 + r];
  double values[9], vectors[81], h[9];
  if (!NrSymmetricEigen(M, 9, values, vectors)) return 1;
  for (int j = 0; j < 9; ++j) h[j] = vectors[j * 9];  // column 0: smallest |eigenvalue|
  C33Matrix t2inv;
  if (!C33Matrix(t2).GetInverseMatrix(t2inv)) return 1;
  C33Matrix H = t2inv * C33Matrix(h) * C33Matrix(t1);
  int far = 0;
  for (int i = 0; i < n; ++i) {
    C3DVector p = H * C3DVector(X1(0, i), X1(1, i), X1(2, i));
    double qz = X2(2, i);
    // A transfer to infinity cannot be measured: the pairs are taken as
    // not explained by a homography.
    if (p.GetData(2) == 0.0 || qz == 0.0) return 0;
    double dx = p.GetData(0) / p.GetData(2) - X2(0, i) / qz;
    double dy = p.GetData(1) / p.GetData(2) - X2(1, i) / qz;
    if (Hypot2(dx, dy) > kHomographyInlierDistance) ++far;
  }
  return far <= 1 ? 1 : 0;
}

bool FundamentalEightPoint(int n, const CMNMatrix& X1, const CMNMatrix& X2, CMNMatrix& F) {
  CMNMatrix N1, N2, T1, T2;
  if (NormalizedHomography8(n, X1, X2, N1, N2, T1, T2) != 0) return false;
  // The right singular vectors of the n x 9 design matrix A are those of
  // its triangular factor R (A = Q R), so the rows are folded into R a
  // block at a time and only the 9 x 9 R is decomposed: no n x 9 work
  // matrix is ever held.
  double R[81] = {0};
  double block[kFoldBlock * 9];
  int filled = 0;
  for (int i = 0; i < n; ++i) {
    double p1 = N1(0, i), q1 = N1(1, i), p2 = N2(0, i), q2 = N2(1, i);
    const double row[9] = {p1 * p2, p1 * q2, p1, q1 * p2, q1 * q2, q1, p2, q2, 1.0};
    for (int j = 0; j < 9; ++j) block[filled * 9 + j] = row[j];
    if (++filled == kFoldBlock) {
      HouseholderFoldRows(R, block, filled);
      filled = 0;
    }
  }
  if (filled > 0) HouseholderFoldRows(R, block, filled);
  double w[9], V[81];
  if (!CoordixSvdCore(R, 9, 9, w, V, true)) return false;
  double fh[9];
  for (int j = 0; j < 9; ++j) fh[j] = V[j * 9 + 8];
  C33Matrix Fn = C33Matrix(T1).GetTransposedMatrix() * C33Matrix(fh) * C33Matrix(T2);
  // Rank 2: the smallest singular value is dropped.
  C33Matrix U, W, Vr;
  Fn.GetSingularValueDecomposition(U, W, Vr, true);
  W.SetData(2, 2, 0.0);
  C33Matrix F2 = U * W * Vr.GetTransposedMatrix();
  double norm = F2.GetFrobeniusNorm();
  if (norm == 0.0 || !AllFinite(F2.GetMatrix(), 9)) return false;
  CMNMatrix out(3, 3, (F2 * (1.0 / norm)).GetMatrix());
  if (out.Rows() != 3) return false;
  F = out;
  return true;
}

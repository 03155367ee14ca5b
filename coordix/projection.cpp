// Normalised DLT for the 3 x 4 projection matrix and its application.
#include "coordix/projection.h"

#include <cmath>
#include <vector>

#include "coordix/estimation_kernels.h"
#include "coordix/numerics.h"
#include "coordix/small_matrices.h"

// Centres and scales each coordinate on its own, solves for the normalised matrix as the
// eigenvector of the smallest eigenvalue of A^T A, then undoes the scaling and fixes length and
// sign. p is written only at the very end, so a false return leaves it untouched.
bool ProjectionDlt(int n, const double* pts2d, const double* pts3d, double* p) {
  if (n <= 0) return false;
  double mx, my, sx, sy, m3[3], s3[3];
  // x and y are interleaved, so each is read with stride 2 from its own start; the 3D triples
  // below use stride 3 in the same way.
  if (!CoordixMeanSpread(pts2d, n, 2, mx, sx) || !CoordixMeanSpread(pts2d + 1, n, 2, my, sy))
    return false;
  for (int a = 0; a < 3; ++a)
    if (!CoordixMeanSpread(pts3d + a, n, 3, m3[a], s3[a])) return false;
  std::vector<double> A, At, M;
  try {
    A.assign(static_cast<size_t>(n) * 24, 0.0);
    At.assign(static_cast<size_t>(n) * 24, 0.0);
    M.assign(144, 0.0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int i = 0; i < n; ++i) {
    double u = (pts2d[2 * i] - mx) / sx, v = (pts2d[2 * i + 1] - my) / sy;
    double X = (pts3d[3 * i] - m3[0]) / s3[0], Y = (pts3d[3 * i + 1] - m3[1]) / s3[1];
    double Z = (pts3d[3 * i + 2] - m3[2]) / s3[2];
    double* r0 = &A[static_cast<size_t>(i) * 24];
    double* r1 = r0 + 12;
    // Each point gives two equations linear in the 12 unknowns: row 1 minus u times row 3, applied
    // to (X, Y, Z, 1), is zero, and likewise row 2 with v.
    const double a0[12] = {X, Y, Z, 1, 0, 0, 0, 0, -u * X, -u * Y, -u * Z, -u};
    const double a1[12] = {0, 0, 0, 0, X, Y, Z, 1, -v * X, -v * Y, -v * Z, -v};
    for (int j = 0; j < 12; ++j) {
      r0[j] = a0[j];
      r1[j] = a1[j];
    }
  }
  // At is 12 x 2n, so M is 12 x 12 whatever the number of points.
  NrMatrixTranspose(At.data(), A.data(), 12, 2 * n);
  NrMatrixMultiply(M.data(), At.data(), A.data(), 12, 2 * n, 12);
  double value;
  CNDVector sol;
  if (!CMNMatrix(12, 12, M.data()).GetMinEigenVector4MinEigenValue(value, sol) ||
      sol.Dimension() != 12)
    return false;
  // P = T2^-1 P' T3.
  C33Matrix T2(1 / sx, 0, -mx / sx, 0, 1 / sy, -my / sy, 0, 0, 1), T2inv;
  if (!T2.GetInverseMatrix(T2inv)) return false;
  CMNMatrix T3(4, 4, 0.0);
  for (int a = 0; a < 3; ++a) {
    T3(a, a) = 1.0 / s3[a];
    T3(a, 3) = -m3[a] / s3[a];
  }
  T3(3, 3) = 1.0;
  CMNMatrix P = CMNMatrix(T2inv) * CMNMatrix(3, 4, sol.GetElementsPtr()) * T3;
  if (P.Rows() != 3 || P.Cols() != 4) return false;
  double len = std::sqrt(P(2, 0) * P(2, 0) + P(2, 1) * P(2, 1) + P(2, 2) * P(2, 2));
  if (len == 0.0) return false;
  // The solution is known only up to a factor. This one gives the first three entries of the last
  // row unit length and makes the fourth non-negative: (0, 0, -2, -4) has len 2 and scale -0.5,
  // giving (0, 0, 1, 2).
  double scale = (P(2, 3) < 0.0 ? -1.0 : 1.0) / len;
  double out[12];
  for (int i = 0; i < 12; ++i) {
    out[i] = P.GetElementsPtr()[i] * scale;
    if (!std::isfinite(out[i])) return false;
  }
  for (int i = 0; i < 12; ++i) p[i] = out[i];
  return true;
}

bool ProjectionDltSigned(double** rows2d, const double* pts3d, int n, double* p) {
  if (n <= 0 || rows2d == nullptr) return false;
  std::vector<double> pairs;
  try {
    pairs.resize(static_cast<size_t>(n) * 2);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int i = 0; i < n; ++i) {
    pairs[2 * i] = rows2d[i][0];
    pairs[2 * i + 1] = rows2d[i][1];
  }
  double q[12];
  if (!ProjectionDlt(n, pairs.data(), pts3d, q)) return false;
  C33Matrix left(q[0], q[1], q[2], q[4], q[5], q[6], q[8], q[9], q[10]);
  // Negating all twelve entries keeps the projected points but flips the sign of a 3 x 3
  // determinant. This choice overrides the sign set by ProjectionDlt, so p[11] may end up
  // negative.
  double s = left.GetDeterminant() < 0.0 ? -1.0 : 1.0;
  for (int i = 0; i < 12; ++i) p[i] = s * q[i];
  return true;
}

// Points are paired by index, and the matrix is written only after the estimate succeeds.
bool CProjectionMatrix::Create(const C1DArray<C3DCoordinate>& X, const C1DArray<C2DCoordinate>& x) {
  if (!PointArrayIsValid(x) || X.GetSize() != x.GetSize() || x.GetSize() <= 0) return false;
  const int n = x.GetSize();
  double** rows = RowArrayAlloc(n, 2);
  std::vector<double> pts3;
  try {
    pts3.resize(static_cast<size_t>(n) * 3);
  } catch (const std::bad_alloc&) {
    RowArrayFree(n, rows);
    return false;
  }
  if (rows == nullptr) return false;
  for (int i = 0; i < n; ++i) {
    x[i].GetVector(rows[i]);
    X[i].GetVector(&pts3[3 * static_cast<size_t>(i)]);
  }
  double p[12];
  bool ok = ProjectionDltSigned(rows, pts3.data(), n, p);
  RowArrayFree(n, rows);
  if (!ok) return false;
  if (Rows() != 3 || Cols() != 4) {
    if (!SetSize(3, 4)) return false;
  }
  SetMatrix(p);
  // Apply compares this system with that of its input point and passes it on to the result.
  SetCoordinateSystem(x[0].GetCoordinateSystem());
  return true;
}

bool CProjectionMatrix::Apply(const C3DCoordinate& X, C2DCoordinate& x) const {
  if (X.GetCoordinateSystem() != GetCoordinateSystem()) return false;
  double h[4] = {X.GetData(0), X.GetData(1), X.GetData(2), 1.0};
  CNDVector y = static_cast<const CMNMatrix&>(*this) * CNDVector(4, h);
  if (y.Dimension() != 3) return false;
  // With a zero third component x keeps these undivided values and the answer is false.
  x.SetVector(y[0], y[1]);
  if (y[2] == 0.0) return false;
  x = C2DCoordinate(y[0] / y[2], y[1] / y[2], GetCoordinateSystem());
  return true;
}

// Motion from homographies and essential matrices: SVD-based homography
// decomposition, focal-length recovery for a turning camera, and the choice
// among the four essential-matrix decompositions by triangulation.
#include "coordix/motion_kernels.h"

#include <algorithm>
#include <cmath>

#include "coordix/general_matrix.h"
#include "coordix/numerics.h"
#include "coordix/small_matrices.h"

namespace {

// sqrt(a^2 + b^2) without the cost of std::hypot's overflow care: every
// value here is a pixel distance or a normalised coordinate.
inline double Hypot2(double a, double b) { return std::sqrt(a * a + b * b); }

// Ratio of the two smallest singular values of the triangulation system
// beyond which two rays are taken as parallel.
constexpr double kParallelRayRatio = 500000.0;
// The nearest point may lie at most this many baselines away.
constexpr double kMaxDepthInBaselines = 10.0;
// Relative spread of the squared singular values below which a homography
// counts as a pure rotation: computed singular values of a rotation agree
// only to rounding, never exactly.
constexpr double kPureRotationSpread = 1e-12;
// Multipliers tried on a focal length that is not fixed, from 0.6 to 1.6 times the caller's guess.
// FocalScaleSearch repeats the length 11 as a literal loop bound, so table and bound must change
// together.
constexpr double kFocalFactors[11] = {0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6};

bool AllFinite(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// Unit eigenvector of the smallest eigenvalue of the symmetric 3 x 3 S, in
// closed form: the eigenvalue by the trigonometric solution of the
// characteristic cubic, the vector as the longest cross product of two
// rows of S - lambda I. Repeated eigenvalues fall back to the kernel.
bool SmallestEigenvector3(const C33Matrix& S, double v[3]) {
  const double a00 = S.GetData(0, 0), a11 = S.GetData(1, 1), a22 = S.GetData(2, 2);
  const double a01 = S.GetData(0, 1), a02 = S.GetData(0, 2), a12 = S.GetData(1, 2);
  // q is the mean eigenvalue and p, below, the spread around it. p is zero when S is a multiple of
  // the identity; the division by p is then skipped and the fallback picks a vector.
  const double q = (a00 + a11 + a22) / 3.0;
  const double p1 = a01 * a01 + a02 * a02 + a12 * a12;
  const double p2 =
      (a00 - q) * (a00 - q) + (a11 - q) * (a11 - q) + (a22 - q) * (a22 - q) + 2.0 * p1;
  const double p = std::sqrt(p2 / 6.0);
  if (p > 0.0) {
    C33Matrix B = (S - C33Matrix() * q) * (1.0 / p);
    // Rounding can carry half the determinant slightly past 1 in magnitude, where acos would
    // return NaN.
    const double r = std::clamp(B.GetDeterminant() / 2.0, -1.0, 1.0);
    const double phi = std::acos(r) / 3.0;
    // phi lies in [0, pi/3], so this angle lies in [2 pi/3, pi], which selects the smallest of the
    // three roots. For S = diag(1, 2, 3): q = 2, p = 0.577, r = 0, phi = pi/6, and lambda = 2 +
    // 1.155 * cos(150 deg) = 1.
    const double lambda = q + 2.0 * p * std::cos(phi + 2.0 * coordix_const::kPi / 3.0);
    const C33Matrix T = S - C33Matrix() * lambda;
    const C3DVector r0 = T.GetRowVector(0), r1 = T.GetRowVector(1), r2 = T.GetRowVector(2);
    // The wanted vector is orthogonal to the rows of T, so the cross product of two independent
    // rows points along it. Taking the longest of the three avoids a pair of nearly parallel rows.
    C3DVector best = r0.GetCrossProduct(r1);
    for (const C3DVector& c : {r0.GetCrossProduct(r2), r1.GetCrossProduct(r2)})
      if (c.GetSquaredNorm() > best.GetSquaredNorm()) best = c;
    const double n2 = best.GetSquaredNorm();
    // n2 grows with the fourth power of the eigenvalue spread, hence p^4 in the bound. A double
    // smallest eigenvalue leaves T with rank 1 and the cross products near zero, which leads to
    // the fallback.
    if (n2 > 1e-20 * p * p * p * p) {
      best /= std::sqrt(n2);
      best.GetVector(v);
      return true;
    }
  }
  double values[3], vectors[9];
  if (!NrSymmetricEigen(S.GetMatrix(), 3, values, vectors)) return false;
  // The kernel stores eigenvectors as columns of a row-major array, so the first one sits at 0, 3
  // and 6. It orders by magnitude, which equals order by value for the Gram matrix that
  // CheiralityCount passes.
  v[0] = vectors[0];
  v[1] = vectors[3];
  v[2] = vectors[6];
  return true;
}

// Matrix form of the cross product: Skew(x, y, z) * w equals (x, y, z) x w.
C33Matrix Skew(double x, double y, double z) { return C33Matrix(0, -z, y, z, 0, -x, -y, x, 0); }

}  // namespace

// Works in the frames of the singular vectors, where the motion reduces to a rotation about the
// middle axis and a plane normal without a middle component. The formulas need the singular values
// in descending order. R and t are written only on success.
bool HomographyMotionDecompose(const double H[9], double R[9], double t[3]) {
  C33Matrix h(H);
  const double s0 = H[8] > 0.0 ? 1.0 : -1.0;
  C33Matrix U, W, V;
  h.GetSingularValueDecomposition(U, W, V, true);
  // delta is the combined handedness of U and V. Carrying it into d1..d3 and again into Rk gives
  // Rk determinant +1 even when one of the factors is a reflection.
  const double delta = U.GetDeterminant() * V.GetDeterminant() > 0.0 ? 1.0 : -1.0;
  const double d1 = delta * W.GetData(0, 0), d2 = delta * W.GetData(1, 1),
               d3 = delta * W.GetData(2, 2);
  const double S = s0 / delta;
  const double d11 = d1 * d1, d22 = d2 * d2, d33 = d3 * d3;
  // d1 = d3 means all three singular values agree: a pure rotation (or a
  // scaled identity), whose plane normal and translation are undefined.
  const double den = d11 - d33;
  const double caDen = S > 0.0 ? d2 * (d1 + d3) : d2 * (d1 - d3);
  // Written as a negated comparison so that a NaN spread is rejected too.
  if (!(std::fabs(den) > kPureRotationSpread * d11) || caDen == 0.0) return false;
  // a1^2 + a3^2 = 1, so the normal n has unit length. Singular values 3, 2, 1 give a1 = sqrt(5/8)
  // = 0.791 and a3 = sqrt(3/8) = 0.612; with S > 0 the cosine is (4 + 3) / 8 = 0.875 and the sine
  // +-0.484. fmax absorbs a tiny negative difference when two values nearly agree.
  const double a1 = std::sqrt(std::fmax(0.0, (d11 - d22) / den));
  const double a3 = std::sqrt(std::fmax(0.0, (d22 - d33) / den));
  const double root = std::sqrt(std::fmax(0.0, (d11 - d22) * (d22 - d33)));
  const C33Matrix Vt = V.GetTransposedMatrix();
  const double signs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  double best = 0.0;
  int winner = -1;
  C33Matrix bestR;
  double bx1 = 0.0, bx3 = 0.0;
  for (int k = 0; k < 4; ++k) {
    const double e1 = signs[k][0], e3 = signs[k][1];
    const double x1 = e1 * a1, x3 = e3 * a3;
    C3DVector n = V * C3DVector(x1, 0.0, x3);
    C33Matrix Rp;
    if (S > 0.0) {
      double ca = (d22 + d1 * d3) / caDen, sa = e1 * e3 * root / caDen;
      Rp.SetMatrix(ca, 0, -sa, 0, 1, 0, sa, 0, ca);
    } else {
      double ca = (d1 * d3 - d22) / caDen, sa = e1 * e3 * root / caDen;
      Rp.SetMatrix(ca, 0, sa, 0, -1, 0, sa, 0, -ca);
    }
    C33Matrix Rk = (U * Rp * Vt) * delta;
    // Prefers the plane that faces both cameras most directly: the sum of the normal's
    // optical-axis components in the two frames, at most 2.
    double score = std::fabs(n.GetData(2)) + std::fabs((Rk * n).GetData(2));
    // The comparison must stay strict. Sign pairs 0 and 3, like 1 and 2, give the same Rk with
    // opposite normals and equal scores, so accepting ties would reverse the translation.
    if (score > best) {
      best = score;
      winner = k;
      bestR = Rk;
      bx1 = x1;
      bx3 = x3;
    }
  }
  if (winner < 0) return false;
  C3DVector tv = U * (C3DVector(bx1, 0.0, -bx3) * (d1 + d3));
  double len = tv.GetNorm();
  if (!(len > 0.0)) return false;
  tv /= len;
  if (!AllFinite(bestR.GetMatrix(), 9) || !std::isfinite(tv.GetData(0)) ||
      !std::isfinite(tv.GetData(1)) || !std::isfinite(tv.GetData(2)))
    return false;
  bestR.GetMatrix(R);
  tv.GetVector(t);
  return true;
}

// Models H, up to scale, as diag(k1, k1, 1) R diag(1/k2, 1/k2, 1). k1 and k2 multiply the starting
// focals f1 and f2, so H has to be expressed in coordinates already divided by those focals.
bool RotationHomographyFocal(const double H[9], const bool fixed[2], const double focal[2],
                             double defaultFocal, double R[9], double outFocal[2]) {
  const double f1 = fixed[0] ? focal[0] : defaultFocal;
  const double f2 = fixed[1] ? focal[1] : defaultFocal;
  double h[9];
  // H is known only up to scale, sign included. Negating M would negate U V^T, so the sign is
  // settled first by making h[8] non-negative.
  const double sign = H[8] < 0.0 ? -1.0 : 1.0;
  for (int i = 0; i < 9; ++i) h[i] = sign * H[i];
  const double l = h[0] * h[0] + h[1] * h[1];
  const double w = l - h[3] * h[3] - h[4] * h[4];
  const double A = h[3] * h[6] + h[4] * h[7];
  const double B = h[0] * h[6] + h[1] * h[7];
  const double g = h[0] * h[3] + h[1] * h[4];
  const double den2 = B * B + g * g + A * A + w * w;
  // All four coefficients vanish when H carries no information on k2, as for the identity or a
  // turn about the optical axis.
  if (den2 == 0.0) return false;
  // Least-squares solution for k2^2 of four conditions: the rows of M are mutually orthogonal and
  // the first two have equal length. For example, rows 0 and 1 demand k2^2 g + h[2] h[5] = 0. fabs
  // takes the place of the leading minus sign and keeps the root real.
  double k2 = std::sqrt(std::fabs(
      ((h[2] * g + A * h[8]) * h[5] + w * (h[2] * h[2] - h[5] * h[5]) + h[8] * h[2] * B) / den2));
  const double den1 = k2 * k2 * (h[6] * h[6] + h[7] * h[7]) + h[8] * h[8];
  if (den1 == 0.0) return false;
  // Follows from equal lengths of rows 0 and 2 of M, and therefore needs k2 first.
  double k1 = std::sqrt(std::fabs((h[2] * h[2] + k2 * k2 * l) / den1));
  // A factor of 1 makes the output equal the caller's fixed focal length exactly.
  if (fixed[0]) k1 = 1.0;
  if (fixed[1]) k2 = 1.0;
  if (k1 == 0.0) return false;
  C33Matrix M = C33Matrix(1 / k1, 0, 0, 0, 1 / k1, 0, 0, 0, 1) * C33Matrix(h) *
                C33Matrix(k2, 0, 0, 0, k2, 0, 0, 0, 1);
  C33Matrix U, W, V;
  M.GetSingularValueDecomposition(U, W, V, true);
  // Dropping the singular values yields the orthogonal matrix nearest to M and also removes the
  // unknown scale of H.
  C33Matrix Rm = U * V.GetTransposedMatrix();
  const double of[2] = {k1 * f1, k2 * f2};
  if (!AllFinite(Rm.GetMatrix(), 9) || !AllFinite(of, 2)) return false;
  Rm.GetMatrix(R);
  outFocal[0] = of[0];
  outFocal[1] = of[1];
  return true;
}

// Follows from x1^T F x2 = 0 with image 1 on the left. The diagonal matrices hold no principal
// point, so F must refer to centred coordinates.
void EssentialFromFocal(const CMNMatrix& F, double f1, double f2, CMNMatrix& E) {
  CMNMatrix K1(3, 3, 0.0), K2(3, 3, 0.0);
  K1(0, 0) = K1(1, 1) = f1;
  K2(0, 0) = K2(1, 1) = f2;
  K1(2, 2) = K2(2, 2) = 1.0;
  E = K1.GetTransposed() * F * K2;
}

// Triangulates in the camera-1 frame and returns how many points lie in front of both cameras. A
// single point with negative depth returns -1 and rejects the whole candidate, while points
// without a usable ray or parallax are stored as zero and not counted. The matrices come by value
// because X1 and X2 are rescaled in place.
int CheiralityCount(double f1, double f2, CMNMatrix R, CNDVector t, CMNMatrix X1, CMNMatrix X2,
                    CMNMatrix& X) {
  const unsigned n = X1.Cols();
  if (n == 0 || X2.Cols() != n || R.Rows() != 3 || R.Cols() != 3 || t.Dimension() != 3) return 0;
  if (f1 == 0.0 || f2 == 0.0) return 0;
  X1.RowMultiply(0, 1.0 / f1).RowMultiply(1, 1.0 / f1);
  X2.RowMultiply(0, 1.0 / f2).RowMultiply(1, 1.0 / f2);
  if (X.Rows() != 3 || X.Cols() != n) X.SetSize(3, n);
  if (X.Cols() != n) return 0;
  const C33Matrix Rm = R;
  const C33Matrix Rt = Rm.GetTransposedMatrix();
  const C3DVector tv = static_cast<C3DVector>(t);
  const C33Matrix I;
  int count = 0;
  for (unsigned i = 0; i < n; ++i) {
    C3DVector a(X1(0, i), X1(1, i), X1(2, i)), b(X2(0, i), X2(1, i), X2(2, i));
    double aa = a.GetSquaredNorm(), bb = b.GetSquaredNorm();
    if (aa == 0.0 || bb == 0.0) {
      X(0, i) = X(1, i) = X(2, i) = 0.0;
      continue;
    }
    // P1 and P2 project onto the two ray directions. The point with the least summed squared
    // distance to both rays solves (2I - P1 - P2) X = (I - P2) t, as the second ray starts at t.
    C33Matrix P1 = a.GetOuterProduct(a) * (1.0 / aa);
    C33Matrix P2 = Rm * (b.GetOuterProduct(b) * (1.0 / bb)) * Rt;
    C33Matrix L = I * 2.0 - P1 - P2;
    C3DVector r = tv - P2 * tv;
    // L = 2I - u1 u1^T - u2 u2^T for the unit ray directions u1, u2 has the
    // singular values 2, 1 + |c| and 1 - |c| with c = u1 . u2, so the ratio
    // of the two smallest needs no decomposition. Parallel rays drive the
    // smallest to zero.
    const double c = std::fabs(a.GetDotProduct(Rm * b)) / std::sqrt(aa * bb);
    // The first test keeps the division away from zero. The limit corresponds to 1 - c of about
    // 4e-6, an angle between the rays of roughly 0.16 degrees.
    if (1.0 - c <= 0.0 || (1.0 + c) / (1.0 - c) > kParallelRayRatio) {
      X(0, i) = X(1, i) = X(2, i) = 0.0;
      continue;
    }
    C33Matrix Linv;
    if (!L.GetInverseMatrix(Linv)) return -1;
    C3DVector Xi = Linv * r;
    X(0, i) = Xi.GetData(0);
    X(1, i) = Xi.GetData(1);
    X(2, i) = Xi.GetData(2);
    // Depth in camera 1 (the frame of Xi) and in camera 2, whose
    // coordinates are Rc^T (Xi - tc).
    if (Xi.GetData(2) < 0.0 || (Rt * (Xi - tv)).GetData(2) < 0.0) return -1;
    // a l0 = R b l1 + t l2: both rays meet in front when all coefficients
    // share one sign.
    C3DVector rb = Rm * b;
    const double Mv[9] = {a.GetData(0), -rb.GetData(0), -tv.GetData(0),
                          a.GetData(1), -rb.GetData(1), -tv.GetData(1),
                          a.GetData(2), -rb.GetData(2), -tv.GetData(2)};
    C33Matrix Mm(Mv);
    C33Matrix MtM = Mm.GetTransposedMatrix() * Mm;
    double lam[3];
    if (!SmallestEigenvector3(MtM, lam)) continue;
    // An eigenvector's overall sign is arbitrary, so both uniform signs count. With R = I, t = (1,
    // 0, 0) and the point (0, 0, 2), a = (0, 0, 1) and b = (-0.5, 0, 1) give coefficients
    // proportional to (2, 2, 1).
    bool pos = lam[0] >= 0 && lam[1] >= 0 && lam[2] >= 0;
    bool neg = lam[0] < 0 && lam[1] < 0 && lam[2] < 0;
    if (pos || neg) ++count;
  }
  return count;
}

// Sums pixel distances over both images, so X1 and X2 are the unscaled points here. R and t must
// be the camera-2-to-camera-1 pair, not the inverse that EssentialMotionSelect returns.
double ReprojectionErrorSum(CMNMatrix X1, CMNMatrix X2, CMNMatrix X, CMNMatrix R, CNDVector t,
                            double f1, double f2) {
  const unsigned n = X1.Cols();
  if (n == 0 || X2.Cols() != n || X.Cols() < n || R.Rows() != 3 || t.Dimension() != 3) return 0.0;
  const C33Matrix Rt = static_cast<C33Matrix>(R).GetTransposedMatrix();
  const C3DVector tv = static_cast<C3DVector>(t);
  double sum = 0.0;
  for (unsigned i = 0; i < n; ++i) {
    C3DVector Xi(X(0, i), X(1, i), X(2, i));
    double z = Xi.GetData(2);
    // Also passes over the zero points that CheiralityCount stores for rays it could not
    // intersect.
    if (!(z > 0.0)) continue;
    sum += Hypot2(f1 * Xi.GetData(0) / z - X1(0, i), f1 * Xi.GetData(1) / z - X1(1, i));
    C3DVector X2c = Rt * (Xi - tv);
    double z2 = X2c.GetData(2);
    if (z2 == 0.0) continue;
    sum += Hypot2(f2 * X2c.GetData(0) / z2 - X2(0, i), f2 * X2c.GetData(1) / z2 - X2(1, i));
  }
  return sum;
}

// Tests two rotations with two translation signs and keeps the candidate with the most points in
// front. The output arguments are written only after the last check, so a failure leaves them as
// they were.
bool EssentialMotionSelect(CMNMatrix E, double f1, double f2, const CMNMatrix& X1,
                           const CMNMatrix& X2, CMNMatrix& R, CNDVector& t, CMNMatrix& X,
                           double& error) {
  const unsigned n = X1.Cols();
  if (n == 0 || X2.Cols() != n || E.Rows() != 3 || E.Cols() != 3) return false;
  double value;
  CNDVector t0;
  // E = [t]x R implies E^T t = 0, so the translation direction is the null vector of E E^T. Its
  // sign and length stay undetermined.
  if (!(E * E.GetTransposed()).GetMinEigenVector4MinEigenValue(value, t0) || t0.Dimension() != 3)
    return false;
  t0.Normalize();
  CMNMatrix Us, Ws, Vs;
  if (!E.GetSingularValueDecomposition(Us, Ws, Vs, true) || Ws(0, 0) == 0.0) return false;
  // With the largest singular value scaled to 1, E matches a translation of unit length.
  E /= Ws(0, 0);
  const C33Matrix Ec = E;
  int bestCount = 0;
  double bestError = 1e12;
  C33Matrix bestR;
  CNDVector bestT;
  CMNMatrix bestX;
  for (double sigma : {1.0, -1.0}) {
    // For E = [t]x R the product has rank 2, and its orthogonal factor is R for one sigma and R
    // turned by 180 degrees about t for the other.
    C33Matrix Y = Skew(sigma * t0[0], sigma * t0[1], sigma * t0[2]) * Ec;
    C33Matrix U, W, V;
    Y.GetSingularValueDecomposition(U, W, V, true);
    C33Matrix Vt = V.GetTransposedMatrix();
    C33Matrix Rc = U * Vt;
    double det = Rc.GetDeterminant();
    // The zero singular value leaves the sign of the last direction open, so U V^T may come out as
    // a reflection. Flipping that direction restores determinant +1 without touching the other
    // two.
    if (det > -1.1 && det < -0.99) Rc = U * C33Matrix(1, 0, 0, 0, 1, 0, 0, 0, -1) * Vt;
    for (double ts : {1.0, -1.0}) {
      CNDVector tc = t0 * ts;
      CMNMatrix Xc;
      int k = CheiralityCount(f1, f2, CMNMatrix(Rc), tc, X1, X2, Xc);
      // bestCount starts at 0, so candidates that return 0 or -1 are not selected.
      if (k > bestCount) {
        bestCount = k;
        bestR = Rc;
        bestT = tc;
        bestX = Xc;
      } else if (k == bestCount && k != 0) {
        double e = ReprojectionErrorSum(X1, X2, Xc, CMNMatrix(Rc), tc, f1, f2);
        if (e < bestError) {
          bestError = e;
          bestR = Rc;
          bestT = tc;
          bestX = Xc;
        }
      }
    }
  }
  if (bestCount == 0) return false;
  double nearest = 1e10;
  for (unsigned i = 0; i < n; ++i) nearest = std::fmin(nearest, bestX(2, i));
  // bestT has unit length, so depths are already measured in baselines. When even the nearest
  // point is too far away, the translation is poorly determined.
  if (nearest / bestT.GetNorm() > kMaxDepthInBaselines) return false;
  double err = ReprojectionErrorSum(X1, X2, bestX, CMNMatrix(bestR), bestT, f1, f2);
  C33Matrix Rout = bestR.GetTransposedMatrix();
  C3DVector tout = -(Rout * static_cast<C3DVector>(bestT));
  if (!AllFinite(Rout.GetMatrix(), 9) || !std::isfinite(err)) return false;
  R = CMNMatrix(Rout);
  t = CNDVector(tout);
  X = bestX;
  error = err;
  return true;
}

// Runs the full motion selection for each focal pair, up to 11 x 11 = 121 times, and keeps the
// pair with the smallest reprojection error. A guess of 800 is tried from 480 to 1280. R and t are
// resized and X is assigned even when the search fails.
bool FocalScaleSearch(const double F[9], const bool fixed[2], const double focal[2],
                      const CMNMatrix& X1, const CMNMatrix& X2, CMNMatrix& R, CNDVector& t,
                      double outFocal[2], CMNMatrix& X) {
  const unsigned n = X1.Cols();
  R.SetSize(3, 3);
  t.SetSize(3);
  double best = 1e10;
  // The fill of -1 is what X holds if no focal pair yields a motion.
  CMNMatrix candidate(3, n, -1.0);
  const CMNMatrix Fm(3, 3, F);
  const int outer = fixed[0] ? 1 : 11;
  const int inner = fixed[1] ? 1 : 11;
  for (int a = 0; a < outer; ++a) {
    const double f1 = fixed[0] ? focal[0] : focal[0] * kFocalFactors[a];
    for (int b = 0; b < inner; ++b) {
      const double f2 = fixed[1] ? focal[1] : focal[1] * kFocalFactors[b];
      CMNMatrix E, Rc, Xc;
      CNDVector tc;
      double err = 0.0;
      EssentialFromFocal(Fm, f1, f2, E);
      if (EssentialMotionSelect(E, f1, f2, X1, X2, Rc, tc, Xc, err) && err < best) {
        best = err;
        R = Rc;
        t = tc;
        candidate = Xc;
        outFocal[0] = f1;
        outFocal[1] = f2;
      }
    }
  }
  X = candidate;
  // best starts at 1e10, above this limit, so a search without any accepted pair reports false.
  return best <= 1e9;
}

/*
 * Recovers the camera from matched sheet and photograph points. SheetCameraFitSized takes start
 * values from SheetCameraInitialEstimate, which breaks up a homography, then repeats SheetFitStep
 * until the error stops falling and copies the parameters into the model. Each step gets its
 * equations from SheetFitCoefficients, which projects every point with its derivatives. The work
 * arrays between steps live in one file-wide object, so a fit must open with a negative lambda,
 * close with lambda zero and not interleave with another fit. A failed fit leaves the model
 * unchanged.
 */
#include "photrace/sheet_camera_fit.h"

#include <cmath>
#include <vector>

#include "coordix/numerics.h"
#include "img/image.h"
#include "photrace/numerics.h"

namespace photrace {

namespace {

constexpr int kParams = 9;

// 1-based work arrays released on every exit.
struct Vector1 {
  explicit Vector1(int n) : n(n), v(::NrDoubleVectorAlloc(1, n)) {}
  ~Vector1() { ::NrDoubleVectorFree(v, 1, n); }
  // A copy would hold the same pointer and free the block twice.
  Vector1(const Vector1&) = delete;
  Vector1& operator=(const Vector1&) = delete;
  int n;
  double* v;
};

struct Matrix1 {
  Matrix1(int r, int c) : r(r), c(c), m(::NrDoubleMatrixAlloc(1, r, 1, c)) {}
  ~Matrix1() { ::NrDoubleMatrixFree(m, 1, r, 1, c); }
  Matrix1(const Matrix1&) = delete;
  Matrix1& operator=(const Matrix1&) = delete;
  int r, c;
  double** m;
};

// The step's work arrays: kept from the starting call to the closing one.
// One fit at a time.
struct StepWork {
  // atry holds the trial parameters and beta the right-hand side at the accepted ones. da holds
  // first the step, then the trial's right-hand side.
  std::vector<double> atry, da, beta;
  std::vector<double> onedaBlock;
  std::vector<double*> oneda;
  double oldChisq = 0.0;
  bool live = false;
};
StepWork g_step;

bool Finite(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

}  // namespace

// Sheet points have z = 0, so the third rotation column drops out. With an identity rotation, f =
// 1000, translation (0, 0, 2000) and no distortion, (100, 50) gives X = 0.05, Y = 0.025 and the
// photograph point (50, 25). A negative Z is still projected; only exactly zero is refused.
bool SheetModelProject(double x, double y, const double* p, double& u, double& v) {
  double r[9];
  RotationVectorToMatrix(p + 4, r);
  double Z = r[6] * x + r[7] * y + p[9];
  if (Z == 0.0) return false;
  double X = (r[0] * x + r[1] * y + p[7]) / Z;
  double Y = (r[3] * x + r[4] * y + p[8]) / Z;
  double r2 = X * X + Y * Y;
  double d = (p[3] * r2 + p[2]) * r2 + 1.0;
  u = p[1] * d * X;
  v = p[1] * d * Y;
  return true;
}

bool SheetModelWithDerivatives(double x, double y, const double* p, double& u, double& v,
                               double* du, double* dv) {
  if (!SheetModelProject(x, y, p, u, v)) return false;
  double q[kParams + 1];
  for (int k = 0; k <= kParams; ++k) q[k] = p[k];
  for (int k = 1; k <= kParams; ++k) {
    q[k] = p[k] + 1e-8;
    double uk, vk;
    if (!SheetModelProject(x, y, q, uk, vk)) return false;
    du[k] = (uk - u) / 1e-8;
    dv[k] = (vk - v) / 1e-8;
    // Undo the shift, or the next derivative would mix two parameters.
    q[k] = p[k];
  }
  return true;
}

// Sums the Gauss-Newton equations over all points: alpha is J^T J, beta is J^T times the residual
// and chisq is half the squared residuals. Rows and columns follow the order of list, while du and
// dv are indexed by parameter number.
bool SheetFitCoefficients(const double* p, const int* list, int ma, double** alpha, double* beta,
                          double* chisq, const MarkerPointList& points) {
  const int mfit = ma;
  for (int j = 1; j <= mfit; ++j) {
    for (int k = 1; k <= j; ++k) alpha[j][k] = 0.0;
    beta[j] = 0.0;
  }
  *chisq = 0.0;
  double du[kParams + 1], dv[kParams + 1];
  for (int i = 0; i < points.Count(); ++i) {
    double u, v;
    if (!SheetModelWithDerivatives(points.SheetX(i), points.SheetY(i), p, u, v, du, dv))
      return false;
    double dx = points.ImageX(i) - u, dy = points.ImageY(i) - v;
    for (int j = 1; j <= mfit; ++j) {
      int lj = list[j];
      for (int k = 1; k <= j; ++k) {
        int lk = list[k];
        alpha[j][k] += du[lj] * du[lk] + dv[lj] * dv[lk];
      }
      beta[j] += dx * du[lj] + dy * dv[lj];
    }
    *chisq += dx * dx + dy * dy;
  }
  *chisq *= 0.5;
  // Only the lower triangle was summed; mirror it for the solver.
  for (int j = 2; j <= mfit; ++j)
    for (int k = 1; k < j; ++k) alpha[k][j] = alpha[j][k];
  return std::isfinite(*chisq);
}

// A starting call computes the equations at p and goes straight on to a normal step, which solves
// for a change, tries it and keeps it only if the error falls. A rejected trial still returns true
// with the old chisq. After a failure live is false, and only a new starting call works.
bool SheetFitStep(double* p, const int* list, int ma, double** covar, double** alpha, double* chisq,
                  double* lambda, const MarkerPointList& points) {
  const int mfit = ma;
  StepWork& w = g_step;
  if (*lambda < 0.0) {
    w.atry.assign(ma + 1, 0.0);
    w.da.assign(ma + 1, 0.0);
    w.beta.assign(ma + 1, 0.0);
    w.onedaBlock.assign(mfit + 1, 0.0);
    w.oneda.assign(mfit + 1, nullptr);
    // Point one element early so that oneda[j][1], the solver's 1-based column, is onedaBlock[j].
    for (int j = 1; j <= mfit; ++j) w.oneda[j] = &w.onedaBlock[j] - 1;
    w.live = true;
    // Every parameter listed exactly once.
    std::vector<int> hits(ma + 1, 0);
    for (int k = 1; k <= mfit; ++k) {
      if (list[k] < 1 || list[k] > ma || ++hits[list[k]] > 1) {
        w.live = false;
        return false;
      }
    }
    *lambda = 0.1;
    if (!SheetFitCoefficients(p, list, ma, alpha, w.beta.data(), chisq, points)) {
      w.live = false;
      return false;
    }
    w.oldChisq = *chisq;
  }
  if (!w.live) return false;
  for (int j = 1; j <= mfit; ++j) {
    for (int k = 1; k <= mfit; ++k) covar[j][k] = alpha[j][k];
    // Raising the diagonal shortens the step: a lambda of 0.1 multiplies it by 1.1.
    covar[j][j] = alpha[j][j] * (1.0 + *lambda);
    w.oneda[j][1] = w.beta[j];
  }
  if (!NrGaussJordan(covar, mfit, w.oneda.data(), 1)) {
    w.live = false;
    return false;
  }
  for (int j = 1; j <= mfit; ++j) w.da[j] = w.oneda[j][1];
  // Zero lambda left the diagonal undamped, so covar now holds the inverse of alpha itself. The
  // closing call does not move p.
  if (*lambda == 0.0) {
    NrCovarianceSort(covar, ma, list, mfit);
    w = StepWork();
    return true;
  }
  for (int j = 1; j <= ma; ++j) w.atry[j] = p[j];
  for (int j = 1; j <= mfit; ++j) w.atry[list[j]] = p[list[j]] + w.da[j];
  // The step is already in atry, so covar and da are free to take the trial's equations.
  if (!SheetFitCoefficients(w.atry.data(), list, ma, covar, w.da.data(), chisq, points)) {
    w.live = false;
    return false;
  }
  if (*chisq < w.oldChisq) {
    *lambda *= 0.1;
    w.oldChisq = *chisq;
    // The trial's equations become the current ones and need not be computed again. On rejection
    // p, alpha and beta stay, and the next call solves the same equations with ten times the
    // lambda.
    for (int j = 1; j <= mfit; ++j) {
      for (int k = 1; k <= mfit; ++k) alpha[j][k] = covar[j][k];
      w.beta[j] = w.da[j];
      p[list[j]] = w.atry[list[j]];
    }
  } else {
    *lambda *= 10.0;
    *chisq = w.oldChisq;
  }
  return true;
}

// Works on coordinates shifted to zero mean and divided by their spread, which keeps A^T A well
// conditioned, then undoes the scaling.
bool SheetHomographyEstimate(const MarkerPointList& points, double h[9]) {
  const int n = points.Count();
  if (n < 4) return false;
  double mean[4] = {}, dev[4] = {};
  for (int i = 0; i < n; ++i) {
    double v[4] = {points.ImageX(i), points.ImageY(i), points.SheetX(i), points.SheetY(i)};
    for (int a = 0; a < 4; ++a) mean[a] += v[a];
  }
  for (double& m : mean) m /= n;
  for (int i = 0; i < n; ++i) {
    double v[4] = {points.ImageX(i), points.ImageY(i), points.SheetX(i), points.SheetY(i)};
    for (int a = 0; a < 4; ++a) dev[a] += (v[a] - mean[a]) * (v[a] - mean[a]);
  }
  for (double& d : dev) d = std::sqrt(d / n);
  // All points on one line (or one point): no homography.
  for (double d : dev)
    if (!(d > 0.0) || !std::isfinite(d)) return false;
  std::vector<double> A;
  try {
    A.assign(static_cast<size_t>(2) * n * 9, 0.0);
  } catch (...) {
    return false;
  }
  for (int i = 0; i < n; ++i) {
    double u = (points.ImageX(i) - mean[0]) / dev[0], v = (points.ImageY(i) - mean[1]) / dev[1];
    double X = (points.SheetX(i) - mean[2]) / dev[2], Y = (points.SheetY(i) - mean[3]) / dev[3];
    // Multiplying out u = (h11 X + h12 Y + h13) / (h31 X + h32 Y + h33) gives this row, linear in
    // h; v gives the next. Four points give eight rows, enough for nine entries up to scale.
    double r1[9] = {-X, -Y, -1, 0, 0, 0, u * X, u * Y, u};
    double r2[9] = {0, 0, 0, -X, -Y, -1, v * X, v * Y, v};
    for (int k = 0; k < 9; ++k) {
      A[static_cast<size_t>(2 * i) * 9 + k] = r1[k];
      A[static_cast<size_t>(2 * i + 1) * 9 + k] = r2[k];
    }
  }
  // SheetDltSolve: the null vector of A^T A.
  std::vector<double> At(A.size());
  NrMatrixTranspose(At.data(), A.data(), 9, 2 * n);
  double M[81], hn[9];
  ::NrMatrixMultiply(M, At.data(), A.data(), 9, 2 * n, 9);
  if (!NrSymmetricEigen(M, 9, hn)) return false;
  // hn maps normalised sheet to normalised photograph coordinates, so the result is Ti^-1 hn Ts.
  double Ti[9] = {1 / dev[0], 0, -mean[0] / dev[0], 0, 1 / dev[1], -mean[1] / dev[1], 0, 0, 1};
  double Ts[9] = {1 / dev[2], 0, -mean[2] / dev[2], 0, 1 / dev[3], -mean[3] / dev[3], 0, 0, 1};
  double TiInv[9], tmp[9];
  if (!NrMatrixInverse(Ti, 3, TiInv)) return false;
  ::NrMatrixMultiply(tmp, TiInv, hn, 3, 3, 3);
  ::NrMatrixMultiply(h, tmp, Ts, 3, 3, 3);
  return Finite(h, 9);
}

bool SheetCameraInitialEstimate(double* p, int width, int height, const MarkerPointList& points) {
  for (int k = 1; k <= kParams; ++k) p[k] = 0.0;
  double H[9];
  if (!SheetHomographyEstimate(points, H)) return false;
  // A homography has no fixed sign. h33 becomes the sheet's distance p[9], which must be positive.
  if (H[8] < 0)
    for (double& v : H) v = -v;
  const double h11 = H[0], h12 = H[1], h13 = H[2], h21 = H[3], h22 = H[4], h23 = H[5], h31 = H[6],
               h32 = H[7], h33 = H[8];
  // Both ratios are near zero when the sheet faces the camera. Perspective then says too little
  // about f, and half of width plus height is used: 3500 for 4000 x 3000.
  double rho1 = std::fabs(h31) / std::sqrt(h31 * h31 + h11 * h11 + h21 * h21);
  double rho2 = std::fabs(h32) / std::sqrt(h32 * h32 + h12 * h12 + h22 * h22);
  const double fallback = (width + height) / 2.0;
  double f = fallback;
  if (!(rho1 < 0.01 && rho2 < 0.01)) {
    // A tilted view: the focal length from the two constraints that the
    // first two rotation columns are orthogonal and of equal length,
    // solved together for 1/f^2 in the least-squares sense.
    double a1 = h11 * h12 + h21 * h22, b1 = h31 * h32;
    double a2 = (h11 * h11 + h21 * h21) - (h12 * h12 + h22 * h22), b2 = h31 * h31 - h32 * h32;
    double den = a1 * a1 + a2 * a2;
    double x = den > 0 ? -(a1 * b1 + a2 * b2) / den : 0.0;
    // Beyond a tenth or ten times the usual lens the constraints are
    // too weak to trust.
    if (x > 0 && std::isfinite(x)) {
      double est = 1.0 / std::sqrt(x);
      if (est > 0.1 * fallback && est < 10.0 * fallback) f = est;
    }
  }
  // With f divided out, the first two columns should be unit vectors times one common scale; s is
  // the mean of their lengths.
  double s = (std::sqrt(h11 * h11 / (f * f) + h21 * h21 / (f * f) + h31 * h31) +
              std::sqrt(h12 * h12 / (f * f) + h22 * h22 / (f * f) + h32 * h32)) /
             2.0;
  if (rho1 < 0.01 && rho2 < 0.01)
    s = (std::sqrt(h12 * h12 + h22 * h22) + std::sqrt(h11 * h11 + h21 * h21)) / 2.0 / f;
  if (!(s > 0.0) || !std::isfinite(s)) return false;
  double r1[3] = {h11 / (f * s), h21 / (f * s), h31 / s};
  double r2[3] = {h12 / (f * s), h22 / (f * s), h32 / s};
  double r3[3] = {r1[1] * r2[2] - r1[2] * r2[1], r1[2] * r2[0] - r1[0] * r2[2],
                  r1[0] * r2[1] - r1[1] * r2[0]};
  // Noise leaves r1 and r2 not quite orthonormal, so the SVD product U V^T replaces the three
  // columns by the nearest rotation.
  Matrix1 a(3, 3), v(3, 3);
  Vector1 wv(3);
  if (a.m == nullptr || v.m == nullptr || wv.v == nullptr) return false;
  for (int i = 0; i < 3; ++i) {
    a.m[i + 1][1] = r1[i];
    a.m[i + 1][2] = r2[i];
    a.m[i + 1][3] = r3[i];
  }
  if (!NrSvdDecompose(a.m, 3, 3, wv.v, v.m)) return false;
  double U[9], Vt[9], R[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      U[i * 3 + j] = a.m[i + 1][j + 1];
      Vt[i * 3 + j] = v.m[j + 1][i + 1];
    }
  ::NrMatrixMultiply(R, U, Vt, 3, 3, 3);
  ::RotationMatrixToVector(R, p + 4);
  p[1] = f;
  p[7] = h13 / (s * f);
  p[8] = h23 / (s * f);
  p[9] = h33 / s;
  return Finite(p + 1, kParams);
}

bool SheetCameraFitSized(int width, int height, const MarkerPointList& points,
                         SheetCameraModel& model) {
  if (points.Count() < 4) return false;
  Vector1 p(kParams);
  Matrix1 covar(kParams, kParams), alpha(kParams, kParams);
  std::vector<int> list(kParams + 1);
  if (p.v == nullptr || covar.m == nullptr || alpha.m == nullptr) return false;
  for (int j = 1; j <= kParams; ++j) list[j] = j;
  if (!SheetCameraInitialEstimate(p.v, width, height, points)) return false;
  double lambda = -0.1, chisq = 0.0, previous = 1e10;
  int stalls = 0;
  for (int step = 0; step < 300; ++step) {
    if (!SheetFitStep(p.v, list.data(), kParams, covar.m, alpha.m, &chisq, &lambda, points))
      return false;
    if (chisq * 1e7 < 1e-7) break;
    // Rejected trials return the old chisq and count as stalls too. Waiting for ten in a row lets
    // lambda grow through several rejections before the fit gives up.
    if (previous - chisq >= 1e-11) {
      previous = chisq;
      stalls = 0;
    } else if (++stalls >= 10) {
      break;
    }
  }
  // The closing call also releases the work arrays. It inverts the undamped matrix, so a singular
  // one fails the fit here.
  lambda = 0.0;
  if (!SheetFitStep(p.v, list.data(), kParams, covar.m, alpha.m, &chisq, &lambda, points))
    return false;
  // Only a real camera in front of the sheet may reach the resampling.
  if (!std::isfinite(chisq) || !Finite(p.v + 1, kParams) || !(p.v[1] > 0.0) || !(p.v[9] > 0.0))
    return false;
  model.focal = p.v[1];
  model.k1 = p.v[2];
  model.k2 = p.v[3];
  RotationVectorToMatrix(p.v + 4, model.rotation);
  for (int i = 0; i < 3; ++i) model.translation[i] = p.v[7 + i];
  return true;
}

bool SheetCameraFit(const CImage& photograph, const MarkerPointList& points,
                    SheetCameraModel& model) {
  return SheetCameraFitSized(photograph.GetWidth(), photograph.GetHeight(), points, model);
}

}  // namespace photrace

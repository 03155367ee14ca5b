/*
 * Fits one plane and the poses of several pictures to matched feature points by damped least
 * squares. The unknowns sit in one array m_p of m_P = 6n - 4 values for n pictures: two plane
 * normal angles and an offset, five values for picture 1 and six for each later picture; picture 0
 * defines the frame and has none. Execute drives the fit: CalcNormalEquation sums the residuals
 * and derivatives of picture pairs, the damped matrix is inverted, and a trial step on a copy is
 * kept only if CalcError falls. A negative m_P marks an object whose set-up failed, and Execute,
 * CalcError and PrintParam return early on it.
 */
#include "rastrum/panorama/marquardt.h"

#include <cmath>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <new>
#include <vector>

namespace {

constexpr double kTwoPi = 2 * M_PI;

// The first parameter of picture i's rotation vector and of its
// translation (two angles for picture 1, three components after).
int RotationIndex(int i) { return i == 1 ? 3 : 6 * i - 4; }
// Picture 2 has its rotation at 8 to 10 and its translation at 11 to 13, so picture 3 starts at
// 14. Picture 1 is one value shorter because its translation is a direction. Picture 0 has no
// parameters, so these helpers need i >= 1.
int TranslationIndex(int i) { return i == 1 ? 6 : 6 * i - 1; }
int TranslationCount(int i) { return i == 1 ? 2 : 3; }

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// y = M x and y = M^T x for a row-major 3 x 3 matrix.
void Mul(const double M[9], const double x[3], double y[3]) {
  // y must not be the same array as x, since x is still read after y[0] is written.
  for (int r = 0; r < 3; ++r) y[r] = M[3 * r] * x[0] + M[3 * r + 1] * x[1] + M[3 * r + 2] * x[2];
}
void MulT(const double M[9], const double x[3], double y[3]) {
  for (int c = 0; c < 3; ++c) y[c] = M[c] * x[0] + M[3 + c] * x[1] + M[6 + c] * x[2];
}

// [r]x, the cross-product matrix of r.
void Cross(const double r[3], double K[9]) {
  K[0] = 0;
  K[1] = -r[2];
  K[2] = r[1];
  K[3] = r[2];
  K[4] = 0;
  K[5] = -r[0];
  K[6] = -r[1];
  K[7] = r[0];
  K[8] = 0;
}

// C must be a separate array from A and B, whose elements are read until the last product;
// squaring by passing one matrix as both inputs is fine.
void MatMul(const double A[9], const double B[9], double C[9]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      C[3 * i + j] = A[3 * i] * B[j] + A[3 * i + 1] * B[3 + j] + A[3 * i + 2] * B[6 + j];
}

// The derivative of picture i's translation by its k-th translation
// parameter: for picture 1 by the angles (t2, p2) of its unit direction,
// for the others a unit vector.
void TranslationDerivative(int i, int k, double t2, double p2, double dt[3]) {
  // Zeroing first leaves dt[2] at 0 for the second angle, which is right because the third
  // component, cos(t2), does not depend on p2.
  dt[0] = dt[1] = dt[2] = 0;
  if (i != 1) {
    dt[k] = 1;
  } else if (k == 0) {
    dt[0] = std::cos(t2) * std::cos(p2);
    dt[1] = std::cos(t2) * std::sin(p2);
    dt[2] = -std::sin(t2);
  } else {
    dt[0] = -std::sin(t2) * std::sin(p2);
    dt[1] = std::sin(t2) * std::cos(p2);
  }
}

void PrintOutOfMemory() { std::cout << "out of memory" << std::endl; }

// A failure of the run, carried to Execute.
struct RunFailure {
  CMarquardt::eERR_CHECK code;
};

}  // namespace

CMarquardt::CMarquardt(int power, const CFeaturePointTable& table) : m_table(table) { Init(power); }

CMarquardt::CMarquardt(int power, const char* path) {
  if (!m_table.Load(path)) {
    std::cout << "Invalid Feature Point Data" << std::endl;
    return;
  }
  Init(power);
}

CMarquardt::CMarquardt(const CMarquardt& src) : m_P(src.m_P), m_table(src.m_table) {
  // An invalid source gives an invalid copy without an array. A failed allocation also ends in m_P
  // = -1 instead of an exception, so whoever copies has to test m_P, as Execute does.
  if (m_P < 0) return;
  m_p.reset(new (std::nothrow) double[m_P]);
  if (!m_p) {
    PrintOutOfMemory();
    m_P = -1;
    return;
  }
  for (int k = 0; k < m_P; ++k) m_p[k] = src.m_p[k];
}

void CMarquardt::Init(int power) {
  // A table without entries gives n = -1 and so m_P = -10, which the next check rejects together
  // with too few pictures.
  const int n = m_table.HasEntries() ? m_table.m_nPicture : -1;
  m_P = 6 * n - 4;
  // One picture gives m_P = 2 and two give 8, so this demands at least two pictures. It also
  // guarantees that m_p[0] to m_p[7] exist, which NormalizeParam and PrintParam index directly.
  if (m_P <= 7) {
    std::cout << "Invalid Feature Point Data" << std::endl;
    m_P = -1;
    return;
  }
  if (n > kMaxPictures) {
    PrintOutOfMemory();
    m_P = -1;
    return;
  }
  m_p.reset(new (std::nothrow) double[m_P]);
  if (!m_p) {
    PrintOutOfMemory();
    m_P = -1;
    return;
  }
  // With power = -2 each angle, rotation and translation value starts at 0.01, close to no
  // rotation and a normal along the z axis.
  const double start = std::pow(10.0, power);
  for (int k = 0; k < m_P; ++k) m_p[k] = start;
  // The offset starts at 1 instead, which puts the plane at a depth near 1 in front of picture 0
  // when the other values are small.
  m_p[2] = 1.0;
}

bool CMarquardt::Observed(int i, int j) const {
  // The order matters: m_P and both index ranges are tested before At is reached. An x of -1 marks
  // a point that was not found in that picture.
  return m_P >= 0 && i >= 0 && i < m_table.m_nPicture && j >= 0 && j < m_table.m_nPoint &&
         m_table.At(i, j).x != -1;
}

// Gives the pose that maps a point X of picture 0's frame to R X + t in picture i. Picture 0 keeps
// the zeroed vectors and so the identity. Picture 1's translation is built from two angles and has
// length 1, which fixes the overall scale that images alone cannot determine.
CMarquardt::Pose CMarquardt::GetPose(int i) const {
  Pose pose{};
  if (i == 0) {
    CalcRotateMatrix(pose.r, pose.R);
    return pose;
  }
  const int ri = RotationIndex(i);
  for (int k = 0; k < 3; ++k) pose.r[k] = m_p[ri + k];
  CalcRotateMatrix(pose.r, pose.R);
  const int ti = TranslationIndex(i);
  if (i == 1) {
    const double th = m_p[ti], ph = m_p[ti + 1];
    pose.t[0] = std::sin(th) * std::cos(ph);
    pose.t[1] = std::sin(th) * std::sin(ph);
    pose.t[2] = std::cos(th);
  } else {
    for (int k = 0; k < 3; ++k) pose.t[k] = m_p[ti + k];
  }
  return pose;
}

// Unit normal n of the plane in picture 0's frame; points X on the plane satisfy n . X = m_p[2].
void CMarquardt::PlaneNormal(double n[3]) const {
  n[0] = std::sin(m_p[0]) * std::cos(m_p[1]);
  n[1] = std::sin(m_p[0]) * std::sin(m_p[1]);
  n[2] = std::cos(m_p[0]);
}

// Rodrigues' formula: R = I + A K + B K^2, where K is the cross-product matrix of r and the length
// of r is the angle in radians.
void CMarquardt::CalcRotateMatrix(const double r[3], double R[9]) {
  double th = std::sqrt(Dot(r, r));
  // A vector so short that the cube of its length underflows to zero counts as no rotation. The
  // value 1e-70 then serves as a flag that returns the identity before the divisions by th.
  if (th * th * th == 0) th = 1e-70;
  for (int k = 0; k < 9; ++k) R[k] = (k % 4 == 0) ? 1.0 : 0.0;
  if (th == 1e-70) return;
  double K[9], K2[9];
  Cross(r, K);
  MatMul(K, K, K2);
  const double A = std::sin(th) / th, B = (1 - std::cos(th)) / (th * th);
  for (int k = 0; k < 9; ++k) R[k] += A * K[k] + B * K2[k];
}

// Differentiates the formula of CalcRotateMatrix by each component of r. The coefficients depend
// on r through the angle, and K depends on it directly, so each entry has four terms.
void CMarquardt::CalcRotateMatrixDerivative(const double r[3], double dR[3][9]) {
  double th = std::sqrt(Dot(r, r));
  // The denominators below go up to th cubed. The replacement 1e-70 has the cube 1e-210, which a
  // double still holds, so no division by zero occurs.
  if (th * th * th * th * th == 0) th = 1e-70;
  double A = std::sin(th) / th, B = (1 - std::cos(th)) / (th * th);
  if (th == 1e-70) A = B = 0;
  // d/dtheta of both coefficients, then by r_k through theta.
  const double dA = (th * std::cos(th) - std::sin(th)) / (th * th);
  const double dB = (th * std::sin(th) - 2 * (1 - std::cos(th))) / (th * th * th);
  double K[9], K2[9];
  Cross(r, K);
  MatMul(K, K, K2);
  for (int k = 0; k < 3; ++k) {
    double e[3] = {0, 0, 0};
    e[k] = 1;
    double E[9], EK[9], KE[9];
    Cross(e, E);
    MatMul(E, K, EK);
    MatMul(K, E, KE);
    // The angle is the length of r, so its derivative by r[k] is r[k] / th.
    const double dth = r[k] / th;
    for (int l = 0; l < 9; ++l)
      dR[k][l] = dA * dth * K[l] + A * E[l] + dB * dth * K2[l] + B * (EK[l] + KE[l]);
  }
}

// Carries point j from picture a to picture b through the plane. X receives the plane point in
// picture 0's frame and P the same point in picture b's camera frame; both stay untouched when the
// point is missing in a.
bool CMarquardt::TransferPoint(int a, int b, int j, double X[3], double P[3]) const {
  const CFeaturePointTable::Entry& e = m_table.At(a, j);
  if (e.x == -1) return false;
  const Pose pa = GetPose(a), pb = GetPose(b);
  double n[3];
  PlaneNormal(n);
  const double f = m_table.focus;
  const double m[3] = {(e.x - m_table.u0) / f, (e.y - m_table.v0) / f, 1.0};
  double c[3], g[3];
  // Picture a's camera centre is -c and g is the direction of its viewing ray, both turned into
  // picture 0's frame with the transpose of R, which is its inverse.
  MulT(pa.R, pa.t, c);
  MulT(pa.R, m, g);
  // Solves n . (lambda g - c) = d for the depth along the ray. For picture 0, c is zero, so a
  // normal (0, 0, 1) with offset 1 gives lambda = 1 and X = m.
  const double lambda = (m_p[2] + Dot(n, c)) / Dot(n, g);
  for (int k = 0; k < 3; ++k) X[k] = lambda * g[k] - c[k];
  Mul(pb.R, X, P);
  for (int k = 0; k < 3; ++k) P[k] += pb.t[k];
  return true;
}

// The residual is the observed position in b minus the one predicted from a, in image units. rx
// and ry are set only when the result is true.
bool CMarquardt::CalcResidual(int a, int b, int j, double& rx, double& ry) const {
  if (!Observed(a, j) || !Observed(b, j)) return false;
  double X[3], P[3];
  if (!TransferPoint(a, b, j, X, P)) return false;
  const double f = m_table.focus;
  rx = m_table.At(b, j).x - m_table.u0 - f * P[0] / P[2];
  ry = m_table.At(b, j).y - m_table.v0 - f * P[1] / P[2];
  return true;
}

// Fills jx and jy, each of m_P elements, with the derivatives of CalcResidual's rx and ry. It
// repeats the geometry of TransferPoint to keep the intermediate values, so a change to the model
// there must be made here too.
bool CMarquardt::CalcJacobian(int a, int b, int j, double* jx, double* jy) const {
  if (!Observed(a, j) || !Observed(b, j)) return false;
  for (int k = 0; k < m_P; ++k) jx[k] = jy[k] = 0;
  const Pose pa = GetPose(a), pb = GetPose(b);
  const CFeaturePointTable::Entry& e = m_table.At(a, j);
  const double f = m_table.focus, d = m_p[2];
  const double th = m_p[0], ph = m_p[1];
  const double n[3] = {std::sin(th) * std::cos(ph), std::sin(th) * std::sin(ph), std::cos(th)};
  const double m[3] = {(e.x - m_table.u0) / f, (e.y - m_table.v0) / f, 1.0};
  double c[3], g[3];
  MulT(pa.R, pa.t, c);
  MulT(pa.R, m, g);
  const double ng = Dot(n, g), num = d + Dot(n, c);
  const double lambda = num / ng;
  double X[3], P[3];
  for (int k = 0; k < 3; ++k) X[k] = lambda * g[k] - c[k];
  Mul(pb.R, X, P);
  for (int k = 0; k < 3; ++k) P[k] += pb.t[k];

  // The residual's derivative from the transferred point's.
  const auto put = [&](int k, const double dP[3]) {
    // Quotient rule for -f P[0] / P[2]; the minus sign of the prediction in the residual is
    // already worked into the order of the terms. The entry is assigned, not added, so a and b
    // must differ or b's pose terms would overwrite a's.
    jx[k] = f * (P[0] * dP[2] - P[2] * dP[0]) / (P[2] * P[2]);
    jy[k] = f * (P[1] * dP[2] - P[2] * dP[1]) / (P[2] * P[2]);
  };
  // A change dX of the plane point in picture 0's frame, seen in picture b.
  const auto putWorld = [&](int k, const double dX[3]) {
    double dP[3];
    Mul(pb.R, dX, dP);
    put(k, dP);
  };
  // The plane: its normal angles and offset move the depth alone.
  const double dn[2][3] = {
      {std::cos(th) * std::cos(ph), std::cos(th) * std::sin(ph), -std::sin(th)},
      {-std::sin(th) * std::sin(ph), std::sin(th) * std::cos(ph), 0.0}};
  for (int k = 0; k < 2; ++k) {
    // lambda is num / ng and the normal enters both, hence the two terms. The ray itself stays
    // put, so X only slides along g.
    const double dl = Dot(dn[k], c) / ng - num * Dot(dn[k], g) / (ng * ng);
    const double dX[3] = {dl * g[0], dl * g[1], dl * g[2]};
    putWorld(k, dX);
  }
  {
    // The offset appears only in num, with factor 1, so lambda changes by 1 / ng.
    const double dl = 1.0 / ng;
    const double dX[3] = {dl * g[0], dl * g[1], dl * g[2]};
    putWorld(2, dX);
  }
  // The source picture's pose moves the ray and the camera centre.
  if (a > 0) {
    double dR[3][9];
    CalcRotateMatrixDerivative(pa.r, dR);
    const int ri = RotationIndex(a);
    for (int k = 0; k < 3; ++k) {
      double dc[3], dg[3];
      MulT(dR[k], pa.t, dc);
      MulT(dR[k], m, dg);
      const double dl = Dot(n, dc) / ng - num * Dot(n, dg) / (ng * ng);
      double dX[3];
      // Product rule on X = lambda g - c: a rotation of the source picture changes the depth, the
      // ray direction and the centre together.
      for (int l = 0; l < 3; ++l) dX[l] = dl * g[l] + lambda * dg[l] - dc[l];
      putWorld(ri + k, dX);
    }
    const int ti = TranslationIndex(a);
    for (int k = 0; k < TranslationCount(a); ++k) {
      double dt[3];
      TranslationDerivative(a, k, m_p[6], m_p[7], dt);
      double dc[3];
      MulT(pa.R, dt, dc);
      // The translation moves c but not g, so the term with the derivative of the ray drops out.
      const double dl = Dot(n, dc) / ng;
      double dX[3];
      for (int l = 0; l < 3; ++l) dX[l] = dl * g[l] - dc[l];
      putWorld(ti + k, dX);
    }
  }
  // The destination picture's pose moves the transferred point directly.
  if (b > 0) {
    double dR[3][9];
    CalcRotateMatrixDerivative(pb.r, dR);
    const int ri = RotationIndex(b);
    for (int k = 0; k < 3; ++k) {
      double dP[3];
      // X does not depend on picture b's pose, so the derivative of R X + t is just dR X here and
      // the translation's own derivative below.
      Mul(dR[k], X, dP);
      put(ri + k, dP);
    }
    const int ti = TranslationIndex(b);
    for (int k = 0; k < TranslationCount(b); ++k) {
      double dP[3];
      TranslationDerivative(b, k, m_p[6], m_p[7], dP);
      put(ti + k, dP);
    }
  }
  return true;
}

// Weighted sum of squared residuals over ordered pairs of different pictures, halved because each
// pair is taken in both directions. Returns -1 for an invalid object, a value no real sum can
// have.
double CMarquardt::CalcError() const {
  if (m_P < 0) return -1;
  const int n = m_table.m_nPicture, np = m_table.m_nPoint;
  double E = 0;
  for (int j = 0; j < np; ++j) {
    const double w = m_table.GetPointWeight(j);
    if (w == 0) continue;
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b) {
        double rx, ry;
        if (a != b && CalcResidual(a, b, j, rx, ry)) E += w * (rx * rx + ry * ry);
      }
  }
  return E / 2;
}

// The value CalcError would give if each squared residual distance were 1, so an error below it
// means a weighted mean square below 1. A point of weight 1 seen in three pictures has 6 ordered
// pairs and adds 3.
double CMarquardt::CalcTarget() const {
  if (m_P < 0) return 0;
  const int n = m_table.m_nPicture, np = m_table.m_nPoint;
  double T = 0;
  for (int j = 0; j < np; ++j) {
    const double w = m_table.GetPointWeight(j);
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b)
        if (a != b && m_table.At(a, j).x != -1 && m_table.At(b, j).x != -1) T += w;
  }
  return T / 2;
}

// Builds beta = J^T r and alpha = J^T J with point weights, taking each picture pair once, with a
// < b. beta needs m_P elements and alpha m_P squared, row by row; both are cleared here.
bool CMarquardt::CalcNormalEquation(double* beta, double* alpha) const {
  const int P = m_P, n = m_table.m_nPicture, np = m_table.m_nPoint;
  std::vector<double> jx, jy;
  std::vector<int> nz;
  try {
    jx.resize(P);
    jy.resize(P);
    nz.reserve(P);
  } catch (const std::bad_alloc&) {
    PrintOutOfMemory();
    return false;
  }
  for (int k = 0; k < P; ++k) beta[k] = 0;
  for (long k = 0; k < static_cast<long>(P) * P; ++k) alpha[k] = 0;
  for (int j = 0; j < np; ++j) {
    const double w = m_table.GetPointWeight(j);
    if (w == 0) continue;
    for (int a = 0; a < n; ++a)
      for (int b = a + 1; b < n; ++b) {
        double rx, ry;
        if (!CalcResidual(a, b, j, rx, ry) || !CalcJacobian(a, b, j, jx.data(), jy.data()))
          continue;
        // An observation touches at most the plane and two poses: sum over
        // those parameters only (the other terms are exact zeros).
        nz.clear();
        // Indices are collected in ascending order, so l <= k holds below and only the lower
        // triangle is summed. At most 3 + 6 + 6 = 15 parameters are involved, however many
        // pictures there are.
        for (int k = 0; k < P; ++k)
          if (jx[k] != 0 || jy[k] != 0) nz.push_back(k);
        for (std::size_t s = 0; s < nz.size(); ++s) {
          const int k = nz[s];
          beta[k] += w * (jx[k] * rx + jy[k] * ry);
          for (std::size_t t = 0; t <= s; ++t) {
            const int l = nz[t];
            alpha[static_cast<long>(k) * P + l] += w * (jx[k] * jx[l] + jy[k] * jy[l]);
          }
        }
      }
  }
  // The matrix is symmetric, so the upper triangle is copied once after all sums are complete.
  for (int k = 0; k < P; ++k)
    for (int l = k + 1; l < P; ++l)
      alpha[static_cast<long>(k) * P + l] = alpha[static_cast<long>(l) * P + k];
  return true;
}

// Gauss-Jordan elimination with row pivoting on a private copy of A, applying each row operation
// to an identity matrix that becomes the inverse. On false, Ainv holds unfinished work.
bool CMarquardt::InverseMatrix(const double* A, double* Ainv, int n) {
  std::vector<double> a;
  try {
    a.assign(A, A + static_cast<long>(n) * n);
  } catch (const std::bad_alloc&) {
    PrintOutOfMemory();
    return false;
  }
  const auto at = [n](std::vector<double>& m, int r, int c) -> double& {
    return m[static_cast<std::size_t>(r) * n + c];
  };
  const auto inv = [n, Ainv](int r, int c) -> double& {
    return Ainv[static_cast<long>(r) * n + c];
  };
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) inv(r, c) = r == c ? 1.0 : 0.0;
  for (int i = 0; i < n; ++i) {
    // The largest remaining element of the column becomes the pivot, which limits rounding errors
    // and avoids a zero pivot while a nonzero one exists. If even the largest is zero, the matrix
    // is singular.
    int pivot = i;
    for (int r = i + 1; r < n; ++r)
      if (std::fabs(at(a, r, i)) > std::fabs(at(a, pivot, i))) pivot = r;
    if (pivot != i)
      for (int c = 0; c < n; ++c) {
        std::swap(at(a, i, c), at(a, pivot, c));
        std::swap(inv(i, c), inv(pivot, c));
      }
    // The pivot is taken by value because the division loop overwrites its element with 1.
    const double p = at(a, i, i);
    if (p == 0) return false;
    for (int c = 0; c < n; ++c) {
      at(a, i, c) /= p;
      inv(i, c) /= p;
    }
    for (int r = i + 1; r < n; ++r) {
      const double q = at(a, r, i);
      if (q == 0) continue;
      for (int c = 0; c < n; ++c) {
        at(a, r, c) -= q * at(a, i, c);
        inv(r, c) -= q * inv(i, c);
      }
    }
  }
  // Clears the part above the diagonal from the last column backwards. Row i of the inverse is
  // then final before it is subtracted from the rows above, and row i of a is already a unit row,
  // so only one element of a needs clearing.
  for (int i = n - 1; i > 0; --i)
    for (int r = 0; r < i; ++r) {
      const double q = at(a, r, i);
      if (q == 0) continue;
      for (int c = 0; c < n; ++c) inv(r, c) -= q * inv(i, c);
      at(a, r, i) = 0;
    }
  return true;
}

// Brings the angles and rotation vectors into a standard range without changing the plane or poses
// they describe, so the error computed before the call still holds.
void CMarquardt::NormalizeParam() {
  if (m_P < 0) return;
  // fmod, not repeated subtraction: an infinite or huge angle must not loop.
  const auto wrap = [](double& x) {
    x = std::fmod(x, kTwoPi);
    if (x < 0) x += kTwoPi;
    // A tiny negative angle plus a full turn can round to exactly a full turn, which has to become
    // 0 to stay below the upper limit.
    if (x >= kTwoPi) x = 0;
  };
  for (int pair : {0, 6}) {
    double& th = m_p[pair];
    double& ph = m_p[pair + 1];
    wrap(th);
    wrap(ph);
    if (th > M_PI) {
      // Reflecting the polar angle flips the sign of its sine, and half a turn of the other angle
      // flips it back. Angles 4 and 1 become about 2.283 and 4.142, the same direction.
      th = kTwoPi - th;
      ph = ph < M_PI ? ph + M_PI : ph - M_PI;
    }
  }
  for (int i = 1; i < m_table.m_nPicture; ++i) {
    double* r = &m_p[RotationIndex(i)];
    const double len = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    if (len >= kTwoPi) {
      // Whole turns are removed by shortening the vector along its own axis: a length of 7 becomes
      // about 0.717.
      const double s = std::fmod(len, kTwoPi) / len;
      for (int k = 0; k < 3; ++k) r[k] *= s;
    }
  }
}

void CMarquardt::PrintLine(const char* head, int k, double E, int lambda) const {
  std::cout << head << std::setw(4) << k << "]=" << E << "\tlambda=10^" << std::setw(3) << lambda
            << std::endl;
}

// lambda is the power of ten of the damping, not the damping itself. Returns 0 for an invalid
// object or a failed run, otherwise one more than the final loop index.
int CMarquardt::Execute(int lambda) {
  if (m_P < 0) return 0;
  const std::ios_base::fmtflags flags = std::cout.flags();
  const std::streamsize precision = std::cout.precision();
  std::cout << std::showpoint << std::internal << std::setprecision(16);
  int result = 0;
  try {
    // Trial parameters live in this copy, so a rejected step never touches m_p.
    CMarquardt candidate(*this);
    if (candidate.m_P < 0) throw RunFailure{eERR_MEMORY};
    const int P = m_P;
    std::vector<double> beta, alpha, A, Ainv;
    try {
      beta.assign(P, 0.0);
      alpha.assign(static_cast<std::size_t>(P) * P, 0.0);
      A.assign(static_cast<std::size_t>(P) * P, 0.0);
      Ainv.assign(static_cast<std::size_t>(P) * P, 0.0);
    } catch (const std::bad_alloc&) {
      PrintOutOfMemory();
      throw RunFailure{eERR_MEMORY};
    }
    double E = CalcError();
    const double target = CalcTarget();
    if (E < 0) {
      PrintOutOfMemory();
      throw RunFailure{eERR_MEMORY};
    }
    std::cout << "\n**** Marquardt Start\ttarget" << target << '\n';
    std::cout << "E[   0]=" << E << "\tlambda=10^" << std::setw(3) << lambda << std::endl;
    bool armed = false;
    int k = 0;
    for (; k < 1000; ++k) {
      if (!CalcNormalEquation(beta.data(), alpha.data())) throw RunFailure{eERR_MEMORY};
      double Ec = E;
      while (lambda <= 99) {
        // Each try starts from the undamped matrix, so the damping of rejected tries does not add
        // up.
        A = alpha;
        const double damping = std::pow(10.0, lambda);
        // A large damping gives a short step along the negative gradient, a small one nearly the
        // full Gauss-Newton step. With lambda = -3, 0.001 is added to the diagonal; success moves
        // lambda to -4, a rejected step to -2.
        for (int i = 0; i < P; ++i) A[static_cast<std::size_t>(i) * P + i] += damping;
        if (!InverseMatrix(A.data(), Ainv.data(), P)) throw RunFailure{eERR_INVERSE};
        for (int i = 0; i < P; ++i) {
          double s = 0;
          for (int l = 0; l < P; ++l) s += Ainv[static_cast<std::size_t>(i) * P + l] * beta[l];
          candidate.m_p[i] = m_p[i] - s;
        }
        Ec = candidate.CalcError();
        if (Ec < 0) {
          PrintOutOfMemory();
          throw RunFailure{eERR_MEMORY};
        }
        if (Ec < E) {
          --lambda;
          for (int i = 0; i < P; ++i) m_p[i] = candidate.m_p[i];
          break;
        }
        ++lambda;
      }
      // Ends the run on a gain below 1e-4. It also ends it when no try up to 10^99 lowered the
      // error, in which case m_p stays as it was.
      if (E - Ec < 1e-4) {
        E = Ec;
        PrintLine("E[", k + 1, E, lambda);
        break;
      }
      E = Ec;
      PrintLine("E[", k + 1, E, lambda);
      NormalizeParam();
      // Reaching the target does not stop the run at once: armed is tested before it is set, so
      // one more iteration refines the result.
      if (armed) break;
      if (E < target) armed = true;
    }
    std::cout << "\n**** Marquardt Exit.\t\tloop=" << k + 1 << "\tlambda=" << lambda << std::endl;
    result = k + 1;
  } catch (const RunFailure& failure) {
    std::cout << (failure.code == eERR_MEMORY ? "\n\n\tException: out of memory\n\tMarquardt fail"
                                              : "\n\n\tException: inverse matrix\n\tMarquardt fail")
              << std::endl;
    // Steps accepted before the failure remain in m_p; only the return value reports it.
    result = 0;
  } catch (...) {
    std::cout << "\n\n\tException: Undefined" << std::endl;
    result = 0;
  }
  // Reached after success and failure alike, so the caller's stream format is restored either way.
  std::cout.flags(flags);
  std::cout.precision(precision);
  return result;
}

void CMarquardt::PrintParam() const {
  if (m_P < 0) return;
  std::fflush(stdout);
  // The angle names are the code page 932 bytes of theta and phi, as the
  // programs of the family read them.
#define THETA "\x83\xc6"
// The bytes are kept in literals of their own because a hex escape takes in every following hex
// digit: written in one literal, the 1 after the name would become part of the escape.
#define PHI "\x83\xd3"
  std::printf("\nE=%.12f\n", CalcError());
  std::printf(THETA "1=% .4f\t" PHI "1=% .4f\td=% .4f\n", m_p[0], m_p[1], m_p[2]);
  std::printf("r2=[% .4f % .4f % .4f ]\t" THETA "2=% .4f\t" PHI "2=% .4f\n", m_p[3], m_p[4], m_p[5],
              m_p[6], m_p[7]);
#undef THETA
#undef PHI
  // Pictures are printed counting from 1, so index 2 appears as r03 and t03. Its six values lie
  // side by side, rotation first, starting at 6 * i - 4.
  for (int i = 2; i < m_table.m_nPicture; ++i) {
    std::printf("(r%02d,t%02d)=[", i + 1, i + 1);
    for (int k = 0; k < 6; ++k) std::printf(" % .4f", m_p[6 * i - 4 + k]);
    std::printf("]\n");
  }
  std::fflush(stdout);
}

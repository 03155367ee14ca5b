// The bundle fit of the linear panorama: Levenberg-Marquardt over the point
// directions, the camera rotation vectors and the free focal lengths, with
// two residuals (x and y) per observation.  Arrays are 1-based as in the
// classic formulation of the method; every fit owns its own step state.
#include <cmath>
#include <vector>

#include "rastrum/panorama/linear_panorama.h"

namespace {

// A dense 1-based square matrix of doubles.
class Matrix {
 public:
  explicit Matrix(int n) : m_n(n + 1), m_a(static_cast<std::size_t>(n + 1) * (n + 1), 0.0) {}
  double* operator[](int i) { return &m_a[static_cast<std::size_t>(i) * m_n]; }
  const double* operator[](int i) const { return &m_a[static_cast<std::size_t>(i) * m_n]; }
  std::vector<double>& Cells() { return m_a; }

 private:
  std::size_t m_n;
  std::vector<double> m_a;
};

// Derivatives of one observation: at most 3 point and 4 camera parameters
// are not zero.
struct ObservationModel {
  double x = 0, y = 0;
  int index[7] = {};  // parameter indices (1-based)
  double dx[7] = {}, dy[7] = {};
};

class BundleFit {
 public:
  BundleFit(int nPoints, int nCams) : m_nPoints(nPoints), m_nCams(nCams) {}

  int m_nPoints, m_nCams;
  int m_ma = 0, m_mfit = 0;
  std::vector<int> m_x, m_y;         // observations, 1-based
  std::vector<char> m_valid;         // 1-based
  std::vector<double> m_ppx, m_ppy;  // per camera, 1-based
  std::vector<int> m_lista;          // 1-based
  std::vector<int> m_freePos;        // parameter index -> position in lista (0: held)

  // The step state: from the first step to the covariance step.
  struct StepState {
    std::vector<double> atry, beta, da;
    Matrix oneda{0};
    double ochisq = 0;
    bool active = false;
  } m_step;

  // Camera model of observation i (1-based).
  void funcs(const std::vector<double>& a, int i, ObservationModel& m) const {
    const int j = (i - 1) / m_nPoints + 1;
    const int k = (i - 1) % m_nPoints + 1;
    const int pBase = 3 * (k - 1);
    const int cBase = 3 * m_nPoints + 4 * (j - 1);
    const double r[3] = {a[cBase + 1], a[cBase + 2], a[cBase + 3]};
    const double f = a[cBase + 4];
    const double P[3] = {a[pBase + 1], a[pBase + 2], a[pBase + 3]};
    const CRotateMatrix Rm(CRotateVector(C3DVector(r[0], r[1], r[2])));
    double R[3][3];
    for (int d = 0; d < 3; ++d)
      for (int e = 0; e < 3; ++e) R[d][e] = Rm.GetData(d, e);
    const double u = R[0][0] * P[0] + R[0][1] * P[1] + R[0][2] * P[2];
    const double v = R[1][0] * P[0] + R[1][1] * P[1] + R[1][2] * P[2];
    const double w = R[2][0] * P[0] + R[2][1] * P[1] + R[2][2] * P[2];
    m.x = f * u / w + m_ppx[j];
    m.y = f * v / w + m_ppy[j];
    for (int e = 0; e < 3; ++e) {
      m.index[e] = pBase + 1 + e;
      m.dx[e] = f * (R[0][e] / w - u * R[2][e] / (w * w));
      m.dy[e] = f * (R[1][e] / w - v * R[2][e] / (w * w));
    }
    for (int p = 0; p < 3; ++p) {
      m.index[3 + p] = cBase + 1 + p;
      m.dx[3 + p] = m.dy[3 + p] = 0;
    }
    m.index[6] = cBase + 4;
    m.dx[6] = u / w;
    m.dy[6] = v / w;

    const double theta = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    if (!(theta >= 1e-10)) return;
    const double s = std::sin(theta), c = std::cos(theta);
    const double A = s / theta, B = (1 - c) / (theta * theta);
    const double dA = c / theta - s / (theta * theta);                              // dA/dtheta
    const double dB = s / (theta * theta) - 2 * (1 - c) / (theta * theta * theta);  // dB/dtheta
    double K[3][3] = {{0, -r[2], r[1]}, {r[2], 0, -r[0]}, {-r[1], r[0], 0}};
    double K2[3][3];
    for (int d = 0; d < 3; ++d)
      for (int e = 0; e < 3; ++e)
        K2[d][e] = K[d][0] * K[0][e] + K[d][1] * K[1][e] + K[d][2] * K[2][e];
    for (int p = 0; p < 3; ++p) {
      double E[3][3] = {};
      const int q1 = (p + 1) % 3, q2 = (p + 2) % 3;
      E[q2][q1] = 1;  // [e_p]x
      E[q1][q2] = -1;
      double D[3][3];
      for (int d = 0; d < 3; ++d)
        for (int e = 0; e < 3; ++e) {
          double EK = 0, KE = 0;
          for (int t = 0; t < 3; ++t) {
            EK += E[d][t] * K[t][e];
            KE += K[d][t] * E[t][e];
          }
          D[d][e] = (r[p] / theta) * dA * K[d][e] + A * E[d][e] + (r[p] / theta) * dB * K2[d][e] +
                    B * (EK + KE);
        }
      const double d1 = D[0][0] * P[0] + D[0][1] * P[1] + D[0][2] * P[2];
      const double d2 = D[1][0] * P[0] + D[1][1] * P[1] + D[1][2] * P[2];
      const double d3 = D[2][0] * P[0] + D[2][1] * P[1] + D[2][2] * P[2];
      m.dx[3 + p] = f * (d1 / w - u * d3 / (w * w));
      m.dy[3 + p] = f * (d2 / w - v * d3 / (w * w));
    }
  }

  // Normal equations at a: alpha (1 .. mfit, symmetric), beta and chi-square.
  // Every observation touches only its own point and camera, so only those
  // entries are summed (the other terms are exact zeros).
  void mrqcof(const std::vector<double>& a, Matrix& alpha, std::vector<double>& beta,
              double& chisq) const {
    for (int j = 1; j <= m_mfit; ++j) {
      for (int k = 1; k <= j; ++k) alpha[j][k] = 0;
      beta[j] = 0;
    }
    chisq = 0;
    const int n = m_nPoints * m_nCams;
    ObservationModel m;
    for (int i = 1; i <= n; ++i) {
      if (!m_valid[i]) continue;
      funcs(a, i, m);
      const double dx = m_x[i] - m.x;
      const double dy = m_y[i] - m.y;
      int pos[7];
      for (int t = 0; t < 7; ++t) pos[t] = m_freePos[m.index[t]];
      for (int t = 0; t < 7; ++t) {
        const int l = pos[t];
        if (l == 0) continue;
        for (int s = 0; s < 7; ++s) {
          const int mm = pos[s];
          if (mm == 0 || mm > l) continue;
          alpha[l][mm] += m.dx[t] * m.dx[s] + m.dy[t] * m.dy[s];
        }
        beta[l] += dx * m.dx[t] + dy * m.dy[t];
      }
      chisq += (dx * dx + dy * dy) / 2;
    }
    for (int j = 2; j <= m_mfit; ++j)
      for (int k = 1; k < j; ++k) alpha[k][j] = alpha[j][k];
  }

  // Gauss-Jordan elimination with full pivoting of a (n x n) with one
  // right-hand side column b.  A singular system is not reported: its values
  // come out infinite or not a number and the fit then fails on them.
  static void gaussj(Matrix& a, int n, Matrix& b, int mcols) {
    std::vector<int> indxc(n + 1), indxr(n + 1), ipiv(n + 1, 0);
    for (int i = 1; i <= n; ++i) {
      double big = 0;
      int irow = 1, icol = 1;
      for (int j = 1; j <= n; ++j) {
        if (ipiv[j] == 1) continue;
        const double* row = a[j];
        for (int k = 1; k <= n; ++k) {
          if (ipiv[k] == 0 && std::fabs(row[k]) >= big) {
            big = std::fabs(row[k]);
            irow = j;
            icol = k;
          }
        }
      }
      ++ipiv[icol];
      if (irow != icol) {
        for (int l = 1; l <= n; ++l) std::swap(a[irow][l], a[icol][l]);
        for (int l = 1; l <= mcols; ++l) std::swap(b[irow][l], b[icol][l]);
      }
      indxr[i] = irow;
      indxc[i] = icol;
      const double pivinv = 1.0 / a[icol][icol];
      a[icol][icol] = 1.0;
      double* prow = a[icol];
      for (int l = 1; l <= n; ++l) prow[l] *= pivinv;
      for (int l = 1; l <= mcols; ++l) b[icol][l] *= pivinv;
      for (int ll = 1; ll <= n; ++ll) {
        if (ll == icol) continue;
        double* row = a[ll];
        const double dum = row[icol];
        if (dum == 0) continue;  // subtracting nothing
        row[icol] = 0.0;
        for (int l = 1; l <= n; ++l) row[l] -= prow[l] * dum;
        for (int l = 1; l <= mcols; ++l) b[ll][l] -= b[icol][l] * dum;
      }
    }
    for (int l = n; l >= 1; --l) {
      if (indxr[l] != indxc[l])
        for (int k = 1; k <= n; ++k) std::swap(a[k][indxr[l]], a[k][indxc[l]]);
    }
  }

  // One damped step.  Returns false when the step's chi-square is not a
  // number (a singular system or a non-finite start).
  bool mrqmin(std::vector<double>& a, Matrix& covar, Matrix& alpha, double& chisq, double& alamda) {
    if (alamda < 0) {
      m_step.atry.assign(m_ma + 1, 0.0);
      m_step.beta.assign(m_ma + 1, 0.0);
      m_step.da.assign(m_ma + 1, 0.0);
      m_step.oneda = Matrix(m_mfit);
      m_step.active = true;
      alamda = 0.001;
      mrqcof(a, alpha, m_step.beta, chisq);
      m_step.ochisq = chisq;
      if (std::isnan(chisq)) return false;
      m_step.atry = a;
    }
    for (int j = 1; j <= m_mfit; ++j) {
      for (int k = 1; k <= m_mfit; ++k) covar[j][k] = alpha[j][k];
      covar[j][j] = alpha[j][j] * (1.0 + alamda);
      m_step.oneda[j][1] = m_step.beta[j];
    }
    gaussj(covar, m_mfit, m_step.oneda, 1);
    for (int j = 1; j <= m_mfit; ++j) m_step.da[j] = m_step.oneda[j][1];
    if (alamda == 0) {
      // Only the covariance step comes here; the driver puts the
      // covariance into parameter order.
      m_step = StepState();
      return true;
    }
    for (int l = 1; l <= m_mfit; ++l) m_step.atry[m_lista[l]] = a[m_lista[l]] + m_step.da[l];
    mrqcof(m_step.atry, covar, m_step.da, chisq);
    if (std::isnan(chisq)) return false;
    if (chisq < m_step.ochisq) {
      alamda *= 0.1;
      m_step.ochisq = chisq;
      for (int j = 1; j <= m_mfit; ++j) {
        for (int k = 1; k <= m_mfit; ++k) alpha[j][k] = covar[j][k];
        m_step.beta[j] = m_step.da[j];
      }
      for (int l = 1; l <= m_mfit; ++l) a[m_lista[l]] = m_step.atry[m_lista[l]];
    } else {
      alamda *= 10;
      chisq = m_step.ochisq;
    }
    return true;
  }
};

}  // namespace

void CLinearPanorama::covsrt(std::vector<double>& covar, int ma, const std::vector<int>& lista,
                             int mfit) {
  const auto n = static_cast<std::size_t>(ma) + 1;
  if (ma < 1 || mfit < 0 || mfit > ma || covar.size() < n * n ||
      lista.size() < static_cast<std::size_t>(mfit) + 1)
    return;
  for (int l = 1; l <= mfit; ++l)
    if (lista[l] < 1 || lista[l] > ma) return;
  auto at = [&](int i, int j) -> double& {
    return covar[static_cast<std::size_t>(i) * n + static_cast<std::size_t>(j)];
  };
  // The free parameters' block, read from its upper triangle, before the
  // matrix is cleared and written back in parameter order.
  std::vector<double> fitted(static_cast<std::size_t>(mfit) * mfit);
  for (int l = 1; l <= mfit; ++l)
    for (int m = l; m <= mfit; ++m) {
      const double v = at(l, m);
      fitted[static_cast<std::size_t>(l - 1) * mfit + (m - 1)] = v;
      fitted[static_cast<std::size_t>(m - 1) * mfit + (l - 1)] = v;
    }
  for (int i = 1; i <= ma; ++i)
    for (int j = 1; j <= ma; ++j) at(i, j) = 0.0;
  for (int l = 1; l <= mfit; ++l)
    for (int m = 1; m <= mfit; ++m)
      at(lista[l], lista[m]) = fitted[static_cast<std::size_t>(l - 1) * mfit + (m - 1)];
}

bool CLinearPanorama::Marquardt(int nPoints, int nCams, const C1DArray<C2DCoordinate>& observations,
                                const C1DArray<CCameraParam>& cameras, std::vector<double>& points,
                                std::vector<double>& cams) {
  if (nPoints < 1 || nCams < 1) return false;
  const long long ma64 = 3LL * nPoints + 4LL * nCams;
  const long long n64 = static_cast<long long>(nPoints) * nCams;
  // The dense normal matrices grow with the square of the parameter count.
  if (ma64 > kMaxFitParams) return false;
  if (observations.GetSize() < n64 || cameras.GetSize() < nCams || points.size() < 3u * nPoints ||
      cams.size() < 4u * nCams)
    return false;
  const int ma = static_cast<int>(ma64);
  const int n = static_cast<int>(n64);

  BundleFit fit(nPoints, nCams);
  fit.m_ma = ma;
  fit.m_x.assign(n + 1, 0);
  fit.m_y.assign(n + 1, 0);
  fit.m_valid.assign(n + 1, 0);
  for (int i = 0; i < n; ++i) {
    const double x = observations[i].GetData(0), y = observations[i].GetData(1);
    // Observations far beyond any picture are taken as not seen rather than
    // converted out of int's range.
    if (!(std::fabs(x) < 1e9 && std::fabs(y) < 1e9)) continue;
    fit.m_x[i + 1] = static_cast<int>(x);
    fit.m_y[i + 1] = static_cast<int>(y);
    fit.m_valid[i + 1] = fit.m_x[i + 1] >= 0 && fit.m_y[i + 1] >= 0;
  }
  std::vector<double> a(ma + 1, 0.0);
  for (int e = 0; e < 3 * nPoints; ++e) a[e + 1] = points[e];
  for (int e = 0; e < 4 * nCams; ++e) a[3 * nPoints + e + 1] = cams[e];
  fit.m_ppx.assign(nCams + 1, 0.0);
  fit.m_ppy.assign(nCams + 1, 0.0);
  for (int j = 0; j < nCams; ++j) {
    const C2DCoordinate& pp = cameras[j].GetIntrinsicParam().GetPrincipalPoint();
    fit.m_ppx[j + 1] = pp.GetData(0);
    fit.m_ppy[j + 1] = pp.GetData(1);
  }

  // Free parameters: points with Z > 0, then every camera's rotation but
  // camera 0's, then the focal lengths of the cameras that are not fixed.
  fit.m_lista.assign(ma + 1, 0);
  fit.m_freePos.assign(ma + 1, 0);
  int mfit = 0;
  for (int k = 0; k < nPoints; ++k) {
    if (points[3 * k + 2] > 0) {
      for (int e = 1; e <= 3; ++e) fit.m_lista[++mfit] = 3 * k + e;
    } else if (points[3 * k + 2] < 0) {
      // A point behind the cameras takes no part.
      for (int j = 0; j < nCams; ++j) fit.m_valid[nPoints * j + k + 1] = 0;
    }
  }
  for (int j = 0; j < nCams; ++j) {
    const int base = 3 * nPoints + 4 * j;
    if (j > 0)
      for (int e = 1; e <= 3; ++e) fit.m_lista[++mfit] = base + e;
    if (!cameras[j].GetIntrinsicParam().IsFixedIntrinsicParam()) fit.m_lista[++mfit] = base + 4;
  }
  fit.m_mfit = mfit;
  for (int l = 1; l <= mfit; ++l) fit.m_freePos[fit.m_lista[l]] = l;
  // The held parameters complete the list, ascending.
  {
    int pos = mfit;
    for (int p = 1; p <= ma; ++p)
      if (fit.m_freePos[p] == 0) fit.m_lista[++pos] = p;
  }
  if (mfit == 0) return false;

  // The covariance is spread over every parameter at the end.
  Matrix covar(ma), alpha(mfit);
  double chisq = 1e10, alamda = -1;
  int q = 0;
  for (int s = 1; s <= 100; ++s) {
    const double before = chisq;
    if (!fit.mrqmin(a, covar, alpha, chisq, alamda)) return false;
    if (before - chisq >= 0.1)
      q = 0;
    else
      ++q;
    if (q == 5) {
      alamda = 0;
      fit.mrqmin(a, covar, alpha, chisq, alamda);
      covsrt(covar.Cells(), ma, fit.m_lista, mfit);
      s = 100;
    }
    if (chisq > 100.0 * n) break;
  }
  if (std::isnan(chisq) || !(chisq <= 5.0 * n)) return false;
  for (int e = 0; e < 3 * nPoints; ++e) points[e] = a[e + 1];
  for (int e = 0; e < 4 * nCams; ++e) cams[e] = a[3 * nPoints + e + 1];
  return true;
}

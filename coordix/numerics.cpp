// The linear-algebra kernel behind every Coordix matrix class and estimator:
// work-array allocation, one-sided Jacobi SVD, Householder tridiagonalisation
// with implicit-shift QL for symmetric eigenproblems, Crout LU, inverses and
// determinants. The cores work on 0-based row-major buffers; the 1-based
// entry points copy in and out of them.
#include "coordix/numerics.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "coordix/general_matrix.h"

namespace {

// Sweeps of the one-sided Jacobi SVD; it converges quadratically, so a
// well-scaled problem needs well under ten.
constexpr int kSvdMaxSweeps = 60;
// QL iterations spent on one eigenvalue before giving up quietly.
constexpr int kQlMaxIterations = 30;
// Largest order of the two-smallest eigen routine.
constexpr int kTwoSmallestMaxN = 199;

double SignOf(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

// Zeroed work buffer that reports failure instead of throwing; small sizes
// (every 3 x 3 and 9 x 9 problem) stay on the stack, so the many small
// decompositions of the estimators allocate nothing.
class Work {
 public:
  Work() = default;
  Work(const Work&) = delete;
  Work& operator=(const Work&) = delete;
  bool Init(size_t n) {
    if (n <= kInline) {
      p_ = inline_;
    } else {
      try {
        heap_.assign(n, 0.0);
      } catch (const std::bad_alloc&) {
        return false;
      }
      p_ = heap_.data();
    }
    n_ = n;
    std::fill(p_, p_ + n, 0.0);
    return true;
  }
  double* data() { return p_; }
  double* begin() { return p_; }
  double* end() { return p_ + n_; }
  double& operator[](size_t i) { return p_[i]; }

 private:
  static constexpr size_t kInline = 200;
  double inline_[kInline];
  std::vector<double> heap_;
  double* p_ = nullptr;
  size_t n_ = 0;
};

bool Reserve(Work& v, size_t n) { return v.Init(n); }

// Fills the columns of M (rows x cols, row-major) whose known[] is false
// with unit vectors orthogonal to the known columns and to each other.
// The known columns are orthonormal. Householder QR of the known columns
// yields a full orthogonal Q whose trailing columns span the complement.
bool CompleteBasis(double* M, int rows, int cols, Work& known) {
  std::vector<int> have, missing;
  bool anyMissing = false;
  for (int c = 0; c < cols && !anyMissing; ++c) anyMissing = known[c] == 0.0;
  if (!anyMissing) return true;
  for (int c = 0; c < cols; ++c) (known[c] != 0.0 ? have : missing).push_back(c);
  const int k = static_cast<int>(have.size());
  Work K, Vh, beta;
  if (!Reserve(K, static_cast<size_t>(rows) * std::max(k, 1)) ||
      !Reserve(Vh, static_cast<size_t>(rows) * std::max(k, 1)) || !Reserve(beta, k + 1))
    return false;
  for (int r = 0; r < rows; ++r)
    for (int j = 0; j < k; ++j)
      K[static_cast<size_t>(r) * k + j] = M[static_cast<size_t>(r) * cols + have[j]];
  // Householder vectors v_j (stored in Vh column j, zero above row j).
  for (int j = 0; j < k; ++j) {
    double sigma = 0.0;
    for (int r = j; r < rows; ++r)
      sigma += K[static_cast<size_t>(r) * k + j] * K[static_cast<size_t>(r) * k + j];
    sigma = std::sqrt(sigma);
    double x0 = K[static_cast<size_t>(j) * k + j];
    double alpha = x0 >= 0.0 ? -sigma : sigma;
    double vv = 0.0;
    for (int r = j; r < rows; ++r) {
      double v = K[static_cast<size_t>(r) * k + j] - (r == j ? alpha : 0.0);
      Vh[static_cast<size_t>(r) * k + j] = v;
      vv += v * v;
    }
    beta[j] = vv > 0.0 ? 2.0 / vv : 0.0;
    for (int c = j; c < k; ++c) {
      double s = 0.0;
      for (int r = j; r < rows; ++r)
        s += Vh[static_cast<size_t>(r) * k + j] * K[static_cast<size_t>(r) * k + c];
      s *= beta[j];
      for (int r = j; r < rows; ++r)
        K[static_cast<size_t>(r) * k + c] -= s * Vh[static_cast<size_t>(r) * k + j];
    }
  }
  // Q = H_0 ... H_{k-1} = I - Y T Y^T (compact WY form, Y the reflection
  // vectors, T upper triangular), so missing column i, Q e_{k+i}, is
  // e_{k+i} - Y (T Y^T e_{k+i}): one rank-k pass over the rows of M and no
  // full Q.
  if (k + static_cast<int>(missing.size()) > rows) return false;
  const size_t nm = missing.size();
  Work T, z, C;
  if (!Reserve(T, static_cast<size_t>(k) * k + 1) || !Reserve(z, k + 1) ||
      !Reserve(C, nm * std::max(k, 1)))
    return false;
  for (int j = 0; j < k; ++j) {
    // z = Y[:, 0..j-1]^T v_j, then T[0..j-1][j] = -beta_j T z.
    for (int i = 0; i < j; ++i) {
      double sum = 0.0;
      for (int r = j; r < rows; ++r)
        sum += Vh[static_cast<size_t>(r) * k + i] * Vh[static_cast<size_t>(r) * k + j];
      z[i] = sum;
    }
    for (int i = 0; i < j; ++i) {
      double sum = 0.0;
      for (int l = i; l < j; ++l) sum += T[static_cast<size_t>(i) * k + l] * z[l];
      T[static_cast<size_t>(i) * k + j] = -beta[j] * sum;
    }
    T[static_cast<size_t>(j) * k + j] = beta[j];
  }
  for (size_t i = 0; i < nm; ++i) {
    const double* y = &Vh[(static_cast<size_t>(k) + i) * k];  // row k + i of Y
    for (int a = 0; a < k; ++a) {
      double sum = 0.0;
      for (int l = a; l < k; ++l) sum += T[static_cast<size_t>(a) * k + l] * y[l];
      C[i * k + a] = sum;
    }
  }
  for (int r = 0; r < rows; ++r) {
    const double* y = &Vh[static_cast<size_t>(r) * k];
    double* mr = M + static_cast<size_t>(r) * cols;
    for (size_t i = 0; i < nm; ++i) {
      const double* c = &C[i * k];
      double sum = 0.0;
      for (int a = 0; a < k; ++a) sum += y[a] * c[a];
      mr[missing[i]] = (r == k + static_cast<int>(i) ? 1.0 : 0.0) - sum;
    }
  }
  return true;
}

// One-sided Jacobi on the columns of G (column-major: n columns of length
// m); V (column-major n x n) accumulates the rotations.
void JacobiSweeps(double* G, int m, int n, double* V) {
  for (int sweep = 0; sweep < kSvdMaxSweeps; ++sweep) {
    bool rotated = false;
    for (int p = 0; p < n - 1; ++p) {
      double* gp = G + static_cast<size_t>(p) * m;
      for (int q = p + 1; q < n; ++q) {
        double* gq = G + static_cast<size_t>(q) * m;
        double alpha = 0.0, beta = 0.0, gamma = 0.0;
        for (int i = 0; i < m; ++i) {
          alpha += gp[i] * gp[i];
          beta += gq[i] * gq[i];
          gamma += gp[i] * gq[i];
        }
        if (gamma == 0.0 || std::fabs(gamma) <= DBL_EPSILON * std::sqrt(alpha * beta)) continue;
        rotated = true;
        double zeta = (beta - alpha) / (2.0 * gamma);
        double t = std::fabs(zeta) > 1e150
                       ? 0.5 / zeta
                       : SignOf(1.0, zeta) / (std::fabs(zeta) + std::sqrt(1.0 + zeta * zeta));
        double c = 1.0 / std::sqrt(1.0 + t * t);
        double s = c * t;
        for (int i = 0; i < m; ++i) {
          double a = gp[i], b = gq[i];
          gp[i] = c * a - s * b;
          gq[i] = s * a + c * b;
        }
        double* vp = V + static_cast<size_t>(p) * n;
        double* vq = V + static_cast<size_t>(q) * n;
        for (int i = 0; i < n; ++i) {
          double a = vp[i], b = vq[i];
          vp[i] = c * a - s * b;
          vq[i] = s * a + c * b;
        }
      }
    }
    if (!rotated) break;
  }
}

// Descending-|w| index order; equal values keep their order.
void SortDescending(const double* w, int n, int* perm) {
  for (int i = 0; i < n; ++i) perm[i] = i;
  std::stable_sort(perm, perm + n, [w](int a, int b) { return std::fabs(w[a]) > std::fabs(w[b]); });
}

// Ascending-|value| order, same exchange rule.
void SortAscendingAbs(const double* v, int n, int* perm) {
  for (int i = 0; i < n; ++i) perm[i] = i;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (std::fabs(v[perm[j]]) < std::fabs(v[perm[i]])) std::swap(perm[i], perm[j]);
}

// Each singular pair gets the sign that makes the largest component of its
// left vector positive, so results do not depend on the rotation order.
void FixSigns(double* U, int m, int n, double* V, int vn) {
  for (int k = 0; k < n; ++k) {
    double big = 0.0;
    int at = -1;
    for (int i = 0; i < m; ++i)
      if (std::fabs(U[static_cast<size_t>(i) * n + k]) > big) {
        big = std::fabs(U[static_cast<size_t>(i) * n + k]);
        at = i;
      }
    if (at >= 0 && U[static_cast<size_t>(at) * n + k] < 0.0) {
      for (int i = 0; i < m; ++i)
        U[static_cast<size_t>(i) * n + k] = -U[static_cast<size_t>(i) * n + k];
      for (int i = 0; i < vn; ++i)
        V[static_cast<size_t>(i) * vn + k] = -V[static_cast<size_t>(i) * vn + k];
    }
  }
}

// Applies I - beta v v^T (v = column j of Y, rows j..m-1) from the left
// to columns c0..n-1 of A (m x n row-major), pass by pass along rows.
void ApplyReflector(double* A, int m, int n, const double* Y, int j, double beta, double* s,
                    int c0) {
  if (beta == 0.0) return;
  std::fill(s, s + n, 0.0);
  for (int r = j; r < m; ++r) {
    const double v = Y[static_cast<size_t>(r) * n + j];
    const double* ar = A + static_cast<size_t>(r) * n;
    for (int c = c0; c < n; ++c) s[c] += v * ar[c];
  }
  for (int r = j; r < m; ++r) {
    const double f = beta * Y[static_cast<size_t>(r) * n + j];
    double* ar = A + static_cast<size_t>(r) * n;
    for (int c = c0; c < n; ++c) ar[c] -= f * s[c];
  }
}

}  // namespace

// SVD core: A (m x n row-major) becomes U (m x n), w (n), V (n x n
// row-major), A = U diag(w) V^T. Columns of U (and V) whose singular value
// vanishes are completed to an orthonormal set.
bool CoordixSvdCore(double* A, int m, int n, double* w, double* V, bool sort) {
  if (m <= 0 || n <= 0) return false;
  Work G, Vc;
  Work knownU, knownV;  // 1.0 marks a column the decomposition delivered
  if (!knownU.Init(n) || !knownV.Init(n)) return false;
  for (int j = 0; j < n; ++j) knownV[j] = 1.0;
  if (m >= 2 * n && n > 1) {
    // Tall matrix: A = Q R first, then the small R is decomposed, and
    // U = Q [U_R; 0]. The Jacobi sweeps then run over n-long columns only.
    Work Y, beta, s, R;
    if (!Reserve(Y, static_cast<size_t>(m) * n) || !Reserve(beta, n) || !Reserve(s, n) ||
        !Reserve(R, static_cast<size_t>(n) * n))
      return false;
    for (int j = 0; j < n; ++j) {
      double sigma = 0.0;
      for (int r = j; r < m; ++r)
        sigma += A[static_cast<size_t>(r) * n + j] * A[static_cast<size_t>(r) * n + j];
      sigma = std::sqrt(sigma);
      const double alpha = A[static_cast<size_t>(j) * n + j] >= 0.0 ? -sigma : sigma;
      double vv = 0.0;
      for (int r = j; r < m; ++r) {
        double v = A[static_cast<size_t>(r) * n + j] - (r == j ? alpha : 0.0);
        Y[static_cast<size_t>(r) * n + j] = v;
        vv += v * v;
      }
      beta[j] = vv > 0.0 ? 2.0 / vv : 0.0;
      ApplyReflector(A, m, n, Y.data(), j, beta[j], s.data(), j);
    }
    for (int i = 0; i < n; ++i)
      for (int j = i; j < n; ++j)
        R[static_cast<size_t>(i) * n + j] = A[static_cast<size_t>(i) * n + j];
    if (!CoordixSvdCore(R.data(), n, n, w, V, false)) return false;
    // U = H_0 ... H_{n-1} [U_R; 0], the reflections applied last first.
    for (int r = 0; r < m; ++r)
      for (int c = 0; c < n; ++c)
        A[static_cast<size_t>(r) * n + c] = r < n ? R[static_cast<size_t>(r) * n + c] : 0.0;
    for (int j = n - 1; j >= 0; --j) ApplyReflector(A, m, n, Y.data(), j, beta[j], s.data(), 0);
  } else if (m >= n) {
    if (!Reserve(G, static_cast<size_t>(m) * n) || !Reserve(Vc, static_cast<size_t>(n) * n))
      return false;
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < n; ++j)
        G[static_cast<size_t>(j) * m + i] = A[static_cast<size_t>(i) * n + j];
    for (int j = 0; j < n; ++j) Vc[static_cast<size_t>(j) * n + j] = 1.0;
    JacobiSweeps(G.data(), m, n, Vc.data());
    double wmax = 0.0;
    for (int j = 0; j < n; ++j) {
      double s = 0.0;
      for (int i = 0; i < m; ++i)
        s += G[static_cast<size_t>(j) * m + i] * G[static_cast<size_t>(j) * m + i];
      w[j] = std::sqrt(s);
      wmax = std::max(wmax, w[j]);
    }
    const double tiny = wmax * DBL_EPSILON * std::max(m, n);
    for (int j = 0; j < n; ++j) {
      knownU[j] = (w[j] > tiny && w[j] > 0.0) ? 1.0 : 0.0;
      for (int i = 0; i < m; ++i)
        A[static_cast<size_t>(i) * n + j] =
            knownU[j] != 0.0 ? G[static_cast<size_t>(j) * m + i] / w[j] : 0.0;
      for (int i = 0; i < n; ++i)
        V[static_cast<size_t>(i) * n + j] = Vc[static_cast<size_t>(j) * n + i];
    }
    if (!CompleteBasis(A, m, n, knownU)) return false;
  } else {
    // Wide matrix: decompose the transpose (m columns) and swap the roles
    // of the factors; V's columns beyond m complete the basis of R^n.
    if (!Reserve(G, static_cast<size_t>(n) * m) || !Reserve(Vc, static_cast<size_t>(m) * m))
      return false;
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < n; ++j)
        G[static_cast<size_t>(i) * n + j] = A[static_cast<size_t>(i) * n + j];
    for (int j = 0; j < m; ++j) Vc[static_cast<size_t>(j) * m + j] = 1.0;
    JacobiSweeps(G.data(), n, m, Vc.data());
    double wmax = 0.0;
    for (int j = 0; j < m; ++j) {
      double s = 0.0;
      for (int i = 0; i < n; ++i)
        s += G[static_cast<size_t>(j) * n + i] * G[static_cast<size_t>(j) * n + i];
      w[j] = std::sqrt(s);
      wmax = std::max(wmax, w[j]);
    }
    for (int j = m; j < n; ++j) w[j] = 0.0;
    const double tiny = wmax * DBL_EPSILON * std::max(m, n);
    for (int j = 0; j < n; ++j) knownV[j] = (j < m && w[j] > tiny && w[j] > 0.0) ? 1.0 : 0.0;
    // Only the first m columns come from the decomposition; the rest are
    // written once, by the basis completion.
    for (int j = 0; j < m; ++j)
      if (knownV[j] != 0.0)
        for (int i = 0; i < n; ++i)
          V[static_cast<size_t>(i) * n + j] = G[static_cast<size_t>(j) * n + i] / w[j];
    if (!CompleteBasis(V, n, n, knownV)) return false;
    // U (m x n storage): the Jacobi rotations of the transpose, then zeros.
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < n; ++j)
        A[static_cast<size_t>(i) * n + j] = j < m ? Vc[static_cast<size_t>(j) * m + i] : 0.0;
  }
  FixSigns(A, m, n, V, n);
  if (sort) {
    std::vector<int> perm(n);
    SortDescending(w, n, perm.data());
    // Only the columns that move are copied: for a wide matrix most of V
    // stays where it is.
    std::vector<int> moved;
    for (int k = 0; k < n; ++k)
      if (perm[k] != k) moved.push_back(k);
    if (moved.empty()) return true;
    std::vector<double> wc(w, w + n), row(n);
    for (int k : moved) w[k] = wc[perm[k]];
    auto permuteRows = [&](double* M, int rows) {
      for (int i = 0; i < rows; ++i) {
        double* r = M + static_cast<size_t>(i) * n;
        for (int k : moved) row[k] = r[perm[k]];
        for (int k : moved) r[k] = row[k];
      }
    };
    permuteRows(A, m);
    permuteRows(V, n);
  }
  return true;
}

namespace {

// Householder reduction of the symmetric A (n x n row-major) to tridiagonal
// form. A becomes Q with Q^T A Q = T; d = diag(T), e[i] = T[i][i-1], e[0] = 0.
void TridiagCore(double* A, int n, double* d, double* e, double* Q, double* v, double* p) {
  for (int i = 0; i < n * n; ++i) Q[i] = 0.0;
  for (int i = 0; i < n; ++i) Q[i * n + i] = 1.0;
  for (int k = 0; k + 2 < n; ++k) {
    const int len = n - k - 1;
    double sigma = 0.0;
    for (int i = 0; i < len; ++i) {
      v[i] = A[(k + 1 + i) * n + k];
      sigma += v[i] * v[i];
    }
    if (sigma == 0.0) continue;
    sigma = std::sqrt(sigma);
    double alpha = v[0] >= 0.0 ? -sigma : sigma;
    v[0] -= alpha;
    double vv = 0.0;
    for (int i = 0; i < len; ++i) vv += v[i] * v[i];
    if (vv == 0.0) continue;
    double beta = 2.0 / vv;
    // p = beta * B v over the trailing block B, then q = p - (beta/2)(v.p) v.
    double vp = 0.0;
    for (int i = 0; i < len; ++i) {
      double s = 0.0;
      const double* row = A + (k + 1 + i) * n + k + 1;
      for (int j = 0; j < len; ++j) s += row[j] * v[j];
      p[i] = beta * s;
      vp += v[i] * p[i];
    }
    double K = 0.5 * beta * vp;
    for (int i = 0; i < len; ++i) p[i] -= K * v[i];
    for (int i = 0; i < len; ++i) {
      double* row = A + (k + 1 + i) * n + k + 1;
      for (int j = 0; j < len; ++j) row[j] -= v[i] * p[j] + p[i] * v[j];
    }
    A[(k + 1) * n + k] = A[k * n + k + 1] = alpha;
    for (int i = 1; i < len; ++i) A[(k + 1 + i) * n + k] = A[k * n + k + 1 + i] = 0.0;
    // Q = Q (I - beta v v^T) on columns k+1..n-1.
    for (int r = 0; r < n; ++r) {
      double* qr = Q + r * n + k + 1;
      double s = 0.0;
      for (int j = 0; j < len; ++j) s += qr[j] * v[j];
      s *= beta;
      for (int j = 0; j < len; ++j) qr[j] -= s * v[j];
    }
  }
  for (int i = 0; i < n; ++i) {
    d[i] = A[i * n + i];
    e[i] = i > 0 ? A[i * n + i - 1] : 0.0;
  }
  std::memcpy(A, Q, sizeof(double) * n * n);
}

// sqrt(a^2 + b^2): the plain form where squaring cannot overflow or
// underflow, the scaled NrPythag elsewhere.
inline double FastPythag(double a, double b) {
  const double m = std::fmax(std::fabs(a), std::fabs(b));
  if (m > 1e-150 && m < 1e150) return std::sqrt(a * a + b * b);
  return NrPythag(a, b);
}

// Implicit-shift QL on the tridiagonal (d, e with e[i] = T[i][i-1]); the
// rotations are applied to the columns of Z (n x n row-major).
void QlCore(double* d, double* e, int n, double* Z) {
  for (int i = 1; i < n; ++i) e[i - 1] = e[i];
  if (n > 0) e[n - 1] = 0.0;
  for (int l = 0; l < n; ++l) {
    int iter = 0;
    int m;
    do {
      for (m = l; m < n - 1; ++m) {
        double dd = std::fabs(d[m]) + std::fabs(d[m + 1]);
        if (std::fabs(e[m]) + dd == dd) break;
      }
      if (m == l) break;
      if (iter++ == kQlMaxIterations) return;
      double g = (d[l + 1] - d[l]) / (2.0 * e[l]);
      double r = FastPythag(g, 1.0);
      g = d[m] - d[l] + e[l] / (g + SignOf(r, g));
      double s = 1.0, c = 1.0, p = 0.0;
      int i;
      bool underflow = false;
      for (i = m - 1; i >= l; --i) {
        double f = s * e[i];
        double b = c * e[i];
        r = FastPythag(f, g);
        e[i + 1] = r;
        if (r == 0.0) {
          d[i + 1] -= p;
          e[m] = 0.0;
          underflow = true;
          break;
        }
        s = f / r;
        c = g / r;
        g = d[i + 1] - p;
        r = (d[i] - g) * s + 2.0 * c * b;
        p = s * r;
        d[i + 1] = g + p;
        g = c * r - b;
        for (int k = 0; k < n; ++k) {
          double* zk = Z + k * n;
          double zf = zk[i + 1];
          zk[i + 1] = s * zk[i] + c * zf;
          zk[i] = c * zk[i] - s * zf;
        }
      }
      if (underflow) continue;
      d[l] -= p;
      e[l] = g;
      e[m] = 0.0;
    } while (m != l);
  }
}

// Eigen decomposition of the symmetric row-major A into unsorted values d
// and vectors (columns of Z); A is overwritten. Work: 3n + n*n doubles.
bool SymEigenCore(double* A, int n, double* d, double* Z) {
  Work work;
  if (!Reserve(work, static_cast<size_t>(3) * n)) return false;
  double* e = work.data();
  double* v = e + n;
  double* p = v + n;
  TridiagCore(A, n, d, e, Z, v, p);
  // TridiagCore left Q in A and used Z as scratch; QL rotates Q's columns.
  std::memcpy(Z, A, sizeof(double) * n * n);
  QlCore(d, e, n, Z);
  return true;
}

}  // namespace

// ---- allocation ----

void NrErrorHook(const char* message) { (void)message; }

namespace {
// Byte count of count elements of size bytes, or 0 when it cannot be
// represented (no allocator can serve it).
size_t BlockBytes(size_t count, size_t size) {
  if (count == 0 || count > static_cast<size_t>(PTRDIFF_MAX) / size) return 0;
  return count * size;
}
}  // namespace

double* NrDoubleVectorAlloc(int nl, int nh) {
  if (nh < nl) return nullptr;
  size_t bytes =
      BlockBytes(static_cast<size_t>(static_cast<long long>(nh) - nl) + 2, sizeof(double));
  double* v = bytes != 0 ? static_cast<double*>(std::malloc(bytes)) : nullptr;
  if (v == nullptr) {
    NrErrorHook("allocation failure in dvector()");
    return nullptr;
  }
  return v - nl + 1;
}

int* NrIntVectorAlloc(int nl, int nh) {
  if (nh < nl) return nullptr;
  size_t bytes = BlockBytes(static_cast<size_t>(static_cast<long long>(nh) - nl) + 2, sizeof(int));
  int* v = bytes != 0 ? static_cast<int*>(std::malloc(bytes)) : nullptr;
  if (v == nullptr) {
    NrErrorHook("allocation failure in ivector()");
    return nullptr;
  }
  return v - nl + 1;
}

double** NrDoubleMatrixAlloc(int nrl, int nrh, int ncl, int nch) {
  if (nrh < nrl || nch < ncl) return nullptr;
  size_t nrow = static_cast<size_t>(static_cast<long long>(nrh) - nrl) + 1;
  size_t ncol = static_cast<size_t>(static_cast<long long>(nch) - ncl) + 1;
  size_t rowBytes = BlockBytes(nrow + 1, sizeof(double*));
  size_t dataBytes =
      ncol != 0 && nrow <= SIZE_MAX / ncol - 1 ? BlockBytes(nrow * ncol + 1, sizeof(double)) : 0;
  double** m = rowBytes != 0 ? static_cast<double**>(std::malloc(rowBytes)) : nullptr;
  if (m == nullptr) {
    NrErrorHook("allocation failure 1 in dmatrix()");
    return nullptr;
  }
  m += 1;
  m -= nrl;
  double* block = dataBytes != 0 ? static_cast<double*>(std::malloc(dataBytes)) : nullptr;
  if (block == nullptr) {
    NrErrorHook("allocation failure 2 in dmatrix()");
    std::free(m + nrl - 1);
    return nullptr;
  }
  m[nrl] = block + 1 - ncl;
  for (int i = nrl + 1; i <= nrh; ++i) m[i] = m[i - 1] + ncol;
  return m;
}

void NrDoubleVectorFree(double* v, int nl, int nh) {
  (void)nh;
  if (v != nullptr) std::free(v + nl - 1);
}

void NrIntVectorFree(int* v, int nl) {
  if (v != nullptr) std::free(v + nl - 1);
}

void NrDoubleMatrixFree(double** m, int nrl, int nrh, int ncl, int nch) {
  (void)nrh;
  (void)nch;
  if (m == nullptr) return;
  std::free(m[nrl] + ncl - 1);
  std::free(m + nrl - 1);
}

double** RowArrayAlloc(int count, int cols) {
  if (count <= 0 || cols <= 0) return nullptr;
  double** rows = static_cast<double**>(std::calloc(static_cast<size_t>(count), sizeof(double*)));
  if (rows == nullptr) return nullptr;
  for (int i = 0; i < count; ++i) {
    rows[i] = static_cast<double*>(std::calloc(static_cast<size_t>(cols), sizeof(double)));
    if (rows[i] == nullptr) {
      RowArrayFree(count, rows);
      return nullptr;
    }
  }
  return rows;
}

void RowArrayFree(int count, double** rows) {
  if (rows == nullptr) return;
  for (int i = 0; i < count; ++i) std::free(rows[i]);
  std::free(rows);
}

// ---- plain-array routines ----

void NrMatrixTranspose(double* dst, const double* src, int rows, int cols) {
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) dst[i * cols + j] = src[j * rows + i];
}

void NrMatrixMultiply(double* out, const double* a, const double* b, int l, int m, int n) {
  for (int i = 0; i < l; ++i)
    for (int j = 0; j < n; ++j) {
      long double s = 0.0L;
      for (int k = 0; k < m; ++k) s += static_cast<long double>(a[i * m + k]) * b[k * n + j];
      out[i * n + j] = static_cast<double>(s);
    }
}

double NrPythag(double a, double b) {
  double aa = std::fabs(a), ab = std::fabs(b);
  if (aa > ab) return aa * std::sqrt(1.0 + (ab / aa) * (ab / aa));
  if (ab == 0.0) return 0.0;
  return ab * std::sqrt(1.0 + (aa / ab) * (aa / ab));
}

// ---- 1-based decompositions ----

void NrTridiagonalize(double** a, int n, double* d, double* e) {
  if (n <= 0) return;
  Work A, Q, v, p;
  if (!Reserve(A, static_cast<size_t>(n) * n) || !Reserve(Q, static_cast<size_t>(n) * n) ||
      !Reserve(v, n) || !Reserve(p, n))
    return;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) A[i * n + j] = a[i + 1][j + 1];
  TridiagCore(A.data(), n, d + 1, e + 1, Q.data(), v.data(), p.data());
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a[i + 1][j + 1] = A[i * n + j];
}

void NrTridiagonalQl(double* d, double* e, int n, double** z) {
  if (n <= 0) return;
  Work Z;
  if (!Reserve(Z, static_cast<size_t>(n) * n)) return;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) Z[i * n + j] = z[i + 1][j + 1];
  QlCore(d + 1, e + 1, n, Z.data());
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) z[i + 1][j + 1] = Z[i * n + j];
}

bool NrSvdDecompose(double** a, int m, int n, double* w, double** v, bool sort) {
  if (m <= 0 || n <= 0) return false;
  Work A, V, W;
  if (!Reserve(A, static_cast<size_t>(m) * n) || !Reserve(V, static_cast<size_t>(n) * n) ||
      !Reserve(W, n))
    return false;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) A[static_cast<size_t>(i) * n + j] = a[i + 1][j + 1];
  if (!CoordixSvdCore(A.data(), m, n, W.data(), V.data(), sort)) return false;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) a[i + 1][j + 1] = A[static_cast<size_t>(i) * n + j];
  for (int j = 0; j < n; ++j) w[j + 1] = W[j];
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) v[i + 1][j + 1] = V[static_cast<size_t>(i) * n + j];
  return true;
}

bool NrSvdDecomposeSorted(double** a, int m, int n, double* w, double** v) {
  return NrSvdDecompose(a, m, n, w, v, true);
}

bool NrLuDecompose(double** a, int n, int* indx, double* d) {
  Work vv;
  if (n <= 0 || !Reserve(vv, static_cast<size_t>(n) + 1)) return false;
  for (int i = 1; i <= n; ++i) {
    double big = 0.0;
    for (int j = 1; j <= n; ++j) big = std::max(big, std::fabs(a[i][j]));
    if (big == 0.0) return false;
    vv[i] = 1.0 / big;
  }
  *d = 1.0;
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i < j; ++i) {
      double sum = a[i][j];
      for (int k = 1; k < i; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
    }
    double big = 0.0;
    int imax = j;
    for (int i = j; i <= n; ++i) {
      double sum = a[i][j];
      for (int k = 1; k < j; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
      double merit = vv[i] * std::fabs(sum);
      if (merit >= big) {
        big = merit;
        imax = i;
      }
    }
    if (imax != j) {
      for (int k = 1; k <= n; ++k) std::swap(a[imax][k], a[j][k]);
      *d = -*d;
      vv[imax] = vv[j];
    }
    indx[j] = imax;
    if (a[j][j] == 0.0) a[j][j] = 1.0e-20;
    if (j != n) {
      double inv = 1.0 / a[j][j];
      for (int i = j + 1; i <= n; ++i) a[i][j] *= inv;
    }
  }
  return true;
}

void NrLuBackSubstitute(double** a, int n, const int* indx, double* b) {
  int first = 0;
  for (int i = 1; i <= n; ++i) {
    int ip = indx[i];
    double sum = b[ip];
    b[ip] = b[i];
    if (first != 0) {
      for (int j = first; j < i; ++j) sum -= a[i][j] * b[j];
    } else if (sum != 0.0) {
      first = i;
    }
    b[i] = sum;
  }
  for (int i = n; i >= 1; --i) {
    double sum = b[i];
    for (int j = i + 1; j <= n; ++j) sum -= a[i][j] * b[j];
    b[i] = sum / a[i][i];
  }
}

// ---- symmetric eigenproblems, 0-based ----

bool NrSymmetricEigen(const double* a, int n, double* values, double* vectors) {
  if (n <= 0) return false;
  Work A, Z, d;
  if (!Reserve(A, static_cast<size_t>(n) * n) || !Reserve(Z, static_cast<size_t>(n) * n) ||
      !Reserve(d, n))
    return false;
  std::copy(a, a + static_cast<size_t>(n) * n, A.begin());
  if (!SymEigenCore(A.data(), n, d.data(), Z.data())) return false;
  std::vector<int> perm(n);
  SortAscendingAbs(d.data(), n, perm.data());
  for (int k = 0; k < n; ++k) {
    values[k] = d[perm[k]];
    for (int i = 0; i < n; ++i) vectors[i * n + k] = Z[i * n + perm[k]];
  }
  return true;
}

bool NrSymmetricEigenTwoSmallest(const double* a, int n, double* first, double* second,
                                 double* values, bool wantValues) {
  // The work arrays live on the heap; the order stays bounded so that a
  // caller's n cannot ask for unbounded work.
  if (n < 2 || n > kTwoSmallestMaxN) return false;
  Work A, Z, d;
  if (!Reserve(A, static_cast<size_t>(n) * n) || !Reserve(Z, static_cast<size_t>(n) * n) ||
      !Reserve(d, n))
    return false;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) A[i * n + j] = a[j * n + i];
  if (!SymEigenCore(A.data(), n, d.data(), Z.data())) return false;
  std::vector<int> perm(n);
  SortAscendingAbs(d.data(), n, perm.data());
  for (int i = 0; i < n; ++i) {
    first[i] = Z[i * n + perm[0]];
    second[i] = Z[i * n + perm[1]];
  }
  if (wantValues)
    for (int k = 0; k < n; ++k) values[k] = d[perm[k]];
  return true;
}

// ---- matrix-level routines ----

bool MatrixSvdSorted(CMNMatrix& a, CNDVector& w, CMNMatrix& v, bool sort) {
  const int m = static_cast<int>(a.Rows()), n = static_cast<int>(a.Cols());
  if (m <= 0 || n <= 0) return false;
  if (w.Dimension() != static_cast<unsigned>(n) || v.Rows() != static_cast<unsigned>(n) ||
      v.Cols() != static_cast<unsigned>(n))
    return false;
  // The core works in the matrices' own row-major buffers: for a wide
  // matrix V is large, and a second copy of it would cost as much again.
  return CoordixSvdCore(&a(0, 0), m, n, w.GetElementsPtr(), &v(0, 0), sort);
}

bool NrMatrixInverse(const CMNMatrix& a, CMNMatrix& inv) {
  const int n = static_cast<int>(a.Rows());
  if (n <= 0 || a.Cols() != a.Rows()) return false;
  double** lu = NrDoubleMatrixAlloc(1, n, 1, n);
  int* indx = NrIntVectorAlloc(1, n);
  double* col = NrDoubleVectorAlloc(1, n);
  Work out;
  bool ok = lu != nullptr && indx != nullptr && col != nullptr &&
            Reserve(out, static_cast<size_t>(n) * n);
  if (ok) {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) lu[i + 1][j + 1] = a(i, j);
    double d;
    ok = NrLuDecompose(lu, n, indx, &d);
    // A pivot that vanished exactly means the matrix is singular: its
    // "inverse" would be made of 1e20-sized garbage.
    for (int i = 1; ok && i <= n; ++i)
      if (lu[i][i] == 1.0e-20) ok = false;
    for (int j = 0; ok && j < n; ++j) {
      for (int i = 1; i <= n; ++i) col[i] = 0.0;
      col[j + 1] = 1.0;
      NrLuBackSubstitute(lu, n, indx, col);
      for (int i = 0; i < n; ++i) {
        if (!std::isfinite(col[i + 1])) ok = false;
        out[static_cast<size_t>(i) * n + j] = col[i + 1];
      }
    }
  }
  if (ok) {
    if (inv.Rows() != static_cast<unsigned>(n) || inv.Cols() != static_cast<unsigned>(n))
      ok = inv.Resize(n, n, true);
    if (ok) inv.SetMatrix(out.data());
  }
  NrDoubleMatrixFree(lu, 1, n, 1, n);
  NrIntVectorFree(indx, 1);
  NrDoubleVectorFree(col, 1, n);
  return ok;
}

namespace {
double CofactorExpand(double** rows, int n) {
  if (n == 1) return rows[0][0];
  if (n == 2) return rows[0][0] * rows[1][1] - rows[0][1] * rows[1][0];
  double minor[3][3];
  double* mrows[3] = {minor[0], minor[1], minor[2]};
  double det = 0.0;
  for (int i = 0; i < n; ++i) {
    for (int r = 1; r < n; ++r)
      for (int c = 0, mc = 0; c < n; ++c)
        if (c != i) minor[r - 1][mc++] = rows[r][c];
    double sign = (i % 2 == 0) ? 1.0 : -1.0;
    det += sign * rows[0][i] * CofactorExpand(mrows, n - 1);
  }
  return det;
}
}  // namespace

double CofactorDeterminant(double** rows, int n) {
  if (n <= 0) return 0.0;
  if (n <= 4) return CofactorExpand(rows, n);
  Work A;
  if (!Reserve(A, static_cast<size_t>(n) * n)) return 1.0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) A[static_cast<size_t>(i) * n + j] = rows[i][j];
  double det = 1.0;
  for (int k = 0; k < n; ++k) {
    int piv = k;
    for (int i = k + 1; i < n; ++i)
      if (std::fabs(A[static_cast<size_t>(i) * n + k]) >
          std::fabs(A[static_cast<size_t>(piv) * n + k]))
        piv = i;
    double p = A[static_cast<size_t>(piv) * n + k];
    if (p == 0.0) return 0.0;
    if (piv != k) {
      for (int j = 0; j < n; ++j)
        std::swap(A[static_cast<size_t>(piv) * n + j], A[static_cast<size_t>(k) * n + j]);
      det = -det;
    }
    det *= p;
    for (int i = k + 1; i < n; ++i) {
      double f = A[static_cast<size_t>(i) * n + k] / p;
      if (f == 0.0) continue;
      for (int j = k + 1; j < n; ++j)
        A[static_cast<size_t>(i) * n + j] -= f * A[static_cast<size_t>(k) * n + j];
    }
  }
  return det;
}

CNDVector RotationMatrixToVector(CMNMatrix r) {
  CNDVector out(3u, 0.0);
  if (r.Rows() < 3 || r.Cols() < 3) return out;
  double plain[9], v[3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) plain[i * 3 + j] = r(i, j);
  RotationMatrixToVector(plain, v);
  for (int i = 0; i < 3; ++i) out[i] = v[i];
  return out;
}

void RotationMatrixToVector(const double* r, double* out) {
  double v[3] = {r[7] - r[5], r[2] - r[6], r[3] - r[1]};
  double y = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (int i = 0; i < 3; ++i) out[i] = 0.0;
  if (y >= 1e-6) {
    double theta = std::atan2(y, r[0] + r[4] + r[8] - 1.0);
    for (int i = 0; i < 3; ++i) out[i] = theta * v[i] / y;
  }
}

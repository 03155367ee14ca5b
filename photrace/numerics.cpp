/*
 * Does the dense linear algebra behind the camera fit, from matrix inverse to rotation matrix. The
 * two routines that take plain 0-based matrices copy them into 1-based work arrays first; the
 * inverse then goes through the zero-row check and LU steps, the eigenvector through
 * tridiagonalisation and the QL loop. The singular-value, Gauss-Jordan and covariance routines
 * overwrite the caller's 1-based arrays, and the first two may leave them half changed on failure.
 * Calls with a leading :: go to Coordix, and no state outlives a call.
 */
#include "photrace/numerics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "coordix/numerics.h"

namespace photrace {

namespace {

// Zero counts as positive, so adding Sign(r, g) to g never cancels.
double Sign(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

bool AllFinite(double** a, int m, int n) {
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j)
      if (!std::isfinite(a[i][j])) return false;
  return true;
}

// A 1-based square work matrix released on every exit.
struct WorkMatrix {
  explicit WorkMatrix(int n) : n(n), m(::NrDoubleMatrixAlloc(1, n, 1, n)) {}
  ~WorkMatrix() { ::NrDoubleMatrixFree(m, 1, n, 1, n); }
  WorkMatrix(const WorkMatrix&) = delete;
  WorkMatrix& operator=(const WorkMatrix&) = delete;
  int n;
  double** m;
};

}  // namespace

bool NrErrorExit(const char* message) {
  std::fprintf(stderr, "Numerical Recipes run-time error...\n");
  std::fprintf(stderr, "%s\n", message);
  std::fprintf(stderr, "...now exiting to system...\n");
  return false;
}

bool NrLuDecompose(double** a, int n, int* indx, double* d) {
  // The decomposition itself is Coordix's; what the camera fit adds is the
  // message for each row of zeros, which is what tells a user why a sheet
  // could not be fitted.
  bool regular = true;
  // Goes on after the first hit so that each zero row gets its message; a is then left as it was.
  for (int i = 1; i <= n; ++i) {
    double big = 0.0;
    for (int j = 1; j <= n; ++j) big = std::max(big, std::fabs(a[i][j]));
    if (big == 0.0) {
      std::fputs("Singular matrix in routine ludcmp\n", stdout);
      regular = false;
    }
  }
  // Without the leading :: this would call itself.
  return regular && ::NrLuDecompose(a, n, indx, d);
}

bool NrMatrixInverse(const double* a, int n, double* inv) {
  if (n <= 0) return false;
  WorkMatrix lu(n);
  int* indx = ::NrIntVectorAlloc(1, n);
  double* col = ::NrDoubleVectorAlloc(1, n);
  bool ok = lu.m != nullptr && indx != nullptr && col != nullptr;
  if (!ok) NrErrorExit("allocation failure in matrix inverse");
  if (ok) {
    // The decomposition overwrites its matrix, so it gets a copy. All of a is read before inv is
    // written, so both may be the same array.
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) lu.m[i + 1][j + 1] = a[i * n + j];
    double d = 0.0;
    ok = NrLuDecompose(lu.m, n, indx, &d);
    // A singular matrix leaves no decomposition to substitute into.
    for (int j = 1; ok && j <= n; ++j) {
      // Solving against column j of the identity gives column j of the inverse. Back-substitution
      // replaces col by the solution, so it is rebuilt each round.
      for (int i = 1; i <= n; ++i) col[i] = 0.0;
      col[j] = 1.0;
      ::NrLuBackSubstitute(lu.m, n, indx, col);
      for (int i = 1; i <= n; ++i) {
        inv[(i - 1) * n + (j - 1)] = col[i];
        if (!std::isfinite(col[i])) ok = false;
      }
    }
  }
  ::NrDoubleVectorFree(col, 1, n);
  ::NrIntVectorFree(indx, 1);
  return ok;
}

bool NrTridiagonalQl(double* d, double* e, int n, double** z) {
  // The off-diagonal arrives in e[2..n]; after the shift e[i] couples d[i] and d[i + 1].
  for (int i = 2; i <= n; ++i) e[i - 1] = e[i];
  e[n] = 0.0;
  for (int l = 1; l <= n; ++l) {
    int iter = 0;
    int m;
    do {
      for (m = l; m <= n - 1; ++m) {
        // An off-diagonal that changes nothing when added to its diagonal neighbours is below
        // double precision, and the matrix splits there. A split at m == l means d[l] is finished.
        double dd = std::fabs(d[m]) + std::fabs(d[m + 1]);
        if (std::fabs(e[m]) + dd == dd) break;
      }
      if (m != l) {
        if (iter++ == 30) {
          std::fputs("Too many iterations in tqli\n", stdout);
          return false;
        }
        // e[l] is not zero here, or the search above would have stopped at l. The shift is taken
        // from the leading 2 x 2 block.
        double g = (d[l + 1] - d[l]) / (2.0 * e[l]);
        double r = NrPythag(g, 1.0);
        g = d[m] - d[l] + e[l] / (g + Sign(r, g));
        double s = 1.0, c = 1.0, p = 0.0;
        int i;
        for (i = m - 1; i >= l; --i) {
          double f = s * e[i];
          double b = c * e[i];
          e[i + 1] = (r = NrPythag(f, g));
          // A vanished rotation splits the matrix early: the pending p is taken off, and the test
          // i >= l after the loop sends control back to the search for a split.
          if (r == 0.0) {
            d[i + 1] -= p;
            e[m] = 0.0;
            break;
          }
          s = f / r;
          c = g / r;
          g = d[i + 1] - p;
          r = (d[i] - g) * s + 2.0 * c * b;
          d[i + 1] = g + (p = s * r);
          g = c * r - b;
          // The same rotation on columns i and i + 1 of z keeps them matched to d, so the incoming
          // matrix turns into the eigenvectors.
          for (int k = 1; k <= n; ++k) {
            f = z[k][i + 1];
            z[k][i + 1] = s * z[k][i] + c * f;
            z[k][i] = c * z[k][i] - s * f;
          }
        }
        if (r == 0.0 && i >= l) continue;
        d[l] -= p;
        e[l] = g;
        e[m] = 0.0;
      }
    } while (m != l);
  }
  return true;
}

bool NrSymmetricEigen(const double* a, int n, double* result) {
  if (n <= 0) return false;
  WorkMatrix z(n);
  double* d = ::NrDoubleVectorAlloc(1, n);
  double* e = ::NrDoubleVectorAlloc(1, n);
  bool ok = z.m != nullptr && d != nullptr && e != nullptr;
  if (!ok) NrErrorExit("allocation failure in symmetric eigen");
  if (ok) {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) z.m[i + 1][j + 1] = a[i * n + j];
    ok = AllFinite(z.m, n, n);
  }
  if (ok) {
    ::NrTridiagonalize(z.m, n, d, e);
    ok = NrTridiagonalQl(d, e, n, z.m);
  }
  if (ok) {
    // The QL loop leaves d unsorted. Signs are ignored: of -0.5, 3 and 0.2 the third is chosen.
    int best = 1;
    for (int k = 2; k <= n; ++k)
      if (std::fabs(d[k]) < std::fabs(d[best])) best = k;
    for (int i = 1; i <= n; ++i) result[i - 1] = z.m[i][best];
  }
  ::NrDoubleVectorFree(d, 1, n);
  ::NrDoubleVectorFree(e, 1, n);
  return ok;
}

// Works in stages: Householder reflections reduce a to bidiagonal form, with w on the diagonal and
// rv1 above it; the reflections are multiplied out into v and a; shifted QR sweeps then drive rv1
// to zero, and the leading values are sorted last.
bool NrSvdDecompose(double** a, int m, int n, double* w, double** v) {
  if (m <= 0 || n <= 0 || !AllFinite(a, m, n)) return false;
  double* rv1 = ::NrDoubleVectorAlloc(1, n);
  if (rv1 == nullptr) return NrErrorExit("allocation failure in dvector()");
  int l = 1, nm = 0;
  double anorm = 0.0, c, f, g = 0.0, h, s, scale = 0.0, x, y, z;
  for (int i = 1; i <= n; ++i) {
    l = i + 1;
    rv1[i] = scale * g;
    g = s = scale = 0.0;
    if (i <= m) {
      // Dividing by the sum of absolute values keeps the squares from overflowing or underflowing;
      // the column is scaled back after the reflection.
      for (int k = i; k <= m; ++k) scale += std::fabs(a[k][i]);
      if (scale != 0.0) {
        for (int k = i; k <= m; ++k) {
          a[k][i] /= scale;
          s += a[k][i] * a[k][i];
        }
        f = a[i][i];
        // g takes the sign opposite to f, so f - g adds magnitudes and loses no digits.
        g = -Sign(std::sqrt(s), f);
        h = f * g - s;
        a[i][i] = f - g;
        for (int j = l; j <= n; ++j) {
          s = 0.0;
          for (int k = i; k <= m; ++k) s += a[k][i] * a[k][j];
          f = s / h;
          for (int k = i; k <= m; ++k) a[k][j] += f * a[k][i];
        }
        for (int k = i; k <= m; ++k) a[k][i] *= scale;
      }
    }
    w[i] = scale * g;
    g = s = scale = 0.0;
    if (i <= m && i != n) {
      for (int k = l; k <= n; ++k) scale += std::fabs(a[i][k]);
      if (scale != 0.0) {
        for (int k = l; k <= n; ++k) {
          a[i][k] /= scale;
          s += a[i][k] * a[i][k];
        }
        f = a[i][l];
        g = -Sign(std::sqrt(s), f);
        h = f * g - s;
        a[i][l] = f - g;
        for (int k = l; k <= n; ++k) rv1[k] = a[i][k] / h;
        for (int j = l; j <= m; ++j) {
          s = 0.0;
          for (int k = l; k <= n; ++k) s += a[j][k] * a[i][k];
          for (int k = l; k <= n; ++k) a[j][k] += s * rv1[k];
        }
        for (int k = l; k <= n; ++k) a[i][k] *= scale;
      }
    }
    // The yardstick for what counts as zero in the sweeps below.
    anorm = std::max(anorm, std::fabs(w[i]) + std::fabs(rv1[i]));
  }
  for (int i = n; i >= 1; --i) {
    if (i < n) {
      if (g != 0.0) {
        for (int j = l; j <= n; ++j) v[j][i] = (a[i][j] / a[i][l]) / g;
        for (int j = l; j <= n; ++j) {
          s = 0.0;
          for (int k = l; k <= n; ++k) s += a[i][k] * v[k][j];
          for (int k = l; k <= n; ++k) v[k][j] += s * v[k][i];
        }
      }
      for (int j = l; j <= n; ++j) v[i][j] = v[j][i] = 0.0;
    }
    v[i][i] = 1.0;
    g = rv1[i];
    l = i;
  }
  for (int i = std::min(m, n); i >= 1; --i) {
    l = i + 1;
    g = w[i];
    for (int j = l; j <= n; ++j) a[i][j] = 0.0;
    if (g != 0.0) {
      g = 1.0 / g;
      for (int j = l; j <= n; ++j) {
        s = 0.0;
        for (int k = l; k <= m; ++k) s += a[k][i] * a[k][j];
        f = (s / a[i][i]) * g;
        for (int k = i; k <= m; ++k) a[k][j] += f * a[k][i];
      }
      for (int j = i; j <= m; ++j) a[j][i] *= g;
    } else {
      for (int j = i; j <= m; ++j) a[j][i] = 0.0;
    }
    ++a[i][i];
  }
  for (int k = n; k >= 1; --k) {
    for (int its = 1; its <= 30; ++its) {
      bool flag = true;
      for (l = k; l >= 1; --l) {
        nm = l - 1;
        // rv1[1] is zero from the reduction, and testing l == 1 first keeps w[0] from being read.
        if (l == 1 || std::fabs(rv1[l]) + anorm == anorm) {
          flag = false;
          break;
        }
        // Leaving here keeps flag true: with w[nm] negligible, rv1[l] has to be rotated away
        // before the matrix splits at l.
        if (std::fabs(w[nm]) + anorm == anorm) break;
      }
      if (flag) {
        c = 0.0;
        s = 1.0;
        for (int i = l; i <= k; ++i) {
          f = s * rv1[i];
          rv1[i] = c * rv1[i];
          if (std::fabs(f) + anorm == anorm) break;
          g = w[i];
          h = NrPythag(f, g);
          w[i] = h;
          h = 1.0 / h;
          c = g * h;
          s = -f * h;
          for (int j = 1; j <= m; ++j) {
            y = a[j][nm];
            z = a[j][i];
            a[j][nm] = y * c + z * s;
            a[j][i] = z * c - y * s;
          }
        }
      }
      z = w[k];
      if (l == k) {
        // Singular values are kept non-negative; flipping the matching column of V leaves the
        // product of the three factors the same.
        if (z < 0.0) {
          w[k] = -z;
          for (int j = 1; j <= n; ++j) v[j][k] = -v[j][k];
        }
        break;
      }
      if (its == 30) {
        ::NrDoubleVectorFree(rv1, 1, n);
        return NrErrorExit("no convergence in 30 svdcmp iterations");
      }
      x = w[l];
      nm = k - 1;
      y = w[nm];
      g = rv1[nm];
      h = rv1[k];
      f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
      g = NrPythag(f, 1.0);
      f = ((x - z) * (x + z) + h * ((y / (f + Sign(g, f))) - h)) / x;
      c = s = 1.0;
      for (int j = l; j <= nm; ++j) {
        int i = j + 1;
        g = rv1[i];
        y = w[i];
        h = s * g;
        g = c * g;
        z = NrPythag(f, h);
        rv1[j] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        for (int jj = 1; jj <= n; ++jj) {
          x = v[jj][j];
          z = v[jj][i];
          v[jj][j] = x * c + z * s;
          v[jj][i] = z * c - x * s;
        }
        z = NrPythag(f, h);
        w[j] = z;
        if (z != 0.0) {
          z = 1.0 / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        for (int jj = 1; jj <= m; ++jj) {
          y = a[jj][j];
          z = a[jj][i];
          a[jj][j] = y * c + z * s;
          a[jj][i] = z * c - y * s;
        }
      }
      rv1[l] = 0.0;
      rv1[k] = f;
      w[k] = x;
    }
  }
  ::NrDoubleVectorFree(rv1, 1, n);
  // Descending order of the first three values, columns of U and V with them.
  int top = std::min(3, n);
  // Selection sort: w = (1, 5, 3) becomes (5, 1, 3), then (5, 3, 1). The columns of a and v must
  // move along to stay paired with their values; a fourth value and later ones are not compared.
  for (int i = 1; i < top; ++i) {
    int best = i;
    for (int j = i + 1; j <= top; ++j)
      if (w[j] > w[best]) best = j;
    if (best == i) continue;
    std::swap(w[i], w[best]);
    for (int r = 1; r <= m; ++r) std::swap(a[r][i], a[r][best]);
    for (int r = 1; r <= n; ++r) std::swap(v[r][i], v[r][best]);
  }
  return true;
}

bool NrGaussJordan(double** a, int n, double** b, int m) {
  std::vector<int> indxc(static_cast<size_t>(n) + 1), indxr(static_cast<size_t>(n) + 1),
      ipiv(static_cast<size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) {
    double big = 0.0;
    int irow = 0, icol = 0;
    for (int j = 1; j <= n; ++j) {
      if (ipiv[j] == 1) continue;
      for (int k = 1; k <= n; ++k) {
        if (ipiv[k] == 0) {
          // With >= a pivot is found even when only zeros are left; the test for an exact zero
          // below then refuses it.
          if (std::fabs(a[j][k]) >= big) {
            big = std::fabs(a[j][k]);
            irow = j;
            icol = k;
          }
        } else if (ipiv[k] > 1) {
          return false;
        }
      }
    }
    // Non-finite entries compare false against every candidate: no pivot.
    if (icol == 0) return false;
    ++ipiv[icol];
    if (ipiv[icol] > 1) return false;
    if (irow != icol) {
      for (int l = 1; l <= n; ++l) std::swap(a[irow][l], a[icol][l]);
      for (int l = 1; l <= m; ++l) std::swap(b[irow][l], b[icol][l]);
    }
    indxr[i] = irow;
    indxc[i] = icol;
    if (a[icol][icol] == 0.0) return false;
    double pivinv = 1.0 / a[icol][icol];
    // Storing 1 before the scaling lets the inverse grow in place of the matrix: for n = 1 and a =
    // 4 the cell becomes 1, then 0.25. The 0 stored in the other rows serves the same end.
    a[icol][icol] = 1.0;
    for (int l = 1; l <= n; ++l) a[icol][l] *= pivinv;
    for (int l = 1; l <= m; ++l) b[icol][l] *= pivinv;
    for (int ll = 1; ll <= n; ++ll) {
      if (ll == icol) continue;
      double dum = a[ll][icol];
      a[ll][icol] = 0.0;
      for (int l = 1; l <= n; ++l) a[ll][l] -= a[icol][l] * dum;
      for (int l = 1; l <= m; ++l) b[ll][l] -= b[icol][l] * dum;
    }
  }
  // The row exchanges show up as swapped columns in the inverse and are undone in reverse order; b
  // already holds the solutions in place.
  for (int l = n; l >= 1; --l) {
    if (indxr[l] != indxc[l])
      for (int k = 1; k <= n; ++k) std::swap(a[k][indxr[l]], a[k][indxc[l]]);
  }
  return true;
}

bool NrCovarianceSort(double** covar, int ma, const int* list, int mfit) {
  for (int j = 1; j < ma; ++j)
    for (int i = j + 1; i <= ma; ++i) covar[i][j] = 0.0;
  for (int i = 1; i < mfit; ++i)
    for (int j = i + 1; j <= mfit; ++j) {
      // The larger parameter number becomes the row, so writes stay below the diagonal and cannot
      // hit values still to be read. With list = (2, 4), covar[1][2] moves to covar[4][2].
      if (list[j] > list[i])
        covar[list[j]][list[i]] = covar[i][j];
      else
        covar[list[i]][list[j]] = covar[i][j];
    }
  // Row 1 parks the variances while the diagonal is cleared, and covar[1][1] is lost in that loop
  // unless saved here. With list = (2, 4) the two variances end at [2][2] and [4][4]. mfit must be
  // at least 1.
  double swap = covar[1][1];
  for (int j = 1; j <= ma; ++j) {
    covar[1][j] = covar[j][j];
    covar[j][j] = 0.0;
  }
  covar[list[1]][list[1]] = swap;
  for (int j = 2; j <= mfit; ++j) covar[list[j]][list[j]] = covar[1][j];
  for (int j = 2; j <= ma; ++j)
    for (int i = 1; i <= j - 1; ++i) covar[i][j] = covar[j][i];
  return true;
}

void RotationVectorToMatrix(const double v[3], double r[9]) {
  double x = v[0], y = v[1], z = v[2];
  double theta = std::sqrt(x * x + y * y + z * z);
  // Near a zero angle s and h below would tend to 0 / 0, so the identity is used; indices 0, 4 and
  // 8 are the diagonal.
  if (theta < 0.00001) {
    for (int i = 0; i < 9; ++i) r[i] = (i % 4 == 0) ? 1.0 : 0.0;
    return;
  }
  // Dividing by the angle here lets x, y and z be used without normalising the axis. For v = (0,
  // 0, pi / 2) the result has r[0] = 0, r[1] = -1 and r[3] = 1, a quarter turn about z.
  double s = std::sin(theta) / theta;
  double h = (1.0 - std::cos(theta)) / (theta * theta);
  r[0] = 1.0 - h * (y * y + z * z);
  r[1] = h * x * y - s * z;
  r[2] = h * x * z + s * y;
  r[3] = h * x * y + s * z;
  r[4] = 1.0 - h * (x * x + z * z);
  r[5] = h * y * z - s * x;
  r[6] = h * x * z - s * y;
  r[7] = h * y * z + s * x;
  r[8] = 1.0 - h * (x * x + y * y);
}

}  // namespace photrace

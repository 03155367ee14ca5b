// Cubic B-splines through or near traced pass points: chord-length
// parameters, clamped knot vectors, the two control-point solvers and the
// sampling, with the Cox-de Boor basis functions behind them.
//
// Both solvers work on normal equations (the design matrix transposed
// times itself). A cubic basis function overlaps only its three
// neighbours on either side, so those matrices are banded (half-bandwidth
// k - 1) and are solved by a banded Cholesky factorisation: work and memory
// grow with the number of control points, not with its square or cube.
#include "shape/bspline.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <vector>

namespace {

// Pass points closer than this (pixels) in both x and y to their
// predecessor are repeats of it.
constexpr double kSamePoint = 2.0;
// The last pass-point parameter: just below the last knot, where every
// basis function of a clamped knot vector would vanish.
constexpr double kLastParam = 0.999999999;
// Order of the curves GetSamplePoint builds (cubic).
constexpr int kOrder = 4;

double Basis(const double* t, int i, int k, double u) {
  if (k < 1) return 0.0;
  if (k == 1) return (t[i] <= u && u < t[i + 1]) ? 1.0 : 0.0;
  double v = 0.0;
  const double d1 = t[i + k - 1] - t[i];
  if (d1 != 0.0) v += (u - t[i]) / d1 * Basis(t, i, k - 1, u);
  const double d2 = t[i + k] - t[i + 1];
  if (d2 != 0.0) v += (t[i + k] - u) / d2 * Basis(t, i + 1, k - 1, u);
  return v;
}

double Basis1st(const double* t, int i, int k, double u) {
  if (k <= 1) return 0.0;
  double v = 0.0;
  const double d1 = t[i + k - 1] - t[i];
  if (d1 != 0.0) v += (Basis(t, i, k - 1, u) + (u - t[i]) * Basis1st(t, i, k - 1, u)) / d1;
  const double d2 = t[i + k] - t[i + 1];
  if (d2 != 0.0)
    v += ((t[i + k] - u) * Basis1st(t, i + 1, k - 1, u) - Basis(t, i + 1, k - 1, u)) / d2;
  return v;
}

double Basis2nd(const double* t, int i, int k, double u) {
  if (k <= 2) return 0.0;
  double v = 0.0;
  const double d1 = t[i + k - 1] - t[i];
  if (d1 != 0.0) v += (2.0 * Basis1st(t, i, k - 1, u) + (u - t[i]) * Basis2nd(t, i, k - 1, u)) / d1;
  const double d2 = t[i + k] - t[i + 1];
  if (d2 != 0.0)
    v += ((t[i + k] - u) * Basis2nd(t, i + 1, k - 1, u) - 2.0 * Basis1st(t, i + 1, k - 1, u)) / d2;
  return v;
}

double ChordLength(const C1DArray<C2DCoordinate>& points) {
  double total = 0.0;
  for (int j = 1; j < points.GetSize(); ++j) total += (points[j] - points[j - 1]).GetNorm();
  return total;
}

// The basis functions of order k over the M control points of a clamped
// (non-decreasing) knot vector that can be non-zero at u: those of the
// knot span holding u. Writes their values into values[0..k-1] (some may
// be 0) and answers the index of the first; -1 when u lies outside every
// span. Every other basis function is exactly 0 at u.
int NonZeroBasis(const double* knots, int M, int k, double u, double* values) {
  const int count = M + k;
  // The span s is the last one with knots[s] <= u; the last knot closes
  // no span.
  const int s = static_cast<int>(std::upper_bound(knots, knots + count, u) - knots) - 1;
  if (s < 0 || s >= count - 1) return -1;
  const int first = s - k + 1;
  for (int r = 0; r < k; ++r) {
    const int j = first + r;
    values[r] = (j >= 0 && j < M) ? Basis(knots, j, k, u) : 0.0;
  }
  return first;
}

// The symmetric positive (semi-)definite banded system A x = b with two
// right-hand sides (x and y of the points), A of half-bandwidth p, built
// row by row from a design matrix whose rows have at most p + 1 adjacent
// non-zero entries.
class BandedNormalSystem {
 public:
  bool Init(int n, int p) {
    if (n <= 0 || p < 0) return false;
    n_ = n;
    p_ = p;
    try {
      band_.assign(static_cast<size_t>(n) * (p + 1), 0.0);
      rhs_.assign(static_cast<size_t>(n) * 2, 0.0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  // Adds the design row with values[r] in column first + r (r < count;
  // columns outside 0..n-1 are skipped) and right-hand side (dx, dy).
  void AddRow(int first, const double* values, int count, double dx, double dy) {
    for (int r = 0; r < count; ++r) {
      const int i = first + r;
      if (i < 0 || i >= n_ || values[r] == 0.0) continue;
      for (int s = 0; s <= r; ++s) {
        const int j = first + s;
        if (j < 0 || values[s] == 0.0) continue;
        At(i, j) += values[r] * values[s];
      }
      rhs_[2 * i] += values[r] * dx;
      rhs_[2 * i + 1] += values[r] * dy;
    }
  }

  // Solves in place; false when the matrix is singular (a pivot that is not
  // positive), the solution then being left unset.
  bool Solve() {
    for (int j = 0; j < n_; ++j) {
      const int last = std::min(n_ - 1, j + p_);
      for (int i = j; i <= last; ++i) {
        double sum = At(i, j);
        for (int k = std::max(0, i - p_); k < j; ++k) sum -= At(i, k) * At(j, k);
        if (i == j) {
          if (!(sum > 0.0)) return false;
          At(j, j) = std::sqrt(sum);
        } else {
          At(i, j) = sum / At(j, j);
        }
      }
    }
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < n_; ++i) {  // L y = b
        double sum = rhs_[2 * i + c];
        for (int k = std::max(0, i - p_); k < i; ++k) sum -= At(i, k) * rhs_[2 * k + c];
        rhs_[2 * i + c] = sum / At(i, i);
      }
      for (int i = n_ - 1; i >= 0; --i) {  // L^T x = y
        double sum = rhs_[2 * i + c];
        for (int k = i + 1; k <= std::min(n_ - 1, i + p_); ++k) sum -= At(k, i) * rhs_[2 * k + c];
        rhs_[2 * i + c] = sum / At(i, i);
      }
    }
    return true;
  }

  double X(int i) const { return rhs_[2 * i]; }
  double Y(int i) const { return rhs_[2 * i + 1]; }

 private:
  // Element (i, j) of the lower band, i - p <= j <= i.
  double& At(int i, int j) { return band_[static_cast<size_t>(i) * (p_ + 1) + (i - j)]; }

  int n_ = 0;
  int p_ = 0;
  std::vector<double> band_;
  std::vector<double> rhs_;
};

}  // namespace

// ---------------- basis functions and plain-array curves ----------------

double C2DBSpline::SplineBaseFunction(int i, int k, const double* knots, double u) const {
  return Basis(knots, i, k, u);
}

double C2DBSpline::SplineBaseFunction(int i, int k, const C1DArray<double>& knots, double u) const {
  if (i < 0 || k < 1 || i + k >= knots.GetSize()) return 0.0;
  return Basis(knots.GetData(), i, k, u);
}

double C2DBSpline::SplineBaseFunction1stDif(int i, int k, const double* knots, double u) const {
  return Basis1st(knots, i, k, u);
}

double C2DBSpline::SplineBaseFunction1stDif(int i, int k, const C1DArray<double>& knots,
                                            double u) const {
  if (i < 0 || k < 1 || i + k >= knots.GetSize()) return 0.0;
  return Basis1st(knots.GetData(), i, k, u);
}

double C2DBSpline::SplineBlend2ndDif(int i, int k, const double* knots, double u) const {
  return Basis2nd(knots, i, k, u);
}

double C2DBSpline::SplineBlend2ndDif(int i, int k, const C1DArray<double>& knots, double u) const {
  if (i < 0 || k < 1 || i + k >= knots.GetSize()) return 0.0;
  return Basis2nd(knots.GetData(), i, k, u);
}

void C2DBSpline::SplinePoint(double* knots, int n, int k, double u, double* px, double* py,
                             double* pz, double* outX, double* outY, double* outZ, int dim) const {
  *outX = 0.0;
  *outY = 0.0;
  *outZ = 0.0;
  for (int i = 0; i <= n; ++i) {
    const double b = Basis(knots, i, k, u);
    if (dim == 1 || dim == 2 || dim == 3) *outX += b * px[i];
    if (dim == 2 || dim == 3) *outY += b * py[i];
    if (dim == 3) *outZ += b * pz[i];
  }
}

void C2DBSpline::SplineCurve(double* px, double* py, double* pz, int n, double* knots, int k,
                             double* outX, double* outY, double* outZ, int dim, int count) const {
  // The last point goes to index count - 1: with no points there is no
  // such place.
  if (count < 1) return;
  if (count > 1) {
    const double step = static_cast<double>(n - k + 2) / (count - 1);
    double u = 0.0;
    for (int i = 0; i < count - 1; ++i) {
      SplinePoint(knots, n, k, u, px, py, pz, &outX[i], &outY[i], &outZ[i], dim);
      u += step;
    }
  }
  if (dim == 1 || dim == 2 || dim == 3) {
    outX[count - 1] = px[n];
    outY[count - 1] = py[n];
  }
  if (dim == 3) outZ[count - 1] = pz[n];
}

// ---------------- GetSamplePoint and its steps ----------------

void C2DBSpline::RemoveSamePoint(C1DArray<C2DCoordinate>& points) const {
  const int n = points.GetSize();
  if (n <= 1) return;
  // Each point is compared with its neighbour as given, which compaction
  // may already have overwritten: keep that neighbour aside.
  C2DCoordinate previous = points[0];
  int kept = 1;
  for (int j = 1; j < n; ++j) {
    const C2DCoordinate current = points[j];
    const bool same = std::fabs(current.GetData(0) - previous.GetData(0)) < kSamePoint &&
                      std::fabs(current.GetData(1) - previous.GetData(1)) < kSamePoint;
    if (!same) points[kept++] = current;
    previous = current;
  }
  points.SetSize(kept);
}

double C2DBSpline::CalcDistance(C2DCoordinate p, C2DCoordinate q) const {
  return (p - q).GetNorm();
}

bool C2DBSpline::GetCurveParam(const C1DArray<C2DCoordinate>& points,
                               C1DArray<double>& params) const {
  const int n = points.GetSize();
  if (n <= 1) return false;
  const double total = ChordLength(points);
  if (total == 0.0) return false;
  if (!params.SetSize(n)) return false;
  params[0] = 0.0;
  for (int j = 1; j < n; ++j)
    params[j] = params[j - 1] + CalcDistance(points[j], points[j - 1]) / total;
  params[n - 1] = kLastParam;
  return true;
}

bool C2DBSpline::GetKnotVector(int M, int k, const C1DArray<double>& params,
                               C1DArray<double>& knots) const {
  if (M - k == -1 || M < 0 || !knots.SetSize(M + k)) return false;
  for (int i = 0; i < k; ++i) {
    knots[i] = 0.0;
    knots[M + i] = 1.0;
  }
  for (int m = 0; m < M - k; ++m) knots[k + m] = params[m + 1];
  return true;
}

bool C2DBSpline::GetKnotVector(int N, int M, int k, const C1DArray<double>& params,
                               C1DArray<double>& knots) const {
  const int n = M - k + 1;
  if (n == 0) return false;
  if (M < 0 || !knots.SetSize(M + k)) return false;
  for (int i = 0; i < M + k; ++i) knots[i] = 0.0;
  for (int i = 0; i < k; ++i) knots[M + i] = 1.0;
  const double d = static_cast<double>(N) / n;
  for (int i = 1; i < n; ++i) {
    // With fewer pass points than knot spans the averaging window would
    // start before the first parameter; it is held at the ends instead.
    const int j = std::min(static_cast<int>(i * d), N - 1);
    const double alpha = i * d - j;
    knots[k - 1 + i] = (1.0 - alpha) * params[std::max(j - 1, 0)] + alpha * params[j];
  }
  return true;
}

bool C2DBSpline::GetControlPointOnPassPt(int k, const C1DArray<C2DCoordinate>& passPoints,
                                         const C1DArray<double>& params,
                                         const C1DArray<double>& knots,
                                         C1DArray<C2DCoordinate>& controlPoints) const {
  const int N = passPoints.GetSize();
  const int M = N + 2;
  const double* t = knots.GetData();
  BandedNormalSystem sys;
  if (k < 1 || k > kOrder || !sys.Init(M, k - 1) || !controlPoints.SetSize(M)) return false;
  double values[kOrder];
  // Zero second derivative at both ends: only the first (last) k - 1 basis
  // functions bend there. The system is square, so scaling these two rows
  // changes its solution only by rounding; left at the size of a second
  // derivative (thousands where the basis values are at most 1) they would
  // cost the normal equations several digits.
  auto unitRow = [&values](int count) {
    double big = 0.0;
    for (int j = 0; j < count; ++j) big = std::max(big, std::fabs(values[j]));
    if (big > 0.0)
      for (int j = 0; j < count; ++j) values[j] /= big;
  };
  for (int j = 0; j < k - 1; ++j) values[j] = Basis2nd(t, j, k, params[0]);
  unitRow(k - 1);
  sys.AddRow(0, values, k - 1, 0.0, 0.0);
  for (int r = 0; r < N; ++r) {
    const int first = NonZeroBasis(t, M, k, params[r], values);
    if (first != -1)
      sys.AddRow(first, values, k, passPoints[r].GetData(0), passPoints[r].GetData(1));
  }
  for (int j = 0; j < k - 1; ++j) values[j] = Basis2nd(t, M - k + 1 + j, k, params[N - 1]);
  unitRow(k - 1);
  sys.AddRow(M - k + 1, values, k - 1, 0.0, 0.0);
  // A singular system is solved by the zero matrix: every control point
  // lands on (0, 0).
  const bool solved = sys.Solve();
  for (int j = 0; j < M; ++j)
    controlPoints[j] = C2DCoordinate(solved ? sys.X(j) : 0.0, solved ? sys.Y(j) : 0.0, ECS_NONE);
  return true;
}

bool C2DBSpline::GetControlPointNearPassPt(int k, const C1DArray<C2DCoordinate>& passPoints,
                                           const C1DArray<double>& params,
                                           const C1DArray<double>& knots,
                                           C1DArray<C2DCoordinate>& controlPoints) const {
  const int N = passPoints.GetSize();
  const int M = knots.GetSize() - k;
  if (k < 1 || k > kOrder || M < 2 || N < 2 || !controlPoints.SetSize(M)) return false;
  const double* t = knots.GetData();
  const C2DCoordinate& first = passPoints[0];
  const C2DCoordinate& last = passPoints[N - 1];
  controlPoints[0] = first;
  controlPoints[M - 1] = last;
  // The interior control points 1..M-2 are the unknowns 0..M-3. With fewer
  // interior pass points than unknowns the system is singular (with two
  // pass points it has no rows at all): they stay at (0, 0).
  BandedNormalSystem sys;
  bool solved = false;
  if (N - 2 >= M - 2) {
    if (!sys.Init(M - 2, k - 1)) return false;
    double values[kOrder];
    for (int r = 1; r <= N - 2; ++r) {
      const int j0 = NonZeroBasis(t, M, k, params[r], values);
      if (j0 == -1) continue;
      double ends0 = 0.0, endsM = 0.0;
      for (int s = 0; s < k; ++s) {
        if (j0 + s == 0) ends0 = values[s];
        if (j0 + s == M - 1) endsM = values[s];
      }
      const double rx =
          passPoints[r].GetData(0) - ends0 * first.GetData(0) - endsM * last.GetData(0);
      const double ry =
          passPoints[r].GetData(1) - ends0 * first.GetData(1) - endsM * last.GetData(1);
      sys.AddRow(j0 - 1, values, k, rx, ry);
    }
    solved = sys.Solve();
  }
  for (int i = 1; i <= M - 2; ++i)
    controlPoints[i] =
        C2DCoordinate(solved ? sys.X(i - 1) : 0.0, solved ? sys.Y(i - 1) : 0.0, ECS_NONE);
  return true;
}

EErrorType C2DBSpline::GetSamplePoint(const C1DArray<C2DCoordinate>& passPoints, double interval,
                                      C1DArray<C2DCoordinate>& samples, bool onPassPoints) const {
  const int S = samples.GetSize();
  C1DArray<C2DCoordinate> P(passPoints);
  if (P.GetSize() != passPoints.GetSize()) return EET_KNOT_VECTOR;  // no memory for the copy
  RemoveSamePoint(P);
  const int N = P.GetSize();
  C1DArray<double> u;
  if (!GetCurveParam(P, u)) return EET_CURVE_PARAM;

  int M;
  C1DArray<double> knots;
  if (onPassPoints) {
    if (N > INT_MAX - 2 * kOrder) return EET_KNOT_VECTOR;
    M = N + 2;
    if (!GetKnotVector(M, kOrder, u, knots)) return EET_KNOT_VECTOR;
  } else {
    if (!(interval > 0.0)) return EET_INTERVAL;
    const double wanted = ChordLength(P) / interval * 0.5;
    if (!(wanted < kMaxControlPoints + 1.0)) return EET_KNOT_VECTOR;
    M = static_cast<int>(wanted);
    if (!GetKnotVector(N, M, kOrder, u, knots)) return EET_KNOT_VECTOR;
  }
  if (M < kOrder) return EET_CONTROL_POINTS;

  C1DArray<C2DCoordinate> control;
  const bool built = onPassPoints ? GetControlPointOnPassPt(kOrder, P, u, knots, control)
                                  : GetControlPointNearPassPt(kOrder, P, u, knots, control);
  if (!built) return EET_KNOT_VECTOR;  // no memory for the work

  // Only the basis functions of the span holding t are non-zero there.
  double values[kOrder];
  for (int i = 0; i + 1 < S; ++i) {
    const double param = static_cast<double>(i) / (S - 1);
    double x = 0.0, y = 0.0;
    const int first = NonZeroBasis(knots.GetData(), M, kOrder, param, values);
    if (first != -1) {
      for (int r = 0; r < kOrder; ++r) {
        const int j = first + r;
        if (j < 0 || j >= M) continue;
        x += values[r] * control[j].GetData(0);
        y += values[r] * control[j].GetData(1);
      }
    }
    samples[i] = C2DCoordinate(x, y, ECS_NONE);
  }
  // The curve ends exactly on the last pass point as given. An empty
  // samples array has no last element to receive it.
  if (S > 0) samples[S - 1] = passPoints[passPoints.GetSize() - 1];
  return EET_OK;
}

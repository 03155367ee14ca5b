// Image lines and segments: distances, intersections, the line fit,
// merging of collinear segments, the image-rectangle test and epipolar
// lines and segments.
#include "shape/plane_lines.h"

#include <cmath>

#include "coordix/numerics.h"

namespace {

// Below this a coefficient is too small to divide by when the other one
// offers itself (the intersection).
constexpr double kDivisorTol = 1e-6;
// End points closer than this in x (in y) make a vertical (horizontal)
// segment; pixels, so any real separation is far above it.
constexpr double kSameCoordinate = 1e-20;

}  // namespace

// ---------------- C2DLine ----------------

C2DLine::C2DLine(const C2DLineSegment& s) {
  double p[3];
  s.GetLineParams(p);
  SetLineParams(p);
}

void C2DLine::SetLineParams(const double* p) {
  m_a = p[0];
  m_b = p[1];
  m_c = p[2];
}

void C2DLine::GetLineParams(double* p) const {
  p[0] = m_a;
  p[1] = m_b;
  p[2] = m_c;
}

// A step along (-b, a) leaves a x + b y unchanged, so the vector runs along the line; its length
// equals |(a, b)|, which GetDistance uses as its divisor.
C2DVector C2DLine::GetVector() const { return C2DVector(-m_b, m_a); }

bool C2DLine::GetDistance(const C2DCoordinate& q, double& d, bool isSigned) const {
  const double n = GetVector().GetNorm();
  if (n == 0.0 || std::isnan(n)) return false;
  // For 3x + 4y - 10 = 0 and the origin, v is -10 and the norm 5: the signed distance is -2, the
  // unsigned one 2.
  const double v = m_a * q.GetData(0) + m_b * q.GetData(1) + m_c;
  d = isSigned ? v / n : std::fabs(v) / n;
  return true;
}

double C2DLine::GetDistance(const C2DCoordinate& q) const {
  double d;
  // An unsigned distance cannot be negative, so callers such as Unify can recognise failure by the
  // sign.
  return GetDistance(q, d, false) ? d : -1.0;
}

bool C2DLine::GetIntersection(const C2DLine& other, C2DCoordinate& q) const {
  const double a2 = other.m_a, b2 = other.m_b, c2 = other.m_c;
  bool byA;
  if (std::fabs(m_a) > kDivisorTol) {
    byA = true;
  } else if (std::fabs(m_b) > kDivisorTol) {
    byA = false;
  } else {
    // Both are small: divide by the one that is not zero, else the larger.
    if (m_a == 0.0 && m_b == 0.0) return false;
    if (m_a == 0.0)
      byA = false;
    else if (m_b == 0.0)
      byA = true;
    else
      byA = std::fabs(m_a) > std::fabs(m_b);
  }
  double x, y;
  if (byA) {
    // Subtracting k times this line from the other removes x and leaves g y = c k - c2. Lines (1,
    // 0, -2) and (1, 1, -5) give k = 1, g = 1, y = 3 and then x = 2.
    const double k = a2 / m_a;
    const double g = b2 - m_b * k;
    if (g == 0.0) return false;  // parallel
    y = (m_c * k - c2) / g;
    x = -(m_b * y + m_c) / m_a;
  } else {
    // The mirror case removes y. The choice above has made sure that the coefficient divided by is
    // not zero.
    const double k = b2 / m_b;
    const double g = a2 - m_a * k;
    if (g == 0.0) return false;
    x = (k * m_c - c2) / g;
    y = -(m_a * x + m_c) / m_b;
  }
  // Written only once both coordinates are known, so a false return leaves q as it was.
  q.SetVector(x, y);
  return true;
}

bool C2DLine::GetApproximationLine(const C1DArray<C2DCoordinate>& points) {
  const int n = points.GetSize();
  if (n <= 0) return false;
  double mx = 0.0, my = 0.0;
  for (int i = 0; i < n; ++i) {
    mx += points[i].GetData(0);
    my += points[i].GetData(1);
  }
  mx /= n;
  my /= n;
  double sxx = 0.0, syy = 0.0, sxy = 0.0;
  for (int i = 0; i < n; ++i) {
    const double dx = points[i].GetData(0) - mx, dy = points[i].GetData(1) - my;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  // The scatter is taken about the centroid and not divided by n, since scaling does not change
  // its eigenvectors. Points (0, 0), (2, 0), (4, 0) give sxx = 8 and the rest 0, so the normal
  // lies along y. Measuring spread across the line, not in y, lets steep lines fit as well as flat
  // ones.
  const double scatter[4] = {sxx, sxy, sxy, syy};
  double normal[2], other[2];
  if (!NrSymmetricEigenTwoSmallest(scatter, 2, normal, other, nullptr, false)) return false;
  m_a = normal[0];
  m_b = normal[1];
  // This choice of c makes the line pass through the centroid.
  m_c = -(m_a * mx + m_b * my);
  return true;
}

// ---------------- CEpipolarLine ----------------

void CEpipolarLine::Create(const CFundamentalMatrix& F, const C2DCoordinate& q) {
  const C3DVector l = F * C3DVector(q.GetData(0), q.GetData(1), 1.0);
  m_a = l.GetData(0);
  m_b = l.GetData(1);
  m_c = l.GetData(2);
}

// ---------------- C2DLineSegment ----------------

C2DLineSegment::C2DLineSegment() : m_end(0.0, 1.0, ECS_NONE) {}

C2DLineSegment::C2DLineSegment(const C2DCoordinate& p1, const C2DCoordinate& p2) {
  SetEndPoints(p1, p2);
}

const C2DLineSegment& C2DLineSegment::operator=(const C2DLineSegment& src) {
  if (this != &src) {
    m_a = src.m_a;
    m_b = src.m_b;
    m_c = src.m_c;
    m_start = src.m_start;
    m_end = src.m_end;
  }
  return *this;
}

void C2DLineSegment::SetEndPoints(const C2DCoordinate& p1, const C2DCoordinate& p2) {
  m_start = p1;
  m_end = p2;
  // Must follow both assignments, because the line parameters are derived from the stored end
  // points.
  CalcDirectionVector();
}

void C2DLineSegment::GetEndPoints(C2DCoordinate& p1, C2DCoordinate& p2) const {
  p1 = m_start;
  p2 = m_end;
}

void C2DLineSegment::GetLineParams(double* p) const {
  p[0] = m_a;
  p[1] = m_b;
  p[2] = m_c;
}

// The sense does not follow start to end: a segment from (0, 0) to (5, 0) has the line (0, 1, 0)
// and so the vector (-1, 0).
C2DVector C2DLineSegment::GetVector() const { return C2DVector(-m_b, m_a); }

double C2DLineSegment::GetLength() const { return (m_end - m_start).GetNorm(); }

C2DCoordinate C2DLineSegment::GetCenterCoordinate() const {
  return C2DCoordinate((m_start.GetData(0) + m_end.GetData(0)) * 0.5,
                       (m_start.GetData(1) + m_end.GetData(1)) * 0.5, ECS_NONE);
}

void C2DLineSegment::CalcDirectionVector() {
  const double x1 = m_start.GetData(0), y1 = m_start.GetData(1);
  const double x2 = m_end.GetData(0), y2 = m_end.GetData(1);
  // Tested first so that equal points also get a line with a nonzero normal.
  if (std::fabs(x1 - x2) <= kSameCoordinate) {
    m_a = 1.0;
    m_b = 0.0;
    m_c = -x1;
  } else if (std::fabs(y1 - y2) > kSameCoordinate) {
    m_a = 1.0;
    // The end points (1, 0) and (3, 4) give b = 2 / -4 = -0.5 and c = 4 / -4 = -1, and both
    // satisfy x - 0.5y - 1 = 0. Here (a, b) is not of unit length.
    m_b = (x2 - x1) / (y1 - y2);
    m_c = (x1 * y2 - x2 * y1) / (y1 - y2);
  } else {
    m_a = 0.0;
    m_b = 1.0;
    m_c = -y1;
  }
}

bool C2DLineSegment::Unify(const C2DLineSegment& other, C2DLineSegment& result,
                           double tolerance) const {
  // Written as a negation so that a NaN tolerance is refused too.
  if (!(tolerance >= 0.0)) return false;
  const C2DLine line(*this);
  const double d1 = line.GetDistance(other.m_start), d2 = line.GetDistance(other.m_end);
  // The sign tests come first because a -1 would pull the mean down. As the mean decides,
  // distances 0 and 4 pass a tolerance of 2. The gap along the line is not measured.
  if (d1 < 0.0 || d2 < 0.0 || tolerance < (d1 + d2) * 0.5) return false;
  // Copies first: result may be one of the two segments.
  const C2DCoordinate p[4] = {m_start, m_end, other.m_start, other.m_end};
  int bestFrom = -1, bestTo = -1;
  double best = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 4; ++j) {
      const double d = (p[j] - p[i]).GetNorm();
      // The strict comparison keeps the first of equally long pairs. On one axis, segments 0 to 4
      // and 3 to 9 merge into 0 to 9.
      if (d > best) {
        best = d;
        bestFrom = i;
        bestTo = j;
      }
    }
  if (bestFrom >= 0) {
    result.m_start = p[bestFrom];
    result.m_end = p[bestTo];
  }
  // The end points were written directly, so the line parameters must be brought into step with
  // them.
  result.CalcDirectionVector();
  return true;
}

bool C2DLineSegment::IsIn(double width, double height) const {
  int count = 0;
  auto within = [](double v, double side) { return 0.0 <= v && v < side; };
  // With b = 0 the line is parallel to the left and right sides and has no single crossing with
  // them; the test on a does the same for the other two sides.
  if (m_b != 0.0) {
    if (within(-m_c / m_b, height)) ++count;
    if (within(-(m_a * width + m_c) / m_b, height)) ++count;
  }
  if (m_a != 0.0) {
    if (within(-m_c / m_a, width)) ++count;
    if (within(-(m_b * height + m_c) / m_a, width)) ++count;
  }
  // The corner (0, 0) belongs to two sides and counts twice: in a 10 x 10 rectangle the line x = y
  // reaches 2 there, while its crossings at (10, 10) fall outside the half-open ranges.
  return count >= 2;
}

bool C2DLineSegment::SetEpipolarLine(const CCameraParam& cam1, const CCameraParam& cam2,
                                     const C2DCoordinate& q, int xFrom, int xTo) {
  CExtrinsicParam motion;
  motion.SetDifferenceTwoExtrinsicParams(cam1.GetExtrinsicParam(), cam2.GetExtrinsicParam());
  const CEssentialMatrix E(motion);
  CFundamentalMatrix F;
  if (!E.CalcFundamentalMatrix(cam1.GetIntrinsicParam(), cam2.GetIntrinsicParam(), F)) return false;
  // Transposed, unlike in CEpipolarLine::Create, because q lies in the first image here and the
  // line in the second.
  const C3DVector l = F.GetTransposedMatrix() * C3DVector(q.GetData(0), q.GetData(1), 1.0);
  const double la = l.GetData(0), lb = l.GetData(1), lc = l.GetData(2);
  if (lb == 0.0) return false;  // a vertical epipolar line has no column cut
  const double from = xFrom, to = xTo;
  // Solves the line for y at each column. The rows are not clipped to the image, and equal columns
  // would give two equal points, whose stored line is vertical instead of the epipolar one.
  SetEndPoints(C2DCoordinate(from, -(la * from + lc) / lb, ECS_NONE),
               C2DCoordinate(to, -(la * to + lc) / lb, ECS_NONE));
  return true;
}

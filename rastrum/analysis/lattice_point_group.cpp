// Lattice-marker sheets: centre search, sheet check and the two orderings.
#include "rastrum/analysis/lattice_point_group.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>

#include "coordix/rotation.h"

namespace {
// Lattice units between two neighbouring markers.
constexpr double kPitch = 100.0;
// Returned by CreateHomography when a homography cannot be made: no limit
// accepts it.
constexpr double kNoResidual = std::numeric_limits<double>::infinity();
// Results of the near-point pattern and the tilt estimate that disqualify a
// centre.
constexpr double kNotACross = -1.0;
// Real tilts are arccosines of values from 0 to 1, so they lie between 0 and pi / 2 and cannot be
// mistaken for this value.
constexpr double kNoTilt = -2.0;

C2DCoordinate Tagged(const C2DVector& v, ECoordinateSystem tag) { return C2DCoordinate(v, tag); }
}  // namespace

// Rounds to the nearest multiple of 100 after cutting off the fraction, with a remainder of
// exactly 50 going towards zero: 150.9 becomes 150 and gives 100, 151 gives 200 and -151 gives
// -200.
bool CLatticePointGroup::SnapToLattice(double value, double& snapped) {
  // The negated comparison also turns away NaN, and the bound keeps the conversion to int defined.
  if (!(std::fabs(value) < 2147483647.0)) return false;
  const int i = static_cast<int>(value);
  int steps = i / 100;
  const int r = i % 100;
  if (r > 50) ++steps;
  if (r < -50) --steps;
  snapped = steps * kPitch;
  return true;
}

// Points are appended to those already held, so repeated calls accumulate candidates. The lattice
// position (-1, -1) stands for not yet assigned, since assigned ones are multiples of 100.
void CLatticePointGroup::SetMember(int imageWidth, int imageHeight, int longCount, int shortCount,
                                   const C1DArray<C2DVector>& points) {
  m_imageWidth = imageWidth;
  m_imageHeight = imageHeight;
  m_longCount = longCount;
  m_shortCount = shortCount;
  // The product is formed in 64 bits so that two large counts cannot overflow before the range
  // check.
  const std::int64_t size = static_cast<std::int64_t>(longCount) * shortCount;
  // A product beyond int cannot be a sheet; it is kept out of range below 1.
  m_latticeSize = size > std::numeric_limits<int>::max() ? -1 : static_cast<int>(size);
  m_points.reserve(m_points.size() + points.GetSize());
  for (int i = 0; i < points.GetSize(); ++i)
    AddCorrespondPointInfo(m_points, points[i].GetData(0), points[i].GetData(1), -1.0, -1.0);
}

// The limits have different units: nearResidual is in lattice units, acceptDistance in image
// pixels along each axis, collinearity bounds a squared sine, and tiltLimit is in radians. The two
// line tolerances are numbers of markers that may be missing from a lattice line.
void CLatticePointGroup::SetThreshold(double nearResidual, double acceptDistance,
                                      double collinearity, double tiltLimit, int vLineTolerance,
                                      int uLineTolerance) {
  m_nearResidual = nearResidual;
  m_acceptDistance = acceptDistance;
  m_collinearity = collinearity;
  m_tiltLimit = tiltLimit;
  m_vLineTolerance = vLineTolerance;
  m_uLineTolerance = uLineTolerance;
}

// The order matters: the centre search gives the points their lattice positions, the sheet check
// counts points by those positions, and SortMarker needs the stray lines gone to find the true
// extent. The search works in m_points itself, so a failure after it has begun leaves trial
// entries there in place of the candidates.
CLatticePointGroup::EErrorCode CLatticePointGroup::ElectTruePoints() {
  if (m_points.empty()) return NO_CANDIDATE;
  const EErrorCode found = CheckPointByHomography();
  if (found != SUCCESS) return found;
  CheckOnPatternSheet();
  if (m_points.empty()) return NO_CENTER;
  return SortMarker();
}

void CLatticePointGroup::GetRightPoint(C1DArray<C2DVector>& points) const {
  points.SetSize(0);
  // The list is emptied first, so a failed allocation leaves the caller with no points. After a
  // successful sort the result has one entry per lattice node, including nodes where no marker was
  // found.
  if (!points.SetSize(static_cast<int>(m_points.size()))) return;
  for (std::size_t i = 0; i < m_points.size(); ++i) points[static_cast<int>(i)] = m_points[i].image;
}

void CLatticePointGroup::AddCorrespondPointInfo(std::vector<SCorrespondPoint>& list, double x,
                                                double y, double u, double v) {
  SCorrespondPoint p;
  p.image.SetVector(x, y);
  p.lattice.SetVector(u, v);
  list.push_back(p);
}

// Starts a new trial with the centre as the first entry, which IsLine relies on. The list is
// cleared before the point is read, so the argument must not refer to an element of m_points.
void CLatticePointGroup::SetCenterPoint(const C2DVector& point) {
  m_points.clear();
  AddCorrespondPointInfo(m_points, point.GetData(0), point.GetData(1), 0.0, 0.0);
}

// The lattice-to-image homography from all correspondences, then the
// image-to-lattice one; the residual of the latter, in lattice units.
double CLatticePointGroup::CreateHomography() {
  const int n = static_cast<int>(m_points.size());
  C1DArray<C2DCoordinate> image, lattice;
  if (!image.SetSize(n) || !lattice.SetSize(n)) return kNoResidual;
  for (int i = 0; i < n; ++i) {
    image[i] = Tagged(m_points[i].image, ECS_DIGITAL);
    lattice[i] = Tagged(m_points[i].lattice, ECS_DIGITAL);
  }
  // Starting from infinity means that a fit which leaves the residual unwritten is rejected by the
  // limit test.
  double residual = kNoResidual;
  m_latticeToImage.Create(image, lattice, residual);
  residual = kNoResidual;
  // The target points come first and the source points second, so the swapped arguments fit the
  // opposite direction. Both directions are fitted from the points, neither being derived from the
  // other by inversion.
  m_imageToLattice.Create(lattice, image, residual);
  return residual;
}

// Measures the squared sine of the angle at p1 between the directions to p2 and to the centre.
// With p1 at (-10, 0), the centre at (0, 0) and p2 at (10, 1), c * c is 400 / 401 and the result
// about 0.0025. Coinciding points give NaN, which fails the comparison and counts as no line.
bool CLatticePointGroup::IsLine(const C2DVector& p1, const C2DVector& p2) const {
  const C2DVector& o = m_points.front().image;
  const C2DVector d1 = p2 - p1;
  const C2DVector d2 = o - p1;
  const double c = d1.GetDotProduct(d2) / (d1.GetNorm() * d2.GetNorm());
  return 1.0 - c * c < m_collinearity;
}

// Four neighbours can be split into two pairs in three ways. The first pair found in line with the
// centre settles the split, and the other two must then be in line as well, or the centre is
// refused. Otherwise the result is the residual of the first homography.
double CLatticePointGroup::MakeNearPointType(const C2DVector& w1, const C2DVector& w2,
                                             const C2DVector& w3, const C2DVector& w4) {
  if (IsLine(w1, w2)) return IsLine(w3, w4) ? MakeNearPointType5(w1, w2, w3, w4) : kNotACross;
  if (IsLine(w1, w3)) return IsLine(w2, w4) ? MakeNearPointType5(w1, w3, w2, w4) : kNotACross;
  if (IsLine(w1, w4)) return IsLine(w2, w3) ? MakeNearPointType5(w1, w4, w2, w3) : kNotACross;
  return kNotACross;
}

// The first pair becomes the u axis and the second the v axis, around the centre already stored at
// (0, 0). Which end is negative is arbitrary here, as GetOrientation settles the direction later.
// Five points give ten equations for the eight unknowns of a homography, so the residual says
// something about the fit.
double CLatticePointGroup::MakeNearPointType5(const C2DVector& p1, const C2DVector& p2,
                                              const C2DVector& p3, const C2DVector& p4) {
  AddCorrespondPointInfo(m_points, p1.GetData(0), p1.GetData(1), -kPitch, 0.0);
  AddCorrespondPointInfo(m_points, p2.GetData(0), p2.GetData(1), kPitch, 0.0);
  AddCorrespondPointInfo(m_points, p3.GetData(0), p3.GetData(1), 0.0, -kPitch);
  AddCorrespondPointInfo(m_points, p4.GetData(0), p4.GetData(1), 0.0, kPitch);
  return CreateHomography();
}

// The local error of the homography near p: how far the nearest entry's
// image lies from where the homography puts its lattice node.
C2DVector CLatticePointGroup::MakeOffSet(const C2DCoordinate& p) const {
  if (m_points.empty()) return C2DVector(0.0, 0.0);
  std::size_t nearest = 0;
  long long best = std::numeric_limits<long long>::max();
  for (std::size_t i = 0; i < m_points.size(); ++i) {
    const double dx = m_points[i].image.GetData(0) - p.GetData(0);
    const double dy = m_points[i].image.GetData(1) - p.GetData(1);
    const double d = dx * dx + dy * dy;
    // Squared distances are compared as whole numbers, so 4.2 and 4.9 tie and the earlier entry
    // wins. A value too large to convert, or NaN, takes the current best and is thereby passed
    // over.
    const long long id = d < 9.0e18 ? static_cast<long long>(d) : best;
    if (id < best) {
      best = id;
      nearest = i;
    }
  }
  C2DCoordinate node(ECS_DIGITAL);
  // Without a predicted position no local error is known, so the point is used uncorrected.
  if (!m_latticeToImage.Apply(Tagged(m_points[nearest].lattice, ECS_DIGITAL), node)) {
    return C2DVector(0.0, 0.0);
  }
  return C2DVector(m_points[nearest].image.GetData(0) - node.GetData(0),
                   m_points[nearest].image.GetData(1) - node.GetData(1));
}

// Needs both homographies from an earlier CreateHomography. If the nearest entry lies 2 pixels
// right of its prediction, a point at x = 152 is tested as 150; should that map to u = 98, it
// snaps to 100, and node 100 must map back to within the accepted distance of 150. The list keeps
// the measured position, not the corrected one, and nothing here prevents a node from being
// entered twice.
bool CLatticePointGroup::AddPointForH(const C2DCoordinate& p) {
  const C2DVector offset = MakeOffSet(p);
  const C2DCoordinate q(p.GetData(0) - offset.GetData(0), p.GetData(1) - offset.GetData(1),
                        ECS_DIGITAL);
  C2DCoordinate l(ECS_DIGITAL);
  if (!m_imageToLattice.Apply(q, l)) return false;
  double u = 0.0, v = 0.0;
  if (!SnapToLattice(l.GetData(0), u) || !SnapToLattice(l.GetData(1), v)) return false;
  C2DCoordinate b(ECS_DIGITAL);
  if (!m_latticeToImage.Apply(C2DCoordinate(u, v, ECS_DIGITAL), b)) return false;
  if (std::fabs(q.GetData(0) - b.GetData(0)) < m_acceptDistance &&
      std::fabs(q.GetData(1) - b.GetData(1)) < m_acceptDistance) {
    AddCorrespondPointInfo(m_points, p.GetData(0), p.GetData(1), u, v);
    return true;
  }
  return false;
}

// The tilt of the sheet against the camera, from the plane pose of the
// lattice-to-image homography (image centred on its middle, focal length
// the mean of the image sides); -2 when the pose cannot be had.
double CLatticePointGroup::GetRotAngle() const {
  const int n = static_cast<int>(m_points.size());
  C1DArray<C2DCoordinate> image, lattice;
  if (!image.SetSize(n) || !lattice.SetSize(n)) return kNoTilt;
  // The halves are whole pixels, and the same shift applies to every point; the pose calculation
  // takes image positions relative to the middle.
  const int halfW = m_imageWidth / 2, halfH = m_imageHeight / 2;
  for (int i = 0; i < n; ++i) {
    image[i] = C2DCoordinate(m_points[i].image.GetData(0) - halfW,
                             m_points[i].image.GetData(1) - halfH, ECS_CENTERED);
    lattice[i] = Tagged(m_points[i].lattice, ECS_CENTERED);
  }
  CHomographyMatrix h;
  double residual = 0.0;
  h.Create(image, lattice, residual);
  CRotateMatrix r;
  C3DVector t;
  double f = static_cast<double>((m_imageWidth + m_imageHeight) / 2);
  if (!h.GetMotionParam(r, t, f)) return kNoTilt;
  // The absolute value makes the tilt independent of which way the plane's normal points.
  const double r33 = std::fabs(r.GetData(2, 2));
  // Rounding can push the element just above 1, where the arccosine is undefined; the negated test
  // catches that and NaN.
  if (!(r33 <= 1.0)) return kNoTilt;
  return std::acos(r33);
}

// Returns indices into all, nearest first and without the centre itself. The sum of the four
// smallest squared distances serves as the spacing measure: four neighbours at 10 pixels give 400.
std::vector<int> CLatticePointGroup::SortByDistance(const std::vector<C2DCoordinate>& all,
                                                    int centre, double* fourNearest) {
  const int n = static_cast<int>(all.size());
  std::vector<double> d(n);
  std::vector<int> order;
  order.reserve(n - 1);
  for (int i = 0; i < n; ++i) {
    const double dx = all[i].GetData(0) - all[centre].GetData(0);
    const double dy = all[i].GetData(1) - all[centre].GetData(1);
    d[i] = dx * dx + dy * dy;
    if (i != centre) order.push_back(i);
  }
  // Equal distances keep the input order, so a run is reproducible.
  std::stable_sort(order.begin(), order.end(), [&d](int a, int b) { return d[a] < d[b]; });
  *fourNearest = 0.0;
  for (int i = 0; i < 4 && i < static_cast<int>(order.size()); ++i) *fourNearest += d[order[i]];
  return order;
}

// Takes the points from the ninth nearest outwards, so the homography is extended step by step
// from the region it already fits. It is refitted only when a point is accepted at an index
// divisible by 4k: with every point accepted that is 8, 16, 24, 32 and so on. If point 16 is
// refused, the next chance is 24.
void CLatticePointGroup::OfferRest(const std::vector<C2DCoordinate>& all,
                                   const std::vector<int>& sorted) {
  int k = 1;
  for (int i = 8; i < static_cast<int>(sorted.size()); ++i) {
    if (AddPointForH(all[sorted[i]]) && i % (4 * k) == 0) {
      CreateHomography();
      ++k;
    }
  }
}

CLatticePointGroup::EErrorCode CLatticePointGroup::CheckPointByHomography() {
  const int n = static_cast<int>(m_points.size());
  // A centre needs its four nearest neighbours and the next four.
  if (n < 9) return NO_CENTER;
  const int m = n - 1;
  // The candidates are copied because every trial overwrites m_points.
  std::vector<C2DCoordinate> all;
  all.reserve(n);
  for (const SCorrespondPoint& p : m_points) all.push_back(Tagged(p.image, ECS_DIGITAL));

  double bestSpacing = 0.0;
  int best = -1;
  for (int j = 0; j < n; ++j) {
    SetCenterPoint(all[j]);
    double spacing = 0.0;
    const std::vector<int> sorted = SortByDistance(all, j, &spacing);
    // The widest spacing wins, so a centre with closer neighbours than the best so far is skipped
    // before the costly fits. Equal spacing is still tried, and a later success replaces the
    // earlier one.
    if (spacing < bestSpacing) continue;
    const double r =
        MakeNearPointType(all[sorted[0]], all[sorted[1]], all[sorted[2]], all[sorted[3]]);
    // The -1 for no cross would pass the limit test and so needs its own check; the negated
    // comparison also refuses infinity and NaN.
    if (r == kNotACross || !(r < m_nearResidual)) continue;
    const double tilt = GetRotAngle();
    if (tilt == kNoTilt || !(tilt < m_tiltLimit)) continue;
    bool allEight = true;
    // The four cross neighbours are offered again so that they too are tested against the fitted
    // homography. During the trial they therefore stand in the list twice.
    for (int i = 0; i < 8 && allEight; ++i) allEight = AddPointForH(all[sorted[i]]);
    if (!allEight) continue;
    CreateHomography();
    OfferRest(all, sorted);
    CreateHomography();
    int accepted = 0;
    // Counts how many of the other candidates agree with the final fit of this trial. The entries
    // it adds do not matter, as the next SetCenterPoint discards them.
    for (int i = 0; i < m; ++i) accepted += AddPointForH(all[sorted[i]]);
    // The centre passes with a full sheet of agreeing points or with more than eight tenths of the
    // candidates. For m = 24 the second limit is 192 / 10 = 19, so 20 points are enough.
    if (accepted >= m_latticeSize || accepted > (8 * m) / 10) {
      bestSpacing = spacing;
      best = j;
    }
  }
  if (best < 0) return NO_CENTER;

  // The list holds whatever trial ran last, so the winning centre is built up again. This time the
  // cross points are entered once, with the next four starting at index 4, and each candidate is
  // offered a single time.
  SetCenterPoint(all[best]);
  double spacing = 0.0;
  const std::vector<int> sorted = SortByDistance(all, best, &spacing);
  MakeNearPointType(all[sorted[0]], all[sorted[1]], all[sorted[2]], all[sorted[3]]);
  for (int i = 4; i < 8; ++i) AddPointForH(all[sorted[i]]);
  CreateHomography();
  OfferRest(all, sorted);
  return SUCCESS;
}

// Drops the points of lattice lines too sparse to lie on the sheet, pass by
// pass until a pass drops nothing.
bool CLatticePointGroup::CheckOnPatternSheet() {
  std::size_t before = 0;
  while (!m_points.empty() && m_points.size() != before) {
    before = m_points.size();
    // The bounds are taken afresh in each pass, because dropping an outer line changes the extent
    // and may change which direction is the long one.
    std::int64_t minU = static_cast<std::int64_t>(m_points[0].lattice.GetData(0)), maxU = minU;
    std::int64_t minV = static_cast<std::int64_t>(m_points[0].lattice.GetData(1)), maxV = minV;
    for (const SCorrespondPoint& p : m_points) {
      const auto u = static_cast<std::int64_t>(p.lattice.GetData(0));
      const auto v = static_cast<std::int64_t>(p.lattice.GetData(1));
      minU = std::min(minU, u);
      maxU = std::max(maxU, u);
      minV = std::min(minV, v);
      maxV = std::max(maxV, v);
    }
    const std::int64_t uRange = maxU - minU, vRange = maxV - minV;
    auto uLine = [minU](const SCorrespondPoint& p) {
      return (static_cast<std::int64_t>(p.lattice.GetData(0) - minU)) / 100;
    };
    auto vLine = [minV](const SCorrespondPoint& p) {
      return (static_cast<std::int64_t>(p.lattice.GetData(1) - minV)) / 100;
    };
    // Lattice coordinates can lie far apart (clutter beside the sheet), so
    // the lines are counted sparsely.
    std::map<std::int64_t, int> uCount, vCount;
    for (const SCorrespondPoint& p : m_points) {
      ++uCount[uLine(p)];
      ++vCount[vLine(p)];
    }
    // A line of constant u runs across the u direction, so when u is the long side it should hold
    // the short count of markers. With 7 by 5 markers and a tolerance of 1, such a line is dropped
    // when it has fewer than 4.
    const int uExpected = uRange > vRange ? m_shortCount : m_longCount;
    const int vExpected = uRange > vRange ? m_longCount : m_shortCount;
    // Going backwards keeps the entries still to be visited in place when one is erased.
    for (std::size_t k = m_points.size(); k-- > 0;) {
      int& uc = uCount[uLine(m_points[k])];
      int& vc = vCount[vLine(m_points[k])];
      if (uc < uExpected - m_uLineTolerance) {
        m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(k));
        // Lowering the count keeps the line under its limit, so its remaining points go in the
        // same pass. The count of the crossing line is left alone until the next pass counts
        // again.
        --uc;
      } else if (vc < vExpected - m_vLineTolerance) {
        m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(k));
        --vc;
      }
    }
  }
  return true;
}

// Needs at least one point, since the extremes start from the first entry.
CLatticePointGroup::SOrientation CLatticePointGroup::GetOrientation() const {
  SOrientation o;
  std::size_t iMaxU = 0, iMinU = 0, iMaxV = 0, iMinV = 0;
  o.maxU = o.minU = m_points[0].lattice.GetData(0);
  o.maxV = o.minV = m_points[0].lattice.GetData(1);
  for (std::size_t i = 0; i < m_points.size(); ++i) {
    const double u = m_points[i].lattice.GetData(0);
    const double v = m_points[i].lattice.GetData(1);
    if (u > o.maxU) {
      o.maxU = u;
      iMaxU = i;
    } else if (u < o.minU) {
      o.minU = u;
      iMinU = i;
    }
    if (v > o.maxV) {
      o.maxV = v;
      iMaxV = i;
    } else if (v < o.minV) {
      o.minV = v;
      iMinV = i;
    }
  }
  o.uRange = o.maxU - o.minU;
  o.vRange = o.maxV - o.minV;
  const C2DVector& pMaxU = m_points[iMaxU].image;
  const C2DVector& pMinU = m_points[iMinU].image;
  const C2DVector& pMaxV = m_points[iMaxV].image;
  const C2DVector& pMinV = m_points[iMinV].image;
  // Equal ranges count as v being the long side. The long direction is meant to run with
  // increasing image x and the short one with increasing image y; a flag is set where the lattice
  // axis runs the other way.
  if (o.vRange >= o.uRange) {
    o.uReversed = pMaxU.GetData(1) < pMinU.GetData(1);
    o.vReversed = pMaxV.GetData(0) < pMinV.GetData(0);
  } else {
    o.uReversed = pMaxU.GetData(0) < pMinU.GetData(0);
    o.vReversed = pMaxV.GetData(1) < pMinV.GetData(1);
  }
  return o;
}

CLatticePointGroup::EErrorCode CLatticePointGroup::SortMarker() {
  if (static_cast<std::int64_t>(m_points.size()) > m_latticeSize) return TOO_MANY_POINTS;
  // This must come before the allocation, where a negative size would turn into a huge unsigned
  // one.
  if (m_latticeSize < 1) return BAD_LATTICE_SIZE;
  const SOrientation o = GetOrientation();
  const bool vLong = o.vRange >= o.uRange;
  // Rows follow the short side, columns the long one.
  std::vector<SCorrespondPoint> placed(static_cast<std::size_t>(m_latticeSize));
  for (const SCorrespondPoint& p : m_points) {
    const double du = LineStep(p.lattice.GetData(0), o.minU, o.maxU, o.uReversed);
    const double dv = LineStep(p.lattice.GetData(1), o.minV, o.maxV, o.vReversed);
    const double row = vLong ? du : dv;
    const double column = vLong ? dv : du;
    // A line longer than its count would wrap into the next row.
    if (row >= m_shortCount || column >= m_longCount) return OUTSIDE_LATTICE;
    // Nodes are numbered row by row: with a long count of 7, row 2 and column 3 give 17. If two
    // points claim the same node, the later one replaces the earlier.
    const int index = static_cast<int>(m_longCount * row + column);
    if (index >= m_latticeSize) return OUTSIDE_LATTICE;
    placed[static_cast<std::size_t>(index)] = p;
  }
  m_points.swap(placed);
  return SUCCESS;
}

CLatticePointGroup::EErrorCode CLatticePointGroupForVoidCorner::SortMarker() {
  if (m_latticeSize < 1 || m_points.size() > static_cast<std::size_t>(m_latticeSize)) {
    return BAD_LATTICE_SIZE;
  }
  const SOrientation o = GetOrientation();
  const bool vLong = o.vRange >= o.uRange;
  // In this grid columns always follow u and rows follow v, whichever is longer, so the width is
  // the number of u lines.
  const int width = vLong ? m_shortCount : m_longCount;
  const int height = vLong ? m_longCount : m_shortCount;
  std::vector<SCorrespondPoint> grid(static_cast<std::size_t>(m_latticeSize));
  for (const SCorrespondPoint& p : m_points) {
    const double du = LineStep(p.lattice.GetData(0), o.minU, o.maxU, o.uReversed);
    const double dv = LineStep(p.lattice.GetData(1), o.minV, o.maxV, o.vReversed);
    if (du >= width || dv >= height) return OUTSIDE_LATTICE;
    const double index = width * dv + du;
    if (index >= m_latticeSize) return OUTSIDE_LATTICE;
    grid[static_cast<std::size_t>(index)] = p;
  }

  // A node counts as empty while its entry still has the lattice position (-1, -1), so this relies
  // on a default SCorrespondPoint holding that value.
  auto empty = [&grid, width](int row, int column) {
    const C2DVector& l = grid[static_cast<std::size_t>(row * width + column)].lattice;
    return l.GetData(0) == -1.0 && l.GetData(1) == -1.0;
  };
  enum { None, A, B, D, E } corner = None;
  if (empty(0, 0)) corner = A;
  if (empty(height - 1, width - 1)) {
    if (corner != None) return SEVERAL_VOID_CORNERS;
    corner = E;
  }
  if (empty(0, width - 1)) {
    if (corner != None) return SEVERAL_VOID_CORNERS;
    corner = B;
  } else if (empty(height - 1, 0)) {
    if (corner != None) return SEVERAL_VOID_CORNERS;
    corner = D;
  }
  // Without an empty corner there is nothing to tell which end of the sheet the order should start
  // from.
  if (corner == None) return NO_VOID_CORNER;

  // The long side runs fastest and the empty corner comes last.
  const bool rowsDown = corner == A || corner == B;     // empty corner in row 0
  const bool columnsDown = corner == A || corner == D;  // empty corner in column 0
  std::vector<SCorrespondPoint> ordered;
  ordered.reserve(grid.size());
  auto at = [](int i, int count, bool down) { return down ? count - 1 - i : i; };
  // Here the columns are the long side, so they form the inner loop; in the other branch the rows
  // do. Either way each run of m_longCount entries is one line along the long side.
  if (!vLong) {
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < width; ++c)
        ordered.push_back(grid[static_cast<std::size_t>(at(r, height, rowsDown) * width +
                                                        at(c, width, columnsDown))]);
  } else {
    for (int c = 0; c < width; ++c)
      for (int r = 0; r < height; ++r)
        ordered.push_back(grid[static_cast<std::size_t>(at(r, height, rowsDown) * width +
                                                        at(c, width, columnsDown))]);
  }
  m_points.swap(ordered);
  return SUCCESS;
}

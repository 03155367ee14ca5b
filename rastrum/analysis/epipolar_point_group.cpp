// Stereo matching along epipolar lines and at projected space points.
#include "rastrum/analysis/epipolar_point_group.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "rastrum/analysis/harris_operator.h"

namespace {

// Matches points of one image in another by colour-window correlation, in two ways. MatchOnLines
// walks the epipolar line of a point and offers its pixels as candidates;
// TemplateMatchingByProjection projects space points into both images and compares corners near
// the first projection with the second one. Both use a fresh CCorrespondingPointGroup per point
// and take its best match. Results are appended to m_pairs and m_images, from which the getters
// answer with the first fitting record.
constexpr int kHalfWindow = 5;  // 11 x 11 correlation windows
// Replaces the group's default of 0.8 for line matching; matching by projection keeps the default.
constexpr double kLineThreshold = 0.7;
constexpr double kSegmentReach = 20.0;
constexpr double kProjectionReach = 20.0;
constexpr int kProjectionCorners = 20;

// Both whole pictures as pixel arrays (empty when one is not loaded: it
// then offers no candidate).
struct SPixels {
  SPixels(const CImage& a, const CImage& b) {
    a.GetPixel(first);
    b.GetPixel(second);
  }
  CPixelArray first, second;
};

// The identifiers also serve as row numbers in the group's window tables, which are sized for two
// rows below; other values would lie outside them.
bool TwoImagePair(int a, int b) { return (a == 0 && b == 1) || (a == 1 && b == 0); }

// trunc(v) as an int, or false when v is not a number or beyond int.
bool Truncated(double v, int& out) {
  // The limits are one wider than int because the cast drops the fraction: 2147483647.5 still
  // becomes 2147483647. The negated test also turns away a value that is not a number, since its
  // comparisons are false. Casting such a value, or one out of range, would be undefined.
  if (!(v > static_cast<double>(std::numeric_limits<int>::min()) - 1.0 &&
        v < static_cast<double>(std::numeric_limits<int>::max()) + 1.0))
    return false;
  out = static_cast<int>(v);
  return true;
}

// The window of half size 5 around the point lies inside the image.
bool TemplateInside(const C2DCoordinate& p, int w, int h) {
  // In an image 100 pixels wide, x may run from 5 to 94, so that the window ends exactly on the
  // first or last column.
  const double x = p.GetData(0), y = p.GetData(1);
  return x - kHalfWindow >= 0.0 && x + kHalfWindow <= w - 1.0 && y - kHalfWindow >= 0.0 &&
         y + kHalfWindow <= h - 1.0;
}

// Pixels of the line (L1, L2, L3) more than 5 px inside a w x h image,
// scanning rows from..to of a steep line or columns of a flat one.
void LineCandidates(const CEpipolarLine& line, int w, int h, double from, double to,
                    C1DArray<C2DCoordinate>& out) {
  double l[3];
  line.GetLineParams(l);
  std::vector<C2DCoordinate> found;
  // With both coefficients zero there is no direction to scan, and the candidate list stays empty.
  if (!(l[0] == 0.0 && l[1] == 0.0)) {
    // Scanning along the longer direction gives one pixel per step without gaps. A vertical line
    // such as (1, 0, -50) yields an infinite ratio, counts as steep and is then divided by l[0],
    // so the zero coefficient is never the divisor.
    const bool steep = std::abs(l[0] / l[1]) >= 1.0;
    const int limit = steep ? h : w, across = steep ? w : h;
    // The scanned coordinate runs over whole pixels more than 5 px inside.
    const double first = std::max(from, 6.0), last = std::min(to, limit - 6.0);
    for (double s = std::ceil(first); s <= last; s += 1.0) {
      const double v = steep ? (-l[1] * s - l[2]) / l[0] : (-l[0] * s - l[2]) / l[1];
      int c = 0;
      // Adding 0.5 before truncation rounds to the nearest pixel: 12.6 becomes 13. For an extent
      // of 100, the accepted values are 6 to 94, which keeps the whole window inside the second
      // image.
      if (!Truncated(v + 0.5, c) || !(c > 5 && c < across - 5)) continue;
      found.push_back(steep ? C2DCoordinate(c, s, ECS_NONE) : C2DCoordinate(s, c, ECS_NONE));
    }
  }
  out.SetSize(static_cast<int>(found.size()));
  for (size_t i = 0; i < found.size(); ++i) out[static_cast<int>(i)] = found[i];
}

// Appends to an image record.
void AddPoint(std::vector<C2DCoordinate>& points, std::vector<int>& indices, const C2DCoordinate& p,
              int index) {
  points.push_back(p);
  indices.push_back(index);
}

// Expects both vectors to have the same length, as AddPoint leaves them; point k then belongs to
// the input point numbered indices[k].
SImagePoints Record(int id, const std::vector<C2DCoordinate>& points,
                    const std::vector<int>& indices) {
  SImagePoints r;
  r.imageID = id;
  r.points.SetSize(static_cast<int>(points.size()));
  r.indices.SetSize(static_cast<int>(indices.size()));
  for (size_t i = 0; i < points.size(); ++i) {
    r.points[static_cast<int>(i)] = points[i];
    r.indices[static_cast<int>(i)] = indices[i];
  }
  return r;
}

}  // namespace

// Shared body of the two epipolar searches; segment limits the scan to a stretch around the point
// displaced by (dx, dy). Points without a usable window, candidate or match are passed over, and
// the call succeeds if at least one point finds a partner. On success one pair record and one
// image record per image are appended.
bool CEpipolarPointGroup::MatchOnLines(const CImage& first, int a, const CImage& second, int b,
                                       const C1DArray<C2DCoordinate>& points, const C33Matrix& F,
                                       bool segment, double dx, double dy) {
  if (!TwoImagePair(a, b)) return false;
  const SPixels pair(first, second);
  const CPixelArray &pixels1 = pair.first, &pixels2 = pair.second;
  const int w1 = pixels1.GetWidth(), h1 = pixels1.GetHeight();
  const int w2 = pixels2.GetWidth(), h2 = pixels2.GetHeight();
  // With p1^T F p2 = 0, the line belonging to p1 in the second image has the coefficients F^T p1,
  // hence the transposed matrix.
  const CFundamentalMatrix transposed(F.GetTransposedMatrix());

  std::vector<CCorrespondingPoint> matches;
  std::vector<C2DCoordinate> pointsA, pointsB;
  std::vector<int> indicesA, indicesB;
  for (int i = 0; i < points.GetSize(); ++i) {
    const C2DCoordinate& p = points[i];
    CEpipolarLine line;
    line.Create(transposed, p);
    // Stored before the checks that may skip the point, so the lines of one call stay in step with
    // the input points. They remain even when the call finds no match.
    m_lines.push_back(line);
    // A template leaving the first image would be read outside it.
    if (!TemplateInside(p, w1, h1)) continue;

    // Infinite limits leave the whole line to be scanned; LineCandidates cuts them down to the
    // image.
    double from = -std::numeric_limits<double>::infinity();
    double to = std::numeric_limits<double>::infinity();
    if (segment) {
      double l[3];
      line.GetLineParams(l);
      const bool steep = std::abs(l[0] / l[1]) >= 1.0;
      // A steep line is scanned by rows, so the vertical displacement counts, otherwise the
      // horizontal one. For a point at row 60 with dy = 4.5 the centre is 64.5 and the limits are
      // 44 and 84.5, which scans rows 44 to 84. The choice of direction must agree with the one in
      // LineCandidates.
      const double centre = steep ? p.GetData(1) + dy : p.GetData(0) + dx;
      from = std::trunc(centre - kSegmentReach);
      to = centre + kSegmentReach;
    }
    C1DArray<C2DCoordinate> candidates;
    LineCandidates(line, w2, h2, from, to, candidates);
    if (candidates.GetSize() == 0) continue;

    // A lookup in the group answers from the first record of a pair. Reusing one group for several
    // points would therefore keep returning the match of an earlier point.
    CCorrespondingPointGroup group;
    group.SetCorrelationThreshold(kLineThreshold);
    // Must come before the matching, which refuses lists longer than the tables. The candidates
    // are at least one, so the single template point fits as well.
    group.SetAverageAndDistributionSize(2, candidates.GetSize());
    C1DArray<C2DCoordinate> one;
    one.SetSize(1);
    one[0] = p;
    group.TemplateMatching(pixels1, a, pixels2, b, one, candidates, kHalfWindow, true);
    const CCorrespondingPoint m = group.GetMaxCorrelationPoint(a, b);
    // A point without a match comes back with identifiers of -1 and is dropped here; this is why
    // the result of TemplateMatching need not be looked at.
    if (m.GetFirstImageID() != a || m.GetSecondImageID() != b) continue;
    matches.push_back(m);
    // Both images store the same input index i, which ties the two image points to each other and
    // to the caller's list.
    AddPoint(pointsA, indicesA, m.GetFirstPoint(), i);
    AddPoint(pointsB, indicesB, m.GetSecondPoint(), i);
  }
  if (matches.empty()) return false;

  SImageCnv record;
  record.firstImageID = a;
  record.secondImageID = b;
  record.points.SetSize(static_cast<int>(matches.size()));
  for (size_t k = 0; k < matches.size(); ++k) record.points[static_cast<int>(k)] = matches[k];
  m_pairs.push_back(std::move(record));
  m_images.push_back(Record(a, pointsA, indicesA));
  m_images.push_back(Record(b, pointsB, indicesB));
  return true;
}

bool CEpipolarPointGroup::TemplateMatchingOnEpipolarLine(const CImage& first, int a,
                                                         const CImage& second, int b,
                                                         const C1DArray<C2DCoordinate>& points,
                                                         C33Matrix F) {
  return MatchOnLines(first, a, second, b, points, F, false, 0.0, 0.0);
}

bool CEpipolarPointGroup::TemplateMatchingOnEpipolarSegment(const CImage& first, int a,
                                                            const CImage& second, int b,
                                                            const C1DArray<C2DCoordinate>& points,
                                                            double dx, double dy, C33Matrix F) {
  return MatchOnLines(first, a, second, b, points, F, true, dx, dy);
}

// Appends the pixel positions f * x / z + c of the space points after moving them by R and t. With
// R the identity, t zero, f = 500 and c = (320, 240), the point (1, 2, 10) lands at (370, 340).
// The result tells whether out holds anything at the end, including points it held before the
// call.
bool CEpipolarPointGroup::ProjectPoints(const C1DArray<C3DVector>& points, C33Matrix R, C3DVector t,
                                        double f, C2DVector c, C1DArray<C2DCoordinate>& out) {
  const int before = out.GetSize();
  if (points.GetSize() > 0 && out.SetSize(before + points.GetSize())) {
    for (int i = 0; i < points.GetSize(); ++i) {
      const C3DVector& X = points[i];
      double xc[3];
      for (int r = 0; r < 3; ++r)
        xc[r] = R.GetData(r, 0) * X.GetData(0) + R.GetData(r, 1) * X.GetData(1) +
                R.GetData(r, 2) * X.GetData(2) + t.GetData(r);
      out[before + i] = C2DCoordinate(f * xc[0] / xc[2] + c.GetData(0),
                                      f * xc[1] / xc[2] + c.GetData(1), ECS_NONE);
    }
  }
  return out.GetSize() > 0;
}

bool CEpipolarPointGroup::TemplateMatchingByProjection(const CImage& first, int a,
                                                       const CImage& second, int b,
                                                       const C1DArray<C3DVector>& points,
                                                       C33Matrix R1, C3DVector t1, C33Matrix R2,
                                                       C3DVector t2, double f1, C2DVector c1,
                                                       double f2, C2DVector c2) {
  if (!TwoImagePair(a, b)) return false;
  const SPixels pair(first, second);
  const CPixelArray &pixels1 = pair.first, &pixels2 = pair.second;
  const int w1 = pixels1.GetWidth(), h1 = pixels1.GetHeight();
  const int w2 = pixels2.GetWidth(), h2 = pixels2.GetHeight();
  C1DArray<C2DCoordinate> q1, q2;
  ProjectPoints(points, R1, t1, f1, c1, q1);
  ProjectPoints(points, R2, t2, f2, c2, q2);

  const CHarrisOperator harris;
  std::vector<C2DCoordinate> found;
  std::vector<int> indices;
  // Both lists started empty, so position i in each is the projection of points[i].
  for (int i = 0; i < q1.GetSize() && i < q2.GetSize(); ++i) {
    const double x1 = q1[i].GetData(0), y1 = q1[i].GetData(1);
    const double x2 = q2[i].GetData(0), y2 = q2[i].GetData(1);
    // Written as a negated condition so that a projection that is not a number, as a depth of zero
    // can give, is passed over too.
    if (!(x1 > 5 && x1 < w1 - 5 && y1 > 5 && y1 < h1 - 5 && x2 > 5 && x2 < w2 - 5 && y2 > 5 &&
          y2 < h2 - 5))
      continue;
    RECT rect;
    // The search window reaches about 20 pixels to each side and is cut at the image border: x1 =
    // 30.7 gives columns 10 to 50, while x1 = 12 starts at 0 instead of -8.
    rect.left = std::max(0, static_cast<int>(x1 - kProjectionReach));
    rect.top = std::max(0, static_cast<int>(y1 - kProjectionReach));
    rect.right = std::min(w1, static_cast<int>(x1 + kProjectionReach));
    rect.bottom = std::min(h1, static_cast<int>(y1 + kProjectionReach));
    CPixelArray window;
    C1DArray<C2DCoordinate> corners;
    if (!first.GetPixel(window, &rect) || !harris.CalcPoint(window, kProjectionCorners, corners))
      continue;
    int kept = 0;
    for (int k = 0; k < corners.GetSize(); ++k) {
      // Corners are found in window coordinates; adding the window's origin turns them into
      // positions in the whole first image, which the matching reads. Kept corners are packed to
      // the front of the same list, which works because kept never runs ahead of k.
      const C2DCoordinate moved(corners[k].GetData(0) + rect.left, corners[k].GetData(1) + rect.top,
                                ECS_NONE);
      // A corner whose template would leave the first image is not matched.
      if (TemplateInside(moved, w1, h1)) corners[kept++] = moved;
    }
    corners.SetSize(kept);
    if (kept == 0) continue;

    CCorrespondingPointGroup group;
    group.SetAverageAndDistributionSize(2, kept);
    C1DArray<C2DCoordinate> target;
    target.SetSize(1);
    // The roles are reversed compared with the line search: many corners in the first image
    // compete for one position in the second, namely the projection itself.
    target[0] = q2[i];
    group.TemplateMatching(pixels1, a, pixels2, b, corners, target, kHalfWindow, true);
    const CCorrespondingPoint m = group.GetMaxCorrelationPoint(a, b);
    if (m.GetFirstImageID() != a || m.GetSecondImageID() != b) continue;
    // Just the corner in the first image is recorded, with the index of its space point; this
    // search adds no pair record and no line.
    AddPoint(found, indices, m.GetFirstPoint(), i);
  }
  if (found.empty()) return false;
  m_images.push_back(Record(a, found, indices));
  return true;
}

// When the pair has no record, out is left alone and the result reflects what it already held, so
// pass an empty list if true is to mean that matches were found.
bool CEpipolarPointGroup::GetMatchedPoints(int a, int b, C1DArray<CCorrespondingPoint>& out) const {
  for (const SImageCnv& r : m_pairs) {
    if (r.firstImageID == a && r.secondImageID == b) {
      out = r.points;
      break;
    }
  }
  return out.GetSize() > 0;
}

bool CEpipolarPointGroup::GetImagePoints(int id, SImagePoints& out) const {
  for (const SImagePoints& r : m_images) {
    if (r.imageID != id) continue;
    // Spares the copy when the caller passes the stored record itself as the destination.
    if (&out != &r) out = r;
    return true;
  }
  return false;
}

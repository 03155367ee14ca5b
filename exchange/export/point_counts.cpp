// Point-count equalisation of the sizes of an export piece and the
// point-insertion helpers of the notch alignment; see size_correspond.h.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "exchange/export/export_run.h"
#include "exchange/export/export_settings.h"
#include "exchange/export/size_correspond.h"
#include "exchange/export_collect.h"
#include "geometry/vectors.h"
#include "store/elements/element_ops.h"

namespace exchange {

using geometry::PointF;

namespace {

// Widens to double before subtracting, so that the small difference of two large, close
// coordinates is not rounded away.
double Dist(PointF a, PointF b) {
  return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

// Puts p in as point at (the points behind move up by one).
void PointPut(DxfContourEntry& e, int at, PointF p) {
  // The ranges overlap and the points move up, so the copy runs from the back. The array needs
  // room for one more point; both callers hold count below kEntryPointMax before they come here.
  std::copy_backward(e.points + at, e.points + e.count, e.points + e.count + 1);
  e.points[at] = p;
  ++e.count;
}

// The notch records of entry `index` after a point went in as point v + 1
// at distance d from point v.
void NotchesAfterInsert(std::vector<DxfNotchRecord>* notches, int index, int v, double d) {
  // Inner lines are raised without a notch list; for them there is nothing to move.
  if (notches == nullptr) return;
  for (DxfNotchRecord& n : *notches) {
    if (n.element != index) continue;
    // With a point put in at distance 3 behind point 2, a notch at point 2, distance 5 becomes
    // point 3, distance 2. One at distance 1 stays, and notches on later points move up by one
    // index with their distance unchanged.
    if (n.pointIndex > v) {
      ++n.pointIndex;
    } else if (n.pointIndex == v && n.distance >= d) {
      n.distance = static_cast<float>(n.distance - d);
      ++n.pointIndex;
    }
  }
}

}  // namespace

ContourPoints& SideContour(DxfExportSizeRecord& r, int16_t side) {
  return side == kAlignOuter ? r.contours.outer : r.contours.inner;
}
std::vector<DxfNotchRecord>& SideNotches(DxfExportSizeRecord& r, int16_t side) {
  return side == kAlignOuter ? r.contours.outerNotches : r.contours.innerNotches;
}
int32_t SideStatus(const DxfExportSizeRecord& r, int16_t side) {
  return side == kAlignOuter ? r.contours.outerStatus : r.contours.innerStatus;
}
int32_t& SideMismatch(DxfExportSizeRecord& r, int16_t side) {
  return side == kAlignOuter ? r.outerMismatch : r.innerMismatch;
}
int32_t& SideNotchMismatch(DxfExportSizeRecord& r, int16_t side) {
  return side == kAlignOuter ? r.outerNotchMismatch : r.innerNotchMismatch;
}
bool SideEligible(const DxfExportSizeRecord& r, int16_t side) {
  const bool outer = side == kAlignOuter;
  return SideStatus(r, side) == 0 && (outer ? r.outerMismatch : r.innerMismatch) == 0 &&
         (outer ? r.outerNotchMismatch : r.innerNotchMismatch) == 0;
}

PointF PathMidpointNearest(int16_t element, PointF p, PointF q) {
  const PointF mid{(p.x + q.x) / 2, (p.y + q.y) / 2};
  std::vector<PointF> path;
  store::ElementScratchBuffers sc;
  // Without a path the straight midpoint serves, so the callers get a point to insert in either
  // case.
  if (ElementPointsBetween(element, p, q, path, sc) <= 0 || path.empty()) return mid;
  PointF best = path[0];
  float bestDistance = geometry::VecLength(path[0], mid);
  auto consider = [&](PointF c) {
    const float d = geometry::VecLength(c, mid);
    // Candidates are the path's points and the halfway points between them. On the path (0,0),
    // (4,0), (10,0) the midpoint is (5,0); (4,0) at distance 1 wins over (7,0) at 2. On equal
    // distance the later candidate is taken.
    if (d <= bestDistance) {
      bestDistance = d;
      best = c;
    }
  };
  for (size_t i = 1; i < path.size(); ++i) {
    consider(PointF{(path[i - 1].x + path[i].x) / 2, (path[i - 1].y + path[i].y) / 2});
    consider(path[i]);
  }
  return best;
}

void PolylinePointsInsert(DxfContourEntry& e, int target, int start, int16_t element,
                          std::vector<DxfNotchRecord>* notches, int index) {
  target = std::min(target, kEntryPointMax);
  // An empty entry has no point to repeat or to split, and the loop below would read in front of
  // the array.
  if (e.count < 1) return;
  while (e.count < target) {
    if (e.count < 2) {
      // A single point cannot be split: it is repeated.
      e.points[e.count] = e.points[e.count - 1];
      ++e.count;
      continue;
    }
    // Keeps at least one segment to split: with 5 points a start of 9 becomes 3, the last segment.
    // Worked out anew each round, because count grows.
    const int from = std::clamp(start, 0, e.count - 2);
    int v = from;
    double longest = -1;
    for (int i = from; i + 1 < e.count; ++i) {
      const double d = Dist(e.points[i], e.points[i + 1]);
      // Starting from -1 lets a segment of length 0 be chosen, so v is set even when all points
      // coincide.
      if (d > longest) {
        longest = d;
        v = i;
      }
    }
    const PointF m = PathMidpointNearest(element, e.points[v], e.points[v + 1]);
    PointPut(e, v + 1, m);
    NotchesAfterInsert(notches, index, v, Dist(e.points[v], m));
  }
}

// Unlike PolylinePointsInsert it searches the whole polyline and leaves an entry of fewer than two
// points as it is. Points at x = 0, 4 and 8 on a straight element, raised to four, become 0, 4, 6,
// 8: the second of the equal segments is split.
void DxfEntryPointsRaise(int16_t list, int j, int target, DxfExportSizeRecord& r) {
  ContourPoints& c = list == kRaiseOuter   ? r.contours.outer
                     : list == kRaiseInner ? r.contours.inner
                                           : r.innerLines;
  // A size may hold fewer entries than the position the caller has reached; it then passes
  // unchanged.
  if (j < 0 || static_cast<size_t>(j) >= c.entries.size()) return;
  std::vector<DxfNotchRecord>* notches = list == kRaiseOuter   ? &r.contours.outerNotches
                                         : list == kRaiseInner ? &r.contours.innerNotches
                                                               : nullptr;
  DxfContourEntry& e = c.entries[static_cast<size_t>(j)];
  const int16_t element = c.elements[static_cast<size_t>(j)];
  target = std::min(target, kEntryPointMax);
  while (e.count >= 2 && e.count < target) {
    int v = 0;
    double longest = -1;
    for (int i = 0; i + 1 < e.count; ++i) {
      const double d = Dist(e.points[i], e.points[i + 1]);
      if (d >= longest) {
        longest = d;
        v = i;
      }
    }
    const PointF m = PathMidpointNearest(element, e.points[v], e.points[v + 1]);
    PointPut(e, v + 1, m);
    NotchesAfterInsert(notches, j, v, Dist(e.points[v], m));
  }
}

int16_t DxfContourEntriesInsert(int16_t side, int position, int n, DxfExportSizeRecord& r) {
  ContourPoints& c = SideContour(r, side);
  if (position < 0 || n < 1 || static_cast<size_t>(position) > c.entries.size()) return -1;
  DxfContourEntry fresh;
  if (static_cast<size_t>(position) < c.entries.size()) {
    // Copied into fresh before the insertion, which may reallocate the entries and leave this
    // reference dangling. The points themselves are not taken over.
    const DxfContourEntry& was = c.entries[static_cast<size_t>(position)];
    fresh.count = was.count;
    fresh.lineType = was.lineType;
    std::memcpy(fresh.label, was.label, sizeof fresh.label);
  }
  const auto at = static_cast<long>(position);
  // Entries and elements are parallel lists and grow together. Notch records keep their element
  // index here.
  c.entries.insert(c.entries.begin() + at, static_cast<size_t>(n), fresh);
  c.elements.insert(c.elements.begin() + at, static_cast<size_t>(n), int16_t{0});
  return 0;
}

void DxfPointCountsEqualise(ExportRun& run, const PointListSettings& s, DxfExportPiece& piece) {
  if (piece.sizes.size() < 2) return;
  // Counts per position, without fixed tables: any contour length and any
  // number of sizes.
  size_t positions = 0;
  for (const DxfExportSizeRecord& r : piece.sizes)
    if (r.contours.outerStatus == 0)
      positions =
          std::max({positions, r.contours.outer.entries.size(), r.contours.inner.entries.size()});
  // The largest count is found over all traced sizes before one of them is raised, so that they
  // share the same target.
  for (size_t j = 0; j < positions; ++j) {
    int outer = 0, inner = 0;
    for (const DxfExportSizeRecord& r : piece.sizes) {
      if (r.contours.outerStatus != 0) continue;
      if (j < r.contours.outer.entries.size())
        outer = std::max(outer, r.contours.outer.entries[j].count);
      if (j < r.contours.inner.entries.size())
        inner = std::max(inner, r.contours.inner.entries[j].count);
    }
    for (DxfExportSizeRecord& r : piece.sizes) {
      if (r.contours.outerStatus != 0) continue;
      DxfEntryPointsRaise(kRaiseOuter, static_cast<int>(j), outer, r);
      DxfEntryPointsRaise(kRaiseInner, static_cast<int>(j), inner, r);
    }
  }
  const int base = DxfBaseRecordIndex(run.baseSize, piece, true);
  const DxfExportSizeRecord& b = piece.sizes[static_cast<size_t>(base)];
  // DxfBaseRecordIndex falls back to the first record, so size and status are tested again;
  // without a traced base the inner lines are not raised.
  const size_t lines =
      b.contours.outerStatus == 0 && b.size == run.baseSize ? b.innerLines.entries.size() : 0;
  for (size_t i = 0; i < lines; ++i) {
    int most = 0;
    for (const DxfExportSizeRecord& r : piece.sizes)
      if (r.contours.outerStatus == 0 && r.innerLines.entries.size() == lines)
        most = std::max(most, r.innerLines.entries[i].count);
    for (DxfExportSizeRecord& r : piece.sizes)
      if (r.contours.outerStatus == 0 && r.innerLines.entries.size() == lines)
        DxfEntryPointsRaise(kRaiseInnerLines, static_cast<int>(i), most, r);
  }
  if (s.flavour != kFlavourAama) return;
  // Runs after the raising, when a vertex index means the same place in the sizes compared.
  DxfNotchesAlign(run, s, kAlignOuter, base, piece);
  DxfNotchesAlign(run, s, kAlignInner, base, piece);
}

}  // namespace exchange

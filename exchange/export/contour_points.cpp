// The point lists of the generic DXF export; see the header.
#include "exchange/export/contour_points.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "exchange/export/export_settings.h"
#include "exchange/export_collect.h"
#include "geometry/curves/curve.h"
#include "geometry/curves/curve_fit.h"
#include "geometry/line_eq.h"
#include "geometry/vectors.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"

namespace exchange {

using geometry::LineEq;
using geometry::PointF;

namespace {

// Turns the elements of a contour into point lists, closes the corners between them and works the
// notches in as vertices. ElementsToPointLists comes first, because NotchCrossingsFind records
// each notch by entry, segment and distance along that segment. NotchPointsInsert then makes
// vertices of those records and has to shift the remaining ones whenever a point list grows or
// shrinks. Entries run parallel to the element numbers throughout: an element that gives no points
// keeps an empty entry, which the later steps pass over.
constexpr double kPi = 3.14159265358979323846;
// Points an arc gets along its whole length when the corner join looks
// closer.
constexpr int kArcCloseLook = 15;
// The smoothing level is a setting of the geometry code and not an argument, so the functions that
// use this value put the former level back afterwards.
constexpr int16_t kSmoothFine = 3;

double Dist(PointF a, PointF b) {
  return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

PointF Mid(PointF a, PointF b) { return PointF{(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Both conditions must hold; the answer picks the limits for key points, thinning, refining and
// notch spacing.
bool Gerber(const PointListSettings& s) {
  return s.flavour == kFlavourAama && s.targetMaker == kTargetGerber;
}

// A copy of its own, so the scratch buffers can take the next element while this one is still in
// use.
struct ElementData {
  int16_t kind = 0;
  int16_t attrs[store::kAttrCount] = {};
  std::vector<float> rec;
  int16_t count = 0;  // through-points of a curve
};

bool ElementRead(store::ElementScratchBuffers& sc, int16_t number, ElementData* out) {
  float extent[4] = {};
  if (number <= 0 ||
      store::ElementGet(1, number, &out->kind, out->attrs, extent, sc.rec, sc.aux) != 0)
    return false;
  if (out->kind <= 0 || out->kind >= store::kKindRetired) return false;
  out->rec.assign(sc.rec, sc.rec + 2 * (store::kCurveMaxPoints + 2) + 8);
  // Read for every kind but used for curves only; the clamp keeps a stray count within the record
  // that was copied.
  out->count = static_cast<int16_t>(std::clamp<int>(sc.aux[0], 1, store::kCurveMaxPoints));
  return true;
}

// The arc's sweep in degrees, the end raised by 360 when below the start.
float ArcEnd(const geometry::ArcRec& a) { return a.end < a.start ? a.end + 360.0f : a.end; }

// Chosen so that a step never exceeds 30 degrees: a full circle has 12 steps, and a sweep of 120
// degrees gets 7 points 20 degrees apart. A sweep of about 0 counts as a full circle, as its start
// and end coincide.
int ArcPointCount(const geometry::ArcRec& a) {
  const double sweep = ArcEnd(a) - a.start;
  if (std::fabs(sweep) < 0.0001 || std::fabs(sweep - 360.0) < 0.0001 || sweep > 270) return 13;
  if (sweep > 180) return 10;
  if (sweep > 90) return 7;
  return 4;
}

geometry::ArcRec ArcOf(const ElementData& e) {
  return geometry::ArcRec{e.rec[0], e.rec[1], e.rec[2], e.rec[3], e.rec[4]};
}

// The curve expanded at the finest smoothing level.
std::vector<PointF> CurveDense(const ElementData& e) {
  const int16_t level = geometry::CurveSmoothLevelGet();
  geometry::CurveSmoothLevelSet(kSmoothFine);
  // One buffer serves all calls, so the points are copied out before the next curve overwrites
  // them.
  static PointF buffer[geometry::kCurveExpandCapacity];
  int n = 0;
  std::vector<PointF> out;
  if (geometry::CurveExpand(reinterpret_cast<const PointF*>(e.rec.data()), e.count, buffer,
                            geometry::kCurveExpandCapacity, n) == 0)
    out.assign(buffer, buffer + n);
  geometry::CurveSmoothLevelSet(level);
  return out;
}

}  // namespace

// Finds each key point again on the dense list, then lets PointListRefine add dense points between
// neighbouring keys where the straight line strays too far from the course.
void PointListFit(const PointListSettings& s, const std::vector<PointF>& dense,
                  std::vector<PointF>& keys) {
  if (keys.size() <= 3 || keys.size() == dense.size()) return;
  std::vector<size_t> at;  // dense index of each key point
  size_t from = 0;
  for (const PointF& k : keys) {
    size_t best = from;
    // The search starts at the index of the key before, which keeps the indices rising even where
    // the curve comes back close to an earlier stretch.
    for (size_t j = from; j < dense.size(); ++j)
      if (Dist(dense[j], k) < Dist(dense[best], k)) best = j;
    at.push_back(best);
    from = best;
  }
  std::vector<PointF> fitted;
  for (size_t i = 0; i + 1 < at.size(); ++i) {
    // Two keys that landed on the same dense point would give an empty stretch and a doubled
    // vertex.
    if (at[i + 1] <= at[i]) continue;
    fitted.push_back(dense[at[i]]);
    PointListRefine(s, static_cast<int>(at[i]), static_cast<int>(at[i + 1]), dense, fitted);
  }
  // Each stretch adds only its own start and inner points, so the end of the last one is still
  // due.
  fitted.push_back(dense.back());
  // The refined list is taken only if it loses no points against the keys, stays shorter than the
  // dense list and fits an entry; otherwise the keys remain as they were.
  if (fitted.size() >= keys.size() && fitted.size() < dense.size() &&
      fitted.size() <= static_cast<size_t>(kEntryPointMax))
    keys = fitted;
}

namespace {

// A curve's points: the reduced (dense) points, and the keys picked from
// them by turning when fine, thinned for Gerber.
void CurvePoints(const PointListSettings& s, const ElementData& e, std::vector<PointF>& dense,
                 std::vector<PointF>& keys) {
  const int16_t level = geometry::CurveSmoothLevelGet();
  geometry::CurveSmoothLevelSet(kSmoothFine);
  PointF reduced[kEntryPointMax + 8] = {};
  const int n = geometry::CurveFitReduce(reinterpret_cast<const PointF*>(e.rec.data()), e.count,
                                         reduced, kEntryPointMax, 0, 0.01f);
  geometry::CurveSmoothLevelSet(level);
  dense.assign(reduced, reduced + n);
  // Without the fine setting the reduced points themselves are the keys, and PointListFit then has
  // nothing to add unless they are thinned below.
  keys = dense;
  if (s.curveFine == 1 && n > 0) {
    PointF picked[kEntryPointMax] = {};
    const int k =
        Gerber(s) ? geometry::PolylineKeyPoints(reduced, n, picked, kEntryPointMax, 0.05f, 0.3f)
                  : geometry::PolylineKeyPoints(reduced, n, picked, kEntryPointMax, 0.15f, 0.25f);
    keys.assign(picked, picked + k);
  }
  if (Gerber(s) && keys.size() > 2) {
    const double reach = 0.1 * s.unit;
    // Keys closer than the reach to the last kept one are dropped. With unit 1 and keys at 0,
    // 0.05, 0.2 and 0.25 on a line, 0.05 goes, 0.2 stays for the moment and is then replaced by
    // the end at 0.25.
    std::vector<PointF> kept{keys[0]};
    for (size_t i = 1; i + 1 < keys.size(); ++i)
      if (Dist(kept.back(), keys[i]) > reach) kept.push_back(keys[i]);
    // The true end must survive, so it replaces a kept point that is too close. The first point is
    // exempt: if it is the only one kept, the end is appended however near it is.
    if (kept.size() > 1 && Dist(kept.back(), keys.back()) <= reach)
      kept.back() = keys.back();
    else
      kept.push_back(keys.back());
    keys = kept;
  }
}

// The point appended to (or put in front of) an entry: false, with the
// overflow marked, when the entry is full.
bool PointInsert(ContourPoints& c, DxfContourEntry& e, int at, PointF p) {
  // A full entry is left unchanged, and callers go on with the points it has.
  if (e.count >= kEntryPointMax) {
    c.overflow = true;
    return false;
  }
  // Opens a gap at the index; with at equal to count nothing moves and the point is appended.
  std::memmove(e.points + at + 1, e.points + at,
               sizeof(PointF) * static_cast<size_t>(e.count - at));
  e.points[at] = p;
  ++e.count;
  return true;
}

// Where the points cross the line: a point within 0.0001 of it, or the
// crossing of the first segment whose ends lie on its two sides.
bool PointsCross(const std::vector<PointF>& pts, const LineEq& line, PointF* out) {
  // Takes the first crossing in list order, not the nearest, so callers choose the order of the
  // points.
  for (size_t i = 0; i < pts.size(); ++i) {
    const float d = geometry::LineEqSignedDistance(pts[i], line);
    if (std::fabs(d) <= 0.0001f) {
      *out = pts[i];
      return true;
    }
    if (i + 1 < pts.size()) {
      const float e = geometry::LineEqSignedDistance(pts[i + 1], line);
      // If the segment's end lies on the line itself, the next turn returns that point exactly
      // instead of an interpolated one.
      if ((d < 0) != (e < 0) && std::fabs(e) > 0.0001f) {
        // The share of the segment up to the line: distances 2 and -1 give 2 / 3, so the crossing
        // lies two thirds of the way along.
        const float t = d / (d - e);
        *out = PointF{pts[i].x + t * (pts[i + 1].x - pts[i].x),
                      pts[i].y + t * (pts[i + 1].y - pts[i].y)};
        return true;
      }
    }
  }
  return false;
}

// Works on endless lines, so the meeting point may lie outside both segments. False when a pair
// makes no line or the two lines have no single meeting point.
bool LinesMeet(PointF a, PointF b, PointF p, PointF q, PointF* x) {
  LineEq e1, e2;
  if (geometry::LineEqFromPoints(a, b, e1) != 0 || geometry::LineEqFromPoints(p, q, e2) != 0)
    return false;
  return geometry::LineEqIntersect(e1, e2, *x) == 1;
}

// The entry before index i that has points (wrapping when asked); -1 none.
int EntryWithPoints(const ContourPoints& c, int i) {
  // Walks down to index 0 and stops there; ElementsToPointLists handles the closing corner
  // separately.
  for (; i >= 0; --i)
    if (c.entries[static_cast<size_t>(i)].count > 0) return i;
  return -1;
}

// Counter-clockwise from the x axis, from 0 up to 360: straight down gives 270, not -90.
double AngleDeg(PointF from, PointF to) {
  double a = std::atan2(static_cast<double>(to.y) - from.y, static_cast<double>(to.x) - from.x) *
             180.0 / kPi;
  if (a < 0) a += 360.0;
  return a;
}

}  // namespace

PointListSettings PointListSettingsCurrent(int16_t flavour, const ExportLabels& labels,
                                           const DxfExportOptions& o) {
  PointListSettings s;
  s.flavour = flavour;
  s.unit = store::UnitScale();
  // Already scaled here, whereas notchCheckLength is taken over as it is and multiplied by the
  // unit where it is used.
  s.joinTolerance = store::JoinTolerance() * s.unit;
  s.curveFine = o.curveFine;
  s.targetMaker = o.targetMaker;
  s.notchPosition = o.notchPosition;
  s.forceInnerNotch = o.forceInnerNotch;
  s.notchCheckLength = o.notchCheckLength;
  s.notchMergeDistance = labels.notchMergeDistance;
  s.labels = labels;
  return s;
}

// Fills one entry for each element in contour order and joins it to the filled entry before it as
// soon as its points stand. A negative element number means the element is walked from its end to
// its start.
void ElementsToPointLists(const PointListSettings& s, ContourPoints& c) {
  c.entries.assign(c.elements.size(), DxfContourEntry{});
  store::ElementScratchBuffers sc;
  for (size_t i = 0; i < c.elements.size(); ++i) {
    DxfContourEntry& entry = c.entries[i];
    int16_t number = c.elements[i];
    ElementData e;
    // The entry stays empty but keeps its place, so that entry and element indices still agree.
    if (!ElementRead(sc, static_cast<int16_t>(std::abs(number)), &e)) continue;
    entry.lineType = DxfLineStyleCode(e.attrs[store::kAttrLineKind]);
    std::memcpy(entry.label, ExportColourLabel(s.labels, e.attrs[store::kAttrColour]), 3);
    std::vector<PointF> pts, dense;
    if (e.kind == store::kKindLine) {
      pts = {PointF{e.rec[0], e.rec[1]}, PointF{e.rec[2], e.rec[3]}};
    } else if (e.kind == store::kKindArc) {
      const geometry::ArcRec a = ArcOf(e);
      // An arc alone is a circle walked against its sign.
      if (c.elements.size() == 1) number = static_cast<int16_t>(-number);
      pts.resize(static_cast<size_t>(ArcPointCount(a)));
      geometry::ArcPointsMake(a.cx, a.cy, a.radius, a.start, ArcEnd(a), 0,
                              static_cast<int>(pts.size()), pts.data());
      // An arc's evenly laid points are its dense and its chosen points.
      dense = pts;
    } else if (e.kind == store::kKindCurve) {
      CurvePoints(s, e, dense, pts);
    }
    // Lines leave the dense list empty and need no fitting. Fitting comes before the reversal
    // below because it relies on keys and dense points running the same way.
    if (!dense.empty()) PointListFit(s, dense, pts);
    if (number < 0) std::reverse(pts.begin(), pts.end());
    entry.count = static_cast<int32_t>(std::min<size_t>(pts.size(), kEntryPointMax));
    std::copy_n(pts.begin(), entry.count, entry.points);
    if (i > 0) {
      const int earlier = EntryWithPoints(c, static_cast<int>(i) - 1);
      if (earlier >= 0) OutlineCornerJoin(s, c, static_cast<int>(i), earlier, sc);
    }
  }
  // The last step closes the contour. Only ends within the join tolerance are joined, so an open
  // contour stays open, and one with a single filled entry is left alone.
  const int last = EntryWithPoints(c, static_cast<int>(c.entries.size()) - 1);
  int first = 0;
  while (first < static_cast<int>(c.entries.size()) &&
         c.entries[static_cast<size_t>(first)].count == 0)
    ++first;
  if (last > first) {
    const DxfContourEntry& l = c.entries[static_cast<size_t>(last)];
    const DxfContourEntry& f = c.entries[static_cast<size_t>(first)];
    if (Dist(l.points[l.count - 1], f.points[0]) <= s.joinTolerance)
      OutlineCornerJoin(s, c, first, last, sc);
  }
}

// Gives the end of the earlier entry and the start of the later one the same point. It looks for a
// place where the real courses of the elements meet, and falls back on the straight end segments
// or the middle of the gap.
void OutlineCornerJoin(const PointListSettings& s, ContourPoints& c, int later, int earlier,
                       store::ElementScratchBuffers& sc) {
  const int size = static_cast<int>(c.entries.size());
  if (later < 0 || later >= size || earlier < 0 || earlier >= size) return;
  DxfContourEntry& n = c.entries[static_cast<size_t>(later)];
  DxfContourEntry& p = c.entries[static_cast<size_t>(earlier)];
  if (n.count == 0 || p.count == 0) return;
  const PointF pLast = p.points[p.count - 1];
  const PointF nFirst = n.points[0];
  // The ends practically coincide, so one takes the other's coordinates and the two become exactly
  // equal.
  if (Dist(nFirst, pLast) <= 0.001 * s.unit) {
    p.points[p.count - 1] = nFirst;
    return;
  }
  // Stays the answer when an entry has a single point or the end segments do not meet.
  PointF corner = Mid(pLast, nFirst);
  PointF x;
  const PointF pPrev = p.count >= 2 ? p.points[p.count - 2] : pLast;
  const PointF nNext = n.count >= 2 ? n.points[1] : nFirst;
  bool pFound = false, nFound = false;
  if (p.count >= 2 && n.count >= 2 && LinesMeet(pPrev, pLast, nFirst, nNext, &x)) {
    LineEq pLine, nLine;
    geometry::LineEqFromPoints(pPrev, pLast, pLine);
    geometry::LineEqFromPoints(nFirst, nNext, nLine);
    std::vector<PointF> own;
    PointF pCross, nCross;
    // Asked from the end at the corner backwards, so that PointsCross finds the crossing nearest
    // to the corner first.
    ElementPointsBetween(c.elements[static_cast<size_t>(earlier)], pLast, pPrev, own, sc);
    pFound = PointsCross(own, nLine, &pCross);
    ElementPointsBetween(c.elements[static_cast<size_t>(later)], nFirst, nNext, own, sc);
    nFound = PointsCross(own, pLine, &nCross);
    if (pFound && nFound) {
      // With a crossing on both sides, the lines from each crossing to its own end are
      // intersected. Crossings that nearly coincide give no usable direction, so their middle is
      // taken.
      if (Dist(pCross, nCross) <= 0.0001 * s.unit ||
          !LinesMeet(pCross, pLast, nCross, nFirst, &corner))
        corner = Mid(pCross, nCross);
    } else if (pFound) {
      corner = pCross;
    } else if (nFound) {
      corner = nCross;
    } else {
      // Lines that are almost parallel meet far away. With a tolerance of 0.2 the limit is 0.3: a
      // meeting point 0.5 from both ends is refused for the middle of the gap, while one within
      // 0.3 of either end is taken.
      const double far = 1.5 * s.joinTolerance;
      corner = Dist(x, pLast) > far && Dist(x, nFirst) > far ? Mid(pLast, nFirst) : x;
    }
  }
  // Where the element does not reach the corner by itself and the gap is noticeable, the old end
  // stays as a vertex and the corner is added behind it. Otherwise the end point just moves to the
  // corner.
  if (!pFound && Dist(corner, pLast) > 0.05 * s.unit) PointInsert(c, p, p.count, corner);
  if (!nFound && Dist(corner, nFirst) > 0.05 * s.unit) PointInsert(c, n, 0, corner);
  // Runs in every case, so both entries share the corner even when an insertion failed on a full
  // entry.
  p.points[p.count - 1] = corner;
  n.points[0] = corner;
}

// Gives the element's course between two places on it, always in the order from a to b whatever
// the sign of the element. For arcs and curves these are the element's own points nearest to a and
// b, not a and b themselves.
int ElementPointsBetween(int16_t element, PointF a, PointF b, std::vector<PointF>& out,
                         store::ElementScratchBuffers& sc) {
  out.clear();
  // Element number 0 stands for a straight connection without an element behind it.
  if (element == 0) {
    out = {a, b};
    return 2;
  }
  ElementData e;
  if (!ElementRead(sc, static_cast<int16_t>(std::abs(element)), &e)) return 0;
  std::vector<PointF> own;
  if (e.kind == store::kKindLine) {
    out = {a, b};
    return 2;
  } else if (e.kind == store::kKindArc) {
    const geometry::ArcRec arc = ArcOf(e);
    own.resize(kArcCloseLook);
    geometry::ArcPointsMake(arc.cx, arc.cy, arc.radius, arc.start, ArcEnd(arc), 0, kArcCloseLook,
                            own.data());
  } else if (e.kind == store::kKindCurve) {
    own = CurveDense(e);
  }
  if (own.empty()) return 0;
  // For equal distances a takes the first point and b the last. On a full circle, whose first and
  // last points coincide, a and b at the start therefore give the whole round and not a single
  // point.
  size_t ia = 0, ib = 0;
  for (size_t i = 0; i < own.size(); ++i) {
    if (Dist(own[i], a) < Dist(own[ia], a)) ia = i;
    if (Dist(own[i], b) <= Dist(own[ib], b)) ib = i;
  }
  if (ia <= ib)
    out.assign(own.begin() + static_cast<long>(ia), own.begin() + static_cast<long>(ib) + 1);
  else
    for (size_t i = ia + 1; i-- > ib;) out.push_back(own[i]);
  return static_cast<int>(out.size());
}

// Splits the stretch at the point farthest from its chord and repeats on both halves. Only inner
// points are added; the caller supplies the two ends.
void PointListRefine(const PointListSettings& s, int first, int last,
                     const std::vector<PointF>& list, std::vector<PointF>& out) {
  if (last <= first + 1) return;
  const PointF a = list[static_cast<size_t>(first)], b = list[static_cast<size_t>(last)];
  const double chord = Dist(a, b);
  if (chord < (Gerber(s) ? 0.18 : 0.1) * s.unit) return;
  LineEq line;
  if (geometry::LineEqFromPoints(a, b, line) != 0) return;
  int far = first + 1;
  // Below any distance, so the first inner point is always a valid choice.
  double most = -1;
  for (int i = first + 1; i < last; ++i) {
    const double d = std::fabs(geometry::LineEqSignedDistance(list[static_cast<size_t>(i)], line));
    if (d > most) {
      most = d;
      far = i;
    }
  }
  const double threshold = s.curveFine == 1 ? (Gerber(s) ? 0.03 : 0.01) : 0.05;
  // A stretch is flat only when the deviation is small both in itself and against the chord. At
  // threshold 0.05, a deviation of 0.02 on a chord of 0.2 is a ratio of 0.1, so the stretch is
  // split.
  if (most < threshold && most / chord < threshold) return;
  // First half, split point, second half: this order keeps the output in the order of the list,
  // and the shrinking ranges end the recursion.
  PointListRefine(s, first, far, list, out);
  out.push_back(list[static_cast<size_t>(far)]);
  PointListRefine(s, far, last, list, out);
}

// Tests one segment against an endless line and answers with the location code of
// SegmentPointLocate, or 0 when they do not cross within the segment. The caller still has to
// check that the crossing lies on the mark.
int16_t SegmentCrossTest(const LineEq& line, int i, const DxfContourEntry& entry,
                         const DxfContourEntry* next, PointF* crossing) {
  if (i < 0 || i + 1 >= entry.count) return 0;
  const PointF a = entry.points[i], b = entry.points[i + 1];
  LineEq seg;
  PointF x;
  if (geometry::LineEqFromPoints(a, b, seg) != 0 || geometry::LineEqIntersect(line, seg, x) != 1)
    return 0;
  const int16_t code = SegmentPointLocate(x, a, b);
  if (code == 0) return 0;
  // Code 3 is a crossing at the segment's end, which is also the start of the following one. If
  // the following segment counts it, this one gives it up, so a mark through a vertex is found
  // once. At the end of an entry the following segment is the first of the next entry.
  if (code == 3) {
    PointF c, d;
    if (i + 2 < entry.count) {
      c = entry.points[i + 1];
      d = entry.points[i + 2];
    } else if (next != nullptr && next->count >= 2) {
      c = next->points[0];
      d = next->points[1];
    } else {
      *crossing = x;
      return code;
    }
    const int16_t following = SegmentPointLocate(x, c, d);
    if (following == 1 || following == 2) return 0;
  }
  *crossing = x;
  return code;
}

namespace {

struct MarkLine {
  PointF a, b;  // stretched by the check length
  LineEq eq;
  bool ok = false;
};

// A mark from (0, 0) to (1, 0) with a check length of 0.2 and unit 1 reaches from -0.2 to 1.2, so
// a mark that ends just short of the contour still counts. The equation is that of the unstretched
// mark, which is the same endless line.
MarkLine Stretched(const PointListSettings& s, const DxfNotchMark& m) {
  MarkLine out;
  float ux = 0, uy = 0;
  geometry::VecUnit(m.line[0], m.line[1], ux, uy);
  const float ext = s.notchCheckLength * s.unit;
  out.a = PointF{m.line[0].x - ux * ext, m.line[0].y - uy * ext};
  out.b = PointF{m.line[1].x + ux * ext, m.line[1].y + uy * ext};
  out.ok = geometry::LineEqFromPoints(m.line[0], m.line[1], out.eq) == 0;
  return out;
}

struct Candidate {
  int element = -1, segment = -1;
  PointF point;
};

// The crossing of the mark with the contour nearest the mark's position.
bool NearestCrossing(const PointListSettings& s, const DxfNotchMark& m, const MarkLine& ml,
                     const ContourPoints& c, Candidate* best) {
  bool found = false;
  double bestDistance = 0;
  const int count = static_cast<int>(c.entries.size());
  store::ElementScratchBuffers sc;
  for (int e = 0; e < count; ++e) {
    const DxfContourEntry& entry = c.entries[static_cast<size_t>(e)];
    if (entry.count < 2) continue;
    const DxfContourEntry* next = nullptr;
    // Runs all the way round to the entry itself, so a contour with a single filled entry is
    // followed by its own start.
    for (int k = 1; k <= count && next == nullptr; ++k) {
      const DxfContourEntry& n = c.entries[static_cast<size_t>((e + k) % count)];
      if (n.count >= 2) next = &n;
    }
    for (int i = 0; i + 1 < entry.count; ++i) {
      PointF x;
      if (SegmentCrossTest(ml.eq, i, entry, next, &x) == 0) continue;
      bool counts = SegmentPointLocate(x, ml.a, ml.b) != 0;
      // The chord between two vertices can miss a short mark that does touch the arc or curve
      // behind it. The element's own points are tried then, and the crossing on them replaces the
      // one on the chord.
      if (!counts) {
        std::vector<PointF> own;
        ElementPointsBetween(c.elements[static_cast<size_t>(e)], entry.points[i],
                             entry.points[i + 1], own, sc);
        PointF y;
        if (PointsCross(own, ml.eq, &y) && SegmentPointLocate(y, ml.a, ml.b) != 0) {
          x = y;
          counts = true;
        }
      }
      if (!counts) continue;
      const double d = Dist(x, m.position);
      // Of two crossings equally far from the mark the later one in contour order wins.
      if (!found || d <= bestDistance) {
        found = true;
        bestDistance = d;
        *best = Candidate{e, i, x};
      }
    }
  }
  (void)s;
  return found;
}

}  // namespace

// Tries each mark on the inner and the outer contour and files a record for each side it can be
// measured on. A mark can thus notch both sides, and one that notches neither goes to freeMarks.
// Without a valid outer contour nothing is recorded, not even free marks.
void NotchCrossingsFind(const PointListSettings& s, const std::vector<DxfNotchMark>& marks,
                        SizeContours& size) {
  if (marks.empty() || size.outerStatus != 0) return;
  const bool hasInner = size.innerStatus == 0;
  // Without inner entries the outer contour is searched for both sides.
  const ContourPoints& side0 = size.inner.entries.empty() ? size.outer : size.inner;
  for (const DxfNotchMark& m : marks) {
    const MarkLine ml = Stretched(s, m);
    bool placed = false;
    PointF side0Point;
    bool side0Found = false;
    if (ml.ok) {
      // The inner side has to come first, since its crossing limits the depth of the outer notch
      // measured next.
      for (const int16_t side : {kSideInner, kSideOuter}) {
        if (side == kSideInner && m.kind == kMarkComposite) continue;
        const ContourPoints& c = side == kSideInner ? side0 : size.outer;
        Candidate best;
        if (!NearestCrossing(s, m, ml, c, &best)) continue;
        if (side == kSideInner) {
          side0Point = best.point;
          side0Found = true;
        }
        DxfNotchRecord r;
        r.point = best.point;
        r.element = best.element;
        r.pointIndex = best.segment;
        // Handed over only when the point comes from a real inner contour and not from the outer
        // one standing in for it.
        const PointF* other = side == kSideOuter && hasInner && side0Found ? &side0Point : nullptr;
        if (NotchCrossingMeasure(s, side, m, c, other, r) != 0) continue;
        if (std::fabs(r.depth) < 0.06 * s.unit) continue;
        if (m.kind != kMarkComposite && side == kSideInner && hasInner && s.notchPosition != 2 &&
            std::fabs(r.depth) < 0.0001)
          continue;
        (side == kSideInner ? size.innerNotches : size.outerNotches).push_back(r);
        placed = true;
      }
    }
    if (!placed) size.freeMarks.push_back(m);
  }
}

// Completes a record whose point, element and segment are already set. On -1 the record may be
// partly filled and must be discarded, as NotchCrossingsFind does.
int16_t NotchCrossingMeasure(const PointListSettings& s, int16_t side, const DxfNotchMark& mark,
                             const ContourPoints& contour, const PointF* other, DxfNotchRecord& r) {
  const MarkLine ml = Stretched(s, mark);
  if (SegmentPointLocate(r.point, ml.a, ml.b) == 0) return -1;
  if (r.element < 0 || r.element >= static_cast<int>(contour.entries.size())) return -1;
  const DxfContourEntry& e = contour.entries[static_cast<size_t>(r.element)];
  if (r.pointIndex < 0 || r.pointIndex + 1 >= e.count) return -1;
  const PointF start = e.points[r.pointIndex], end = e.points[r.pointIndex + 1];
  // Measured from the segment's first vertex; sorting, merging and inserting in NotchesPlace all
  // rest on this.
  r.distance = static_cast<float>(Dist(r.point, start));
  LineEq seg;
  if (geometry::LineEqFromPoints(start, end, seg) != 0) return -1;
  const float dA = geometry::LineEqSignedDistance(mark.line[0], seg);
  const float dB = geometry::LineEqSignedDistance(mark.line[1], seg);
  if (mark.kind == kMarkComposite) {
    const float length = static_cast<float>(Dist(mark.line[0], mark.line[1]));
    // A composite mark brings its own measures, and the length of its line is used only when the
    // first is missing: 0 with a line of 0.6 and an addition of 0.1 gives a depth of 0.7.
    r.depth = (mark.direction[0] < 0.0001f ? length : mark.direction[0]) + mark.direction[2];
    r.width = mark.direction[1];
  } else {
    r.width = static_cast<float>(Dist(mark.line[0], mark.position));
    // The smaller signed distance counts: ends at 0.2 and -0.5 give a depth of 0.5, ends at 0.5
    // and -0.1 give 0.1.
    r.depth = std::fabs(std::min(dA, dB));
    if (side == kSideOuter && other != nullptr && s.notchPosition == 3) {
      // With this notch position an outer notch may go no deeper than the inner contour, so a
      // depth of 0.8 with the inner crossing 0.6 away becomes 0.6. Where both contours practically
      // touch there is no room for a notch.
      if (Dist(*other, r.point) <= 0.01 * s.unit) return -1;
      const float d = std::fabs(geometry::LineEqSignedDistance(*other, seg));
      if (d > 0.0001f && d < r.depth) r.depth = d;
    }
  }
  if (mark.type >= 2 && s.forceInnerNotch != 1) {
    r.kind = mark.type;
    // The negative sign carries the direction of type 2, which is why later depth checks use the
    // absolute value.
    if (mark.type == 2) r.depth = -r.depth;
  } else {
    if (side == kSideInner && r.depth < 0.0001f) return -1;
    r.kind = 1;
    r.width = 0;
    // An outer mark with one end on the contour has a smaller distance of 0, so the farther end
    // gives the depth.
    if (r.depth < 0.0001f) r.depth = std::max(std::fabs(dA), std::fabs(dB));
  }
  if (std::fabs(r.depth) < 0.1 * s.unit) return -1;
  // True when the second end has the smaller signed distance, so the angle points from the higher
  // end to the lower one: 0.3 and -0.2 run from line[0] to line[1].
  const bool forward = (dB > 0 && dA > 0 && dB < dA) || (dB <= 0 && (dA > 0 || dB < dA));
  r.angle = static_cast<float>(forward ? AngleDeg(mark.line[0], mark.line[1])
                                       : AngleDeg(mark.line[1], mark.line[0]));
  r.group = mark.group;
  return 0;
}

namespace {

// The neighbour entry sharing a contour vertex: the next entry with points
// after e (forward) or the one before it, the contour closing on itself.
int Neighbour(const ContourPoints& c, int e, bool forward) {
  const int count = static_cast<int>(c.entries.size());
  for (int k = 1; k < count; ++k) {
    // The second modulo brings negative indices back into range: one step back from entry 0 of 4
    // gives -1, then 3. The entry itself is never returned, so a lone filled entry has no
    // neighbour.
    const int i = ((forward ? e + k : e - k) % count + count) % count;
    if (c.entries[static_cast<size_t>(i)].count > 0) return i;
  }
  return -1;
}

// When a notch moves a vertex the neighbouring element shares, the
// neighbour keeps its course near the vertex with two more vertices, at s
// and 2s from the old vertex along its segment there; notch records on that
// segment move onto the vertices they pass.
void NeighbourKeep(const PointListSettings& s, ContourPoints& c,
                   std::vector<DxfNotchRecord>& notches, int other, bool forward, PointF old,
                   PointF notch, double t) {
  DxfContourEntry& q = c.entries[static_cast<size_t>(other)];
  if (q.count < 2) return;
  // Going forward the shared vertex is the neighbour's first point, going back its last; the far
  // vertex is the other end of that segment.
  const int farIndex = forward ? 1 : q.count - 2;
  const int segment = forward ? 0 : q.count - 2;  // the segment's first point
  const PointF far = q.points[farIndex];
  const double length = Dist(old, far);
  // Two more vertices need room on the segment, and a vertex the notch hardly moved needs no
  // support.
  if (length <= 3.5 * t || Dist(notch, old) <= 0.0005 * s.unit) return;
  const double toFar = Dist(notch, far);
  if (toFar <= 0) return;
  // The cosine of the angle at the far vertex between the old and the new position. Below 0.2
  // degrees the segment keeps its course well enough without more vertices.
  const double cosine =
      ((far.x - notch.x) * (far.x - old.x) + (far.y - notch.y) * (far.y - old.y)) /
      (toFar * length);
  if (std::fabs(cosine) >= std::cos(0.2 * kPi / 180.0)) return;
  for (const DxfNotchRecord& n : notches) {
    if (n.element != other || n.pointIndex != segment) continue;
    const double beforeFar = forward ? length - n.distance : n.distance;
    if (beforeFar < 3 * t) return;
  }
  // Room for both vertices is checked in advance, so that never just one of them goes in.
  if (q.count + 2 > kEntryPointMax) {
    c.overflow = true;
    return;
  }
  const double step = t + 0.001 * s.unit;
  auto along = [&](double d) {
    const double k = d / length;
    return PointF{static_cast<float>(old.x + (far.x - old.x) * k),
                  static_cast<float>(old.y + (far.y - old.y) * k)};
  };
  const PointF near1 = along(step), near2 = along(2 * step);
  if (forward) {
    // The second vertex goes in first and is pushed on by the other one at the same index, which
    // gives old, near1, near2, far. The backward case gives the mirrored order.
    PointInsert(c, q, 1, near2);
    PointInsert(c, q, 1, near1);
  } else {
    PointInsert(c, q, q.count - 1, near2);
    PointInsert(c, q, q.count - 1, near1);
  }
  for (DxfNotchRecord& n : notches) {
    if (n.element != other) continue;
    if (n.pointIndex == segment) {
      // Distances from the vertices the segment now starts with.
      const double first = forward ? step : length - 2 * step;
      const double second = forward ? 2 * step : length - step;
      // On a forward segment of length 10 with a step of 1, a record at distance 5 lies behind
      // both new vertices: its index rises by 2 and its distance becomes 3.
      if (n.distance > second) {
        n.pointIndex += 2;
        n.distance = static_cast<float>(n.distance - second);
      } else if (n.distance > first) {
        n.pointIndex += 1;
        n.distance = static_cast<float>(n.distance - first);
      }
    } else if (n.pointIndex > segment) {
      n.pointIndex += 2;
    }
  }
}

// Removes vertex i of entry `element` and moves the records behind it.
void VertexRemove(ContourPoints& c, std::vector<DxfNotchRecord>& notches, int element, int i) {
  DxfContourEntry& e = c.entries[static_cast<size_t>(element)];
  std::memmove(e.points + i, e.points + i + 1,
               sizeof(PointF) * static_cast<size_t>(e.count - i - 1));
  --e.count;
  // Records at or behind the removed vertex move down by one; index 0 has nowhere to go and stays.
  // Loops that remove several vertices must fix their count beforehand, as this also changes the
  // record they work from.
  for (DxfNotchRecord& n : notches)
    if (n.element == element && n.pointIndex >= i && n.pointIndex > 0) --n.pointIndex;
}

// A distance of exactly 0 is what NotchesPlace stores once a record stands on a vertex, so the
// plain comparison is enough.
bool NotchVertex(const std::vector<DxfNotchRecord>& notches, int element, int i) {
  for (const DxfNotchRecord& n : notches)
    if (n.element == element && n.pointIndex == i && n.distance == 0) return true;
  return false;
}

// The turn at the joint J between the notch side N and the neighbour's
// point P: a nearly straight joint lies between 135 and 225 degrees.
bool JointStraight(PointF joint, PointF notch, PointF beyond) {
  float angle = 0;
  if (geometry::LineEqPointAngle(joint, notch, beyond, angle) != 0) return false;
  // The limits are in radians. When no angle can be made the joint counts as bent, and its
  // vertices stay.
  return angle > 2.356f && angle < 3.927f;
}

// A cutter file wants a clean run into and out of each notch: the vertices
// crowding the notch point are dropped, on its own element and, across a
// nearly straight joint, on the neighbour. A vertex that is another notch
// stays.
void GerberNotchesClear(const PointListSettings& s, ContourPoints& c,
                        std::vector<DxfNotchRecord>& notches, double t) {
  const double after = 0.18 * s.unit;
  for (size_t k = 0; k < notches.size(); ++k) {
    const int element = notches[k].element;
    if (element < 0 || element >= static_cast<int>(c.entries.size())) continue;
    const PointF at = notches[k].point;
    // The half width of the notch, but at least t: a width of 0.5 with t at 0.1 clears 0.25 before
    // the notch. Behind it the fixed limit above applies on the notch's own element.
    const double d = std::max(0.5 * notches[k].width, t);
    auto near = [&](PointF p, double limit) { return Dist(p, at) <= limit; };
    // Before the notch.
    if (notches[k].pointIndex == 0) {
      const int prev = Neighbour(c, element, false);
      if (prev >= 0 && prev != element) {
        DxfContourEntry& q = c.entries[static_cast<size_t>(prev)];
        // Takes away the vertex next to the shared one until the next is far enough or a notch
        // itself; the neighbour always keeps two points.
        while (q.count > 2 && near(q.points[q.count - 2], d) &&
               !NotchVertex(notches, prev, q.count - 2))
          VertexRemove(c, notches, prev, q.count - 2);
      }
    } else {
      const DxfContourEntry& e = c.entries[static_cast<size_t>(element)];
      int first = notches[k].pointIndex;
      while (first > 0 && near(e.points[first - 1], d) && !NotchVertex(notches, element, first - 1))
        --first;
      // The element keeps at least its two ends.
      bool remove = first < notches[k].pointIndex && e.count - (notches[k].pointIndex - first) >= 2;
      const int prev = Neighbour(c, element, false);
      // A run that reaches index 0 would remove the shared vertex too. That is allowed only on a
      // nearly straight joint, as elsewhere it would cut off a real corner.
      if (remove && first == 0) {
        const DxfContourEntry* q =
            prev >= 0 && prev != element ? &c.entries[static_cast<size_t>(prev)] : nullptr;
        remove = q != nullptr && q->count >= 2 &&
                 JointStraight(e.points[0], at, q->points[q->count - 2]);
      }
      if (remove) {
        const bool joint = first == 0;
        // Each removal pulls the next vertex down to the same index. The count is taken once at
        // the start, since VertexRemove lowers the notch's own pointIndex meanwhile.
        for (int n = notches[k].pointIndex - first; n > 0; --n)
          VertexRemove(c, notches, element, first);
        if (joint) {
          DxfContourEntry& q = c.entries[static_cast<size_t>(prev)];
          // The joint vertex is gone from this element, so the neighbour's end moves to the notch
          // to keep the contour closed.
          q.points[q.count - 1] = at;
        }
      }
    }
    // After the notch.
    DxfContourEntry& e = c.entries[static_cast<size_t>(element)];
    // Read again here because the removals before the notch have shifted it.
    const int v = notches[k].pointIndex;
    if (v == e.count - 1) {
      const int next = Neighbour(c, element, true);
      if (next >= 0 && next != element) {
        DxfContourEntry& q = c.entries[static_cast<size_t>(next)];
        while (q.count > 2 && near(q.points[1], d) && !NotchVertex(notches, next, 1))
          VertexRemove(c, notches, next, 1);
        q.points[0] = at;
      }
      continue;
    }
    int last = v;
    while (last + 1 < e.count && near(e.points[last + 1], after) &&
           !NotchVertex(notches, element, last + 1))
      ++last;
    // Nothing to drop, or too few points would be left on the element.
    if (last == v || e.count - (last - v) < 2) continue;
    const int next = Neighbour(c, element, true);
    if (last == e.count - 1) {
      const DxfContourEntry* q =
          next >= 0 && next != element ? &c.entries[static_cast<size_t>(next)] : nullptr;
      if (q == nullptr || q->count < 2 || !JointStraight(e.points[e.count - 1], at, q->points[1]))
        continue;
      for (int n = last - v; n > 0; --n) VertexRemove(c, notches, element, v + 1);
      // The next entry starts at the notch now, as this element ends there once its joint vertex
      // is removed.
      c.entries[static_cast<size_t>(next)].points[0] = at;
      continue;
    }
    for (int n = last - v; n > 0; --n) VertexRemove(c, notches, element, v + 1);
  }
}

// Sorts the records, drops those that crowd each other and then makes a vertex of each, either a
// new one or the nearby end of its segment. Every change of a point list is carried over to the
// records still to come.
void NotchesPlace(const PointListSettings& s, ContourPoints& c,
                  std::vector<DxfNotchRecord>& notches) {
  const double t = Gerber(s) ? s.notchMergeDistance : 0.18 * s.unit;
  const double near = Gerber(s) ? s.notchMergeDistance : 0.03 * s.unit;
  // The merging compares with the last record kept, and each insertion shifts only the records
  // behind it, so both need them in contour order.
  std::stable_sort(notches.begin(), notches.end(),
                   [](const DxfNotchRecord& a, const DxfNotchRecord& b) {
                     if (a.element != b.element) return a.element < b.element;
                     if (a.pointIndex != b.pointIndex) return a.pointIndex < b.pointIndex;
                     return a.distance < b.distance;
                   });
  std::vector<DxfNotchRecord> kept;
  for (const DxfNotchRecord& r : notches) {
    if (!kept.empty()) {
      // The first of its run on one segment.
      size_t first = kept.size() - 1;
      const DxfNotchRecord& k = kept[first];
      // With t at 0.18, records at 1.0, 1.15 and 1.3 keep the first and the third: 1.15 is too
      // close to 1.0, while 1.3 is measured from 1.0 as well and not from the dropped one.
      if (k.element == r.element && k.pointIndex == r.pointIndex && r.distance - k.distance <= t)
        continue;
    }
    kept.push_back(r);
  }
  notches = kept;
  for (size_t n = 0; n < notches.size(); ++n) {
    DxfNotchRecord& r = notches[n];
    if (r.element < 0 || r.element >= static_cast<int>(c.entries.size())) continue;
    DxfContourEntry& e = c.entries[static_cast<size_t>(r.element)];
    if (r.pointIndex < 0 || r.pointIndex + 1 >= e.count) continue;
    const int pi = r.pointIndex;
    const PointF end = e.points[pi + 1];
    // A new vertex needs some distance to both ends of the segment. If the entry is full the
    // insertion fails, and an existing vertex is moved instead.
    if (r.distance > near && Dist(r.point, end) > near && PointInsert(c, e, pi + 1, r.point)) {
      const float moved = r.distance;
      r.pointIndex = pi + 1;
      r.distance = 0;
      for (size_t m = n + 1; m < notches.size(); ++m) {
        DxfNotchRecord& later = notches[m];
        if (later.element != r.element) continue;
        if (later.pointIndex == pi) {
          later.pointIndex = pi + 1;
          // The segment now starts at the new vertex: after an insertion at 1.0, a record at 2.5
          // continues at 1.5 on the next index.
          later.distance -= moved;
        } else if (later.pointIndex > pi) {
          ++later.pointIndex;
        }
      }
      continue;
    }
    // A record near the start takes the start vertex, any other takes the end vertex.
    const int v = r.distance > near ? pi + 1 : pi;
    r.pointIndex = v;
    r.distance = 0;
    const PointF old = e.points[v];
    e.points[v] = r.point;
    const bool last = v == e.count - 1;
    if (!last && v != 0) continue;
    const int other = Neighbour(c, r.element, last);
    if (other < 0 || other == r.element) continue;
    // Needs the old position of the shared vertex and may add points to the neighbour and shift
    // records. The shared vertex remains the neighbour's first or last point, which the lines
    // below rely on.
    if (!Gerber(s)) NeighbourKeep(s, c, notches, other, last, old, r.point, t);
    DxfContourEntry& q = c.entries[static_cast<size_t>(other)];
    q.points[last ? 0 : q.count - 1] = r.point;
  }
  // Has to wait until all records stand on vertices, because NotchVertex could not protect the
  // others before.
  if (Gerber(s)) GerberNotchesClear(s, c, notches, t);
}

}  // namespace

// The two contours are handled independently, each with its own records. A record that was placed
// names a vertex afterwards, with a distance of 0.
void NotchPointsInsert(const PointListSettings& s, SizeContours& size) {
  NotchesPlace(s, size.outer, size.outerNotches);
  NotchesPlace(s, size.inner, size.innerNotches);
}

// Finds the first point with a positive sign that lies on the contour and returns its location
// code. With 0 the index is -1 and the point is left untouched.
int16_t PointOnContourFind(const std::vector<int16_t>& signs, const std::vector<PointF>& points,
                           const std::vector<PointF>& contour, int* index, PointF* point) {
  *index = -1;
  for (size_t k = 0; k < points.size() && k < signs.size(); ++k) {
    if (signs[k] <= 0) continue;
    for (size_t i = 0; i + 1 < contour.size(); ++i) {
      LineEq line;
      if (geometry::LineEqFromPoints(contour[i], contour[i + 1], line) != 0) continue;
      // Points up to 0.02 beside the segment's line count as on it; the caller gets the point as
      // it was given, not moved onto the line.
      if (std::fabs(geometry::LineEqSignedDistance(points[k], line)) > 0.02f) continue;
      const int16_t code = SegmentPointLocate(points[k], contour[i], contour[i + 1]);
      if (code == 0) continue;
      *index = static_cast<int>(code == 3 ? i + 1 : i);
      *point = points[k];
      return code;
    }
  }
  return 0;
}

}  // namespace exchange

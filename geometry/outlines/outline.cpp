// Outline values: queries over their segments, and the point-list helpers
// of the outline makers.
//
// The stored elements of a list are deleted through the result stage.
#include "geometry/outlines/outline.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "store/elements/result_stage.h"
#include "geometry/outlines/chain.h"
#include "geometry/curves/curve.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "store/elements/element_records.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"
#include "geometry/vectors.h"

namespace geometry {

namespace {

using store::ValueHandle;

// Starting best of the nearest searches. A candidate has to be strictly nearer than this, so a
// distance of 99999.99 or more counts as nothing found.
constexpr double kSearchStart = 99999.99;

// The range test relies on the outline kinds being numbered without a gap.
bool IsOutlineKind(int16_t kind) {
  return kind >= store::kValueOutline && kind <= store::kValueOutlineHatched;
}

// Calls f(segment index, first point, point count) for each segment until a
// segment of fewer than 2 points; the counts are held to the points that
// can exist so a damaged header cannot lead past them.
template <typename F>
void ForEachSegment(const int16_t* counts, F f) {
  const int total = std::clamp<int>(counts[0], 0, store::kOutlineMaxPoints);
  const int n = std::clamp<int>(counts[1], 0, store::kOutlineMaxEntries);
  int offset = 0;
  // Segments lie one behind the other, so offset is the sum of the counts before s. Counts {7, 3,
  // 2, 4, 3} give f(0, 0, 2) and f(1, 2, 4); the third segment would need 6 + 3 points of 7 and
  // ends the walk.
  for (int s = 0; s < n; ++s) {
    const int c = counts[2 + s];
    if (c < 2 || offset + c > total) return;
    f(s, offset, c);
    offset += c;
  }
}

// Points past the 30th take no part, so the value of a longer segment ends at its 30th point. A
// curve carries a closing (0, 0) behind its points, the trim pair, which is not included in the
// count handed on.
ValueHandle SegmentValue(const PointF* points, int first, int count) {
  const int used = std::min(count, kOutlineSegmentPointsUsed);
  if (used == 2)
    return geometry::LineValueFromCoords(points[first].x, points[first].y, points[first + 1].x,
                                         points[first + 1].y);
  std::vector<PointF> pts(points + first, points + first + used);
  pts.push_back(PointF{0.0f, 0.0f});
  return geometry::ValueFromArrays(store::kValueCurve, static_cast<int16_t>(used), pts.data());
}

}  // namespace

// Steps over the counts itself instead of using ForEachSegment, so a segment of fewer than 2
// points does not end the search. When the result is 1, out is left as it was.
int16_t OutlineNearestVertex(const int16_t* counts, const PointF* points, PointF p, PointF& out) {
  const int n = std::clamp<int>(counts[1], 0, store::kOutlineMaxEntries);
  const int total = std::clamp<int>(counts[0], 0, store::kOutlineMaxPoints);
  double best = kSearchStart;
  bool found = false;
  int offset = 0;
  for (int s = 0; s < n && s < kOutlineVertexSegments; ++s) {
    if (offset >= total) break;
    if (PointDistanceD(points[offset], p) < best) {
      best = PointDistanceD(points[offset], p);
      out = points[offset];
      found = true;
    }
    // A negative count is taken as 0, so the offset cannot run backwards out of the array.
    offset += std::max<int>(counts[2 + s], 0);
  }
  // The end of an open outline starts no segment, so the loop above misses it and it is tested
  // here.
  if (n < kOutlineVertexSegments && total > 0 && PointDistanceD(points[total - 1], p) < best) {
    out = points[total - 1];
    found = true;
  }
  return found ? 0 : 1;
}

ValueHandle OutlineNearestPoint(const int16_t* counts, const PointF* points, ValueHandle point) {
  double best = kSearchStart;
  ValueHandle result = store::ValueEmpty();
  ForEachSegment(counts, [&](int, int first, int count) {
    const ValueHandle perp =
        geometry::ElementPerpendicular(point, SegmentValue(points, first, count));
    // A segment to which no perpendicular can be dropped is passed over. At equal lengths the
    // strict comparison below keeps the earlier segment.
    if (store::ValueIsEmpty(perp)) return;
    const double len = ValueLength(perp);
    if (len < best) {
      best = len;
      result = perp;
    }
  });
  return result;
}

// The choice among several crossings of one segment is left to ElementIntersection, which gets the
// pick too. The distance to near only ranks the results of different segments against each other.
ValueHandle OutlineIntersection(const int16_t* counts, const PointF* points, ValueHandle element,
                                ValueHandle pick) {
  PointF near{};
  ValuePointGet(pick, near);
  double best = kSearchStart;
  ValueHandle result = store::ValueEmpty();
  ForEachSegment(counts, [&](int, int first, int count) {
    const ValueHandle x =
        geometry::ElementIntersection(SegmentValue(points, first, count), element, pick);
    PointF p;
    if (!ValuePointGet(x, p)) return;
    if (PointDistanceD(p, near) < best) {
      best = PointDistanceD(p, near);
      result = x;
    }
  });
  return result;
}

// The box is taken over the stored points alone: a curve's bulge between its through-points does
// not count, while points beyond the 30 used of a segment do.
ValueHandle OutlineBoxCentre(const int16_t* counts, const PointF* points) {
  const int total = std::clamp<int>(counts[0], 0, store::kOutlineMaxPoints);
  BoundBox b = kEmptyBox;
  for (int k = 0; k < total; ++k) {
    b.xmin = std::min(b.xmin, points[k].x);
    b.ymin = std::min(b.ymin, points[k].y);
    b.xmax = std::max(b.xmax, points[k].x);
    b.ymax = std::max(b.ymax, points[k].y);
  }
  return geometry::PointValueMake((b.xmin + b.xmax) / 2, (b.ymin + b.ymax) / 2);
}

float OutlineLength(const int16_t* counts, const PointF* points) {
  // Summed in double and rounded once at the end, so that many short segments do not pile up
  // rounding errors.
  double sum = 0.0;
  ForEachSegment(counts, [&](int, int first, int count) {
    sum += ValueLength(SegmentValue(points, first, count));
  });
  return static_cast<float>(sum);
}

int16_t OutlineNearestSegment(ValueHandle outline, ValueHandle point, int16_t& segment) {
  segment = 0;
  const ValueGeom g = ValueGeomGet(outline);
  if (!IsOutlineKind(g.kind)) return 0;
  PointF p;
  // Without a usable point the segment count is still returned, and segment stays 0.
  if (!ValuePointGet(point, p)) return g.info[1];
  double best = kSearchStart;
  // Distance is measured to the points, not to the line or curve between them. A point shared by
  // two segments goes to the earlier one: for (0,0)-(10,0) and (10,0)-(10,5) with p at (10,0),
  // segment becomes 1.
  ForEachSegment(g.info.data(), [&](int s, int first, int count) {
    const int used = std::min(count, kOutlineSegmentPointsUsed);
    for (int k = 0; k < used; ++k)
      if (PointDistanceD(g.points()[first + k], p) < best) {
        best = PointDistanceD(g.points()[first + k], p);
        segment = static_cast<int16_t>(s + 1);
      }
  });
  return g.info[1];
}

ValueHandle OutlineSegmentValue(ValueHandle outline, int16_t k) {
  const ValueGeom g = ValueGeomGet(outline);
  if (!IsOutlineKind(g.kind) || k < 1 || k > g.info[1]) return store::ValueEmpty();
  ValueHandle result = store::ValueEmpty();
  // The walk can stop before segment k when an earlier count is below 2 or runs past the total;
  // the result then stays empty although k is within the stored count.
  ForEachSegment(g.info.data(), [&](int s, int first, int count) {
    if (s + 1 == k) result = SegmentValue(g.points(), first, count);
  });
  return result;
}

// Works in place, so geom must have room for a whole LineRec and the call may be made only once on
// the same data: a second one would read the two points as a LineRec. Origin (1, 2), direction (0,
// 1) and length 5 become (1, 2) and (1, 7).
int LineRecToPoints(int16_t kind, PointF* geom, int count) {
  if (kind != kGeomLine) return count;
  const LineRec l = LineRecFromGeom(geom);
  geom[0] = PointF{l.x, l.y};
  geom[1] = PointF{l.x + l.ux * l.length, l.y + l.uy * l.length};
  return 2;
}

// Reads a line from its LineRec and leaves geom untouched. Points already converted by
// LineRecToPoints must therefore come with another kind than kGeomLine. A count of 0 is treated as
// 1, which makes both ends the first point.
PointF ItemFarEnd(PointF p, int16_t kind, int count, const PointF* geom) {
  PointF pts[2] = {geom[0], kind == kGeomLine ? geom[1] : geom[std::max(count, 1) - 1]};
  if (kind == kGeomLine) {
    const LineRec l = LineRecFromGeom(geom);
    pts[0] = PointF{l.x, l.y};
    pts[1] = PointF{l.x + l.ux * l.length, l.y + l.uy * l.length};
  }
  return PointDistanceD(pts[1], p) > PointDistanceD(pts[0], p) ? pts[1] : pts[0];
}

namespace {

// A line, arc or curve value's first and last point, as the outline makers see them.
bool Ends(ValueHandle v, PointF& s, PointF& e, ValueGeom* out = nullptr) {
  ValueGeom g = ValueGeomGet(v);
  if (g.kind != store::kValueLine && g.kind != store::kValueArc && g.kind != store::kValueCurve)
    return false;
  ValueHandle sv, ev;
  ValueEndPoints(v, sv, ev, s, e);
  if (out) *out = std::move(g);
  return true;
}

}  // namespace

// Each end of A is rated by its distance to the nearer end of B. With A (0,0)-(10,0) and B
// (10,1)-(20,1) the start gets about 10.05 and the end 1, so (10,0) is returned. A tie goes to the
// start.
ValueHandle JunctionEndPick(ValueHandle a, ValueHandle b, ValueHandle /*unused*/) {
  PointF sa, ea, sb, eb;
  if (!Ends(a, sa, ea) || !Ends(b, sb, eb)) return store::ValueEmpty();
  const double d1 = std::min(PointDistanceD(sa, sb), PointDistanceD(sa, eb));
  const double d0 = std::min(PointDistanceD(ea, sb), PointDistanceD(ea, eb));
  const PointF p = d0 >= d1 ? sa : ea;
  return geometry::PointValueMake(p.x, p.y);
}

// A greedy search: the first item stays first and is left by its end, then the free item with the
// nearest end follows. From A (0,0)-(10,0), with B (20,0)-(20,10) and C (20,0)-(10,0) free, C is
// taken at distance 0, the chain stands at (20,0), and B comes next.
ValueHandle ListChainOrder(ValueHandle list) {
  const int n = store::ValueCount(list);
  if (n == 0) return store::ValueEmpty();
  if (n < 3) return list;
  std::vector<ValueHandle> items, ordered;
  for (int i = 1; i <= n; ++i) items.push_back(store::ValueListItems(list, i, i));
  std::vector<bool> taken(n, false);
  PointF s, current;
  Ends(items[0], s, current);
  ordered.push_back(items[0]);
  taken[0] = true;
  for (int round = 1; round < n; ++round) {
    double best = 9999.0;
    int pick = -1;
    PointF next{};
    for (int i = 0; i < n; ++i) {
      if (taken[i]) continue;
      PointF a, b;
      if (!Ends(items[i], a, b)) continue;
      const PointF both[2] = {a, b};
      const int k = PointNearestIndex(current, both, 2);
      if (PointDistanceD(both[k], current) < best) {
        best = PointDistanceD(both[k], current);
        pick = i;
        // The chain goes on from the end opposite the one it entered by, whichever way the item
        // was drawn.
        next = both[1 - k];
      }
    }
    // Reached when the items left are of another kind or 9999 and more away. They are not part of
    // the returned list.
    if (pick < 0) break;
    taken[pick] = true;
    ordered.push_back(items[pick]);
    current = next;
  }
  return ValueListFromRecords(ordered.data(), static_cast<int>(ordered.size()));
}

ValueHandle ListLineAppend(ValueHandle list, const PointF* points, int i) {
  const ValueHandle line =
      geometry::LineValueFromCoords(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
  return store::ValueListAppend(list, line);
}

// The part runs from A to B, so the through-points are copied backwards when B lies nearer the
// curve's beginning. For points at x = 0, 10, 20, 30 with A at 4 and B at 26 the nearest indices
// are 0 and 3; both lie outside the part and are moved inwards, leaving 4, 10, 20, 26.
ValueHandle CurvePartBetweenAppend(ValueHandle list, const PointF* curve, int n, PointF a,
                                   PointF b) {
  constexpr double kSame = 0.00001;
  const int ia = PointNearestIndex(a, curve, n), ib = PointNearestIndex(b, curve, n);
  if (ia < 0 || ib < 0) return list;
  std::vector<PointF> pts{a};
  if (ib < ia) {
    const PointF p0 = curve[0];
    // Straight distance to the curve's first point stands in for the position along it: a nearest
    // point on the wrong side of A or B is stepped over.
    int from = PointDistanceD(curve[ia], p0) > PointDistanceD(a, p0) ? ia - 1 : ia;
    const int to = PointDistanceD(curve[ib], p0) < PointDistanceD(b, p0) ? ib + 1 : ib;
    // A is in the list already; a through-point on the same spot would give a gap of zero length.
    if (from >= 0 && PointDistanceD(curve[from], a) <= kSame) --from;
    for (int k = from; k >= to && k >= 0; --k) pts.push_back(curve[k]);
  } else {
    const PointF pn = curve[n - 1];
    int from = PointDistanceD(curve[ia], pn) > PointDistanceD(a, pn) ? ia + 1 : ia;
    const int to = PointDistanceD(curve[ib], pn) < PointDistanceD(b, pn) ? ib - 1 : ib;
    if (from < n && PointDistanceD(curve[from], a) <= kSame) ++from;
    for (int k = from; k <= to && k < n; ++k) pts.push_back(curve[k]);
  }
  if (PointDistanceD(pts.back(), b) > kSame) pts.push_back(b);
  // Equal ends with no through-point between them: no part to append.
  if (pts.size() < 2) return list;
  if (pts.size() < 3) return ListLineAppend(list, pts.data(), 0);
  // Room for the trim pair that CurvePointsThin writes behind the last point; the extra slot is
  // not counted.
  pts.push_back(PointF{});
  const int16_t m = CurvePointsThin(static_cast<int16_t>(pts.size() - 1), pts.data());
  return store::ValueListAppend(list, geometry::ValueFromArrays(store::kValueCurve, m, pts.data()));
}

// Each item is cut at its junctions with its neighbours, and the end of one part is the start of
// the next. The items must already be in chain order. An open chain needs 2 items, a closed one 3.
ValueHandle ChainTrimToJunctions(ValueHandle list, ValueHandle /*unused*/, int16_t closed) {
  const int m = store::ValueCount(list);
  if (m < closed + 2) return list;
  auto item = [&](int i) { return store::ValueListItems(list, i, i); };
  auto junction = [&](ValueHandle a, ValueHandle b) {
    PointF p{};
    ValuePointGet(geometry::ElementIntersection(a, b, JunctionEndPick(a, b, store::ValueEmpty())),
                  p);
    return p;
  };
  auto farEnd = [&](ValueHandle v, PointF from) {
    const ValueGeom g = ValueGeomGet(v);
    // A LineRec holds x, y, ux, uy and length, more than two points' worth, so at least four
    // points are copied whatever the count says.
    std::vector<PointF> pts(g.points(), g.points() + std::max(g.count(), 3) + 1);
    const int count = LineRecToPoints(g.kind, pts.data(), g.count());
    // A line's record has just been turned into two points, so it is passed as a point list; as a
    // line, ItemFarEnd would decode it a second time.
    return ItemFarEnd(from,
                      g.kind == store::kValueLine ? static_cast<int16_t>(kGeomPointList) : g.kind,
                      count, pts.data());
  };
  PointF first{};
  PointF start{};
  if (closed) {
    // A closed chain begins where the last item meets item 1, and the same point is used again as
    // the end of the last part so that the loop shuts exactly.
    ValuePointGet(geometry::ElementIntersection(
                      item(m), item(1), JunctionEndPick(item(1), item(m), store::ValueEmpty())),
                  first);
    start = first;
  } else {
    // The junction of item 1 with item 2, taken near item 1's end that is
    // nearer item 2: the chain starts at item 1's other end.
    first = junction(item(1), item(2));
    start = farEnd(item(1), first);
  }
  ValueHandle out = store::ValueEmpty();
  for (int i = 1; i <= m; ++i) {
    PointF end;
    // The last item of an open chain has no further junction and runs to its end farther from the
    // junction before it.
    if (i < m)
      end = junction(item(i), item(i + 1));
    else
      end = closed ? first : farEnd(item(m), start);
    const ValueGeom g = ValueGeomGet(item(i));
    // Arcs append nothing here, though start still moves on past them; ListLinesCurvesCollect is
    // what turns arcs into curves.
    if (g.kind == store::kValueLine) {
      const PointF pts[2] = {start, end};
      out = ListLineAppend(out, pts, 0);
    } else if (g.kind == store::kValueCurve) {
      out = CurvePartBetweenAppend(out, g.points(), g.count(), start, end);
    }
    start = end;
  }
  return out;
}

ValueHandle ListCurvesResample(ValueHandle list) {
  const int n = store::ValueCount(list);
  std::vector<ValueHandle> out;
  for (int i = 1; i <= n; ++i) {
    ValueHandle item = store::ValueListItems(list, i, i);
    const ValueGeom g = ValueGeomGet(item);
    if (g.kind == store::kValueCurve) {
      std::vector<PointF> pts(kCurveMaxThroughPoints + 1);
      int16_t m = static_cast<int16_t>(std::min(g.count(), kCurveMaxThroughPoints));
      // Copies one point more than the count to bring the trim pair along. If the resampling
      // fails, the item goes into the result as it was.
      std::copy(g.points(), g.points() + m + 1, pts.begin());
      CurveSmoothLevelSet(3);
      if (CurvePointsResample(pts.data(), m, static_cast<int>(pts.size())) == 0)
        item = geometry::ValueFromArrays(store::kValueCurve, m, pts.data());
    }
    out.push_back(item);
  }
  return ValueListFromRecords(out.data(), static_cast<int>(out.size()));
}

ValueHandle ListLinesCurvesCollect(ValueHandle list, ValueHandle* mean) {
  const int n = store::ValueCount(list);
  std::vector<ValueHandle> out;
  int points = 0;
  double sx = 0.0, sy = 0.0;
  for (int i = 1; i <= n; ++i) {
    ValueHandle item = store::ValueListItems(list, i, i);
    // The refresh has to come before the value is decoded, or the old points would be read.
    CurveElementsRefresh(item);
    ValueGeom g = ValueGeomGet(item);
    if (g.kind == store::kValueArc) {
      ValueHandle curve;
      // An arc that cannot be divided keeps its kind and is dropped by the test below.
      if (ChainEqualDivide(item, 12, curve) == 0) {
        item = curve;
        g = ValueGeomGet(item);
      }
    }
    if (g.kind != store::kValueLine && g.kind != store::kValueCurve) continue;
    out.push_back(item);
    points += g.kind == store::kValueLine ? 2 : g.count();
    sx += g.point(0).x;
    sy += g.point(0).y;
  }
  // A single line gives exactly 2 points and so the empty value, with mean left untouched. Past
  // this test out holds at least one item, so the division by its size is defined.
  if (points <= 2) return store::ValueEmpty();
  if (mean)
    *mean = geometry::PointValueMake(static_cast<float>(sx / out.size()),
                                     static_cast<float>(sy / out.size()));
  return ValueListFromRecords(out.data(), static_cast<int>(out.size()));
}

void ListGeometryDelete(ValueHandle list) {
  const int n = store::ValueCount(list);
  std::vector<ValueHandle> kept;
  for (int i = 1; i <= n; ++i) {
    const ValueHandle item = store::ValueListItems(list, i, i);
    const int16_t kind = ValueGeomGet(item).kind;
    if (kind == store::kValueLine || kind == store::kValueArc || kind == store::kValueCurve)
      kept.push_back(item);
  }
  // With nothing of the right kind in the list the result stage is not called.
  if (kept.empty()) return;
  store::ResultStageElementsDelete(ValueListFromRecords(kept.data(), static_cast<int>(kept.size())),
                                   1, 0);
}

// Drops one point per round and measures all gaps afresh, because each removal joins two gaps into
// one. Of equal gaps the first is taken.
int16_t CurvePointsThin(int16_t count, PointF* points) {
  int n = count;
  while (n > kThinnedCurvePoints) {
    int gap = 0;
    double shortest = PointDistanceD(points[0], points[1]);
    for (int k = 1; k + 1 < n; ++k)
      if (PointDistanceD(points[k], points[k + 1]) < shortest) {
        shortest = PointDistanceD(points[k], points[k + 1]);
        gap = k;
      }
    // The first gap drops point 2; any other its first point. The last
    // point is never dropped.
    const int drop = gap == 0 ? 1 : gap;
    std::copy(points + drop + 1, points + n, points + drop);
    --n;
  }
  // Written even when nothing was dropped, hence the extra slot needed in any case.
  points[n] = PointF{0.0f, 0.0f};
  return static_cast<int16_t>(n);
}

// At equal distances the lower index wins, so an item whose ends are equally near is entered by
// its start.
int16_t PointNearestIndex(PointF p, const PointF* points, int count) {
  if (count <= 0) return -1;
  int best = 0;
  for (int k = 1; k < count; ++k)
    if (PointDistanceD(points[k], p) < PointDistanceD(points[best], p)) best = k;
  return static_cast<int16_t>(best);
}

float PointGap(PointF a, PointF b) { return VecLength(a, b); }

}  // namespace geometry

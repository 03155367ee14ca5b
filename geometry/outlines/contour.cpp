// The closed-contour tracer: gathering, joint flags, the start search, the
// walk and its tie-break. The walk decides which outline the user gets, so
// the order of its tests and its tolerances are kept exactly.
//
// The walk lets messages through between its steps (WaitPump); the marks
// of a drawn walk are left for the screen side to draw.
#include "geometry/outlines/contour.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/outlines/chain_points.h"
#include "geometry/curves/curve.h"
#include "geometry/line_eq.h"
#include "geometry/curves/curve_internal.h"
#include "geometry/primitives.h"
#include "geometry/units.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "store/environment/environment_settings.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/screen_services.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"

namespace geometry {

namespace {

// Tolerances of the walk, in centimetres (times the unit factor).
constexpr float kNearJoint = 0.05f;  // first candidate search; shortest element gathered
constexpr float kClose = 0.07f;      // closing the loop; start point search
constexpr float kTieSide = 0.1f;     // side test of the tie-break
// Fixed angles.
constexpr double kTurnBack = 0.03;  // radians off a full turn back
constexpr double kSeamPreferDeg = 20.0;
constexpr double kTieDeg = 5.0;
constexpr double kStyleRad = 0.0349066;  // 2 degrees
constexpr double kLookAheadDeg = 10.0;
constexpr double kTwoPi = 2.0 * kPi;

// Owner codes that change what is gathered.
constexpr int16_t kOwnerSeamLine = 21;

// Brings the difference of two directions into the range above -pi up to and including pi. One
// correction is enough only for input within one full turn either way: 270 degrees becomes -90,
// and -180 becomes 180.
double Fold(double t) {
  if (t < 0.0) t += kTwoPi;
  if (t > kPi) t -= kTwoPi;
  return t;
}

// The element behind a reference: kind, attributes and geometry in the
// gathering's buffers.
bool ContourSegmentRead(store::ValueHandle ref, store::ElementScratchBuffers& sc, int16_t& workFile,
                        int16_t& element, int16_t& kind) {
  // On success the element's data sits in sc until the next read overwrites it, so callers must
  // take what they need before reading another reference.
  if (store::ValueElementRef(ref, workFile, element) != 0 || element < 1) return false;
  return store::ElementGet(workFile, element, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) == 0 &&
         kind > 0;
}

// The element's geometry as ContourSegmentRead left it, as ElementPointsMake
// takes it.
bool SegmentPoints(int16_t kind, const store::ElementScratchBuffers& sc, std::vector<PointF>& out) {
  const PointF* g = reinterpret_cast<const PointF*>(sc.rec);
  int count = 0;
  if (kind == store::kKindCurve) count = std::clamp<int>(sc.aux[0], 1, store::kCurveMaxPoints);
  if (kind == store::kKindPolyline)
    count = std::clamp<int>(sc.aux[0], 0, store::kPolylineMaxPoints);
  // The buffer is static and shared by successive calls, so the points are copied to out before
  // returning.
  static PointF scratch[kCurveExpandCapacity];
  // The no-orientation reference keeps the points in the element's own direction, so front and
  // back are its true start and end. The signs of the path codes rely on this.
  PointF noOrient{kNoOrientX, 0.0f};
  int n = 0;
  // Arcs go through the dense kind, so even a small arc gets 128 points. The start search and the
  // overlap test compare listed points, not the stretches between them.
  const int16_t k = kind == store::kKindArc ? kPointsArcDense : kind;
  if (ElementPointsMake(k, g, count, noOrient, scratch, kCurveExpandCapacity, n) != 0 || n < 1)
    return false;
  out.assign(scratch, scratch + n);
  return true;
}

// Gathers one element; false when it is skipped or dropped.
bool SegmentTake(ContourSegmentTableState& table, store::ElementScratchBuffers& sc,
                 store::ValueHandle ref) {
  int16_t workFile = 0, element = 0, kind = 0;
  if (!ContourSegmentRead(ref, sc, workFile, element, kind)) return false;
  if (kind != store::kKindLine && kind != store::kKindArc && kind != store::kKindCurve &&
      kind != store::kKindPolyline)
    return false;
  const int16_t lineKind = sc.attrs[store::kAttrLineKind];
  const ArcRec arc = ArcRecFromGeom(reinterpret_cast<const PointF*>(sc.rec));
  int16_t owner = 0, ownerRecord = 0;
  store::ElementInfoIo(workFile, store::kInfoRead, element, store::kInfoOwnerCode, &owner);
  store::ElementInfoIo(workFile, store::kInfoRead, element, store::kInfoOwner, &ownerRecord);
  const float minLength = kNearJoint * UnitFactor();
  ContourSegment s;
  if (!SegmentPoints(kind, sc, s.points)) return false;
  if (kind == store::kKindLine) {
    if (detail::Distance(s.points.front(), s.points.back()) < minLength) return false;
    if (owner == 9 || owner == 10 || owner == 11) return false;
    if (owner == 4 && ownerRecord == 1) return false;
  }
  // Start and end angles that agree mark a full circle; circles with these two owner codes are
  // left out, while their open arcs stay.
  if (kind == store::kKindArc && std::fabs(arc.start - arc.end) <= 0.001f &&
      (owner == 9 || owner == 10))
    return false;
  if (kind == store::kKindCurve) {
    // The curve is measured by the diagonal of its box and not by the distance between its ends,
    // so a closed curve whose ends meet is kept.
    BoundBox b = kEmptyBox;
    for (PointF p : s.points) {
      b.xmin = std::min(b.xmin, p.x);
      b.ymin = std::min(b.ymin, p.y);
      b.xmax = std::max(b.xmax, p.x);
      b.ymax = std::max(b.ymax, p.y);
    }
    if (std::hypot(b.xmax - b.xmin, b.ymax - b.ymin) < minLength) return false;
  }
  s.start = s.points.front();
  s.end = s.points.back();
  // The chord is the straight distance from end to end, not the length along the element; it is
  // zero for a closed one. ContourWalk scales its overlap limit by it.
  s.chord = static_cast<float>(detail::Distance(s.start, s.end));
  s.element = element;
  s.workFile = workFile;
  s.seamLine = owner == kOwnerSeamLine ? 1 : 0;
  s.style = (lineKind >= 2 && lineKind <= 4) ? 1 : 0;
  s.ref = ref;
  table.segments.push_back(std::move(s));
  return true;
}

// Sets the joined flag on both ends of each pair that meets within the join tolerance. Only ends
// of different segments are compared, so a closed curve standing alone stays unjoined. Flags are
// set and not cleared here; a pair with both already set has nothing to gain and is skipped.
void JointsFlag(ContourSegmentTableState& table) {
  auto& segs = table.segments;
  const double tol = table.joinTolerance;
  for (size_t i = 0; i < segs.size(); ++i) {
    for (int ki = 0; ki < 2; ++ki) {
      for (size_t j = i + 1; j < segs.size(); ++j) {
        for (int kj = 0; kj < 2; ++kj) {
          int16_t& fi = ki ? segs[i].endJoined : segs[i].startJoined;
          int16_t& fj = kj ? segs[j].endJoined : segs[j].startJoined;
          if (fi && fj) continue;
          const PointF pi = ki ? segs[i].end : segs[i].start;
          const PointF pj = kj ? segs[j].end : segs[j].start;
          if (detail::Distance(pi, pj) <= tol) fi = fj = 1;
        }
      }
    }
  }
}

// A listed point close to Q0, with the segment it belongs to; inner means it is neither the first
// nor the last point of that segment.
struct Hit {
  int segment;
  PointF point;
  bool seamLine;
  double distance;  // to Q0
  bool inner;
};

// Finds a start on a closed outline in three steps: the listed point Q0 nearest P, the hits around
// Q0, then an end of one of the hit segments. Only unstyled segments joined at both ends take
// part. Returns 1 when there are none.
int16_t StartByHits(const ContourSegmentTableState& table, PointF p, PointF& start) {
  const auto& segs = table.segments;
  const double unit = UnitFactor();
  // Q0: the listed point nearest P over the fully joined plain segments.
  double best = 1e300;
  PointF q0{};
  bool any = false;
  for (const ContourSegment& s : segs) {
    if (!s.startJoined || !s.endJoined || s.style) continue;
    for (PointF q : s.points) {
      const double d = detail::Distance(q, p);
      if (d < best) {
        best = d;
        q0 = q;
        any = true;
      }
    }
  }
  if (!any) return 1;
  // Hits near Q0, nearest first; the hit list grows as needed.
  std::vector<Hit> hits;
  const double near = kClose * unit;
  for (size_t i = 0; i < segs.size(); ++i) {
    const ContourSegment& s = segs[i];
    if (!s.startJoined || !s.endJoined || s.style) continue;
    bool segmentHit = false;
    const size_t n = s.points.size();
    for (size_t k = 0; k < n; ++k) {
      const double d = detail::Distance(s.points[k], q0);
      if (d > near) continue;
      const bool endPoint = k == 0 || k + 1 == n;
      // End points are listed whenever they are near, but an inner point only when its segment has
      // no hit yet. A densely sampled curve passing Q0 therefore doesn't flood the list.
      if (!endPoint && segmentHit) continue;
      hits.push_back(Hit{static_cast<int>(i), s.points[k], s.seamLine != 0, d, !endPoint});
      segmentHit = true;
    }
  }
  // The stable sort keeps gathering order among equal distances, so the same input gives the same
  // start.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
  // Seam lines are tried first; plain segments count only when no seam line was hit.
  for (int pass = 0; pass < 2; ++pass) {
    const bool wantSeam = pass == 0;
    bool found = false, innerTaken = false;
    double farthest = -1.0;
    for (const Hit& h : hits) {
      if (h.seamLine != wantSeam) continue;
      const ContourSegment& s = segs[h.segment];
      // A hit lying at an end of its own segment settles the start at once. After an inner hit has
      // been taken this shortcut is off, and the remaining hits compete by distance.
      if (!innerTaken) {
        if (detail::Distance(h.point, s.start) < near) {
          start = s.start;
          return 0;
        }
        if (detail::Distance(h.point, s.end) < near) {
          start = s.end;
          return 0;
        }
      }
      LineEq e;
      double side = 0.0;
      if (LineEqFromPoints(p, h.point, e) == 0) side = LineEqSignedDistance(s.start, e);
      // The line from P through the hit splits the segment: its end is the candidate if its start
      // lies on the line or on the positive side, otherwise its start. When no line can be made,
      // side stays 0 and the end is used. Among several hits the candidate farthest from P wins.
      const PointF cand = side >= 0.0 ? s.end : s.start;
      const double d = detail::Distance(cand, p);
      if (d > farthest) {
        farthest = d;
        start = cand;
      }
      found = true;
      innerTaken = innerTaken || h.inner;
    }
    if (found) return 0;
  }
  return 1;
}

// The function-local static is built on first use, so setting the measure does not depend on the
// order in which files initialise their globals.
ContourOverlapMeasure& OverlapMeasure() {
  static ContourOverlapMeasure measure;
  return measure;
}

// Length of the stretch the candidate's points share with the last
// segment's points; 0 when fewer than two points are shared.
double OverlapLength(const std::vector<PointF>& cand, const std::vector<PointF>& last) {
  // Only listed points are compared, so two lines that overlap without sharing points count as
  // separate.
  constexpr double kSame = 0.001;
  int shared = 0;
  double length = 0.0;
  bool previousShared = false;
  for (size_t k = 0; k < cand.size(); ++k) {
    bool on = false;
    for (PointF q : last)
      if (detail::Distance(cand[k], q) <= kSame) {
        on = true;
        break;
      }
    if (on) {
      ++shared;
      // Length is added only between neighbouring shared points. With points at 0, 1, 2 and 3
      // along a line and the last three shared, the result is 2; a point that isn't shared breaks
      // the run.
      if (previousShared) length += detail::Distance(cand[k - 1], cand[k]);
    }
    previousShared = on;
  }
  return shared >= 2 ? length : 0.0;
}

// One way to continue from the current point: a segment together with the end at which it is
// entered.
struct Candidate {
  int segment;  // 0-based
  int end;      // 0 entered at its start, 1 at its end
  double dir;   // absolute direction to the far end
  double turn;  // against the previous direction
};

PointF FarEnd(const ContourSegment& s, int end) { return end == 0 ? s.end : s.start; }

// Marks gather here from finished walks and OutlineMarksAdd until OutlineMarksTake hands them over
// or ContourReset drops them.
std::vector<OutlineMark> g_marks;

// The start mark in colour 2 and the end mark in colour 5 (closed) or 3.
void MarksLeave(bool closed, PointF start, PointF mark) {
  g_marks.push_back({start, 2, 2});
  g_marks.push_back({mark, static_cast<int16_t>(closed ? 5 : 3), 2});
}

}  // namespace

std::vector<OutlineMark> OutlineMarksTake() {
  std::vector<OutlineMark> marks;
  // Swapping empties the shared list, so each mark is handed out once.
  marks.swap(g_marks);
  return marks;
}

// An empty measure brings back the built-in OverlapLength; a measure can also return a negative
// value to leave a single pair to it.
void ContourOverlapMeasureSet(ContourOverlapMeasure measure) {
  OverlapMeasure() = std::move(measure);
}

void OutlineMarksAdd(const OutlineMark& mark) { g_marks.push_back(mark); }

void ContourReset() { g_marks.clear(); }

int16_t ContourSegmentsGather(ContourTrace& trace, int16_t mode, store::ValueHandle list,
                              const int16_t* numbers, int count) {
  trace = ContourTrace{};
  ContourReset();
  ContourSegmentTableState& table = trace.table;
  table.mode = mode;
  // The tolerance is read once here, so the joint flags, the tie-break and the walk all work with
  // the same value.
  table.joinTolerance = store::JoinTolerance();
  const int entries = mode == kGatherList ? store::ValueCount(list) : (numbers ? count : 0);
  if (entries <= 0) return 1;
  store::ElementScratchBuffers sc;
  for (int i = 0; i < entries; ++i) {
    // Entries past the limit are counted without being read, so dropped can include elements that
    // SegmentTake would have skipped anyway.
    if (static_cast<int>(table.segments.size()) >= kContourMaxSegments) {
      ++table.dropped;
      continue;
    }
    const store::ValueHandle ref = mode == kGatherList
                                       ? store::ValueListItems(list, i + 1, i + 1)
                                       : ElementRefValueMake(1, 0, numbers[i], 0.0f, 0.0f);
    SegmentTake(table, sc, ref);
  }
  return static_cast<int16_t>(table.segments.size());
}

// Sets the joint flags first, since both searches depend on them. Returns 0 with a start to walk
// from, otherwise 1, on which ContourWalk stops.
int16_t ContourStartFind(ContourTrace& trace, int16_t startMode, store::ValueHandle point,
                         PointF& start) {
  JointsFlag(trace.table);
  PointF p{-9999.0f, -9999.0f};
  PointF given;
  if (ValuePointGet(point, given)) p = given;
  const auto& segs = trace.table.segments;
  if (startMode == 1) {
    double best = 999999.0;
    int code = 0;
    for (size_t i = 0; i < segs.size(); ++i) {
      if (segs[i].startJoined || segs[i].endJoined) continue;
      const double ds = detail::Distance(segs[i].start, p), de = detail::Distance(segs[i].end, p);
      if (ds < best) {
        best = ds;
        code = static_cast<int>(i) + 1;
      }
      if (de < best) {
        best = de;
        code = -(static_cast<int>(i) + 1);
      }
    }
    // A segment joined at neither end has nothing to walk on to, so it becomes the whole path. The
    // code is its 1-based number, negative when its end is nearer P: the third segment gives 3 or
    // -3. Returning 1 makes ContourWalk report an open run with this path in place.
    if (code != 0) {
      trace.path.codes.assign(1, static_cast<int16_t>(code));
      start = p;
      return 1;
    }
    best = 1e300;
    bool any = false;
    for (const ContourSegment& s : segs)
      for (PointF q : {s.start, s.end})
        if (detail::Distance(q, p) < best) {
          best = detail::Distance(q, p);
          start = q;
          any = true;
        }
    return any ? 0 : 1;
  }
  return StartByHits(trace.table, p, start);
}

// Decides between two segments that leave the current point in nearly the same direction by
// looking one segment further. Returns 1 for a and 2 for b. It changes nothing in the trace.
int16_t ContourTieBreak(const ContourTrace& trace, int a, int b, PointF current) {
  const auto& segs = trace.table.segments;
  const double unit = UnitFactor();
  const double tol = trace.table.joinTolerance;
  struct Look {
    PointF far;
    double length;
    double turn = -kPi;
    PointF next;
  } look[2];
  const int which[2] = {a, b};
  for (int w = 0; w < 2; ++w) {
    const ContourSegment& s = segs[which[w]];
    Look& l = look[w];
    // The end lying at the current point is the near one, so the other is the far end from which
    // the look ahead starts.
    l.far = detail::Distance(s.start, current) <= 0.01 ? s.end : s.start;
    l.length = detail::Distance(current, l.far);
    // With no follower found, turn stays at -pi and the far end itself serves as the next point.
    l.next = l.far;
    const double a0 = PointAngleRad(current, l.far);
    for (size_t i = 0; i < segs.size(); ++i) {
      const ContourSegment& o = segs[i];
      if (o.used || static_cast<int>(i) == a || static_cast<int>(i) == b) continue;
      for (int k = 0; k < 2; ++k) {
        const PointF at = k ? o.end : o.start;
        if (!(k ? o.endJoined : o.startJoined) || detail::Distance(at, l.far) > tol) continue;
        const PointF other = k ? o.start : o.end;
        const double t = Fold(PointAngleRad(l.far, other) - a0);
        // A follower within 10 degrees of straight back would retrace the segment and is ignored.
        if (std::fabs(std::fabs(t) - kPi) < kLookAheadDeg / kDegPerRad) continue;
        if (t > l.turn) {
          l.turn = t;
          l.next = other;
        }
      }
    }
  }
  const double ten = kLookAheadDeg / kDegPerRad;
  const double ta = look[0].turn, tb = look[1].turn;
  const double la = look[0].length, lb = look[1].length;
  // When both go on to turn by more than 10 degrees, the shorter wins, because its turn comes
  // first: lengths 3 and 5 choose the 3. When neither does, the longer wins. Equal lengths give 2
  // in both cases.
  if (ta > ten && tb > ten) return la < lb ? 1 : 2;
  if (ta < ten && tb < ten) return la > lb ? 1 : 2;
  LineEq e;
  // In the mixed case the segment with the larger follow-up turn wins if its next point lies
  // clearly on the positive side of the line along the other. Otherwise the longer one wins, and
  // equal length goes against the larger turn.
  if (ta > tb) {
    if (LineEqFromPoints(current, look[1].far, e) == 0 &&
        LineEqSignedDistance(look[0].next, e) > kTieSide * unit)
      return 1;
    return la > lb ? 1 : 2;
  }
  if (LineEqFromPoints(current, look[0].far, e) == 0 &&
      LineEqSignedDistance(look[1].next, e) > kTieSide * unit)
    return 2;
  return lb > la ? 2 : 1;
}

// Walks from the start, choosing at each step the candidate with the largest turn, subject to the
// rules below. Returns 0 when the walk comes back to its start and 1 when it ends open or finds no
// start. Used flags stay set in the trace, so another walk needs a fresh gathering. Each step uses
// up a segment, which bounds the loop.
int16_t ContourWalk(ContourTrace& trace, int16_t startMode, int16_t drawFlag,
                    store::ValueHandle point, store::ValueHandle* startOut) {
  PointF s{};
  if (ContourStartFind(trace, startMode, point, s) != 0) return 1;
  if (startOut) *startOut = geometry::PointValueMake(s.x, s.y);
  auto& segs = trace.table.segments;
  const double unit = UnitFactor();
  const double tol = trace.table.joinTolerance;
  PointF current = s;
  double previousDir = kPi / 2.0;
  PointF firstEnd = s, lastBegin = s;
  int16_t result = 1;
  std::vector<Candidate> cands;
  std::vector<PointF> candPoints;
  for (;;) {
    cands.clear();
    // The first pass accepts only flagged ends very close to the current point. The second runs
    // when that finds nothing and takes unflagged ends too, within the join tolerance.
    for (int pass = 0; pass < 2 && cands.empty(); ++pass) {
      for (size_t i = 0; i < segs.size(); ++i) {
        if (segs[i].used) continue;
        for (int k = 0; k < 2; ++k) {
          const PointF at = k ? segs[i].end : segs[i].start;
          const double d = detail::Distance(at, current);
          const bool near =
              pass == 0 ? ((k ? segs[i].endJoined : segs[i].startJoined) && d < kNearJoint * unit)
                        : d <= tol;
          if (!near) continue;
          const double dir = PointAngleRad(current, FarEnd(segs[i], k));
          cands.push_back(Candidate{static_cast<int>(i), k, dir, Fold(dir - previousDir)});
        }
      }
    }
    if (cands.empty()) break;
    int best = -1, fallback = -1;
    double bestTurn = -kPi;
    const bool pathStarted = !trace.path.codes.empty();
    // Codes are signed and 1-based, hence the absolute value minus 1. The pointer stays valid
    // because no segment is added during the walk.
    const ContourSegment* previous =
        pathStarted ? &segs[std::abs(trace.path.codes.back()) - 1] : nullptr;
    for (size_t c = 0; c < cands.size(); ++c) {
      const Candidate& cd = cands[c];
      const ContourSegment& seg = segs[cd.segment];
      bool take = false, decided = false;
      if (cands.size() == 1) {
        take = decided = true;
      }
      if (!decided && pathStarted) {
        // ElementPointsMake moves its reference to the last point of the list, so it gets a copy;
        // passing current itself would move the walk.
        PointF from = current;
        int n = 0;
        candPoints.resize(seg.points.size());
        ElementPointsMake(kGeomPointList, seg.points.data(), static_cast<int>(seg.points.size()),
                          from, candPoints.data(), static_cast<int>(candPoints.size()), n);
        const double shorter = std::min(seg.chord, previous->chord);
        candPoints.resize(static_cast<size_t>(std::max(n, 0)));
        double common = -1.0;
        if (OverlapMeasure()) common = OverlapMeasure()(seg, candPoints, *previous);
        if (common < 0.0) common = OverlapLength(candPoints, previous->points);
        // A candidate lying back over the previous segment for more than a quarter of the shorter
        // chord is passed over. With chords of 8 and 4, more than 1 of shared length rules it out.
        if (common > 0.25 * shorter) continue;
      }
      if (!decided && best >= 0) {
        const ContourSegment& b = segs[cands[best].segment];
        const double diff = (cd.turn - bestTurn) * kDegPerRad;
        // A plain segment must turn at least 20 degrees further than a held seam line to compete:
        // against a seam line at 10 degrees, one at 25 is skipped and one at 35 goes on.
        if (b.seamLine && !seg.seamLine) {
          if (diff < kSeamPreferDeg) continue;
        } else if (b.seamLine == seg.seamLine && std::fabs(diff) < kTieDeg) {
          // The new candidate is passed as a, so only an answer of 1 replaces the held one.
          if (ContourTieBreak(trace, cd.segment, cands[best].segment, current) != 1) continue;
          take = decided = true;
        } else if (seg.seamLine && !b.seamLine &&
                   (bestTurn - cd.turn) * kDegPerRad < kSeamPreferDeg) {
          // The reverse case: a seam line replaces a held plain segment even when it turns less,
          // provided it is under 20 degrees behind.
          take = decided = true;
        }
      }
      // A turn within 0.03 radians of straight back is refused where there is a choice; a lone
      // candidate was already decided above. With just two segments in the table the search of
      // this step ends here, keeping what it holds.
      if (!decided && std::fabs(std::fabs(cd.turn) - kPi) < kTurnBack && cands.size() >= 2) {
        if (segs.size() == 2) break;
        continue;
      }
      if (!decided && pathStarted && cands.size() >= 2) {
        // Of two segments lying over each other, the plain one is the
        // contour and the styled one (dashed, dotted) a helper line.
        const double storedDir = best >= 0 ? cands[best].dir : previousDir;
        const int16_t storedStyle = best >= 0 ? segs[cands[best].segment].style : previous->style;
        double gap = std::fabs(cd.dir - storedDir);
        // Takes the shorter way round, so directions of 359 and 1 degrees are 2 apart and not 358.
        gap = std::min(gap, kTwoPi - gap);
        if (gap <= kStyleRad && seg.style != storedStyle) {
          if (seg.style) continue;
          take = decided = true;
        }
      }
      // Near-equal turns go to the later candidate. As bestTurn starts at -pi and folded turns lie
      // above it, the first candidate to get here is taken.
      if (!decided) take = std::fabs(cd.turn - bestTurn) <= 0.001 || cd.turn > bestTurn;
      if (!take) continue;
      if (seg.startJoined && seg.endJoined) {
        best = static_cast<int>(c);
        bestTurn = cd.turn;
      } else {
        // A segment with a free end leads nowhere further, so it is used up at once and held only
        // as a fallback for when no fully joined segment is found. It leaves bestTurn alone and so
        // does not compete with the joined ones.
        segs[cd.segment].used = true;
        fallback = static_cast<int>(c);
      }
    }
    const int chosen = best >= 0 ? best : fallback;
    if (chosen < 0) break;
    const Candidate& cd = cands[chosen];
    ContourSegment& seg = segs[cd.segment];
    const int code = cd.segment + 1;
    trace.path.codes.push_back(static_cast<int16_t>(cd.end == 0 ? code : -code));
    lastBegin = current;
    current = FarEnd(seg, cd.end);
    seg.used = true;
    // A step over a fallback keeps the earlier direction as the basis for the next turn.
    if (best >= 0) previousDir = cd.dir;
    store::WaitPump(0);
    if (trace.path.codes.size() == 1) firstEnd = current;
    // Tested after the first step too, so a single segment whose far end returns to the start
    // closes the contour by itself.
    if (detail::Distance(current, s) < kClose * unit) {
      result = 0;
      break;
    }
  }
  // A closed walk is marked at the end of its first segment, which shows the direction taken; an
  // open one at the beginning of its last segment.
  if (drawFlag == 1) MarksLeave(result == 0, s, result == 0 ? firstEnd : lastBegin);
  return result;
}

}  // namespace geometry

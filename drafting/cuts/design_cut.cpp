// The cut every design operation of the design page shares.
#include "drafting/cuts/design_cut.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "drafting/design_input.h"
#include "geometry/outlines/chain.h"
#include "geometry/outlines/chain_points.h"
#include "geometry/curves/curve.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "geometry/values/value_queries.h"
#include "macros/record/macro_record.h"
#include "notches/followups/design_cut_refs.h"
#include "notches/followups/design_cut_split.h"
#include "notches/followups/edit_followup.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_records.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"
#include "store/values/heap_slot_modes.h"
#include "notches/followup_modes.h"
#include "store/values/value_record_modes.h"
#include "notches/snapshot_modes.h"
#include "geometry/point_angle_types.h"
#include "geometry/transform_kinds.h"

namespace drafting {

using store::ValueHandle;

namespace {

// Turns the user's amounts into a pivot transform, then splits the elements of a piece along a cut
// line and carries the parts on the picked side. DesignPivotCompute yields points a and b and an
// angle, which DesignCutApply takes over. It flattens the cut line into one polyline, finds where
// elements cross it, sorts the crossings into parameters and stores the pieces between them.
// CutRun holds the state of one such call, with side0 deciding what moves. The seam and notch
// notes fix the order: check first, then the elements, then the rebuild that is handed those
// notes.
constexpr double kDegPerRad = 180.0 / 3.141592653589793;
constexpr double kChordDegPerRad = 180.0 / 3.14159263;
// Compared with distances on lines, degrees on arcs and lengths on curves alike: a piece with a
// smaller parameter span is dropped, and arc crossings closer than this count as one.
constexpr float kSliver = 0.05f;
constexpr int16_t kHeapSlot = 7;
constexpr int kElementPointsCap = geometry::kCurveExpandCapacity;

// -1 right of s->e, +1 left, 0 on it.
int SideOf(PointF s, PointF e, PointF p) {
  // With s (0,0), e (10,0) and p (5,2) this is 10 * 2 - 0 * 5 = 20, so p is on the left. There is
  // no tolerance, only an exact 0 counts as on the line.
  const double c =
      (double(e.x) - s.x) * (double(p.y) - s.y) - (double(e.y) - s.y) * (double(p.x) - s.x);
  return c > 0.0 ? 1 : (c < 0.0 ? -1 : 0);
}

bool PointOf(ValueHandle v, PointF& p) { return geometry::ValuePointGet(v, p); }

bool NumberOf(ValueHandle v, float& x) {
  if (store::ValueIsEmpty(v)) return false;
  // A list stands for its first item. x keeps its old value whenever false is returned.
  ValueHandle item = v.kind == store::kValueList ? store::ValueListItems(v, 1, 1) : v;
  if (item.kind != store::kValueNumber) return false;
  x = store::ValueNumberGet(item);
  return true;
}

// The two points of a list of exactly two points.
bool TwoPoints(ValueHandle v, PointF& p, PointF& q) {
  if (store::ValueCount(v) != 2) return false;
  return PointOf(store::ValueListItems(v, 1, 1), p) && PointOf(store::ValueListItems(v, 2, 2), q);
}

bool ChainEnds(ValueHandle line, ValueHandle reference, PointF& s, PointF& e) {
  ValueHandle vs, ve;
  if (geometry::DesignChainEnds(line, reference, vs, ve) != 0) return false;
  return PointOf(vs, s) && PointOf(ve, e);
}

// The turn about s that moves e by the chord h, negative when the side
// pick lies right of s->e; 0 when the chord is longer than the circle allows.
float ChordAngle(PointF s, PointF e, float h, PointF side) {
  const double l = geometry::PointDistanceD(s, e);
  if (l <= 0.0) return 0.0f;
  // A chord h on a circle of radius l spans 2 * asin(h / 2l): h = 10 with l = 10 gives a ratio of
  // 0.5 and a turn of 60 degrees. A negative h turns the other way.
  const double ratio = h / (2.0 * l);
  if (std::fabs(ratio) > 1.0) return 0.0f;
  double angle = 2.0 * std::asin(ratio) * kChordDegPerRad;
  if (SideOf(s, e, side) < 0) angle = -angle;
  return static_cast<float>(angle);
}

}  // namespace

bool PieceTooLarge(ValueHandle pieces) {
  if (store::ValueCount(pieces) <= kPieceElementsMax) return false;
  DesignNotice("The piece has more than 512 elements and cannot be cut.");
  return true;
}

// A failing mode returns 1 with a and b untouched but angle already 0. On success a pure shift
// goes from a to b with angle 0, and a pure turn has a equal to b.
int16_t DesignPivotCompute(int16_t mode, ValueHandle line, ValueHandle reference,
                           const ValueHandle amounts[2], ValueHandle sidePick, PointF& a, PointF& b,
                           float& angle) {
  angle = 0.0f;
  if (store::ValueIsEmpty(line)) return 1;
  PointF side{};
  const bool hasSide = PointOf(sidePick, side);
  float first = 0.0f, second = 0.0f;
  const bool hasFirst = NumberOf(amounts[0], first);
  const bool hasSecond = NumberOf(amounts[1], second);
  switch (mode) {
    case kPivotTwoPoints: {
      PointF p, q;
      if (!TwoPoints(amounts[0], p, q)) return 1;
      a = p;
      b = q;
      return 0;
    }
    case kPivotUp:
    case kPivotDown:
    case kPivotLeft:
    case kPivotRight: {
      if (!hasFirst || first <= 0.0f) return 1;
      a = PointF{};
      b = PointF{};
      if (mode == kPivotUp) b.y = first;
      if (mode == kPivotDown) b.y = -first;
      if (mode == kPivotLeft) b.x = -first;
      if (mode == kPivotRight) b.x = first;
      return 0;
    }
    case kPivotSquare: {
      PointF s, e;
      if (!hasSide || !hasFirst) return 1;
      // The ends are ordered by the line's own pick point here, while the angle, chord and
      // two-amount modes go by reference.
      if (!ChainEnds(line, geometry::ValuePickPoint(line), s, e)) return 1;
      const ValueHandle vs = geometry::PointValueMake(s.x, s.y);
      const ValueHandle chord =
          geometry::LineValueFromPoints(vs, geometry::PointValueMake(e.x, e.y));
      PointF target;
      if (!PointOf(geometry::PointAtAngle(geometry::kAngleSquare, 0.0f, chord, vs, first, sidePick),
                   target))
        return 1;
      a = s;
      b = target;
      return 0;
    }
    case kPivotAngle: {
      PointF s, e;
      if (!hasFirst || !ChainEnds(line, reference, s, e)) return 1;
      angle = first;
      // A typed 15 becomes -15 for a pick right of s->e. Without a side pick the typed sign
      // stands.
      if (hasSide && SideOf(s, e, side) < 0) angle = -angle;
      a = s;
      b = s;
      return 0;
    }
    case kPivotThreePoints: {
      PointF p1, p2;
      if (!TwoPoints(amounts[0], p1, p2)) return 1;
      PointF p;
      if (!PointOf(geometry::ElementPointAlong(line, 0.0f, reference), p)) return 1;
      const double a1 = std::atan2(double(p1.y) - p.y, double(p1.x) - p.x);
      const double a2 = std::atan2(double(p2.y) - p.y, double(p2.x) - p.x);
      // The turn runs counter-clockwise from p1 to p2 about p: directions 0 and -90 degrees give
      // -90, which the loops bring to 270.
      double deg = (a2 - a1) * kDegPerRad;
      while (deg < 0.0) deg += 360.0;
      while (deg >= 360.0) deg -= 360.0;
      angle = static_cast<float>(deg);
      a = p;
      b = p;
      return 0;
    }
    case kPivotChord: {
      PointF s, e;
      if (!hasSide || !hasFirst || !ChainEnds(line, reference, s, e)) return 1;
      // The size and the sign are split so that the side pick sets the direction first and a
      // negative amount then reverses it: 60 degrees to the left becomes -60.
      angle = ChordAngle(s, e, std::fabs(first), side);
      if (first < 0.0f) angle = -angle;
      a = s;
      b = s;
      return 0;
    }
    case kPivotTwoAmounts: {
      PointF s, e;
      if (!hasSide || !hasFirst || !hasSecond || !ChainEnds(line, reference, s, e)) return 1;
      const float phi = ChordAngle(s, e, second - first, side);
      const double delta = std::atan2(double(e.y) - s.y, double(e.x) - s.x) * kDegPerRad;
      // The start opens by first and the end by second, both in this one direction. For s (0,0), e
      // (10,0), amounts 1 and 11 and a pick on the left, phi is 60 and dir 0 + 30 + 90 = 120
      // degrees, so b is (-0.5, 0.87) and e lands 11 away at (4.5, 9.53).
      const double dir = (delta + phi / 2.0 + (SideOf(s, e, side) < 0 ? -90.0 : 90.0)) / kDegPerRad;
      a = s;
      b = PointF{static_cast<float>(s.x + first * std::cos(dir)),
                 static_cast<float>(s.y + first * std::sin(dir))};
      angle = phi;
      return 0;
    }
    default: return 1;
  }
}

// ---- boxes and runs ----------------------------------------------------------

int16_t BoxOverlapWidened(const BoundBox& b1, const BoundBox& b2, BoundBox& out) {
  // The margin keeps boxes that merely touch, and the flat box of a horizontal or vertical line:
  // edges meeting at x = 5 overlap from 4.99 to 5.01. The return is 0 for an overlap and 1 for
  // none.
  out.xmin = std::max(b1.xmin, b2.xmin) - 0.01f;
  out.ymin = std::max(b1.ymin, b2.ymin) - 0.01f;
  out.xmax = std::min(b1.xmax, b2.xmax) + 0.01f;
  out.ymax = std::min(b1.ymax, b2.ymax) + 0.01f;
  return (out.xmax < out.xmin || out.ymax < out.ymin) ? 1 : 0;
}

namespace {
// One bit for each side of the box that the point lies beyond. Two points sharing a bit are beyond
// the same side, so the segment between them cannot enter the box.
int OutCode(PointF p, const BoundBox& box) {
  int c = 0;
  if (p.x < box.xmin) c |= 1;
  if (p.x > box.xmax) c |= 2;
  if (p.y < box.ymin) c |= 4;
  if (p.y > box.ymax) c |= 8;
  return c;
}

void BoxAdd(BoundBox& box, PointF p) {
  box.xmin = std::min(box.xmin, p.x);
  box.ymin = std::min(box.ymin, p.y);
  box.xmax = std::max(box.xmax, p.x);
  box.ymax = std::max(box.ymax, p.y);
}

BoundBox BoxOf(const PointF* p, int n) {
  BoundBox box = geometry::kEmptyBox;
  for (int i = 0; i < n; ++i) BoxAdd(box, p[i]);
  return box;
}
}  // namespace

int16_t PolylineBoxRuns(const PointF* points, int count, const BoundBox& box,
                        std::vector<int16_t>& runs) {
  // Runs are stored as pairs of 1-based point numbers. For the codes 1, 1, 0, 0, 2, 2 the result
  // is the one pair 2, 5: the first and last segments are left out and the neighbours just outside
  // the box are kept.
  runs.clear();
  if (count < 2) return 0;
  int start = 1;
  int previous = OutCode(points[0], box);
  for (int i = 2; i <= count; ++i) {
    const int code = OutCode(points[i - 1], box);
    if (code == 0 && i != count) {
      // inside: the run goes on
    } else if (code != 0 && (code & previous) != 0) {
      start = i;
    } else {
      // Also reached by a segment whose two ends are outside on different sides, as it may still
      // pass through the box.
      if (i > start) {
        runs.push_back(static_cast<int16_t>(start));
        runs.push_back(static_cast<int16_t>(i));
      }
      start = i;
    }
    previous = code;
  }
  return static_cast<int16_t>(runs.size() / 2);
}

// ---- the cut polyline and the crossings ----------------------------------------

namespace {
// An element of work file 1 read into buffers of its own.
struct ElementRead {
  int16_t number = 0;
  int16_t kind = 0;
  int16_t attrs[store::kAttrCount] = {};
  std::vector<float> rec = std::vector<float>(store::kElementRecFloats + 4);
  std::vector<int16_t> aux = std::vector<int16_t>(store::kElementAuxShorts);
  PointF* points() { return reinterpret_cast<PointF*>(rec.data()); }
};

bool Read(int16_t number, ElementRead& e) {
  float extent[4];
  e.number = number;
  e.kind = 0;
  if (store::ElementGet(1, number, &e.kind, e.attrs, extent, e.rec.data(), e.aux.data()) != 0)
    return false;
  return e.kind > 0 && e.kind < store::kKindRetired;
}

int16_t ElementNumberOf(ValueHandle item) {
  int16_t file = 0, element = 0;
  if (item.kind != store::kValueElementRef) return 0;
  store::ValueElementRef(item, file, element);
  return file == 1 ? element : 0;
}

// Points of a line, arc (dense), curve or polyline; false for other kinds.
bool PointsOf(ElementRead& e, PointF& reference, std::vector<PointF>& out, int& n) {
  n = 0;
  // The buffer keeps its full size between calls, so n and not out.size() tells how many points
  // are valid.
  if (out.size() < static_cast<size_t>(kElementPointsCap)) out.resize(kElementPointsCap);
  int16_t kind = e.kind;
  int count = 0;
  if (kind == store::kKindArc) {
    kind = geometry::kPointsArcDense;
  } else if (kind == store::kKindCurve || kind == store::kKindPolyline) {
    count = e.aux[0];
    if (count < 1 || count > geometry::kCurveMaxThroughPoints) return false;
  } else if (kind != store::kKindLine) {
    return false;
  }
  return geometry::ElementPointsMake(kind, e.points(), count, reference, out.data(),
                                     kElementPointsCap, n) == 0 &&
         n > 0;
}
}  // namespace

int16_t DesignOutlinePoints(ValueHandle cutLine, PointF& reference, PointF* points, int16_t& count,
                            BoundBox& box, int16_t* numbers) {
  box = geometry::kEmptyBox;
  count = 0;
  int16_t used = 0;
  const int16_t items = store::ValueCount(cutLine);
  ElementRead e;
  std::vector<PointF> buffer;
  for (int16_t i = 1; i <= items && used < kCutElementsMax; ++i) {
    const int16_t number = ElementNumberOf(store::ValueListItems(cutLine, i, i));
    // Items that are no readable element of work file 1 are skipped, so numbers and the returned
    // count cover only elements that gave points.
    if (number < 1 || !Read(number, e)) continue;
    if (e.kind <= store::kKindPoint || e.kind >= store::kKindText) continue;
    int n = 0;
    if (!PointsOf(e, reference, buffer, n)) continue;
    for (int k = 0; k < n; ++k) BoxAdd(box, buffer[static_cast<size_t>(k)]);
    numbers[used] = number;
    // After the first element, point 0 is left out since it repeats the joint with the element
    // before. The box above still takes in points beyond kCutPointsMax that are not stored.
    for (int k = used == 0 ? 0 : 1; k < n && count < kCutPointsMax; ++k)
      points[count++] = buffer[static_cast<size_t>(k)];
    ++used;
  }
  if (used == 0 || count < 2) return used;
  // An open cut line is lengthened by 0.5 at both ends so that one drawn just up to an outline
  // still crosses it: (0,0) to (10,0) becomes (-0.5,0) to (10.5,0). A closed one, with ends within
  // 0.1, stays as it is.
  if (geometry::PointDistanceD(points[0], points[count - 1]) > 0.1) {
    auto reach = [](PointF from, PointF to) {
      const double l = geometry::PointDistanceD(from, to);
      if (l <= 0.0001) return to;
      return PointF{static_cast<float>(to.x + (double(to.x) - from.x) / l * 0.5),
                    static_cast<float>(to.y + (double(to.y) - from.y) / l * 0.5)};
    };
    points[0] = reach(points[1], points[0]);
    points[count - 1] = reach(points[count - 2], points[count - 1]);
    BoxAdd(box, points[0]);
    BoxAdd(box, points[count - 1]);
  }
  return used;
}

int16_t DesignOutlineCut(const PointF* cut, int cutCount, const BoundBox& cutBox,
                         const PointF* element, int elementCount, const BoundBox& elementBox,
                         PointF* crossings, int16_t& crossingCount) {
  crossingCount = 0;
  if (elementCount < 1) return 0;
  int16_t n = 0;
  // The table begins with the element's first point and ends with its last, with crossings between
  // them in the order found. Two entries therefore mean no crossing at all.
  crossings[n++] = element[0];
  BoundBox overlap;
  if (BoxOverlapWidened(elementBox, cutBox, overlap) == 0) {
    std::vector<int16_t> elementRuns, cutRuns;
    PolylineBoxRuns(element, elementCount, overlap, elementRuns);
    PolylineBoxRuns(cut, cutCount, overlap, cutRuns);
    for (size_t r = 0; r < elementRuns.size(); r += 2) {
      for (int i = elementRuns[r]; i < elementRuns[r + 1]; ++i) {
        const PointF p1 = element[i - 1], p2 = element[i];
        geometry::LineEq e1;
        if (geometry::LineEqFromPoints(p1, p2, e1) != 0) continue;
        for (size_t q = 0; q < cutRuns.size(); q += 2) {
          for (int j = cutRuns[q]; j < cutRuns[q + 1]; ++j) {
            const PointF q1 = cut[j - 1], q2 = cut[j];
            geometry::LineEq e2;
            if (geometry::LineEqFromPoints(q1, q2, e2) != 0) continue;
            PointF x;
            if (geometry::LineEqIntersect(e1, e2, x) == 0) continue;
            // The equations describe endless lines, so the meeting point must also lie within the
            // boxes of both segments.
            if (geometry::PointInBoxTest(x, p1, p2) == 0 ||
                geometry::PointInBoxTest(x, q1, q2) == 0)
              continue;
            // The last slot belongs to the element's end point.
            if (n >= kCrossingTableMax - 1) {
              // With the table full, CutElement gets no parameters and treats the element as
              // uncut, to be moved or left whole.
              crossingCount = 0;
              return 1;
            }
            crossings[n++] = x;
          }
        }
      }
    }
  }
  crossings[n++] = element[elementCount - 1];
  crossingCount = n;
  return 0;
}

int16_t DesignCutParamsSort(int16_t kind, const PointF* geometry, int pointCount,
                            const PointF* crossings, int crossingCount, float* params) {
  if (crossingCount <= 0) return 0;
  geometry::CurveSmoothLevelSet(3);
  int16_t n = 0;
  switch (kind) {
    case store::kKindLine:
      // params is not filled on this path; a count of 2 or less makes CutElement keep the element
      // in one piece.
      if (crossingCount <= 2) return static_cast<int16_t>(crossingCount);
      for (int i = 0; i < crossingCount; ++i)
        params[n++] = static_cast<float>(geometry::PointDistanceD(geometry[0], crossings[i]));
      break;
    case store::kKindArc: {
      const geometry::ArcRec arc = geometry::ArcRecFromGeom(geometry);
      double start = arc.start;
      double sweep = double(arc.end) - arc.start;
      if (sweep < 0.0) sweep += 360.0;
      // A full turn of 360 becomes 0 here, which is what full tests for below.
      if (sweep >= 359.001) sweep -= 360.0;
      if (start < 0.0) start += 360.0;
      if (start >= 359.001) start -= 360.0;
      const bool full = std::fabs(sweep) < 0.01;
      // The first and last entries are the arc's own ends, which mean nothing on a full circle.
      const int from = full ? 1 : 0;
      const int to = full ? crossingCount - 1 : crossingCount;
      for (int i = from; i < to; ++i) {
        double a = std::atan2(double(crossings[i].y) - arc.cy, double(crossings[i].x) - arc.cx) *
                   (180.0 / 3.141592653589793);
        if (a < 0.0) a += 360.0;
        // Angles before the start are lifted by a turn so that sorting follows the arc: from 350
        // to 20 with a crossing at 5, the parameters are 350, 365 and 380.
        if (!full && a < start) a += 360.0;
        bool seen = false;
        for (int k = 0; k < n; ++k)
          if (std::fabs(params[k] - a) < kSliver) seen = true;
        if (!seen) params[n++] = static_cast<float>(a);
      }
      std::sort(params, params + n);
      if (full && n >= 2) {
        // A circle splits into two arcs at its two smallest angles: crossings at 30 and 200 give
        // 30, 200 and 390. With a single crossing n stays 1 and the circle is not cut.
        n = 2;
        params[n++] = params[0] + 360.0f;
      }
      return n;
    }
    case store::kKindCurve: {
      if (crossingCount <= 2) return static_cast<int16_t>(crossingCount);
      if (pointCount < 1 || pointCount > geometry::kCurveMaxThroughPoints) return 0;
      std::vector<PointF> curve(geometry, geometry + pointCount + 1);
      // On this copy the trim pair is opened to 500 before the curve's start, so lengths come out
      // 500 too large and the loop below takes that off again: 512 becomes 12.
      curve[static_cast<size_t>(pointCount)] = PointF{-500.0f, 500.0f};
      std::vector<PointF> points(crossings, crossings + crossingCount);
      std::vector<float> lengths(static_cast<size_t>(crossingCount), 0.0f);
      geometry::CurveMeasure(geometry::kMeasureLengthsOf, curve.data(), pointCount, PointF{},
                             lengths.data(), crossingCount, points.data());
      for (int i = 0; i < crossingCount; ++i)
        params[n++] = lengths[static_cast<size_t>(i)] - 500.0f;
      // On a closed curve both end entries are the same spot and can measure alike. Setting the
      // first to 0 keeps the piece ahead of the first crossing.
      if (std::fabs(params[n - 1] - params[0]) < 0.01f) params[0] = 0.0f;
      break;
    }
    default: return static_cast<int16_t>(crossingCount);
  }
  std::sort(params, params + n);
  return n;
}

// ---- the cut -------------------------------------------------------------------

namespace {

// Where a piece of an element is, and which of its points the pivot moves.
struct Placement {
  PointF middle;
  int first = 0;  // first float slot of the points that move
  int count = 0;  // points that move
};

Placement PlacementOf(ElementRead& e) {
  Placement p;
  const PointF* pts = e.points();
  // The bound keeps a count read from aux inside rec, with one pair to spare for a curve's trim
  // pair.
  const int auxCount = std::clamp<int>(e.aux[0], 0, store::kElementRecFloats / 2 - 1);
  switch (e.kind) {
    case store::kKindLine:
      p.middle = PointF{(pts[0].x + pts[1].x) / 2.0f, (pts[0].y + pts[1].y) / 2.0f};
      p.count = 2;
      break;
    case store::kKindArc: {
      const geometry::ArcRec arc = geometry::ArcRecFromGeom(pts);
      // An arc from 350 to 20 is taken as 350 to 380, so its middle is at 365, that is 5 degrees,
      // and not at 185.
      double end = arc.end;
      if (end < arc.start) end += 360.0;
      const double mid = (arc.start + end) / 2.0 / (180.0 / 3.141592653589793);
      p.middle = PointF{static_cast<float>(arc.cx + arc.radius * std::cos(mid)),
                        static_cast<float>(arc.cy + arc.radius * std::sin(mid))};
      // Only the centre is a point; Carry turns the two angles itself.
      p.count = 1;
      break;
    }
    case store::kKindCurve: {
      // The trim pair behind the through points holds lengths, not coordinates, and so is left out
      // of the count.
      p.count = std::min(auxCount, geometry::kCurveMaxThroughPoints);
      geometry::CurveSmoothLevelSet(3);
      int m = 0;
      PointF* buffer = geometry::CurveExpandSecondary();
      if (geometry::CurveExpand(pts, p.count, buffer, geometry::kCurveExpandCapacity, m) != 0 ||
          m < 1) {
        p.middle = pts[0];
      } else if (m <= 3) {
        p.middle =
            PointF{(buffer[0].x + buffer[m - 1].x) / 2.0f, (buffer[0].y + buffer[m - 1].y) / 2.0f};
      } else {
        // A point on the curve is used, as the midpoint between the ends of a strong bend can fall
        // across the cut.
        p.middle = buffer[m / 2 - 1];
      }
      break;
    }
    case store::kKindPolyline:
      // CutElement does not split polylines, so the first point alone decides the side of the
      // whole element.
      p.middle = pts[0];
      p.count = auxCount;
      break;
    case store::kKindNotchMark:
      p.middle = pts[2];
      p.count = 3;
      break;
    case store::kKindCompositeMark:
      p.middle = pts[0];
      p.count = 4;
      break;
    case store::kKindOutline:
    case store::kKindOutlineMerged:
      p.middle = PointF{(pts[0].x + pts[1].x) / 2.0f, (pts[0].y + pts[1].y) / 2.0f};
      p.count = auxCount;
      break;
    default:
      p.middle = pts[0];
      p.count = 1;
      break;
  }
  return p;
}

float Angle360(double a) {
  a = std::fmod(a, 360.0);
  if (a < 0.0) a += 360.0;
  return static_cast<float>(a);
}

// Carries the element's points (and an arc's angles) by the pivot transform.
void Carry(ElementRead& e, const Placement& place, PointF a, PointF b, float angle) {
  if (place.count < 1) return;
  if (e.kind == store::kKindArc) {
    e.rec[3] = Angle360(double(e.rec[3]) + angle);
    e.rec[4] = Angle360(double(e.rec[4]) + angle);
  }
  // The kind passed is a polyline whatever the element is, so that the points move as a plain
  // list.
  geometry::ElementPointsTransform(geometry::kTransformTurnMove, geometry::kTurnMoveByAngle, a, b,
                                   PointF{angle, 0.0f}, PointF{}, store::kKindPolyline,
                                   e.points() + place.first, place.count);
}

// The state of one DesignCutApply call.
struct CutRun {
  explicit CutRun(CutLink& l) : link(l) {}
  CutLink& link;
  PointF a, b;
  float angle = 0.0f;
  int16_t mode = 0;
  std::vector<PointF> cut = std::vector<PointF>(kCutPointsMax);
  int16_t cutCount = 0;
  BoundBox cutBox{};
  std::array<int16_t, kCutElementsMax> cutNumbers{};
  int16_t cutUsed = 0;
  // The side of the cut polyline where the side pick lies. A piece with its middle on this side
  // moves.
  int side0 = 0;
  std::vector<int16_t> staying, moving, made;
  size_t linkIndex = 0;
  // What the seam allowance and notch follow-ups note from the check to the rebuild.
  notches::DesignCutNotes notes;
  // Buffers reused from element to element.
  std::vector<PointF> points;
  std::vector<float> original;

  int SideOf(PointF p) const { return geometry::PolylineNearestSegment(cut.data(), cutCount, p); }

  // Links a new element to its graded copy of the link size.
  void LinkNew(int16_t number) {
    // At the link size, new elements are noted in the table in the order they are made. At other
    // sizes the k-th new element gets the k-th entry as its master, so both cuts must create
    // elements in the same order.
    if (link.size == 0) return;
    int16_t master = 0;
    if (store::DrawAttrsCurrent().size == link.size) {
      master = number;
      link.table.push_back(number);
    } else if (linkIndex < link.table.size()) {
      master = link.table[linkIndex];
    }
    ++linkIndex;
    if (master != 0)
      store::ElementInfoIo(1, store::kInfoWrite, number, store::kInfoMaster, &master);
  }

  void Made(int16_t number) {
    LinkNew(number);
    if (made.size() < static_cast<size_t>(kMacroRecordsMax)) made.push_back(number);
  }

  // Every element goes to its list: one left out would be missed by the
  // cuts that follow on that list.
  static void Take(std::vector<int16_t>& list, int16_t number) { list.push_back(number); }

  // The mode decides what is listed: kCutAllStay puts everything in staying, kCutBoth fills both
  // lists, kCutStayingOnly and kCutMovingOnly take one side each, and kCutSeparate just the moved
  // copies. An element that matches no case is in neither list.
  void Sort(int16_t number, int side, bool moved) {
    if (mode == kCutAllStay || ((mode == kCutBoth || mode == kCutStayingOnly) && side != side0)) {
      Take(staying, number);
    } else if ((mode == kCutMovingOnly && side == side0) || (mode == kCutSeparate && moved) ||
               (mode == kCutBoth && side == side0)) {
      Take(moving, number);
    }
  }
};

// A list of references to the elements of work file 1. The references are
// laid down in one append and listed in a second: the value heap is a file,
// and a piece has hundreds of elements.
ValueHandle RefList(const std::vector<int16_t>& numbers) {
  if (numbers.empty()) return store::ValueEmpty();
  // Each reference takes two records, a head and a position, so it fills 16 bytes and the handles
  // below step by 2. These offsets hold for records of 8 bytes.
  std::vector<uint8_t> records(numbers.size() * 2 * store::kValueRecordBytes);
  for (size_t i = 0; i < numbers.size(); ++i) {
    const store::ValueRecord head =
        store::ValueRecordFromShorts(store::kValueElementRef, 0, 0, numbers[i]);
    const store::ValueRecord where = store::ValueRecordFromPoint(0.0f, 0.0f);
    std::copy(head.begin(), head.end(), records.begin() + static_cast<long>(16 * i));
    std::copy(where.begin(), where.end(), records.begin() + static_cast<long>(16 * i + 8));
  }
  const ValueHandle block = store::ValueAppend(store::kValueElementRef, 1, 0, records.data(),
                                               static_cast<int>(2 * numbers.size()));
  if (store::ValueIsEmpty(block)) return block;
  std::vector<ValueHandle> refs(numbers.size());
  for (size_t i = 0; i < numbers.size(); ++i)
    refs[i] =
        ValueHandle{store::kValueElementRef, 1, 0, static_cast<uint16_t>(block.first + 2 * i)};
  return store::ValueListAppendArray(store::ValueEmpty(), refs.data(),
                                     static_cast<int>(refs.size()));
}

// The element numbers of a list of references (0 for an item that is no
// reference to work file 1), read in as few transfers as the heap allows.
std::vector<int16_t> ListNumbers(ValueHandle list) {
  const int16_t n = store::ValueCount(list);
  std::vector<int16_t> out(static_cast<size_t>(n), 0);
  if (n == 0) return out;
  std::vector<ValueHandle> items(static_cast<size_t>(n));
  if (list.kind == store::kValueList) {
    std::vector<uint8_t> raw(static_cast<size_t>(n) * store::kValueRecordBytes);
    if (store::ValueRecordRead(list, 1, raw.data(), n) != 0) return out;
    for (int16_t i = 0; i < n; ++i)
      items[static_cast<size_t>(i)] = store::ValueRecordToHandle(
          raw.data() + static_cast<size_t>(i) * store::kValueRecordBytes);
  } else {
    items[0] = list;
  }
  uint16_t low = 0xFFFF, high = 0;
  for (const ValueHandle& h : items) {
    if (h.kind != store::kValueElementRef || h.tag != 1 || h.first == 0) continue;
    low = std::min(low, h.first);
    high = std::max(high, h.first);
  }
  if (high == 0) return out;
  // Ten references may spread over 96 records before the single read gives way to one read each.
  const int span = high - low + 1;
  std::vector<uint8_t> heads;
  // One transfer when the references lie close together, as they do when a
  // list was made at once.
  if (span <= 8 * n + 16) {
    heads.resize(static_cast<size_t>(span) * store::kValueRecordBytes);
    uint16_t first = low;
    if (store::ValueRecordIo(store::kRecordsRead, first, 1, heads.data(), span) != 0) heads.clear();
  }
  for (size_t i = 0; i < items.size(); ++i) {
    const ValueHandle& h = items[i];
    if (h.kind != store::kValueElementRef || h.tag != 1 || h.first == 0) continue;
    if (!heads.empty()) {
      const uint8_t* r =
          heads.data() + static_cast<size_t>(h.first - low) * store::kValueRecordBytes;
      // Bytes 6 and 7 hold the element number, low byte first: 2 and 1 give 258.
      out[i] = static_cast<int16_t>(r[6] | (r[7] << 8));
    } else {
      int16_t file = 0, element = 0;
      store::ValueElementRef(h, file, element);
      out[i] = element;
    }
  }
  return out;
}

int16_t StoreNew(ElementRead& e) {
  int16_t number = 0;
  if (store::ElementStore(1, e.kind, e.attrs, e.rec.data(), e.aux.data(), &number) != 0) return 0;
  return number;
}

// Cuts one piece element (step by step as the cut table says) and sorts
// what comes of it.
void CutElement(CutRun& run, int16_t number, ElementRead& e) {
  // Owner code and owner record in one read.
  int16_t links[9] = {};
  store::ElementInfoIo(1, store::kInfoRead, number, store::kInfoLinks, links);
  int16_t owner[2] = {links[0], links[1]};
  if (owner[0] == 21) return;  // seam-allowance lines follow their record
  // An element of the cut line itself is neither split nor moved; the moving part gets its copy
  // from CutLineCopies.
  for (int16_t i = 0; i < run.cutUsed; ++i) {
    if (run.cutNumbers[static_cast<size_t>(i)] == number) {
      run.Sort(number, 0, false);
      return;
    }
  }
  if (!Read(number, e)) return;
  // The snapshot has to be taken before the element is rewritten below, as the follow-ups are
  // handed the state from before the cut.
  notches::EditSnapshot snapshot;
  notches::EditSnapshotTake(snapshot, notches::kSnapshotElement, number, store::ValueEmpty());
  std::vector<int16_t> follow;

  // The cut parameters, when the element is cut at all.
  std::array<float, kCrossingTableMax> params{};
  int16_t paramCount = 0;
  if (e.kind == store::kKindLine || e.kind == store::kKindArc || e.kind == store::kKindCurve) {
    PointF noOrient{geometry::kNoOrientX, 0.0f};
    std::vector<PointF>& points = run.points;
    int n = 0;
    if (PointsOf(e, noOrient, points, n)) {
      std::array<PointF, kCrossingTableMax> crossings{};
      int16_t crossingCount = 0;
      if (DesignOutlineCut(run.cut.data(), run.cutCount, run.cutBox, points.data(), n,
                           BoxOf(points.data(), n), crossings.data(), crossingCount) == 0) {
        paramCount = DesignCutParamsSort(e.kind, e.points(), e.aux[0], crossings.data(),
                                         crossingCount, params.data());
      }
    }
  }
  // The parameters bound the pieces: 3 of them make two pieces, from the first to the second and
  // from there to the third.
  const bool cut = paramCount > 2;
  const int pieces = cut ? paramCount - 1 : 1;
  // The geometry each piece starts from: only the floats the kind uses.
  const int16_t auxCount = e.aux[0];
  // A line needs its two points, an arc five floats, and a curve of 6 points 2 * 6 + 2 = 14 with
  // its trim pair.
  size_t used = store::kElementRecFloats;
  if (e.kind == store::kKindLine) used = 4;
  if (e.kind == store::kKindArc) used = 5;
  if ((e.kind == store::kKindCurve || e.kind == store::kKindPolyline) && auxCount >= 0 &&
      2 * static_cast<size_t>(auxCount) + 2 < used)
    used = 2 * static_cast<size_t>(auxCount) + 2;
  std::vector<float>& original = run.original;
  original.assign(e.rec.begin(), e.rec.begin() + static_cast<long>(used));
  bool firstStored = false;
  for (int k = 1; k <= pieces; ++k) {
    // The piece before was trimmed and perhaps carried in the same buffer, so the next one starts
    // again from the uncut geometry.
    if (k > 1) std::copy(original.begin(), original.end(), e.rec.begin());
    e.aux[0] = auxCount;
    if (cut) {
      const float p0 = params[static_cast<size_t>(k - 1)], p1 = params[static_cast<size_t>(k)];
      if (p1 - p0 < kSliver) continue;
      PointF* pts = e.points();
      if (e.kind == store::kKindLine) {
        // Both ends are copied first because pts[0] is overwritten before pts[1] is worked out. On
        // a line from (0,0) to (10,0), parameters 4 and 10 give (4,0) to (10,0).
        const PointF s = pts[0], t = pts[1];
        const double l = geometry::PointDistanceD(s, t);
        const double ux = (double(t.x) - s.x) / l, uy = (double(t.y) - s.y) / l;
        pts[0] = PointF{static_cast<float>(s.x + ux * p0), static_cast<float>(s.y + uy * p0)};
        pts[1] = PointF{static_cast<float>(s.x + ux * p1), static_cast<float>(s.y + uy * p1)};
      } else if (e.kind == store::kKindArc) {
        e.rec[3] = Angle360(p0);
        e.rec[4] = Angle360(p1);
      } else {
        // A curve keeps all its through points and only narrows its trim pair, so the pieces hold
        // the shape of the whole.
        pts[auxCount] = PointF{p0, p1};
      }
    }
    // The side must be judged after trimming and before Carry: the middle has to be this piece's
    // own, and the cut polyline has not moved.
    const Placement place = PlacementOf(e);
    const int side = run.SideOf(place.middle);
    const bool moves = side == run.side0;
    if (moves) Carry(e, place, run.a, run.b, run.angle);
    int16_t stored = number;
    if (run.mode != kCutSeparate) {
      if (!firstStored) {
        firstStored = true;
        // The first piece kept takes over the element's number, so references to it still lead
        // somewhere. It is written back only when something changed.
        if (cut || moves) {
          int16_t n = number;
          store::ElementUpdate(store::kUpdateGeometry, 1, 1, &n, 0, e.rec.data(), e.aux.data());
        }
      } else {
        stored = StoreNew(e);
        if (stored == 0) continue;
        run.Made(stored);
        if (owner[0] == 4) {
          store::ElementInfoIo(1, store::kInfoWrite, stored, store::kInfoOwnerCode, &owner[0]);
          store::ElementInfoIo(1, store::kInfoWrite, stored, store::kInfoOwner, &owner[1]);
        }
      }
      follow.push_back(stored);
    } else {
      // A separate part leaves the source element alone and stores only the moving pieces.
      if (!moves) continue;
      stored = StoreNew(e);
      if (stored == 0) continue;
      run.Made(stored);
      if (owner[0] == 4 || owner[0] == 9 || owner[0] == 10 || owner[0] == 11) {
        store::ElementInfoIo(1, store::kInfoWrite, stored, store::kInfoOwnerCode, &owner[0]);
        store::ElementInfoIo(1, store::kInfoWrite, stored, store::kInfoOwner, &owner[1]);
      }
      const ValueHandle pair = RefList({number, stored});
      notches::EditFollowUpRun(snapshot, notches::kFollowUpCopy, pair, run.notes);
      if (e.kind == store::kKindNotchMark) notches::CutNotchRefNote(pair, run.notes);
    }
    // A piece that could not be stored has already been skipped by then, so the lists hold only
    // existing elements.
    run.Sort(stored, side, moves);
  }
  // Fewer than two pieces in follow, as when the others were slivers or in kCutSeparate, are
  // passed on as an empty list.
  if (cut)
    notches::EditFollowUpRun(snapshot, notches::kFollowUpDivide,
                             RefList(follow.size() >= 2 ? follow : std::vector<int16_t>{}),
                             run.notes);
}

// The moved copy of every cut-line element closes the moving part.
void CutLineCopies(CutRun& run, ElementRead& e) {
  notches::EditSnapshot snapshot;
  for (int16_t i = 0; i < run.cutUsed; ++i) {
    const int16_t number = run.cutNumbers[static_cast<size_t>(i)];
    if (!Read(number, e)) continue;
    Placement place;
    // The copies move without any test of side, so only the point count is filled in and middle
    // stays unused.
    switch (e.kind) {
      case store::kKindLine: place.count = 2; break;
      case store::kKindArc: place.count = 1; break;
      case store::kKindCurve:
      case store::kKindPolyline:
        place.count = std::clamp<int>(e.aux[0], 0, geometry::kCurveMaxThroughPoints);
        break;
      default: place.count = 1; break;
    }
    if (run.mode == kCutSeparate)
      notches::EditSnapshotTake(snapshot, notches::kSnapshotElement, number, store::ValueEmpty());
    Carry(e, place, run.a, run.b, run.angle);
    const int16_t stored = StoreNew(e);
    if (stored == 0) continue;
    run.Made(stored);
    if (run.mode == kCutSeparate)
      notches::EditFollowUpRun(snapshot, notches::kFollowUpCopy, RefList({number, stored}),
                               run.notes);
    notches::CutSeamElementNote(i, stored, run.notes);
    // Sort is bypassed, so the copies are listed as moving in every mode.
    CutRun::Take(run.moving, stored);
  }
}

}  // namespace

int16_t DesignCutApply(const PointF& a, const PointF& b, float angle, ValueHandle pieces,
                       ValueHandle cutLine, const PointF& sidePoint, PointF& chainReference,
                       int16_t mode, ValueHandle& staying, ValueHandle& moving) {
  CutLink none;
  return DesignCutApply(a, b, angle, pieces, cutLine, sidePoint, chainReference, mode, staying,
                        moving, none);
}

int16_t DesignCutApply(const PointF& a, const PointF& b, float angle, ValueHandle pieces,
                       ValueHandle cutLine, const PointF& sidePoint, PointF& chainReference,
                       int16_t mode, ValueHandle& staying, ValueHandle& moving, CutLink& link) {
  // The saved heap state is restored on each way out. The result lists are built after the last
  // restore, so that they are not rolled back with the working values.
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlot);
  staying = store::ValueEmpty();
  moving = store::ValueEmpty();
  if (link.size < 0 || link.size > 100) link.size = 0;
  // Cutting the link size itself starts a fresh table for the other sizes to follow.
  if (link.size != 0 && store::DrawAttrsCurrent().size == link.size) link.table.clear();

  CutRun run(link);
  // A cut that finds no seam record leaves those of the graded cut's last one.
  run.notes.seamRecords = link.seamRecords;
  run.a = a;
  run.b = b;
  run.angle = angle;
  run.mode = mode;
  const int16_t n = store::ValueCount(pieces);
  // The polyline's start, kept: a rebuild after the seam check must start
  // from the same end, or every side measured against side0 flips.
  const PointF firstReference = chainReference;
  if (n > 0)
    run.cutUsed = DesignOutlinePoints(cutLine, chainReference, run.cut.data(), run.cutCount,
                                      run.cutBox, run.cutNumbers.data());
  if (n > 0 && run.cutUsed > 0 && run.cutCount >= 2) {
    run.side0 = run.SideOf(sidePoint);
    PointF reference = sidePoint;
    const int16_t check =
        mode == kCutSeparate
            ? notches::CutSeamRefCheckAlt(pieces, run.cutUsed, run.cutNumbers.data(), reference,
                                          run.cut.data(), run.cutCount,
                                          static_cast<int16_t>(run.side0), run.notes)
            : notches::CutSeamRefCheck(pieces, run.cutUsed, run.cutNumbers.data(), reference,
                                       run.cut.data(), run.cutCount,
                                       static_cast<int16_t>(run.side0), run.notes);
    // The check refuses before any element has been cut, so both lists are still empty.
    if (check == 1) {
      store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
      link.seamRecords = run.notes.seamRecords;
      return 1;
    }
    if (check == 2 && mode != kCutSeparate) {
      PointF again = firstReference;
      run.cutUsed = DesignOutlinePoints(cutLine, again, run.cut.data(), run.cutCount, run.cutBox,
                                        run.cutNumbers.data());
    }
    // Set when reference, which the check may have shifted, now lies on another side of the cut
    // than the side pick.
    const int16_t flag = run.SideOf(reference) != run.side0 ? 1 : 0;

    ElementRead e;
    // The numbers are read once up front, so elements made during the loop are not cut again.
    for (int16_t number : ListNumbers(pieces)) {
      if (number < 1) continue;
      CutElement(run, number, e);
    }
    CutLineCopies(run, e);
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
    if (mode != kCutSeparate) {
      notches::CutSeamRecordRebuild(flag, run.notes);
    } else {
      notches::SeparateSeamRecordSplit(flag, run.notes);
      notches::SeparateNotchFollow(0, run.notes);
    }
    link.seamRecords = run.notes.seamRecords;
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
  staying = RefList(run.staying);
  moving = RefList(run.moving);
  // The made elements are handed over even when runState is -1; only the recorded pick is left out
  // then.
  if (store::MacroState().mode == 1 && !run.made.empty()) {
    ValueHandle made = RefList(run.made);
    made.tag = 1;
    store::Input().LastMadeSet(made);
    if (store::MacroState().runState != -1) macros::MacroRecordPick(&made, -2);
  }
  return 0;
}

}  // namespace drafting

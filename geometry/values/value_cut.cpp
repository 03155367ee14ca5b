// Cutting, splitting and trimming values, and moving, turning and
// mirroring the items of a list in place.
// The cut points are found by ElementIntersection (value_queries.h); the
// tolerances follow the unit factor (store/environment/environment_settings.h).
#include "geometry/values/value_cut.h"

#include <cmath>
#include <vector>

#include "geometry/curves/curve.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_geom_lease.h"
#include "geometry/values/value_measure.h"
#include "store/environment/environment_settings.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"
#include "geometry/values/value_store_modes.h"

namespace geometry {

namespace {

using store::ValueHandle;

// Cuts values into new ones and moves, turns or mirrors existing ones in place. For a cut, the
// cutting points are reduced to line feet, arc angles or lengths along a curve, and the piece is
// rebuilt through ValueFromGeometry or ValueFromArrays. ValueSplitAt makes its two pieces with
// ValuePartBetween, or with SplitCurve for curves, and ValueTrimAtIntersection keeps the last
// piece and writes it over a referenced element. The transforms rewrite point values instead, and
// a PointTransformPass marks the points already handled so that a point shared by several values
// moves once.
constexpr float kDistinctCuts = 0.00001f;
constexpr float kAtEnd = 0.0001f;
constexpr float kExtension = 500.0f;
constexpr float kShortLine = 0.0001f;

float Unit() { return store::UnitScale(); }

// The line from the foot of c1 on l to the foot of c2; false when the two
// feet meet.
bool LineFeetBetween(const LineRec& l, PointF c1, PointF c2, LineRec& out) {
  // The points need not lie on l. The result runs from the foot of c1 to the foot of c2, so
  // exchanging them reverses its direction.
  const PointF f1 = LineRecFoot(l, c1), f2 = LineRecFoot(l, c2);
  if (PointDistance(f1, f2) < kShortLine) return false;
  LineRecMake(f1, f2, out);
  return true;
}

ValueHandle CurveWithTrim(const ValueGeom& g, float s, float e) {
  // One entry more than the count is copied because the trim pair follows the points; the next
  // line then replaces it with the new lengths.
  std::vector<PointF> points(g.points(), g.points() + g.count() + 1);
  points[g.count()] = PointF{s, e};
  return geometry::ValueFromArrays(store::kValueCurve, static_cast<int16_t>(g.count()),
                                   points.data());
}

// The untrimmed length of the curve.
float UntrimmedLength(ValueGeom& g) {
  const int n = g.count();
  // Clears the trim pair in g itself, so a caller that still needs the old trim lengths must read
  // them first.
  g.points()[n] = PointF{};
  float length = 0.0f;
  CurveSmoothLevelSet(3);
  CurveMeasure(kMeasureTotal, g.points(), n, PointF{}, &length, 1, nullptr);
  return length;
}

// Lengths of the points along the curve from its first through-point, the
// curve being extended by `ext` before its start and beyond its end. The
// extension runs past the curve's own length, so that a point beyond the end
// of a curve longer than the extension is still measured.
void LengthsAlong(ValueGeom& g, float ext, const PointF* points, float* lengths, int k) {
  const int n = g.count();
  const float length = UntrimmedLength(g);
  // The trim pair is overwritten again, now with the extended range. Without an extension it spans
  // exactly 0 to the curve's length.
  g.points()[n] = PointF{-ext, ext == 0.0f ? length : length + ext};
  for (int j = 0; j < k; ++j) lengths[j] = ext;
  CurveMeasure(kMeasureLengthsOf, g.points(), n, PointF{}, lengths, k, const_cast<PointF*>(points));
  // Lengths come back measured from the extended start. With an extension of 500, a measured 530
  // becomes 30, and 480 becomes -20, a point before the curve's start.
  for (int j = 0; j < k; ++j) lengths[j] -= ext;
}

// Reverses an arc in place by exchanging its start and end records; the third record, its middle,
// stays valid. Other kinds, including an empty result of a cut, pass through unchanged.
ValueHandle ExchangedArc(ValueHandle arc) {
  if (arc.kind != store::kValueArc) return arc;
  store::ValueRecord first{}, second{};
  store::ValueRecordRead(arc, 1, first.data(), 1);
  store::ValueRecordRead(arc, 2, second.data(), 1);
  store::ValueRecordWrite(arc, 1, second);
  store::ValueRecordWrite(arc, 2, first);
  return arc;
}

ValueHandle SplitCurve(ValueGeom& g, PointF p, float dS, float dE, bool haveR) {
  const float tol = kAtEnd * Unit();
  const int n = g.count();
  // Read before UntrimmedLength below, which clears the pair.
  float s = g.points()[n].x, e = g.points()[n].y;
  const float length = UntrimmedLength(g);
  // A pair of zeros stands for the whole curve, so the end is made explicit before t is compared
  // with it.
  if (std::fabs(s) < tol && std::fabs(e) < tol) e = length;
  const bool closed = PointDistance(g.point(0), g.point(n - 1)) < tol;
  // A closed curve is not extended, because running on from its end leads back to its start.
  const float ext = closed ? 0.0f : kExtension * Unit();
  float t = 0.0f;
  LengthsAlong(g, ext, &p, &t, 1);

  std::vector<PointF> parts;
  // A cut at either end leaves one part, the curve as it was trimmed.
  if (std::fabs(s - t) < tol) {
    parts.push_back({t, e});
  } else if (std::fabs(e - t) < tol) {
    parts.push_back({s, t});
  } else if (t < s) {
    // The cut lies before the start, so the parts are the added stretch and the whole lengthened
    // curve. With s = 10, e = 50 and t = 4 they are (4, 10) and (4, 50).
    parts.push_back({t, s});
    parts.push_back({t, e});
  } else if (t <= e) {
    // The ordinary cut inside the curve: s = 10, e = 50 and t = 30 give (10, 30) and (30, 50).
    parts.push_back({s, t});
    parts.push_back({t, e});
  } else if (ext != 0.0f || dS >= dE) {
    // The cut lies beyond the end. With s = 10, e = 50 and t = 60 the parts are the lengthened
    // curve (10, 60) and the added stretch (50, 60).
    parts.push_back({s, t});
    parts.push_back({e, t});
  } else {
    // On a closed curve with the reference nearer the start, the same point is reached backwards.
    // With length 100, s = 10, e = 50 and t = 80, t becomes -20 and the parts are (-20, 10) and
    // (-20, 50).
    t -= length;
    parts.push_back({t, s});
    parts.push_back({t, e});
  }
  // Puts the part at the end nearer the reference first. ValueTrimAtIntersection depends on this
  // order when it takes the last part.
  if (haveR && parts.size() == 2 && dS > dE) std::swap(parts[0], parts[1]);
  std::vector<ValueHandle> made;
  for (PointF& part : parts) {
    // A part that covers the full length goes back to the zero pair, the form in which an
    // untrimmed curve is stored.
    if (std::fabs(part.x) < tol && std::fabs(part.y - length) < tol) part = PointF{};
    const ValueHandle piece = CurveWithTrim(g, part.x, part.y);
    if (!store::ValueIsEmpty(piece)) made.push_back(piece);
  }
  if (made.empty()) return store::ValueEmpty();
  // One part is the part itself, as appending it to an empty list gives.
  if (made.size() == 1) return made[0];
  return ValueListFromRecords(made.data(), static_cast<int>(made.size()));
}

void TransformPointsOf(PointTransformPass& pass, ValueHandle item, int count, ValueHandle a,
                       float angle, ValueHandle bOrLine, int16_t mode) {
  for (int i = 1; i <= count; ++i)
    ValuePointTransformOnce(pass, mode, ValueHeldHandle(item, i), a, angle, bOrLine);
}

// Moves the point values of a free point, line, arc, curve or polyline.
void TransformFree(PointTransformPass& pass, ValueHandle item, ValueHandle a, float angle,
                   ValueHandle bOrLine, int16_t mode, bool polylines) {
  // Kinds without a case here stay as they are. Among them are element references, which
  // ValueListMoveRotate handles itself, and notch marks, which hold coordinates instead of point
  // handles.
  switch (item.kind) {
    case store::kValuePoint: ValuePointTransformOnce(pass, mode, item, a, angle, bOrLine); break;
    case store::kValueLine: TransformPointsOf(pass, item, 2, a, angle, bOrLine, mode); break;
    case store::kValueArc: TransformPointsOf(pass, item, 3, a, angle, bOrLine, mode); break;
    case store::kValueCurve:
      // The count leaves out the trim pair, which is right: its lengths along the curve do not
      // change when the curve is moved, turned or mirrored.
      TransformPointsOf(pass, item, item.count, a, angle, bOrLine, mode);
      break;
    case store::kValuePolyline:
      if (polylines) TransformPointsOf(pass, item, item.count, a, angle, bOrLine, mode);
      break;
    case store::kValueText:
    case store::kValueMenuItem:
      // A free text moves by its anchor; its angle stays as it is.
      if (polylines)
        ValuePointTransformOnce(pass, mode, ValueHeldHandle(item, 1), a, angle, bOrLine);
      break;
    default: break;
  }
}

}  // namespace

ValueHandle ValuePartBetween(ValueHandle v, ValueHandle cut1, ValueHandle pick1, ValueHandle cut2,
                             ValueHandle pick2) {
  CurveSmoothLevelSet(3);
  ValueGeomLease lease(v);
  ValueGeom& g = *lease;
  if (g.kind < 2 || g.kind > 32) return store::ValueEmpty();
  PointF c[2];
  const ValueHandle cuts[2] = {cut1, cut2};
  const ValueHandle picks[2] = {pick1, pick2};
  for (int k = 0; k < 2; ++k) {
    // A cut given as a point is used directly and its pick is ignored. Any other cut is
    // intersected with v, and the pick goes along to that intersection.
    if (ValuePointGet(cuts[k], c[k])) continue;
    if (!ValuePointGet(geometry::ElementIntersection(v, cuts[k], picks[k]), c[k]))
      return store::ValueEmpty();
  }
  const float unit = Unit();
  // Arcs are exempt because two coinciding cuts on an arc ask for the full circle.
  if (g.kind != store::kValueArc && PointDistance(c[0], c[1]) < kDistinctCuts * unit)
    return store::ValueEmpty();
  switch (g.kind) {
    case store::kValueLine: {
      LineRec out;
      if (!LineFeetBetween(g.line(), c[0], c[1], out)) return store::ValueEmpty();
      const float rec[5] = {out.x, out.y, out.ux, out.uy, out.length};
      return geometry::ValueFromGeometry(store::kValueLine, rec);
    }
    case store::kValueArc: {
      ArcRec a = g.arc();
      const PointF centre{a.cx, a.cy};
      // The piece runs counter-clockwise from the first cut to the second, so exchanging the cuts
      // selects the other part of the circle.
      PointAngleDeg(centre, c[0], a.start);
      PointAngleDeg(centre, c[1], a.end);
      // On a small radius, cuts this close can still differ by a noticeable angle. Equal angles
      // make sure ValueFromGeometry recognises the full circle.
      if (PointDistance(c[0], c[1]) < kDistinctCuts * unit) a.end = a.start;
      const float rec[5] = {a.cx, a.cy, a.radius, a.start, a.end};
      return geometry::ValueFromGeometry(store::kValueArc, rec);
    }
    case store::kValueCurve: {
      const int n = g.count();
      float lengths[2] = {0, 0};
      LengthsAlong(g, kExtension * unit, c, lengths, 2);
      // Cuts on a curve are sorted by length, so their order does not matter here, unlike on lines
      // and arcs.
      const int startCut = lengths[0] <= lengths[1] ? 0 : 1;
      float s = lengths[startCut], e = lengths[1 - startCut];
      if (e - s < kDistinctCuts * unit) return store::ValueEmpty();
      // Cuts at the curve's first and last points give the whole curve, which is stored with the
      // zero pair.
      if (PointDistance(c[1 - startCut], g.point(n - 1)) < kAtEnd * unit &&
          std::fabs(s) < kDistinctCuts * unit)
        s = e = 0.0f;
      return CurveWithTrim(g, s, e);
    }
    case store::kValueNotchMark: {
      std::vector<PointF> points(g.points(), g.points() + 5);
      // The two cuts replace the mark's first two points and the other three are kept.
      points[0] = c[0];
      points[1] = c[1];
      return geometry::ValueFromArrays(store::kValueNotchMark, 5, points.data());
    }
    default: return store::ValueEmpty();
  }
}

bool LinePartBetween(const LineRec& l, PointF c1, PointF c2, LineRec& out) {
  CurveSmoothLevelSet(3);
  // Distinct points can still share a foot: on a horizontal line through the origin, (3, 0) and
  // (3, 5) both fall on (3, 0), and LineFeetBetween then returns false.
  if (PointDistance(c1, c2) < kDistinctCuts * Unit()) return false;
  return LineFeetBetween(l, c1, c2, out);
}

ValueHandle ValueSplitAt(ValueHandle v, ValueHandle p, ValueHandle reference) {
  const ValueHandle fv = ValueResolve(v);
  const ValueHandle fp = ValueResolve(p);
  const ValueHandle fr = ValueResolve(reference);
  ValueGeom g = ValueGeomGet(fv);
  PointF pp;
  if (g.kind <= store::kValuePoint || g.kind >= store::kValueText || !ValuePointGet(fp, pp))
    return store::ValueEmpty();
  ValueHandle sv, ev;
  PointF s, e;
  ValueEndPoints(fv, sv, ev, s, e);
  const bool haveR = !store::ValueIsEmpty(fr);
  // Without a reference both distances are 0, which would count as a tie, so the ordering below
  // also asks for haveR.
  const float dS = geometry::ValuePointDistance(sv, fr), dE = geometry::ValuePointDistance(ev, fr);
  const float tol = kAtEnd * Unit();
  // Cutting an arc at its own end would give ValuePartBetween two coinciding cuts, and it would
  // answer with a full circle. The value is returned as it was given instead.
  if (g.kind == store::kValueArc && (PointDistance(pp, s) < tol || PointDistance(pp, e) < tol))
    return v;
  if (g.kind == store::kValueCurve) return SplitCurve(g, pp, dS, dE, haveR);

  ValueHandle a, b;
  // For an arc running clockwise from 90 to 0 degrees with P at 45, the first cut gives 45 to 90,
  // exchanged to 90 to 45, and the second gives 0 to 45, exchanged to 45 to 0.
  if (g.kind == store::kValueArc && ArcValueOrientation(fv) < 0) {
    // A clockwise arc: its pieces are cut counter-clockwise and turned
    // back, so that they run from its start to P and from P to its end.
    a = ExchangedArc(ValuePartBetween(fv, fp, {}, sv, {}));
    b = ExchangedArc(ValuePartBetween(fv, ev, {}, fp, {}));
  } else {
    a = ValuePartBetween(fv, sv, {}, fp, {});
    b = ValuePartBetween(fv, fp, {}, ev, {});
  }
  // One empty piece is accepted, as when a line is cut at its own end; the other piece is then the
  // whole result.
  if (store::ValueIsEmpty(a) && store::ValueIsEmpty(b)) return store::ValueEmpty();
  if (haveR && dS >= dE) return store::ValueListCombine(b, a);
  return store::ValueListCombine(a, b);
}

ValueHandle ValueTrimAtIntersection(ValueHandle v, ValueHandle w, ValueHandle pick) {
  const ValueHandle crossing = geometry::ElementIntersection(v, w, pick);
  if (store::ValueIsEmpty(crossing)) return store::ValueEmpty();
  const ValueHandle parts = ValueSplitAt(v, crossing, pick);
  if (store::ValueIsEmpty(parts)) return store::ValueEmpty();
  const int count = store::ValueCount(parts);
  // ValueSplitAt puts the part at the end nearer the pick first, so for a crossing inside the
  // value the last part is the one away from the pick.
  const ValueHandle result = store::ValueListItems(parts, count, count);
  // A picked element is changed in the store as well, while a free value v is left untouched and
  // the trimmed piece is just returned.
  if (store::ValueListItems(v, 1, 1).kind == store::kValueElementRef) {
    ValueGeom g = ValueGeomGet(result);
    ValueGeometryStore(kStoreOverReference, store::ValueListItems(v, 1, 1), g.kind, g.info.data(),
                       g.coords.data());
  }
  return result;
}

int16_t ValuePointTransformOnce(PointTransformPass& pass, int16_t mode, ValueHandle point,
                                ValueHandle a, float angleDeg, ValueHandle bOrLine) {
  // Handles that share a point value have the same first record, which makes that index the key
  // for recognising it.
  const uint16_t key = point.first;
  if (pass.done[key]) return 1;
  // Marked before the point is read, so a point that fails below is not tried again in the same
  // pass. The return value 1 means already handled, not success.
  pass.done[key] = true;
  PointF p;
  if (!ValuePointGet(point, p)) return 0;
  if (mode == 1) {
    PointF pa, pb;
    ValuePointGet(a, pa);
    ValuePointGet(bOrLine, pb);
    // Turns about a, then shifts by b - a. With a = (0, 0), b = (10, 0) and 90 degrees, the point
    // (1, 0) turns to (0, 1) and lands on (10, 1). Passing the same point for a and b gives a pure
    // rotation.
    const PointF turned = PointRotateAbout(pa, angleDeg, p);
    p = PointF{static_cast<float>(turned.x + (static_cast<double>(pb.x) - pa.x)),
               static_cast<float>(turned.y + (static_cast<double>(pb.y) - pa.y))};
  } else if (mode == 2) {
    const ValueGeom line = ValueGeomGet(bOrLine);
    if (line.kind != store::kValueLine) return 0;
    p = PointMirror(line.line(), p);
  } else {
    return 0;
  }
  // Written in place, so every value that holds this point's handle follows the move.
  PointValueWrite(point, p);
  return 0;
}

ValueHandle ValueListMoveRotate(int16_t unused, ValueHandle list, ValueHandle a, float angleDeg,
                                ValueHandle b) {
  // A fresh pass covers one list. Callers whose lists share points must use the overload below
  // with one common pass, or the shared points would move twice.
  PointTransformPass pass;
  return ValueListMoveRotate(pass, unused, list, a, angleDeg, b);
}

ValueHandle ValueListMoveRotate(PointTransformPass& pass, int16_t /*unused*/, ValueHandle list,
                                ValueHandle a, float angleDeg, ValueHandle b) {
  const int n = store::ValueCount(list);
  for (int i = 1; i <= n; ++i) {
    const ValueHandle item = store::ValueListItems(list, i, i);
    if (item.kind != store::kValueElementRef && item.kind != store::kValueScreenPick) {
      TransformFree(pass, item, a, angleDeg, b, 1, true);
      continue;
    }
    ValueGeom g = ValueGeomGet(item);
    if (item.kind == store::kValueElementRef &&
        (g.kind == store::kValueText || g.kind == store::kValueMenuItem)) {
      // A referenced text has no point value to move, so a temporary one carries its anchor
      // through the same transform and the result is copied back.
      const ValueHandle anchor = geometry::PointValueMake(g.coords[0], g.coords[1]);
      ValuePointTransformOnce(pass, 1, anchor, a, angleDeg, b);
      PointF moved;
      ValuePointGet(anchor, moved);
      g.coords[0] = moved.x;
      g.coords[1] = moved.y;
      // The text turns with its anchor here, whereas a free text keeps its angle.
      if (g.kind == store::kValueText) g.coords[kTextAngleFloat] += angleDeg;
      ValueGeometryStore(kStoreOverReference, item, g.kind, g.info.data(), g.coords.data());
      continue;
    }
    // References and screen picks are turned into a free copy whose points can be rewritten.
    const ValueHandle copy = ValueResolve(item);
    if (store::ValueIsEmpty(copy)) continue;
    TransformFree(pass, copy, a, angleDeg, b, 1, true);
    // The copy's geometry is read again after the move and stored over the element. For a screen
    // pick nothing is written back.
    if (item.kind == store::kValueElementRef) {
      ValueGeom moved = ValueGeomGet(copy);
      ValueGeometryStore(kStoreOverReference, item, moved.kind, moved.info.data(),
                         moved.coords.data());
    }
  }
  return list;
}

ValueHandle ValueListMirror(ValueHandle list, ValueHandle line) {
  // One pass for the whole list keeps a shared point from being mirrored twice, which would put it
  // back where it was. The false flag below leaves polylines and texts unmirrored, and referenced
  // elements are not changed either.
  PointTransformPass pass;
  const int n = store::ValueCount(list);
  for (int i = 1; i <= n; ++i)
    TransformFree(pass, store::ValueListItems(list, i, i), {}, 0.0f, line, 2, false);
  return list;
}

}  // namespace geometry

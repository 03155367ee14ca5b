// Edge offsets, reversal, trim application, parts between points and the
// seam-line end beside a point.
#include "seams/generate/seam_edge.h"

#include <cmath>
#include <utility>
#include <vector>

#include "geometry/curves/curve.h"
#include "geometry/primitives.h"
#include "geometry/units.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_geom_lease.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_queries.h"
#include "geometry/values/value_store_modes.h"
#include "seams/records/seam_refs.h"

namespace seams {

namespace {

using geometry::PointF;

// Within this distance (× the unit factor) two through-points or two cut
// points coincide.
constexpr float kCoincide = 0.001f;

PointF Moved(PointF p, double dx, double dy) {
  return PointF{static_cast<float>(p.x + dx), static_cast<float>(p.y + dy)};
}

// A line offset: each end moves square to the line by its own width.
void LineOffsetEnds(const geometry::LineRec& l, float w0, float w1, PointF& a, PointF& b) {
  const PointF t1{l.x, l.y};
  const PointF t2 = geometry::LineRecPointAt(l, t1, l.length);
  // The left normal of the running direction.
  const double nx = -l.uy, ny = l.ux;
  a = Moved(t1, nx * w0, ny * w0);
  b = Moved(t2, nx * w1, ny * w1);
}

store::ValueHandle LineOffset(const geometry::ValueGeom& g, float w0, float w1) {
  PointF a, b;
  LineOffsetEnds(g.line(), w0, w1, a, b);
  return geometry::LineValueFromCoords(a.x, a.y, b.x, b.y);
}

// An arc offset: each of its three points moves along its radius, inwards
// for a positive distance, by the width at that end (the mean at the third
// point) signed by the arc's sense; concentric only for equal widths.
store::ValueHandle ArcOffset(store::ValueHandle edge, float w0, float w1) {
  // A stored arc is read through a free copy; a free arc keeps its own
  // third point.
  const store::ValueHandle arc =
      edge.kind == store::kValueArc ? edge : geometry::ValueResolve(edge);
  const geometry::ValueGeom g = geometry::ValueGeomGet(arc);
  if (g.kind != store::kValueArc) return store::ValueEmpty();
  const geometry::ArcRec rec = g.arc();
  const PointF c{rec.cx, rec.cy};
  const float s = static_cast<float>(geometry::ArcValueOrientation(arc));
  PointF r[3];
  for (int i = 0; i < 3; ++i)
    if (!geometry::ValuePointGet(geometry::ValueHeldHandle(arc, i + 1), r[i]))
      return store::ValueEmpty();
  const bool circle = geometry::PointDistance(r[0], r[1]) < kCoincide;
  const double d[3] = {s * w0, s * w1, (s * w0 + s * w1) / 2.0};
  auto inward = [&](PointF p, double dist) {
    const double len = std::hypot(double(c.x) - p.x, double(c.y) - p.y);
    if (len <= 0.0) return p;
    return Moved(p, (c.x - p.x) / len * dist, (c.y - p.y) / len * dist);
  };
  const PointF a = inward(r[0], d[0]);
  if (circle) {
    // A circle keeps its centre as third point.
    const store::ValueHandle pa = geometry::PointValueMake(a.x, a.y);
    return geometry::ArcValueThrough3Points(pa, geometry::PointValueMake(c.x, c.y), pa);
  }
  const PointF b = inward(r[1], d[1]);
  const PointF m = inward(r[2], d[2]);
  return geometry::ArcValueThrough3Points(geometry::PointValueMake(a.x, a.y),
                                          geometry::PointValueMake(m.x, m.y),
                                          geometry::PointValueMake(b.x, b.y));
}

// The through-points of a curve value with the trim pair in the slot after
// them; empty for anything else.
std::vector<PointF> CurvePoints(store::ValueHandle v, int& n) {
  const geometry::ValueGeom g = geometry::ValueGeomGet(v);
  n = 0;
  if (g.kind != store::kValueCurve || g.count() < 1) return {};
  n = g.count();
  std::vector<PointF> p(g.points(), g.points() + n + 1);
  return p;
}

}  // namespace

int16_t SeamEdgeOffset(store::ValueHandle edge, float w0, float w1, store::ValueHandle& result) {
  const store::ValueHandle item = store::ValueListItems(edge, 1, 1);
  const geometry::ValueGeomLease lease(item);
  const geometry::ValueGeom& g = *lease;
  switch (g.kind) {
    case store::kValueLine: result = LineOffset(g, w0, w1); break;
    case store::kValueArc: result = ArcOffset(item, w0, w1); break;
    case store::kValueCurve: {
      const float widths[2] = {w0, w1};
      result = geometry::ValueOffset(-1, item, widths, store::ValueEmpty());
      break;
    }
    default: break;
  }
  return 0;
}

store::ValueHandle SeamEdgeReverse(int16_t mode, store::ValueHandle value) {
  const store::ValueHandle copy = geometry::ValueResolve(store::ValueListItems(value, 1, 1));
  if (mode >= 1 || store::ValueIsEmpty(copy)) return copy;
  switch (store::ValueKindGet(copy)) {
    case store::kValueLine:
    case store::kValueArc: {
      store::ValueRecord r1{}, r2{};
      store::ValueRecordRead(copy, 1, r1.data(), 1);
      store::ValueRecordRead(copy, 2, r2.data(), 1);
      store::ValueRecordWrite(copy, 1, r2);
      store::ValueRecordWrite(copy, 2, r1);
      return copy;
    }
    case store::kValueCurve: {
      int n = 0;
      const std::vector<PointF> p = CurvePoints(copy, n);
      if (n < 1) return copy;
      std::vector<PointF> r(static_cast<size_t>(n) + 1);
      const float tol = kCoincide * geometry::UnitFactor();
      for (int i = 0; i < n; ++i) {
        // A doubled point moves to the far end of the segment after it.
        const bool doubled = i > 0 && i < n - 1 && geometry::PointDistance(p[i], p[i - 1]) < tol;
        r[static_cast<size_t>(n - 1 - i)] = doubled ? p[i + 1] : p[i];
      }
      const PointF trim = p[static_cast<size_t>(n)];
      r[static_cast<size_t>(n)] = PointF{};
      if (trim.x != 0.0f || trim.y != 0.0f) {
        const float length = geometry::ValueLength(
            geometry::ValueFromArrays(store::kValueCurve, static_cast<int16_t>(n), r.data()));
        r[static_cast<size_t>(n)] = PointF{length - trim.y, length - trim.x};
      }
      return geometry::ValueFromArrays(store::kValueCurve, static_cast<int16_t>(n), r.data());
    }
    default: return copy;
  }
}

store::ValueHandle SeamEdgeTrimApply(store::ValueHandle value) {
  if (geometry::ValueGeomLease(value)->kind != store::kValueCurve) return value;
  const store::ValueHandle copy = geometry::ValueResolve(store::ValueListItems(value, 1, 1));
  int n = 0;
  std::vector<PointF> p = CurvePoints(copy, n);
  if (n < 1) return value;
  // Room for the whole curve, whatever its through-point count: the
  // resampled list is never longer than a curve may be.
  p.resize(geometry::kCurveMaxThroughPoints + 1);
  int16_t count = static_cast<int16_t>(n);
  geometry::CurvePointsResample(p.data(), count, geometry::kCurveMaxThroughPoints + 1);
  p[static_cast<size_t>(count)] = PointF{};
  return geometry::ValueFromArrays(store::kValueCurve, count, p.data());
}

int16_t SeamEdgePartBetween(store::ValueHandle& element, store::ValueHandle p1,
                            store::ValueHandle p2) {
  // One decode of the element serves both feet and the arc's order.
  const geometry::ValueGeomLease lease(element);
  const geometry::ValueGeom& g = *lease;
  store::ValueHandle f1 = geometry::ElementFootPointDecoded(element, g, p1, p1);
  store::ValueHandle f2 = geometry::ElementFootPointDecoded(element, g, p2, p2);
  if (store::ValueIsEmpty(f1) || store::ValueIsEmpty(f2) ||
      geometry::ValuePointDistance(f1, f2) < kCoincide * geometry::UnitFactor()) {
    element = store::ValueEmpty();
    return 0;
  }
  if (g.kind == store::kValueArc) {
    // Order the cuts by their angle about the arc's middle direction, so
    // that an arc across 0 degrees is cut the right way round.
    const geometry::ArcRec a = g.arc();
    double start = a.start, end = a.end;
    if (end < start) end += 360.0;
    double mid = (start + end) / 2.0;
    if (mid > 360.0) mid -= 360.0;
    auto relative = [&](store::ValueHandle f) {
      PointF p;
      float angle = 0.0f;
      geometry::ValuePointGet(f, p);
      geometry::PointAngleDeg({a.cx, a.cy}, p, angle);
      double d = angle - mid;
      if (d > 180.0) d -= 360.0;
      if (d < -180.0) d += 360.0;
      return d;
    };
    if (relative(f1) > relative(f2)) std::swap(f1, f2);
  }
  element = geometry::ValuePartBetween(element, f1, f1, f2, f2);
  return 0;
}

bool SeamLineRead(store::ValueHandle v, geometry::LineEnds& out) {
  const geometry::ValueGeomLease lease(v);
  const geometry::ValueGeom& g = *lease;
  if (g.kind != store::kValueLine) return false;
  out.rec = g.line();
  // Where ValueEndPoints reads them: a free line's own points, a
  // reference's from its decoded record.
  geometry::CurveSmoothLevelSet(3);
  const store::ValueHandle item = store::ValueListItems(v, 1, 1);
  if (item.kind == store::kValueLine) {
    for (int k = 0; k < 2; ++k)
      if (!geometry::ValuePointGet(geometry::ValueHeldHandle(item, k + 1), out.ends[k]))
        return false;
  } else {
    geometry::ValueGeomEnds(g, out.ends[0], out.ends[1]);
  }
  return true;
}

void SeamLineOffset(const geometry::LineEnds& edge, int16_t mode, float w0, float w1,
                    geometry::LineEnds& out) {
  // The free copy SeamEdgeReverse makes, turned round below mode 1.
  geometry::LineEnds copy = geometry::LineEndsOfRecord(edge.rec);
  if (mode < 1) {
    std::swap(copy.ends[0], copy.ends[1]);
    geometry::LineRecMake(copy.ends[0], copy.ends[1], copy.rec);
  }
  LineOffsetEnds(copy.rec, w0, w1, out.ends[0], out.ends[1]);
  geometry::LineRecMake(out.ends[0], out.ends[1], out.rec);
}

bool SeamLinePartBetween(geometry::LineEnds& line, PointF p1, PointF p2) {
  PointF f1, f2;
  if (!geometry::LineFootPoint(line, p1, f1) || !geometry::LineFootPoint(line, p2, f2) ||
      geometry::PointDistance(f1, f2) < kCoincide * geometry::UnitFactor())
    return false;
  geometry::LineRec part;
  if (!geometry::LinePartBetween(line.rec, f1, f2, part)) return false;
  line = geometry::LineEndsOfRecord(part);
  return true;
}

void SeamLineWrite(store::ValueHandle ref, const geometry::LineEnds& line) {
  PointF coords[3];
  geometry::LineRecToGeom(line.rec, coords);
  geometry::ValueGeometryStore(geometry::kStoreOverReference, ref, store::kValueLine, nullptr,
                               &coords[0].x);
}

bool SeamLineRead(store::ValueHandle v, geometry::LineEnds& out, const SeamSizeRun& held) {
  const geometry::LineEnds* line = held.Any() ? held.Read(SeamElementOf(v)) : nullptr;
  if (line == nullptr) return SeamLineRead(v, out);
  // What reading a line's ends sets besides them.
  geometry::CurveSmoothLevelSet(3);
  out = *line;
  return true;
}

void SeamLineWrite(store::ValueHandle ref, const geometry::LineEnds& line, SeamSizeRun& held) {
  if (!held.On() || !held.Hold(SeamElementOf(ref), line)) SeamLineWrite(ref, line);
}

int16_t SeamEdgeExtend(store::ValueHandle a, store::ValueHandle b, store::ValueHandle p,
                       store::ValueHandle& q) {
  const float e = geometry::ValueGeomGet(a).kind == store::kValueArc ? 0.0f : 2.0f;
  const store::ValueHandle x = geometry::ElementPointAlong(a, geometry::ValueLength(a) + e, p);
  q = geometry::ElementPointAlong(b, geometry::ValueLength(b), x);
  return 0;
}

}  // namespace seams

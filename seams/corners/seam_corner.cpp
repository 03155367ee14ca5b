// Corner codes 0 to 12 and 17: the corner builder with its feedback
// drawing, and the joint roles and constructions the corner core shares.
#include "seams/corners/seam_corner.h"

#include <cmath>
#include <set>

#include "display/draw/element_draw.h"
#include "display/value_codes.h"
#include "display/draw_attrs.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_geom_lease.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "seams/corners/seam_corner_cutoff.h"
#include "seams/corners/seam_corner_internal.h"
#include "seams/generate/seam_edge.h"
#include "seams/records/seam_record.h"
#include "platform/trace.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_queries.h"
#include "display/input/highlight_modes.h"
#include "display/views/size_visible_modes.h"
#include "geometry/point_angle_types.h"

namespace seams {

namespace corner {

using geometry::PointF;

namespace {

// Gives a new point value with the same coordinates, or an empty value if `v` is not a point.
store::ValueHandle Copy(store::ValueHandle v) {
  PointF p;
  if (!geometry::ValuePointGet(v, p)) return store::ValueEmpty();
  return geometry::PointValueMake(p.x, p.y);
}

}  // namespace

// s1 keeps the stretch from its start d to the cut, so its corner end moves to `z`. A `z` that is
// no point leaves the line as it is, which lets callers pass a failed crossing.
void Joint::CutS1(store::ValueHandle z) {
  if (IsPoint(z)) SeamEdgePartBetween(s1, d, z);
}

// The mirror case of CutS1: s2 keeps its far end h and loses the part before `z`.
void Joint::CutS2(store::ValueHandle z) {
  if (IsPoint(z)) SeamEdgePartBetween(s2, z, h);
}

// Collects what the constructions work on. The seam lines run d to f and g to h, so f and g are
// the ends at the corner. The end points are taken here once and are not refreshed by later cuts.
Joint JointMake(store::ValueHandle p, store::ValueHandle e1, store::ValueHandle e2,
                store::ValueHandle s1, store::ValueHandle s2, int16_t side) {
  Joint j;
  j.p = p;
  j.e1 = e1;
  j.e2 = e2;
  j.s1 = s1;
  j.s2 = s2;
  // Any side other than 1 counts as 0.
  j.side = side == 1 ? 1 : 0;
  // X0 is the point on the reference edge at distance 0 from P; the direction lines of the
  // constructions start there.
  j.x0 = Along(j.Ref(), 0.0f, p);
  store::ValueHandle a, b;
  PointF pa, pb;
  if (!store::ValueIsEmpty(s1)) {
    geometry::ValueEndPoints(s1, a, b, pa, pb);
    j.d = geometry::PointValueMake(pa.x, pa.y);
    j.f = geometry::PointValueMake(pb.x, pb.y);
  }
  if (!store::ValueIsEmpty(s2)) {
    geometry::ValueEndPoints(s2, a, b, pa, pb);
    j.g = geometry::PointValueMake(pa.x, pa.y);
    j.h = geometry::PointValueMake(pb.x, pb.y);
  }
  return j;
}

bool IsPoint(store::ValueHandle v) {
  PointF p;
  return geometry::ValuePointGet(v, p);
}

// `near` chooses among several intersections. An empty result stands for no crossing, and callers
// test it with IsPoint before they cut anything.
store::ValueHandle Cross(store::ValueHandle a, store::ValueHandle b, store::ValueHandle near) {
  if (store::ValueIsEmpty(a) || store::ValueIsEmpty(b)) return store::ValueEmpty();
  const store::ValueHandle r = geometry::ElementIntersectionPick(a, b, near);
  return IsPoint(r) ? Copy(r) : store::ValueEmpty();
}

// Intersects without a preferred point and then drops a result farther than `reach` from `q`; a
// reach of 0 or less sets no limit.
store::ValueHandle CrossFree(store::ValueHandle a, store::ValueHandle b, store::ValueHandle q,
                             float reach) {
  if (store::ValueIsEmpty(a) || store::ValueIsEmpty(b)) return store::ValueEmpty();
  const store::ValueHandle r = geometry::ElementIntersection(a, b, store::ValueEmpty());
  if (!IsPoint(r)) return store::ValueEmpty();
  if (reach > 0.0f && Distance(r, q) > reach) return store::ValueEmpty();
  return Copy(r);
}

// A negative distance runs against the edge's direction. Results that are not points are turned
// into an empty value, so one IsPoint test covers each failure.
store::ValueHandle Along(store::ValueHandle l, float d, store::ValueHandle q) {
  if (store::ValueIsEmpty(l)) return store::ValueEmpty();
  const store::ValueHandle r = geometry::ElementPointAlong(l, d, q);
  return IsPoint(r) ? r : store::ValueEmpty();
}

store::ValueHandle Line(store::ValueHandle a, store::ValueHandle b) {
  if (!IsPoint(a) || !IsPoint(b)) return store::ValueEmpty();
  const PointF pa = PointOf(a), pb = PointOf(b);
  return geometry::LineValueFromCoords(pa.x, pa.y, pb.x, pb.y);
}

// Works for straight lines only; other kinds give an empty value.
store::ValueHandle SquareLine(store::ValueHandle l, store::ValueHandle p, float half) {
  const geometry::ValueGeom g = geometry::ValueGeomGet(l);
  if (g.kind != store::kValueLine || !IsPoint(p)) return store::ValueEmpty();
  const geometry::LineRec r = g.line();
  const PointF c = PointOf(p);
  // The line's direction turned by 90 degrees and scaled to `half`. For direction (1, 0), p = (50,
  // 10) and half = 20 the result runs from (50, -10) to (50, 30), 40 long with p in the middle.
  const double nx = -r.uy * half, ny = r.ux * half;
  // A direction of length 0 or a half length of 0 would give a line without extent.
  if (nx == 0.0 && ny == 0.0) return store::ValueEmpty();
  return geometry::LineValueFromCoords(static_cast<float>(c.x - nx), static_cast<float>(c.y - ny),
                                       static_cast<float>(c.x + nx), static_cast<float>(c.y + ny));
}

store::ValueHandle SquarePoint(store::ValueHandle element, store::ValueHandle p, float distance,
                               store::ValueHandle q) {
  if (!IsPoint(p) || !IsPoint(q) || store::ValueIsEmpty(element)) return store::ValueEmpty();
  const store::ValueHandle r =
      geometry::PointAtAngle(geometry::kAngleSquare, 0.0f, element, p, distance, q);
  return IsPoint(r) ? r : store::ValueEmpty();
}

// Both entries hold the same distance, so the result keeps parallel to `l`; `side` is a point on
// the side to move to.
store::ValueHandle OffsetToward(store::ValueHandle l, float distance, store::ValueHandle side) {
  if (store::ValueIsEmpty(l) || !IsPoint(side)) return store::ValueEmpty();
  const float d[2] = {distance, distance};
  return geometry::ValueOffset(0, l, d, side);
}

// The failure of ValuePointGet is dropped here, so a caller that cannot be sure of a point has to
// ask IsPoint first. The same holds for Distance.
PointF PointOf(store::ValueHandle v) {
  PointF p;
  geometry::ValuePointGet(v, p);
  return p;
}

float Distance(store::ValueHandle a, store::ValueHandle b) {
  return geometry::PointDistance(PointOf(a), PointOf(b));
}

// Turns, scales and moves a line, arc or curve so that from1 lands on to1 and from2 on to2,
// keeping its shape. Other kinds, or an end that is no point, give an empty value.
store::ValueHandle FitEnds(store::ValueHandle v, store::ValueHandle from1, store::ValueHandle from2,
                           store::ValueHandle to1, store::ValueHandle to2) {
  if (!IsPoint(from1) || !IsPoint(from2) || !IsPoint(to1) || !IsPoint(to2))
    return store::ValueEmpty();
  const store::ValueHandle copy = geometry::ValueResolve(store::ValueListItems(v, 1, 1));
  const int16_t kind = store::ValueKindGet(copy);
  if (kind != store::kValueLine && kind != store::kValueArc && kind != store::kValueCurve)
    return store::ValueEmpty();
  // The similarity z -> t1 + (z - f1) k with the complex factor k.
  const PointF f1 = PointOf(from1), f2 = PointOf(from2), t1 = PointOf(to1), t2 = PointOf(to2);
  const double ax = double(f2.x) - f1.x, ay = double(f2.y) - f1.y;
  const double bx = double(t2.x) - t1.x, by = double(t2.y) - t1.y;
  const double den = ax * ax + ay * ay;
  // Two coinciding start points define neither a turn nor a scale, and the division below would
  // fail.
  if (den < 1e-12) return store::ValueEmpty();
  // k is the target vector divided by the source vector as complex numbers. Taking (0,0)-(10,0) to
  // (0,0)-(0,20) gives kr = 0 and ki = 2, so (5, 0) moves to (0, 10).
  const double kr = (bx * ax + by * ay) / den, ki = (by * ax - bx * ay) / den;
  const int points = kind == store::kValueCurve ? copy.count : (kind == store::kValueLine ? 2 : 3);
  std::set<uint16_t> done;
  for (int i = 1; i <= points; ++i) {
    const store::ValueHandle ph = geometry::ValueHeldHandle(copy, i);
    // A point may be held more than once by the same value; without this test it would be
    // transformed twice.
    if (!done.insert(ph.first).second) continue;
    PointF p;
    if (!geometry::ValuePointGet(ph, p)) continue;
    const double zx = double(p.x) - f1.x, zy = double(p.y) - f1.y;
    geometry::PointValueWrite(ph, PointF{static_cast<float>(t1.x + zx * kr - zy * ki),
                                         static_cast<float>(t1.y + zx * ki + zy * kr)});
  }
  if (kind == store::kValueCurve) {
    // The record behind the curve's last point is scaled by the length of k, but neither turned
    // nor moved: with kr = 0 and ki = 2, a pair (1, 3) becomes (2, 6).
    const geometry::ValueGeom g = geometry::ValueGeomGet(copy);
    const PointF trim = g.point(g.count());
    const double scale = std::hypot(kr, ki);
    store::ValueRecordWrite(copy, g.count() + 1,
                            store::ValueRecordFromPoint(static_cast<float>(trim.x * scale),
                                                        static_cast<float>(trim.y * scale)));
  }
  return copy;
}

// Empty input gives an empty result, which Cross in turn reports as no crossing.
store::ValueHandle Mirrored(store::ValueHandle v, store::ValueHandle line) {
  if (store::ValueIsEmpty(v) || store::ValueIsEmpty(line)) return store::ValueEmpty();
  const store::ValueHandle copy = geometry::ValueResolve(store::ValueListItems(v, 1, 1));
  if (store::ValueIsEmpty(copy)) return copy;
  geometry::ValueListMirror(copy, line);
  return copy;
}

}  // namespace corner

namespace {

using corner::Along;
using corner::Cross;
using corner::IsPoint;
using corner::Joint;
using corner::Line;
using geometry::PointF;

// The one handler slot shared by SeamMessageHandlerSet and SeamMessageShow; null until one is set.
SeamMessageHandler& Handler() {
  static SeamMessageHandler handler = nullptr;
  return handler;
}

// The tilt of codes 4 to 7 from square, in degrees.
float TiltDegrees(int16_t code) {
  switch (code) {
    case 4: return 10.0f;
    case 5: return 20.0f;
    case 6: return 30.0f;
    case 7: return 45.0f;
    default: return 0.0f;
  }
}

// Codes 0 and 2 to 7: the other seam line cut at the reference edge's
// direction line, and a mirrored or square (tilted) corner line to K.
void SquareOrMirror(int16_t code, Joint& j, store::ValueHandle& c) {
  const store::ValueHandle ref = j.Ref();
  // A point just behind X0, used to choose the crossing when the other seam line meets the
  // direction line more than once.
  const store::ValueHandle pk = Along(ref, -1.0f, j.x0);
  // A tenth of the edge, at most 0.5: length 3 gives 0.3 and length 20 gives 0.5. The short step
  // keeps the line close to the direction of a curved edge at X0.
  const float z = std::min(geometry::ValueLength(ref) / 10.0f, 0.5f);
  store::ValueHandle t = Along(ref, z, j.x0);
  if (!IsPoint(t)) t = j.g;
  const store::ValueHandle l = Line(j.x0, t);
  const store::ValueHandle w = Cross(j.M(), l, pk);
  if (!IsPoint(w)) return;
  // Cut before the mirroring below, so that the mirrored copy is already the shortened line. As w
  // lies on the mirror line, the copy starts at w too. If no crossing with K is found later, this
  // cut remains.
  j.CutM(w);
  store::ValueHandle a;
  if (code == kCornerMirror) {
    c = corner::Mirrored(j.M(), l);
    a = Cross(c, j.K(), j.p);
  } else {
    c = corner::SquareLine(l, w, 20.0f);
    a = Cross(c, j.K(), j.p);
    const float tilt = TiltDegrees(code);
    if (tilt > 0.0f && IsPoint(a)) {
      // Moving a back by |wa| * tan(tilt) along the direction line turns the corner line about w
      // by the tilt. With |wa| = 2 and 30 degrees the shift is about 1.15.
      const float shift =
          corner::Distance(w, a) * static_cast<float>(std::tan(tilt * 3.141592 / 180.0));
      const store::ValueHandle q = Along(l, -shift, j.x0);
      const PointF pa = corner::PointOf(a), pq = corner::PointOf(q), px = corner::PointOf(j.x0);
      const store::ValueHandle moved =
          geometry::PointValueMake(static_cast<float>(pa.x + (double(pq.x) - px.x)),
                                   static_cast<float>(pa.y + (double(pq.y) - px.y)));
      c = Line(w, moved);
      // The tilted line meets K somewhere else, so the square crossing cannot be reused.
      a = Cross(c, j.K(), j.p);
    }
  }
  if (!IsPoint(a)) {
    c = store::ValueEmpty();
    return;
  }
  // A mirrored line may be curved and has to be trimmed, while a straight one is simply drawn anew
  // between the two cuts.
  if (code == kCornerMirror)
    SeamEdgePartBetween(c, w, a);
  else
    c = Line(w, a);
  // Cut last, because the crossings above need K at its full length.
  j.CutK(a);
}

// Code 8: the reference seam line cut by the horizontal through X0 and a
// vertical corner line to the other one.
void AxisCorner(Joint& j, store::ValueHandle& c) {
  const store::ValueHandle shifted = geometry::PointValueShifted(3, j.x0, 1.0f);
  // The second item of the shifted value is the other end of the line through X0.
  const store::ValueHandle pl = store::ValueListItems(shifted, 2, 2);
  const store::ValueHandle l = Line(j.x0, pl);
  const store::ValueHandle w = Cross(j.K(), l, pl);
  if (!IsPoint(w)) return;
  const store::ValueHandle vertical = corner::SquareLine(l, w, 20.0f);
  const store::ValueHandle a = Cross(vertical, j.M(), j.p);
  // Without the crossing with M there is no corner: the seam lines stay.
  if (!IsPoint(a)) return;
  // The corner line joins the two cuts, and both seam lines are cut only now that both crossings
  // are known.
  c = Line(w, a);
  j.CutK(w);
  j.CutM(a);
}

// Code 9: K cut square to the reference edge at X0, M fitted to the cut.
void SquareCutFitted(Joint& j) {
  // The distance of 1 only fixes a direction: q and X0 span the line that cuts K.
  const store::ValueHandle q = corner::SquarePoint(j.Ref(), j.x0, 1.0f, j.f);
  const store::ValueHandle n = Line(j.x0, q);
  const store::ValueHandle w = Cross(j.K(), n, q);
  if (!IsPoint(w)) return;
  // The cut line ends at w and the other is fitted so that its corner end moves to w while its far
  // end stays, which closes the corner without a line of its own. If FitEnds gives nothing, the
  // other line is left alone.
  if (j.side == 0) {
    j.CutS1(w);
    const store::ValueHandle fitted = corner::FitEnds(j.s2, j.g, j.h, w, j.h);
    if (!store::ValueIsEmpty(fitted)) j.s2 = fitted;
  } else {
    j.CutS2(w);
    const store::ValueHandle fitted = corner::FitEnds(j.s1, j.f, j.d, w, j.d);
    if (!store::ValueIsEmpty(fitted)) j.s1 = fitted;
  }
}

// Codes 10 to 12: both seam lines cut by a line through the corner point.
void EndCut(int16_t code, Joint& j, store::ValueHandle& c, float offset) {
  const PointF p = corner::PointOf(j.p);
  store::ValueHandle q;
  if (code == kCornerEndHorizontal || code == kCornerEndVertical) {
    const PointF g = corner::PointOf(j.g);
    const bool horizontal = code == kCornerEndHorizontal;
    // Puts q on the side of P away from g: with p = (10, 5) and g = (8, 7) the horizontal case
    // gives q = (11, 5).
    const float sign = (horizontal ? g.x < p.x : g.y < p.y) ? 1.0f : -1.0f;
    q = horizontal ? geometry::PointValueMake(p.x + sign, p.y)
                   : geometry::PointValueMake(p.x, p.y + sign);
  } else {
    // The corner end farther from P shows the side more clearly than one that nearly coincides
    // with it.
    const store::ValueHandle far =
        corner::Distance(j.g, j.p) > corner::Distance(j.f, j.p) ? j.g : j.f;
    q = corner::SquarePoint(j.Ref(), j.p, 5.0f, far);
  }
  c = Line(q, j.p);
  // The sign picks the direction, a positive offset toward the middle of s2 and a negative one
  // toward that of s1; the distance is its absolute value.
  if (offset != 0.0f)
    c = corner::OffsetToward(c, std::fabs(offset),
                             geometry::ElementMidPoint(offset > 0.0f ? j.s2 : j.s1));
  const store::ValueHandle a1 = Cross(j.s1, c, j.p);
  const store::ValueHandle a2 = Cross(j.s2, c, j.p);
  // Both crossings are needed before anything is cut, so a failure leaves both seam lines as they
  // were and only reports it.
  if (!IsPoint(a1) || !IsPoint(a2)) {
    c = store::ValueEmpty();
    SeamMessageShow("nunoch4");
    return;
  }
  j.CutS1(a1);
  j.CutS2(a2);
  // Cuts closer than 0.001 already meet, and a corner line between them would have practically no
  // length.
  c = corner::Distance(a1, a2) < 0.001f ? store::ValueEmpty() : Line(a1, a2);
}

// Draws the value in the colour (drawn only, never stored).
void Show(store::ValueHandle v, int16_t colour) {
  if (!store::ValueIsEmpty(v)) display::ValueHighlight(display::kHighlightAlways, v, colour);
}

// The corner strokes that entry j's block of the mark work table asks for.
void StrokesShow(Joint& jt, int16_t j) {
  SeamWorkRecord& work = SeamWork();
  const int n = work.record.Entries();
  if (j < 0 || j >= kSeamEntriesMax) return;
  const SeamMarkBlock& block = work.markTable[j];
  // The entry before j in the closed sequence: with 4 entries, j = 0 gives 3. The test on n avoids
  // a remainder by 0.
  const int previous = n > 0 ? (j + n - 1) % n : 0;
  // One stroke from P: to K's end with mark type 3, else `width` square to
  // the `square` edge (guide 1) or along the `along` edge, on `side`'s side.
  auto stroke = [&](float width, int16_t guide, store::ValueHandle square, store::ValueHandle along,
                    store::ValueHandle side) {
    store::ValueHandle q;
    if (block.markType == 3)
      q = Along(jt.K(), 0.0f, jt.p);
    else if (guide == 1)
      q = corner::SquarePoint(square, jt.p, width, side);
    else
      q = Along(along, width, jt.p);
    // If q could not be found, Line returns an empty value and Show draws nothing.
    Show(Line(jt.p, q), 3);
  };
  // The two strokes swap the roles of the edges: the first is square to e1 or runs along e2, the
  // second is square to e2 or runs along e1. The first takes its width from the previous entry,
  // the second from entry j itself.
  if (block.form1 != 0) stroke(work.record.width[previous][0], block.entry, jt.e1, jt.e2, jt.f);
  if (block.form2 != 0) stroke(work.record.width[j][1], block.element, jt.e2, jt.e1, jt.g);
}

// What the wipe of a value's old pictures (Show in the background colour)
// leaves behind besides the pixels: the elements it refers to are no
// longer marked as picked.
void PickedForget(store::ValueHandle v) {
  int16_t file = 0, element = 0;
  // The first reference decides: an element number of 0 means the value has no elements to forget.
  if (store::ValueIsEmpty(v) || (store::ValueElementRef(v, file, element), element == 0)) return;
  const int count = store::ValueCount(v);
  for (int i = 1; i <= count; ++i) {
    store::ValueElementRef(store::ValueListItems(v, i, i), file, element);
    // Elements of file 2 are known to the picked list by their negative number, so element 17
    // there is forgotten as -17.
    if (element > 0)
      display::PickedShownForget(static_cast<int16_t>(file == 2 ? -element : element));
  }
}

}  // namespace

void SeamMessageHandlerSet(SeamMessageHandler handler) { Handler() = handler; }

void SeamMessageShow(const char* key) {
  // Without a handler the beep is the only sign.
  if (Handler() != nullptr) Handler()(key);
  platform::Beep();
}

// Does the work of code kCornerCrossing on plain line ends, without building values. False means
// that this way does not apply and the caller has to take another one. True delivers the lines in
// l1 and l2, and kept1 and kept2 tell whether a part of each is left.
bool SeamCornerCrossingLines(PointF p, store::ValueHandle e1, store::ValueHandle e2,
                             store::ValueHandle s1, store::ValueHandle s2, int16_t j,
                             const SeamSizeRun& held, geometry::LineEnds& l1, bool& kept1,
                             geometry::LineEnds& l2, bool& kept2) {
  if (!held.On()) return false;
  const bool itemKnown = j >= 0 && j < kSeamEntriesMax;
  // An entry outside the table counts as side 0, as it does in SeamCornerBuild.
  const bool side2 = itemKnown && SeamWork().record.corner[j].side == 1;
  // The builder measures along the reference edge first: a line does that
  // without touching anything else.
  if (geometry::ValueGeomLease(side2 ? e2 : e1)->kind != store::kValueLine ||
      !SeamLineRead(s1, l1, held) || !SeamLineRead(s2, l2, held))
    return false;
  // Only done once nothing can return false any more; it matches what SeamCornerBuild does when
  // feedback is off.
  PickedForget(s1);
  PickedForget(s2);
  kept1 = kept2 = true;
  PointF x;
  // Without a crossing both lines are kept uncut, just as SeamCornerBuild leaves them.
  if (!geometry::LineIntersectionPick(side2 ? l2 : l1, side2 ? l1 : l2, p, x)) return true;
  // Copied first, so that changing l1 or l2 cannot change the ends passed along.
  const PointF d = l1.ends[0], h = l2.ends[1];
  kept1 = SeamLinePartBetween(l1, d, x);
  kept2 = SeamLinePartBetween(l2, x, h);
  return true;
}

// Wipes the old pictures, constructs the corner for `code` on a Joint, draws the result and hands
// it back. s1 and s2 are written only at the end. The result is 1 only when the cut-off corner
// fails; a construction that finds no crossing still returns 0.
int16_t SeamCornerBuild(int16_t code, store::ValueHandle p, store::ValueHandle e1,
                        store::ValueHandle e2, store::ValueHandle& s1, store::ValueHandle& s2,
                        store::ValueHandle& c, int16_t j, bool feedbackOff) {
  const bool feedback = code != kCornerSquareQuiet && !feedbackOff;
  if (feedback) {
    // Wipe the old pictures.
    Show(s1, 0);
    Show(s2, 0);
    Show(c, 0);
  } else if (code != kCornerSquareQuiet) {
    // Nothing is drawn, but the elements must lose their picked mark as if the old pictures had
    // been wiped. The quiet code skips this as well.
    for (const store::ValueHandle v : {s1, s2, c}) PickedForget(v);
  }
  // Only now, since the old corner line was still needed for the wipe above.
  c = store::ValueEmpty();
  const bool itemKnown = j >= 0 && j < kSeamEntriesMax;
  const SeamCornerItem item = itemKnown ? SeamWork().record.corner[j] : SeamCornerItem{};
  Joint jt = corner::JointMake(p, e1, e2, s1, s2, item.side);
  int16_t result = 0;
  switch (code) {
    case kCornerCrossing: {
      const store::ValueHandle v = Cross(jt.K(), jt.M(), p);
      // Both lines then end in the same point, so c stays empty.
      if (IsPoint(v)) {
        jt.CutS1(v);
        jt.CutS2(v);
      }
      break;
    }
    case kCornerSquareQuiet:
    case kCornerMirror:
    case kCornerSquare:
    case 4:
    case 5:
    case 6:
    case kCornerTilt45: SquareOrMirror(code, jt, c); break;
    case kCornerAxis: AxisCorner(jt, c); break;
    case kCornerSquareCut: SquareCutFitted(jt); break;
    case kCornerEndHorizontal:
    case kCornerEndVertical:
    case kCornerEndSquare: EndCut(code, jt, c, item.param3); break;
    case kCornerCutOff: {
      const corner::CutOffResult r =
          corner::CutOffCorner(jt, c, item.param5, item.code17Mode, false);
      // Returns before the write-back, so the caller's s1 and s2 keep their handles and nothing
      // new is drawn.
      if (r == corner::CutOffResult::kFailed) {
        c = store::ValueEmpty();
        return 1;
      }
      break;
    }
    // An unknown code leaves the seam lines alone and the corner line empty.
    default: break;
  }
  // The new pictures appear only if the current size is visible in the view; the wipe above does
  // not depend on that.
  if (feedback && display::ViewSizeVisible(display::kSizeShownInView, 0,
                                           display::DrawAttrsCurrent().size) == 1) {
    Show(jt.s1, 3);
    Show(jt.s2, 3);
    Show(c, 3);
    StrokesShow(jt, j);
  }
  s1 = jt.s1;
  s2 = jt.s2;
  return result;
}

}  // namespace seams

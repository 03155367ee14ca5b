// Length and course edits of lines, arcs and curves; see the header.
#include "editing/reshape/reshape_length.h"

#include <cmath>
#include <vector>

#include "display/value_codes.h"
#include "display/views/view.h"
#include "drafting/point_list_edit.h"
#include "editing/edit_messages.h"
#include "editing/value_points.h"
#include "geometry/curves/curve.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "messages/message_text.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "display/input/highlight_modes.h"
#include "geometry/values/value_store_modes.h"

namespace editing {

using geometry::PointF;
using geometry::ValueGeom;
using store::ValueHandle;

namespace {

// Edits lengths by changing a local copy of an item's geometry and storing it over the item. The
// length setter finds the end nearer the pick and moves one end of a line, arc or trimmed curve;
// matching two chains reduces to one such call on the last item. Bulging instead scales the inner
// points of a curve away from its chord, measuring again after every pass, and can show the result
// and ask before storing. Collecting a window's chain changes nothing and only orders what the
// window holds.
constexpr float kDegPerRad = 57.29577951308232f;

// The curve's through-points with its trim pair, as many slots as the
// decoder gives.
int CurveCapacity() { return store::kValueGeometryFloats / 2; }

// A line is stored as start, unit direction and length, so moving either end means rebuilding all
// five values.
void LineCoords(PointF a, PointF b, ValueGeom& g) {
  geometry::LineRec l;
  geometry::LineRecMake(a, b, l);
  g.coords[0] = l.x;
  g.coords[1] = l.y;
  g.coords[2] = l.ux;
  g.coords[3] = l.uy;
  g.coords[4] = l.length;
}

// The foot of the item's pick point on it; the pick point itself when no
// foot is found.
PointF PickFoot(ValueHandle item) {
  const ValueHandle pick = geometry::ValuePickPoint(item);
  PointF f{};
  if (geometry::ValuePointGet(geometry::ElementFootPoint(item, pick, pick), f)) return f;
  geometry::ValuePointGet(pick, f);
  return f;
}

// Measures a copy closed with a zero trim pair, so the whole curve through the points counts,
// whatever follows them in the caller's array.
float CurveLength(const PointF* points, int n) {
  std::vector<PointF> whole(points, points + n);
  whole.push_back(PointF{});
  float length = 0.0f;
  geometry::CurveSmoothLevelSet(3);
  geometry::CurveMeasure(geometry::kMeasureTotal, whole.data(), n, PointF{}, &length, 1, nullptr);
  return length;
}

// The new geometry of one item; false for kinds that have no length.
bool LengthApply(int16_t mode, ValueHandle item, float s, ValueGeom& g) {
  // The foot of the pick decides which half was picked, and so which end is meant.
  const PointF f = PickFoot(item);
  if (g.kind == store::kKindLine) {
    const geometry::LineRec l = g.line();
    if (l.length < 0.0001f) return false;
    PointF p0{l.x, l.y};
    PointF p1 = geometry::LineRecPointAt(l, p0, l.length);
    const PointF u{l.ux, l.uy};
    // Picked in the first half: mode 1 keeps `p0` and places `p1`, other modes push `p0` outwards.
    // For a line from 0 to 10 picked at 2, mode 1 with 15 gives 0 to 15; another mode with 3 gives
    // -3 to 10, and with -3 gives 3 to 10.
    if (geometry::PointDistance(p0, f) < l.length / 2.0f) {
      if (mode == 1)
        p1 = PointF{p0.x + u.x * s, p0.y + u.y * s};
      else
        p0 = PointF{p0.x - u.x * s, p0.y - u.y * s};
    } else {
      if (mode == 1)
        p0 = PointF{p1.x - u.x * s, p1.y - u.y * s};
      else
        p1 = PointF{p1.x + u.x * s, p1.y + u.y * s};
    }
    LineCoords(p0, p1, g);
    return true;
  }
  if (g.kind == store::kKindArc) {
    geometry::ArcRec a = g.arc();
    if (a.radius < 0.0001f) return false;
    float start = a.start, end = a.end;
    // Makes the end larger than the start so the middle can be averaged; equal angles count as a
    // full turn. An arc from 350 to 20 becomes 350 to 380.
    if (end <= start) end += 360.0f;
    // Length along the arc turned into degrees: 5 on a radius of 10 is about 28.65.
    const float delta = s / a.radius * kDegPerRad;
    float t = 0.0f;
    geometry::PointAngleDeg(PointF{a.cx, a.cy}, f, t);
    // The pick's angle needs the same lift as the end. On an arc from 350 to 380 a pick at 10
    // becomes 370, past the middle at 365, so it belongs to the end.
    if (t < start) t += 360.0f;
    if (t < (start + end) / 2.0f) {
      if (mode == 1)
        end = start + delta;
      else
        start -= delta;
    } else {
      if (mode == 1)
        start = end - delta;
      else
        end += delta;
    }
    // The working angles may lie below 0 or above 360 and are brought back before storing, which
    // is also why the next reading may find the end below the start.
    a.start = geometry::AngleNormalize360(start);
    a.end = geometry::AngleNormalize360(end);
    PointF* p = g.points();
    p[0] = PointF{a.cx, a.cy};
    p[1] = PointF{a.radius, a.start};
    p[2].x = a.end;
    return true;
  }
  if (g.kind == store::kKindCurve) {
    const int n = g.count();
    // The trim pair sits in the slot after the last through-point, so a count that fills the
    // capacity leaves no room for it.
    if (n < 2 || n >= CurveCapacity()) return false;
    PointF* p = g.points();
    // A curve's length is changed through its trim pair alone, as distances along the curve; the
    // through-points stay. Two values near zero mean untrimmed, and the end is then taken as the
    // full measured length.
    float a = p[n].x, b = p[n].y;
    if (std::fabs(a) < 0.001f && std::fabs(b) < 0.001f) b = CurveLength(p, n);
    float along = 0.0f;
    PointF foot = f;
    geometry::CurveSmoothLevelSet(3);
    geometry::CurveMeasure(geometry::kMeasureLengthsOf, p, n, PointF{}, &along, 1, &foot);
    // `a` is added to put the pick on the same scale as the trim pair. With a trim of 10 to 50 and
    // 15 measured, 25 lies below the middle of 30, so the start was picked: mode 1 with 20 gives
    // 10 to 30, another mode with 5 gives 5 to 50.
    if (along + a < (a + b) / 2.0f) {
      if (mode == 1)
        b = a + s;
      else
        a -= s;
    } else {
      if (mode == 1)
        a = b - s;
      else
        b += s;
    }
    p[n] = PointF{a, b};
    return true;
  }
  return false;
}

}  // namespace

int16_t ElementLengthSet(int16_t mode, ValueHandle list, float amount, ValueHandle* result) {
  ValueHandle last = store::ValueEmpty();
  if (!store::ValueIsEmpty(list) && std::fabs(amount) >= 0.0001f) {
    // Items whose kind or size cannot take a length are passed over, and the rest of the list is
    // still handled.
    for (const ValueHandle item : store::ValueListHandles(list)) {
      ValueGeom g = geometry::ValueGeomGet(item);
      if (!LengthApply(mode, item, amount, g)) continue;
      const ValueHandle stored = geometry::ValueGeometryStore(
          geometry::kStoreOverReference, item, g.kind, g.info.data(), g.coords.data());
      if (!store::ValueIsEmpty(stored)) last = stored;
    }
  }
  if (result != nullptr) *result = last;
  return store::ValueIsEmpty(last) ? 1 : 0;
}

int16_t ChainLengthMatch(ValueHandle a, ValueHandle b) {
  if (store::ValueIsEmpty(a) || store::ValueIsEmpty(b)) return 1;
  float sumA = 0.0f, sumB = 0.0f;
  for (const ValueHandle item : store::ValueListHandles(a)) sumA += geometry::ValueLength(item);
  const std::vector<ValueHandle> itemsB = store::ValueListHandles(b);
  for (const ValueHandle item : itemsB) sumB += geometry::ValueLength(item);
  const ValueHandle lastB = itemsB.back();
  // The last item absorbs the whole difference. If `a` totals 100 and `b` is 30, 40 and 20, the
  // last item goes from 20 to 30. Mode 1 keeps the end where it was picked, so its other end
  // moves.
  ElementLengthSet(1, lastB, geometry::ValueLength(lastB) + sumA - sumB, nullptr);
  return 0;
}

namespace {

// Moves the inner points away from the chord until the curve is x long.
void Bulge(PointF* p, int n, float x) {
  geometry::LineEq chord{};
  if (geometry::LineEqFromPoints(p[0], p[n - 1], chord) != 0) return;
  // Each pass scales the offsets from the chord by wanted over present length. The extent along
  // the chord does not grow with them, so one pass falls short and the step repeats until the
  // difference is below 0.0001 or the ratio is within 0.00001 of one. With 12 wanted and 11
  // measured, the offsets grow by about 1.09.
  for (int pass = 0; pass < kCurveSimulatePasses; ++pass) {
    const float length = CurveLength(p, n);
    if (length <= 0.0f || std::fabs(x - length) < 0.0001f ||
        std::fabs(x / length - 1.0f) < 0.00001f)
      return;
    bool moved = false;
    // The first and last points are left out, which keeps the ends fixed and the chord valid
    // through all passes.
    for (int i = 1; i < n - 1; ++i) {
      const PointF foot = geometry::LineEqFoot(p[i], chord);
      const float d = geometry::PointDistance(foot, p[i]);
      // A point on the chord has no direction to move in.
      if (d < 0.0001f) continue;
      const float k = x / length;
      p[i] = PointF{foot.x + (p[i].x - foot.x) * k, foot.y + (p[i].y - foot.y) * k};
      moved = true;
    }
    // A curve lying on its chord cannot be bulged: further passes would
    // change nothing.
    if (!moved) return;
  }
}

void MessageShow(const char* key) { EditMessageBox(messages::kCategoryViews, key, 0, 2); }

}  // namespace

ValueHandle CurveSimulateRun(int16_t mode, ValueHandle curve, ValueHandle length) {
  const float x = store::ValueNumberGet(length);
  // Only the "s" answer starts another round, and that round reads the geometry afresh from the
  // curve.
  for (;;) {
    ValueGeom g = geometry::ValueGeomGet(curve);
    // Written as a negated comparison so that a length that is not a number is refused as well.
    if (g.kind != store::kKindCurve || !(x >= 0.0001f)) return store::ValueEmpty();
    int16_t n = static_cast<int16_t>(g.count());
    if (n < 2) return store::ValueEmpty();
    PointF* p = g.points();
    geometry::CurveSmoothLevelSet(3);
    // More through-points give the bulge a finer shape to scale; the count in the geometry has to
    // follow the resampled one.
    geometry::CurvePointsResample(p, n, CurveCapacity());
    g.info[0] = n;
    const float chord = geometry::PointDistance(p[0], p[n - 1]);
    if (chord < 0.0001f) {
      MessageShow("qcrvsimu2");
      return store::ValueEmpty();
    }
    // No curve between fixed ends can be shorter than the chord, and one of exactly that length
    // would be flat, so only a greater length goes on. The equal case ends without a message.
    if (std::fabs(x - chord) < 0.0001f) return store::ValueEmpty();
    if (x < chord) {
      MessageShow("qcrvsimu1");
      return store::ValueEmpty();
    }
    Bulge(p, n, x);
    const ValueHandle made = geometry::ValueFromArrays(store::kValueCurve, n, p);
    store::DrawAttrs& attrs = store::DrawAttrsCurrent();
    const int16_t colour = attrs.colour;
    display::ValueHighlight(display::kHighlightAlways, made, 8);
    attrs.colour = colour;
    if (mode != 1) return made;

    char answer = 0;
    int16_t code = 1;
    // Code 99 means asking again, with the view redrawn and the proposed curve highlighted once
    // more.
    for (;;) {
      code = store::Input().Ask(2, &answer);
      if (code != 99) break;
      display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
      display::ValueHighlight(display::kHighlightAlways, made, 8);
      attrs.colour = colour;
    }
    if (code == 0 && (answer == 'n' || answer == 'N')) {
      display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
      return curve;
    }
    if (code == 0 && (answer == 's' || answer == 'S')) {
      // The user drags the bulged points, not the original ones, and the result is stored over the
      // curve at once. An "n" in a later round therefore keeps this dragged shape.
      drafting::PointListDragEdit(1, store::kKindCurve, p, n);
      g.info[0] = n;
      geometry::ValueGeometryStore(geometry::kStoreOverReference, curve, store::kKindCurve,
                                   g.info.data(), g.coords.data());
      continue;
    }
    geometry::ValueGeometryStore(geometry::kStoreOverReference, curve, store::kKindCurve,
                                 g.info.data(), g.coords.data());
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    return curve;
  }
}

ValueHandle WindowChainCollect(ValueHandle window) {
  PointF c0{}, c1{};
  if (store::ValueCount(window) != 2 ||
      !geometry::ValuePointGet(store::ValueListItems(window, 1, 1), c0) ||
      !geometry::ValuePointGet(store::ValueListItems(window, 2, 2), c1))
    return store::ValueEmpty();
  const ValueHandle inBox = store::Input().BoxPick(1, store::ValueListItems(window, 1, 1),
                                                   store::ValueListItems(window, 2, 2));
  if (store::ValueIsEmpty(inBox)) return store::ValueEmpty();
  // The two corners may be given in any order, so they are sorted before all four are built.
  const float x0 = std::fmin(c0.x, c1.x), x1 = std::fmax(c0.x, c1.x);
  const float y0 = std::fmin(c0.y, c1.y), y1 = std::fmax(c0.y, c1.y);
  const PointF corners[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};

  struct Piece {
    ValueHandle item;
    PointF ends[2];
    bool taken = false;
  };
  std::vector<Piece> pieces;
  for (const ValueHandle item : store::ValueListHandles(inBox)) {
    const int16_t kind = geometry::ValueGeomGet(item).kind;
    if (kind != store::kKindLine && kind != store::kKindArc && kind != store::kKindCurve) continue;
    Piece piece{item, {}, false};
    const float length = geometry::ValueLength(item);
    // Both ends are read once here, and the ordering below works on these copies alone.
    if (!geometry::ValuePointGet(geometry::ElementPointAlong(item, 0.0f, store::ValueEmpty()),
                                 piece.ends[0]) ||
        !geometry::ValuePointGet(geometry::ElementPointAlong(item, length, store::ValueEmpty()),
                                 piece.ends[1]))
      continue;
    pieces.push_back(piece);
  }
  if (pieces.empty()) return store::ValueEmpty();

  PointF current{};
  float best = 0.0f;
  bool found = false;
  // The chain starts at the end that lies nearest to any of the four corners. On equal distances
  // the first one found stays.
  for (const Piece& piece : pieces)
    for (const PointF& end : piece.ends)
      for (const PointF& corner : corners) {
        const float d = geometry::PointDistance(end, corner);
        if (!found || d < best) {
          best = d;
          current = end;
          found = true;
        }
      }
  ValueHandle chain = store::ValueEmpty();
  for (;;) {
    // Takes the free piece whose nearer end is closest to the open end of the chain. Gaps are
    // accepted, but a piece with both ends 9999 or more away is not chosen and ends the search. In
    // the first round the starting end itself is at distance 0.
    float nearest = 9999.0f;
    int chosen = -1, end = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (pieces[i].taken) continue;
      for (int k = 0; k < 2; ++k) {
        const float d = geometry::PointDistance(pieces[i].ends[k], current);
        if (d < nearest) {
          nearest = d;
          chosen = static_cast<int>(i);
          end = k;
        }
      }
    }
    if (chosen < 0) break;
    // Each round marks one piece as taken, so the loop ends after as many rounds as there are
    // pieces at the latest.
    pieces[static_cast<size_t>(chosen)].taken = true;
    chain = store::ValueListAppend(chain, pieces[static_cast<size_t>(chosen)].item);
    // The chain goes on from the element's other end.
    current = pieces[static_cast<size_t>(chosen)].ends[1 - end];
  }
  return chain;
}

}  // namespace editing

// The collar on a neckline; see collar_draft.h.
#include "drafting/blocks/collar_draft.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/views/view.h"
#include "drafting/templates/curve_template_input.h"
#include "drafting/design_input.h"
#include "drafting/point_list_edit.h"
#include "drafting/blocks/sleeve_collar_tool.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "geometry/values/value_queries.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "store/values/heap_slot_modes.h"

namespace drafting {

namespace {

using geometry::PointF;
using store::ValueHandle;

constexpr int16_t kHeapSlot = 5;
constexpr float kPi = 3.141592f;

bool PointAlong(ValueHandle element, float distance, PointF reference, PointF& out) {
  return ToolPointOf(geometry::ElementPointAlong(element, distance, ToolPointValue(reference)),
                     out);
}

// The unit normal of a-b on the side of s (the left one when s lies on the
// line).
PointF NormalTowards(PointF a, PointF b, PointF s) {
  const float d = std::max(geometry::PointDistanceF(a, b), 1e-6f);
  PointF n{-(b.y - a.y) / d, (b.x - a.x) / d};
  if ((s.x - a.x) * n.x + (s.y - a.y) * n.y < 0) n = {-n.x, -n.y};
  return n;
}

// dir(a->b) turned by degrees, times distance, from `from`.
PointF AtAngle(PointF from, PointF a, PointF b, float degrees, float distance) {
  const float base = std::atan2(b.y - a.y, b.x - a.x) + degrees * kPi / 180;
  return {from.x + distance * std::cos(base), from.y + distance * std::sin(base)};
}

PointF Foot(PointF p, PointF a, PointF b) {
  const float dx = b.x - a.x, dy = b.y - a.y, dd = dx * dx + dy * dy;
  if (dd < 1e-12f) return a;
  const float t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / dd;
  return {a.x + t * dx, a.y + t * dy};
}

// The curve from V to T bulging away from B: five points along V-T moved
// square to it by 0, 0.7, 1, 0.7 and 0 times the bulge.
ValueHandle BulgeCurve(PointF v, PointF t, PointF b, float bulge, float at) {
  const float length = geometry::PointDistanceF(v, t);
  const PointF away = NormalTowards(v, t, b);
  const float along[5] = {0, at / 2, at, (length - at) / 2 + at, length};
  const float share[5] = {0, 0.7f, 1, 0.7f, 0};
  ValueHandle points = store::ValueEmpty();
  for (int i = 0; i < 5; ++i) {
    const PointF p = ToolAlong(v, t, along[i]);
    points = store::ValueListAppend(
        points, ToolPointValue({p.x - away.x * bulge * share[i], p.y - away.y * bulge * share[i]}));
  }
  return geometry::CurveValueMake(points);
}

}  // namespace

int16_t CollarDraftParamsRead(CollarDraftParams& p) {
  CollarDraftParams read;
  const int16_t status =
      ToolSettingsIo(1, "$$teri", read.k, kCollarDraftValues, read.s, kCollarDraftShorts);
  p = status == 0 ? read : CollarDraftParams{};
  return status;
}

int16_t CollarDraftParamsWrite(const CollarDraftParams& p) {
  CollarDraftParams copy = p;
  return ToolSettingsIo(2, "$$teri", copy.k, kCollarDraftValues, copy.s, kCollarDraftShorts);
}

CollarConstruction CollarDraftBuild(const CollarDraftParams& p, ValueHandle neckline,
                                    PointF neckPick, ValueHandle front, PointF point) {
  const float* k = p.k;
  CollarConstruction c;
  c.status = 1;
  PointF s0{0, 0}, a{0, 0}, b{0, 0}, t{0, 0};
  // 1. A and B along the neckline from its end at the pick.
  if (!PointAlong(neckline, -k[17], neckPick, s0) ||
      !PointAlong(neckline, -k[2] - k[17], neckPick, a) ||
      !PointAlong(neckline, k[3] - k[2] - k[17], neckPick, b))
    return c;
  // 2. T: the front edge moved towards the neckline, met by the level line.
  const float distances[2] = {k[4], k[4]};
  const ValueHandle o2 = geometry::ValueOffset(0, front, distances, ToolPointValue(neckPick));
  const float level = point.y + k[5];
  if (!ToolPointOf(geometry::ElementIntersection(
                       o2, ToolLine({point.x - 1000, level}, {point.x + 1000, level}),
                       ToolPointValue({0, 9999})),
                   t))
    return c;
  // 3-4. U1, U2 on A-T; V square to it on B's side.
  const PointF u1 = ToolAlong(a, t, k[6]), u2 = ToolAlong(a, t, k[6] - k[7]);
  const PointF side = NormalTowards(a, t, b);
  PointF v{u1.x + k[8] * side.x, u1.y + k[8] * side.y};
  // 5. W and X by circles.
  PointF w, x;
  c.partial = ToolList({ToolLine(a, t), ToolLine(v, u2)});
  if (p.s[3] == 1) {
    w = ToolAlong(v, u2, k[9]);
    if (!ToolCirclesCross(v, k[11], w, k[10], b, x)) return c;
  } else {
    w = ToolAlong(v, u2, k[12]);
    PointF moved;
    if (!ToolCirclesCross(v, k[14], w, k[13], b, x) ||
        !ToolCirclesCross(v, k[16], w, k[15], b, moved))
      return c;
    v = moved;
  }
  // 6-7. The construction lines and the curve of the outer edge.
  const PointF y = ToolAlong(u2, {2 * u2.x - w.x, 2 * u2.y - w.y}, k[2]);
  const ValueHandle wy = ToolLine(w, y), wx = ToolLine(w, x), ys0 = ToolLine(y, s0);
  c.auxiliary =
      ToolList({BulgeCurve(v, t, b, k[18], k[19]), wy, ys0, ToolLine(w, v), ToolLine(u2, t)});
  // 8. The neck edge matched to the measured length.
  const PointF r = b;
  const float d = geometry::PointDistanceF(s0, r), e = k[1] - k[0];
  if (!(std::fabs(e) < std::fabs(d))) {
    c.status = 2;
    return c;
  }
  float angle = std::asin(e / d) * 180 / kPi + 90;
  float box[4] = {0, 0, 0, 0}, scale = 0;
  display::ViewBoxAccess(display::kBoxRead, 1, box, &scale);
  if (box[0] > box[2]) angle = -angle;
  c.z1 = AtAngle(r, s0, r, angle, k[1]);
  c.z2 = AtAngle(s0, s0, r, angle, k[0]);
  const PointF f = Foot(a, c.z1, c.z2);
  c.m1 = ToolList({ToolLine(s0, c.z2), ys0});
  c.m2 = ToolList({ToolLine(a, f), ToolLine(a, u2)});
  c.m3 = ToolList({ToolLine(x, b), ToolLine(r, c.z1)});
  c.collar = ToolList({c.m1, c.m2, c.m3, ToolLine(c.z1, c.z2), wy, wx});
  c.partial = ToolList({c.auxiliary, c.collar, ToolLine(x, b)});
  c.status = 0;
  return c;
}

namespace {

// A point count of 3 to 15, asked until one is given; 0 when none is.
int16_t PointCountAsk(const char* key) {
  for (;;) {
    const ValueHandle v = store::Input().NumberOrCode(DraftText(key, 1).c_str());
    if (store::ValueIsEmpty(v)) return 0;
    if (v.kind == store::kValueCommandCode) continue;
    const float n = store::ValueNumberGet(v);
    if (n >= 3 && n <= 15) return static_cast<int16_t>(n);
  }
}

// The seam divided into n points, dragged by the user, made a curve.
ValueHandle SeamReshaped(ValueHandle seam, int16_t n) {
  const ValueHandle curve = ToolChainCurve(seam, n);
  geometry::ValueGeom g = geometry::ValueGeomGet(curve);
  if (g.kind != store::kValueCurve) return curve;
  int16_t count = static_cast<int16_t>(g.count());
  std::vector<PointF> points(static_cast<size_t>(count) + 2, PointF{0, 0});
  std::copy(g.points(), g.points() + count + 1, points.begin());
  PointListDragEdit(1, store::kValueCurve, points.data(), count);
  return geometry::ValueFromArrays(store::kValueCurve, count, points.data());
}

// The collar taken: reshaped when asked, the match mark added, the
// auxiliary lines stored, the collar turned upright when asked and stored
// as one group. false when a point count was not given.
bool CollarStore(const CollarDraftParams& p, CollarConstruction& c, ValueHandle neckline,
                 PointF neckPick, int16_t colour) {
  if (p.s[1] == 1) {
    const int16_t first = PointCountAsk("knteri1");
    if (first == 0) return false;
    const int16_t second = PointCountAsk("knteri2");
    if (second == 0) return false;
    // The collar's corners and the neck fill view 1 with a margin.
    float box[4] = {std::min({c.z1.x, c.z2.x, neckPick.x}), std::min({c.z1.y, c.z2.y, neckPick.y}),
                    std::max({c.z1.x, c.z2.x, neckPick.x}), std::max({c.z1.y, c.z2.y, neckPick.y})};
    display::ViewRedraw(display::kRedrawToBox, 1, box, 0.0f);
    display::ViewRedraw(display::kRedrawBoxScaled, 1, nullptr, 0.75f);
    c.m1 = SeamReshaped(c.m1, first);
    c.m2 = SeamReshaped(c.m2, first);
    c.m3 = SeamReshaped(c.m3, second);
    c.collar = ToolList({c.m1, c.m2, c.m3, store::ValueListItems(c.collar, 7, 9)});
  }
  const ValueHandle near = ToolPointValue(neckPick);
  PointF kk, k2;
  if (ToolPointOf(geometry::ElementIntersection(c.m1, neckline, near), kk) &&
      ToolPointOf(geometry::ElementIntersection(c.m2, neckline, near), k2))
    c.collar = ToolList({c.collar, ToolLine(kk, ToolAlong(kk, k2, 1))});
  store::DrawColourSet(colour);
  store::Input().ElementsStore(c.auxiliary);
  if (p.s[2] == 1) {
    const ValueHandle pivot = ToolPointValue(c.z2);
    const float turn =
        90 - geometry::ValueAngleMeasure(3, pivot, ToolPointValue(c.z1), store::ValueEmpty(), 0);
    geometry::ValueListMoveRotate(0, c.collar, pivot, turn, pivot);
  }
  ToolPieceStore(c.collar, colour);
  return true;
}

}  // namespace

int16_t CollarDraftRun(ValueHandle neckline, ValueHandle front, ValueHandle point,
                       ValueHandle measured) {
  CollarDraftParams p;
  CollarDraftParamsRead(p);
  const ValueHandle neck = store::ValueListItems(neckline, 1, 1);
  const ValueHandle edge = store::ValueListItems(front, 1, 1);
  const ValueHandle length = store::ValueListItems(measured, 1, 1);
  PointF at{0, 0}, neckPick{0, 0};
  if (store::ValueIsEmpty(neck) || store::ValueIsEmpty(edge) || store::ValueIsEmpty(length) ||
      !ToolPointOf(store::ValueListItems(point, 1, 1), at) ||
      !ToolPointOf(geometry::ValuePickPoint(neck), neckPick)) {
    CollarDraftParamsWrite(p);
    return 1;
  }
  p.k[0] = geometry::ValueLength(length);
  p.k[1] = 1.16f * p.k[0];
  int16_t result = 1;
  {
    DraftToolSession session;
    if (!session.FormOpen("sys$teri")) {
      CollarDraftParamsWrite(p);
      return -3;
    }
    store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlot);
    bool zoom = true, done = false;
    while (!done) {
      store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
      session.ViewBeside();
      PointF s0 = neckPick;
      PointAlong(neck, -p.k[17], neckPick, s0);
      if (zoom)
        session.ViewZoom(s0.x, s0.y, s0.x + p.k[0] + 5, at.y - 5);
      else
        display::ViewRedraw(1, 0, nullptr, 0.0f);
      zoom = false;
      CollarConstruction c = CollarDraftBuild(p, neck, neckPick, edge, at);
      if (c.status == 2) {
        // The neck edge cannot be as long as asked: nothing to store.
        store::Beep(1);
        DesignNotice(DraftText("knteri3", 1).c_str());
        break;
      }
      if (c.status == 1) store::Beep(1);
      const auto show = [&] { ToolPreviewDraw(c.partial, 5); };
      show();
      for (;;) {
        const int16_t answer = session.FormAsk("sys$teri ", p.k, kCollarDraftValues, p.s,
                                               kCollarDraftShorts, show, zoom);
        if (answer == kToolCommandDone) break;
        if (answer == 3 || answer < 1) break;
        if (answer == 1 && c.status != 0) {
          // Nothing whole to take until the values give the crossings.
          store::Beep(1);
          continue;
        }
        if (answer == 1 && CollarStore(p, c, neck, neckPick, session.Colour())) result = 0;
        done = true;
        break;
      }
    }
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
  }
  p.s[0] = 0;
  CollarDraftParamsWrite(p);
  return result;
}

}  // namespace drafting

// The bodice blocks; see block_bodice.h.
#include "drafting/blocks/block_bodice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "display/views/areas.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "drafting/blocks/block_kit.h"
#include "drafting/blocks/block_params.h"
#include "drafting/templates/curve_template_input.h"
#include "drafting/design_input.h"
#include "geometry/curves/curve.h"
#include "geometry/line_eq.h"
#include "geometry/units.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"
#include "display/input/highlight_modes.h"
#include "geometry/values/value_store_modes.h"
#include "display/views/area_table_modes.h"

namespace drafting {

namespace {

using geometry::PointF;
using store::ValueHandle;

constexpr float kPi = 3.141592f;
constexpr float kLayoutBack = 100.0f;    // x of the laid-out back's centre line
constexpr float kLayoutSleeve = 150.0f;  // x of the laid-out sleeves' end point

constexpr int16_t kPairs1[][2] = {{1, 2}, {3, 4}, {5, 6}, {6, 7}, {7, 8}, {8, 9}};
constexpr int16_t kPairs2[][2] = {{1, 2}, {5, 6},  {6, 7},   {7, 8},   {8, 9},   {0, 0},
                                  {3, 4}, {4, 11}, {11, 19}, {19, 18}, {18, 17}, {15, 13}};
constexpr int16_t kPairs3[][2] = {{1, 2},  {7, 8},  {8, 9},   {3, 20},  {0, 0}, {0, 0},
                                  {20, 4}, {4, 11}, {11, 19}, {19, 18}, {0, 0}, {0, 0}};
constexpr int16_t kPairs4Front[][2] = {{1, 2},   {3, 4},   {11, 14}, {13, 1}, {9, 15},
                                       {11, 16}, {5, 6},   {6, 7},   {7, 8},  {8, 9},
                                       {10, 10}, {12, 12}, {9, 11},  {13, 14}};
constexpr int16_t kPairs4Back[][2] = {{1, 2}, {3, 4},   {11, 14}, {13, 1}, {9, 15}, {11, 16},
                                      {5, 9}, {10, 10}, {12, 12}, {9, 11}, {13, 14}};

PointF Unit(PointF from, PointF to) {
  const float d = std::hypot(to.x - from.x, to.y - from.y);
  if (d < 1e-6f) return {0, 0};
  return {(to.x - from.x) / d, (to.y - from.y) / d};
}

PointF Add(PointF p, PointF v, float k) { return {p.x + k * v.x, p.y + k * v.y}; }

PointF Foot(PointF p, PointF a, PointF b) {
  geometry::LineEq e;
  if (geometry::LineEqFromPoints(a, b, e) != 0) return a;
  return geometry::LineEqFoot(p, e);
}

// The shoulder drop: f6, or with s2 = 2 from f6 as a slope in degrees.
float ShoulderDrop(const BlockTemplateParams& p) {
  if (p.s[2] == 2) return std::tan(p.f[6] * kPi / 180) * (p.f[5] - p.f[2]) / 2;
  return p.f[6];
}

// The underarm point's height: the shoulder level less the drop that makes
// the distance from the shoulder point f7; 0.5 below the shoulder level when
// f7 cannot reach across.
float UnderarmHeight(const BlockTemplateParams& p, float top, float drop) {
  const float* f = p.f;
  const float across = (f[0] - f[5]) / 2;
  const float square = f[7] * f[7] - across * across;
  return (top - drop) - (square < 0.001f ? 0.5f : std::sqrt(square));
}

void PlacementSet(BlockKit& kit, float mirror, float ox) {
  BlockPlacement& pl = kit.placement;
  pl.mirror = mirror;
  pl.ox = ox;
  pl.oy = 0;
}

// A point given by the user, taken back into block coordinates.
bool PointAsk(BlockKit& kit, const char* key, PointF& out) {
  const ValueHandle v = store::Input().Point(DraftText(key, 1).c_str(), 1);
  PointF w;
  if (!geometry::ValuePointGet(v, w)) return false;
  const BlockPlacement& pl = kit.placement;
  out = {(w.x - pl.ox) * pl.mirror, w.y - pl.oy};
  return true;
}

const char* TemplateOf(const BlockTemplateParams& p, int k) { return p.t + k * kBlockNameBytes; }

// A template placed from Pi to Pj after a preview with the detail on them:
// false when the user left the placement.
bool TemplatePlaced(BlockKit& kit, int16_t side, const int16_t (*pairs)[2], int count, int k, int i,
                    int j, int16_t guide, float& length, int16_t& record) {
  const PointF* t = kit.points;
  BlockPreviewShow(kit, 1, side, pairs, count, t[i], t[j]);
  if (guide > 0) BlockGuideDraw(kit, guide, i, j);
  length = 0;
  BlockTemplateCurvePlace(kit, 1, TemplateOf(kit.params, k), t[i], t[j], length, record);
  if (record == -1) return false;
  record = std::max<int16_t>(record, 0);
  return true;
}

ValueHandle Ref(int16_t element) { return geometry::ElementRefValueMake(1, 1, element, 0, 0); }

// The points of a stored curve (n through-points and the trim pair).
bool CurvePoints(int16_t element, geometry::ValueGeom& g) {
  if (element <= 0) return false;
  g = geometry::ValueGeomGet(Ref(element));
  return g.kind == store::kValueCurve && g.count() >= 2;
}

void CurveRewrite(int16_t element, geometry::ValueGeom& g) {
  geometry::ValueGeometryStore(geometry::kStoreOverReference, Ref(element), g.kind, g.info.data(),
                               g.coords.data());
}

// A new curve element of the points, listed: its number, 0 when refused.
int16_t CurveStoreNew(BlockKit& kit, const geometry::ValueGeom& g) {
  const ValueHandle made = store::Input().ElementsStore(
      geometry::ValueFromArrays(store::kValueCurve, static_cast<int16_t>(g.count()), g.points()));
  int16_t file = 0, number = 0;
  store::ValueElementRef(store::ValueListItems(made, 1, 1), file, number);
  if (number <= 0) return 0;
  BlockElementList(kit, 1, store::ValueNumberMake(number));
  return number;
}

// Type 2: the neckline split at P20 by trim pairs; the part from its start
// to P20 a curve of its own.
void NecklineSplit(BlockKit& kit, BodiceSideRecords& r) {
  geometry::ValueGeom g;
  if (!CurvePoints(r.neck[0], g)) return;
  const PointF p20 = kit.points[20];
  const int n = g.count();
  float total = 0, upTo = 0;
  geometry::CurveMeasure(geometry::kMeasureTotal, g.points(), n, g.point(0), &total, 1, nullptr);
  PointF at = p20;
  geometry::CurveMeasure(geometry::kMeasureLengthsOf, g.points(), n, g.point(0), &upTo, 1, &at);
  if (upTo < 0.001f) return;
  if (std::fabs(total - upTo) < 0.001f) {
    // P20 at the end: the whole neckline is the split-off part.
    r.neck[1] = r.neck[0];
    r.neck[0] = 0;
    return;
  }
  geometry::ValueGeom part = g;
  part.points()[n] = {0, upTo};
  r.neck[1] = CurveStoreNew(kit, part);
  g.points()[n] = {upTo, total};
  CurveRewrite(r.neck[0], g);
}

// The armhole folded at the foot F of K: the copy mirrored across the curve's
// direction at F from the first point farther from P20 than F; both mapped
// so that the one ending upper right ends at P5. That one is the body line
// (the armhole element), the other the sleeve line, whose end is P13.
void ArmholeFold(BlockKit& kit, PointF k, BodiceSideRecords& r) {
  geometry::ValueGeom g;
  if (!CurvePoints(r.arm[0], g)) return;
  PointF* t = kit.points;
  const ValueHandle curve = geometry::ValueResolve(Ref(r.arm[0]));
  const ValueHandle kv = geometry::PointValueMake(k.x, k.y);
  PointF f, gp;
  if (!geometry::ValuePointGet(geometry::ElementFootPoint(curve, kv, kv), f)) return;
  const ValueHandle circle =
      geometry::CircleValueMake(1, geometry::PointValueMake(f.x, f.y), store::ValueEmpty(), 0.5f);
  if (!geometry::ValuePointGet(geometry::ElementIntersection(curve, circle, kv), gp)) return;
  geometry::LineEq fold;
  if (geometry::LineEqFromPoints(f, gp, fold) != 0) return;
  const int n = g.count();
  const float d0 = std::hypot(t[20].x - f.x, t[20].y - f.y);
  geometry::ValueGeom copy = g;
  bool beyond = false;
  for (int i = 0; i < n; ++i) {
    PointF& q = copy.points()[i];
    beyond = beyond || std::hypot(q.x - t[20].x, q.y - t[20].y) > d0;
    if (!beyond) continue;
    const PointF foot = geometry::LineEqFoot(q, fold);
    q = {2 * foot.x - q.x, 2 * foot.y - q.y};
  }
  auto far = [](PointF p) { return std::hypot(999 - p.x, 999 - p.y); };
  const bool copyBody = far(copy.point(n - 1)) < far(g.point(n - 1));
  const PointF a = copyBody ? copy.point(n - 1) : g.point(n - 1);
  geometry::PointListBoxMap(t[20], a, t[20], t[5], g.points(), g.points(), n);
  geometry::PointListBoxMap(t[20], a, t[20], t[5], copy.points(), copy.points(), n);
  geometry::ValueGeom& body = copyBody ? copy : g;
  geometry::ValueGeom& sleeve = copyBody ? g : copy;
  CurveRewrite(r.arm[0], body);
  r.arm[1] = CurveStoreNew(kit, sleeve);
  t[13] = sleeve.point(n - 1);
}

// A stored copy of a curve element, listed.
int16_t CurveCopy(BlockKit& kit, int16_t element) {
  geometry::ValueGeom g;
  return CurvePoints(element, g) ? CurveStoreNew(kit, g) : 0;
}

// The curve moved so that its first point stays and its last lands on P13.
void CurveEndToP13(BlockKit& kit, int16_t element) {
  geometry::ValueGeom g;
  if (!CurvePoints(element, g)) return;
  const int n = g.count();
  const PointF first = g.point(0), last = g.point(n - 1);
  geometry::PointListBoxMap(last, first, kit.points[13], first, g.points(), g.points(), n);
  CurveRewrite(element, g);
}

// The side's elements of one part: the body (neckline, body line, t7 curve
// and the first six lines) or the sleeve (the split-off neckline, sleeve
// line, t6 curve, lines 7 to 12 and the underarm curve).
std::vector<int16_t> PartElements(const BodiceSideRecords& r, bool sleeve) {
  std::vector<int16_t> out;
  const int k = sleeve ? 1 : 0;
  out.push_back(r.neck[k]);
  out.push_back(r.arm[k]);
  out.push_back(r.extra[sleeve ? 0 : 1]);
  for (int i = 0; i < 6; ++i) out.push_back(r.lines[(sleeve ? 6 : 0) + i]);
  if (sleeve) out.push_back(r.lines[12]);
  return out;
}

// Rewrites every element mirrored across the line (when given), then turned
// about a by the angle and moved from a to b.
void PartTransform(const std::vector<int16_t>& elements, const ValueHandle* mirror, PointF a,
                   float angleDeg, PointF b) {
  for (int16_t e : elements) {
    if (e <= 0) continue;
    const ValueHandle copy = geometry::ValueResolve(Ref(e));
    if (store::ValueIsEmpty(copy)) continue;
    const ValueHandle list = store::ValueListCombine(copy);
    if (mirror) geometry::ValueListMirror(list, *mirror);
    geometry::ValueListMoveRotate(0, list, geometry::PointValueMake(a.x, a.y), angleDeg,
                                  geometry::PointValueMake(b.x, b.y));
    geometry::ValueGeom g = geometry::ValueGeomGet(copy);
    geometry::ValueGeometryStore(geometry::kStoreOverReference, Ref(e), g.kind, g.info.data(),
                                 g.coords.data());
  }
}

void AreaBoxStore(float x0, float y0, float x1, float y1, int line) {
  const float margin = 8 * geometry::UnitFactor();
  float box[4] = {x0 - margin, y0 - margin, x1 + margin, y1 + margin};
  char name[13] = {};
  std::strncpy(name, DraftText("kndisp2", line).c_str(), 6);
  display::AreaTableAccess(display::kAreaStore, name, nullptr, nullptr, box);
  display::AreaTableAccess(display::kAreaFramesShow, name, nullptr, nullptr, box);
}

}  // namespace

float BodiceTopHeight(const BlockTemplateParams& p) {
  return p.s[11] == 2 ? p.f[1] + p.f[4] : p.f[1];
}

void BodicePointsSet(BlockKit& kit, int16_t type, int16_t side) {
  BlockTemplateParams& p = kit.params;
  float* f = p.f;
  PointF* t = kit.points;
  const bool front = side == 1;
  const float nd = front ? f[3] : f[4], hy = front ? f[9] : f[10];
  float dx = front ? f[26] : -f[26], dy = front ? f[27] : -f[27];
  if (type == 2 || type == 3) dx = dy = 0;
  const float top = BodiceTopHeight(p);
  if (f[20] < 0.001f) f[19] = f[18];
  t[1] = {0, 0};
  t[2] = {0, top - nd};
  t[3] = {f[2] / 2, top + dy};
  const float drop = ShoulderDrop(p);
  t[4] = {f[5] / 2, top - drop + dy};
  t[5] = {f[0] / 2 + dx, type == 3 ? f[11] : UnderarmHeight(p, top, drop)};
  const float w = type == 3 ? f[8] : f[0];
  t[6] = {w / 2 + dx, hy};
  t[7] = {f[8] / 2 + dx, hy};
  t[8] = {t[7].x, 0};
  t[9] = {0, 0};
  if (type == 2 || type == 3) {
    // The shoulder carried on to P11, dropped by f14 (or turned by f14
    // degrees) below the shoulder level.
    float g = f[14];
    if (p.s[7] == 1) {
      const float reach = f[12] - f[5] / 2;
      g = std::fabs(reach) < 0.001f ? 0.0f
                                    : std::asin(std::clamp(f[14] / reach, -1.0f, 1.0f)) * 180 / kPi;
    }
    const float a = -g * kPi / 180;
    const PointF r{f[12] - t[4].x, 0};
    t[11] = {t[4].x + r.x * std::cos(a) - r.y * std::sin(a),
             t[4].y + r.x * std::sin(a) + r.y * std::cos(a)};
    const PointF u = Unit(t[11], t[4]);
    t[19] = Add(t[11], {-u.y, u.x}, f[18]);
    t[13] = t[5];
    t[18] = Add(t[19], u, f[21]);
    if (type == 2) {
      t[14] = Foot(t[5], t[11], t[4]);
      t[16] = Add(t[11], u, f[20]);
      t[15] = Add(t[16], Unit(t[11], t[19]), f[19]);
      geometry::LineEq under, level;
      PointF crossing;
      if (geometry::LineEqFromPoints(t[5], t[15], under) == 0 &&
          geometry::LineEqFromPoints(t[11], t[19], level) == 0 &&
          geometry::LineEqIntersect(under, geometry::LineEqParallelThrough(t[18], level),
                                    crossing) == 1)
        t[17] = crossing;
    } else if (front) {
      t[20] = t[4];
    }
  }
  if (f[28] > 0.1f && f[28 + side] > 0.1f) {
    t[21] = {0, top - f[28]};
    t[22] = {f[28 + side], top - f[28]};
  }
  if (hy < 0.001f) t[6] = t[7] = t[8];
  if (type == 1 && !front && p.s[5] == 2)
    PlacementSet(kit, -1, kLayoutBack);
  else
    PlacementSet(kit, 1, 0);
}

int16_t BodiceBlockBuild(BlockKit& kit, int16_t type) {
  if (type < 1 || type > 3) return 1;
  BlockTemplateParams& p = kit.params;
  PointF* t = kit.points;
  const int16_t(*pairs)[2] = type == 1 ? kPairs1 : type == 2 ? kPairs2 : kPairs3;
  const int count = type == 1 ? 6 : 12;
  BodiceSideRecords records[3];
  PointF k{kUndefined, kUndefined};
  BlockPointsReset(kit);
  for (int16_t side = 1; side <= 2; ++side) {
    BodiceSideRecords& r = records[side];
    BodicePointsSet(kit, type, side);
    float length = 0;
    if (!TemplatePlaced(kit, side, pairs, count, side + 1, 3, 2, 1, length, r.neck[0])) return 1;
    if (type == 3 && side == 1) {
      if (!TemplatePlaced(kit, side, pairs, count, 6, 18, 5, 0, length, r.extra[0])) return 1;
      if (!TemplatePlaced(kit, side, pairs, count, 7, 5, 6, 0, length, r.extra[1])) return 1;
    }
    if (!(type == 3 && side == 2)) {
      if (type == 1) {
        t[20] = t[4];
      } else if (type == 2) {
        if (!PointAsk(kit, side == 1 ? "knmgr1" : "knmgr2", t[20])) return 1;
      } else {
        // The centre line shows while the shoulder point is given.
        const PointF a = t[1], b = t[2];
        display::ValueHighlight(display::kHighlightAlways,
                                geometry::LineValueFromCoords(a.x, a.y, b.x, b.y), 7);
        const bool given = PointAsk(kit, "knmgr3", t[20]);
        display::ValueHighlight(display::kHighlightAlways,
                                geometry::LineValueFromCoords(a.x, a.y, b.x, b.y), 0);
        if (!given) return 1;
      }
      int16_t record = 0;
      if (p.s[12] == 2) {
        std::string name = BlockTemplateName(p, side - 1);
        BlockCurveEdit(kit, 1, side, pairs, count, name, 1, BodiceTopHeight(p), length, record);
      } else {
        TemplatePlaced(kit, side, pairs, count, side - 1, 20, 5, type == 1 ? 2 : 0, length, record);
      }
      if (record == -1) return 1;
      r.arm[0] = std::max<int16_t>(record, 0);
      if (r.arm[0] > 0) p.f[23 + side] = length;
    }
    if (type >= 2) {
      if (side == 1 && !PointAsk(kit, "knmgr4", k)) return 1;
      BlockCurveTrim(kit, type, side, k, records);
    }
    BlockLinesStore(kit, type, pairs, count, r.lines);
  }
  if (type >= 2 && p.s[5] == 2) BlockDartRotate(kit, records);
  BodiceAreasRegister(p, type);
  return 0;
}

void BlockCurveTrim(BlockKit& kit, int16_t type, int16_t side, PointF k,
                    BodiceSideRecords* records) {
  BodiceSideRecords& r = records[side];
  if (type == 2) NecklineSplit(kit, r);
  if (type == 3 && side == 2) return;
  ArmholeFold(kit, k, r);
  if (type != 3) return;
  BodiceSideRecords& back = records[2];
  back.extra[1] = CurveCopy(kit, r.extra[1]);
  back.arm[0] = CurveCopy(kit, r.arm[0]);
  back.extra[0] = CurveCopy(kit, r.extra[0]);
  back.arm[1] = CurveCopy(kit, r.arm[1]);
  CurveEndToP13(kit, r.extra[0]);
  CurveEndToP13(kit, back.extra[0]);
}

void BlockDartRotate(BlockKit& kit, const BodiceSideRecords* records) {
  const PointF* t = kit.points;
  const PointF p11 = t[11], p4 = t[4];
  const float theta = geometry::PointAngleRad(p11, p4) * 180 / kPi;
  const PointF sleeveEnd{kLayoutSleeve, 0};
  // The back body: x becomes 100 - x.
  const ValueHandle centre = geometry::LineValueFromCoords(0, 0, 0, 1);
  PartTransform(PartElements(records[2], false), &centre, {0, 0}, 0, {kLayoutBack, 0});
  PartTransform(PartElements(records[1], true), nullptr, p11, 90 - theta, sleeveEnd);
  const ValueHandle shoulder = geometry::LineValueFromCoords(p11.x, p11.y, p4.x, p4.y);
  PartTransform(PartElements(records[2], true), &shoulder, p11, 90 - theta, sleeveEnd);
}

void BodiceAreasRegister(const BlockTemplateParams& p, int16_t type) {
  if (p.s[5] != 2) return;
  const float* f = p.f;
  // The areas frame the parts where the layout moved them: 100 and 150
  // drawing units, whatever the unit.
  AreaBoxStore(0, 0, f[0] / 2, f[1], 1);
  AreaBoxStore(kLayoutBack - f[0] / 2, 0, kLayoutBack, f[1], 2);
  if (type == 2 || type == 3) {
    const float w = type == 2 ? f[7] : f[1] - f[11];
    AreaBoxStore(kLayoutSleeve - w, 0, kLayoutSleeve + w, f[12], 3);
  }
}

void BodiceBlock4PointsSet(BlockKit& kit, int16_t side) {
  BlockTemplateParams& p = kit.params;
  const float* f = p.f;
  PointF* t = kit.points;
  const bool front = side == 1;
  BlockPointsReset(kit);
  const float nd = front ? f[3] : f[4];
  const float dx = front ? f[26] : -f[26], dy = front ? f[27] : -f[27];
  const float top = BodiceTopHeight(p);
  t[1] = {0, front ? -(f[8] - top + f[9]) : -(f[8] - top)};
  t[2] = {0, top - nd};
  t[3] = {f[2] / 2, top + dy};
  const float drop = ShoulderDrop(p);
  t[4] = {f[5] / 2, top - drop + dy};
  t[5] = {f[0] / 2 + dx, UnderarmHeight(p, top, drop)};
  if (front) {
    // The side dart, its point 10 units inside the side line.
    t[6] = {t[5].x, top - f[10] + f[9] / 2};
    t[7] = {t[5].x - 10, top - f[10]};
    t[8] = {t[5].x, top - f[10] - f[9] / 2};
  }
  t[9] = {f[11] / 2 + dx, front ? f[15] - f[9] : f[15]};
  t[11] = {f[12] / 2 + dx, t[9].y - f[13]};
  t[12] = {f[14] / 2 + dx, t[1].y};
  t[13] = {2 * t[12].x / 3, t[1].y};
  t[14] = Foot(t[13], t[12], t[11]);
  t[10] = Add(t[11], Unit(t[12], t[11]), f[13]);
  t[13].x -= 3;
  t[12].x = t[13].x + (t[12].x - t[13].x) * 2 / 3;
  t[15] = {0, t[9].y};
  t[16] = {0, t[11].y};
  if (front)
    PlacementSet(kit, 1, 0);
  else
    PlacementSet(kit, -1, kLayoutBack);
}

int16_t BodiceBlock4Build(BlockKit& kit, int16_t /*type*/) {
  BlockTemplateParams& p = kit.params;
  for (int16_t side = 1; side <= 2; ++side) {
    BodiceBlock4PointsSet(kit, side);
    // A front without a dart is drafted like the back.
    const bool dart = side == 1 && p.f[9] >= 0.01f;
    const int16_t(*pairs)[2] = dart ? kPairs4Front : kPairs4Back;
    const int count = dart ? 14 : 11;
    float length = 0;
    int16_t record = 0;
    if (!TemplatePlaced(kit, side, pairs, count, side + 1, 3, 2, 1, length, record)) return 1;
    if (!TemplatePlaced(kit, side, pairs, count, side - 1, 4, 5, 2, length, record)) return 1;
    if (record > 0) p.f[23 + side] = length;
    int16_t lines[15] = {};
    // The long bodice's lines have no underarm of their own (the kit's type 4
    // is the sleeve's): type 0.
    BlockLinesStore(kit, 0, pairs, count - 2, lines);
    const PointF* t = kit.points;
    BlockQuadCurveStore(kit, t[11], t[10], t[9], record);
    BlockQuadCurveStore(kit, t[13], t[12], t[14], record);
  }
  return 0;
}

}  // namespace drafting

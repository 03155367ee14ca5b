// The skirt block; see block_skirt.h.
#include "drafting/blocks/block_skirt.h"

#include <algorithm>
#include <cmath>

#include "drafting/blocks/block_kit.h"
#include "drafting/blocks/block_params.h"
#include "drafting/templates/curve_template_input.h"
#include "platform/ui/dialogs.h"
#include "store/screen_services.h"

namespace drafting {

namespace {

using geometry::PointF;

// The room left between the drawing and a block placed beside it.
constexpr float kBesideGap = 10;

// The skirt's measurements with the widths halved (the record keeps them
// whole).
struct SkirtValues {
  float h0, h1, h2, h7;  // halves of f0, f1, f2, f7
  float f3, f4, f5, f6, f8, f9, f10, f11;
  int16_t style, darts;
};

SkirtValues SkirtValuesRead(const BlockTemplateParams& p) {
  SkirtValues v{};
  v.h0 = p.f[0] / 2;
  v.h1 = p.f[1] / 2;
  v.h2 = p.f[2] / 2;
  v.h7 = p.f[7] / 2;
  v.f3 = p.f[3];
  v.f4 = p.f[4];
  v.f5 = p.f[5];
  v.f6 = p.f[6];
  v.style = p.s[6];
  v.darts = p.s[9];
  // Only the straight skirt with darts asked for takes a dart width.
  v.f8 = v.style == 1 && v.darts != 1 ? p.f[8] : 0;
  v.f9 = p.f[9];
  v.f10 = p.f[10];
  v.f11 = p.f[11];
  return v;
}

PointF Along(PointF from, PointF towards, float t) {
  const float dx = towards.x - from.x, dy = towards.y - from.y;
  const float d = std::hypot(dx, dy);
  if (d < 1e-6f) return from;
  return {from.x + t * dx / d, from.y + t * dy / d};
}

// The foot of p on the line through a and b.
PointF Foot(PointF p, PointF a, PointF b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float dd = dx * dx + dy * dy;
  if (dd < 1e-12f) return a;
  const float t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / dd;
  return {a.x + t * dx, a.y + t * dy};
}

// Where a side's lines go: stored as elements, or only measured, for the
// box the placed block would take (a curve within the box of its three
// points, an arc within its whole circle).
struct SkirtOutput {
  bool measure = false;
  bool any = false;
  float box[4] = {0, 0, 0, 0};  // x min, y min, x max, y max of what was measured
};

void Reach(BlockKit& kit, SkirtOutput& out, PointF p) {
  PointF placed;
  BlockPointsPlace(kit, 1, &p, &placed);
  if (!out.any) {
    out.box[0] = out.box[2] = placed.x;
    out.box[1] = out.box[3] = placed.y;
    out.any = true;
    return;
  }
  out.box[0] = std::min(out.box[0], placed.x);
  out.box[1] = std::min(out.box[1], placed.y);
  out.box[2] = std::max(out.box[2], placed.x);
  out.box[3] = std::max(out.box[3], placed.y);
}

void Line(BlockKit& kit, SkirtOutput& out, PointF a, PointF b) {
  if (out.measure) {
    Reach(kit, out, a);
    Reach(kit, out, b);
    return;
  }
  int16_t record = 0;
  BlockLineStore(kit, a, b, record);
}

void Curve(BlockKit& kit, SkirtOutput& out, PointF a, PointF towards, PointF b) {
  if (out.measure) {
    for (PointF p : {a, towards, b}) Reach(kit, out, p);
    return;
  }
  int16_t record = 0;
  BlockQuadCurveStore(kit, a, towards, b, record);
}

void Arc(BlockKit& kit, SkirtOutput& out, PointF a, PointF through, PointF b, PointF centre,
         float radius) {
  if (out.measure) {
    Reach(kit, out, {centre.x - radius, centre.y - radius});
    Reach(kit, out, {centre.x + radius, centre.y + radius});
    return;
  }
  int16_t record = 0;
  BlockArcStore(kit, a, through, b, record);
}

// The waist with its darts, from the centre top P4 to the side top P8.
void SkirtWaist(BlockKit& kit, const SkirtValues& v, int16_t side, SkirtOutput& out) {
  PointF* t = kit.points;
  const float dw = v.darts == 1 ? v.f8 : v.f8 / static_cast<float>(v.darts - 1);
  t[5] = {v.h0 / 2, t[4].y};
  Line(kit, out, t[4], t[5]);
  if (!(dw >= 0.01f)) {
    t[9] = {t[8].x, t[4].y};
    Curve(kit, out, t[5], t[9], t[8]);
    return;
  }
  const float tip = side == 1 ? v.f4 / 2 : v.f4 / 3;
  t[6] = {t[5].x + dw, tip};
  t[7] = {t[6].x, t[5].y};
  Line(kit, out, t[5], t[6]);
  Line(kit, out, t[6], t[7]);
  if (v.darts - 1 == 1) {
    t[9] = {t[8].x, t[7].y + (t[8].y - t[7].y) / 2};
    Curve(kit, out, t[7], t[9], t[8]);
    return;
  }
  t[5] = {t[7].x + (t[8].x - t[7].x) / 2 - dw / 2, t[7].y + (t[8].y - t[7].y) / 4};
  t[9] = {t[5].x, t[7].y};
  Curve(kit, out, t[7], t[9], t[5]);
  t[6] = {t[5].x + dw, tip};
  t[7] = {t[6].x, t[5].y};
  Line(kit, out, t[5], t[6]);
  Line(kit, out, t[6], t[7]);
  t[9] = {t[8].x, t[8].y - (t[8].y - t[7].y) / 4};
  Curve(kit, out, t[7], t[9], t[8]);
}

// Styles 1 and 2: straight or widened hem.
void SkirtSideStraight(BlockKit& kit, const SkirtValues& v, int16_t side, SkirtOutput& out) {
  PointF* t = kit.points;
  const bool widened = v.style == 2;
  const float w = v.h2 - v.h1;
  const float hem = v.f4 - v.f3;
  t[1] = {widened ? -w / 3 : 0, hem};
  t[2] = {0, 0};
  t[3] = {0, v.f4 / 2};
  t[4] = {0, side == 1 ? v.f4 : v.f4 + v.f5 - v.f6};
  t[8] = {v.h0 + v.f8 + v.h7, v.f4 + v.f5};
  t[10] = {v.h1, 0};
  t[11] = {widened ? v.h1 + 2 * w / 3 : v.h2, t[1].y};
  t[9] = Along(t[10], {2 * t[10].x - t[11].x, 2 * t[10].y - t[11].y},
               widened ? t[8].y : 3 * t[8].y / 4);
  Line(kit, out, t[1], t[4]);
  Curve(kit, out, t[10], t[9], t[8]);
  if (widened) {
    t[12] = {t[1].x + 2 * (t[11].x - t[1].x) / 3, t[1].y};
    t[13] = Foot(t[12], t[11], t[10]);
    t[12].x -= 3;
    Line(kit, out, t[1], t[12]);
    t[11].x = t[12].x + 2 * (t[11].x - t[12].x) / 3;
    Curve(kit, out, t[12], t[11], t[13]);
    Line(kit, out, t[10], t[13]);
    Line(kit, out, t[4], {0, t[1].y});
  } else {
    Line(kit, out, t[10], t[11]);
    Line(kit, out, t[1], t[11]);
  }
  Line(kit, out, t[2], t[10]);
  SkirtWaist(kit, v, side, out);
}

// Style 3: a circle segment of f9 degrees about P2.
void SkirtSideCircular(BlockKit& kit, const SkirtValues& v, int16_t side, SkirtOutput& out) {
  PointF* t = kit.points;
  const float r = (v.h0 + v.h7) * 180 / (v.f9 * 3.141592f);
  const float degree = 0.017453289f, down = 4.712389f;
  const float a1 = (v.f9 / 2 + 270) * degree, a2 = (v.f9 + 270) * degree;
  const float drop = side == 1 ? v.f5 : v.f6;
  t[1] = {0, 0};
  t[2] = {0, r + v.f3};
  t[8].y = v.f3 + 10;
  t[9] = {0, v.f3 - v.f4};
  t[5] = PointPolarOffset(t[2], a2, r);
  t[6] = PointPolarOffset(t[2], a1, r + v.f3);
  t[7] = PointPolarOffset(t[2], a2, r + v.f3);
  t[10] = PointPolarOffset(t[2], a1, r + v.f4);
  t[11] = PointPolarOffset(t[2], a2, r + v.f4);
  t[4] = PointPolarOffset(t[2], a1, r + drop);
  t[3] = PointPolarOffset(t[2], down, r + drop);
  Line(kit, out, t[1], t[3]);
  Arc(kit, out, t[3], t[4], t[5], t[2], r + drop);
  Line(kit, out, t[5], t[7]);
  Arc(kit, out, t[7], t[6], t[1], t[2], r + v.f3);
  Arc(kit, out, t[9], t[10], t[11], t[2], r + v.f4);
}

// Both sides, the front's left edge moved by shift; the waistband frame
// after the front.
void SkirtSidesDraft(BlockKit& kit, const SkirtValues& v, float shift, SkirtOutput& out) {
  const bool circular = v.style == 3;
  for (int16_t side = 1; side <= 2; ++side) {
    BlockPointsReset(kit);
    kit.placement = side == 1 ? BlockPlacement{1, shift, 0}
                              : BlockPlacement{-1, shift + (circular ? 200.0f : 100.0f), 0};
    if (circular)
      SkirtSideCircular(kit, v, side, out);
    else
      SkirtSideStraight(kit, v, side, out);
    const float bandY = kit.points[8].y + 30;
    if (!out.measure) {
      BlockSideFinish(kit, "knskrt1", side, 13, shift, bandY, v.h0, v.f10, v.f11);
    } else if (side == 1) {
      kit.placement = {1, shift, bandY};
      Reach(kit, out, {0, 0});
      Reach(kit, out, {2 * v.h0 + v.f11, v.f10});
    }
  }
}

bool BoxesMeet(const float a[4], const float b[4]) {
  return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

}  // namespace

void BlockSideFinish(BlockKit& kit, const char* key, int16_t side, int n, float fx, float fy,
                     float a, float b, float c) {
  BlockAreaRegister(kit, kit.points + 1, n, DraftText(key, side).c_str());
  if (side != 1) return;
  kit.placement = {1, fx, fy};
  BlockFrameStore(kit, a, b, c);
}

int16_t SkirtBlockBuild(BlockKit& kit) {
  const SkirtValues v = SkirtValuesRead(kit.params);
  const bool circular = v.style == 3;
  if (circular && !(v.f9 >= 0.01f)) {
    // The radius is the waist over the angle: no angle, no skirt.
    store::Beep(1);
    platform::ui::MessageBoxShow(0, DraftText("knskrt2", 1).c_str(),
                                 DraftText("knskrt2", 2).c_str(), platform::ui::MB_OK);
    return 1;
  }
  // Measured first: a skirt that would lie over the drawing already there
  // goes beside it, to its right, on the same base line.
  SkirtOutput measured{true};
  SkirtSidesDraft(kit, v, 0, measured);
  float drawn[4];
  const float shift = measured.any && BlockDrawingBox(drawn) && BoxesMeet(drawn, measured.box)
                          ? drawn[2] + kBesideGap - measured.box[0]
                          : 0.0f;
  SkirtOutput stored;
  SkirtSidesDraft(kit, v, shift, stored);
  return 0;
}

}  // namespace drafting

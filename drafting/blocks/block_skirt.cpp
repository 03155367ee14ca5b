// The skirt block; see block_skirt.h.
#include "drafting/blocks/block_skirt.h"

#include <cmath>

#include "drafting/blocks/block_kit.h"
#include "drafting/blocks/block_params.h"
#include "drafting/templates/curve_template_input.h"
#include "platform/ui/dialogs.h"
#include "store/screen_services.h"

namespace drafting {

namespace {

using geometry::PointF;

// The skirt's measurements with the widths halved (the record keeps them
// whole).
struct SkirtValues {
  float h0, h1, h2, h7;  // halves of f0, f1, f2, f7
  float f3, f4, f5, f6, f8, f9, f10, f11;
  int16_t style, darts;
};

SkirtValues SkirtValuesRead() {
  const BlockTemplateParams& p = BlockParams();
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

void Line(PointF a, PointF b) {
  int16_t record = 0;
  BlockLineStore(a, b, record);
}

void Curve(PointF a, PointF towards, PointF b) {
  int16_t record = 0;
  BlockQuadCurveStore(a, towards, b, record);
}

// The waist with its darts, from the centre top P4 to the side top P8.
void SkirtWaist(const SkirtValues& v, int16_t side) {
  PointF* t = BlockPointTable();
  const float dw = v.darts == 1 ? v.f8 : v.f8 / static_cast<float>(v.darts - 1);
  t[5] = {v.h0 / 2, t[4].y};
  Line(t[4], t[5]);
  if (!(dw >= 0.01f)) {
    t[9] = {t[8].x, t[4].y};
    Curve(t[5], t[9], t[8]);
    return;
  }
  const float tip = side == 1 ? v.f4 / 2 : v.f4 / 3;
  t[6] = {t[5].x + dw, tip};
  t[7] = {t[6].x, t[5].y};
  Line(t[5], t[6]);
  Line(t[6], t[7]);
  if (v.darts - 1 == 1) {
    t[9] = {t[8].x, t[7].y + (t[8].y - t[7].y) / 2};
    Curve(t[7], t[9], t[8]);
    return;
  }
  t[5] = {t[7].x + (t[8].x - t[7].x) / 2 - dw / 2, t[7].y + (t[8].y - t[7].y) / 4};
  t[9] = {t[5].x, t[7].y};
  Curve(t[7], t[9], t[5]);
  t[6] = {t[5].x + dw, tip};
  t[7] = {t[6].x, t[5].y};
  Line(t[5], t[6]);
  Line(t[6], t[7]);
  t[9] = {t[8].x, t[8].y - (t[8].y - t[7].y) / 4};
  Curve(t[7], t[9], t[8]);
}

// Styles 1 and 2: straight or widened hem.
void SkirtSideStraight(const SkirtValues& v, int16_t side) {
  PointF* t = BlockPointTable();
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
  Line(t[1], t[4]);
  Curve(t[10], t[9], t[8]);
  if (widened) {
    t[12] = {t[1].x + 2 * (t[11].x - t[1].x) / 3, t[1].y};
    t[13] = Foot(t[12], t[11], t[10]);
    t[12].x -= 3;
    Line(t[1], t[12]);
    t[11].x = t[12].x + 2 * (t[11].x - t[12].x) / 3;
    Curve(t[12], t[11], t[13]);
    Line(t[10], t[13]);
    Line(t[4], {0, t[1].y});
  } else {
    Line(t[10], t[11]);
    Line(t[1], t[11]);
  }
  Line(t[2], t[10]);
  SkirtWaist(v, side);
}

// Style 3: a circle segment of f9 degrees about P2.
void SkirtSideCircular(const SkirtValues& v, int16_t side) {
  PointF* t = BlockPointTable();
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
  int16_t record = 0;
  Line(t[1], t[3]);
  BlockArcStore(t[3], t[4], t[5], record);
  Line(t[5], t[7]);
  BlockArcStore(t[7], t[6], t[1], record);
  BlockArcStore(t[9], t[10], t[11], record);
}

}  // namespace

void BlockSideFinish(const char* key, int16_t side, int n, float fx, float fy, float a, float b,
                     float c) {
  BlockAreaRegister(BlockPointTable() + 1, n, DraftText(key, side).c_str());
  if (side != 1) return;
  BlockPlacementCurrent() = {1, fx, fy};
  BlockFrameStore(a, b, c);
}

int16_t SkirtBlockBuild() {
  const SkirtValues v = SkirtValuesRead();
  const bool circular = v.style == 3;
  if (circular && !(v.f9 >= 0.01f)) {
    // The radius is the waist over the angle: no angle, no skirt.
    store::Beep(1);
    platform::ui::MessageBoxShow(0, DraftText("knskrt2", 1).c_str(),
                                 DraftText("knskrt2", 2).c_str(), platform::ui::MB_OK);
    return 1;
  }
  for (int16_t side = 1; side <= 2; ++side) {
    BlockPointsReset();
    BlockPlacementCurrent() =
        side == 1 ? BlockPlacement{1, 0, 0} : BlockPlacement{-1, circular ? 200.0f : 100.0f, 0};
    if (circular)
      SkirtSideCircular(v, side);
    else
      SkirtSideStraight(v, side);
    BlockSideFinish("knskrt1", side, 13, 0, BlockPointTable()[8].y + 30, v.h0, v.f10, v.f11);
  }
  return 0;
}

}  // namespace drafting

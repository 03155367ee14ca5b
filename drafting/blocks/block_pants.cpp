// The pants block; see block_pants.h.
#include "drafting/blocks/block_pants.h"

#include <cmath>

#include "drafting/blocks/block_kit.h"
#include "drafting/blocks/block_params.h"
#include "drafting/blocks/block_skirt.h"

namespace drafting {

namespace {

using geometry::PointF;

PointF Plus(PointF p, PointF d, float t) { return {p.x + t * d.x, p.y + t * d.y}; }

PointF Unit(PointF from, PointF to) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float d = std::hypot(dx, dy);
  return d < 1e-6f ? PointF{0, 0} : PointF{dx / d, dy / d};
}

void Line(BlockKit& kit, int a, int b) {
  const PointF* t = kit.points;
  int16_t record = 0;
  BlockLineStore(kit, t[a], t[b], record);
}

void Curve(BlockKit& kit, PointF a, PointF towards, PointF b) {
  int16_t record = 0;
  BlockQuadCurveStore(kit, a, towards, b, record);
}

void PantsSide(BlockKit& kit, int16_t side) {
  const BlockTemplateParams& p = kit.params;
  PointF* t = kit.points;
  const bool front = side == 1;
  const float h0 = p.f[0] / 2, h1 = p.f[1] / 2;
  const float f2 = p.f[2], f3 = p.f[3], f4 = p.f[4], f5 = p.f[5], f7 = p.f[7], f8 = p.f[8],
              f9 = p.f[9], f10 = p.f[10];
  const float q = 3 * h1 / 8, q5 = 5 * h1 / 8, c = f5 - f7, k = f8 - f5, a = f4 - (f5 - f9);
  const float waist = h0 + f10;

  // 1. Crotch and centre.
  t[6] = {-q, 0};
  float e = 0;
  if (front) {
    t[4] = {-(h1 / 4 + q), 0};
    t[5] = {t[4].x + (t[6].x - t[4].x) / 3, 0};
    t[10].x = t[6].x + 1;
    t[7] = {-q, 2 * c / 3};
  } else {
    t[4] = {-2 * q, 0};
    t[5] = {t[4].x + (t[6].x - t[4].x) / 2, 0};
    t[10].x = 3 * t[6].x / 4;
    // A top at the base line has no height to share the back's slant over.
    e = std::fabs(f5) > 0.001f ? (q / 4) * c / f5 : 0;
    t[7] = {-(q - e), c};
  }
  t[10].y = f5;

  // 2. Inside leg.
  t[1] = {-f2 / 2, -a};
  t[2] = {-f3 / 2, -k};
  const PointF leg = Unit(t[1], t[2]);
  t[3] = Plus(t[2], leg, k / 3);
  t[22] = Plus(t[2], leg, k);
  Line(kit, 1, 3);
  Curve(kit, t[3], t[22], t[4]);

  // 3. Hip levels.
  t[8] = {-q, c};
  t[9] = {-q, c + f7 / 2};

  // 4. Centre line and top line; the back's top stands square to its
  // centre line, the waist measured across it.
  const PointF centre = Unit(t[6], t[10]);
  PointF across{1, 0};
  if (!front) {
    across = {centre.y, -centre.x};
    if (std::fabs(centre.y) > 1e-6f) {
      const float along = (f5 - t[6].y - waist * across.y) / centre.y;
      t[10] = Plus(t[6], centre, along);
    }
  }
  t[10] = Plus(t[10], centre, -f9);
  t[14] = Plus(t[10], across, waist);

  // 5. Crotch curve and centre seam.
  Line(kit, 4, 5);
  Curve(kit, t[5], {2 * t[6].x - t[5].x, t[6].y + 0.4f}, t[7]);
  Line(kit, 7, 10);

  // 6. Waist with or without its dart.
  if (f10 > 0.001f) {
    const float d[3] = {front ? 8 : waist / 2 - f10 / 2, front ? f10 / 2 + 8 : waist / 2,
                        front ? f10 + 8 : waist / 2 + f10 / 2};
    for (int i = 0; i < 3; ++i) t[11 + i] = Plus(t[10], across, d[i]);
    t[12].y = c + (t[12].y - c) / (front ? 2 : 3);
    Line(kit, 10, 11);
    Line(kit, 11, 12);
    Line(kit, 12, 13);
    Line(kit, 13, 14);
  } else {
    Line(kit, 10, 14);
  }

  // 7. Side seam.
  t[15] = {q5, t[9].y + (t[14].y - t[9].y) / 2};
  t[16] = {q5 + e, c};
  t[17] = {t[16].x, c / 2};
  t[18] = {q5, 0};
  Curve(kit, t[16], t[15], t[14]);
  Line(kit, 16, 17);
  Line(kit, 17, 18);

  // 8. Outside leg, the inside one mirrored about the leg's middle.
  t[19] = {-t[3].x, t[3].y};
  t[20] = {-t[2].x, t[2].y};
  t[21] = {-t[1].x, t[1].y};
  Line(kit, 18, 19);
  Line(kit, 19, 20);
  Line(kit, 20, 21);
  Line(kit, 21, 1);

  // 9. Levels and the crease.
  t[7].y = c;
  Line(kit, 7, 16);
  Line(kit, 5, 18);
  Line(kit, 2, 20);
  t[1].x = 0;
  t[6].x = 0;
  Line(kit, 1, 6);
}

}  // namespace

int16_t PantsBlockBuild(BlockKit& kit) {
  const float h0 = kit.params.f[0] / 2;
  for (int16_t side = 1; side <= 2; ++side) {
    BlockPointsReset(kit);
    kit.placement = side == 1 ? BlockPlacement{1, 0, 0} : BlockPlacement{-1, 100, 0};
    PantsSide(kit, side);
    BlockSideFinish(kit, "knpant1", side, 21, -h0 / 2, kit.points[10].y + 30, h0, kit.params.f[11],
                    kit.params.f[12]);
  }
  return 0;
}

}  // namespace drafting

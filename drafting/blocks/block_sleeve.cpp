// The sleeve block; see block_sleeve.h.
#include "drafting/blocks/block_sleeve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "drafting/blocks/block_kit.h"
#include "drafting/blocks/block_params.h"
#include "drafting/templates/curve_template.h"
#include "drafting/templates/curve_template_choose.h"
#include "drafting/templates/curve_template_input.h"
#include "drafting/templates/curve_template_place.h"
#include "drafting/design_input.h"
#include "files/device_settings.h"
#include "geometry/values/value_access.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "drafting/templates/template_file_modes.h"

namespace drafting {

namespace {

using geometry::PointF;

constexpr int16_t kPairsStyle1[][2] = {{11, 12}, {13, 15}, {17, 18}, {18, 19},
                                       {19, 20}, {21, 21}, {14, 14}, {13, 14}};
constexpr int16_t kPairsStyle2[][2] = {{11, 12}, {18, 19}, {19, 20}, {13, 13},
                                       {21, 21}, {14, 14}, {13, 14}};
constexpr float kCapFitTolerance = 0.05f;

// One cap half as fitted: the template, where it was found, its offset, its
// wanted length and the fitted side point (block coordinates).
struct CapHalf {
  bool open = false;
  std::string name;
  char folder[kTemplateFolderBytes] = {};
  float x = 0;
  float wanted = 0;
  PointF end;
};

PointF World(BlockKit& kit, PointF p) {
  PointF out;
  BlockPointsPlace(kit, 1, &p, &out);
  return out;
}

PointF Block(BlockKit& kit, PointF w) {
  const BlockPlacement& pl = kit.placement;
  return {(w.x - pl.ox) * pl.mirror, w.y - pl.oy};
}

bool TemplateOpen(CurveTemplateFile& open, const CapHalf& half) {
  int16_t count = 0, n = 0;
  PointF head[kTemplatePointsMax + 1];
  return CurveTemplateFileIo(open, kTemplateOpen, half.folder, half.name.c_str(), count, head, n) ==
         0;
}

void TemplateClose(CurveTemplateFile& open) {
  int16_t none = 0;
  PointF head[kTemplatePointsMax + 1];
  CurveTemplateFileIo(open, kTemplateClose, nullptr, nullptr, none, head, none);
}

// The user left the step-by-step choice of the open template's offset for
// another command (a one-curve template asks nothing).
bool StepsLeft(const CurveTemplateFile& open) {
  return open.header.count > 1 && store::Input().EndState() == 3;
}

// The open template fitted from P12 to the wanted length with P13 sliding
// across (mode 2) or up (mode 3); P13 takes the fitted point. A negative
// mode stores the curve (record).
void CapFit(BlockKit& kit, CurveTemplateFile& open, int16_t mode, int16_t capMode,
            const CapHalf& half, float& x, int16_t& record) {
  PointF* t = kit.points;
  const PointF slide = capMode == 2 ? PointF{t[13].x + 1, t[13].y} : PointF{t[13].x, t[13].y + 1};
  PointF out[kTemplatePointsMax + 1];
  int16_t n = 0;
  float length = half.wanted;
  const PointF top = World(kit, t[12]);
  CurveTemplatePlace(open, mode, top, World(kit, t[13]), top, World(kit, slide), x, length, out, n,
                     record);
  if (n < 2) return;
  const PointF fitted = Block(kit, out[n - 1]);
  if (capMode == 2)
    t[13].x = fitted.x;
  else
    t[13].y = fitted.y;
}

// The cap half of a side: 0 done (also when its template cannot be opened),
// 1 abandoned.
int16_t CapHalfDraft(BlockKit& kit, int16_t side, int16_t capMode, const int16_t (*pairs)[2],
                     int count, CapHalf& half) {
  BlockTemplateParams& p = kit.params;
  PointF* t = kit.points;
  half = CapHalf{};
  half.name = BlockTemplateName(p, side + 3);
  TemplateFolderRead(1, half.folder);
  if (p.s[13] == 2) {
    float length = 0;
    int16_t record = 0;
    BlockCurveEdit(kit, 2, side, pairs, count, half.name, 0, 0, length, record);
    if (record == -1) return 1;
    // The curve was kept as a template of that name in the data folder.
    char* slot = p.t + (side + 3) * kBlockNameBytes;
    std::memset(slot, ' ', kBlockNameBytes);
    std::memcpy(slot, half.name.data(), std::min<size_t>(half.name.size(), kBlockNameBytes));
    std::snprintf(half.folder, sizeof half.folder, "%s", files::DataFolder().c_str());
  } else {
    BlockPreviewShow(kit, 2, side, pairs, count, t[12], t[13]);
  }
  CurveTemplateFile open;
  if (half.name.empty() || !TemplateOpen(open, half)) return 0;
  half.open = true;
  int16_t record = 0;
  if (capMode != 2 && capMode != 3) {
    BlockGuideDraw(kit, 3, 12, 13);
    PointF out[kTemplatePointsMax + 1];
    int16_t n = 0;
    float x = 0, length = 0;
    CurveTemplatePlace(open, -2, World(kit, t[12]), World(kit, t[13]), {}, {}, x, length, out, n,
                       record);
    const bool left = record <= 0 && StepsLeft(open);
    if (record > 0) BlockElementList(kit, 1, store::ValueNumberMake(record));
    TemplateClose(open);
    return left ? 1 : 0;
  }
  half.wanted = p.f[23 + side] + p.f[22] / 2;
  half.x = 0;
  CapFit(kit, open, 3, capMode, half, half.x, record);
  BlockGuideDraw(kit, 3, 12, 13);
  PointF out[kTemplatePointsMax + 1];
  int16_t n = 0;
  float length = 0;
  CurveTemplatePlace(open, 2, World(kit, t[12]), World(kit, t[13]), {}, {}, half.x, length, out, n,
                     record);
  if (StepsLeft(open)) {
    TemplateClose(open);
    return 1;
  }
  // Mode 3 stores the halves once both stand at one height.
  CapFit(kit, open, capMode == 2 ? -3 : 3, capMode, half, half.x, record);
  if (record > 0) BlockElementList(kit, 1, store::ValueNumberMake(record));
  if (capMode == 2) p.f[14 + side] = std::fabs(t[13].x - t[12].x);
  half.end = t[13];
  TemplateClose(open);
  return 0;
}

// One half's template placed from the cap top to (its x, h) at its offset:
// mode 1 measures, -1 also stores. Its length.
float CapHalfAt(BlockKit& kit, int16_t mode, int16_t side, const CapHalf& half, float h, float ox,
                float oy) {
  SleeveBlockPointsSet(kit, side, ox, oy);
  CurveTemplateFile open;
  if (!TemplateOpen(open, half)) return 0;
  const PointF* t = kit.points;
  PointF out[kTemplatePointsMax + 1];
  int16_t n = 0, record = 0;
  float x = half.x, length = 0;
  CurveTemplatePlace(open, mode, World(kit, t[12]), World(kit, {half.end.x, h}), {}, {}, x, length,
                     out, n, record);
  if (record > 0) BlockElementList(kit, 1, store::ValueNumberMake(record));
  TemplateClose(open);
  return length;
}

// Cap mode 3: both halves brought to one height h so that together they are
// as long as wanted; at most kCapBalancePasses passes, then the last fit is
// kept and the user told.
void CapBalance(BlockKit& kit, const CapHalf* halves, float ox, float oy) {
  BlockTemplateParams& p = kit.params;
  const float top = p.f[13];
  const float total = halves[1].wanted + halves[2].wanted;
  float h = (halves[1].end.y + halves[2].end.y) / 2;
  if (std::fabs(halves[1].end.y - halves[2].end.y) >= 0.01f) {
    bool fitted = false;
    for (int pass = 0; pass < kCapBalancePasses && !fitted; ++pass) {
      p.f[17] = std::fabs(top - h);
      const float sum =
          CapHalfAt(kit, 1, 1, halves[1], h, ox, oy) + CapHalfAt(kit, 1, 2, halves[2], h, ox, oy);
      if (std::fabs(sum - total) < kCapFitTolerance)
        fitted = true;
      else
        h += (sum - total) / 2;
    }
    if (!fitted) {
      store::Beep(1);
      DesignNotice(DraftText("knsleb1", 0).c_str());
    }
  }
  p.f[17] = std::fabs(top - h);
  CapHalfAt(kit, -1, 1, halves[1], h, ox, oy);
  CapHalfAt(kit, -1, 2, halves[2], h, ox, oy);
}

}  // namespace

void SleeveCapSize(BlockTemplateParams& p) {
  float* f = p.f;
  const float a = (f[24] + f[25]) / 2 - 1;
  if (p.s[3] == 2) {
    const float square = a * a - f[17] * f[17];
    f[15] = square <= 0.01f ? 0.5f : std::sqrt(square);
    f[16] = f[15];
  } else if (p.s[3] == 3) {
    const float square = a * a - f[15] * f[15];
    f[17] = square <= 0 ? 0.5f : std::sqrt(square);
  }
}

void SleeveBlockPointsSet(BlockKit& kit, int16_t side, float ox, float oy) {
  BlockTemplateParams& p = kit.params;
  float* f = p.f;
  PointF* t = kit.points;
  if (f[20] < 0.001f) f[19] = f[18];
  const float capBase = f[13] - f[17];
  t[11] = {0, 0};
  t[12] = {0, f[13]};
  t[13] = {side == 1 ? f[15] : f[16], capBase};
  t[14] = {0, capBase};
  t[18] = {f[18], f[21]};
  t[19] = {f[18], 0};
  t[20] = {0, 0};
  t[21] = {-t[13].x, t[13].y};
  if (p.s[4] != 2) {
    t[15] = {f[19], f[20]};
    t[17] = {f[18], f[21]};
  }
  BlockPlacement& pl = kit.placement;
  pl.mirror = side == 1 ? -1.0f : 1.0f;
  pl.ox = ox;
  pl.oy = oy;
}

int16_t SleeveBlockBuild(BlockKit& kit, store::ValueHandle point) {
  PointF origin;
  if (!geometry::ValuePointGet(point, origin)) return 1;
  BlockTemplateParams& p = kit.params;
  const int16_t capMode = p.s[3];
  const bool style2 = p.s[4] == 2;
  const int16_t(*pairs)[2] = style2 ? kPairsStyle2 : kPairsStyle1;
  const int count = style2 ? 7 : 8;
  BlockPointsReset(kit);
  SleeveCapSize(p);
  CapHalf halves[3];
  for (int16_t side = 1; side <= 2; ++side) {
    SleeveBlockPointsSet(kit, side, origin.x, origin.y);
    if (CapHalfDraft(kit, side, capMode, pairs, count - 1, halves[side]) != 0) return 1;
  }
  if (capMode == 3) {
    if (halves[1].open && halves[2].open) {
      CapBalance(kit, halves, origin.x, origin.y);
    } else {
      // One half alone keeps the height it was fitted to.
      for (int16_t side = 1; side <= 2; ++side) {
        if (!halves[side].open) continue;
        p.f[17] = std::fabs(p.f[13] - halves[side].end.y);
        CapHalfAt(kit, -1, side, halves[side], halves[side].end.y, origin.x, origin.y);
      }
    }
  }
  for (int16_t side = 1; side <= 2; ++side) {
    SleeveBlockPointsSet(kit, side, origin.x, origin.y);
    PointF* t = kit.points;
    int16_t records[15] = {};
    if (style2) {
      BlockPreviewShow(kit, 2, side, pairs, count - 1, t[13], t[18]);
      float length = 0;
      int16_t record = 0;
      const int16_t status =
          BlockTemplateCurvePlace(kit, 1, p.t + 6 * kBlockNameBytes, t[13], t[18], length, record);
      if (record == -1) return 1;
      if (status != 0) continue;
    } else {
      BlockPreviewShow(kit, 2, side, pairs, count - 1, {kUndefined, kUndefined},
                       {kUndefined, kUndefined});
    }
    BlockLinesStore(kit, static_cast<int16_t>(p.s[4] + 3), pairs, count, records);
  }
  return 0;
}

}  // namespace drafting

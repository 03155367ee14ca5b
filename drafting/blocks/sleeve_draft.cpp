// The two-piece sleeve on armholes; see sleeve_draft.h.
#include "drafting/blocks/sleeve_draft.h"

#include <cmath>

#include "display/views/view.h"
#include "drafting/blocks/sleeve_collar_tool.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "store/values/value_lists.h"
#include "store/values/heap_slot_modes.h"

namespace drafting {

namespace {

using geometry::PointF;
using store::ValueHandle;

// Drafts the upper and under sleeve from two armholes and redraws them beside the form until the
// user accepts or cancels. SleeveDraftRun loops over passes: each one builds both pieces with
// SleeveDraftBuild, previews them and asks the form, whose changed numbers feed the next pass.
// SleeveDraftBuild works with the front on the right and mirrors its result back when the picks
// lay the other way. The value heap is saved once before the loop and restored at each pass, so
// the values of one pass do not outlive it.
constexpr int16_t kHeapSlot = 5;

ValueHandle Vertical(float x, float yTop, float yBottom) {
  return ToolLine({x, yTop}, {x, yBottom});
}

// Measures from the element's end nearer the reference; the result stays (0, 0) when no such point
// is found.
PointF PointAlong(ValueHandle element, float distance, PointF reference) {
  PointF p{0, 0};
  ToolPointOf(geometry::ElementPointAlong(element, distance, ToolPointValue(reference)), p);
  return p;
}

// One armhole divided at its crossing with the vertical x = cut: the part
// from the top stays with the upper sleeve, the rest mirrored across
// x = mirror goes to the under sleeve; near the end of the mirrored part
// nearer `far`. Without a crossing the whole armhole stays above.
struct ArmholeParts {
  ValueHandle upper, under;
  PointF cross{0, 0}, near{0, 0};
  bool crossed = false;
};

ArmholeParts ArmholeDivide(ValueHandle arm, PointF top, float cut, float mirror, PointF far,
                           float reach) {
  ArmholeParts parts;
  // Until both parts exist the whole armhole counts as upper and under stays empty, so each early
  // return gives a usable result.
  parts.upper = arm;
  const ValueHandle topValue = ToolPointValue(top);
  const ValueHandle x =
      geometry::ElementIntersection(arm, Vertical(cut, top.y + reach, top.y - reach), topValue);
  if (!ToolPointOf(x, parts.cross)) return parts;
  parts.crossed = true;
  const ValueHandle split = geometry::ValueSplitAt(arm, x, topValue);
  if (store::ValueCount(split) < 2) return parts;
  parts.upper = geometry::ValueResolve(store::ValueListItems(split, 1, 1));
  parts.under = geometry::ValueResolve(store::ValueListItems(split, 2, 2));
  geometry::ValueListMirror(parts.under, Vertical(mirror, top.y + reach, top.y - reach));
  // Read after the mirroring, which changes the part in place. With the top at x 0, far at x 12,
  // mirror 6 and cut 7.5, the mirrored part runs from x 4.5 to x 0, so the end nearer far is the
  // mirrored crossing.
  parts.near = PointAlong(parts.under, 0, far);
  return parts;
}

ValueHandle Seam(ValueHandle chain, int16_t joined) {
  return joined == 1 ? ToolChainCurve(chain, 8) : chain;
}

}  // namespace

int16_t SleeveDraftParamsRead(SleeveDraftParams& p) {
  SleeveDraftParams read;
  const int16_t status = ToolSettingsIo(1, "$$sode2", read.m, kSleeveDraftValues, nullptr, 0);
  p = status == 0 ? read : SleeveDraftParams{};
  return status;
}

int16_t SleeveDraftParamsWrite(const SleeveDraftParams& p) {
  // ToolSettingsIo takes a writable buffer, so the constant settings go through a copy.
  SleeveDraftParams copy = p;
  return ToolSettingsIo(2, "$$sode2", copy.m, kSleeveDraftValues, nullptr, 0);
}

bool SleeveDraftBuild(const SleeveDraftParams& p, ValueHandle front, ValueHandle back,
                      PointF frontPick, PointF backPick, PointF top, int16_t joined,
                      SleevePieces& out) {
  const float* m = p.m;
  ValueHandle fa = geometry::ValueResolve(front), ba = geometry::ValueResolve(back);
  if (store::ValueIsEmpty(fa) || store::ValueIsEmpty(ba)) return false;
  const ValueHandle topValue = ToolPointValue(top);

  // 1-2. Both armholes moved so that the front's end nearer the back pick
  // lies on the top point; picked the other way round, mirrored so that
  // the front lies to the right.
  PointF a0{0, 0};
  if (!ToolPointOf(geometry::ElementPointAlong(fa, 0, ToolPointValue(backPick)), a0)) return false;
  // Taken from the picks before anything moves, and used again at the end to turn the finished
  // pieces back.
  const bool flip = frontPick.x < backPick.x;
  const ValueHandle a0Value = ToolPointValue(a0);
  // Both armholes make the same step from a0 to the top, which keeps their position to each other.
  geometry::ValueListMoveRotate(2, fa, a0Value, 0.0f, topValue);
  geometry::ValueListMoveRotate(2, ba, a0Value, 0.0f, topValue);
  // With the top at y 100 and the default settings the hem lies at 100 - 56 = 44 and the elbow at
  // 44 + 23.5 = 67.5.
  const float yH = top.y - m[0], yE = yH + m[1];
  const float reach = std::fabs(m[0]) + 1000;
  const ValueHandle centre = Vertical(top.x, top.y + reach, top.y - reach);
  if (flip) {
    geometry::ValueListMirror(fa, centre);
    geometry::ValueListMirror(ba, centre);
  }

  // 3. Far ends and the division lines.
  const PointF ef = PointAlong(fa, geometry::ValueLength(fa), top);
  const PointF eb = PointAlong(ba, geometry::ValueLength(ba), top);
  const float cx = (top.x + ef.x) / 2, dx = (top.x + eb.x) / 2;

  // 4-5. Front and back divisions.
  const PointF k1{cx + m[3], ef.y}, k2{cx - m[3], ef.y};
  const ArmholeParts fp = ArmholeDivide(fa, top, k1.x, cx, ef, reach);
  const PointF j1{dx + m[4], eb.y}, j2{dx - m[4], eb.y};
  // The back lies left of the top, so its cut is at j2 and its mirrored crossing lands above j1,
  // the reverse of the front.
  const ArmholeParts bp = ArmholeDivide(ba, top, j2.x, dx, eb, reach);

  // 6. Cuff: I square to E-I at the cuff width from H.
  const PointF h{cx + m[5], yH}, e{dx, eb.y};
  const float d = std::hypot(e.x - h.x, e.y - h.y);
  // By Pythagoras the crossing of the two circles sees E-H under a right angle while d is at least
  // m[2]: d 5 and a cuff of 3 give r = 4. The far reference point below picks the lower crossing.
  const float r = std::sqrt(std::fabs(d * d - m[2] * m[2]));
  PointF i{0, 0};
  const bool cuff = ToolCirclesCross(e, r, h, m[2], {0, -9999}, i);

  // 7. Front seam at the elbow.
  const PointF q0{cx - m[6], yE}, q1{q0.x + m[3], yE}, q2{q0.x - m[3], yE};
  // The strip from w to h moves from the under to the upper sleeve, mirrored across h-q0. A cuff
  // width of 13 with m[3] 1.5 gives an upper cuff of 1.5 + 13 = 14.5 and an under cuff of 11.5,
  // together 26.
  const PointF w = ToolAlong(h, i, m[3]);
  const PointF wm = ToolMirror(w, h, q0);

  // 8. Back seam at the elbow: on the line I-E at the elbow level.
  PointF z{e.x, yE};
  // A level line I-E has no single crossing with the elbow level, so z then keeps the x of e.
  if (std::fabs(e.y - i.y) > 1e-6f) z.x = i.x + (yE - i.y) * (e.x - i.x) / (e.y - i.y);
  const PointF z0{z.x - m[7], yE}, z1{z0.x - m[8], yE}, z2{z0.x + m[8], yE};
  const PointF n = ToolAlong(i, z0, m[9]);

  // 9. Seam groups; a crossing not found leaves its lines out.
  const ValueHandle none = store::ValueEmpty();
  const auto line = [](bool ok, PointF a, PointF b) { return ok ? ToolLine(a, b) : ValueHandle{}; };
  // i stays (0, 0) when the circles do not meet, so each line that ends at i, n, w or wm has to
  // test cuff first.
  const ValueHandle iN = line(cuff, n, i);
  const ValueHandle frontUpper = Seam(
      ToolList({line(fp.crossed, fp.cross, k1), ToolLine(k1, q1), line(cuff, q1, wm)}), joined);
  // near is filled only when the split gave an under part, so that is tested here and not crossed.
  // The lines are listed end to end from armhole to cuff, as Seam may join them into one curve.
  const ValueHandle frontUnder = Seam(ToolList({line(!store::ValueIsEmpty(fp.under), fp.near, k2),
                                                ToolLine(k2, q2), line(cuff, q2, w)}),
                                      joined);
  const ValueHandle upperCuff = Seam(ToolList({line(cuff, wm, h), line(cuff, h, i)}), joined);
  const ValueHandle backUpper = Seam(
      ToolList({line(bp.crossed, bp.cross, j2), ToolLine(j2, z1), line(cuff, z1, n), iN}), joined);
  const ValueHandle backUnder =
      Seam(ToolList({line(!store::ValueIsEmpty(bp.under), bp.near, j1), ToolLine(j1, z2),
                     line(cuff, z2, n), cuff ? ToolLine(n, i) : none}),
           joined);

  // 10. Guides, in both pieces.
  const auto guides = [&] {
    return ToolList({ToolLine(top, {top.x, yH}), ToolLine(ef, eb), ToolLine({ef.x, yE}, {eb.x, yE}),
                     ToolLine({ef.x, yH}, {eb.x, yH})});
  };

  // 11. The pieces; the cuff part W-I belongs to the under sleeve once.
  out.upper = ToolList({fp.upper, frontUpper, upperCuff, backUpper, bp.upper, guides()});
  out.under = ToolList({fp.under, frontUnder, line(cuff, w, i), backUnder, bp.under, guides()});
  if (flip) {
    geometry::ValueListMirror(out.upper, centre);
    geometry::ValueListMirror(out.under, centre);
  }
  return true;
}

int16_t SleeveDraftRun(const ValueHandle* values) {
  SleeveDraftParams p;
  SleeveDraftParamsRead(p);
  const ValueHandle front = store::ValueListItems(values[0], 1, 1);
  const ValueHandle back = store::ValueListItems(values[1], 1, 1);
  PointF top{0, 0}, frontPick{0, 0}, backPick{0, 0};
  // Tested before the session exists, so a missing value ends the tool without touching the views.
  if (store::ValueIsEmpty(front) || store::ValueIsEmpty(back) ||
      !ToolPointOf(store::ValueListItems(values[2], 1, 1), top) ||
      !ToolPointOf(geometry::ValuePickPoint(front), frontPick) ||
      !ToolPointOf(geometry::ValuePickPoint(back), backPick)) {
    SleeveDraftParamsWrite(p);
    return 1;
  }
  int16_t result = 1;
  {
    // The inner block ends the session, and so gives the views back, before the settings are
    // written.
    DraftToolSession session;
    if (!session.FormOpen("sys$sode")) {
      SleeveDraftParamsWrite(p);
      return -3;
    }
    // Saved after the armhole handles were made, so they survive the restore at each pass.
    store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlot);
    int16_t shorts[2] = {0, 2};
    bool zoom = true, done = false;
    while (!done) {
      store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
      session.ViewBeside();
      // The view is fitted on the first pass and after a restart; other passes just redraw, as
      // ViewZoom does by itself.
      if (zoom)
        session.ViewZoom(top.x - 30, top.y - p.m[0] - 10, top.x + 30, top.y + 10);
      else
        display::ViewRedraw(1, 0, nullptr, 0.0f);
      zoom = false;
      SleevePieces pieces;
      SleeveDraftBuild(p, front, back, frontPick, backPick, top, shorts[1], pieces);
      const auto show = [&] {
        ToolPreviewDraw(pieces.upper, 5);
        ToolPreviewDraw(pieces.under, 5);
      };
      show();
      for (;;) {
        const int16_t answer =
            session.FormAsk("sys$sode ", p.m, kSleeveDraftValues, shorts, 2, show, zoom);
        if (answer == kToolCommandDone) break;
        // No button, button 3 or an answer below 1 leaves done false, so the outer loop builds
        // again from the changed numbers.
        if (shorts[0] == 0 || shorts[0] == 3 || answer < 1) break;
        // Other answers that get this far end the tool with result still 1, and nothing is stored.
        if (answer == 1) {
          ToolPieceStore(pieces.upper, session.Colour());
          ToolPieceStore(pieces.under, session.Colour());
          result = 0;
        }
        done = true;
        break;
      }
    }
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
  }
  SleeveDraftParamsWrite(p);
  return result;
}

}  // namespace drafting

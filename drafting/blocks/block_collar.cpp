// The collar block; see block_collar.h.
#include "drafting/blocks/block_collar.h"

#include <cmath>

#include "drafting/blocks/block_kit.h"
#include "drafting/blocks/block_params.h"
#include "drafting/templates/curve_template_input.h"
#include "drafting/design_input.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "geometry/values/value_queries.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace drafting {

namespace {

using geometry::PointF;
using store::ValueHandle;

// Builds a collar from a neckline value as three groups of lines and curves, then stores six
// placed copies of them. CollarGroupsBuild does the geometry where the neckline lies and stores
// nothing; a2 is the corner common to the groups. CollarBlockBuild then moves the groups in place
// from stop to stop and stores a copy at each, so each move starts from where the last one left
// the group and their order matters.
ValueHandle Pt(PointF p) { return geometry::PointValueMake(p.x, p.y); }

// A line between the points; none when they coincide.
ValueHandle Line(PointF a, PointF b) {
  if (std::hypot(b.x - a.x, b.y - a.y) < 0.001f) return store::ValueEmpty();
  return geometry::LineValueFromCoords(a.x, a.y, b.x, b.y);
}

// Moves the group from a to b (in place), first mirrored across the
// vertical through the mirror point when one is given.
void GroupMove(ValueHandle group, PointF a, PointF b, const ValueHandle* mirror = nullptr) {
  // The mirror line has to pass through a: then a keeps its place under the mirroring and is still
  // the right point to move from.
  if (mirror) geometry::ValueListMirror(group, *mirror);
  geometry::ValueListMoveRotate(0, group, Pt(a), 0, Pt(b));
}

// The group's items stored as elements, each listed with the block.
void GroupStore(BlockKit& kit, ValueHandle group) {
  if (store::ValueCount(group) == 0) return;
  const ValueHandle made = store::Input().ElementsStore(group);
  // Listing each stored element with the kit lets mode 3 of BlockElementList delete the whole
  // block later.
  for (ValueHandle ref : store::ValueListHandles(made)) BlockElementList(kit, 2, ref);
}

// A copy of the group for storing, so that its later moves leave the stored
// elements alone.
ValueHandle Copy(ValueHandle group) {
  ValueHandle out = store::ValueListCombine(store::ValueEmpty());
  for (ValueHandle item : store::ValueListHandles(group))
    out = store::ValueListAppend(out, geometry::ValueResolve(item));
  return out;
}

}  // namespace

int16_t CollarGroupsBuild(const BlockTemplateParams& p, ValueHandle neckline, CollarGroups& out) {
  const float* f = p.f;
  const ValueHandle n = geometry::ValueResolve(store::ValueListItems(neckline, 1, 1));
  if (store::ValueIsEmpty(n)) return 1;
  PointF s, e;
  // A point far below the drawing makes the lower end of the neckline the start, whichever way the
  // curve was drawn.
  if (!geometry::ValuePointGet(geometry::ElementPointAlong(n, 0, Pt({0, -99999})), s)) return 1;
  if (!geometry::ValuePointGet(geometry::ElementPointAlong(n, f[5], Pt(s)), e)) return 1;
  // A neckline end straight above or below its start gives the collar no
  // side to grow towards.
  if (std::fabs(e.x - s.x) < 0.001f) return 2;
  const float d = e.x > s.x ? 1.0f : -1.0f;
  // c stands on the vertical through s so that the line from e to c rises at 45 degrees: with s =
  // (0, 0) and e = (6, 4) it is (0, 10), 6 across and 6 up from e.
  const PointF c{s.x, e.y + std::fabs(e.x - s.x)};
  const ValueHandle l1 = Line(s, c), l2 = Line(e, c);
  const float distances[2] = {f[6], f[6]};
  const ValueHandle o = std::fabs(f[6]) < 1e-6f ? geometry::ValueResolve(n)
                                                : geometry::ValueOffset(0, n, distances, Pt(c));
  const float xH = s.x - d * f[0], xB = s.x + d * f[1], xG = s.x + d * f[2];
  const float y1 = s.y - f[3], y2 = s.y - f[3] - f[4], ym = (s.y + y2) / 2;
  const PointF a1{s.x, y1}, a2{s.x, y2};
  const ValueHandle op = geometry::ValuePartBetween(o, l1, Pt(s), l2, Pt(e));
  PointF fp;
  const bool hasF = geometry::ValuePointGet(geometry::ElementPointAlong(op, 0, Pt({0, -9999})), fp);
  const ValueHandle x = geometry::ElementIntersection(l2, op, Pt(e));
  PointF xp;
  const bool hasX = geometry::ValuePointGet(x, xp);
  const ValueHandle none = store::ValueEmpty();

  const PointF b1{xB, e.y}, b2{xB, ym}, b3{xB, y1}, b4{xB, y2};
  // Group 1 alone carries the vertical at the neckline start. Groups 2 and 3 leave that side open,
  // because CollarBlockBuild sets them against a line that a neighbouring group has already drawn.
  out.g1 = store::ValueListCombine(
      op, hasX ? Line(xp, e) : none, geometry::QuadCurveValueMake(7, Pt(b2), Pt(b1), Pt(e)),
      geometry::ValuePartBetween(n, l1, Pt(s), l2, Pt(e)), Line(b2, b3), Line(b3, b4), Line(b4, a2),
      Line(b3, a1), hasF ? Line(a2, {s.x, fp.y}) : none);

  const PointF g1{xG, e.y}, g2{xG, y1}, g3{xG, y2};
  const ValueHandle lg = Line(g1, g3);
  const ValueHandle op2 =
      hasF ? geometry::ValuePartBetween(o, lg, Pt(g1), Pt(fp), Pt(fp)) : store::ValueEmpty();
  const ValueHandle lg2 = store::ValueIsEmpty(op2)
                              ? store::ValueEmpty()
                              : geometry::ValuePartBetween(lg, op2, Pt(g1), Pt(g3), Pt(g3));
  out.g2 = store::ValueListCombine(op2, lg2, Line(g2, g3), Line(g3, a2), Line(g2, a1));

  const PointF h2{xH, y1}, h3{xH, y2};
  out.g3 = store::ValueListCombine(hasF ? Line(fp, {xH, fp.y}) : none,
                                   hasF ? Line({xH, fp.y}, h2) : none, Line(h2, h3), Line(h3, a2),
                                   Line(h2, a1));
  out.d = d;
  out.a2x = a2.x;
  out.a2y = a2.y;
  return 0;
}

int16_t CollarBlockBuild(BlockKit& kit, ValueHandle point, ValueHandle neckline) {
  PointF p;
  if (!geometry::ValuePointGet(point, p) || store::ValueIsEmpty(neckline)) return 1;
  CollarGroups g;
  const int16_t built = CollarGroupsBuild(kit.params, neckline, g);
  // Only the neckline without a direction gets a message; both failures reach the caller as 1,
  // before anything is stored.
  if (built == 2) {
    store::Beep(1);
    platform::ui::MessageBoxShow(platform::ui::ActiveWindowGet(), DraftText("kncoll1", 1).c_str(),
                                 DraftText("kncoll1", 2).c_str(), platform::ui::MB_OK);
  }
  if (built != 0) return 1;
  const float f0 = kit.params.f[0];
  const PointF a2{g.a2x, g.a2y};
  // Group 3 is f0 wide, so its two copies fill the space from p to far. With d = 1, f0 = 10 and
  // p.x = 100 they cover 90 to 100 and 80 to 90, and group 2 starts at 80.
  const PointF shifted{p.x - g.d * f0, p.y}, far{p.x - 2 * g.d * f0, p.y}, beside{p.x + 30, p.y};
  GroupMove(g.g1, a2, p);
  GroupStore(kit, Copy(g.g1));
  GroupMove(g.g3, a2, p);
  GroupStore(kit, Copy(g.g3));
  GroupMove(g.g3, p, shifted);
  GroupStore(kit, Copy(g.g3));
  // Group 2 turned over the collar's centre line L1 (the vertical through
  // the neckline start, on which A2 lies).
  const ValueHandle centre = Line(a2, {a2.x, a2.y + 1});
  GroupMove(g.g2, a2, far, &centre);
  GroupStore(kit, Copy(g.g2));
  // Group 1 is mirrored once, while group 2 is mirrored for the second time and so gets its first
  // direction back; the two then meet back to back at beside.
  const ValueHandle throughP = Line(p, {p.x, p.y + 1});
  GroupMove(g.g1, p, beside, &throughP);
  GroupStore(kit, Copy(g.g1));
  const ValueHandle throughFar = Line(far, {far.x, far.y + 1});
  GroupMove(g.g2, far, beside, &throughFar);
  GroupStore(kit, Copy(g.g2));
  return 0;
}

}  // namespace drafting

// Corner shaping.
#include "drafting/corner_shape.h"

#include "display/draw_attrs.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "drafting/curve_fit.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "store/operation_input.h"
#include "store/elements/result_stage.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"

namespace drafting {

using store::ValueHandle;

namespace {

// Lays a free copy of the first corner onto the second, has a curve fitted across both outer edges
// and cuts each corner's share from it with CornerShare. The elements are replaced only after all
// four parts exist, so each earlier exit leaves their geometry as it was. Once the preview is
// drawn, the exits go through finish, which clears it and gives the colour back.
bool Empty(ValueHandle v) { return store::ValueIsEmpty(v); }
ValueHandle First(ValueHandle v) { return store::ValueListItems(v, 1, 1); }

// The end of the element away from the point.
ValueHandle FarEnd(ValueHandle element, ValueHandle from) {
  return geometry::ElementPointAlong(element, geometry::ValueLength(element), from);
}

// The part of the seam edge from the crossing y to its far end, and the
// part of the curve from y to the far end of the other edge.
bool CornerShare(ValueHandle curve, ValueHandle seam, ValueHandle other, ValueHandle corner,
                 ValueHandle& seamPart, ValueHandle& otherPart) {
  const ValueHandle y = geometry::ElementIntersection(curve, seam, corner);
  if (Empty(y)) return false;
  const ValueHandle seamEnd = FarEnd(seam, corner), otherEnd = FarEnd(other, corner);
  // Both parts start at y, so the shortened seam edge and the new second edge still meet in one
  // point.
  seamPart = geometry::ValuePartBetween(seam, y, y, seamEnd, seamEnd);
  otherPart = geometry::ValuePartBetween(curve, y, y, otherEnd, otherEnd);
  return !Empty(seamPart) && !Empty(otherPart);
}

}  // namespace

int16_t CornerShapeRun(int16_t flag, ValueHandle a, ValueHandle d, ValueHandle e, ValueHandle h,
                       int16_t* count) {
  int16_t unused = 0;
  // Without a count from the caller n refers to a local 0, and the code below needs no null test.
  int16_t& n = count != nullptr ? *count : unused;
  a = First(a), d = First(d), e = First(e), h = First(h);
  if (Empty(a) || Empty(d) || Empty(e) || Empty(h)) return 0;
  store::HighlightModeSet(store::kHighlightDraw);
  const ValueHandle x1 = geometry::ElementIntersection(a, d, geometry::ValuePickPoint(a));
  const ValueHandle x2 = geometry::ElementIntersection(e, h, geometry::ValuePickPoint(e));
  if (Empty(x1) || Empty(x2)) return 0;
  // The turn that lays the first seam edge along the second.
  const float turn =
      geometry::ValueAngleMeasure(3, x2, geometry::ElementPointAlong(e, 0.2f, x2), {}, 0.0f) -
      geometry::ValueAngleMeasure(3, x1, geometry::ElementPointAlong(a, 0.2f, x1), {}, 0.0f);
  const ValueHandle a1 = geometry::ValueResolve(a), d1 = geometry::ValueResolve(d);
  const ValueHandle e0 = geometry::ValueResolve(e), h0 = geometry::ValueResolve(h);
  if (Empty(a1) || Empty(d1) || Empty(e0) || Empty(h0)) return 0;
  // The order matters: item 1 is read back below as the seam edge and item 2 as the second edge.
  const ValueHandle moved = store::ValueListCombine(a1, d1);
  geometry::ValueListMoveRotate(0, moved, x1, turn, x2);

  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const int16_t colour = attrs.colour;
  display::ValuePreviewSet(moved, 4);
  store::Input().HighlightDraw(moved, 4);
  int16_t result = 0;
  // result is captured by reference, so a value set later is the one returned.
  auto finish = [&] {
    store::Input().HighlightDraw(moved, 0);
    display::ValuePreviewSet(store::ValueEmpty(), 0);
    attrs.colour = colour;
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
    return result;
  };

  const int16_t points = FitPointCount(n, "bucner1");
  if (points == 0) return finish();
  // Written only after a count was chosen, which keeps the caller's number on a refusal.
  n = points;
  ValueHandle curve;
  const ValueHandle a1m = store::ValueListItems(moved, 1, 1),
                    d1m = store::ValueListItems(moved, 2, 2);
  const int16_t answer = CurveFitAsk(store::ValueListCombine(d1m, h0), points,
                                     flag == 1 ? "yesnoend" : "yesno", &curve);
  if (answer == kFitAnswerEnd) result = 2;
  if (answer != 1) return finish();

  ValueHandle aPart, dPart, ePart, hPart;
  // The moved first corner lies at x2 as well, so x2 is the corner point for both calls.
  if (!CornerShare(curve, a1m, d1m, x2, aPart, dPart) ||
      !CornerShare(curve, e0, h0, x2, ePart, hPart))
    return finish();
  // Corner 1's share goes back to where the corner lies.
  geometry::ValueListMoveRotate(0, store::ValueListCombine(aPart, dPart), x2, -turn, x1);
  geometry::ElementGeometryReplace(0, a, aPart);
  geometry::ElementGeometryReplace(0, d, dPart);
  FitChangesRecord(store::ValueListCombine(a, d));
  geometry::ElementGeometryReplace(0, e, ePart);
  geometry::ElementGeometryReplace(0, h, hPart);
  FitChangesRecord(store::ValueListCombine(e, h));
  return finish();
}

}  // namespace drafting

// The fitted curve that dart folding and corner shaping share.
#include "drafting/curve_fit.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "display/draw_attrs.h"
#include "display/input/points_drag.h"
#include "drafting/design_input.h"
#include "drafting/point_list_edit.h"
#include "geometry/outlines/chain.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "macros/record/macro_record.h"
#include "store/environment/environment_records.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace drafting {

using store::ValueHandle;

namespace {

// Settles how many points a fitted curve gets, turns a chain into that many draggable points and
// keeps the resulting curve only on a yes. CurveFitAsk does not test n itself, so the 0 that
// FitPointCount gives for an unusable count has to be caught between the two calls.
constexpr int16_t kAskAgain = 99;
constexpr int16_t kCurveColour = 6;

}  // namespace

int16_t FitPointCount(int16_t given, const char* key) {
  float count = given;
  if (given == 0) {
    for (;;) {
      const ValueHandle v =
          store::ValueListItems(store::Input().Number(DesignPrompt(key), 1), 1, 1);
      // A wheel or menu code instead of a number only asks again.
      if (v.kind == store::kValueCommandCode) continue;
      if (v.kind != store::kValueNumber) return 0;
      count = store::ValueNumberGet(v);
      break;
    }
  }
  // Written as a negated less-than so that NaN fails too, and so the cast below stays in the range
  // of int16_t. 15.9 is cut to 15 and accepted, 2.9 becomes 2 and gives 0.
  if (!(std::fabs(count) < 1000.0f)) return 0;
  const int16_t n = static_cast<int16_t>(std::trunc(count));
  return n >= kFitPointsMin && n <= kFitPointsMax ? n : 0;
}

int16_t CurveFitAsk(ValueHandle chain, int16_t n, const char* question, ValueHandle* curve) {
  ValueHandle divided;
  if (geometry::ChainEqualDivide(chain, n, divided) != 0 || store::ValueIsEmpty(divided)) return 0;
  const geometry::ValueGeom g = geometry::ValueGeomGet(divided);
  int16_t count = static_cast<int16_t>(g.count());
  // The trim pair sits at index count, one past the last point, so the buffer has to be longer
  // than the points alone.
  std::vector<geometry::PointF> points(kDragPointsMax + 2);
  std::memcpy(points.data(), g.points(), sizeof(geometry::PointF) * static_cast<size_t>(count));
  points[static_cast<size_t>(count)] = geometry::PointF{0.0f, 0.0f};  // the trim pair
  display::PointsDragEdit(1, points.data(), count);
  const ValueHandle fitted = geometry::ValueFromArrays(store::kValueCurve, count, points.data());
  if (store::ValueIsEmpty(fitted)) return 0;
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const int16_t colour = attrs.colour;
  int16_t answer = 0;
  do {
    attrs.colour = kCurveColour;
    store::Input().HighlightDraw(fitted, kCurveColour);
    answer = store::Input().YesNo(question);
  } while (answer == kAskAgain);
  // attrs refers to the current attributes, which outlive this call, so the colour is put back
  // whatever the answer was.
  store::Input().HighlightDraw(fitted, 0);
  attrs.colour = colour;
  if (answer == 1) *curve = fitted;
  return answer;
}

void FitChangesRecord(ValueHandle list) {
  const store::MacroStateRecord& m = store::MacroState();
  if (m.mode == 1 && m.runState != -1) macros::MacroRecordPick(&list, -2);
}

}  // namespace drafting

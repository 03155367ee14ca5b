// The corner cut of the tools page.
#include "notches/followups/corner_cut.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "display/draw_attrs.h"
#include "display/input/points_drag.h"
#include "display/views/view.h"
#include "geometry/outlines/chain.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "macros/record/macro_record.h"
#include "messages/message_text.h"
#include "notches/followups/edit_followup.h"
#include "notches/followups/follow_common.h"
#include "notch_records/ref_index.h"
#include "platform/ui/dialogs.h"
#include "seams/records/seam_refs.h"
#include "store/environment/environment_records.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"
#include "display/draw/redraw_modes.h"
#include "notches/followup_modes.h"
#include "notches/snapshot_modes.h"

namespace notches {

namespace {

using geometry::PointF;
using store::ValueHandle;

constexpr int16_t kCurveColour = 6;
constexpr int16_t kPointsMin = 3;
constexpr int16_t kPointsMax = 15;
constexpr int16_t kAskAgain = 99;
constexpr float kOnCurve = 0.05f;
// The point list the drag editor may work on: its 500 points and a curve's
// trim pair.
constexpr size_t kEditRoom = 502;

// The refusal box of a key (category 14: first line as text, line
// `titleLine` as caption, warning icon, OK).
void Warning(const char* key, int titleLine) {
  char lines[3][40] = {};
  messages::MessageLinesGet(messages::kCategoryExchange, key, lines, 40);
  const std::string text(lines[0], strnlen(lines[0], 40));
  const std::string title(lines[titleLine], strnlen(lines[titleLine], 40));
  store::Input().MessageBoxShow(text.c_str(), title.c_str(),
                                platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
}

void Show(ValueHandle v, int16_t colour) { store::Input().HighlightDraw(v, colour); }

// The list's items in reverse order.
ValueHandle Reversed(ValueHandle list) {
  ValueHandle out = store::ValueEmpty();
  for (int i = store::ValueCount(list); i >= 1; --i)
    out = store::ValueListAppend(out, store::ValueListItems(list, i, i));
  return out;
}

float Apart(ValueHandle a, ValueHandle b) { return FollowDistance(FollowMid(a), FollowMid(b)); }

// The curve cut into one piece per chain element: piece j ends at the
// crossing with crossing element j nearest chain element j. Empty when a
// crossing element misses the curve or a cut gives no two parts.
std::vector<ValueHandle> CurvePieces(ValueHandle curve, ValueHandle chain, ValueHandle crossings) {
  const int b = store::ValueCount(chain), k = store::ValueCount(crossings);
  std::vector<ValueHandle> pieces;
  ValueHandle rest = curve;
  for (int j = 1; j <= k; ++j) {
    const ValueHandle element = store::ValueListItems(chain, j, j);
    // The middle of the chain element stands for where it was picked: it
    // lies on the element whatever the pick.
    const ValueHandle near = geometry::ElementMidPoint(element);
    const ValueHandle at =
        geometry::ElementIntersection(rest, store::ValueListItems(crossings, j, j), near);
    PointF p;
    // A crossing off the curve would leave a piece empty.
    if (!geometry::ValuePointGet(at, p) || !FollowPointOn(rest, p, kOnCurve)) return {};
    const ValueHandle parts = geometry::ValueSplitAt(rest, at, near);
    if (parts.kind != store::kValueList || store::ValueCount(parts) < 2) return {};
    pieces.push_back(store::ValueListItems(parts, 1, 1));
    rest = store::ValueListItems(parts, 2, 2);
  }
  pieces.push_back(rest);
  if (static_cast<int>(pieces.size()) != b) return {};
  return pieces;
}

}  // namespace

int16_t CornerCutRun(const ValueHandle* values) {
  const ValueHandle chain = values[0];
  ValueHandle crossings = values[1];
  const int b = store::ValueCount(chain);
  const int k = store::ValueCount(crossings);
  if (b <= 1) {
    Warning("anrccut1", 1);
    return 1;
  }
  const ValueHandle number = store::ValueListItems(values[2], 1, 1);
  if (number.kind != store::kValueNumber) return 1;
  const float count = store::ValueNumberGet(number);
  if (!(std::fabs(count) < 100.0f)) return 1;
  const int16_t m = static_cast<int16_t>(std::trunc(count));
  if (m < kPointsMin || m > kPointsMax) return 1;
  if (b != k + 1) {
    Warning("anrccut2", 2);
    return 1;
  }
  const ValueHandle firstChain = store::ValueListItems(chain, 1, 1);
  if (k > 1 && Apart(store::ValueListItems(crossings, k, k), firstChain) <
                   Apart(store::ValueListItems(crossings, 1, 1), firstChain))
    crossings = Reversed(crossings);

  RefIndexRebuild();
  EditSnapshot snapshot;
  EditSnapshotTake(snapshot, kSnapshotList, 0, chain);

  ValueHandle divided;
  if (geometry::ChainEqualDivide(chain, m, divided) != 0 || store::ValueIsEmpty(divided)) return 1;
  geometry::ValueGeom g = geometry::ValueGeomGet(divided);
  int16_t n = static_cast<int16_t>(g.count());
  std::vector<PointF> points(kEditRoom);
  std::memcpy(points.data(), g.points(), sizeof(PointF) * static_cast<size_t>(n));
  points[static_cast<size_t>(n)] = PointF{0.0f, 0.0f};  // the trim pair
  display::PointsDragEdit(3, points.data(), n);

  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const int16_t colour = attrs.colour;
  ValueHandle curve = geometry::ValueFromArrays(store::kValueCurve, n, points.data());
  int16_t answer = 0;
  do {
    attrs.colour = kCurveColour;
    Show(curve, kCurveColour);
    answer = store::Input().YesNo("yesno");
  } while (answer == kAskAgain);
  Show(curve, 0);
  if (answer != 1) {
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
    attrs.colour = colour;
    return 0;
  }
  curve = geometry::ValueFromArrays(store::kValueCurve, n, points.data());
  const std::vector<ValueHandle> pieces = CurvePieces(curve, chain, crossings);
  if (pieces.empty()) {
    // A crossing element the curve does not cross: nothing is changed.
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
    attrs.colour = colour;
    return 1;
  }
  ValueHandle result = store::ValueEmpty();
  for (int i = 1; i <= b; ++i) {
    const ValueHandle element = store::ValueListItems(chain, i, i);
    geometry::ElementGeometryReplace(0, element, pieces[static_cast<size_t>(i - 1)]);
    result = store::ValueListAppend(result, seams::SeamRef(FollowItem(chain, i)));
  }
  if (store::MacroState().mode == 1 && store::MacroState().runState == 0)
    macros::MacroRecordPick(&result, -2);
  EditFollowUpRun(snapshot, kFollowUpRerun, store::ValueEmpty());
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
  attrs.colour = colour;
  return 0;
}

}  // namespace notches

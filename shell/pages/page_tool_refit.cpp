// Menu page 8, the two tools the page does itself: ladder lines between two
// elements (group 2 item 12) and the re-fit of a chain of elements as one
// curve through evenly spaced points (items 20 and 21).
#include <cmath>
#include <cstring>
#include <vector>

#include "display/draw/element_draw.h"
#include "drafting/point_list_edit.h"
#include "editing/graded/graded_checks.h"
#include "editing/reshape/reshape_length.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "geometry/outlines/chain.h"
#include "geometry/values/value_queries.h"
#include "grading/run/graded_points.h"
#include "macros/record/macro_record.h"
#include "macros/variables/pattern_variables.h"
#include "notches/followups/edit_followup.h"
#include "shell/highlight.h"
#include "shell/pages/page_edit_internal.h"
#include "shell/pages/page_tool_internal.h"
#include "shell/input/prompt_line.h"
#include "shell/input/standard_prompts.h"
#include "store/elements/element_records.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_store_modes.h"
#include "notches/followup_modes.h"
#include "notches/snapshot_modes.h"

namespace shell::page_tool {

using page_edit::ElementOf;
using page_edit::Item;
using store::ValueHandle;

namespace {

bool Empty(ValueHandle v) { return store::ValueIsEmpty(v); }
int16_t Count(ValueHandle v) { return store::ValueCount(v); }

// Cuts the element to the part from its picked end to `length` along it;
// the start point into *start. false when no part results.
bool CutToLength(ValueHandle e, float length, ValueHandle* start) {
  const ValueHandle pick = geometry::ValuePickPoint(e);
  *start = geometry::ElementPointAlong(e, 0.0f, pick);
  const ValueHandle end = geometry::ElementPointAlong(e, length, pick);
  if (Empty(*start) || Empty(end)) return false;
  const ValueHandle free = geometry::ValueResolve(e);
  const ValueHandle part = geometry::ValuePartBetween(free, *start, *start, end, end);
  if (Empty(part)) return false;
  geometry::ValueGeom g = geometry::ValueGeomGet(part);
  if (g.kind <= 0) return false;
  const int16_t element = ElementOf(e);
  if (element > 0) display::ViewDrawElements(display::kDrawElement, 0, element, 0);
  geometry::ValueGeometryStore(geometry::kStoreOverReference, e, g.kind, g.info.data(),
                               g.coords.data());
  if (element > 0) display::ViewDrawElements(display::kDrawElement, 0, element, -1);
  return true;
}

void ChainRedraw(ValueHandle chain, int16_t colour) {
  for (int16_t i = 1; i <= Count(chain); ++i) {
    const int16_t element = ElementOf(Item(chain, i));
    if (element > 0) display::ViewDrawElements(display::kDrawElement, 0, element, colour);
  }
}

// The first element of the chain replaced by the curve; the other elements
// of the chain go, so that the chain becomes one curve under the first
// element's number and name. The snapshot holds the chain as it was.
void ChainReplace(notches::EditSnapshot& snapshot, ValueHandle chain, ValueHandle curve) {
  const ValueHandle first = Item(chain, 1);
  ChainRedraw(chain, 0);
  const ValueHandle replaced = geometry::ElementGeometryReplace(0, chain, curve);
  if (Empty(replaced)) return;
  notches::EditFollowUpRun(snapshot, notches::kFollowUpGroup, first);
  const int16_t element = ElementOf(first);
  if (element > 0 && macros::MacroState().mode == 1) {
    char name[7] = {};
    store::ElementInfoFieldIo(1, store::kInfoRead, element, store::kInfoName, name);
    macros::MacroPickSet(name, static_cast<int16_t>(strnlen(name, 6)), first);
  }
  if (element > 0) display::ViewDrawElements(display::kDrawElement, 0, element, -1);
}

// "s": the user drags the points, then they make the curve.
void ChainDragReplace(notches::EditSnapshot& snapshot, ValueHandle chain, ValueHandle fitted) {
  geometry::ValueGeom g = geometry::ValueGeomGet(fitted);
  int16_t count = static_cast<int16_t>(g.count());
  if (g.kind != store::kValueCurve || count < 2) return;
  std::vector<geometry::PointF> points(drafting::kDragPointsMax + 2);
  std::memcpy(points.data(), g.points(), sizeof(geometry::PointF) * static_cast<size_t>(count));
  points[static_cast<size_t>(count)] = {0.0f, 0.0f};  // the trim pair
  ChainRedraw(chain, 5);
  if (drafting::PointListDragEdit(1, store::kValueCurve, points.data(), count) != 0) return;
  const ValueHandle curve = geometry::ValueFromArrays(store::kValueCurve, count, points.data());
  if (Empty(curve)) return;
  ChainReplace(snapshot, chain, curve);
  notches::EditFollowUpRun(snapshot, notches::kFollowUpRerun, Item(chain, 1));
}

}  // namespace

int16_t LadderMake(ValueHandle length, ValueHandle spacing, ValueHandle a, ValueHandle b) {
  if (Item(length, 1).kind != store::kValueNumber || Item(spacing, 1).kind != store::kValueNumber)
    return 1;
  const float l = store::ValueNumberGet(length);
  const float s = store::ValueNumberGet(spacing);
  if (l == 0.0f || s == 0.0f || !std::isfinite(l) || !std::isfinite(s)) return 1;
  if (store::ValueKindGet(a) == 0 || store::ValueKindGet(b) == 0) return 1;
  // The rung count is checked before anything changes and before it is made
  // a whole number.
  const float rungs = std::trunc(l / s);
  if (rungs > static_cast<float>(kLadderRungsMax)) {
    PromptNoticeSet("Too many rungs: at most 16000 can be drawn at once.");
    return 1;
  }
  const ValueHandle first = Item(a, 1), second = Item(b, 1);
  ValueHandle start1, start2;
  if (!CutToLength(first, l, &start1) || !CutToLength(second, l, &start2)) return 1;
  if (!(rungs >= 1.0f)) return 0;
  const int n = static_cast<int>(rungs);
  // Every rung is drawn and its values dropped again: the rungs are shown,
  // not stored, so the heap does not grow with their number.
  for (int k = 0; k < n; ++k) {
    const float d = static_cast<float>(k) * s;
    if (store::ValueHeapControl(store::kHeapMarkPush) != 0) break;
    const ValueHandle p = geometry::ElementPointAlong(first, d, start1);
    const ValueHandle q = geometry::ElementPointAlong(second, d + s, start2);
    if (!Empty(p) && !Empty(q)) {
      HighlightModeSet(kHighlightDraw);
      HighlightListDraw(geometry::LineValueFromPoints(p, q));
    }
    store::ValueHeapControl(store::kHeapMarkPop);
  }
  HighlightModeSet(kHighlightStore);
  return 0;
}

int16_t CurveRefit(int16_t item, ValueHandle chainOrWindow, ValueHandle points) {
  ValueHandle chain;
  if (item == 20) {
    if (Count(chainOrWindow) != 2) return 1;
    chain = editing::WindowChainCollect(chainOrWindow);
  } else {
    chain = chainOrWindow;
  }
  if (Empty(chain)) return 1;
  if (grading::GradedSamePointCheck(0, chain) != 0) return 1;
  int16_t n = 0;
  if (!page_edit::WholeNumberIn(points, kRefitPointsMin, kRefitPointsMax, n)) {
    PromptNoticeSet("The curve takes 3 to 15 points.");
    return 1;
  }
  const ValueHandle first = Item(chain, 1);
  if (Count(chain) > 1 || geometry::ValueGeomGet(first).kind != store::kValueCurve) {
    const int16_t element = ElementOf(first);
    if (editing::GradedCopiesPointCheck(2, 0, element) != 0 ||
        editing::GradedCopiesPointCheck(3, 0, element) != 0)
      return 1;
  }
  notches::EditSnapshot snapshot;
  notches::EditSnapshotTake(snapshot, notches::kSnapshotList, 0, chain);
  ValueHandle fitted;
  if (geometry::ChainEqualDivide(chain, n, fitted) != 0 || Empty(fitted)) return 1;
  const int16_t element = ElementOf(first);
  auto show = [&] {
    HighlightModeSet(kHighlightDraw);
    HighlightListDraw(fitted);
  };
  show();
  for (;;) {
    char answer = 0;
    const int16_t asked = StdPromptAsk(2, &answer, nullptr);
    if (asked == 99) {
      ChainRedraw(chain, 9);
      show();
      continue;
    }
    if (asked != 0) return 0;
    switch (answer) {
      case 'y':
      case 'Y': ChainReplace(snapshot, chain, fitted); return 0;
      case 's':
      case 'S': ChainDragReplace(snapshot, chain, fitted); return 0;
      case 'n':
      case 'N':
        if (element > 0) ChainRedraw(chain, -1);
        return 0;
      default: return 0;
    }
  }
}

}  // namespace shell::page_tool

// The result stage. Commands compute free values and hand them here; the
// mode decides whether they are previewed, stored as elements of work file 1,
// passed on or dropped. Also the one-colour drawing of a list, the deletion
// of listed elements and the overwriting of a point value.
//
// Calls up: display::ElementDraw, display::ViewDrawElements,
// display::PointMarkDraw, display::DrawModeSet, display::ViewWorldToScreen,
// display::DrawAttrsCurrent (display/); notches::NotchGroupDelete
// (notches/); seams::SeamElementUnlink (seams/); macros::MacroState
// (macros/).
#include "shell/highlight.h"

#include <array>
#include <cstddef>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/views/view.h"
#include "geometry/outlines/chain.h"
#include "geometry/primitives.h"
#include "geometry/values/value_decode.h"
#include "macros/record/macro_record.h"
#include "macros/variables/pattern_variables.h"
#include "notches/notch_record.h"
#include "seams/records/seam_elements.h"
#include "shell/input/pick_values.h"
#include "store/elements/element_ops.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"
#include "display/views/world_screen_modes.h"
#include "display/draw/draw_pass_modes.h"

namespace shell {

namespace {

constexpr int16_t kKindNotchMark = 20;
constexpr int16_t kKindNotchDefinition = 91;
constexpr int16_t kKindSeamRecord = 92;
constexpr int16_t kOwnerCodeSeam = 21;
constexpr int16_t kRetiredKinds = 100;

struct HighlightState {
  store::ValueHandle lastStored;
};
HighlightState state;

// The decode buffers of one list's commit: large (a whole element's
// geometry), so on the heap rather than on the stack.
struct DecodeBuffers {
  std::vector<float> coords = std::vector<float>(store::kValueGeometryFloats);
  std::vector<int16_t> info = std::vector<int16_t>(store::kValueGeometryInfoShorts);
};

bool Geometric(int16_t kind) { return kind > 0 && kind < 50; }

// The point where a macro records a stored element: a point or text its
// first point, a line at three quarters, a curve at a quarter of its length,
// anything else the line end (the first point when it is no line).
geometry::PointF MacroPickPoint(int16_t kind, store::ValueHandle ref, const float* coords) {
  geometry::PointF p{coords[0], coords[1]};
  float along = -1.0f;
  if (kind == store::kValueLine) {
    float length = 0.0f;
    geometry::ChainLengthGet(ref, length);
    along = 0.75f * length;
  } else if (kind == store::kValueCurve) {
    float length = 0.0f;
    geometry::ChainLengthGet(ref, length);
    along = 0.25f * length;
  }
  if (along >= 0.0f) {
    const store::ValueHandle at = geometry::ElementPointAlong(ref, along, store::ValueEmpty());
    int16_t k = 0;
    std::vector<int16_t> info(store::kValueGeometryInfoShorts);
    std::vector<float> c(store::kValueGeometryFloats);
    if (!store::ValueIsEmpty(at) && geometry::ValueGeometryGet(at, k, info.data(), c.data()) == 0 &&
        k == store::kValuePoint)
      p = {c[0], c[1]};
  }
  return p;
}

// Stores one decoded item as an element of work file 1 and gives the
// reference to it (the store reports a refusal itself).
store::ValueHandle StoreItem(int16_t kind, float* coords, int16_t* info) {
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const int16_t record[store::kAttrCount] = {attrs.size,      attrs.colour, attrs.penKind,
                                             attrs.lineStyle, attrs.width,  0};
  const geometry::PointF first{coords[0], coords[1]};
  const int16_t group = attrs.group;
  attrs.group = 0;
  int16_t number = 0;
  store::ElementStore(1, kind, record, coords, info, &number);
  attrs.group = group;
  store::ValueHandle ref = ValueListMake(-1, nullptr, nullptr, 1, 1, number);
  if (macros::MacroState().mode == 1) {
    geometry::PointF at = MacroPickPoint(kind, ref, coords);
    if (kind == store::kValueLine) {
      // Without a measurable length the line's far end stands for it.
      if (at.x == first.x && at.y == first.y) at = {coords[2], coords[3]};
    }
    int16_t screen[2] = {0, 0};
    display::ViewWorldToScreen(display::kWorldToPixels, &at, screen);
    ref = ValueListMake(1, screen, &at, 1, 1, number);
  }
  // Set last: working out the macro's pick point makes a point value, which
  // would otherwise leave the last point on the element, and a relative
  // coordinate typed next would start from there only while a macro is on.
  LastPointSet(first);
  return ref;
}

}  // namespace

store::ValueHandle LastStoredList() { return state.lastStored; }
void LastStoredListSet(store::ValueHandle list) { state.lastStored = list; }

void HighlightReset() {
  state = HighlightState{};
  HighlightModeSet(kHighlightDraw);
}

namespace {

// madeRecorded false: the command records its stored result in the macro
// itself. b: the decode buffers of the caller's run.
store::ValueHandle ListDraw(store::ValueHandle value, bool madeRecorded, DecodeBuffers& b) {
  if (HighlightModeGet() == kHighlightDrop) return store::ValueEmpty();
  if (HighlightModeGet() == kHighlightPass) return value;
  const int count = store::ValueCount(value);
  if (count == 0) return store::ValueEmpty();
  const bool storing = HighlightModeGet() == kHighlightStore;
  // Every slot is written, an item that decodes to nothing with the empty
  // value: a stale handle left there would make "delete last made" delete an
  // element this command never made.
  const int n = count > kHighlightItemsMax ? kHighlightItemsMax : count;
  std::vector<store::ValueHandle> slots(storing ? n : 0);
  for (int i = 1; i <= n; ++i) {
    const store::ValueHandle item = store::ValueListItems(value, i, i);
    if (item.kind == store::kValueElementRef) {
      if (storing) slots[i - 1] = item;
      continue;
    }
    int16_t kind = 0;
    b.info[0] = 0;
    geometry::ValueGeometryGet(item, kind, b.info.data(), b.coords.data());
    if (!Geometric(kind)) continue;
    if (kind == store::kValueLine) {
      geometry::LineRec l{b.coords[0], b.coords[1], b.coords[2], b.coords[3], b.coords[4]};
      const geometry::PointF end = geometry::LineRecPointAt(l, {l.x, l.y}, l.length);
      b.coords[2] = end.x;
      b.coords[3] = end.y;
    }
    if (storing) {
      slots[i - 1] = StoreItem(kind, b.coords.data(), b.info.data());
      // A made element takes a symbol of the macro (named while recording,
      // bound to the recorded name while playing); made points are named by
      // the commands that make them.
      if (kind != store::kValuePoint && madeRecorded && macros::MacroState().mode == 1 &&
          !store::ValueIsEmpty(slots[i - 1])) {
        store::ValueHandle made = slots[i - 1];
        macros::MacroRecordPick(&made, macros::kRecordMadeElement);
      }
    } else {
      display::ElementDraw(kind, b.coords.data(), b.info.data());
    }
  }
  if (!storing) return value;
  std::vector<uint8_t> bytes(static_cast<std::size_t>(n) * store::kValueRecordBytes);
  for (int i = 0; i < n; ++i) {
    const store::ValueRecord r = store::ValueRecordFromHandle(slots[i]);
    for (int k = 0; k < store::kValueRecordBytes; ++k)
      bytes[i * store::kValueRecordBytes + k] = r[k];
  }
  const store::ValueHandle list =
      store::ValueAppend(store::kValueList, 1, static_cast<int16_t>(n), bytes.data(), n);
  state.lastStored = list;
  return list;
}

}  // namespace

store::ValueHandle HighlightListDraw(store::ValueHandle value) {
  DecodeBuffers b;
  return ListDraw(value, true, b);
}
store::ValueHandle HighlightListDrawSelfRecorded(store::ValueHandle value) {
  DecodeBuffers b;
  return ListDraw(value, false, b);
}

int16_t HighlightColourDraw(store::ValueHandle list, int16_t colour) {
  const int count = store::ValueCount(list);
  if (count == 0) return 1;
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const int16_t colourBefore = attrs.colour;
  const int16_t modeBefore = HighlightModeGet();
  attrs.colour = colour;
  DecodeBuffers b;
  for (int i = 1; i <= count; ++i) {
    const store::ValueHandle item = store::ValueListItems(list, i, i);
    if (item.kind == store::kValueElementRef) {
      int16_t file = 0;
      int16_t element = 0;
      int16_t view = 0;
      int16_t position[2] = {0, 0};
      store::ValueElementRef(item, file, element);
      display::ValuePositionGet(item, view, position);
      if (element > 0)
        display::ViewDrawElements(display::kDrawElement, view,
                                  static_cast<int16_t>(file == 2 ? -element : element), colour);
    } else if (item.kind == store::kValueScreenPick) {
      int16_t kind = 0;
      geometry::ValueGeometryGet(item, kind, b.info.data(), b.coords.data());
      display::DrawModeSet(display::kDrawIntoView);
      display::PointMarkDraw({b.coords[0], b.coords[1]});
    } else {
      display::DrawModeSet(display::kDrawIntoView);
      HighlightModeSet(kHighlightDraw);
      ListDraw(item, true, b);
    }
  }
  attrs.colour = colourBefore;
  HighlightModeSet(modeBefore);
  return 0;
}

store::ValueHandle ListElementsDelete(store::ValueHandle list, int16_t from, int16_t to) {
  const int16_t count = store::ValueCount(list);
  if (to == 0) {
    from = 1;
    to = count;
  }
  if (count == 0 || from < 1 || to > count || to < from) return store::ValueEmpty();
  const bool isList = list.kind == store::kValueList;
  for (int i = from; i <= to; ++i) {
    const store::ValueHandle item = store::ValueListItems(list, i, i);
    if (item.kind == store::kValueElementRef) {
      if (item.tag == 2) continue;
      int16_t file = 0;
      int16_t element = 0;
      store::ValueElementRef(item, file, element);
      std::array<uint8_t, 32> entry{};
      int16_t kind = 0;
      if (element < 1 ||
          store::ElementEntryIo(1, store::kEntryRead, element, &kind, entry.data()) != 0)
        continue;
      if (kind == 0 || kind > kRetiredKinds) continue;
      int16_t links[9] = {};
      store::ElementInfoFieldIo(1, store::kInfoRead, element, store::kInfoLinks, links);
      const int16_t ownerCode = links[0];
      const int16_t owner = links[1];
      int16_t ownerKind = 0;
      if (owner > 0) {
        std::array<uint8_t, 32> ownerEntry{};
        if (store::ElementEntryIo(1, store::kEntryRead, owner, &ownerKind, ownerEntry.data()) != 0)
          ownerKind = 0;
      }
      if (kind == kKindNotchMark && ownerKind == kKindNotchDefinition)
        notches::NotchGroupDelete(element);
      else if (ownerCode == kOwnerCodeSeam && ownerKind == kKindSeamRecord)
        seams::SeamElementUnlink(1, element);
      else
        store::ElementDelete(1, element);
    }
    // The item is emptied so that the list no longer names what is gone.
    if (isList) store::ValueRecordWrite(list, i, store::ValueRecordFromHandle(store::ValueEmpty()));
  }
  return store::ValueEmpty();
}

int16_t ValuePointRead(store::ValueHandle value, geometry::PointF point) {
  if (value.kind == store::kValuePoint)
    store::ValueRecordWrite(value, 1, store::ValueRecordFromPoint(point.x, point.y));
  return 0;
}

}  // namespace shell

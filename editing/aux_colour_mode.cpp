#include "editing/aux_colour_mode.h"

#include <vector>

#include "display/views/view.h"
#include "geometry/values/value_measure.h"
#include "notches/followups/edit_followup.h"
#include "store/environment/aux_colour_mode.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"
#include "display/draw/redraw_modes.h"
#include "notches/followup_modes.h"

namespace editing {

using store::ValueHandle;

namespace {

// Kinds that count as auxiliary lines when drawn in colour 4.
constexpr int16_t kAuxKindLast = 39;

void RedrawAll() { display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f); }

int16_t Recolour(ValueHandle list, int16_t colour) {
  const int count = store::ValueCount(list);
  if (count == 0) return 1;
  for (int i = 1; i <= count; ++i) {
    const ValueHandle item = store::ValueListItems(list, i, i);
    int16_t file = 0, number = 0;
    if (item.kind != store::kValueElementRef || store::ValueElementRef(item, file, number) != 0 ||
        file != 1 || number < 1)
      continue;
    store::ElementUpdate(store::kUpdateColour, 1, 1, &number, colour, nullptr, nullptr);
  }
  return 0;
}

// Every auxiliary line of the pattern goes. Those that notch groups or seam
// allowances use go through the deletion follow-up first, as a deletion
// from the page does, so that no record names a deleted element.
int16_t DeleteAll() {
  store::ElementScratchBuffers sc;
  const int16_t count = store::WorkFileSlot(1).elementCount;
  std::vector<int16_t> numbers;
  for (int16_t n = 1; n > 0 && n <= count; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
    if (kind < 1 || kind > kAuxKindLast) continue;
    if (sc.attrs[store::kAttrColour] == store::kAuxColour) numbers.push_back(n);
  }
  if (numbers.empty()) return 0;
  ValueHandle list = store::ValueEmpty();
  for (int16_t n : numbers) {
    const ValueHandle ref = geometry::ElementRefValueMake(1, 0, n, 0.0f, 0.0f);
    list = store::ValueIsEmpty(list) ? store::ValueListCombine(ref)
                                     : store::ValueListAppend(list, ref);
  }
  notches::EditSnapshot none;  // a delete follows the listed elements, not a snapshot
  notches::EditFollowUpRun(none, notches::kFollowUpDelete, list);
  for (int16_t n : numbers) store::ElementDelete(1, n);
  RedrawAll();
  return 0;
}

}  // namespace

int16_t AuxColourModeRun(int16_t mode, ValueHandle list) {
  store::AuxColourState& s = store::AuxColourMode();
  switch (mode) {
    case 3:
      s.hidden = 0;
      RedrawAll();
      return 0;
    case 4:
      // Hiding leaves the mode; like leaving, it never keeps colour 4 (or
      // an unset colour) for drawing.
      s.on = 0;
      store::DrawAttrsCurrent().colour = store::AuxColourLeaveColour();
      s.hidden = 1;
      RedrawAll();
      return 0;
    case 5: return Recolour(list, store::kAuxLeaveColour);
    case 6: return Recolour(list, store::kAuxColour);
    case 7: return DeleteAll();
    default: return store::AuxColourModeSwitch(mode);
  }
}

}  // namespace editing

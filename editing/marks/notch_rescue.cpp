// The notch rescue; see the header.
#include "editing/marks/notch_rescue.h"

#include <string>

#include "display/draw_attrs.h"
#include "display/views/view.h"
#include "editing/edit_asks.h"
#include "editing/edit_messages.h"
#include "editing/stored_element.h"
#include "geometry/primitives.h"
#include "geometry/units.h"
#include "geometry/values/value_measure.h"
#include "messages/message_text.h"
#include "notches/notch_regenerate.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"
#include "display/draw/redraw_modes.h"
#include "store/values/heap_slot_modes.h"
#include "display/views/sizes_show_modes.h"

namespace editing {

using geometry::PointF;

namespace {

// The value-heap slot dropped back to between marks.
constexpr int16_t kHeapMark = 25;
// How near a stroke end must lie to the seam point.
constexpr float kAtSeam = 0.0001f;
// The length of a rebuilt stroke, in units.
constexpr float kRebuilt = 3.0f;
constexpr int16_t kAttentionColour = 2;

}  // namespace

// Walks through the elements of work file 1, skips all but notch marks with a stroke end at the
// seam point, and rewrites the mark before its group is regenerated from it. The current drawing
// size is switched on the way and put back at the end.
int16_t NotchRescueRun() {
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  const int16_t savedSize = attrs.size;
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapMark);
  const std::string prompt = messages::MessageTextGet(messages::kCategoryNotches, "aijrescu1");
  const float length = store::ValueNumberGet(store::Input().Number(prompt.c_str(), -1));
  // The negated test also refuses a value that is not a number. The heap slot is restored on this
  // way out too.
  if (!(length >= kRescueLengthMin)) {
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapMark);
    return 1;
  }
  const float u = geometry::UnitFactor();

  // Read once, so elements numbered above this count are not visited.
  const int16_t count = store::WorkFileSlot(1).elementCount;
  // The test n >= 1 ends the loop if the count is 32767, where the next step would wrap to a
  // negative number.
  for (int16_t n = 1; n >= 1 && n <= count; ++n) {
    // Drops the values of the previous mark, so every `continue` below may leave without tidying
    // up.
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapMark);
    StoredElement s;
    if (!StoredElementRead(geometry::ElementRefValueMake(1, 0, n, 0.0f, 0.0f), s) ||
        s.kind != store::kKindNotchMark)
      continue;
    PointF* p = s.points();
    PointF& a = p[0];
    PointF& b = p[1];
    PointF& seam = p[2];
    if (geometry::PointDistance(a, seam) > kAtSeam && geometry::PointDistance(b, seam) > kAtSeam)
      continue;
    const float e = geometry::PointDistance(a, b);
    bool collapsed = false;
    if (e < kRescueCollapsed * u) {
      // With a unit factor of 1 and the seam at (5, 5) the stroke becomes (8, 5) to (5, 5); the
      // seam point itself stays.
      a = PointF{seam.x + kRebuilt * u, seam.y};
      b = seam;
      collapsed = true;
    } else if (e < length + kAtSeam) {
      // A stroke no longer than the wanted length, give or take the tolerance, is left as it is.
      continue;
    } else {
      attrs.size = s.attrs[store::kAttrSize];
      // For a wanted length of 4, a stroke from (0, 0) to (10, 0) gets its seam point at (4, 0).
      // The tests above keep e well over zero.
      seam = PointF{a.x + (b.x - a.x) / e * length, a.y + (b.y - a.y) / e * length};
    }
    StoredElementRewrite(s);
    if (collapsed) {
      int16_t number = n;
      store::ElementUpdate(store::kUpdateColour, 1, 1, &number, kAttentionColour, nullptr, nullptr);
      EditMessageBox(messages::kCategoryFiles, "qaijrescue1", 0, 1);
    }
    // Comes after the rewrite, because the group is addressed by element number and not through
    // the changed copy.
    notches::NotchGroupRegenerate(1, geometry::ElementRefValueMake(1, 0, n, 0.0f, 0.0f));
  }
  // Frees the values of the last mark, which no further pass of the loop would drop.
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapMark);
  attrs.size = savedSize;
  display::ViewSizesShow(display::kSizesShowOnly, 0, savedSize, savedSize);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  return 0;
}

}  // namespace editing
